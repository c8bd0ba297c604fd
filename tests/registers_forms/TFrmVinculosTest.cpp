// Bond types: the pension regime shown and saved back, the codes kept with
// their trailing blank, the court classification only for CE, and a new
// database's DIRF classes, RAIS codes and SEFIP categories to choose from.

#include "RegisterFormsSupport.h"

#include "registers/forms/TFrmVinculos.h"

#include "platform/dataset/Dataset.h"

#include "ui/AjusteTela.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <algorithm>

namespace {

using registers::forms::TFrmVinculos;

class TFrmVinculosTest : public regtest::RegisterFormTest
{
protected:
    TFrmVinculos* open(const QString& uf) { return keep(new TFrmVinculos(env(uf, QStringLiteral("T2368601")))); }
    static void set(ds::Dataset* d, const char* field, const QString& value)
    {
        d->fieldByName(QString::fromLatin1(field)).setAsString(value);
    }
    static void fill(ds::Dataset* d, const QString& nome)
    {
        set(d, "NOME", nome);
        set(d, "VINC_BB", "1 - CONTRATO PERMANENTE");
        set(d, "VINCULO_RAIS", "10");
        set(d, "CATEGORIA", "1");
        set(d, "VINCULO_DIRF", "1");
        set(d, "ALIQ_FGTS", "8");
        set(d, "TIPO_ATS", "1");
        set(d, "CARENCIA_ATS", "0");
    }
    static void choose(QWidget* w, int index)
    {
        auto* c = qobject_cast<QComboBox*>(w);
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
};

TEST_F(TFrmVinculosTest, PensionRegimeAndCourtCodesRoundTrip)
{
    auto* f = open("RN");
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->fieldByName("NOT_SB").asString(), "N");
    fill(d, "EFETIVO");
    // No regime chosen: the required-field check stops the save.
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Preencha o campo \"Regime Previdenciário\"");
    EXPECT_EQ(committed("select count(*) from VINCULOS").toInt(), 0);

    choose(f->control("REG_PREV"), 1);
    choose(f->control("TIPO_REGIME_JURIDICO_SIAI"), 0);
    choose(f->control("SITUACAO_SIOPE"), 2);
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select REG_PREV || '|' || TIPO_REGIME_JURIDICO_SIAI || '|' || SITUACAO_SIOPE || '|' || "
                        "LICITACAO || RAIS || INFSEFIP || AUTONOMO from VINCULOS")
                  .toString(),
              "2|10 |4|NNNN");
    // The stored code with its blank shows its item again.
    EXPECT_EQ(qobject_cast<QComboBox*>(f->control("TIPO_REGIME_JURIDICO_SIAI"))->currentIndex(), 0);
    // Not CE: no court row.
    EXPECT_EQ(committed("select count(*) from VINCULOS_TCMCE").toInt(), 0);
    EXPECT_EQ(f->control("SIT_FUNC", 1), nullptr);
}

TEST_F(TFrmVinculosTest, ANewDatabaseOffersTheDirfClassesAndSavesABondType)
{
    auto* f = open("SP");
    f->BTNnovo->click();
    auto* dirf = qobject_cast<QComboBox*>(f->control("VINCULO_DIRF"));
    ASSERT_NE(dirf, nullptr);
    QStringList itens;
    for (int i = 0; i < dirf->count(); ++i)
        if (!dirf->itemText(i).isEmpty())
            itens << dirf->itemText(i).left(4);
    EXPECT_EQ(itens, (QStringList{"0561", "0588", "1889", "3533", "3562"}));
    const int i0561 = dirf->findText(QStringLiteral("0561"), Qt::MatchStartsWith);
    ASSERT_GE(i0561, 0);
    EXPECT_EQ(dirf->itemText(i0561), "0561   RENDIMENTO DO TRABALHO ASSALARIADO NO PAÍS E AUSENTE NO EXTERIOR A SERVIÇO DO PAÍS");

    ds::Dataset* d = f->dataset(0);
    fill(d, "ESTATUTARIO");   // DIRF class 1 (0561), changed below through the list
    set(d, "VINCULO_RAIS", "30");
    set(d, "CATEGORIA", "21");
    choose(f->control("REG_PREV"), 1);
    choose(dirf, dirf->findText(QStringLiteral("3533"), Qt::MatchStartsWith));
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("; ").toStdString();
    EXPECT_EQ(committed("select V.VINCULO_RAIS || '|' || V.CATEGORIA || '|' || D.ID_VINC_DIRF from VINCULOS V "
                        "join VINCULOS_DIRF D on D.CODIGO = V.VINCULO_DIRF")
                  .toString(),
              "30|21|3533");
}

