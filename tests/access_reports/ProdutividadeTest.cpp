// The productivity filter and report: which counts each choice selects, how
// split counts add up, the messages, and the printed report read back.

#include "ReportsFixture.h"

#include "ui/CampoData.h"
#include "access/reports/TFrmRptFiltroProdutividade.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using namespace acesso;
using reports_fixture::lineWith;
using reports_fixture::missingInOrder;

namespace produtividade_test {

// Fills the count table by hand, runs the filter form and catches the report it would show.
class Produtividade : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        // Each entry is name and profile. Two administrators are needed: CARLA is the one logged
        // in and DIEGO is not, so the list can show that only the first is offered.
        for (const char* u : {"ANA:CLIENTE", "BETO:PERSONAL", "CARLA:ADMIN", "DIEGO:ADMIN"}) {
            const QStringList p = QString::fromLatin1(u).split(':');
            exec("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES (:N, 'x', :P)",
                 {{"N", p[0]}, {"P", p[1]}});
        }
    }

    // mes and ano are the payroll's competence and are stored apart from the day of the count, so
    // the two may disagree. The code comes from a generator, which lets the same count be inserted
    // twice.
    void contagem(const QDate& dia, const QString& usuario, const QString& destino, const QString& tipo, int qtd,
                  const QString& mes, const QString& ano)
    {
        exec("INSERT INTO CONTAGEM (CODIGO, DATACAD, USUARIO, DESTINO, TIPO, QTD, MES, ANO) VALUES "
             "(GEN_ID(GEN_CONTAGEM_ID, 1), :D, :U, :DEST, :T, :Q, :M, :A)",
             {{"D", dia}, {"U", usuario}, {"DEST", destino}, {"T", tipo}, {"Q", qtd}, {"M", mes}, {"A", ano}});
    }

    // The form calls back into this fixture, so it has to be released before the fixture is.
    std::unique_ptr<TFrmRptFiltroProdutividade> abrir()
    {
        ProdutividadeContext c;
        c.dm = &dm;
        c.env = env;
        c.operador = QStringLiteral("CARLA");
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto f = std::make_unique<TFrmRptFiltroProdutividade>(c);
        // Keeps copies in place of the preview. No call is counted here, so a test that clicks
        // more than once must empty linhas itself.
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
        };
        return f;
    }

    // Each printed line as "date|operator|screen code|kind|count".
    QStringList lidas() const
    {
        QStringList out;
        for (int i = 0; i < linhas.rowCount(); ++i) {
            QString qtd;
            // Every kind has a column of its own and a line fills just the one of its kind, the
            // others being null. The loop picks up that value; a line with no count would give an
            // empty last field.
            for (const TipoProdutividade& t : tiposProdutividade())
                if (!report::isNull(linhas.value(i, t.coluna)))
                    qtd = report::formatValue(linhas.value(i, t.coluna), QStringLiteral("0"));
            // std::get throws when a column holds another type, so this also checks that the date
            // is a real date and not text.
            out << QStringList{std::get<QDate>(linhas.value(i, "DATACAD")).toString(Qt::ISODate),
                               std::get<QString>(linhas.value(i, "USUARIO")),
                               std::get<QString>(linhas.value(i, "DESTINO")), std::get<QString>(linhas.value(i, "TIPO")),
                               qtd}
                       .join('|');
        }
        return out;
    }

    QStringList erros;
    report::Report relatorio;
    report::DataSource linhas;
};

TEST_F(Produtividade, ListsTheOperatorsAndTheFixedChoices)
{
    auto f = abrir();
    QStringList usuarios;
    for (int i = 0; i < f->CBUsuario->count(); ++i)
        usuarios << f->CBUsuario->itemText(i);
    // Clients, personal operators and the operator logged in; other administrators are not listed.
    EXPECT_EQ(usuarios, (QStringList{"", "root", "ANA", "BETO", "CARLA"}));
    EXPECT_EQ(f->windowTitle(), "Relatório de Produtividade");
    // Five kinds of operation after a blank entry; index 0 restricts nothing.
    EXPECT_EQ(f->CBTipoOperacao->count(), 6);
    EXPECT_EQ(f->CBTelas->count(), 16);
    EXPECT_EQ(f->CBTelas->itemText(15), "Pagamento em Banco");
    // With a blank at index 0, the index is the month number.
    EXPECT_EQ(f->CBMes->itemText(12), "12 - Dezembro");
    // An untouched date shows only the separators of its mask.
    EXPECT_EQ(f->DEInicial->displayText(), "  /  /    ");
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT")) {
        f->show();
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/filtro_produtividade.png");
    }
}

