// The vacation due of several periods in the payroll listings, on a new installation's
// database through the real calculation: three bonds dismissed without cause on
// 10/02/2027 with the notice indemnified and the vacation due ticked, one admitted on
// 12/08/2019 (seven periods, six in double), one on 01/03/2024 (two periods, one in
// double), one on 01/03/2020 at 3.000,00 with a first part of 10 days of its first period
// registered and every later complete period taken whole (the other 20 days of the first
// period, in double: 16/12, 4.000,00): ten rows of "Férias Vencidas". Read back from the
// PDF: each caption within the event column (its words left of the reference column), the
// periods of a bond oldest first, and every summary counting the ten periods.

#include "../calculation/InstalacaoNovaFixture.h"

#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/FeriasVencidasSql.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"
#include "payslips/ConjuntoContraCheque.h"
#include "platform/report/Painter.h"
#include "reports/listings/FolhaCentral.h"
#include "reports/listings/reports/TRptFolhaModelo2.h"
#include "reports/listings/reports/TRptFolhaOrgaSetorLota.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"
#include "reports/listings/reports/TRptfolha.h"

#include "ReportsFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace ferias_vencidas_listagem {

using instalacao_nova::InstalacaoNova;

// The bonds' periods, oldest first, as the listings name them ("Férias Vencidas" and the
// period), whether each is paid in double (" (dobro)" after it) and the days of it paid
// (" (20 dias, dobro)" after a period owed in part).
struct Periodo
{
    const char* legenda;
    bool dobro;
    int dias = 30;
};
// What the caption says after the period: "(dobro)", "(20 dias, dobro)", or nothing.
QString nota(const Periodo& p)
{
    QStringList n;
    if (p.dias < 30)
        n << QStringLiteral("%1 dias").arg(p.dias);
    if (p.dobro)
        n << QStringLiteral("dobro");
    return n.isEmpty() ? QString() : u'(' + n.join(QStringLiteral(", ")) + u')';
}
const Periodo kPeriodos[] = {
    {"Férias Vencidas 12/08/2019-11/08/2020", true},  {"Férias Vencidas 12/08/2020-11/08/2021", true},
    {"Férias Vencidas 12/08/2021-11/08/2022", true},  {"Férias Vencidas 12/08/2022-11/08/2023", true},
    {"Férias Vencidas 12/08/2023-11/08/2024", true},  {"Férias Vencidas 12/08/2024-11/08/2025", true},
    {"Férias Vencidas 12/08/2025-11/08/2026", false}, {"Férias Vencidas 01/03/2024-28/02/2025", true},
    {"Férias Vencidas 01/03/2025-28/02/2026", false}, {"Férias Vencidas 01/03/2020-28/02/2021", true, 20}};

// A base-salary caption as long as a period taken in part ("Férias Vencidas
// 01/03/2020-28/02/2021 (20 dias, dobro)"), with dates of no bond's period: the event lines
// and summaries break it too.
const QString kNomeLongo = QStringLiteral("Saldo de Salário 01/03/2019-29/02/2020 (20 dias, dobro)");

// The bond's rescission without cause in February 2027, its notice indemnified and its
// vacation due paid, calculated as the rescission form does; false when refused.
bool rescindir(InstalacaoNova& e, const QString& matricula)
{
    db::Query q(e.tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                      "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, DATA_DESLIG, "
                      "DAT_ADMISS, '2', '2', 'S', '2027', '02' FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M "
                      "RETURNING CODIGO");
    q.bind("M", matricula);
    q.execute();
    q.next();
    const std::int64_t codigo = q.value(0).toInt();
    q.close();
    e.tx.commitRetaining();
    FuncaoGeral::SqlEnv env;
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                              calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                              QStringLiteral("root"), &e.mensagens};
    a.hoje = [] { return QDate(2027, 2, 25); };
    leave::CalculoRescisao calculo(a, {});
    const bool ok = calculo.calcular(*leave::lerRescisao(e.tx, codigo), "2027", "02");
    e.tx.commitRetaining();
    return ok;
}

// One word of `pdftotext -bbox` (points from the page's top left).
struct Palavra
{
    QString texto;
    double x0, y0, x1, y1;
};

