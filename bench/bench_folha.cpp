// A month's calculation over the synthetic entity (taxed; see
// EntidadeSintetica.h), per engine, against the raw prepared insert of the
// same number of pay rows into FOLHA of the same database (same triggers, one
// transaction), measured in the same run:
//   month:    every bond's normal payroll of 2024/05 in one run
//             (calcularVinculosLote), its rows written;
//   opening:  2024/06 opened: carry-forward (NovoMesNormal) and the run over
//             the bonds it lists (calcularVinculosAbertura);
//   Calcular: one bond's Calcula in the opened month and its commit, on
//             sample bonds spread over the entity (median and worst; the
//             engine object reads the registers once, before them).
// Targets: month / raw write of its rows <= 3; opening / raw write of the rows
// it leaves <= 1.5; Calcular well under 100 ms.
//
// The entity is generated once; each engine (CALCULOS_NOVOS 'S', then 'N')
// runs on its own copy of the database.
//
//   bench_folha [N [DIR [--sem-auditoria]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria deactivates LOG_FOLHA first

#include "BenchFolhaCalculada.h"
#include "BenchMotores.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/CalculoLote.h"
#include "calculation/NovoMesNormal.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/HistoricoEventos.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace calculation;

namespace {

using namespace benchentidade;

void motor(const QString& banco, const char* calculosNovos, int n)
{
    db::ConnectParams cp;
    cp.database = banco;
    db::Attachment att = db::Attachment::attach(cp);
    SemMensagens sink;
    const QDate hoje(2024, 6, 3);
    double mes = 0, transferir = 0, calcular = 0, historico = 0;
    long linhasMes = 0, linhasAbertura = 0;
    std::size_t calculados = 0;
    {
        db::Transaction tx(att);
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :N"),
                   {{QStringLiteral("N"), QString::fromLatin1(calculosNovos)}});
        tx.commitRetaining();

        const std::vector<VinculoLote> vinculos = todosOsVinculos(tx);
        auto t0 = Clock::now();
        calcularVinculosLote({tx, QStringLiteral("2024"), QStringLiteral("05"), QChar('N'), std::nullopt,
                              QStringLiteral("BENCH"), QDate(2024, 5, 31), sink},
                             vinculos);
        tx.commitRetaining();
        mes = secondsSince(t0);
        linhasMes = contar(tx, "2024", "05");
        // The run ends with one statement over the payroll's events (its copy of the
        // event flags); the same statement again, with nothing left to write, times it.
        t0 = Clock::now();
        data::atualizarHistoricoEventos(tx, QStringLiteral("2024"), QStringLiteral("05"), QChar('N'));
        historico = secondsSince(t0);
        tx.commitRetaining();

        ParametrosNovoMes p;
        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("06");
        p.anoAnt = QStringLiteral("2024");
        p.mesAnt = QStringLiteral("05");
        p.usuario = QStringLiteral("BENCH");
        p.hoje = hoje;
        t0 = Clock::now();
        NovoMesNormal novo(tx, p);
        const auto lista = novo.vinculosACalcular(novo.executar());
        transferir = secondsSince(t0);
        t0 = Clock::now();
        calcularVinculosAbertura({FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}},
                                  Motores{&criarCalculadorFolha, &criarUCalculosFolha}, p.ano, p.mes, p.usuario, hoje,
                                  sink},
                                 lista, {});
        tx.commitRetaining();
        calcular = secondsSince(t0);
        calculados = lista.size();
        linhasAbertura = contar(tx, "2024", "06");
        tx.commit();
    }

    // "Calcular": one bond's Calcula on sample bonds of the opened month, then its commit.
    std::vector<double> vezes, semCommit;
    {
        db::Transaction tx(att);
        FuncaoGeral::SqlEnv env;
        PayRowStore store(tx);
        const ConfiguracaoCalculo cfg = lerConfiguracaoCalculo(tx);
        ContextoCalculo ctx{FuncaoGeral::DbCtx{tx, env, nullptr, nullptr}, store, cfg, QStringLiteral("BENCH"), hoje,
                            sink};
        const auto m = EscolherCalculo(Motores{&criarCalculadorFolha, &criarUCalculosFolha}, ctx);
        const int amostras = std::min(n, 200);
        // (i = -1: the engine object reads the registers on its first bond; not counted.)
        for (int i = -1; i < amostras; ++i) {
            const int v = i < 0 ? n : 1 + int((std::int64_t(i) * n) / amostras);
            db::Query q(tx, QStringLiteral("SELECT CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO "
                                           "WHERE MATRICULA = :M"));
            q.bind("M", entidade::Perfil::matricula(v));
            q.execute();
            q.next();
            const QString pessoa = q.value(0).toString(), nivel = q.value(1).isNull() ? QString() : q.value(1).toString(),
                          cargo = q.value(2).toString();
            q.close();
            const auto t0 = Clock::now();
            m->Calcula(QStringLiteral("2024"), QStringLiteral("06"), pessoa, entidade::Perfil::matricula(v), nivel,
                       cargo, QStringLiteral("N"), tdNone);
            const double calculo = 1000 * secondsSince(t0);
            tx.commitRetaining();
            if (i >= 0) {
                vezes.push_back(1000 * secondsSince(t0));
                semCommit.push_back(calculo);
            }
        }
        tx.commit();
    }
    std::sort(vezes.begin(), vezes.end());
    std::sort(semCommit.begin(), semCommit.end());

    const double brutoMes = bruto(att, linhasMes, n, "2023", "01");
    const double brutoAbertura = bruto(att, linhasAbertura, n, "2023", "02");
    const double abertura = transferir + calcular;

    std::printf("engine CALCULOS_NOVOS = '%s'\n", calculosNovos);
    std::printf("  month 2024/05:    %d bonds, %ld rows, %.2f s (%.0f bonds/s, %.0f rows/s)\n", n, linhasMes, mes,
                n / mes, linhasMes / mes);
    std::printf("  raw insert of %ld rows: %.2f s (%.0f rows/s)\n", linhasMes, brutoMes, linhasMes / brutoMes);
    std::printf("  ratio month/raw:  %.2f (target <= 3)\n", mes / brutoMes);
    std::printf("  of which the payroll's event history: %.3f s (%.1f %% of the month)\n", historico,
                100 * historico / mes);
    std::printf("  opening 2024/06:  %ld rows left, carry-forward %.2f s + calculation of %zu bonds %.2f s = %.2f s "
                "(%.0f bonds/s)\n",
                linhasAbertura, transferir, calculados, calcular, abertura, calculados / abertura);
    std::printf("  raw insert of %ld rows: %.2f s (%.0f rows/s)\n", linhasAbertura, brutoAbertura,
                linhasAbertura / brutoAbertura);
    std::printf("  ratio opening/raw: %.2f (target <= 1.5)\n", abertura / brutoAbertura);
    const auto quantis = [](const char* nome, const std::vector<double>& t) {
        if (!t.empty())
            std::printf("  %s on %zu bonds: median %.1f ms, 95th percentile %.1f ms, worst %.1f ms\n", nome, t.size(),
                        t[t.size() / 2], t[t.size() * 95 / 100], t.back());
    };
    quantis("Calcular (Calcula and commit)", vezes);
    quantis("Calcula alone", semCommit);
    std::printf("  messages: %d; peak memory so far: %ld MiB\n", sink.vistas, picoMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return rodarMotores(
        argc, argv, "bench_folha [N [DIR [--sem-auditoria]]]",
        [](db::Transaction& tx) {
            tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                                      "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'"));
        },
        [](const entidade::Resumo& r, double segundos) {
            std::printf("entity: %d bonds, %d persons, %d dependants, %d loans, %d input rows, generated in %.1f s\n",
                        r.vinculos, r.pessoas, r.dependentes, r.emprestimos, r.linhasFolha, segundos);
        },
        motor);
}
