// The portal and pension-institute forms offscreen on a small synthetic entity: what OK
// writes, refuses and reports, and that each form fits the screen with its own Alt letters.

#include "../ui/UiTestSupport.h"
#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "TelaIntegracao.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/TDm.h"
#include "integration/forms/IntegrationForms.h"
#include "integration/forms/TFrmFiltroExportaDadosPM.h"
#include "integration/forms/TFrmFiltroExportarPortal.h"
#include "integration/UGeradorRH.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace integration::forms;

namespace {

class IntegrationForms : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    QTemporaryDir dir;
    QTemporaryDir saida;
    QList<QPointer<QWidget>> forms;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 2;
        entidade::gerar(dm.VADIravid, ep);
        dm.commitRetaining();
    }

    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        dm.disconnectAll();
    }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("202405");
        c.question = &question;
        return c;
    }

    template <typename Form>
    Form* abrir(const QString& classe)
    {
        for (const auto& e : integrationFiltroTable())
            if (e.formClass == classe) {
                auto* f = dynamic_cast<Form*>(e.make(contexto(), nullptr));
                forms << f;
                f->show();
                QApplication::processEvents();
                return f;
            }
        return nullptr;
    }

    static QStringList letrasRepetidas(QWidget* form) { return telaintegracao::letrasRepetidas(form); }

    static void caber(QWidget* f, const QString& nome)
    {
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366);
        EXPECT_LE(f->height(), 740);
        EXPECT_EQ(letrasRepetidas(f), QStringList());
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + u'/' + nome);
    }

    QStringList arquivos(const QString& pasta) { return QDir(pasta).entryList(QDir::Files); }

    static void ok(ui::TFrmFiltroBase* f) { f->BTNOK->click(); QApplication::processEvents(); }
};

