// The attach form: connecting from the path typed (quotes dropped), filling
// the grids, a local code typed into a mapping tab, and the register forms of
// other subsystems asked through the callback.

#include "TestDatabase.h"
#include "access/forms/TFrmAnexarBaseDados.h"
#include "data/TDm.h"
#include "ui/DBGrid.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace frm_anexar_test {

using namespace acesso;

struct Sink : data::MessageSink
{
    QStringList texts;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { texts << text; }
};

db::ConnectParams params(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

class AnexarFormTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase este;
    testsupport::TestDatabase outro;
    Sink sink;
    TDm dm {&sink};
    QStringList abertos;
    QStringList pedidos;
    bool podeAlterar = true;

    void SetUp() override
    {
        {
            db::Attachment att = db::Attachment::attach(params(outro.mainPath()));
            db::Transaction tx(att);
            tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (7, 'Câmara', '01', '03')");
            tx.commit();
        }
        dm.connectMain(params(este.mainPath()));
        dm.VADIravid.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Prefeitura', '01', "
                             "'01')");
        dm.commitRetaining();
    }

    AnexarFormServices servicos(bool comCadastro)
    {
        AnexarFormServices s;
        s.mensagens = &sink;
        s.parametros = params;
        s.checarpermissoes = [this](const QString& codigo, const QString& direito) {
            pedidos << codigo + "/" + direito;
            return direito != "EDITAR" || podeAlterar;
        };
        if (comCadastro)
            s.abrirCadastro = [this](const QString& classe) { abertos << classe; };
        s.tratarExcecao = [](std::exception_ptr e) { std::rethrow_exception(e); };
        return s;
    }
};

TEST_F(AnexarFormTest, ConnectsFiltersAndTakesALocalCodeTyped)
{
    TFrmAnexarBaseDados form(dm, servicos(true));
    EXPECT_EQ(form.windowTitle(), "Anexar Base de Dados");
    form.EArquivo->setText("\"" + outro.mainPath() + "\"");
    EXPECT_EQ(form.EArquivo->text(), outro.mainPath());
    form.BtnConectar->click();
    EXPECT_TRUE(form.regras().conectado());
    form.EdNumOrgao->setText("03");
    EXPECT_EQ(form.EdCodOrgao->text(), "7");
    EXPECT_EQ(form.LNomeOrgao->text(), "Câmara");
    form.BtnFiltrar->click();
    const auto& aba = form.aba(Vinculacao::Orgaos);
    ASSERT_EQ(aba.grade->model()->rowCount(), 1);

    aba.codigoLocal->setText("1");
    emit aba.codigoLocal->editingFinished();
    EXPECT_EQ(form.regras().codigoLocal(Vinculacao::Orgaos, 7).toInt(), 1);
    EXPECT_EQ(aba.nomeLocal->text(), "Prefeitura");
    EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join("\n"));
}

// An operator without the change right on "Anexar Base" reads the attached
// database but writes nothing into this one.
TEST_F(AnexarFormTest, AReadOnlyOperatorWritesNothing)
{
    podeAlterar = false;
    TFrmAnexarBaseDados form(dm, servicos(true));
    form.EArquivo->setText(outro.mainPath());
    form.BtnConectar->click();
    form.BtnFiltrar->click();
    pedidos.clear();
    form.EdAnoFolhas->setText("2015");
    for (QPushButton* b : {form.BtnImportarFuncionarios, form.BtnImportarVinculos, form.BtnImportarFolhas,
                           form.BtnImportarDependentes, form.BtnPreencher})
        b->click();
    form.BtnVincularSetoresClick();
    form.BtnVincularCargosClick();
    // Each action asked the right and stopped at the refusal (the gate shows its own message).
    EXPECT_EQ(pedidos, QStringList(7, "U000061S/EDITAR"));
    EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join("\n"));
}

TEST_F(AnexarFormTest, F2InTheOrganNumberSearchesTheAttachedDatabase)
{
    TFrmAnexarBaseDados form(dm, servicos(true));
    form.EArquivo->setText(outro.mainPath());
    form.BtnConectar->click();
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* busca = qobject_cast<ui::TFrmPesquisa*>(QApplication::activeModalWidget());
        ASSERT_NE(busca, nullptr);
        visto = true;
        busca->EdtPesquisa->setText("C");
        busca->pesquisar();
        busca->accept();
    });
    QTest::keyClick(form.EdNumOrgao, Qt::Key_F2);
    EXPECT_TRUE(visto);
    EXPECT_EQ(form.EdNumOrgao->text(), "03");   // the attached organ, not this database's
    EXPECT_EQ(form.EdCodOrgao->text(), "7");
}

TEST_F(AnexarFormTest, RegisterFormsOfOtherSubsystemsGoThroughTheCallback)
{
    {
        TFrmAnexarBaseDados form(dm, servicos(true));
        form.CadastrarOrgao();
        form.CadastrarSetor();
        EXPECT_EQ(pedidos, QStringList({"T2367601/LER", "T2367101/LER"}));
        EXPECT_EQ(abertos, QStringList({"TfOrgao", "TfSetor"}));
        int ativas = 0;
        for (QAction* a : form.PopupMenu->actions())
            ativas += a->isEnabled() ? 1 : 0;
        EXPECT_EQ(ativas, 3);
    }
    TFrmAnexarBaseDados sem(dm, servicos(false));
    sem.CadastrarUnidOrc();
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_EQ(sink.texts[0], "Recurso ainda não disponível nesta versão.");
}

} // namespace frm_anexar_test
