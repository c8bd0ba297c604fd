// The payment guides over a computed month of the synthetic entity: the GPS
// statement in its five groupings, the GPM statement (and the GPM of December's
// final thirteenth on its own base, computed as the competence opening does), the amounts of the central
// filter's GPS, by-sector GPS and GPM worked out of the pay rows, and the DARF
// statement, each read to its end against the raw read of the rows it selects
// (the view's rows, or FOLHA's, of that competence, one plain statement read to
// the end), measured in the same run. Target: each <= 2 times its raw read; the
// guides group and sum in the database, so memory stays flat in N.
//
//   bench_guias [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/, then the entity and its month written; with
//       ZZ_BENCH_GUARDAR naming a folder, those databases are copied there before measuring, for
//       `bench_guias N FOLDER` to measure again on a copy).

#include "BenchDecimo.h"
#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include <algorithm>

#include "federal/Guias.h"
#include "federal/GuiasDetalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace benchentidade;

namespace {

// Employer shares of every bond type, own-scheme incidence of the INSS credits,
// the competence's rates and a spread of retired bonds.
void cadastros(db::Transaction& tx, const QString& ano, const QString& mes)
{
    tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE TIPO = '+' AND INSS = 'S'");
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
               "PM_FUND_RESERVA) VALUES (:A, :M, 1.0512, 2, 20, 5.8, 14, 2)",
               {{"A", ano}, {"M", mes}});
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = IIF(MOD(CODIGO, 23) = 0, 'S', 'N')");
}

