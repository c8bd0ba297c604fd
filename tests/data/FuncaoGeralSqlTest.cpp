#include "Core4TestSupport.h"
#include "FileModeWatch.h"

#include "data/AppErrors.h"
#include "data/ExceptionLog.h"
#include "data/FuncaoGeralSql.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace funcao_geral_sql_test {

using namespace FuncaoGeral;
using core4test::RecordingSink;
using core4test::RecordingWait;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct Env
{
    QTemporaryDir root;
    QStringList events;
    RecordingSink sink;
    RecordingWait wait;
    QDate today{2026, 3, 7};
    SqlEnv env;

    Env()
    {
        sink.events = &events;
        wait.events = &events;
        env.root = root.path();
        env.mensagens = &sink;
        env.espera = &wait;
        env.hoje = [this] { return today; };
    }
    QString file() const { return root.filePath(NomeArquivoConsulta(today)); }
};

} // namespace

TEST(FailedStatementFile, NameAndMessageByDay)
{
    const struct
    {
        QDate day;
        const char* name;
    } cases[] = {
        {{2026, 3, 7}, "Consulta0703AA00.tbq"},
        {{2025, 12, 31}, "Consulta3112AA00.tbq"},
        {{2024, 1, 1}, "Consulta0101AA00.tbq"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NomeArquivoConsulta(c.day), c.name);
        EXPECT_EQ(MensagemFalhaConsulta(c.day),
                  QString("Não foi possível montar a consulta.\rFavor entrar em contato com a Dodid!\r"
                          "Identificação:") + c.name);
    }
}

TEST(WaitWindow, LabelsAndFramesByKind)
{
    EXPECT_EQ(TextoGerandoConsulta('C'), "Aguarde enquanto o sistema \r\r           faz a consulta... ");
    EXPECT_EQ(TextoGerandoConsulta('A'), "Aguarde enquanto o sistema \r\r    Executa a atualização... ");
    EXPECT_EQ(TextoGerandoConsulta('R'), "Aguarde enquanto o sistema \r\r    gera o relatório ");
    EXPECT_EQ(TextoGerandoConsulta('E'), "Aguarde enquanto o sistema \r\r           Executa a ação... ");
    EXPECT_EQ(QuadrosGerandoConsulta('C'), 4);
    EXPECT_EQ(QuadrosGerandoConsulta('E'), 8);
}

TEST(StatementRoutines, SelectBindsValuesAndUpdateCountsRows)
{
    core4test::StatementDb db;
    Env e;
    auto q = CriaQryTemp(db.tx);
    EXPECT_EQ(UpdateSQL(*q, "INSERT INTO C4_PAI (ID, NOME) VALUES (:ID, :NOME)", {{"ID", 1}, {"NOME", "D'Ávila"}}),
              1);
    EXPECT_EQ(UpdateSQL(*q, "INSERT INTO C4_PAI (ID, NOME) VALUES (:ID, :NOME)", {{"ID", 2}, {"NOME", "Outro"}}),
              1);
    EXPECT_FALSE(q->isOpen());

    ASSERT_TRUE(SelectSQL(*q, "SELECT ID FROM C4_PAI WHERE NOME = :NOME", {{"NOME", "D'Ávila"}}, true, e.env));
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value("ID").toInt(), 1);
    EXPECT_FALSE(q->next());
    EXPECT_EQ(e.events, QStringList({"open C", "close"}));
    EXPECT_TRUE(e.sink.shown.empty());
    EXPECT_FALSE(QFile::exists(e.file()));

    EXPECT_EQ(UpdateSQL(*q, "UPDATE C4_PAI SET NOME = NOME || 'X'"), 2);
}

