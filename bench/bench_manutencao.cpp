// The payroll maintenance screen over the synthetic entity: showing one bond
// (the bond, dependants, the month's note, the items with totals and the
// remuneration, and the labels of an item's codes) and "Calcular" (the bond's
// recomputation by the configured engine, the appropriation and the commit),
// each timed per bond over sample bonds spread over the entity (median and
// worst), against the raw Firebird read of the same bonds' pay rows (one
// prepared select per bond) measured in the same run.
// Target: both well under 100 ms a bond at 50,000 bonds.
//
//   bench_manutencao [N [SAMPLES [DIR]]]
//       N bonds (default 50000), SAMPLES bonds (default 200); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "calculation/MotorFolhaCarga.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "payroll/ManutencaoProventos.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;


struct Tempos
{
    std::vector<double> ms;
    void add(double s) { ms.push_back(1000 * s); }
    double mediana()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double pior() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    p.vinculos = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_manutencao [N>0 [0<SAMPLES<=N [DIR]]]");
    if (p.vinculos == 0)
        return 2;
    const int amostras = argc > 2 ? std::atoi(argv[2]) : 200;
    if (amostras <= 0 || amostras > p.vinculos) {
        std::fprintf(stderr, "usage: bench_manutencao [N>0 [0<SAMPLES<=N [DIR]]]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!benchentidade::prepararBancos(dir, argc, argv, 3))
        return 1;
    try {
        db::Attachment att = benchentidade::anexarSemAuditoria(dir);
        db::Transaction tx(att);
        const auto tg = Clock::now();
        const entidade::Resumo resumo = entidade::gerar(tx, p);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S'");
        tx.commit();
        const double geracao = secondsSince(tg);
        benchentidade::atualizarEstatisticas(att);   // as a restored database has it

        std::vector<QString> vinculos;
        for (int i = 0; i < amostras; ++i)
            vinculos.push_back(entidade::Perfil::matricula(1 + int((std::int64_t(i) * p.vinculos) / amostras)));
        const calculation::FolhaManutencao folha{p.ano, p.mes, QStringLiteral("N"), calculation::tdNone};

        // Raw: the same bonds' pay rows, one prepared select each.
        tx.start(att);
        Tempos raw;
        long linhas = 0;
        {
            db::Query sel(tx, QStringLiteral("SELECT * FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND "
                                             "MES_REF = :MS AND TIPOFOLHA = 'N'"));
            for (const QString& m : vinculos) {
                const auto t = Clock::now();
                sel.bind("M", m).bind("A", p.ano).bind("MS", p.mes).execute();
                while (sel.next())
                    ++linhas;
                sel.close();
                raw.add(secondsSince(t));
            }
        }
        tx.commit();

        // The screen's load of a bond (and the labels of its first item).
        tx.start(att);
        benchentidade::SemMensagens sink;
        Tempos carga;
        int comandos = 0;
        {
            payroll::ManutencaoCarga c(tx);
            for (const QString& m : vinculos) {
                const auto t = Clock::now();
                const payroll::TelaVinculo tela = c.vinculo(m, folha);
                if (!tela.itens.empty())
                    c.rotulos(tela.itens.front().linha, false);
                carga.add(secondsSince(t));
            }
            comandos = c.comandos() / amostras;
        }
        tx.commit();

        // What a new engine object reads once: the registers.
        tx.start(att);
        double registros = 0;
        {
            const auto t = Clock::now();
            calculation::CargaVinculo c(tx);
            c.registros();
            registros = secondsSince(t);
        }
        tx.commit();

        // "Calcular" on the same bonds, each committed as the form does.
        tx.start(att);
        Tempos calcular;
        int falhas = 0;
        double maxcomp = 0;
        {
            payroll::AmbienteManutencao a{FuncaoGeral::DbCtx{tx, {}},
                                          calculation::Motores{&calculation::criarCalculadorFolha,
                                                               &calculation::criarUCalculosFolha},
                                          QStringLiteral("bench"), false, &sink, {}, {}};
            a.hoje = [] { return QDate(2024, 5, 31); };
            payroll::ManutencaoProventos regras(std::move(a), folha);
            const auto tm = Clock::now();
            regras.maxcomp();
            maxcomp = secondsSince(tm);
            for (const QString& m : vinculos) {
                const std::vector<calculation::PayRow> rows = regras.carga().linhas(m, folha);
                if (rows.empty())
                    continue;
                const auto t = Clock::now();
                if (!regras.calcular(rows.front()).ok)
                    ++falhas;
                calcular.add(secondsSince(t));
            }
        }
        tx.commit();

        std::printf("bonds                       %d (%d sampled, %ld rows read raw, %d pay rows in the month)\n",
                    resumo.vinculos, amostras, linhas, resumo.linhasFolha);
        std::printf("entity generated in         %.1f s\n", geracao);
        std::printf("raw select of a bond        median %.2f ms, worst %.2f ms\n", raw.mediana(), raw.pior());
        std::printf("screen load of a bond       median %.2f ms, worst %.2f ms (%d statements)\n", carga.mediana(),
                    carga.pior(), comandos);
        std::printf("Calcular of a bond          median %.2f ms, worst %.2f ms (%d failed, %d messages)\n",
                    calcular.mediana(), calcular.pior(), falhas, sink.vistas);
        std::printf("latest competence probe     %.2f ms\n", 1000 * maxcomp);
        std::printf("engine registers load       %.2f ms\n", 1000 * registros);
        std::printf("ratio load/raw (median)     %.2f\n", carga.mediana() / raw.mediana());
        std::printf("ratio Calcular/raw (median) %.2f\n", calcular.mediana() / raw.mediana());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