// On a 1366x768 screen: choosing a RAIS code whose name is long keeps the form inside the
// screen (FGTS and "Carência" in view), the name shown whole (wrapped, and on the pointer),
// and the list of types shows its rows.
TEST_F(TFrmVinculosTest, ALongRaisNameKeepsTheFormOnTheScreenAndTheListShowsItsRows)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                            "LICITACAO, REG_PREV, VINCULO_DIRF) values (%1, 'TIPO %1', '1 - CONTRATO PERMANENTE', 'S', "
                            "'10', 'S', 1, 'N', '1', 1)")
                 .arg(i));
    auto* f = open("SP");
    const QSize tela(1366, 768 - 30);   // less the title bar
    ui::caberEm(f, tela);
    QApplication::processEvents();
    f->BTNnovo->click();
    auto* rais = f->findChild<QLineEdit*>(QStringLiteral("edVINCULO_RAIS"));
    ASSERT_NE(rais, nullptr);
    rais->setFocus();
    QTest::keyClicks(rais, QStringLiteral("31"));
    QTest::keyClick(rais, Qt::Key_Tab);
    QApplication::processEvents();
    auto* nome = f->findChild<QLabel*>(QStringLiteral("LVINCULO_RAIS"));
    ASSERT_NE(nome, nullptr);
    const QString esperado = QStringLiteral("SERVIDOR REGIDO PELO REGIME JURÍDICO ÚNICO (FEDERAL, ESTADUAL E MUNICIPAL) E "
                                            "MILITAR, VINCULADO AO REGIME GERAL DE PREVIDÊNCIA SOCIAL");
    EXPECT_EQ(nome->text(), esperado);
    EXPECT_EQ(nome->toolTip(), esperado);
    EXPECT_LE(f->width(), tela.width());
    EXPECT_LE(f->height(), tela.height());
    // The name's lines all show: the label is as tall as its text wrapped at its width.
    EXPECT_GE(nome->height(), nome->heightForWidth(nome->width()));
    EXPECT_LE(nome->mapTo(f, QPoint(nome->width(), 0)).x(), f->width());
    for (const char* campo : {"ALIQ_FGTS", "CARENCIA_ATS"}) {
        QWidget* w = f->control(QString::fromLatin1(campo));
        ASSERT_NE(w, nullptr) << campo;
        EXPECT_LE(w->mapTo(f, QPoint(w->width(), 0)).x(), f->width()) << campo;
    }
    f->BTNCancelar->click();
    QApplication::processEvents();
    ui::DBGrid* lista = f->grid(0);
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->model()->rowCount(), 3);
    // Every row of the list on the screen, under its header: inside the grid and inside the
    // part of the form's data area that is in view.
    auto* rolagem = f->findChild<QScrollArea*>(QStringLiteral("PnlBaseRolagem"));
    ASSERT_NE(rolagem, nullptr);
    for (int r = 0; r < 3; ++r) {
        const QRect linha = lista->visualRect(lista->model()->index(r, 0));
        EXPECT_TRUE(lista->viewport()->rect().contains(linha)) << r;
        const QRect naTela(lista->viewport()->mapTo(rolagem->viewport(), linha.topLeft()), linha.size());
        EXPECT_TRUE(rolagem->viewport()->rect().contains(naTela)) << r;
    }
    const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        f->grab().save(QDir(dir).filePath(QStringLiteral("vinculos-rais.png")));
}

TEST_F(TFrmVinculosTest, ANewOwnSchemeTypeStartsWithTheEmployerShareTicked)
{
    auto* f = open("PB");
    auto* ptr = qobject_cast<QCheckBox*>(f->control("DESC_PTR"));
    ASSERT_NE(ptr, nullptr);
    // Regime, then what the clerk does to the box after it, then the saved flag.
    struct Caso
    {
        int regime;          // item of "Regime Previdenciário"
        bool marcado;        // the box right after the regime was chosen
        bool desmarcar;      // the clerk unticks it afterwards
        const char* gravado; // DESC_PTR saved
    } casos[] = {
        {1, true, false, "S"},    // 2 - Regime Próprio
        {2, true, false, "S"},    // 3 - Regime Próprio (Opcional)
        {1, true, true, "N"},     // the clerk's choice stands
        {0, false, false, "N"},   // 1 - Regime Geral: as before
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(n);
        f->BTNnovo->click();
        ds::Dataset* d = f->dataset(0);
        fill(d, QStringLiteral("TIPO %1").arg(++n));
        choose(f->control("REG_PREV"), c.regime);
        EXPECT_EQ(ptr->isChecked(), c.marcado);
        if (c.desmarcar)
            ptr->click();
        f->BTNSalvar->click();
        EXPECT_EQ(committed(QStringLiteral("select DESC_PTR from VINCULOS where NOME = 'TIPO %1'").arg(n)).toString(),
                  QString::fromLatin1(c.gravado))
            << sink.texts().join(" | ").toStdString();
    }
    // An existing general-scheme type moved to the own scheme keeps the box as it was.
    f->dataset(0)->locate(QStringLiteral("NOME"), db::Value(QStringLiteral("TIPO 4")));
    f->BTNeditar->click();
    choose(f->control("REG_PREV"), 1);
    EXPECT_FALSE(ptr->isChecked());
    f->BTNCancelar->click();
}

