// The five filter forms: opened at 1366x768 (a grab kept when
// ZZ_SCREENSHOT_DIR is set), their Alt letters unique, and the checks each
// OK makes before anything runs.

#include "FrequenciaFixture.h"

#include "reports/employees/reports/TFrmFiltroRptBoletimFrequencia1.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequenciaMod3.h"
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"
#include "reports/employees/reports/TFrmFiltroRptListagens.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace forms_frequencia_test {

// The Alt letters used more than once among the visible captions of a window.
QStringList letrasRepetidas(QWidget* janela)
{
    // Only what the user can see competes for a letter, so the window must be shown before the
    // call; isVisible is false for children of a hidden window and for controls on a tab page that
    // isn't in front.
    QStringList textos;
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->isVisible())
            textos << l->text();
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        if (b->isVisible())
            textos << b->text();
    for (QGroupBox* g : janela->findChildren<QGroupBox*>())
        if (g->isVisible())
            textos << g->title();
    // Tab captions are taken for all the tabs, not just the current one, because their letters
    // work whichever page is in front.
    for (QTabWidget* t : janela->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            textos << t->tabText(i);
    QHash<QChar, int> vezes;
    static const QRegularExpression amp(QStringLiteral("&([^&])"));
    for (const QString& t : textos) {
        // Only the first marked letter of a caption counts, in lower case, so "&Ano" and
        // "&agrupar" are a clash on "a".
        auto it = amp.globalMatch(t);
        if (it.hasNext())
            ++vezes[it.next().captured(1).at(0).toLower()];
    }
    QStringList r;
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
        if (it.value() > 1)
            r << QString(it.key());
    // The hash gives no fixed order, which does no harm as long as callers compare the result with
    // an empty list.
    return r;
}

// Drives the real forms with clicks and typed text. A form hands its finished document to
// mostrarDocumento, where the tests add up pages, and refusals are read from the captured
// messages.
class FormsFrequencia : public frequencia_fixture::BaseFrequencia
{
protected:
    // The remembered boxes live under the installation root: a folder of the test's own.
    void SetUp() override
    {
        BaseFrequencia::SetUp();
        // Must come before a form is built, because the remembered boxes are looked up under this
        // root.
        sys::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        sys::setInstallationRoot(QString());
        BaseFrequencia::TearDown();
    }
    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        // The context points at the fixture's own dm, so a form must not outlive the test. The
        // forms are locals of the test bodies for that reason.
        c.dm = &dm;
        c.env = env;
        return c;
    }
    void abrir(ui::TFrmFiltroBase* f)
    {
        // Ticks all bond types, so the page counts expected later cover both types in the fixture.
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->resize(1366, 768);
        f->show();
        // Lets the event loop run so that the layout and the painting are done before the grab and
        // the visibility checks.
        QTest::qWait(20);
        const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        // The picture is named after the form's class, so a later grab of the same form replaces
        // the earlier one.
        if (!fotos.isEmpty())
            f->grab().save(fotos + "/" + f->metaObject()->className() + QStringLiteral(".png"));
        EXPECT_EQ(letrasRepetidas(f), QStringList()) << f->metaObject()->className();
        EXPECT_TRUE(f->BTNOK->isVisible());
    }
    void escolherMes(ui::TFrmFiltroBase* f, int mes, const QString& ano)
    {
        // The combo index is the month number: 1 is January, 12 is December, and 0 stands for no
        // month chosen.
        f->EAno->setText(ano);
        f->CBMes_ref->setCurrentIndex(mes);
    }
    // Counts pages, not documents, and adds up over the clicks of a test. It starts at 0 in each
    // test because GoogleTest builds a new fixture object for each one.
    int mostrados = 0;
};

// Two refused clicks come first, then two accepted ones, so the page count shows that a refusal
// produces nothing.
TEST_F(FormsFrequencia, ModelOneChecksTheMonthFirst)
{
    reports_employees::TFrmFiltroRptFrequencia f(contexto());
    f.mostrarDocumento = [&](const report::Document& d) { mostrados += d.pageCount(); };
    abrir(&f);
    EXPECT_FALSE(f.CBBTIPOFOLHA->isVisible());
    EXPECT_FALSE(f.CBBORDEM->isVisible());
    escolherMes(&f, 0, "2024");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    // A year of two digits is refused like a missing month, with the same text, so the list must
    // hold that message twice.
    escolherMes(&f, 1, "24");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList(2, "Preencha o mês e ano ano corretamente"));
    EXPECT_EQ(mostrados, 0);
    escolherMes(&f, 1, "2024");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 3); // paid in December 2023
    f.CBCompAtual->setChecked(true);
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    // January 2024 pays only 0000123, so this click adds one page to the 3 already counted.
    EXPECT_EQ(mostrados, 4);
    // "Filtrar servidores da competência atual" comes back ticked in the next form.
    reports_employees::TFrmFiltroRptFrequencia g(contexto());
    // The first form is still open at this point, so the tick must have been stored before it
    // closes.
    g.show();
    EXPECT_TRUE(g.CBCompAtual->isChecked());
}