// The words of each page of a PDF.
std::vector<std::vector<Palavra>> palavras(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*)</word>"));
    std::vector<std::vector<Palavra>> paginas;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (l.contains(QStringLiteral("<page ")))
            paginas.emplace_back();
        const auto m = re.match(l);
        if (m.hasMatch() && !paginas.empty())
            paginas.back().push_back({m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                                      m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                      m.captured(4).toDouble()});
    }
    return paginas;
}

class FeriasVencidasListagem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S'");
        e.vinculo(QStringLiteral("0000001"), "5000", 1, "2019-08-12");
        e.vinculo(QStringLiteral("0000002"), "2400", 1, "2024-03-01");
        e.vinculo(QStringLiteral("0000003"), "3000", 1, "2020-03-01");
        // The third bond's first period taken in part (10 days), each later complete one whole (30 days).
        e.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                     "SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, MATRICULA, '2020-03-01', '2021-02-28', "
                     "'2021-03-01', '2021-03-10' FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003'");
        for (int ano = 2021; ano <= 2025; ++ano)
            e.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                         "SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, MATRICULA, :I, :F, :G, :GF "
                         "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003'",
                         {{"I", QDate(ano, 3, 1)}, {"F", QDate(ano + 1, 2, 28)}, {"G", QDate(ano + 1, 3, 1)},
                          {"GF", QDate(ano + 1, 3, 30)}});
        e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-02-10', COD_DESLIG = '11'");
        e.tx.execute("UPDATE VINCULOS SET DESC_RAT = 'S', DESC_PTR = 'S', CALC_FGTS = 'S', ALIQ_FGTS = 8 WHERE CODIGO = 1");
        e.tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS, "
                     "PM_FUND_RESERVA) VALUES ('2027', '02', 1, 2, 20, 0, 0) MATCHING (ANO, MES)");
        e.folhaNormal({QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000003")}, "2027", "02",
                      calculation::Motor::Novo);
        ASSERT_TRUE(rescindir(e, QStringLiteral("0000001"))) << e.mensagens.textos.join('|').toStdString();
        ASSERT_TRUE(rescindir(e, QStringLiteral("0000002"))) << e.mensagens.textos.join('|').toStdString();
        ASSERT_TRUE(rescindir(e, QStringLiteral("0000003"))) << e.mensagens.textos.join('|').toStdString();
        e.tx.execute("UPDATE PROVENTOS SET NOME = :N WHERE CPROV = 'SB'", {{"N", kNomeLongo}});
        e.tx.commitRetaining();
        ASSERT_EQ(db::scalar(e.tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA F WHERE ") + data::condicaoFeriasVencidas())
                      .toInt(),
                  10);
        // The third bond's one period due: the rest of the first, 20 days in double.
        ASSERT_EQ(db::scalar(e.tx, "SELECT LIST(REF || '|' || CAST(QUANTIDADE AS INTEGER) || '|' || "
                                   "CAST(VL_TOTAL_PRO AS NUMERIC(12,2))) FROM FOLHA WHERE MATRICULA = '0000003' "
                                   "AND CPROV = 'FI' AND REF IS NOT NULL")
                      .toString(),
                  QStringLiteral("01/03/2020|16|4000.00"));
    }

    listings::OpcoesFolhaSetor opcoes() const
    {
        listings::OpcoesFolhaSetor o;
        o.escolhas.ano = QStringLiteral("2027");
        o.escolhas.mes = QStringLiteral("02");
        o.escolhas.tipoFolha = QStringLiteral("N");
        o.escolhas.vinculos = {1};
        o.tipoFolhaTexto = QStringLiteral("N - NORMAL");
        o.resumoGeral = true;
        return o;
    }

    // The document written as a PDF (kept, with a PNG of each page, under ZZ_KEEP_REPORT).
    QString pdf(const report::Document& doc, const QString& nome)
    {
        const QString path = dir.filePath(nome + QStringLiteral(".pdf"));
        QString erro;
        EXPECT_TRUE(report::writePdf(doc, path, &erro)) << erro.toStdString();
        const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!keep.isEmpty()) {
            QFile::remove(keep + u'/' + nome + QStringLiteral(".pdf"));
            QFile::copy(path, keep + u'/' + nome + QStringLiteral(".pdf"));
            for (int i = 0; i < doc.pageCount(); ++i)
                report::renderPage(doc, i, 110).save(keep + u'/' + nome + QStringLiteral("-%1.png").arg(i + 1));
        }
        return path;
    }

    InstalacaoNova e;
    QTemporaryDir dir;
};

