#include "Core4TestSupport.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/ExceptionLog.h"
#include "platform/dataset/DatasetError.h"

#include <QFile>

#include <functional>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

using core4test::RecordingSink;
using data::MessageSink;

namespace {

db::Error err(std::vector<std::intptr_t> codes, const QString& text)
{
    return db::Error(text, std::move(codes), -901, "HY000");
}

template <class F> db::Error errorOf(F&& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return err({}, {});
}

int count(db::Transaction& tx, const QString& table)
{
    return int(db::scalar(tx, "SELECT COUNT(*) FROM " + table).toInt());
}

} // namespace

TEST(DbErrorMessages, MessageByServerCode)
{
    const struct
    {
        std::vector<std::intptr_t> codes;
        const char* server;
        const char* expected;
    } cases[] = {
        {{335544321, 335544914}, "arithmetic exception", "Expressão numérica inválida ou string truncada. Contate Suporte"},
        {{335544344}, "I/O error", "Banco de dados Não encontrado.\n\rEntre em contato com o programador"},
        {{335544343}, "BLR", "ERRO DE BLR AT OFFSET <NUMBER> EM UPDATE DE TRIGGER OU SP"},
        {{335544347}, "validation error", "Campos obrigatórios não preenchidos"},
        {{335544363}, "invalid transaction", "Operação inválida. Transação inválida ou Nula. Reinicie o Computador "},
        {{335544402}, "internal", "Internal ERROR. "},
        {{335544415}, "internal", "Internal ERROR. "},
        {{335544665, 335545072}, "violation of PRIMARY", "Chave Primária já existente. Registro não pode ser duplicado"},
        {{335544741}, "lost", "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
                              "\rlocalidade selecionada ou tente mais tarde."},
        {{335544756}, "user", "Erro deletando Usuário do Servidor Interbase"},
        // A lock conflict reports "deadlock" first and the update conflict after it.
        {{335544336, 335544451, 335544878}, "deadlock\n-update conflicts with concurrent update",
         "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário"},
        // Unique index: the server's own text, or the asset-number message for its index.
        {{335544349}, "attempt to store duplicate value in unique index \"IDX_X\"",
         "attempt to store duplicate value in unique index \"IDX_X\""},
        {{335544349}, "attempt to store duplicate value in unique index \"IDX_COD_TOMB_BEM\"",
         "Já existe um bem com o número de tombamento informado"},
        // Trigger exception: its third line, "ã" repaired.
        {{335544517, 335544382}, "exception 7\n-E_X\n-Opera\u00C3\u00A7\u00C3\u00A3o n\u00C3\u00A3o permitida\n-At trigger 'T'",
         "Operação não permitida"},
        // Codes the table does not know: the server's text, never silence.
        {{335544345, 335544878}, "lock conflict on no wait transaction", "hello lock conflict on no wait transaction"},
        {{}, "no codes", "hello no codes"},
    };
    for (const auto& c : cases) {
        const data::UserMessage m = data::TrataErroIB(err(c.codes, QString::fromUtf8(c.server)));
        EXPECT_EQ(m.text, QString::fromUtf8(c.expected)) << c.server;
        EXPECT_EQ(m.title, "Atenção");
        EXPECT_EQ(m.icon, MessageSink::Icon::Warning);
    }
}

TEST(DbErrorMessages, ForeignKeyMessageFromTheConstraintName)
{
    const QString server = "violation of FOREIGN KEY constraint \"FK_A\"B\" on table \"T\"\n"
                           "-Foreign key reference target does not exist";
    EXPECT_EQ(data::foreignKeyConstraintName(server), "FK_A\"B");
    QString asked;
    const auto labels = [&](const QString& name) {
        asked = name;
        return QString("Violação de relacionamento entre os campos ...");
    };
    EXPECT_EQ(data::TrataErroIB(err({335544466, 335545072}, server), labels).text,
              "Violação de relacionamento entre os campos ...");
    EXPECT_EQ(asked, "FK_A\"B");
    // No labels, or the labels cannot be read: the server's text.
    EXPECT_EQ(data::TrataErroIB(err({335544466}, server), [](const QString&) { return QString(); }).text,
              "hello " + server);
    EXPECT_EQ(data::TrataErroIB(err({335544466}, server),
                                [](const QString&) -> QString { throw std::runtime_error("x"); }).text,
              "hello " + server);
}