TEST(StatementRoutines, BrokenStatementIsSavedByNameAndReportedOnce)
{
    core4test::StatementDb db;
    Env e;
    auto q = CriaQryTemp(db.tx);
    const QString broken = "SELECT NOME FROM C4_PAI\nWHERE NOME_ERRADO = :NOME\r\n  AND ID = :ID";
    // The file is its owner's only from its creation (no mode narrowed afterwards), whatever the umask.
    FileModeWatch watch(e.root.path());
    ASSERT_TRUE(watch.ok());
    const mode_t umaskAnterior = ::umask(022);
    try {
        SelectSQL(*q, broken, {{"NOME", "valor-secreto"}, {"ID", 77}}, true, e.env);
        ::umask(umaskAnterior);
        FAIL() << "SelectSQL did not raise";
    } catch (const data::MessageShownError& err) {
        EXPECT_EQ(err.message(), MensagemFalhaConsulta(e.today));
    }
    ::umask(umaskAnterior);
    const FileModeWatch::Seen seen = watch.read();
    EXPECT_FALSE(seen.created.isEmpty());
    EXPECT_TRUE(seen.changed.isEmpty()) << seen.changed.join(u',').toStdString();
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(e.file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(q->isOpen());
    // The window closes before the message; the message is shown once.
    EXPECT_EQ(e.events, QStringList({"open C", "close", "message"}));
    ASSERT_EQ(e.sink.shown.size(), 1u);
    EXPECT_EQ(e.sink.shown[0].title, "Zevor Ozoze");
    EXPECT_EQ(e.sink.shown[0].text, "Não foi possível montar a consulta.\rFavor entrar em contato com a Dodid!\r"
                                    "Identificação:Consulta0703AA00.tbq");

    const QByteArray saved = readBytes(e.file());
    EXPECT_EQ(saved, QByteArray("SELECT NOME FROM C4_PAI\r\nWHERE NOME_ERRADO = :NOME\r\n  AND ID = :ID\r\n"
                                "-- Par\xC3\xA2metros: NOME, ID\r\n"));
    EXPECT_FALSE(saved.contains("valor-secreto"));
    EXPECT_FALSE(saved.contains("77"));

    // A later failure the same day replaces the file; the quiet twin does not raise.
    e.events.clear();
    EXPECT_FALSE(SelectSQL2(*q, "SELECT * FROM C4_NAO_EXISTE", {}, false, e.env));
    EXPECT_EQ(e.events, QStringList({"message"}));
    EXPECT_EQ(readBytes(e.file()), QByteArray("SELECT * FROM C4_NAO_EXISTE\r\n"));
    EXPECT_EQ(QDir(e.root.path()).entryList(QDir::Files).size(), 1);

    // The transaction was left as it was: still usable.
    EXPECT_TRUE(db.tx.isActive());
    EXPECT_TRUE(SelectSQL(*q, "SELECT COUNT(*) FROM C4_PAI", {}, false, e.env));
}

TEST(StatementRoutines, UnwritableFileRaisesItsOwnErrorWithoutTheMessage)
{
    core4test::StatementDb db;
    Env e;
    e.env.root = e.root.filePath("pasta-que-nao-existe");
    auto q = CriaQryTemp(db.tx);
    EXPECT_THROW(SelectSQL(*q, "SELECT X FROM C4_PAI", {}, true, e.env), std::runtime_error);
    try {
        SelectSQL2(*q, "SELECT X FROM C4_PAI", {}, true, e.env);
        FAIL() << "the file error was not raised";
    } catch (const data::MessageShownError&) {
        FAIL() << "the message was shown";
    } catch (const std::runtime_error& err) {
        EXPECT_TRUE(QString::fromUtf8(err.what()).startsWith("Não foi possível gravar o arquivo"));
    }
    EXPECT_TRUE(e.sink.shown.empty());
    EXPECT_EQ(e.events, QStringList({"open C", "close", "open C", "close"}));
}

TEST(StatementRoutines, UpdateFailureReachesTheCallerUnchanged)
{
    core4test::StatementDb db;
    auto q = CriaQryTemp(db.tx);
    try {
        UpdateSQL(*q, "UPDATE C4_PAI SET NAO_EXISTE = 1");
        FAIL() << "no error";
    } catch (const db::Error& err) {
        EXPECT_TRUE(err.serverText().contains("NAO_EXISTE")) << err.serverText().toStdString();
    }
    EXPECT_FALSE(q->isOpen());
    EXPECT_THROW(q->query(), std::logic_error);
    // A name the statement lacks is refused before anything runs.
    EXPECT_THROW(UpdateSQL(*q, "DELETE FROM C4_PAI WHERE ID = :ID", {{"OUTRO", 1}}), std::invalid_argument);
}

TEST(StatementRoutines, ForeignKeyTextFromTheLabels)
{
    core4test::StatementDb db;
    EXPECT_EQ(FKMessages(db.tx, "FK_C4_FILHO_PAI"), QString());   // no labels yet
    db.addLabels();
    EXPECT_EQ(FKMessages(db.tx, "FK_C4_FILHO_PAI"),
              "Violação de relacionamento entre os campos \"Código do pai\" da tabela \"Filhos\" e "
              "\"Código\" da tabela \"Pais\"");
    EXPECT_EQ(FKMessages(db.tx, "FK_NAO_EXISTE"), QString());
    EXPECT_EQ(FKMessages(db.tx, "x' OR '1'='1"), QString());
}

TEST(RunTimeField, JoinsTheDatasetLastAndIsAlwaysVisible)
{
    ds::ClientDataset cds;
    cds.addField("CODIGO", "Código", ds::FieldKind::Integer);
    ds::Field& f = criacampoTemporario(cds, ds::FieldKind::Numeric, "VALOR", "Valor", 0, true, false);
    EXPECT_EQ(f.name(), "VALOR");
    EXPECT_EQ(f.displayLabel(), "Valor");
    EXPECT_EQ(f.kind(), ds::FieldKind::Numeric);
    EXPECT_TRUE(f.isReadOnly());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.index(), 1);
}

