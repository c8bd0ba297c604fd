// libFuzzer entry for the .xls reader (the time-clock sheet): the bytes are
// written to a file, opened and every cell of the first worksheet read (at
// most 64 rows and 16 columns). Every input must be read or refused with an
// XlsError; AddressSanitizer reports any bad memory access.
//
// The reader hands the file to the spreadsheet library (freexl) in a forked
// child, so that the library's faults on a crafted file stay there and the
// program only refuses the file. What this target checks is the program's own
// handling: the parent's reading of what the child wrote, and its refusal
// when the child dies. A bad access in the child whose stack reaches the
// library before any code of ours is the library's, contained: the child
// writes the input as "library-crash-<hash>" and AddressSanitizer's report
// beside it ("<same>.txt"), under the prefix ZZ_FUZZ_LIBRARY_CRASHES (default
// "library-crash-" in the current folder), and ends without libFuzzer taking
// it for a crash of ours; scripts/fuzz lists them apart. A bad access in our
// code, in the child or in the parent, stays a crash (crash-<sha1>).
#include "platform/office/XlsReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::uint8_t* g_input = nullptr;
std::size_t g_size = 0;
pid_t g_fuzzer = 0;   // the process libFuzzer runs in; the reader's children are others

// Whether `frame` holds any of `words`.
bool mentions(const char* frame, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (std::strstr(frame, w))
            return true;
    return false;
}

// Whether the report's first stack reaches the spreadsheet library before any
// code of ours: frames of the sanitizer's runtime and of the C library (the
// library converts text through iconv) are passed over. No allocation here:
// the process is in the middle of a report.
bool libraryFault(const char* report)
{
    bool inStack = false;
    char frame[1024];
    for (const char* line = report; line && *line;) {
        const char* end = std::strchr(line, '\n');
        const std::size_t n = end ? std::size_t(end - line) : std::strlen(line);
        const char* p = line;
        while (p < line + n && *p == ' ')
            ++p;
        if (p < line + n && *p == '#') {
            inStack = true;
            const std::size_t len = std::min(std::size_t(line + n - p), sizeof frame - 1);
            std::memcpy(frame, p, len);
            frame[len] = '\0';
            if (mentions(frame, {"libfreexl", "freexl.c"}))
                return true;
            const bool runtime = mentions(frame, {" in __interceptor_", " in ___interceptor_", " in __asan",
                                                  " in __sanitizer", "compiler-rt/lib/"});
            const bool libc = mentions(frame, {"/libc.so", "/gconv/", "/ld-linux"});
            if (!runtime && !libc)
                return false;   // our code first
        } else if (inStack) {
            return false;   // the first stack ended without the library
        }
        line = end ? end + 1 : nullptr;
    }
    return false;
}

void writeFile(const char* path, const void* data, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* b = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = ::write(fd, b, size);
        if (w <= 0)
            break;
        b += w;
        size -= std::size_t(w);
    }
    ::close(fd);
}

// AddressSanitizer's report, before it ends the process.
void onReport(const char* report)
{
    if (::getpid() == g_fuzzer || !libraryFault(report))
        return;   // ours: libFuzzer keeps the input as a crash
    std::uint64_t hash = 1469598103934665603ULL;   // FNV-1a of the input
    for (std::size_t i = 0; i < g_size; ++i)
        hash = (hash ^ g_input[i]) * 1099511628211ULL;
    const char* prefix = std::getenv("ZZ_FUZZ_LIBRARY_CRASHES");
    char path[4096];
    std::snprintf(path, sizeof path - 4, "%s%016llx", prefix && *prefix ? prefix : "library-crash-",
                  static_cast<unsigned long long>(hash));
    writeFile(path, g_input, g_size);
    std::strcat(path, ".txt");
    writeFile(path, report, std::strlen(report));
    // The reader's child ends here; the parent refuses the file.
    ::_exit(86);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_fuzzer = ::getpid();
    __asan_set_error_report_callback(onReport);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString caminho = QDir::temp().filePath(QStringLiteral("fuzz_ponto_%1.xls").arg(::getpid()));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    g_input = data;
    g_size = size;
    try {
        office::XlsReader xls(caminho);
        for (std::uint32_t r = 0; r < std::min<std::uint32_t>(xls.rows(), 64); ++r)
            for (std::uint16_t c = 0; c < std::min<std::uint16_t>(xls.columns(), 16); ++c) {
                const office::XlsCell cel = xls.cell(r, c);
                double v = 0;
                (void)cel.toText();
                (void)cel.toNumber(v);
            }
    } catch (const office::XlsError&) {
    }
    return 0;
}
