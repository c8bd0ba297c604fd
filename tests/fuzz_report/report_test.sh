#!/bin/sh
# scripts/fuzz --report over folders of artifacts as a fuzz run leaves them:
# a crash file of ours fails and is listed; the spreadsheet library's crashes
# contained in the reader's child are listed apart and do not fail.
#   report_test.sh SCRIPTS_FUZZ
set -u
fuzz=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED_STATUS PATTERN... : runs the report on $work/NAME; each
# PATTERN (grep -E) must be in its output, a pattern starting with "!" must not.
check() {
    name=$1
    expected=$2
    shift 2
    out=$("$fuzz" --report "$work/$name" 2>&1)
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL $name: status $status, expected $expected" >&2
        echo "$out" >&2
        failures=$((failures + 1))
    fi
    for pattern in "$@"; do
        case $pattern in
        !*)
            if printf '%s\n' "$out" | grep -Eq -- "${pattern#!}"; then
                echo "FAIL $name: output has '${pattern#!}'" >&2
                echo "$out" >&2
                failures=$((failures + 1))
            fi ;;
        *)
            if ! printf '%s\n' "$out" | grep -Eq -- "$pattern"; then
                echo "FAIL $name: output lacks '$pattern'" >&2
                echo "$out" >&2
                failures=$((failures + 1))
            fi ;;
        esac
    done
}

touchin() { mkdir -p "$(dirname "$1")" && printf 'x' > "$1"; }

# Nothing found.
mkdir -p "$work/vazio/fuzz_retornos" "$work/vazio/fuzz_planilha_ponto"
check vazio 0 "no crash files" "!FAILED"

# A crash of ours in one target, the library's in another: fails, each listed where it belongs.
touchin "$work/misto/fuzz_retornos/crash-0a1b2c"
touchin "$work/misto/fuzz_planilha_ponto/library-crash-00ff00ff00ff00ff"
touchin "$work/misto/fuzz_planilha_ponto/library-crash-00ff00ff00ff00ff.txt"
check misto 1 "FAILED: 1 crash file\(s\) of ours" "fuzz_retornos/crash-0a1b2c" \
    "1 input\(s\) crashed the spreadsheet library" "library-crash-00ff00ff00ff00ff$" "!library-crash-00ff00ff00ff00ff.txt$"

# Only the library's, contained: said, not a failure.
touchin "$work/biblioteca/fuzz_planilha_ponto/library-crash-1111111111111111"
touchin "$work/biblioteca/fuzz_planilha_ponto/library-crash-1111111111111111.txt"
touchin "$work/biblioteca/fuzz_planilha_ponto/library-crash-2222222222222222"
check biblioteca 0 "2 input\(s\) crashed the spreadsheet library" "!FAILED" "!no crash files"

# Every kind of libFuzzer artifact of ours counts; a crash of ours inside the .xls target too.
touchin "$work/tipos/fuzz_prevdent/leak-1"
touchin "$work/tipos/fuzz_prevdent/timeout-2"
touchin "$work/tipos/fuzz_inep_linha/oom-3"
touchin "$work/tipos/fuzz_planilha_ponto/crash-4"
check tipos 1 "FAILED: 4 crash file\(s\) of ours" "fuzz_prevdent/leak-1" "fuzz_prevdent/timeout-2" \
    "fuzz_inep_linha/oom-3" "fuzz_planilha_ponto/crash-4"

# A crash file put straight in the folder (a target run by hand with the folder as its
# -artifact_prefix) counts as one in a target's sub-folder, and so does the library's.
touchin "$work/solto/crash-5"
touchin "$work/solto/fuzz_retornos/timeout-6"
touchin "$work/solto/library-crash-3333333333333333"
touchin "$work/solto/library-crash-3333333333333333.txt"
check solto 1 "FAILED: 2 crash file\(s\) of ours" "solto/crash-5$" "fuzz_retornos/timeout-6" \
    "1 input\(s\) crashed the spreadsheet library" "solto/library-crash-3333333333333333$"

# Only a loose crash file: a failure, never "no crash files".
touchin "$work/so-solto/oom-7"
check so-solto 1 "FAILED: 1 crash file\(s\) of ours" "so-solto/oom-7" "!no crash files"

# A folder that is not there is a usage error, never a clean report.
check nao-existe 2 "usage"

[ "$failures" -eq 0 ] || exit 1
echo "fuzz --report: all cases passed"