TEST(DbErrorMessages, PermissionMessagesInOldAndCurrentWording)
{
    const struct
    {
        const char* server;
        const char* expected;
    } cases[] = {
        {"no permission for read/select access to table X", "Você não tem permissão de leitura nesta área"},
        {"no permission for SELECT access to TABLE X", "Você não tem permissão de leitura nesta área"},
        {"no permission for insert/write access to table X", "Você não tem permissão de inserção nesta área"},
        {"no permission for INSERT access to TABLE X", "Você não tem permissão de inserção nesta área"},
        {"no permission for UPDATE access to TABLE X", "Você não tem permissão de atualização nesta área"},
        {"no permission for delete/write access to table X", "Você não tem permissão de exclusão nesta área"},
        {"no permission for EXECUTE access to PROCEDURE P", "hello no permission for EXECUTE access to PROCEDURE P"},
    };
    for (const auto& c : cases) {
        const auto m = data::TrataErroIBRole(err({335544352}, c.server));
        ASSERT_TRUE(m.has_value()) << c.server;
        EXPECT_EQ(m->text, QString::fromUtf8(c.expected));
        EXPECT_EQ(m->title, "Zevor Ozoze");
    }
    EXPECT_FALSE(data::TrataErroIBRole(err({335544665}, "x")).has_value());
}

// What a refused access lacked, as the login says it, from the server's text in
// the old and the current wording, inside a longer status vector too.
TEST(DbErrorMessages, MissingRightNamesTheRightAndTheObject)
{
    const struct
    {
        std::vector<std::intptr_t> codes;
        const char* server;
        const char* expected;
    } cases[] = {
        {{335544352}, "no permission for SELECT access to TABLE USUARIONEW", "de leitura (SELECT) na tabela USUARIONEW"},
        {{335544352}, "no permission for read/select access to table X", "de leitura (SELECT) na tabela X"},
        {{335544352}, "no permission for UPDATE access to TABLE PARAMS_SYSTEM\n-Effective user is OPERADOR",
         "de atualização (UPDATE) na tabela PARAMS_SYSTEM"},
        {{335544352}, "no permission for EXECUTE access to PROCEDURE SET_CONTEXT_USER",
         "de execução (EXECUTE) no procedimento SET_CONTEXT_USER"},
        {{335544351, 336397219, 335544352},
         "unsuccessful metadata update\n-ALTER TABLE T failed\n-no permission for ALTER access to TABLE T",
         "de alteração (ALTER) na tabela T"},
        {{335544352}, "no permission for USAGE access to CHARACTER SET WIN1252", "de uso (USAGE) no conjunto de caracteres WIN1252"},
        {{335544352}, "no permission for CREATE access to DATABASE", "de criação (CREATE)"},
        {{335544352}, "permission denied", "de acesso"},
    };
    for (const auto& c : cases) {
        const auto right = data::missingRight(err(c.codes, c.server));
        ASSERT_TRUE(right.has_value()) << c.server;
        EXPECT_EQ(*right, QString::fromUtf8(c.expected)) << c.server;
    }
    EXPECT_FALSE(data::missingRight(err({335544665}, "violation of PRIMARY or UNIQUE KEY")).has_value());
}

