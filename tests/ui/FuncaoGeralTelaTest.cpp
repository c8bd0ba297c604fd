#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/FuncaoGeralTelaFiltro.h"
#include "ui/FuncaoGeralTelaGrade.h"
#include "ui/FuncaoGeralTelaPasta.h"

#include "platform/dataset/ClientDataset.h"

#include "UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using ds::FieldKind;

// ------------------------------------------------------------- font

TEST(FontesForm, GivesTheFontToTheListedKindsOnly)
{
    QDialog form;
    QFont own = form.font();
    own.setFamilies({QStringLiteral("Liberation Mono")});
    form.setFont(own);
    auto* tabs = new QTabWidget(&form);
    auto* pagina = new QWidget;
    tabs->addTab(pagina, QStringLiteral("Dados"));
    auto* grupo = new QGroupBox(QStringLiteral("Grupo"), pagina);
    const QList<QWidget*> listed{new QLineEdit(grupo), new ui::DBEdit(grupo), new ui::DBGrid(&form),
                                 new QLabel(QStringLiteral("Nome"), pagina), new QComboBox(&form),
                                 new QRadioButton(QStringLiteral("Sim"), grupo),
                                 new QCheckBox(QStringLiteral("Ativo"), &form), grupo, tabs};
    auto* botao = new QPushButton(QStringLiteral("OK"), &form);
    auto* numero = new QSpinBox(&form);
    auto* bold = qobject_cast<QLabel*>(listed.at(3));
    QFont b = bold->font();
    b.setBold(true);
    b.setPointSize(15);
    bold->setFont(b);

    ui::Fontes_Form(form, QStringLiteral("DejaVu Serif"));

    for (QWidget* w : listed)
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << w->metaObject()->className();
    EXPECT_EQ(form.font().family(), "Liberation Mono");
    EXPECT_EQ(botao->font().family(), "Liberation Mono");
    EXPECT_EQ(numero->font().family(), "Liberation Mono");
    // Size and style of a control stay.
    EXPECT_TRUE(bold->font().bold());
    EXPECT_EQ(bold->font().pointSize(), 15);
}

TEST(FontesForm, ClassicDialogFontsBecomeTheInterfaceFont)
{
    const QString sistema = QApplication::font().family();
    for (const char* nome : {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "ms shell dlg"})
        EXPECT_EQ(ui::FamiliaFonteTela(QString::fromLatin1(nome)), sistema) << nome;
    EXPECT_EQ(ui::FamiliaFonteTela(QStringLiteral("Liberation Sans")), "Liberation Sans");

    QWidget form;
    auto* edit = new QLineEdit(&form);
    ui::Fontes_Form(form, QStringLiteral("MS Shell Dlg"));
    EXPECT_EQ(edit->font().family(), sistema);
}

// ------------------------------------------------------------- entry controls

TEST(Entradas, DisablingSparesTaggedControlsAndEnablingTakesThemAll)
{
    QWidget form;
    auto* nome = new QLineEdit(&form);
    auto* filtro = new QLineEdit(&form);
    filtro->setProperty("tag", 1);
    auto* tipo = new QComboBox(&form);
    auto* ativo = new QCheckBox(&form);
    auto* busca = new QComboBox(&form);
    busca->setProperty("tag", 7);
    auto* grupo = new QGroupBox(&form);
    auto* botao = new QPushButton(QStringLiteral("Fechar"), &form);
    auto* rotulo = new QLabel(QStringLiteral("Nome"), &form);

    ui::DesabilitarEntradas(form);
    EXPECT_FALSE(nome->isEnabled());
    EXPECT_FALSE(tipo->isEnabled());
    EXPECT_FALSE(ativo->isEnabled());
    EXPECT_FALSE(grupo->isEnabled());
    EXPECT_TRUE(filtro->isEnabled());
    EXPECT_TRUE(busca->isEnabled());
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_TRUE(rotulo->isEnabled());

    filtro->setEnabled(false);
    botao->setEnabled(false);
    ui::HabilitarEntradas(form);
    for (QWidget* w : QList<QWidget*>{nome, filtro, tipo, ativo, busca, grupo})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(botao->isEnabled());
}