// Fills in only the end date first, to show that one date is not enough, and then completes the
// period on the same form.
TEST_F(FormsFrequencia, ModelTwoRefusesEmptyDates)
{
    reports_employees::TFrmFiltroRptFichaFrequencia2 f(contexto());
    f.mostrarDocumento = [&](const report::Document& d) { mostrados += d.pageCount(); };
    abrir(&f);
    escolherMes(&f, 12, "2023");
    // The payroll type is found by the start of its caption. N is the type the fixture gives its
    // payroll lines.
    f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    // Only digits are typed, day, month and year; the field takes them as 02/02/2024.
    QTest::keyClicks(f.DeDtaFim, "02022024");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos.value(0), "Informe a data inicial e a data final.");
    EXPECT_EQ(mostrados, 0);
    QTest::keyClicks(f.DeDtaInicio, "30012024");
    f.EMatricula->setText("0000123");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    // The days from 30 January to 2 February for one bond fall in two months, each on a page of
    // its own.
    EXPECT_EQ(mostrados, 2) << mensagens.textos.join("; ").toStdString();
}

// The same form is used without the right, with it, and then with no active bond left.
TEST_F(FormsFrequencia, ModelThreeAsksTheSheetsReadingRight)
{
    // Declared before the form that keeps a pointer to it, so it is destroyed after the form.
    uitest::FakeGate gate;
    gate.granted.clear();
    reports_employees::TFrmFiltroRptFichaFrequenciaMod3 f(contexto(), &gate);
    f.mostrarDocumento = [&](const report::Document& d) { mostrados += d.pageCount(); };
    abrir(&f);
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    // The exact list also proves that opening the form asked for nothing and that one click asks
    // once.
    EXPECT_EQ(gate.asks, QStringList{"R000004S:LER"});
    EXPECT_EQ(mostrados, 0);
    gate.granted.insert("LER");
    // Index 3 is the grouping by source, which breaks on source and organ and gives the three
    // pages expected below.
    f.CBBAgrupar->setCurrentIndex(3);
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 3);
    // With no active bond the right is still granted, so the click gets as far as the query and
    // ends in the message about no records.
    exec("update VINCULOS_FUNCIONARIO set ATIVO = 'N'");
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos.value(0), "Essa consulta não retornou registros.");
    EXPECT_EQ(mensagens.titulos.value(0), "Atenção");
}

// The bulletin lives in an inner block, so its form is gone before the listings form opens.
TEST_F(FormsFrequencia, BulletinAndListingsChecks)
{
    {
        reports_employees::TFrmFiltroRptBoletimFrequencia1 f(contexto());
        f.mostrarDocumento = [&](const report::Document& d) { mostrados += d.pageCount(); };
        abrir(&f);
        escolherMes(&f, 1, "2024");
        // Index -1 leaves the combo without a choice. Month and year are already valid, so the
        // type alone causes the refusal.
        f.CBBTIPOFOLHA->setCurrentIndex(-1);
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        EXPECT_EQ(mensagens.textos.value(0), "Selecione o mês, o ano e o tipo de folha.");
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        EXPECT_EQ(mostrados, 1) << mensagens.textos.join("; ").toStdString();
    }
    // Both are cleared so that value(0) is the listings form's first message and the page count no
    // longer includes the bulletin's page.
    mensagens.textos.clear();
    mostrados = 0;
    reports_employees::TFrmFiltroRptListagens f(contexto());
    f.mostrarDocumento = [&](const report::Document& d) { mostrados += d.pageCount(); };
    abrir(&f);
    // These boxes belong to particular listings, so they stay hidden until one that uses them is
    // chosen.
    EXPECT_FALSE(f.CBEveIna->isVisible());
    EXPECT_FALSE(f.CBIdade->isVisible());
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos.value(0), "Selecione uma listagem.");
    f.CBBTIPO_RES->setCurrentIndex(reports_employees::kListagemEventos);
    EXPECT_TRUE(f.CBEveIna->isVisible());
    EXPECT_TRUE(f.CBInfoEvento->isVisible());
    EXPECT_FALSE(f.CBIdade->isVisible());
    // The letters are checked again after a change of listing, because the boxes that appear bring
    // captions the first check could not see.
    EXPECT_EQ(letrasRepetidas(&f), QStringList());
    f.CBBTIPO_RES->setCurrentIndex(reports_employees::kListagemAniversariantes);
    EXPECT_TRUE(f.CBIdade->isVisible());
    EXPECT_EQ(letrasRepetidas(&f), QStringList());
    f.CBBTIPO_RES->setCurrentIndex(3);
    escolherMes(&f, 12, "2023");
    f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    f.CBDadosFiltro->setChecked(true);
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    // The earlier click without a listing added nothing, so both pages come from this one.
    EXPECT_EQ(mostrados, 2) << mensagens.textos.join("; ").toStdString();
}

} // namespace forms_frequencia_test
