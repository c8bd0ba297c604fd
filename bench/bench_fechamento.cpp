// Closing a payroll and recomputing it in batch over the synthetic entity,
// against the raw Firebird rate of the same rows measured in the same run,
// once with the pay-row audit trigger on and once with it off:
//   rules:   the closing's rule check over every bond with its snapshot
//            written as XML (set-based reads, judged in memory), against one
//            prepared select of the payroll's pay rows with every column
//            read; the packing of the snapshot timed apart. Target <= 2.5 on
//            the first pass, the one an operator pays: both sides after the
//            same untimed read of every page they read, the select first.
//            A second pass of each is printed beside it.
//   closing: a whole closing with CALC_FOL_FECHAMENTO 'S' (every bond
//            recomputed, checked, appropriated, the closing written, one
//            commit), against the raw prepared insert of as many pay rows as
//            the payroll holds. Target <= 3.
//            The same closing without the recalculation is timed too: the
//            closing's own steps.
//   batch:   the batch recalculation of every bond, against the same raw
//            insert. Target <= 3.
//
//   bench_fechamento [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/). With ZZ_BENCH_GUARDAR naming a
//       folder, the generated databases are copied there before measuring;
//       `bench_fechamento --medir N COPY` measures again on a copy of them
//       (ZZ_BENCH_SO_REGRAS set: the rule check alone).

#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include "data/FuncaoGeral.h"
#include "payroll/Fechamento.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace benchentidade;

