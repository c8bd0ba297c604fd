#include "federal/forms/TFrmExportaComprovanteIR.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "data/TDm.h"
#include "platform/system/Installation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace frm_exporta_comprovante_test {

using federal::forms::TFrmExportaComprovanteIR;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

class FrmExportaComprovante : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir root;
    Mensagens mensagens;
    TDm dm;
    QStringList buscas;
    std::unique_ptr<TFrmExportaComprovanteIR> form;

    void SetUp() override
    {
        sys::setInstallationRoot(root.path());
        QDir(root.path()).mkpath(QStringLiteral("config"));
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.setMessages(&mensagens);
        dm.connectMain(p);
        entidade::Parametros e;
        e.vinculos = 20;
        e.linhasDoMes = false;
        entidade::gerar(dm.VADIravid, e);
        dm.VADIravid.execute(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP) "
            "SELECT CURRENT_DATE, '2024', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, 8, 'IR', 'D', '-', 'M', 1, 0, 'C', "
            "'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, "
            "VF.VINCULO, 0, 10 FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA IN ('0000001', '0000002')");
        dm.commitRetaining();

        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2025, 2, 1); };
        c.errorHandler = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        };
        form = std::make_unique<TFrmExportaComprovanteIR>(c);
        form->pesquisar = [this](const QString& lista, const FuncaoGeral::SqlParams&,
                                 const QString& coluna) -> std::optional<QString> {
            buscas << lista + u':' + coluna;
            return QStringLiteral("3");
        };
        form->resize(1366, 768);
        form->show();
    }

    void TearDown() override
    {
        form.reset();
        dm.disconnectAll();
        sys::setInstallationRoot(QString());
    }
};

TEST_F(FrmExportaComprovante, ListaDePensoesEExportacao)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Exportar comprovante de rendimentos"));
    EXPECT_TRUE(form->RBTODOS->isChecked());
    EXPECT_FALSE(form->PCFiltros->isVisible());
    EXPECT_FALSE(form->CBF_AVANC->isVisible());

    QTest::keyClick(form->EDescPensao, Qt::Key_F2);
    EXPECT_EQ(buscas, QStringList{QStringLiteral("tblProventos:CODIGO")});
    EXPECT_EQ(form->EDescPensao->text(), QStringLiteral("3"));
    EXPECT_EQ(form->LDescPensao->text(), QStringLiteral("RESSARCIMENTO PARCELADO"));
    form->BtnAdicionarPensao->click();
    form->EDescPensao->setText(QStringLiteral("4 "));
    form->BtnAdicionarPensao->click();
    form->LVDescPen->topLevelItem(0)->setSelected(true);
    form->BtnExcluirPensao->click();
    EXPECT_EQ(form->parametros().pensoes, QStringList{QStringLiteral("4")});

    form->grab().save(QStringLiteral("/tmp/i78_frmcomprend.png"));

    // An empty path is refused with a message; then the file holds the two statements.
    form->EAno->setText(QStringLiteral("2024"));
    form->RBFUNC_IR->setChecked(true);
    form->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Informe o caminho do arquivo.")});
    const QString caminho = root.filePath(QStringLiteral("COMPREND.TXT"));
    form->ECaminho->setText(caminho);
    form->BTNOK->click();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    EXPECT_EQ(linhas.size(), 2 * 16 + 1);
    EXPECT_TRUE(linhas[0].startsWith("0110000000001000001SERVIDOR 000001"));
    EXPECT_EQ(form->GProg->value(), 2);
}

} // namespace frm_exporta_comprovante_test