long lerTudo(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    const int cols = int(q.columns().size());
    long n = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

struct Medida
{
    double segundos = 0;
    long linhas = 0;
};

// The second of two passes (both sides then read from the engine's cache).
Medida medirDuas(const std::function<long()>& f)
{
    Medida m;
    for (int i = 0; i < 2; ++i) {
        const auto t0 = Clock::now();
        m.linhas = f();
        m.segundos = secondsSince(t0);
    }
    return m;
}

void imprimir(const char* nome, const Medida& m, const char* bruta, const Medida& b)
{
    std::printf("%-22s %7ld rows %6.2f s | raw read of %-14s %8ld rows %6.2f s | ratio %.2f (target <= 2) | peak %ld MiB\n",
                nome, m.linhas, m.segundos, bruta, b.linhas, b.segundos, b.segundos > 0 ? m.segundos / b.segundos : 0.0,
                picoProprioMiB());
    std::fflush(stdout);
}

int medir(const QString& pasta, const entidade::Parametros& p)
{
    db::ConnectParams cp;
    cp.database = QDir(pasta).filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    const FuncaoGeral::SqlParams comp{{QStringLiteral("A"), db::Value(p.ano)}, {QStringLiteral("M"), db::Value(p.mes)},
                                      {QStringLiteral("T"), db::Value(QStringLiteral("N"))}};
    data::FiltroBaseEscolhas e;
    e.ano = p.ano;
    e.mes = p.mes;
    e.tipoFolha = QStringLiteral("N");
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO FROM VINCULOS"));
        q.execute();
        while (q.next())
            e.vinculos << q.value(0).toInt();
    }
    const std::int64_t entidade =
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"))
            .toInt();
    std::printf("%d bonds; normal payroll %s/%s; load average: ", p.vinculos, qPrintable(p.mes), qPrintable(p.ano));
    {
        QFile la(QStringLiteral("/proc/loadavg"));
        if (la.open(QIODevice::ReadOnly))
            std::printf("%s", la.readAll().trimmed().constData());
        std::printf("\n");
    }
    auto bruta = [&](const char* view) {
        return medirDuas([&] {
            return lerTudo(tx,
                           QStringLiteral("SELECT * FROM %1 F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND "
                                          "F.TIPOFOLHA = :T")
                               .arg(QLatin1String(view)),
                           comp);
        });
    };
    const Medida brutaGps = bruta("VIEW_DADOS_GPS");
    const Medida brutaGpm = bruta("VIEW_DADOS_GPM");
    const Medida brutaFolha = bruta("FOLHA");

    const char* const agrupamentos[] = {"1 - Geral", "2 - Por Órgão", "3 - Por Órgão/Setor", "4 - Por Órgão/Fonte",
                                        "5 - Por Fonte"};
    for (const char* a : agrupamentos) {
        federal::ParametrosGuia g;
        g.escolhas = e;
        g.entidade = entidade;
        g.agrupamento = federal::agrupamentoDoTexto(QString::fromUtf8(a));
        const data::CondicaoFiltro c = federal::consultaGuia(g);
        const Medida m = medirDuas([&] { return lerTudo(tx, c.sql, c.params); });
        imprimir(qPrintable(QStringLiteral("GPS ") + QString::fromUtf8(a).left(1)), m, "VIEW_DADOS_GPS", brutaGps);
    }
    {
        federal::ParametrosGuia g;
        g.view = federal::ViewGuia::Gpm;
        g.escolhas = e;
        g.entidade = entidade;
        const data::CondicaoFiltro c = federal::consultaGuia(g);
        imprimir("GPM 1", medirDuas([&] { return lerTudo(tx, c.sql, c.params); }), "VIEW_DADOS_GPM", brutaGpm);
    }
    {
        // The GPM of December's final thirteenth, on the thirteenth's own base.
        federal::ParametrosGuia g;
        g.view = federal::ViewGuia::Gpm13;
        g.escolhas = e;
        g.escolhas.mes = QStringLiteral("12");
        g.escolhas.tipoFolha = QStringLiteral("D");
        g.entidade = entidade;
        const data::CondicaoFiltro c = federal::consultaGuia(g);
        const FuncaoGeral::SqlParams dezembro{{QStringLiteral("A"), db::Value(p.ano)},
                                              {QStringLiteral("M"), db::Value(QStringLiteral("12"))},
                                              {QStringLiteral("T"), db::Value(QStringLiteral("D"))}};
        const Medida bruta13 = medirDuas([&] {
            return lerTudo(tx,
                           QStringLiteral("SELECT * FROM VIEW_DADOS_GPM13 F WHERE F.ANO_REF = :A AND F.MES_REF = :M "
                                          "AND F.TIPOFOLHA = :T"),
                           dezembro);
        });
        imprimir("GPM13 1", medirDuas([&] { return lerTudo(tx, c.sql, c.params); }), "VIEW_DADOS_GPM13", bruta13);
    }
    federal::EntradaDetalhe d;
    d.escolhas = e;
    imprimir("GPS of the pay rows", medirDuas([&] {
                 federal::valoresGpsDetalhe(tx, d);
                 return 1L;
             }),
             "FOLHA", brutaFolha);
    imprimir("GPS by organ/sector", medirDuas([&] {
                 db::Query q(tx, QStringLiteral("SELECT DISTINCT F.CD_ORGAO, F.CD_SETOR FROM FOLHA F WHERE F.ANO_REF = "
                                                ":A AND F.MES_REF = :M AND F.TIPOFOLHA = :T"));
                 for (const auto& [nome, valor] : comp)
                     q.bind(nome, valor);
                 q.execute();
                 std::vector<std::pair<QString, QString>> setores;
                 while (q.next())
                     setores.emplace_back(q.value(0).toString(), q.value(1).toString());
                 // As the central filter does: every sector's amounts in one grouped statement.
                 const auto valores = federal::valoresGpsPorSetor(tx, d);
                 return long(std::max(setores.size(), valores.size()));
             }),
             "FOLHA", brutaFolha);
    imprimir("GPM of the pay rows", medirDuas([&] {
                 federal::valoresGpmDetalhe(tx, d);
                 return 1L;
             }),
             "FOLHA", brutaFolha);
    {
        const data::CondicaoFiltro c = federal::consultaDarf(e, QString());
        imprimir("DARF", medirDuas([&] { return lerTudo(tx, c.sql, c.params); }), "FOLHA", brutaFolha);
    }
    tx.commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_guias [N [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    if (!(argc > 2 && QByteArray(argv[2]) != "-")) {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        const auto t0 = Clock::now();
        entidade::gerar(tx, p);
        cadastros(tx, p.ano, p.mes);
        completarFolha(tx, p.ano, p.mes);
        tx.commitRetaining();
        // December's final thirteenth, for the GPM of the thirteenth on its own base.
        decimoFinal(tx);
        tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
                   "PM_FUND_RESERVA) VALUES (:A, '12', 1.0512, 2, 20, 5.8, 14, 2)",
                   {{"A", p.ano}});
        tx.commit();
        std::printf("entity of %d bonds and its payroll %s/%s written in %.1f s\n", n, qPrintable(p.mes),
                    qPrintable(p.ano), secondsSince(t0));
        att.detach();
        if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty())
            for (const char* f : {"folha.fdb", "auditoria.fdb"})
                QFile::copy(QDir(dir.path()).filePath(QString::fromLatin1(f)),
                            QDir(guardar).filePath(QString::fromLatin1(f)));
    }
    return medir(dir.path(), p);
}