// ------------------------------------------------------------- keys and forms

TEST(Teclas, KeysFollowTheEventsOfTheProgramsWindows)
{
    ui::RegistrarEstadoTeclas();
    QLineEdit w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWindow* janela = w.windowHandle();

    EXPECT_FALSE(ui::tbKeyIsDown(Qt::Key_F5));
    const bool antes = ui::GetStateK(Qt::Key_F5).value();
    QTest::keyPress(janela, Qt::Key_F5);
    EXPECT_TRUE(ui::tbKeyIsDown(Qt::Key_F5));
    EXPECT_NE(ui::GetStateK(Qt::Key_F5).value(), antes);
    QTest::keyRelease(janela, Qt::Key_F5);
    EXPECT_FALSE(ui::tbKeyIsDown(Qt::Key_F5));
    // One press, one toggle, even though the event travels on to the edit.
    EXPECT_NE(ui::GetStateK(Qt::Key_F5).value(), antes);
    QTest::keyClick(janela, Qt::Key_F5);
    EXPECT_EQ(ui::GetStateK(Qt::Key_F5).value(), antes);
}

TEST(Teclas, LockStatesComeFromTheKeyboardIndicators)
{
    QTemporaryDir leds;
    const auto led = [&](const QString& nome, const char* brilho) {
        QDir(leds.path()).mkpath(nome);
        QFile f(leds.path() + u'/' + nome + QStringLiteral("/brightness"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(brilho);
    };
    EXPECT_FALSE(ui::GetStateK(Qt::Key_CapsLock, leds.path()).has_value());
    led(QStringLiteral("input3::capslock"), "0\n");
    led(QStringLiteral("input3::numlock"), "1\n");
    EXPECT_EQ(ui::GetStateK(Qt::Key_CapsLock, leds.path()), false);
    EXPECT_EQ(ui::GetStateK(Qt::Key_NumLock, leds.path()), true);
    EXPECT_FALSE(ui::GetStateK(Qt::Key_ScrollLock, leds.path()).has_value());
    // Any keyboard lit is enough.
    led(QStringLiteral("input7::capslock"), "1\n");
    EXPECT_EQ(ui::GetStateK(Qt::Key_CapsLock, leds.path()), true);
}

TEST(FormAberto, FollowsTheFormsLife)
{
    QPointer<QDialog> f;
    EXPECT_FALSE(ui::form_aberto(f));
    f = new QDialog;
    EXPECT_TRUE(ui::form_aberto(f));
    delete f;
    EXPECT_FALSE(ui::form_aberto(f));
}

// ------------------------------------------------------------- folder picker

// Clicks a button of the modal dialog once it shows.
void clicarNoModal(const QString& botao, const std::function<void(ui::TDirectoryDlg&)>& antes = {})
{
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<ui::TDirectoryDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (antes)
            antes(*dlg);
        dlg->findChild<QPushButton*>(botao)->click();
    });
}