TEST(StatementRoutines, DatasetsOpenThroughTheSameDiscipline)
{
    core4test::StatementDb db;
    Env e;
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'UM')");
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (2, 'DOIS')");
    ds::Dataset tbl(db.tx);
    ASSERT_TRUE(SelectSQL(tbl, "SELECT ID, NOME FROM C4_PAI WHERE ID > :ID ORDER BY ID", {{"ID", 1}}, false, e.env));
    EXPECT_EQ(tbl.recordCount(), 1);
    EXPECT_EQ(tbl.fieldByName("NOME").asString(), "DOIS");

    EXPECT_THROW(SelectSQL(tbl, "SELECT ID FROM C4_PAI WHERE X = :X", {{"X", "v"}}, true, e.env),
                 data::MessageShownError);
    EXPECT_FALSE(tbl.isActive());
    EXPECT_EQ(readBytes(e.file()), QByteArray("SELECT ID FROM C4_PAI WHERE X = :X\r\n-- Par\xC3\xA2metros: X\r\n"));
    EXPECT_FALSE(SelectSQL2(tbl, "SELECT NADA FROM C4_PAI", {}, false, e.env));
    EXPECT_EQ(e.sink.shown.size(), 2u);

    // A hook that stops the opening on purpose is not a failed statement.
    QFile::remove(e.file());
    tbl.hooks.beforeOpen = [](ds::Dataset&) { throw ds::Abort(); };
    EXPECT_THROW(SelectSQL(tbl, "SELECT ID FROM C4_PAI", {}, false, e.env), ds::Abort);
    EXPECT_FALSE(QFile::exists(e.file()));
    EXPECT_EQ(e.sink.shown.size(), 2u);
}

TEST(StatementRoutines, AFailedStatementLeavesTheServersReasonInTheExceptionLog)
{
    core4test::StatementDb db;
    Env e;
    data::ExceptionLog& log = data::ExceptionLog::global();
    log.setDebugOutput(false);
    ASSERT_TRUE(log.startInRoot(e.root.path()));
    data::ExceptionLog::setLogCaughtExceptions(true);
    auto q = CriaQryTemp(db.tx);
    EXPECT_THROW(SelectSQL(*q, "SELECT NOME FROM C4_NAO_EXISTE WHERE NOME = :NOME", {{"NOME", "valor-secreto"}}, true,
                           e.env),
                 data::MessageShownError);
    data::ExceptionLog::setLogCaughtExceptions(false);
    log.stop();
    const QString text = QString::fromUtf8(readBytes(QDir(e.root.path()).filePath("ExptLog.txt")));
    EXPECT_TRUE(text.contains("Table unknown")) << text.toStdString();
    EXPECT_TRUE(text.contains("C4_NAO_EXISTE"));
    EXPECT_FALSE(text.contains("valor-secreto"));
}

} // namespace funcao_geral_sql_test