TEST_F(TFrmVinculosTest, AnOddRegimeShowsAsTheThirdAndIsSavedAsThree)
{
    exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
         "VINCULO_DIRF) values (1, 'ANTIGO', '1 - CONTRATO PERMANENTE', 'S', '10', 'S', 1, 'N', '7', 1)");
    auto* f = open("PB");
    EXPECT_EQ(qobject_cast<QComboBox*>(f->control("REG_PREV"))->currentIndex(), 2);
    f->BTNeditar->click();
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("; ").toStdString();
    EXPECT_EQ(committed("select REG_PREV from VINCULOS").toString(), "3");
}

// On a 1366x768 screen the DIRF class and the category of the functional situation show their
// chosen items whole ("... AUSENTE NO EXTERI" and "... função em comis" were cut): the text fits the
// drop-down's field, wrapped at its width.
TEST_F(TFrmVinculosTest, TheLongDropDownItemsShowWhole)
{
    exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
         "VINCULO_DIRF, CATEGORIA_SITUACAO) values (1, 'EFETIVO', '1 - CONTRATO PERMANENTE', 'S', '10', 'S', 1, 'N', "
         "'1', (SELECT CODIGO FROM VINCULOS_DIRF WHERE ID_VINC_DIRF = '0561'), '1')");
    auto* f = open("SP");
    ui::caberEm(f, QSize(1366, 768 - 30));
    f->show();
    QApplication::processEvents();
    for (const char* campo : {"VINCULO_DIRF", "CATEGORIA_SITUACAO"}) {
        auto* lista = qobject_cast<QComboBox*>(f->control(QString::fromLatin1(campo)));
        ASSERT_NE(lista, nullptr) << campo;
        const QString texto = lista->currentText();
        ASSERT_GT(texto.size(), 60) << campo;
        QStyleOptionComboBox opt;
        opt.initFrom(lista);
        const QRect campoTexto =
            lista->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, lista);
        const QRect preciso =
            lista->fontMetrics().boundingRect(QRect(0, 0, campoTexto.width() - 4, 100000), Qt::TextWordWrap, texto);
        EXPECT_LE(preciso.height(), campoTexto.height()) << campo << ": " << texto.toStdString();
        EXPECT_LE(lista->mapTo(f, QPoint(lista->width(), 0)).x(), f->width()) << campo;
    }
    const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        f->grab().save(QDir(dir).filePath(QStringLiteral("vinculos-listas-longas.png")));
}

TEST_F(TFrmVinculosTest, CearaKeepsOneCourtRowPerTypeAndDeletesItWithTheType)
{
    exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
         "VINCULO_DIRF) values (1, 'ANTIGO', '1 - CONTRATO PERMANENTE', 'S', '10', 'S', 1, 'N', '1', 1)");
    exec("insert into VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
         "values (2, 1, '2', 'E', 'C', 'J', 'G')");
    exec("set generator GEN_VINCULOS_TCMCE_ID to 2");
    exec("set generator GEN_VINCULOS_ID to 1");
    auto* f = open("CE");
    // The type's row is edited, not a new one appended.
    f->BTNeditar->click();
    ds::Dataset* tcm = f->dataset(1);
    EXPECT_EQ(tcm->fieldByName("CODIGO").value().toInt(), 2);
    set(tcm, "REG_PREV", "P");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select REG_PREV from VINCULOS_TCMCE where CODIGO = 2").toString(), "P");
    EXPECT_EQ(committed("select count(*) from VINCULOS_TCMCE").toInt(), 1);

    // A new type gets its court row, named by the type's new code.
    f->BTNnovo->click();
    fill(f->dataset(0), "NOVO");
    set(f->dataset(0), "REG_PREV", "1");
    set(tcm, "SIT_FUNC", "1");
    set(tcm, "REG_FUNC", "C");
    set(tcm, "F_INGRESSO", "M");
    set(tcm, "TR_SERV_PUBLICO", "M");
    set(tcm, "REG_PREV", "G");
    f->BTNSalvar->click();
    const int novo = committed("select CODIGO from VINCULOS where NOME = 'NOVO'").toInt();
    EXPECT_EQ(committed(QStringLiteral("select count(*) from VINCULOS_TCMCE where CD_VINCULO = %1").arg(novo)).toInt(), 1);

    // Delete: no question; the type and the row shown with it.
    f->BTNExcluir->click();
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(committed("select count(*) from VINCULOS where NOME = 'NOVO'").toInt(), 0);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from VINCULOS_TCMCE where CD_VINCULO = %1").arg(novo)).toInt(), 0);
}

} // namespace