TEST(DirectoryDlg, ReturnsTheChosenFolderOnlyOnOk)
{
    QTemporaryDir raiz;
    const QString sub = QDir(raiz.path()).filePath(QStringLiteral("sim"));
    ASSERT_TRUE(QDir().mkpath(sub));

    ui::TDirectoryDlg dlg(raiz.path());
    EXPECT_EQ(dlg.windowTitle(), "Selecione o Diretório");
    EXPECT_EQ(dlg.size(), QSize(389, 201));
    EXPECT_EQ(dlg.BTNOK->text(), "&OK");
    EXPECT_EQ(dlg.BTNCancelar->text(), "&Cancelar");
    EXPECT_EQ(dlg.pasta(), QDir::cleanPath(raiz.path()));
    // A missing folder opens on the current folder.
    EXPECT_EQ(ui::TDirectoryDlg(raiz.path() + QStringLiteral("/nada")).pasta(), QDir::cleanPath(QDir::currentPath()));

    QString pasta = QStringLiteral("/antes");
    clicarNoModal(QStringLiteral("BTNCancelar"));
    EXPECT_FALSE(ui::DirectoryDlg(pasta));
    EXPECT_EQ(pasta, "/antes");

    pasta = raiz.path();
    clicarNoModal(QStringLiteral("BTNOK"), [&](ui::TDirectoryDlg& d) { ASSERT_TRUE(d.selecionarPasta(sub)); });
    EXPECT_TRUE(ui::DirectoryDlg(pasta));
    EXPECT_EQ(pasta, QDir::cleanPath(sub));
}

// ------------------------------------------------------------- grid sorting

class GridSort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dados.addField("CODIGO", "Código", FieldKind::Integer);
        dados.addField("NOME", "Nome", FieldKind::Text, 20);
        dados.addField("NOME_MAE", "Mãe", FieldKind::Text, 20);
        ds::FieldDef calc;
        calc.name = QStringLiteral("ROTULO");
        calc.kind = FieldKind::Text;
        calc.size = 30;
        calc.calculated = true;
        dados.addField(calc);
        dados.hooks.onCalcFields = [this](ds::Dataset&) {
            dados.fieldByName("ROTULO").setAsString(dados.fieldByName("NOME").asString());
        };
        dados.createDataset();
        for (auto [codigo, nome] : {std::pair{2, "BRUNO"}, std::pair{1, "CARLA"}, std::pair{3, "ANA"}}) {
            dados.append();
            dados.fieldByName("CODIGO").setAsInt(codigo);
            dados.fieldByName("NOME").setAsString(QString::fromLatin1(nome));
            dados.fieldByName("NOME_MAE").setAsString(QStringLiteral("MARIA"));
            dados.post();
        }
        source.setDataset(&dados);
        grade.setDataSource(&source);
        grade.resize(500, 200);
    }

    QStringList nomes()
    {
        QStringList out;
        for (int r = 0; r < dados.recordCount(); ++r)
            out << dados.displayTextAt(r, dados.fieldByName("NOME").index());
        return out;
    }

    int coluna(const char* campo) { return grade.datasetModel()->columnOf(QString::fromLatin1(campo)); }

    ds::ClientDataset dados;
    ui::DataSource source;
    ui::DBGrid grade;
};

TEST_F(GridSort, ClicksToggleTheOrderAndPaintTheSortedTitles)
{
    const QStringList asc{"ANA", "BRUNO", "CARLA"};
    const QStringList desc{"CARLA", "BRUNO", "ANA"};
    const int nome = coluna("NOME");

    for (const QStringList& esperado : {asc, desc, asc}) {
        ASSERT_TRUE(ui::Grid_Ordena_e_PintaTitulo(grade, nome));
        EXPECT_EQ(nomes(), esperado);
    }
    // "NOME" also marks "NOME_MAE".
    EXPECT_EQ(ui::TitulosDestacados(grade), (QList<int>{nome, coluna("NOME_MAE")}));
    EXPECT_EQ(ui::CorTitulo(grade, nome), QColor(Qt::blue));
    EXPECT_EQ(ui::CorTitulo(grade, coluna("CODIGO")), grade.horizontalHeader()->palette().color(QPalette::WindowText));

    // Another column starts ascending; back on NOME it keeps the direction it had.
    ASSERT_TRUE(ui::Grid_Ordena_e_PintaTitulo(grade, coluna("CODIGO")));
    EXPECT_EQ(nomes(), (QStringList{"CARLA", "BRUNO", "ANA"}));
    EXPECT_EQ(ui::TitulosDestacados(grade), QList<int>{coluna("CODIGO")});
    ASSERT_TRUE(ui::Grid_Ordena_e_PintaTitulo(grade, nome));
    EXPECT_EQ(nomes(), asc);
    ASSERT_TRUE(ui::Grid_Ordena_e_PintaTitulo(grade, nome));
    EXPECT_EQ(nomes(), desc);
}

