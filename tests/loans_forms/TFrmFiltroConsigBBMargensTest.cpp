// The Banco do Brasil margin file's form offscreen: its layout and Alt letters, the field checks
// that write nothing, and a run that writes the file with the bonds of the synthetic entity.

#include "../ui/UiTestSupport.h"
#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "data/TDm.h"
#include "loans/forms/TFrmFiltroConsigBBMargens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace frm_margens_bb_test {

using loans::forms::TFrmFiltroConsigBBMargens;

// Exercises the Banco do Brasil margin form against a test database with twelve generated bonds.
// SetUp connects the data module, prepares the month's pay rows, opens the form and fills it with
// valid values, and the tests start from that state. Messages land in a recording sink and the
// output goes to a temporary folder, so a run is judged by its messages, its file and the progress
// label.
class MargensBBForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    // Takes the sink's address, so the sink is declared first: members are built in this order and
    // destroyed in reverse.
    TDm dm{&sink};
    QTemporaryDir dir;
    std::unique_ptr<TFrmFiltroConsigBBMargens> f;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        ep.vinculos = 12;
        ep.orgaos = 1;
        entidade::gerar(dm.VADIravid, ep);
        // The input rows of the month as pay rows: salary counts for the margin and the net.
        dm.VADIravid.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = 1000 WHERE CD_PROVENTO = 1"));
        dm.VADIravid.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO = 1"));
        dm.commitRetaining();

        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("202405");
        c.question = &question;
        f = std::make_unique<TFrmFiltroConsigBBMargens>(c);
        f->show();
        QApplication::processEvents();
        preencher();
    }

    // Brings the fields back to values the form accepts. SetUp calls it once, and the field-check
    // test calls it before each case to undo the fault of the case before.
    void preencher()
    {
        f->EAno->setText(QStringLiteral("2024"));
        // Index 5 goes with month 05: the run test counts its expected bonds with MES_REF = '05'.
        f->CBMes_ref->setCurrentIndex(5);
        // findText gives -1 when no entry starts with N, and that would leave the combo with no
        // selection.
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->EcodConv->setText(QStringLiteral("12345"));
        f->Eagencia->setText(QStringLiteral("1234X"));
        f->Econta->setText(QStringLiteral("00000012345Y"));
        f->ECaminho->setText(arquivo());
        f->Erem->setText(QStringLiteral("01"));
        f->geracao = QDateTime(QDate(2024, 6, 10), QTime(8, 30, 15));
    }

    void TearDown() override
    {
        // The form holds a pointer to dm, so it is destroyed before the connections close.
        f.reset();
        QApplication::processEvents();
        dm.disconnectAll();
    }

    QString arquivo() const { return dir.filePath(QStringLiteral("MARGENSBB.TXT")); }

    // Collects the Alt letters claimed twice among visible widgets, so the form must be shown
    // first. A label counts only with a buddy, since its letter has nothing to focus otherwise.
    // With "&Gerar" found before "&Grupo", both Alt+G, the list gets "&Grupo / &Gerar"; an empty
    // list means no clash.
    static QStringList letrasRepetidas(QWidget* form)
    {
        QHash<QString, QString> donos;
        QStringList repetidas;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString texto;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texto = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                texto = l->text();
            const QString k = QKeySequence::mnemonic(texto).toString();
            if (k.isEmpty())
                continue;
            if (donos.contains(k))
                repetidas << texto + QStringLiteral(" / ") + donos.value(k);
            donos.insert(k, texto);
        }
        return repetidas;
    }
};

TEST_F(MargensBBForm, OffscreenItFitsAndItsAltLettersAreItsOwn)
{
    f->resize(1366, 768);
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Geração do arquivo de margens de consignação do BB"));
    EXPECT_FALSE(f->ECodMov->isVisible());
    EXPECT_EQ(f->ECodMov->text(), QStringLiteral("0126"));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("01"));
    EXPECT_TRUE(f->BtnCaminho->isVisible());
    EXPECT_EQ(letrasRepetidas(f.get()), QStringList());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmFiltroConsigBBMargens.png"));
    QString proposto;
    // Stands in for the file dialog. The path field holds a full path at this point, yet the
    // proposal must be the bare file name.
    f->escolherArquivo = [&](const QString& p) {
        proposto = p;
        return QStringLiteral("/tmp/m.txt");
    };
    f->BtnCaminho->click();
    EXPECT_EQ(proposto, QStringLiteral("MARGENSBB.TXT"));
    EXPECT_EQ(f->ECaminho->text(), QStringLiteral("/tmp/m.txt"));
}

TEST_F(MargensBBForm, IllFilledFieldsWriteNothing)
{
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"agency", [this] { f->Eagencia->setText(QStringLiteral("1234")); }},
        {"account", [this] { f->Econta->setText(QStringLiteral("123")); }},
        {"agreement", [this] { f->EcodConv->clear(); }},
        {"remittance", [this] { f->Erem->clear(); }},
        {"file name", [this] { f->ECaminho->clear(); }},
    };
    // Refilling before each fault leaves exactly one bad field per case, so the single message can
    // only come from that field.
    for (const auto& [nome, preparar] : casos) {
        preencher();
        sink.shown.clear();
        preparar();
        // The result is true for a refusal too; only the message and the absent file tell it from
        // a real run.
        EXPECT_TRUE(f->executarOK()) << nome;
        ASSERT_EQ(sink.shown.size(), 1) << nome;
        EXPECT_EQ(sink.shown[0].text, QStringLiteral("Preencha todos os Campos Corretamente")) << nome;
        EXPECT_EQ(sink.shown[0].title, QStringLiteral("Erro")) << nome;
        EXPECT_FALSE(QFile::exists(arquivo())) << nome;
    }
}

TEST_F(MargensBBForm, ARunWritesEveryBondWithPositiveNetPay)
{
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.shown.value(0).text.toStdString();
    QFile a(arquivo());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = a.readAll().split('\n');
    // DISTINCT because one bond can have several pay rows that enter the net.
    const qint64 bonds = db::scalar(dm.VADIravid, QStringLiteral(
        "SELECT COUNT(DISTINCT F.MATRICULA) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE "
        "P.ACUM_LIQUIDO = 'S' AND F.ANO_REF = '2024' AND F.MES_REF = '05'")).toInt();
    ASSERT_GT(bonds, 0);
    // Four lines are written besides the bonds: 12 bonds would make 16 lines, hence 17 pieces
    // after the split.
    EXPECT_EQ(linhas.size() - 1, bonds + 4); // the last split is the empty tail
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Funcionário %1 de %1").arg(bonds));
}

} // namespace frm_margens_bb_test
} // namespace
