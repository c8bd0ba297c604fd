// The portal file of a competence and the two SIPREV history files of a year over the
// synthetic entity of N bonds (50,000 by default), each against the raw read of the same
// pay rows (every column) in the same run: the ratios compare, the seconds do not (the
// machine is shared). Peak memory is printed so that a run at 10,000 and one at 50,000
// show whether it stays flat.
//
//   bench_portal_siprev [bonds] [folder of template databases | -]

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "integration/ExportaPortal.h"
#include "integration/Siprev.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace benchentidade;

namespace {

// Every column of every pay row of the condition, read and converted.
qint64 leituraBruta(db::Transaction& tx, const QString& condicao, const QString& ano, const QString& mes)
{
    db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA F WHERE ") + condicao);
    q.bind(QStringLiteral("ANO"), ano);
    if (q.hasParameter(QStringLiteral("MES")))
        q.bind(QStringLiteral("MES"), mes);
    q.execute();
    qint64 n = 0;
    const int colunas = int(q.columns().size());
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i).toString();
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_portal_siprev [bonds] [template folder|-]");
    if (n <= 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    db::Attachment att = anexarSemAuditoria(dir);
    {
        db::Transaction tx(att);
        entidade::Parametros p;
        p.vinculos = n;
        entidade::gerar(tx, p);
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + MOD(CD_FUNCIONA, 97), NULL), "
                   "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10 + MOD(CD_FUNCIONA, 13), NULL)");
        tx.commit();
    }
    atualizarEstatisticas(att);
    const QString ano = QStringLiteral("2024"), mes = QStringLiteral("05");

    db::Transaction tx(att);
    // The portal file of the month.
    auto t0 = Clock::now();
    const qint64 linhasMes = leituraBruta(tx, QStringLiteral("F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N'"), ano, mes);
    const double brutoMes = secondsSince(t0);

    data::FiltroBaseEscolhas e;
    e.ano = ano;
    e.mes = mes;
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {entidade::tvRegimeGeral, entidade::tvRegimeProprio, entidade::tvOpcional, entidade::tvAutonomo};
    integration::OpcoesPortal o;
    o.ano = ano;
    o.mes = mes;
    o.tipoFolha = e.tipoFolha;
    o.vinculos = e.vinculos;
    o.filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    o.caminho = dir.filePath(QStringLiteral("portal.txt"));
    o.hoje = QDate(2024, 6, 3);
    t0 = Clock::now();
    const integration::ResultadoPortal r = integration::exportarPortal(tx, o);
    const double portal = secondsSince(t0);

    // The two history files of the year.
    t0 = Clock::now();
    const qint64 linhasAno = leituraBruta(tx, QStringLiteral("F.ANO_REF = :ANO"), ano, mes);
    const double brutoAno = secondsSince(t0);
    integration::siprev::Opcoes so;
    so.ano = ano;
    so.pasta = dir.path();
    t0 = Clock::now();
    integration::siprev::gerar(tx, integration::siprev::Arquivo::HistoricoFuncional, so);
    integration::siprev::gerar(tx, integration::siprev::Arquivo::HistoricosFinanceiros, so);
    const double siprev = secondsSince(t0);

    double carga[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &carga[0], &carga[1], &carga[2]) != 3)
            carga[0] = carga[1] = carga[2] = -1;
        std::fclose(f);
    }
    std::printf("bonds %d, load average %.2f %.2f %.2f\n", n, carga[0], carga[1], carga[2]);
    std::printf("portal: %lld pay rows read raw in %.3f s; file of %d lines (%d masters, %d items) in %.3f s; "
                "ratio %.2f\n",
                static_cast<long long>(linhasMes), brutoMes, r.linhas, r.k250, r.k300, portal, portal / brutoMes);
    std::printf("siprev histories: %lld pay rows read raw in %.3f s; two files in %.3f s; ratio %.2f\n",
                static_cast<long long>(linhasAno), brutoAno, siprev, siprev / brutoAno);
    std::printf("peak memory %ld MiB\n", picoProprioMiB());
    return 0;
}
