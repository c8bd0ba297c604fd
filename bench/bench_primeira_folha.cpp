// The first normal payroll of a database that holds none (a new installation):
// every active bond processed in the payroll given its base-salary row in one
// statement (incluirSalariosBase) and computed (calcularVinculosAbertura), per
// engine, against the raw prepared insert of as many pay rows into FOLHA of
// the same database (same triggers, one transaction), measured in the same run.
// Target: first payroll / raw write of its rows <= 3 (a month's calculation).
//
// The synthetic entity is generated, then its pay rows are deleted, so the
// registers are those of an entity that has never had a payroll; the base
// salary comes from the post (SALBASE '01').
//
//   bench_primeira_folha [N [DIR [--sem-auditoria]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria deactivates LOG_FOLHA first

#include "BenchMotores.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/SalariosBaseAbertura.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"

#include <QCoreApplication>

#include <cstdio>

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
    double incluir = 0, calcular = 0;
    long linhas = 0;
    std::size_t vinculos = 0;
    {
        db::Transaction tx(att);
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :N"),
                   {{QStringLiteral("N"), QString::fromLatin1(calculosNovos)}});
        tx.commitRetaining();
        ParametrosSalariosBase p;
        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("06");
        p.usuario = QStringLiteral("BENCH");
        p.hoje = hoje;
        p.evento = eventosSalarioBase(tx).at(0).first;
        auto t0 = Clock::now();
        const std::vector<VinculoACalcular> lista = incluirSalariosBase(tx, p);
        incluir = secondsSince(t0);
        t0 = Clock::now();
        calcularVinculosAbertura({FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}},
                                  Motores{&criarCalculadorFolha, &criarUCalculosFolha}, p.ano, p.mes, p.usuario, hoje,
                                  sink},
                                 lista, {});
        tx.commitRetaining();
        calcular = secondsSince(t0);
        vinculos = lista.size();
        linhas = contar(tx, "2024", "06");
        tx.commit();
    }
    const double raw = bruto(att, linhas, n, "2023", "01");
    const double total = incluir + calcular;
    std::printf("engine CALCULOS_NOVOS = '%s'\n", calculosNovos);
    std::printf("  first payroll 2024/06: %zu bonds, %ld rows; base salaries %.2f s + calculation %.2f s = %.2f s "
                "(%.0f bonds/s, %.0f rows/s)\n",
                vinculos, linhas, incluir, calcular, total, vinculos / total, linhas / total);
    std::printf("  raw insert of %ld rows: %.2f s (%.0f rows/s)\n", linhas, raw, linhas / raw);
    std::printf("  ratio first payroll/raw: %.2f (target <= 3)\n", total / raw);
    std::printf("  messages: %d; peak memory so far: %ld MiB\n", sink.vistas, picoMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return rodarMotores(
        argc, argv, "bench_primeira_folha [N [DIR [--sem-auditoria]]]",
        [](db::Transaction& tx) {
            // An entity that has never had a payroll: its registers, no pay row; the base salary from the post.
            tx.execute(QStringLiteral("DELETE FROM FOLHA"));
            tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET SALBASE = '01', INS_EVE_LIC_MED = 'N', "
                                      "CAD_FERIAS_AUTOMATICO = 'N', ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', "
                                      "SALARIO_FAMILIA = '01', COMP_ABERTA = NULL"));
        },
        [](const entidade::Resumo& r, double) {
            std::printf("entity: %d bonds, %d persons, no pay row\n", r.vinculos, r.pessoas);
        },
        motor);
}
