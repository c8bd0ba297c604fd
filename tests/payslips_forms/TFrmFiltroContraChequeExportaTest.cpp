// The payslip export form offscreen: no file name refused, a run grouped by organ
// through "Procurar ..." with the registration filter padded and named, the history
// row of a run, an empty selection, and the form as the operator sees it.

#include "../payslips/ExportaDb.h"
#include "../registers_forms/RegisterFormsSupport.h"

#include "payslips/forms/TFrmFiltroContraChequeExporta.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/TFrmStatus.h"

#include <QApplication>

namespace {

using payslips::forms::TFrmFiltroContraChequeExporta;

// Each test gets its own object, and with it an empty temporary folder that is deleted at the end.
// The lists of files checked below therefore hold just what that test wrote.
class TFrmFiltroContraChequeExportaTest : public regtest::RegisterFormTest
{
protected:
    QTemporaryDir pasta;

    void SetUp() override
    {
        RegisterFormTest::SetUp();
        exportatest::popular(dm.VADIravid);
        // Must be set before the form is created: the form takes its preset year and month from
        // the open competence, 202603 giving 2026 and March.
        exec(QStringLiteral("update PARAMS_SYSTEM set COMP_ABERTA = '202603'"));
    }
    TFrmFiltroContraChequeExporta* abrir()
    {
        auto e = env(QStringLiteral("CE"), QStringLiteral("U000029S"));
        // The user goes into the environment before it is moved into the form; this is the name
        // expected later in the history row.
        e.usuario = QStringLiteral("maria");
        auto* f = keep(new TFrmFiltroContraChequeExporta(std::move(e)));
        f->CBBMov->setCurrentIndex(f->CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        return f;
    }
    // Hidden files are listed too, so a leftover working file whose name starts with a dot would
    // also make a test fail.
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }
    int historicos() { return int(db::scalar(dm.VADIravid, "select count(*) from HISTORICO_REGISTROS").toInt()); }
};

TEST_F(TFrmFiltroContraChequeExportaTest, NoFileNameIsRefused)
{
    auto* f = abrir();
    EXPECT_EQ(f->EAno->text(), QStringLiteral("2026")) << "the open competence is preset";
    EXPECT_EQ(f->CBMes_ref->currentText(), QStringLiteral("03 - Março"));
    // The count is taken before the click and compared afterwards, so the checks do not depend on
    // how many history rows there already are.
    const int antes = historicos();
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Informe o nome do arquivo.")});
    EXPECT_EQ(historicos(), antes);

    // F2 on the registration searches the bonds of the payroll chosen.
    searchAnswer = db::Value(QStringLiteral("0000002"));
    QTest::keyClick(f->EFunc, Qt::Key_F2);
    EXPECT_EQ(searches, QStringList{QStringLiteral("cdsFindVincFuncFolha:MATRICULA")});
    EXPECT_EQ(f->nomeDe(f->EFunc), QStringLiteral("BRUNO"));
}

TEST_F(TFrmFiltroContraChequeExportaTest, ARunByOrganWritesItsFilesAndItsHistory)
{
    auto* f = abrir();
    // Replaces the file dialog, which would otherwise wait for an operator, with a function that
    // returns a path in the temporary folder.
    f->escolherArquivo = [&](const QString&) { return pasta.filePath(QStringLiteral("saida.txt")); };
    QTest::mouseClick(f->BTNProcurar, Qt::LeftButton);
    EXPECT_EQ(f->ECaminho->text(), pasta.filePath(QStringLiteral("saida.txt")));
    f->itensGrupo[0]->setChecked(true); // 'Por Orgão.'
    // One digit and Return are enough: the field is filled with zeros to seven characters and the
    // name is looked up from the padded value.
    QTest::keyClicks(f->EFunc, QStringLiteral("1"));
    QTest::keyClick(f->EFunc, Qt::Key_Return);
    EXPECT_EQ(f->EFunc->text(), QStringLiteral("0000001"));
    EXPECT_EQ(f->nomeDe(f->EFunc), QStringLiteral("ANA MARIA"));
    QTest::keyClicks(f->MemMensagem, QString(90, u'x'));
    EXPECT_EQ(f->MemMensagem->toPlainText().size(), 80);
    const int antes = historicos();

    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso.")});
    // When grouping by organ, the chosen path supplies the folder but not the name: the exact list
    // shows that saida.txt itself is not written.
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("DPN2603000001.rem")});
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Registro 4 de 4"));
    ASSERT_EQ(historicos(), antes + 1);
    // Descending order puts the row just added first. Its METADADOS holds the registration padded
    // with three spaces to ten characters.
    db::Query q(dm.VADIravid, "select USUARIO, METADADOS, CAMPO_CHAVE, DESCRICAO_CAMPO, DESC_OPERACAO "
                              "from HISTORICO_REGISTROS order by CODIGO desc");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("maria"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0000001   "));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2026"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("03"));
    const QString op = q.value(4).toString();
    // Only the start and the end of the text are compared, since the date between them changes
    // with each run.
    EXPECT_TRUE(op.startsWith(QStringLiteral("Emissão de Contracheque. Data: "))) << op.toStdString();
    EXPECT_TRUE(op.endsWith(QStringLiteral(". Competência: 202603, Tipo de Folha: N. Funcionário: 0000001")))
        << op.toStdString();

    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/exporta-form.png"));
}

TEST_F(TFrmFiltroContraChequeExportaTest, AnEmptySelectionWritesNothing)
{
    auto* f = abrir();
    // A file name is given so that the run gets past the check for it; the year 2020, which has no
    // payroll, is then the reason why nothing is written.
    f->ECaminho->setText(pasta.filePath(QStringLiteral("saida.txt")));
    f->EAno->setText(QStringLiteral("2020"));
    const int antes = historicos();
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("A consulta realizada não retornou dados")});
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(historicos(), antes);
}

// "Cancelar" on the run's window: the run stops, no file is written (an earlier
// one stays), no history row, and the operator is told.
TEST_F(TFrmFiltroContraChequeExportaTest, CancelLeavesNoFileAndNoHistory)
{
    auto* f = abrir();
    // Written and closed before the run, so its content is on disk. A run that opened its target
    // before finishing would empty or replace it, which the later comparison with "antigo" would
    // show.
    QFile antigo(pasta.filePath(QStringLiteral("saida.txt")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    f->ECaminho->setText(pasta.filePath(QStringLiteral("saida.txt")));
    const int antes = historicos();
    bool cancelou = false;
    // Queued before the click because mouseClick returns only when the run is over. The timer
    // fires while the run processes its events, finds the visible status window and presses its
    // button; if no such window is up, cancelou stays false and the test says so.
    QTimer::singleShot(0, f, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ui::TFrmStatus*>(w); s && s->isVisible() && s->BTNCancelar->isVisible()) {
                s->BTNCancelar->click();
                cancelou = true;
            }
    });
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_TRUE(cancelou) << "no status window with \"Cancelar\" during the run";
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.")});
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("saida.txt")});
    QFile depois(pasta.filePath(QStringLiteral("saida.txt")));
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), QByteArray("antigo"));
    EXPECT_EQ(historicos(), antes);
    EXPECT_TRUE(f->BTNOK->isEnabled());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ui::TFrmStatus*>(w) && w->isVisible()) << "the status window is closed";

    // Run again without cancelling: the file is written.
    sink.shown.clear();
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso.")});
    EXPECT_EQ(historicos(), antes + 1);
}

} // namespace