TEST(DbErrorMessages, RealServerErrors)
{
    core4test::StatementDb db;
    db::Transaction& tx = db.tx;
    tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'UM')");
    const auto fk = [&](const QString& name) { return FuncaoGeral::FKMessages(tx, name); };

    const auto message = [&](const QString& sql) {
        return data::TrataErroIB(errorOf([&] { tx.execute(sql); }), fk).text;
    };
    EXPECT_EQ(message("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'OUTRO')"),
              "Chave Primária já existente. Registro não pode ser duplicado");
    EXPECT_TRUE(message("INSERT INTO C4_PAI (ID, NOME) VALUES (2, 'UM')").contains("IDX_C4_PAI_NOME"));
    EXPECT_EQ(message("INSERT INTO C4_PAI (ID, NOME) VALUES (3, NULL)"), "Campos obrigatórios não preenchidos");
    EXPECT_EQ(message("INSERT INTO C4_PAI (ID, NOME) VALUES (4, 'NOME LONGO DEMAIS')"),
              "Expressão numérica inválida ou string truncada. Contate Suporte");
    EXPECT_EQ(message("INSERT INTO C4_PAI (ID, NOME) VALUES (5, 'PROIBIDO')"), "Operação não permitida para este nome");

    const QString fkServer = errorOf([&] { tx.execute("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)"); }).serverText();
    EXPECT_EQ(message("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)"), "hello " + fkServer);
    db.addLabels();
    EXPECT_EQ(message("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)"),
              "Violação de relacionamento entre os campos \"Código do pai\" da tabela \"Filhos\" e "
              "\"Código\" da tabela \"Pais\"");

    // Shown directly by a caller that rolls back itself.
    RecordingSink sink;
    data::TrataErroIB(errorOf([&] { tx.execute("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)"); }), &tx, sink);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Atenção");
    EXPECT_TRUE(sink.shown[0].text.startsWith("Violação de relacionamento"));
}

TEST(DbErrorMessages, ARunNamesItsRecordInTheOperatorsText)
{
    core4test::StatementDb db;
    db::Transaction& tx = db.tx;
    db.addLabels();
    const auto relancado = [&](const std::function<void()>& falha) -> std::exception_ptr {
        try {
            try {
                falha();
            } catch (...) {
                data::relancarComPrefixo("Erro na matrícula 0000007:\r\r", tx);
            }
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "nothing raised";
        return {};
    };
    // A database error: the prefix and the operator's text, the caught error nested.
    try {
        std::rethrow_exception(relancado([&] { tx.execute("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)"); }));
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Erro na matrícula 0000007:\r\rViolação de relacionamento"))
            << e.what();
        EXPECT_THROW(std::rethrow_if_nested(e), db::Error);
    }
    // The silent cancel goes on as it is.
    EXPECT_THROW(std::rethrow_exception(relancado([] { throw data::Abort(); })), data::Abort);
}

TEST(DbErrorMessages, RealLockConflictIsAnswered)
{
    core4test::StatementDb db;
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'UM')");
    db.tx.commitRetaining();
    db.tx.execute("UPDATE C4_PAI SET NOME = 'DOIS' WHERE ID = 1");

    db::Attachment other = db::Attachment::attach(core4test::paramsFor(db.files.mainPath()));
    db::Transaction otherTx(other);   // read committed, no wait, as the program's own
    const db::Error e = errorOf([&] { otherTx.execute("UPDATE C4_PAI SET NOME = 'TRES' WHERE ID = 1"); });
    EXPECT_TRUE(e.isLockConflict());
    // The server reports "deadlock" first and the update conflict after it.
    EXPECT_EQ(data::TrataErroIB(e).text, "A atualização atual conflita com outro processo na rede\rO Registro pode "
                                         "estar sendo atualizado por outro Usuário");
}

