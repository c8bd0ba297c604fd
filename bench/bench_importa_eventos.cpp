// Event import by layout against the raw Firebird rate of the same rows,
// measured in the same run on the program's own database:
//   import: a file of N separated lines (registration;CPF;ref;ref2;value)
//           read, the qualifying bonds read once, N pay rows written through
//           the pay-row store and committed once;
//   raw:    the same N rows by one prepared insert, committed once.
// Rounds alternate the two sides (machines here are shared); each round
// writes a different event, so the table grows alike for both.
//
//   bench_importa_eventos [N [DIR]]
//       N bonds and lines (default 5000); DIR holds folha.fdb and auditoria.fdb
//       to copy ("-" or none: created from schema/)

#include "BenchEntidade.h"

#include "registers/ImportaEventosLayout.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace benchentidade;

namespace {

// Bond index b, counted from 0, gives the registration b + 1 in seven digits: b = 0 is "0000001".
// The bonds, the file and the raw insert all take it from here, so their registrations agree.
QString matricula(int b) { return QString::number(b + 1).rightJustified(7, QLatin1Char('0')); }
// Eleven digits for every b the benchmark uses, with no padding needed: b = 0 gives 10000000000.
QString cpf(int b) { return QString::number(10000000000LL + b); }

// Writes one person, one bond and one salary row per index, with b + 1 as the key of both person
// and bond. The raw insert later binds b + 1 as CD_FUNCIONA and relies on this numbering. Nothing
// is committed here; the caller does that.
void inserirVinculos(db::Transaction& tx, int n)
{
    db::Query pessoa(tx, "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                         "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                         "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, "
                         "'1980-01-01', :CPF, 'Rua', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', "
                         "'2000-01-01', '1', '1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae')");
    db::Query vinculo(tx, "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, "
                          "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                          "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                          "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, "
                          "INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:K, :M, :P, 1, 1, 1, 1, 1, 1, 1, 1, 200, 40, "
                          "'2020-02-01', 'S', 'S', '001', '00001', '000000000001', 'N', '00', 'N', 'N', 'N', 'N', "
                          "'N', 'N', 'N', 'N', 'N')");
    // The three statements are prepared once and rebound for each bond, which keeps the setup
    // short for a large N.
    db::Query ins(tx, kInsert);
    const Ev salario{1, "SB", true, "M", ""};
    for (int b = 0; b < n; ++b) {
        pessoa.bind("M", b + 1).bind("N", QStringLiteral("PESSOA %1").arg(b)).bind("CPF", cpf(b));
        pessoa.executeUpdate();
        vinculo.bind("K", b + 1).bind("M", matricula(b)).bind("P", b + 1);
        vinculo.executeUpdate();
        inserirLinhas(ins, std::span<const Ev>(&salario, 1), b + 1, matricula(b), "2024", "05");
    }
}

// The organ, sector, posting and other codes are all 1, as in the bonds written above. :V appears
// twice, so one bind fills both the base and the deduction, while the earnings column stays NULL.
const char* const kRaw =
    "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
    "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
    "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, REF) VALUES "
    "(NEXT VALUE FOR GEN_FOLHA, :D, '2024', '05', 'bench', :P, :MAT, :EV, 'DS', 'D', 'M', 'N', 1, :V, NULL, :V, "
    "'C', 'N', 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1, :REF) RETURNING CODIGO";

} // namespace