namespace {

const char* const kMedir = "--medir";

double segundosDeCpu(const struct rusage& antes, const struct rusage& depois)
{
    const auto s = [](const struct timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(depois.ru_utime) - s(antes.ru_utime) + s(depois.ru_stime) - s(antes.ru_stime);
}

// The synthetic entity and its computed month in `dir`'s database.
void gerarBancos(const QString& dir, const entidade::Parametros& p)
{
    db::ConnectParams cp;
    cp.database = QDir(dir).filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', CALC_FOL_FECHAMENTO = 'S', INS_EVE_LIC_MED = 'N', "
               "CAD_FERIAS_AUTOMATICO = 'N', ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'");
    impostosEValoresDoMes(tx);
    tx.commit();
}

// Every measure, in a process of its own that has not generated anything:
// an operator's closing runs in a program whose memory was not just churned
// by writing 50,000 bonds (see the notes on the first pass).
int medir(const QString& dirPath, const entidade::Parametros& p)
{
    SemMensagens sink;
    db::ConnectParams cp;
    cp.database = QDir(dirPath).filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    // Read the generated tables once untimed: the first reader after the bulk
    // writes collects their back versions, a cost neither measured side should
    // carry; and every page either side reads (tables, the payroll's rows
    // through their index, the bonds joined to their persons) is then in the
    // database's cache for both alike.
    for (const char* t : {"FOLHA", "VINCULOS_FUNCIONARIO", "FUNCIONARIO", "AFASTAMENTO", "FERIAS", "PROVENTOS",
                          "VINCULOS", "ORGAO", "SETOR", "CARGOS", "TIPO_AFAST"})
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
    db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = 'N'"),
               {{"A", p.ano}, {"M", p.mes}});
    db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON "
                                  "FU.MATRICULA = VF.CD_FUNCIONA"));
    tx.commit();

    const QString temp = QDir(dirPath).filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);
    const auto calcular = payroll::calculoLote(tx, "BENCH", QDate(2024, 5, 31), sink);
    std::printf("%d bonds, normal payroll %s/%s\n", p.vinculos, qPrintable(p.ano), qPrintable(p.mes));

    for (const bool ativa : {true, false}) {
        const long linhas = iniciarRodada(att, tx, ativa, p);

        // Rules and snapshot against the raw select: the select, then the
        // rules, twice. The first pass is the one counted (an operator's
        // closing runs once); the second shows what is left once the process
        // has memory of that size at hand.
        double regras[2] = {}, select[2] = {}, cpuRegras[2] = {}, cpuSelect[2] = {};
        for (int passada = 0; passada < 2; ++passada) {
            struct rusage antes, depois;
            getrusage(RUSAGE_SELF, &antes);
            auto t0 = Clock::now();
            long lidas = 0;
            {
                db::Query q(tx, QStringLiteral("SELECT F.* FROM FOLHA F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND "
                                               "F.TIPOFOLHA = 'N'"));
                q.bind("A", p.ano).bind("M", p.mes).execute();
                const int cols = int(q.columns().size());
                while (q.next()) {
                    for (int c = 0; c < cols; ++c)
                        (void)q.value(c);
                    ++lidas;
                }
            }
            select[passada] = secondsSince(t0);
            getrusage(RUSAGE_SELF, &depois);
            cpuSelect[passada] = segundosDeCpu(antes, depois);

            getrusage(RUSAGE_SELF, &antes);
            t0 = Clock::now();
            std::vector<payroll::PessoaNaFolha> pessoas;
            const auto vinculos = payroll::lerVinculosFechamento(tx, p.ano, p.mes, "N", std::nullopt, &pessoas);
            const double tVinculos = secondsSince(t0);
            const auto comp = payroll::lerCompetenciaFechamento(tx, p.ano, p.mes, "N", &pessoas);
            const double tCompetencia = secondsSince(t0);
            std::vector<payroll::Inconsistencia> inc;
            std::vector<payroll::LinhaSnapshot> snap;
            snap.reserve(comp.totalItens());
            for (const auto& v : vinculos)
                payroll::validarVinculo(comp, v, inc, snap);
            payroll::ordenarInconsistencias(inc);
            const double tJulgar = secondsSince(t0);
            const QString xml = QDir(temp).filePath("fp_file.xml");
            payroll::escreverXmlSnapshot(snap, xml);
            const double r = secondsSince(t0);
            getrusage(RUSAGE_SELF, &depois);
            regras[passada] = r;
            cpuRegras[passada] = segundosDeCpu(antes, depois);
            t0 = Clock::now();
            FuncaoGeral::Comprimir(QDir(temp).filePath("temp.fp"), {xml});
            const double pacote = secondsSince(t0);
            std::printf("pass %d: raw select of %ld pay rows: %.2f s (%.0f rows/s; CPU %.2f s)\n", passada + 1, lidas,
                        select[passada], lidas / select[passada], cpuSelect[passada]);
            std::printf("pass %d: rules + snapshot: %zu bonds, %zu inconsistencies, %zu snapshot rows, %.2f s "
                        "(%.0f bonds/s; bonds %.2f, rest of the competence %.2f, judging %.2f, XML %.2f; "
                        "%ld page faults; CPU %.2f s); packing %.2f s\n",
                        passada + 1, vinculos.size(), inc.size(), snap.size(), r, vinculos.size() / r, tVinculos,
                        tCompetencia - tVinculos, tJulgar - tCompetencia, r - tJulgar,
                        depois.ru_minflt - antes.ru_minflt, cpuRegras[passada], pacote);
        }
        std::printf("ratio rules+snapshot/raw select, first pass: %.2f (target <= 2.5); second pass: %.2f\n",
                    regras[0] / select[0], regras[1] / select[1]);
        // On a shared machine the wall times carry the waits for a processor;
        // the processor times of both sides show the ratio without them.
        std::printf("ratio of processor times, first pass: %.2f; second pass: %.2f\n", cpuRegras[0] / cpuSelect[0],
                    cpuRegras[1] / cpuSelect[1]);
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_SO_REGRAS")) {
            tx.commit();
            continue;
        }

        const double bruto = insercaoBrutaFolha(tx, linhas, p.vinculos);
        std::printf("raw FOLHA insert of %ld rows: %.2f s (%.0f rows/s)\n", linhas, bruto, linhas / bruto);

        // A whole closing that recomputes every bond.
        auto t0 = Clock::now();
        payroll::ParametrosFechamento pf{p.ano, p.mes, "N", std::nullopt, false, temp};
        payroll::Fechamento fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, pf, calcular);
        const auto r = fechamento.executar({});
        const double fechar = secondsSince(t0);
        std::printf("closing with recalculation: %d bonds, %s (%zu inconsistencies), %.2f s (%.0f bonds/s)\n",
                    r.vinculos, r.fechada ? "closed" : "not closed", r.inconsistencias.size(), fechar,
                    r.vinculos / fechar);
        std::printf("ratio closing/raw insert: %.2f (target <= 3)\n", fechar / bruto);
        payroll::reabrirFolha(tx, p.ano, p.mes, "N", std::nullopt);

        // The closing's own steps (rule check, appropriation call, FP_GERADA,
        // snapshot, LOG_FECHAMENTOS) without the recomputation.
        tx.execute("UPDATE PARAMS_SYSTEM SET CALC_FOL_FECHAMENTO = 'N'");
        t0 = Clock::now();
        payroll::Fechamento semRecalculo(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, pf, calcular);
        const auto r2 = semRecalculo.executar({});
        const double proprios = secondsSince(t0);
        std::printf("closing without recalculation: %d bonds, %s, %.2f s (%.0f bonds/s); ratio to raw insert: %.2f\n",
                    r2.vinculos, r2.fechada ? "closed" : "not closed", proprios, r2.vinculos / proprios,
                    proprios / bruto);
        payroll::reabrirFolha(tx, p.ano, p.mes, "N", std::nullopt);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALC_FOL_FECHAMENTO = 'S'");
        tx.commitRetaining();

        // The batch recalculation of every bond.
        t0 = Clock::now();
        payroll::FiltroRecalculo f;
        f.tipo = "N";
        f.escolhas.vinculos = {1, 2, 3, 4};
        const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, f);
        payroll::executarRecalculo(tx, {s.ano, s.mes, "N", calculation::tdNone}, s.vinculos, calcular, {});
        const double lote = secondsSince(t0);
        std::printf("batch recalculation: %zu bonds, %.2f s (%.0f bonds/s)\n", s.vinculos.size(), lote,
                    s.vinculos.size() / lote);
        std::printf("ratio batch/raw insert: %.2f (target <= 3)\n", lote / bruto);
        tx.commit();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures as they come
    entidade::Parametros p;
    if (argc == 4 && QByteArray(argv[1]) == kMedir) {
        p.vinculos = std::atoi(argv[2]);
        return medir(QString::fromLocal8Bit(argv[3]), p);
    }
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_fechamento [N [DIR]]");
    if (p.vinculos == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    gerarBancos(dir.path(), p);
    if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty())
        for (const char* f : {"folha.fdb", "auditoria.fdb"})
            QFile::copy(QDir(dir.path()).filePath(QString::fromLatin1(f)), QDir(guardar).filePath(QString::fromLatin1(f)));
    return QProcess::execute(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(kMedir), QString::number(p.vinculos), dir.path()});
}