TEST_F(GridSort, TheBlueTitleIsPainted)
{
    ASSERT_TRUE(ui::Grid_Ordena_e_PintaTitulo(grade, coluna("CODIGO")));
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    QHeaderView* h = grade.horizontalHeader();
    const QImage img = h->grab().toImage();
    const auto bluePixels = [&](int section) {
        int n = 0;
        const int x0 = h->sectionViewportPosition(section);
        for (int x = std::max(0, x0); x < std::min(img.width(), x0 + h->sectionSize(section)); ++x)
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                n += (c.blue() > 150 && c.red() < 90 && c.green() < 90) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(bluePixels(coluna("CODIGO")), 0);
    EXPECT_EQ(bluePixels(coluna("NOME")), 0);
}

TEST_F(GridSort, DoesNothingOnAClosedDatasetOrACalculatedField)
{
    EXPECT_FALSE(ui::Grid_Ordena_e_PintaTitulo(grade, coluna("ROTULO")));
    EXPECT_FALSE(ui::Grid_Ordena_e_PintaTitulo(grade, 99));
    EXPECT_EQ(nomes(), (QStringList{"BRUNO", "CARLA", "ANA"}));
    EXPECT_TRUE(ui::TitulosDestacados(grade).isEmpty());
    dados.close();
    EXPECT_FALSE(ui::Grid_Ordena_e_PintaTitulo(grade, 0));
    ui::DBGrid vazia;
    EXPECT_FALSE(ui::Grid_Ordena_e_PintaTitulo(vazia, 0));
}

// ------------------------------------------------------------- field filter

class FiltroDialog : public ::testing::Test
{
protected:
    uitest::RecordingSink sink;
    int sequencia = 0;
};

TEST_F(FiltroDialog, BuildsItsWindowAsTheOperatorKnowsIt)
{
    ui::TFrmAdicionarFiltro dlg("F.NOME", "Selecione o campo F.NOME", 40, 60, sequencia, sink);
    EXPECT_EQ(dlg.windowTitle(), "Selecione o campo F.NOME");
    EXPECT_EQ(dlg.size(), QSize(330, 310));
    EXPECT_EQ(dlg.pos(), QPoint(40, 60));
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(171, 190, 254));
    EXPECT_TRUE(dlg.RBE->isChecked());
    EXPECT_EQ(dlg.EIniciado->width(), 198);
    EXPECT_EQ(dlg.EIniciado->height(), 19);
    EXPECT_EQ(dlg.EEntreInicio->width(), 85);
    EXPECT_EQ(dlg.EEntreFim->width(), 85);
    QStringList rotulos;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        rotulos << l->text();
    for (const char* t : {"Iniciado com", "Terminado com", "Contendo", "Entre", "E", "Menor que", "Maior que", "Igual a"})
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(t))) << t;
    // Typed letters become capitals.
    QTest::keyClicks(dlg.EContendo, "silva");
    EXPECT_EQ(dlg.EContendo->text(), "SILVA");
}

struct CasoFiltro
{
    const char* nome;
    std::function<void(ui::TFrmAdicionarFiltro&)> preencher;
    const char* condicao;              // empty: refused
    QStringList valores;               // the bound values, in order
    const char* mensagem = "";
};