TEST_F(Produtividade, ChoicesSelectTheCountsJoinedByAnd)
{
    contagem(QDate(2024, 3, 4), "ANA", "CADFUNC", "INSERCAO", 3, "03", "2024");
    contagem(QDate(2024, 3, 4), "ANA", "CADFUNC", "EDICAO", 2, "03", "2024");
    // One operator on two machines: the day's count split over two equal rows.
    contagem(QDate(2024, 3, 5), "BETO", "DSTVFUNC", "DESATIVACAO", 4, "03", "2024");
    // The same row again on purpose: both must come out as one line with 4 + 4 = 8.
    contagem(QDate(2024, 3, 5), "BETO", "DSTVFUNC", "DESATIVACAO", 4, "03", "2024");
    // Counted in April while March was the current payroll.
    contagem(QDate(2024, 4, 1), "ANA", "EMICONTC", "EMISSAO", 7, "03", "2024");
    // The only count whose competence is April, used to tell the month filter from the day filter.
    contagem(QDate(2024, 4, 2), "BETO", "REMPAGCX150", "EMISSAO", 1, "04", "2024");
    contagem(QDate(2023, 12, 20), "ANA", "CADFUNC", "EXCLUSAO", 1, "12", "2023");

    // Lines are sorted by day, operator, screen and kind: EDICAO stands before INSERCAO although
    // it was inserted after it.
    const QString l1 = "2024-03-04|ANA|CADFUNC|EDICAO|2", l2 = "2024-03-04|ANA|CADFUNC|INSERCAO|3",
                  l3 = "2024-03-05|BETO|DSTVFUNC|DESATIVACAO|8", l4 = "2024-04-01|ANA|EMICONTC|EMISSAO|7",
                  l5 = "2024-04-02|BETO|REMPAGCX150|EMISSAO|1";
    // tipo, tela and mes are list indexes, where 0 means no choice; empty texts leave the other
    // fields blank.
    struct Caso
    {
        const char* nome;
        QString ano;
        int mes;
        QString usuario;
        int tipo;
        int tela;
        QString inicio;
        QString fim;
        QStringList esperado;
    };
    // Kinds are numbered as in the list: 1 EDICAO, 2 EXCLUSAO, 3 INSERCAO; screen 1 is CADFUNC.
    // Month 3 keeps l4, counted on 1 April for the March payroll. For BETO from 05/03 to 31/03
    // only l3 remains: the first day is included, and l5 of 2 April falls outside.
    const Caso casos[] = {
        {"only the year", "2024", 0, "", 0, 0, "", "", {l1, l2, l3, l4, l5}},
        {"'Inclusão' is INSERCAO", "2024", 0, "", 3, 0, "", "", {l2}},
        {"the month is the payroll's, not the day's", "2024", 3, "", 0, 0, "", "", {l1, l2, l3, l4}},
        {"April", "2024", 4, "", 0, 0, "", "", {l5}},
        {"operator and days", "2024", 0, "BETO", 0, 0, "05/03/2024", "31/03/2024", {l3}},
        {"one date alone restricts nothing", "2024", 0, "", 0, 0, "01/04/2024", "", {l1, l2, l3, l4, l5}},
        {"screen and kind", "2024", 0, "", 1, 1, "", "", {l1}},
        {"another year", "2023", 12, "ANA", 2, 1, "01/12/2023", "31/12/2023", {"2023-12-20|ANA|CADFUNC|EXCLUSAO|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new form for each case, so no choice is carried over from the one before.
        auto f = abrir();
        f->EAno->setText(c.ano);
        f->CBMes->setCurrentIndex(c.mes);
        f->CBUsuario->setCurrentText(c.usuario);
        f->CBTipoOperacao->setCurrentIndex(c.tipo);
        f->CBTelas->setCurrentIndex(c.tela);
        f->DEInicial->setText(c.inicio);
        f->DEFinal->setText(c.fim);
        // Without this, a click that showed nothing would leave the previous case's lines to be
        // compared.
        linhas = report::DataSource();
        f->BTNOK->click();
        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        EXPECT_EQ(lidas(), c.esperado);
    }
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
}

TEST_F(Produtividade, NothingFoundOrABadDateIsSaidAndNothingShown)
{
    contagem(QDate(2024, 3, 4), "ANA", "CADFUNC", "INSERCAO", 3, "03", "2024");
    auto f = abrir();
    // An empty year matches no count.
    EXPECT_FALSE(f->BTNOKClick());
    // The handler is called directly because its return value tells whether a report was shown,
    // which a click would hide.
    EXPECT_EQ(mensagens.textos.value(0), "Essa consulta não retornou nenhum registro.");
    f->EAno->setText("2024");
    // The mask is completely filled, but February has no day 31, so the form has to check the
    // calendar too. The year is now valid and would find the count, so only the date can stop the
    // report.
    f->DEInicial->setText("31/02/2024");
    f->DEFinal->setText("31/03/2024");
    EXPECT_FALSE(f->BTNOKClick());
    EXPECT_EQ(mensagens.textos.value(1), "'31/02/2024' não é uma data válida.");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // Neither attempt reached the callback, so the lines are still the empty initial ones.
    EXPECT_EQ(linhas.rowCount(), 0);
}

TEST_F(Produtividade, PrintedReportHasFrameColumnsAndTotalsOverTwoPages)
{
    // The entity has no logo of its own: the installation's logo prints.
    QImage logo(120, 80, QImage::Format_RGB32);
    // A plain strong blue, easily told from white paper when a pixel is checked at the end.
    logo.fill(QColor(20, 60, 160));
    ASSERT_TRUE(QDir(root.path()).mkpath("logo"));
    ASSERT_TRUE(logo.save(root.filePath("logo/logo.jpg"), "JPEG"));

    // The last screen is one that has no title in the report's list.
    const QStringList destinos{"CADFUNC", "VINCFUNC", "EMICONTC", "RESSETOR", "DSTVFUNC", "REMPAGCX150"};
    // Kind i % 5 with count i + 1: the columns total 235, 245, 255, 265 and 275.
    for (int i = 0; i < 50; ++i)
        contagem(QDate(2024, 1, 1).addDays(i), i % 2 ? "ANA" : "BETO", destinos[i % 6],
                 tiposProdutividade()[std::size_t(i % 5)].codigo, i + 1, "01", "2024");
    auto f = abrir();
    f->EAno->setText("2024");
    ASSERT_TRUE(f->BTNOKClick()) << erros.join('\n').toStdString();
    // Every count has its own day, so none are added together and 50 lines remain.
    ASSERT_EQ(linhas.rowCount(), 50);

    const report::Document doc = report::layout(relatorio, linhas);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList pages = pdfPages(doc, "produtividade.pdf");
    ASSERT_EQ(pages.size(), 2);
    const QString p1 = pages[0], p2 = pages[1];
    EXPECT_EQ(missingInOrder(p1, {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "SISTEMA:", "FOLHA DE PAGAMENTO", "RELATÓRIO:",
                                  "PRODUTIVIDADE", "Página 1 de 2", "DATA", "USUÁRIO", "TELA DE ATIVIDADE", "EDIÇÕES",
                                  "EXCLUSÕES", "INCLUSÕES", "EMISSÕES", "DESATIVAÇÕES", "01/01/2024", "BETO",
                                  "CADASTRO DE FUNCIONÁRIOS", "02/01/2024", "ANA", "VÍNCULOS DE FUNCIONÁRIOS",
                                  "CÂMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}).toStdString(), "")
        << p1.toStdString();
    // The totals belong to the end of the report, so the first page must not have them.
    EXPECT_FALSE(p1.contains("TOTAL "));
    EXPECT_EQ(missingInOrder(p2, {"Página 2 de 2", "DATA", "DESATIVAÇÕES", "19/02/2024", "TOTAL", "235", "245", "255",
                                  "265", "275", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}).toStdString(), "")
        << p2.toStdString();
    // A screen outside the list prints its code.
    EXPECT_TRUE(p1.contains("REMPAGCX150"));

    // A deactivation's count stands under "DESATIVAÇÕES" and nowhere else: the
    // line of 05/01/2024 (count 5) ends where that title ends.
    const QString titulos = lineWith(p1, "DESATIVAÇÕES");
    // This is i = 4: BETO, screen DSTVFUNC, the fifth kind and count 5.
    const QString linha = lineWith(p1, "05/01/2024");
    ASSERT_FALSE(linha.isEmpty());
    EXPECT_TRUE(linha.contains("DESATIVAÇÃO DE FUNCIONÁRIOS"));
    const QStringList campos = linha.split(' ', Qt::SkipEmptyParts);
    // Date, operator, three words of the screen title and one count. Zeros printed in the other
    // columns would make it more.
    EXPECT_EQ(campos.size(), 6) << linha.toStdString();
    EXPECT_EQ(campos.last(), "5");
    // Finds where the visible text ends, since a line may be padded with blanks.
    const auto fim = [](const QString& s) {
        qsizetype i = s.size();
        while (i > 0 && s[i - 1].isSpace())
            --i;
        return i;
    };
    // Numbers are aligned to the right under their title. Two characters of tolerance allow for
    // the rounding of positions when the page is turned into text.
    EXPECT_NEAR(double(fim(linha)), double(fim(titulos)), 2) << linha.toStdString() << "\n" << titulos.toStdString();

    const QImage page = report::renderPage(doc, 0, 60);
    // Turns millimetres into pixels at 60 dots per inch: 20 mm across and 14 mm down give pixel
    // 47, 33, which lies inside the logo.
    const QColor atLogo = page.pixelColor(int(20 * 60 / 25.4), int(14 * 60 / 25.4));
    // JPEG changes colours slightly, so limits are used instead of exact values. White paper would
    // pass the blue limit but fail the red one.
    EXPECT_GT(atLogo.blue(), 120);
    EXPECT_LT(atLogo.red(), 100);
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        page.save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/produtividade.png");
}

} // namespace produtividade_test