TEST(AppException, DecisionByKindOfError)
{
    const auto decide = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            return data::decideAppException(std::current_exception());
        }
        return data::AppExceptionDecision{};
    };
    const struct
    {
        std::function<void()> thrower;
        QString text;   // empty: nothing shown
        QString title;
        bool rollback;
    } cases[] = {
        {[] { throw ds::RequiredFieldError({"NOME", "CPF", "RG"}, {"Nome", "CPF", "Identidade"}); },
         "Campo(s) obrigatório(s) não preenchido(s): \"Nome\", \"CPF\" e \"Identidade\"", "Zevor Ozoze", true},
        {[] { throw ds::ClosedDatasetError("TblFonte"); }, "Tabela fechada. Feche o formulário e abra-o novamente",
         "Zevor Ozoze", true},
        {[] { throw ds::ConversionError("x"); },
         "A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão dentro da "
         "faixa permitida",
         "Zevor Ozoze", true},
        {[] { throw ds::RecordChangedError("O registro foi alterado"); }, "hello O registro foi alterado",
         "Zevor Ozoze", true},
        {[] { throw err({335544665}, "violation"); }, "Chave Primária já existente. Registro não pode ser duplicado",
         "Atenção", true},
        {[] { throw err({335544352}, "no permission for DELETE access to TABLE T"); },
         "Você não tem permissão de exclusão nesta área", "Zevor Ozoze", true},
        {[] { throw data::MessageShownError("já mostrada"); }, "", "", false},
        {[] { throw ds::Abort(); }, "", "", false},
        {[] { throw data::Abort(); }, "", "", false},
        {[] { throw std::runtime_error("Não foi possível gravar o arquivo /x"); },
         "Não foi possível gravar o arquivo /x", "Zevor Ozoze", false},
        {[] { throw std::bad_alloc(); },
         "Memória insuficiente para concluir a operação; ela foi interrompida. "
         "Feche outras janelas ou programas e tente de novo.",
         "Zevor Ozoze", true},
        {[] { throw 42; }, "", "", false},
    };
    for (const auto& c : cases) {
        const auto d = decide(c.thrower);
        EXPECT_EQ(d.rollback, c.rollback) << c.text.toStdString();
        if (c.text.isEmpty()) {
            EXPECT_FALSE(d.message.has_value());
        } else {
            ASSERT_TRUE(d.message.has_value()) << c.text.toStdString();
            EXPECT_EQ(d.message->text, c.text);
            EXPECT_EQ(d.message->title, c.title);
        }
    }
}

TEST(AppException, ShowsRollsBackRetainingAndKeepsTheTransaction)
{
    core4test::StatementDb db;
    data::ExceptionLog& log = data::ExceptionLog::global();
    log.setDebugOutput(false);
    ASSERT_TRUE(log.startInRoot(db.files.dir()));
    RecordingSink sink;
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'UM')");
    db.tx.commitRetaining();
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (2, 'DOIS')");
    try {
        db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'OUTRO')");
    } catch (...) {
        data::AppException(std::current_exception(), &db.tx, sink);
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Atenção");
    EXPECT_EQ(sink.shown[0].text, "Chave Primária já existente. Registro não pode ser duplicado");
    EXPECT_TRUE(db.tx.isActive());
    EXPECT_EQ(count(db.tx, "C4_PAI"), 1);   // the uncommitted row is gone, the committed one stays

    // A message already shown: nothing more, nothing rolled back.
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (3, 'TRES')");
    try {
        throw data::MessageShownError("mostrada");
    } catch (...) {
        data::AppException(std::current_exception(), &db.tx, sink);
    }
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(count(db.tx, "C4_PAI"), 2);

    // Foreign-key text read on the main transaction before the rollback.
    db.addLabels();
    try {
        db.tx.execute("INSERT INTO C4_FILHO (ID, PAI) VALUES (1, 99)");
    } catch (...) {
        data::AppException(std::current_exception(), &db.tx, sink);
    }
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_TRUE(sink.shown[1].text.startsWith("Violação de relacionamento entre os campos \"Código do pai\""));

    // No transaction active (before the login): the message, no rollback, no failure.
    db::Transaction idle;
    try {
        throw ds::RequiredFieldError({"NOME"}, {"Nome"});
    } catch (...) {
        data::AppException(std::current_exception(), &idle, sink);
        data::AppException(std::current_exception(), nullptr, sink);
    }
    ASSERT_EQ(sink.shown.size(), 4u);
    EXPECT_EQ(sink.shown[3].text, "Campo(s) obrigatório(s) não preenchido(s): \"Nome\"");

    // Every exception the handler took left its block in the log.
    log.stop();
    QFile f(log.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text.count("New exception:"), 5);
    EXPECT_TRUE(text.contains("type ds::RequiredFieldError"));
}