// The quantity a summary's "Férias Vencidas" line prints (the first number after the caption).
int qtdeNoResumo(const QString& texto, const QString& titulo)
{
    const qsizetype i = texto.indexOf(titulo);
    if (i < 0)
        return -1;
    static const QRegularExpression re(QStringLiteral("\\n\\s*\\d+\\s+Férias Vencidas\\s+(\\d+)\\s"));
    const auto m = re.match(texto, i);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(FeriasVencidasListagem, SectorListingKeepsEachCaptionInItsColumnThePeriodsInOrderAndOneCount)
{
    listings::reports::ExecucaoFolhaSetor execucao(e.tx, opcoes());
    const report::Document doc = execucao.documento(report::EntityInfo{}, nullptr, report::PageStorage::Memory);
    const QString arquivo = pdf(doc, QStringLiteral("folha-setor-ferias-vencidas"));
    const QString texto = reports_fixture::textoPdf(arquivo).join(u'\f');

    // Every period once, a bond's oldest first; " (dobro)" (or "(20 dias, dobro)") under the
    // caption of a period paid in double (its line broken inside the event column).
    const QStringList linhas = texto.split(u'\n');
    int anterior = -1;
    for (const Periodo& p : kPeriodos) {
        const QString legenda = QString::fromUtf8(p.legenda);
        const auto i = std::find_if(linhas.begin(), linhas.end(), [&](const QString& l) { return l.contains(legenda); });
        ASSERT_NE(i, linhas.end()) << p.legenda << "\n" << texto.toStdString();
        const int n = int(i - linhas.begin());
        EXPECT_GT(n, anterior) << p.legenda << " out of order\n" << texto.toStdString();
        anterior = n;
        EXPECT_EQ(texto.count(legenda), 1) << p.legenda;
        ASSERT_LT(n + 1, linhas.size());
        if (nota(p).isEmpty())
            EXPECT_NE(linhas[n + 1].trimmed(), u"(dobro)") << p.legenda << "\n" << texto.toStdString();
        else
            EXPECT_EQ(linhas[n + 1].trimmed(), nota(p)) << p.legenda << "\n" << texto.toStdString();
    }

    // The sector's summary and the organ's general summary count the same ten periods, the one
    // owed in part among them.
    EXPECT_EQ(qtdeNoResumo(texto, QStringLiteral("RESUMO DO SETOR")), 10) << texto.toStdString();
    EXPECT_EQ(qtdeNoResumo(texto, QStringLiteral("RESUMO GERAL")), 10) << texto.toStdString();

    // Positions: the caption's words end before the reference column begins, and beside each
    // period's first line its reference alone ("24/12" in double, "12/12" simple, "16/12" for the
    // 20 days in double).
    int legendas = 0, longos = 0;
    for (const std::vector<Palavra>& pagina : palavras(arquivo)) {
        const auto cabecalho = std::find_if(pagina.begin(), pagina.end(),
                                            [](const Palavra& p) { return p.texto == u"Referência"; });
        if (cabecalho == pagina.end())
            continue;
        const double xRef = cabecalho->x0;
        const auto proventos = std::find_if(pagina.begin(), pagina.end(),
                                            [](const Palavra& p) { return p.texto == u"Proventos"; });
        ASSERT_NE(proventos, pagina.end());
        // The event lines end where a summary begins.
        double yResumo = 1e9;
        for (const Palavra& p : pagina)
            if (p.texto == u"RESUMO")
                yResumo = std::min(yResumo, p.y0);
        for (const Palavra& p : pagina) {
            if (p.y0 >= yResumo)
                continue;
            if (p.texto != u"Vencidas" && p.texto != u"(dobro)" && p.texto != u"dobro)" && p.texto != u"dias,")
                continue;
            EXPECT_LT(p.x1, xRef) << p.texto.toStdString() << " ends at " << p.x1 << ", the reference starts at " << xRef;
            if (p.texto == u"dias,")
                ++longos;
            if (p.texto != u"Vencidas")
                continue;
            ++legendas;
            // The reference column of the caption's first line.
            QStringList naReferencia;
            for (const Palavra& q : pagina)
                if (std::abs(q.y0 - p.y0) < 1.5 && q.x0 >= xRef - 0.5 && q.x1 < proventos->x0 + 1)
                    naReferencia << q.texto;
            EXPECT_TRUE(naReferencia == QStringList{"24/12"} || naReferencia == QStringList{"12/12"}
                        || naReferencia == QStringList{"16/12"})
                << naReferencia.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(legendas, 10);
    // The long name on the three bonds' base-salary lines and the period owed in part, broken inside
    // their column.
    EXPECT_EQ(longos, 4);

    // In the summaries the names end before the quantity column ("Qtde.").
    int resumos = 0;
    for (const std::vector<Palavra>& pagina : palavras(arquivo)) {
        double yQtde = -1, xQtde = 0;
        for (const Palavra& p : pagina) {
            if (p.texto == u"Qtde.") {
                yQtde = p.y0;
                xQtde = p.x0;
                ++resumos;
            }
            if (yQtde >= 0 && p.y0 > yQtde + 1 && (p.texto == u"dias," || p.texto == u"dobro)" || p.texto == u"Vencidas"))
                EXPECT_LT(p.x1, xQtde) << p.texto.toStdString();
        }
    }
    EXPECT_EQ(resumos, 2);
}

// The other listings that print these rows, each as its opener runs it: the same periods
// in the same order, each caption within its column (its words end before its line's
// reference starts), and "Férias Vencidas" counting the ten periods in each summary.
TEST_F(FeriasVencidasListagem, EveryOtherListingOfTheRowsAgrees)
{
    listings::OpcoesFolhaLotacao lotacao;
    lotacao.escolhas = opcoes().escolhas;
    lotacao.ano = lotacao.escolhas.ano;
    lotacao.mes = lotacao.escolhas.mes;
    lotacao.tipoFolha = QStringLiteral("N");
    listings::OpcoesFolhaAgrupamento agrupamento;
    agrupamento.escolhas = opcoes().escolhas;
    agrupamento.tipoFolha = QStringLiteral("N - Normal");
    agrupamento.agrupamento = listings::AgrupamentoFlexivel::OrgaoSetorLotacao;
    listings::EscolhasFolhaCentral central;
    central.modo = listings::ModoFolhaCentral::FolhaSetor;
    central.escolhas = opcoes().escolhas;
    central.tipoFolhaTexto = QStringLiteral("N - NORMAL");

    struct Caso
    {
        const char* nome;
        std::function<report::Document()> documento;
        QStringList resumos; // the titles of the summaries, each with its "Férias Vencidas" line
    };
    const report::EntityInfo entidade;
    const auto setor = [&](listings::OpcoesFolhaSetor o) {
        listings::reports::ExecucaoFolhaSetor x(e.tx, std::move(o));
        return x.documento(entidade, nullptr, report::PageStorage::Memory);
    };
    listings::OpcoesFolhaSetor porVinculo = opcoes();
    porVinculo.porVinculo = true;
    const Caso casos[] = {
        {"por-setor-e-vinculo", [&] { return setor(porVinculo); }, {"RESUMO DO SETOR", "RESUMO GERAL"}},
        {"por-vinculo", [&] { return setor(listings::reports::TRptFolhaVinculo::opcoes(opcoes())); },
         {"RESUMO DO VÍNCULO", "RESUMO GERAL"}},
        {"filtro-central-por-setor", [&] { return setor(listings::opcoesFolhaSetor(central)); }, {"RESUMO DO SETOR"}},
        {"por-lotacao",
         [&] {
             listings::reports::ExecucaoFolhaLotacao x(e.tx, lotacao);
             return x.documento(entidade, nullptr, report::PageStorage::Memory);
         },
         {"RESUMO DA LOTAÇÃO"}},
        {"agrupamento",
         [&] {
             listings::reports::ExecucaoFolhaAgrupamento x(e.tx, agrupamento);
             return x.documento(entidade, nullptr, report::PageStorage::Memory);
         },
         {"RESUMO DO SETOR"}},
        {"agrupamento-modelo-2",
         [&] {
             listings::reports::ExecucaoFolhaModelo2 x(e.tx, agrupamento);
             return x.documento(entidade, report::PageStorage::Memory);
         },
         {}},
    };
    static const QRegularExpression reData(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}-\\d\\d/\\d\\d/\\d{4}$"));
    static const QRegularExpression reReferencia(QStringLiteral("^\\d+/12$"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = pdf(c.documento(), QString::fromLatin1(c.nome));
        const QString texto = reports_fixture::textoPdf(arquivo).join(u'\f');
        QStringList datas;
        for (const Periodo& p : kPeriodos)
            datas << QString::fromUtf8(p.legenda).mid(QStringLiteral("Férias Vencidas ").size());
        EXPECT_EQ(reports_fixture::missingInOrder(texto, datas), QString()) << texto.toStdString();
        for (const QString& d : datas)
            EXPECT_EQ(texto.count(d), 1) << d.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("(dobro)")), 7) << texto.toStdString();
        for (const QString& r : c.resumos)
            EXPECT_EQ(qtdeNoResumo(texto, r), 10) << r.toStdString() << "\n" << texto.toStdString();

        int legendas = 0;
        // A summary that begins on a page goes on at the top of the next without its title.
        bool emResumo = false;
        for (const std::vector<Palavra>& pagina : palavras(arquivo)) {
            double yResumo = emResumo ? -1 : 1e9;
            for (const Palavra& p : pagina)
                if (p.texto == u"RESUMO")
                    yResumo = std::min(yResumo, p.y0);
            emResumo = yResumo < 1e9;
            for (const Palavra& v : pagina) {
                if (v.texto != u"Vencidas" || v.y0 >= yResumo)
                    continue;
                ++legendas;
                // The reference on the caption's first line, right of it.
                const auto r = std::find_if(pagina.begin(), pagina.end(), [&](const Palavra& p) {
                    return std::abs(p.y0 - v.y0) < 1.5 && p.x0 > v.x1 && reReferencia.match(p.texto).hasMatch();
                });
                ASSERT_NE(r, pagina.end()) << "no reference beside a caption";
                for (const Palavra& p : pagina)
                    if (p.y0 > v.y0 - 1.5 && p.y0 < v.y0 + 12 && p.x0 > v.x0 - 40 && p.x0 < r->x1 + 60
                        && (reData.match(p.texto).hasMatch() || p.texto == u"(dobro)" || p.texto == u"dobro)"
                            || p.texto == u"dias,"))
                        EXPECT_LT(p.x1, r->x0) << p.texto.toStdString() << " runs into the reference "
                                               << r->texto.toStdString();
            }
        }
        EXPECT_EQ(legendas, 10);
    }
}

// The payslips print the same rows: their captions come out a bond's oldest period first,
// through the payslip menu's statement and the central filter's.
TEST_F(FeriasVencidasListagem, PayslipsListThePeriodsOldestFirst)
{
    QStringList esperado;
    for (const Periodo& p : kPeriodos)
        esperado << (QString::fromUtf8(p.legenda) + u' ' + nota(p)).trimmed();
    payslips::EscolhasContraCheque menu;
    menu.filtro = opcoes().escolhas;
    listings::EscolhasFolhaCentral central;
    central.modo = listings::ModoFolhaCentral::ContraCheque;
    central.escolhas = opcoes().escolhas;
    central.ordem = QStringLiteral("1 - Nome");
    const listings::Consulta c = listings::consultaFolhaCentral(central);
    payslips::ConsultaContraCheque doFiltro;
    doFiltro.sql = c.sql;
    doFiltro.params = c.params;
    for (const payslips::ConsultaContraCheque& consulta :
         {payslips::consultaContraCheque(
             menu, payslips::temHistorico(e.tx, menu.filtro.ano, menu.filtro.mes, menu.filtro.tipoFolha)),
          doFiltro}) {
        const report::DataSource d =
            payslips::conjuntoContraCheque(e.tx, consulta, {QStringLiteral("CPROV"), QStringLiteral("NPROV")});
        QStringList nomes;
        for (int i = 0; d.hasRow(i); ++i)
            if (report::keyText(d.value(i, QStringLiteral("NPROV"))).startsWith(QStringLiteral("Férias Vencidas")))
                nomes << report::keyText(d.value(i, QStringLiteral("NPROV"))).trimmed();
        EXPECT_EQ(nomes.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    }
}

} // namespace ferias_vencidas_listagem
