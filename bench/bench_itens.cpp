// The item routines over many bonds against the raw Firebird rate of the same
// rows, measured in the same run on the program's own database:
//   items: the registers and the pay rows of a competence loaded for every
//          bond (a fixed number of statements), then, per bond, a percentage
//          item, an absence, a yearly service bonus, overtime and the final
//          thirteenth salary computed from them;
//   raw:   one prepared insert per row, as many rows as the loads read.
// Target: items <= 0.25 x raw.
//
//   bench_itens [N [DIR]]
//       N bonds (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "calculation/ItemLoads.h"
#include "calculation/ItensFolha.h"
#include "BenchEntidade.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace calculation;

namespace {

using namespace benchentidade;

// The events: code, category, credit, operation, base type; every flag on.
const Ev kEventos[] = {
    {1, "SB", true, "M", ""}, {2, "GR", true, "M", ""}, {3, "IN", false, "P", "03"}, {4, "AE", true, "P", ""},
    {5, "HE", true, "M", ""}, {6, "FA", false, "M", ""}, {7, "GX", true, "P", "01"}};

// One bond's rows of a month.
void inserirLinhas(db::Query& ins, int b, const QString& mat, const char* ano, const char* mes)
{
    benchentidade::inserirLinhas(ins, kEventos, b, mat, ano, mes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 2000, "bench_itens [N>0 [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        inserirEstrutura(tx);
        tx.execute("UPDATE PARAMS_SYSTEM SET FALTA = '01', D13_SALARIO = '01', TIPOBASE_OUTRA = '01'");
        inserirEventos(tx, kEventos);
        tx.execute("INSERT INTO BASE_DE_CALCULO (CODIGO, CD_PROV1, CD_PROV2) VALUES (1, 7, 1)");
        {
            db::Query vinc(tx, QStringLiteral(
                "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, 1, 1, "
                "1, 1, 1, 1, 1, 1, 200, 40, :ADM, 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', "
                "'N', 'S', '1')"));
            db::Query ins(tx, QString::fromLatin1(kInsert));
            for (int b = 1; b <= n; ++b) {
                const QString mat = QString::number(b).rightJustified(7, QLatin1Char('0'));
                vinc.bind("MAT", mat).bind("P", b).bind("ADM", QDate(2000 + b % 20, 1 + b % 12, 1 + b % 28)).executeUpdate();
                inserirLinhas(ins, b, mat, "2024", "04");
                inserirLinhas(ins, b, mat, "2024", "05");
            }
        }
        tx.commit();

        // Items: loads plus routines.
        tx.start(att);
        const auto t0 = Clock::now();
        CargaItens carga(tx);
        const TabelasItens tabelas = carga.tabelas();
        const double segundosTabelas = secondsSince(t0);
        const FolhasItens folhas = carga.folhas("2024", "05");
        const double segundosCarga = secondsSince(t0);
        sys::Currency soma;
        std::int64_t linhas = 0;
        for (const auto& v : tabelas.vinculos) {
            const ItemContext c{tabelas, folhas, v, "2024", "05", QChar('N'), "bench", QDate(2024, 5, 31)};
            for (const PayRow& r : c.linhas()) {
                ++linhas;
                if (r.mesRef != QLatin1String("05"))
                    continue;
                switch (r.cdProvento) {
                case 7: soma += CalculaProvDspSimples(c, r, r.operacao, false).valor; break;
                case 6: soma += CalculaFaltas(c, r).valor; break;
                case 4: soma += CalculaAnuenio(c, r).valor; break;
                case 5: soma += CalculaHora(c, r, ItemHora::HE).valor; break;
                case 1: {
                    QString ref;
                    soma += S13VALORACUM(c, tdFinal, ref, false);
                    break;
                }
                default: break;
                }
            }
        }
        const double segundosItens = secondsSince(t0);
        tx.commit();

        // Raw: as many rows by one prepared insert, in a competence the loads do not read.
        tx.start(att);
        const auto t1 = Clock::now();
        {
            db::Query ins(tx, QString::fromLatin1(kInsert));
            const std::int64_t porVinculo = std::int64_t(std::size(kEventos));
            for (std::int64_t feitas = 0, b = 1; feitas < linhas; feitas += porVinculo, ++b)
                inserirLinhas(ins, int(b), QString::number(b).rightJustified(7, QLatin1Char('0')), "2020", "01");
        }
        const double segundosRaw = secondsSince(t1);
        tx.rollback();

        std::printf("bonds                           %d (%lld rows loaded, %d statements)\n", n,
                    static_cast<long long>(linhas), carga.comandos());
        std::printf("checksum                        %s\n", qPrintable(soma.toString(2)));
        std::printf("raw prepared inserts            %.3f s  (%.0f rows/s)\n", segundosRaw, linhas / segundosRaw);
        std::printf("loads (registers)               %.3f s  (%.3f s)\n", segundosCarga, segundosTabelas);
        std::printf("loads + routines                %.3f s  (%.0f bonds/s)\n", segundosItens, n / segundosItens);
        std::printf("ratio items/raw                 %.3f  (target <= 0.25)\n", segundosItens / segundosRaw);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
