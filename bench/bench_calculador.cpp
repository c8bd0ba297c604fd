// One bond's calculation by the newer engine (and, on the same bonds, by the
// older one) on a database of many bonds, against the raw Firebird rate of the
// same rows measured in the same run:
//   engine: UCalculadorFolha::Calcula for sample bonds spread over the entity
//           (the bond's load, the compute step and its change set written
//           in one unit), registers read once by the engine object;
//           UCalculosFolha::Calcula likewise;
//   raw:    for the same bonds, one prepared select of the bond's payroll
//           and one prepared update per row (the least any calculation of
//           those rows writes).
// Target: one bond well under 100 ms whatever the number of bonds.
//
//   bench_calculador [N [SAMPLES [DIR]]]
//       N bonds (default 5000), SAMPLES bonds computed (default 200); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "BenchFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace calculation;

namespace {

using namespace benchentidade;

const Ev kEventos[] = {{1, "SB", true, "M", ""},  {2, "GR", true, "M", ""},  {3, "IN", false, "P", "03"},
                       {4, "AE", true, "P", ""},  {5, "HE", true, "M", ""},  {6, "FA", false, "M", ""},
                       {7, "GX", true, "P", "01"}, {8, "IR", false, "P", ""}};


QString matricula(int b) { return QString::number(b).rightJustified(7, QLatin1Char('0')); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int amostras = argc > 2 ? std::atoi(argv[2]) : 200;
    if (n <= 0 || amostras <= 0 || amostras > n) {
        std::fprintf(stderr, "usage: bench_calculador [N>0 [0<SAMPLES<=N [DIR]]]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 3))
        return 1;
    try {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        inserirEstrutura(tx);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', FALTA = '01', D13_SALARIO = '01', "
                   "TIPOBASE_OUTRA = '01', SALBASE = '02'");
        inserirEventos(tx, kEventos);
        tx.execute("UPDATE PROVENTOS SET ORDEM = LPAD(CODIGO, 3, '0')");
        tx.execute("INSERT INTO BASE_DE_CALCULO (CODIGO, CD_PROV1, CD_PROV2) VALUES (1, 7, 1)");
        faixasInss2024(tx);
        tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                   "VALUES (1, 1, 0, 2259.20, 0, 0)");
        tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                   "VALUES (2, 1, 2259.21, 99999999, 15, 381.44)");
        {
            db::Query vinc(tx, QStringLiteral(
                "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, 1, 1, "
                "1, 1, 1, 1, 1, 1, 200, 40, :ADM, 'S', 'S', '001', '1', '1', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', "
                "'N', 'S', '1')"));
            db::Query ins(tx, QString::fromLatin1(kInsert));
            for (int b = 1; b <= n; ++b) {
                vinc.bind("MAT", matricula(b)).bind("P", b).bind("ADM", QDate(2000 + b % 20, 1 + b % 12, 1 + b % 28))
                    .executeUpdate();
                inserirLinhas(ins, kEventos, b, matricula(b), "2024", "04");
                inserirLinhas(ins, kEventos, b, matricula(b), "2024", "05");
            }
        }
        tx.commit();
        {
            // The selectivity of a populated table, as a restored database has it.
            db::Transaction stats(att);
            for (const char* i : {"IDX_FOLHA_MAT_COMP", "IDX_FOLHA_COMP", "IDX_FOLHA_FUNCIONA",
                                  "IDX_FOLHA_ANO_MES_DESC", "IDX_FOLHA_COMPETENCIA_DESC"})
                stats.executeImmediate(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(i)));
            stats.commit();
        }

        std::vector<int> vinculos;
        for (int i = 0; i < amostras; ++i)
            vinculos.push_back(1 + int((std::int64_t(i) * n) / amostras));

