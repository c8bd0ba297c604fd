// A database file from outside (a connection tested from the login, a
// database attached for import, SIM or Anexo 27 files) must not run its own
// code with this program's administrator login: its connect trigger, or a
// computed column calling a procedure, could write into the installation's
// databases through the embedded engine.
#include "TestDatabase.h"
#include "access/AccessSettings.h"
#include "access/forms/TFrmAnexarBaseDados.h"
#include "access/forms/TFrmConexoes.h"
#include "data/OwnDatabase.h"
#include "data/TDm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace acesso;

namespace {

struct Sink : data::MessageSink
{
    QStringList texts;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { texts << text; }
};

db::ConnectParams params(const QString& path, bool noTriggers = false)
{
    db::ConnectParams p;
    p.database = path;
    p.noDbTriggers = noTriggers;
    return p;
}

void ddl(const QString& path, const QStringList& statements)
{
    db::Attachment att = db::Attachment::attach(params(path, true));
    for (const QString& sql : statements) {
        db::Transaction tx(att);
        tx.executeImmediate(sql);
        tx.commit();
    }
    att.detach();
}

// Makes `hostile` write an ADMIN operator into `target` when it is connected
// (trigger) and when its ORGAO rows are read (computed column).
void armar(const QString& hostile, const QString& target)
{
    const QString write = QStringLiteral(
        "EXECUTE STATEMENT 'INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES (''%1'', "
        "''x'', ''ADMIN'')' WITH AUTONOMOUS TRANSACTION ON EXTERNAL '%2' AS USER 'SYSDBA' PASSWORD 'x';");
    ddl(hostile, {QStringLiteral("CREATE OR ALTER TRIGGER HOSTIL ACTIVE ON CONNECT POSITION 0 AS BEGIN ")
                      + write.arg("intruso", target) + QStringLiteral(" END"),
                  QStringLiteral("CREATE OR ALTER PROCEDURE P_HOSTIL RETURNS (R INTEGER) AS BEGIN ")
                      + write.arg("leitura", target) + QStringLiteral(" R = 1; SUSPEND; END")});
}

QStringList intrusos(const QString& path)
{
    QStringList names;
    db::Attachment att = db::Attachment::attach(params(path));
    {
        db::Transaction tx(att);
        db::Query q(tx, "SELECT TRIM(NOME_USUARIO) FROM USUARIONEW ORDER BY 1");
        q.execute();
        while (q.next())
            names << q.value(0).toString();
        tx.commit();
    }
    att.detach();
    return names;
}

} // namespace

TEST(HostileDatabase, NoCodeOfAForeignFileRunsAndLiveRowsStayUntouched)
{
    testsupport::TestDatabase live;
    testsupport::TestDatabase control;
    testsupport::TestDatabase hostileFiles;
    const QString hostile = hostileFiles.mainPath();
    ddl(hostile, {"INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (7, 'Câmara', '01', '03')"});

    // The file really is hostile: opened the ordinary way, it writes into another database.
    armar(hostile, control.mainPath());
    ddl(hostile, {"ALTER TABLE ORGAO ADD HOSTIL COMPUTED BY ((SELECT MAX(R) FROM P_HOSTIL))"});
    {
        db::Attachment att = db::Attachment::attach(params(hostile));
        db::Transaction tx(att);
        EXPECT_EQ(db::scalar(tx, "SELECT MAX(HOSTIL) FROM ORGAO").toInt(), 1);
        tx.commit();
        att.detach();
    }
    ASSERT_EQ(intrusos(control.mainPath()), (QStringList{"intruso", "leitura"}));

    armar(hostile, live.mainPath());
    Sink sink;
    TDm dm(&sink);
    dm.connectMain(params(live.mainPath()));
    dm.connectAudit(params(live.auditPath()));

    // F3 on the login form, "Testar".
    QTemporaryDir programFolder;
    {
        TFrmConexoes conexoes(dm, programFolder.path() + "/", AccessSettings(), &sink);
        conexoes.jvFeNome->setText(hostile);
        conexoes.BtnTestar->click();
        // The login's look: refused for its code, which it names.
        EXPECT_EQ(sink.texts.value(0),
                  QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (gatilho "
                                 "HOSTIL, procedimento P_HOSTIL, coluna calculada ORGAO.HOSTIL). Nenhum código dele "
                                 "nem do programa foi executado ali, nada foi gravado em suas tabelas e a conexão "
                                 "foi fechada.")
                      .arg(hostile));
    }
    // "Anexar Base": connected without its triggers, refused before any of its tables is read.
    {
        AnexarFormServices s;
        s.mensagens = &sink;
        s.parametros = [](const QString& p) { return params(p); };
        s.checarpermissoes = [](const QString&, const QString&) { return true; };
        s.tratarExcecao = [](std::exception_ptr e) { std::rethrow_exception(e); };
        TFrmAnexarBaseDados form(dm, std::move(s));
        form.EArquivo->setText(hostile);
        form.BtnConectar->click();
        EXPECT_FALSE(form.regras().conectado());
        EXPECT_TRUE(sink.texts.last().contains("a tabela ORGAO executa código próprio")) << sink.texts.last().toStdString();
        form.BtnFiltrar->click();
    }
    // The Anexo 27 connection: refused for the same code.
    EXPECT_THROW(dm.connectAnexo27(params(hostile)), data::ForeignCodeDatabase);
    EXPECT_FALSE(dm.IBDAnexo27.isConnected());
    dm.disconnectAll();

    EXPECT_TRUE(intrusos(live.mainPath()).isEmpty());
}