// Writes the entity and the input file outside the timed spans, then runs the rounds. It returns 1
// when the setup or an import fails; a ratio above the target is only printed and does not change
// the exit code.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number, zero or a negative count becomes 1 bond, since atoi yields 0 for
    // such text.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    db::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx;
    tx.start(att);
    inserirEstrutura(tx);
    const int rounds = 3;
    std::vector<Ev> eventos{{1, "SB", true, "M", ""}};
    // Two deduction events per round, 100 to 105 for three rounds: round r imports into 100 + 2r
    // and inserts raw into 101 + 2r. Raising the number of rounds extends the list with it.
    for (int r = 0; r < 2 * rounds; ++r)
        eventos.push_back({100 + r, "DS", false, "M", ""});
    inserirEventos(tx, eventos);
    // The same month as the salary rows, the raw rows and the date passed to the import.
    tx.execute("UPDATE PARAMS_SYSTEM SET COMP_ABERTA = '202405'");
    inserirVinculos(tx, n);
    // Commits the setup before any clock starts, so the first round does not pay for it, and keeps
    // the transaction usable for the rounds.
    tx.commitRetaining();

    QByteArray file;
    // For b = 0 the line is "0000001;10000000000;1;;100,25". The whole part runs from 100 to 999
    // and starts again at b = 900.
    for (int b = 0; b < n; ++b)
        file += (matricula(b) + QLatin1Char(';') + cpf(b) + QStringLiteral(";1;;") + QString::number(100 + b % 900)
                 + QStringLiteral(",25\r\n"))
                    .toLatin1();
    const QString path = dir.filePath(QStringLiteral("eventos.txt"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return 1;
    // Closing flushes QFile's buffer, so the import, which opens the file by its path, finds every
    // line.
    out.close();

    registers::LayoutEventos layout;
    layout.tipoEvento = QLatin1Char('D');
    layout.tipoLayout = 2;
    layout.pontoFlutuante = QLatin1Char(',');
    // Columns count from 1 in the order the lines were built; the fourth is the empty field
    // between the two semicolons.
    layout.colMat = 1, layout.colCpf = 2, layout.colRef = 3, layout.colRef2 = 4, layout.colVlr = 5;

    std::vector<double> ratios;
    double importTotal = 0, rawTotal = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        const auto res = registers::importarEventos(tx, layout, path, 100 + 2 * r, QStringLiteral("bench"),
                                                    QDate(2024, 5, 31), {});
        const double importSec = secondsSince(t0);
        // A round counts only if all n lines were imported; otherwise the ratio would compare
        // unequal work. The time was taken before this check, so the scan is not measured.
        if (!res.concluida || int(res.entradas.size()) != n
            || std::any_of(res.entradas.begin(), res.entradas.end(),
                           [](const auto& e) { return e.status != registers::kStatusImportado; })) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(res.mensagem));
            return 1;
        }

        t0 = Clock::now();
        {
            // Preparing the statement is part of the raw time, and the block releases the query
            // before the commit.
            db::Query raw(tx, kRaw);
            for (int b = 0; b < n; ++b) {
                // The same amount as the file's line, in cents: b = 0 gives 100 * 100 + 25 =
                // 10025, that is 100,25.
                raw.bind("D", QDate(2024, 5, 31)).bind("P", b + 1).bind("MAT", matricula(b)).bind("EV", 101 + 2 * r)
                    .bind("V", sys::Currency::fromCents((100 + b % 900) * 100 + 25)).bind("REF", QStringLiteral("1"));
                raw.executeUpdate();
            }
        }
        // Inside the timed span, so the raw side bears the cost of its commit.
        tx.commitRetaining();
        const double rawSec = secondsSince(t0);
        importTotal += importSec;
        rawTotal += rawSec;
        ratios.push_back(importSec / rawSec);
        std::printf("round %d: import %.3f s (%.0f lines/s), raw inserts %.3f s (%.0f rows/s), ratio %.2f\n", r + 1,
                    importSec, n / importSec, rawSec, n / rawSec, importSec / rawSec);
    }
    // Sorted so that the middle element is the median, index 1 of three, which one round disturbed
    // by other load cannot shift far. The rates printed with it come from the summed times
    // instead.
    std::sort(ratios.begin(), ratios.end());
    std::printf("N=%d: import %.0f lines/s, raw %.0f rows/s; median ratio import/raw %.2f (target <= 3)\n", n,
                rounds * n / importTotal, rounds * n / rawTotal, ratios[ratios.size() / 2]);
    return 0;
}