TEST_F(FiltroDialog, OkGivesTheConditionOrRefusesABrokenRule)
{
    using D = ui::TFrmAdicionarFiltro;
    const std::vector<CasoFiltro> casos{
        {"iniciado", [](D& d) { QTest::keyClicks(d.EIniciado, "jo"); }, " AND F.NOME LIKE :FILTRO1", {"JO%"}},
        {"terminado ou", [](D& d) { d.RBOU->click(); QTest::keyClicks(d.ETerminado, "sa"); },
         " OR (F.NOME LIKE :FILTRO1)", {"%SA"}},
        {"entre", [](D& d) { QTest::keyClicks(d.EEntreInicio, "a"); QTest::keyClicks(d.EEntreFim, "m"); },
         " AND (F.NOME BETWEEN :FILTRO1 AND :FILTRO2)", {"A", "M"}},
        {"igual com aspas", [](D& d) { QTest::keyClicks(d.EIgual, "d'avila"); }, " AND (F.NOME = :FILTRO1)",
         {"D'AVILA"}},
        {"nulo", [](D& d) { d.CBNulo->click(); }, " AND (F.NOME is NULL )", {}},
        {"nulo e igual", [](D& d) { d.CBNulo->click(); QTest::keyClicks(d.EIgual, "x"); }, "", {},
         "Prencha somente um campo"},
        {"nada", [](D&) {}, "", {}, "Prencha um campo"},
        {"so o fim do entre", [](D& d) { QTest::keyClicks(d.EEntreFim, "m"); }, "", {},
         "Para usar o filtro \"Entre\" preencha os Início e Fim"},
        {"so o inicio do entre", [](D& d) { QTest::keyClicks(d.EEntreInicio, "a"); }, "", {}, "Prencha um campo"},
    };
    for (const CasoFiltro& c : casos) {
        SCOPED_TRACE(c.nome);
        sink.shown.clear();
        sequencia = 0;
        D dlg("F.NOME", "Selecione o campo F.NOME", 0, 0, sequencia, sink);
        c.preencher(dlg);
        dlg.BTNOK->click();
        const auto& r = dlg.resultado();
        EXPECT_EQ(r.condicao, QString::fromLatin1(c.condicao));
        QStringList valores;
        for (const auto& [nome, valor] : r.parametros)
            valores << valor.toString();
        EXPECT_EQ(valores, c.valores);
        if (*c.mensagem) {
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            ASSERT_EQ(sink.shown.size(), 1);
            EXPECT_EQ(sink.shown.front().text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(sink.shown.front().title, data::kAppTitle);
            EXPECT_EQ(sequencia, 0);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(sink.shown.isEmpty());
        }
    }
}

TEST_F(FiltroDialog, ModalRoutineGivesTheSortFlagAndNothingWhenCancelled)
{
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ui::TFrmAdicionarFiltro*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->CBOrdenar->click();
        QTest::keyClicks(d->EMaior, "100");
        d->BTNOK->click();
    });
    sequencia = 4;
    auto r = ui::AdicionarFiltro("VALOR", "Selecione o campo VALOR", 10, 10, sequencia, &sink);
    EXPECT_EQ(r.condicao, " AND (VALOR > :FILTRO5)");
    EXPECT_TRUE(r.ordenar);
    EXPECT_EQ(sequencia, 5);

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ui::TFrmAdicionarFiltro*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->EIgual, "x");
        d->BTNCancelar->click();
    });
    r = ui::AdicionarFiltro("VALOR", "Selecione o campo VALOR", 10, 10, sequencia, &sink);
    EXPECT_TRUE(r.condicao.isEmpty());
    EXPECT_FALSE(r.ordenar);
    EXPECT_EQ(sequencia, 5);

    // A field that is no column name is refused, whatever was typed.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ui::TFrmAdicionarFiltro*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->EIgual, "x");
        d->BTNOK->click();
    });
    r = ui::AdicionarFiltro("NOME) OR (1=1", "x", 10, 10, sequencia, &sink);
    EXPECT_TRUE(r.condicao.isEmpty());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_TRUE(sink.shown.front().text.startsWith("Campo inválido"));
}

} // namespace
