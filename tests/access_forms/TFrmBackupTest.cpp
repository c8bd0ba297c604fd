// The backup form: default pack path and its kind, quotes removed from the
// paths, a backup run from the page, the restore's refusal and the list of
// other connections.

#include "TestDatabase.h"
#include "access/forms/TFrmBackup.h"
#include "data/TDm.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace acesso;

namespace frm_backup_test {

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

void exec(const QString& database, const QString& sql)
{
    db::Attachment att = db::Attachment::attach(params(database));
    db::Transaction tx(att);
    tx.execute(sql);
    tx.commit();
}

TEST(TFrmBackupForm, PathsKindsBackupAndRestoreChecks)
{
    testsupport::TestDatabase files;
    exec(files.mainPath(),
         "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, NRUA, "
         "BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, COD_CONVBB_PG, "
         "NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, "
         "NOMEENTASSIS, NOMEENTCONF) values (1, 'CAMARA DE TESTE', '12345678000195', '1', '1', '582', '8411600', 'N', "
         "'1', '10', 'CENTRO', '60000000', '2304400', 'PRESIDENTE', '2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', "
         "'', '', '', '')");
    TDm dm;
    dm.connectMain(params(files.mainPath()));
    dm.connectAudit(params(files.auditPath()));
    QTemporaryDir root;
    Sink sink;
    BackupContext ctx;
    ctx.installationRoot = root.path();
    ctx.messages = &sink;
    ctx.confirm = [](const QString&) { return false; };
    ctx.checarpermissoes = [](const QString&, const QString&) { return true; };

    TFrmBackup form(dm, ctx);
    QString caption;
    form.setCaptionCallback([&](const QString& c) { caption = c; });
    EXPECT_EQ(form.windowTitle(), "Backup e Restauração de Banco de Dados");
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_TRUE(form.EArquivo->isReadOnly());
    EXPECT_FALSE(form.btnArquivo->isEnabled());
    EXPECT_EQ(form.EArquivo->text(), root.filePath("BKP/FOLHAR.BKP"));
    form.RbPrincipal->click();
    EXPECT_EQ(form.EArquivo->text(), root.filePath("BKP/FOLHAP.BKP"));
    form.RadioButton1->click();
    EXPECT_EQ(form.EArquivo->text(), root.filePath("BKP/FOLHAR.BKP"));
    form.EArquivo2->setText("\"/tmp/um \"arquivo\".bkp\"");
    EXPECT_EQ(form.EArquivo2->text(), "/tmp/um arquivo.bkp");

    // A reserve backup from the page: its lines in the page, the pack written, the title refreshed.
    form.btnBackup->click();
    ASSERT_EQ(sink.texts.value(0), kMsgBackupSucesso) << sink.texts.join("\n").toStdString();
    EXPECT_TRUE(form.Memo1->toPlainText().contains(kLinhaComprimindo));
    EXPECT_TRUE(form.Memo1->toPlainText().contains(kMsgBackupSucesso));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("BKP/FOLHAR.BKP")));
    EXPECT_EQ(caption, "Dodid - Folha de Pagamento - Entidade: CAMARA DE TESTE - Instalação: PRINCIPAL - Sequencial "
                       "Banco: 0000");

    // The other connections, listed after "Atualizar"; with one, the restore is refused.
    db::Attachment other = db::Attachment::attach(params(files.mainPath()));
    form.bsSkinButton1->click();
    EXPECT_EQ(form.gridConexoes->rowCount(), 1);
    form.EArquivo2->setText(root.filePath("BKP/FOLHAR.BKP"));
    form.btnRestaurar->click();
    EXPECT_EQ(sink.texts.last(), kMsgRestauraEmUso);
    other.detach();
    form.bsSkinButton1->click();
    EXPECT_EQ(form.gridConexoes->rowCount(), 0);

    form.EArquivo2->clear();
    form.btnRestaurar->click();
    EXPECT_EQ(sink.texts.last(), kMsgRestauraSemCaminho);
    dm.disconnectAll();
}

} // namespace frm_backup_test