        // Raw: the same bonds' rows read and written back, by prepared statements.
        tx.start(att);
        std::int64_t linhas = 0;
        const auto t0 = Clock::now();
        {
            db::Query sel(tx, QStringLiteral("SELECT CODIGO, VL_TOTAL_PRO, VL_TOTAL_DSP FROM FOLHA WHERE MATRICULA = :M "
                                             "AND ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N'"));
            db::Query upd(tx, QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = :PRO, VL_TOTAL_DSP = :DSP WHERE CODIGO = :C"));
            for (int b : vinculos) {
                sel.bind("M", matricula(b));
                sel.execute();
                std::vector<std::tuple<std::int64_t, db::Value, db::Value>> rows;
                while (sel.next())
                    rows.emplace_back(sel.value(0).toInt(), sel.value(1), sel.value(2));
                sel.close();
                for (const auto& [c, pro, dsp] : rows) {
                    upd.bind("PRO", pro).bind("DSP", dsp).bind("C", c).executeUpdate();
                    ++linhas;
                }
            }
        }
        const double segundosRaw = secondsSince(t0);
        tx.rollback();

        // The engine.
        tx.start(att);
        SemMensagens sink;
        FuncaoGeral::SqlEnv env;
        PayRowStore store(tx);
        const ConfiguracaoCalculo cfg = lerConfiguracaoCalculo(tx);
        ContextoCalculo ctx{FuncaoGeral::DbCtx{tx, env, nullptr, nullptr}, store, cfg, "bench", QDate(2024, 5, 31), sink};
        UCalculadorFolha motor(ctx);
        motor.carga().registros(); // the registers, once per engine object
        const int comandosRegistros = motor.carga().comandos();
        const auto t1 = Clock::now();
        double pior = 0;
        for (int b : vinculos) {
            const auto tb = Clock::now();
            motor.Calcula("2024", "05", QString::number(b), matricula(b), "", "1", "N", tdNone);
            pior = std::max(pior, secondsSince(tb));
        }
        const double segundosMotor = secondsSince(t1);
        const int comandosPorVinculo = (motor.carga().comandos() - comandosRegistros) / amostras;
        const sys::Currency liquido = store.netPay(PayrollKey{matricula(vinculos.front()), "2024", "05", QChar('N')});
        tx.rollback();

        // The older engine on the same bonds.
        tx.start(att);
        double segundosAntigo = 0, piorAntigo = 0;
        {
            PayRowStore storeAntigo(tx);
            ContextoCalculo ctxAntigo{FuncaoGeral::DbCtx{tx, env, nullptr, nullptr}, storeAntigo, cfg, "bench",
                                      QDate(2024, 5, 31), sink};
            UCalculosFolha antigo(ctxAntigo);
            antigo.Calcula("2024", "05", QString::number(vinculos.front()), matricula(vinculos.front()), "", "1", "N",
                           tdNone); // the registers, once per engine object
            const auto t2 = Clock::now();
            for (int b : vinculos) {
                const auto tb = Clock::now();
                antigo.Calcula("2024", "05", QString::number(b), matricula(b), "", "1", "N", tdNone);
                piorAntigo = std::max(piorAntigo, secondsSince(tb));
            }
            segundosAntigo = secondsSince(t2);
        }
        tx.rollback();

        std::printf("bonds                           %d (%d computed, %lld rows)\n", n, amostras,
                    static_cast<long long>(linhas));
        std::printf("net pay of the first bond       %s (%d messages)\n", qPrintable(liquido.toString(2)), sink.vistas);
        std::printf("raw select + updates            %.3f s  (%.2f ms a bond)\n", segundosRaw, 1000 * segundosRaw / amostras);
        std::printf("engine                          %.3f s  (%.2f ms a bond, worst %.2f ms, %d statements a bond)\n",
                    segundosMotor, 1000 * segundosMotor / amostras, 1000 * pior, comandosPorVinculo);
        std::printf("ratio engine/raw                %.2f\n", segundosMotor / segundosRaw);
        std::printf("older engine                    %.3f s  (%.2f ms a bond, worst %.2f ms)\n", segundosAntigo,
                    1000 * segundosAntigo / amostras, 1000 * piorAntigo);
        std::printf("ratio older engine/raw          %.2f\n", segundosAntigo / segundosRaw);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