// The SEFIP category is required only of a type reported to SEFIP.
TEST_F(TFrmVinculosTest, SefipCategoryIsRequiredOnlyWhenTheTypeGoesToSefip)
{
    auto* f = open("SP");
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    fill(d, "COMISSIONADO");
    d->fieldByName("CATEGORIA").clear();
    choose(f->control("REG_PREV"), 1);
    set(d, "INFSEFIP", "S");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(sink.texts().last().contains("Sefip")) << sink.texts().join("; ").toStdString();
    EXPECT_EQ(committed("select count(*) from VINCULOS").toInt(), 0);

    sink.shown.clear();
    set(d, "INFSEFIP", "N");
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("; ").toStdString();
    EXPECT_EQ(committed("select INFSEFIP || '|' || coalesce(CATEGORIA, -1) from VINCULOS").toString(), "N|-1");
}

// Scrolling the form with the wheel over a drop-down that the clerk has not clicked scrolls the
// form and leaves the drop-down's value; once the clerk has clicked or tabbed into it, the wheel
// changes it.
TEST_F(TFrmVinculosTest, TheWheelOverAnUnfocusedDropDownScrollsTheFormAndLeavesItsValue)
{
    auto* f = open("SP");
    f->resize(900, 330);
    QApplication::processEvents();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->BTNnovo->click();
    auto* regime = qobject_cast<QComboBox*>(f->control("REG_PREV"));
    ASSERT_NE(regime, nullptr);
    choose(regime, 0);
    EXPECT_EQ(regime->focusPolicy(), Qt::StrongFocus);
    f->findChild<QLineEdit*>(QStringLiteral("edNOME"))->setFocus();
    ASSERT_FALSE(regime->hasFocus());

    // The scroll bars of every scrolling part around the drop-down, before and after.
    QList<QScrollBar*> barras;
    for (QWidget* w = regime->parentWidget(); w; w = w->parentWidget())
        if (auto* a = qobject_cast<QAbstractScrollArea*>(w))
            barras << a->verticalScrollBar();
    ASSERT_FALSE(barras.isEmpty());
    auto posicoes = [&] {
        int soma = 0;
        for (QScrollBar* b : barras)
            soma += b->value();
        return soma;
    };
    ASSERT_TRUE(std::any_of(barras.begin(), barras.end(), [](QScrollBar* b) { return b->maximum() > 0; }))
        << "the form must be short enough to scroll";
    const int antes = posicoes();
    uitest::rodarRoda(regime, -1);
    QApplication::processEvents();
    EXPECT_EQ(regime->currentIndex(), 0);
    EXPECT_FALSE(regime->hasFocus());
    EXPECT_GT(posicoes(), antes);
    EXPECT_EQ(f->dataset(0)->fieldByName("REG_PREV").asString(), "1");

    regime->setFocus();
    ASSERT_TRUE(regime->hasFocus());
    const int rolado = posicoes();
    uitest::rodarRoda(regime, -1);
    QApplication::processEvents();
    EXPECT_EQ(regime->currentIndex(), 1);
    EXPECT_EQ(posicoes(), rolado);
}

// A maximized window gives its fields the height it has: the page scrolls only for what the
// screen lacks, and the list below keeps its rows in view.
TEST_F(TFrmVinculosTest, TheFieldsTakeTheWindowsHeightAndTheListKeepsItsRows)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                            "LICITACAO, REG_PREV, VINCULO_DIRF) values (%1, 'TIPO %1', '1 - CONTRATO PERMANENTE', 'S', "
                            "'10', 'S', 1, 'N', '1', 1)")
                 .arg(i));
    auto* f = open("SP");
    auto* pagina = f->findChild<QScrollArea*>(QStringLiteral("Rolagem0"));
    ASSERT_NE(pagina, nullptr);
    ui::DBGrid* lista = f->grid(0);
    ASSERT_NE(lista, nullptr);
    const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    for (int altura : {700, 1000}) {
        f->resize(1366, altura);
        QApplication::processEvents();
        const int conteudo = pagina->widget()->height();
        const int visivel = pagina->viewport()->height();
        // The page scrolls only while the list is down to its least height; a taller window
        // shows the whole page and gives the rest to the list.
        if (visivel < conteudo)
            EXPECT_EQ(lista->height(), lista->minimumHeight()) << altura;
        EXPECT_GT(visivel, altura / 2) << altura;
        if (altura == 1000)
            EXPECT_GE(visivel, conteudo);
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(lista->viewport()->rect().contains(lista->visualRect(lista->model()->index(r, 0)))) << altura;
        if (!dir.isEmpty())
            f->grab().save(QDir(dir).filePath(QStringLiteral("vinculos-1366x%1.png").arg(altura)));
    }
}