TEST_F(IntegrationForms, PrevidenciaDespachaEGravaSoOsMarcados)
{
    auto* f = abrir<TFrmFiltroExportaDadosPM>(QStringLiteral("TFrmFiltroExportaDadosPM"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Exportar informação para Instituto de Previdência Municipal"));
    EXPECT_EQ(f->CBBTipo->currentIndex(), -1);
    EXPECT_FALSE(f->GBArquivos->isVisible());
    caber(f, QStringLiteral("TFrmFiltroExportaDadosPM.png"));

    // Nothing selected: the second system's export, never the SIPREV files.
    int agenda = 0;
    f->exportarAgenda = [&](TFrmFiltroExportaDadosPM&) { ++agenda; };
    f->feArquivo->setText(QDir(saida.path()).filePath(QStringLiteral("x.xml")));
    for (int i = 0; i < f->cbArquivos->count(); ++i)
        f->cbArquivos->item(i)->setCheckState(Qt::Checked);
    ok(f);
    EXPECT_EQ(agenda, 1);
    EXPECT_TRUE(arquivos(saida.path()).isEmpty());

    // SIPREV with no file checked writes nothing and shows nothing.
    f->CBBTipo->setCurrentIndex(0);
    EXPECT_TRUE(f->GBArquivos->isVisible());
    for (int i = 0; i < f->cbArquivos->count(); ++i)
        f->cbArquivos->item(i)->setCheckState(Qt::Unchecked);
    sink.shown.clear();
    ok(f);
    EXPECT_EQ(agenda, 1);
    EXPECT_TRUE(arquivos(saida.path()).isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());

    // The checked ones, into the chosen file's folder.
    f->cbArquivos->item(2)->setCheckState(Qt::Checked); // "Órgaos"
    f->cbArquivos->item(4)->setCheckState(Qt::Checked); // "Cargos"
    ok(f);
    EXPECT_EQ(arquivos(saida.path()), (QStringList {QStringLiteral("Cargos.xml"), QStringLiteral("Orgaos.xml")}));
    EXPECT_TRUE(sink.shown.isEmpty());
    // The entity has no careers: the label keeps the last row written.
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Gerando arquivo de Órgãos: Registro 2 de 2"));

    // No file name chosen: the installation root.
    f->feArquivo->clear();
    ok(f);
    EXPECT_TRUE(arquivos(dir.path()).contains(QStringLiteral("Orgaos.xml")));

    // A folder that cannot take the file: named, and nothing after it is made.
    f->feArquivo->setText(QDir(saida.path()).filePath(QStringLiteral("falta/x.xml")));
    ok(f);
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(sink.shown.last().text.contains(QStringLiteral("Orgaos.xml")));
}

TEST_F(IntegrationForms, PortalRecusaSemVinculoEGravaOArquivo)
{
    auto* f = abrir<TFrmFiltroExportarPortal>(QStringLiteral("TFrmFiltroExportarPortal"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Portal do Servidor / Transparência"));
    caber(f, QStringLiteral("TFrmFiltroExportarPortal.png"));

    f->ECaminho->setText(QStringLiteral("\"") + QDir(saida.path()).filePath(QStringLiteral("portal.txt")) + u'"');
    EXPECT_EQ(f->ECaminho->text(), QDir(saida.path()).filePath(QStringLiteral("portal.txt")));

    f->EAno->setText(QStringLiteral("2024"));
    f->CBMes_ref->setCurrentIndex(5);
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("D"), Qt::MatchStartsWith));
    EXPECT_TRUE(f->CBParcFinal->isVisible());
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    EXPECT_FALSE(f->CBParcFinal->isVisible());

    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    sink.shown.clear();
    ok(f);
    EXPECT_EQ(sink.texts(), QStringList {QStringLiteral("Selecione pelo menos um tipo de vínculo.")});
    EXPECT_TRUE(arquivos(saida.path()).isEmpty());

    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    sink.shown.clear();
    f->hoje = QDate(2024, 6, 3);
    ok(f);
    EXPECT_EQ(sink.texts(), QStringList {QStringLiteral("Arquivo gerado com sucesso")});
    EXPECT_EQ(arquivos(saida.path()), QStringList {QStringLiteral("portal.txt")});
    EXPECT_GT(f->ultimo.k050, 0);

    // A failure leaves no file and says so.
    QFile::remove(QDir(saida.path()).filePath(QStringLiteral("portal.txt")));
    f->renomear = [](const QString&, const QString&, QString* e) {
        *e = QStringLiteral("sem espaço");
        return false;
    };
    sink.shown.clear();
    ok(f);
    EXPECT_EQ(sink.texts(), QStringList {QStringLiteral("Erro ao tentar gerar o arquivo")});
    EXPECT_TRUE(arquivos(saida.path()).isEmpty());
}

// The masters' bases, read for the whole payroll at once, are those RetornaBases gives
// each bond.
TEST_F(IntegrationForms, BasesDosMestresIguaisAsDeCadaVinculo)
{
    db::Transaction& tx = dm.VADIravid;
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + MOD(CD_FUNCIONA, 7) * 1000.25, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10.5 + CD_FUNCIONA, NULL)");
    tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, IR, INSS, AC_PMSS) "
               "SELECT '2024', '05', 'N', CODIGO, IR, INSS, AC_PMSS FROM PROVENTOS");
    tx.execute("UPDATE ENTIDADE SET FGTS = 8");
    dm.commitRetaining();

    auto* f = abrir<TFrmFiltroExportarPortal>(QStringLiteral("TFrmFiltroExportarPortal"));
    f->EAno->setText(QStringLiteral("2024"));
    f->CBMes_ref->setCurrentIndex(5);
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    const QString caminho = QDir(saida.path()).filePath(QStringLiteral("portal.txt"));
    f->ECaminho->setText(caminho);
    ok(f);
    ASSERT_EQ(sink.texts(), QStringList {QStringLiteral("Arquivo gerado com sucesso")});

    QFile arq(caminho);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    calculation::MotorImpostos motor(tx);
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(dm, nullptr, contexto().env);
    int mestres = 0;
    bool algumaBase = false;
    for (const QByteArray& linha : arq.readAll().split('\n')) {
        if (!linha.startsWith("K250|"))
            continue;
        const QStringList k = QString::fromLatin1(linha.trimmed()).split(u'|');
        const QString matricula = k[7];
        const QString pessoa = db::scalar(tx, "SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M",
                                          {{QStringLiteral("M"), matricula}}).toString();
        const FuncaoGeral::BasesFolha b = FuncaoGeral::RetornaBases(c, motor, pessoa, matricula, "2024", "05", "N");
        auto texto = [](sys::Currency v) { return v > sys::Currency() ? integration::portal::valor(v) : QStringLiteral("0"); };
        EXPECT_EQ(k.mid(21, 5), (QStringList {texto(b.irrf), texto(b.inss), texto(b.pm), texto(b.fgts), texto(b.salarioBase)}))
            << matricula.toStdString();
        algumaBase = algumaBase || b.inss > sys::Currency() || b.pm > sys::Currency();
        ++mestres;
    }
    EXPECT_GT(mestres, 0);
    EXPECT_TRUE(algumaBase);
}

} // namespace
