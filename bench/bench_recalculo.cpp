// The batch recalculation of every bond over the synthetic entity, against
// the raw prepared insert of the rows it rewrites, measured in the same run,
// once with the pay-row audit trigger on and once with it off:
//   batch: the recalculation's selection and run (every bond of the normal
//          payroll recomputed, one commit), against the raw prepared insert
//          of as many pay rows as the payroll holds (one commit). Target <= 3.
// The competence's load alone is timed apart, for reading the figures.
//
//   bench_recalculo [N [DIR [ativa|inativa]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/); the third argument runs only the
//       round with the audit on (ativa) or off (inativa)

#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ItemLoads.h"
#include "calculation/MotorFolhaCarga.h"
#include "payroll/RecalculoLote.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace benchentidade;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures as they come
    entidade::Parametros p;
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_recalculo [N [DIR [ativa|inativa]]]");
    if (p.vinculos == 0)
        return 2;
    std::vector<bool> rodadas{true, false};
    if (argc > 3)
        rodadas = {std::strcmp(argv[3], "inativa") != 0};
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    SemMensagens sink;
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    auto t0 = Clock::now();
    entidade::gerar(tx, p);
    tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
               "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'");
    impostosEValoresDoMes(tx);
    tx.commit();
    // Read the generated tables once untimed: the first reader after the bulk
    // writes collects their back versions, a cost neither measured side should
    // carry.
    tx.start(att);
    for (const char* t : {"FOLHA", "VINCULOS_FUNCIONARIO", "FUNCIONARIO", "AFASTAMENTO", "FERIAS"})
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
    tx.commit();
    std::printf("%d bonds, normal payroll %s/%s, entity written in %.1f s\n", p.vinculos, qPrintable(p.ano),
                qPrintable(p.mes), secondsSince(t0));

    // The month computed once, untimed: each round recomputes a computed
    // payroll, as an operator's recalculation does.
    const auto calcular = payroll::calculoLote(tx, "BENCH", QDate(2024, 5, 31), sink);
    payroll::FiltroRecalculo todos;
    todos.tipo = "N";
    todos.escolhas.vinculos = {1, 2, 3, 4};
    tx.start(att);
    t0 = Clock::now();
    {
        const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, todos);
        payroll::executarRecalculo(tx, {s.ano, s.mes, "N", calculation::tdNone}, s.vinculos, calcular, {});
    }
    tx.commit();
    std::printf("first calculation of the month (untimed against anything): %.1f s\n", secondsSince(t0));

    for (const bool ativa : rodadas) {
        const long linhas = iniciarRodada(att, tx, ativa, p);

        const double bruto = insercaoBrutaFolha(tx, linhas, p.vinculos);
        std::printf("raw FOLHA insert of %ld rows: %.2f s (%.0f rows/s)\n", linhas, bruto, linhas / bruto);

        // The competence's load alone, part by part.
        {
            t0 = Clock::now();
            (void)calculation::lerConfiguracaoCalculo(tx);
            calculation::CargaItens itens(tx);
            (void)itens.tabelas();
            const double registros = secondsSince(t0);
            auto t1 = Clock::now();
            (void)calculation::CargaImpostos(tx).dados();
            const double impostos = secondsSince(t1);
            t1 = Clock::now();
            (void)calculation::carregarVinculosMotor(tx);
            const double vinculos = secondsSince(t1);
            t1 = Clock::now();
            (void)calculation::carregarCompetencia(tx, p.ano, p.mes);
            const double fatos = secondsSince(t1);
            t1 = Clock::now();
            (void)itens.folhas(p.ano, p.mes);
            const double folhas = secondsSince(t1);
            std::printf("the competence's load alone: %.2f s (registers and bonds %.2f, taxes %.2f, engine bonds "
                        "%.2f, leaves and facts %.2f, pay rows %.2f)\n",
                        secondsSince(t0), registros, impostos, vinculos, fatos, folhas);
        }

        t0 = Clock::now();
        const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, todos);
        const double selecao = secondsSince(t0);
        payroll::executarRecalculo(tx, {s.ano, s.mes, "N", calculation::tdNone}, s.vinculos, calcular, {});
        const double lote = secondsSince(t0);
        std::printf("batch recalculation: %zu bonds, selection %.2f s, total %.2f s (%.0f bonds/s); peak %ld MiB\n",
                    s.vinculos.size(), selecao, lote, s.vinculos.size() / lote, picoMiB());
        std::printf("ratio batch/raw insert: %.2f (target <= 3)\n", lote / bruto);
        tx.commit();
    }
    return 0;
}
