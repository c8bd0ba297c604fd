#include "data/AppErrors.h"
#include "data/ExceptionLog.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace exception_log_test {

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct ExceptionLogFile : ::testing::Test
{
    QTemporaryDir dir;
    data::ExceptionLog log;
    QString path;

    void SetUp() override
    {
        log.setDebugOutput(false);
        path = dir.filePath("ExptLog.txt");
    }

    template <class E> void takeAndRecord(E&& e)
    {
        try {
            throw std::forward<E>(e);
        } catch (...) {
            log.record(std::current_exception());
        }
    }
};

} // namespace

TEST_F(ExceptionLogFile, StartEmptiesTheFileAndARunWithoutExceptionsLeavesItEmpty)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("blocks of the previous run");
    f.close();
    EXPECT_TRUE(log.startInRoot(dir.path()));
    EXPECT_EQ(log.filePath(), path);
    EXPECT_EQ(QFile(path).size(), 0);
    // The previous run's blocks are kept beside it (a crash's log survives the restart) ...
    EXPECT_EQ(readBytes(dir.filePath("ExptLog.anterior.txt")), "blocks of the previous run");
    // ... and the next start keeps this run's, replacing the older ones.
    takeAndRecord(data::MessageShownError("segunda"));
    EXPECT_TRUE(log.startInRoot(dir.path()));
    EXPECT_TRUE(QString::fromUtf8(readBytes(dir.filePath("ExptLog.anterior.txt"))).contains("message: segunda"));
    EXPECT_EQ(QFile(path).size(), 0);
}

// What an operator typed never reaches the log through a conversion error; the
// kind of error and the field do.
TEST_F(ExceptionLogFile, ConversionErrorsLeaveOutTheTypedValue)
{
    ASSERT_TRUE(log.start(path));
    const QString typed = QStringLiteral("123.456.789-09 conta 12345-6");
    takeAndRecord(db::Error(QStringLiteral("conversion error from string \"%1\"").arg(typed), {335544334}, -413,
                            "22018"));
    takeAndRecord(ds::ConversionError(
        QStringLiteral("'%1' não é um número inteiro válido para o campo Matrícula").arg(typed)));
    takeAndRecord(data::ConversionError(QStringLiteral("Linha 3: '%1' não é um valor válido.").arg(typed).toStdString()));
    const QString text = QString::fromUtf8(readBytes(path));
    EXPECT_FALSE(text.contains("123.456")) << text.toStdString();
    EXPECT_TRUE(text.contains("message: conversion error from string (valor omitido)")) << text.toStdString();
    EXPECT_TRUE(text.contains("message: (valor omitido) não é um número inteiro válido para o campo Matrícula"));
    EXPECT_TRUE(text.contains("message: Linha 3: (valor omitido) não é um valor válido."));
    // Other errors keep their text whole.
    takeAndRecord(data::MessageShownError("Tabela 'FOLHA' em uso"));
    EXPECT_TRUE(QString::fromUtf8(readBytes(path)).contains("Tabela 'FOLHA' em uso"));
}

TEST_F(ExceptionLogFile, BlockLayoutOfTheProgramsOwnException)
{
    ASSERT_TRUE(log.start(path));
    takeAndRecord(data::MessageShownError("Não foi possivel montar a consulta."));
    const QByteArray bytes = readBytes(path);
    const QString text = QString::fromUtf8(bytes);
    ASSERT_TRUE(text.endsWith("\r\n\r\n\r\n")) << text.toStdString();   // empty line, and the file's second one
    EXPECT_FALSE(text.endsWith("\r\n\r\n\r\n\r\n"));
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], QString(56, '-'));
    EXPECT_EQ(lines[1], "New exception:");
    EXPECT_EQ(lines[2], "C++ exception, type data::MessageShownError, message: Não foi possivel montar a consulta.");
    EXPECT_EQ(lines[3], "Exception code: 3765269347");
    EXPECT_EQ(lines[4], "Exception flags: 1");
    EXPECT_EQ(lines[5], "Number of parameters: 1");
    EXPECT_TRUE(lines[6].startsWith("Address: ")) << lines[6].toStdString();
    EXPECT_TRUE(lines[7].startsWith("  ")) << lines[7].toStdString();   // the call stack
    // The block as built holds one empty line at its end; the file adds the second.
    const QString block = log.block(std::make_exception_ptr(data::MessageShownError("x")));
    EXPECT_TRUE(block.endsWith("\r\n\r\n"));
    EXPECT_FALSE(block.endsWith("\r\n\r\n\r\n"));
}

TEST_F(ExceptionLogFile, DatabaseErrorsAndForeignExceptions)
{
    ASSERT_TRUE(log.start(path));
    takeAndRecord(db::Error("violation of PRIMARY or UNIQUE KEY constraint", {335544665, 335545072}, -803, "23000"));
    takeAndRecord(42);
    const QStringList blocks = QString::fromUtf8(readBytes(path)).split(QString(56, '-') + "\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 2);
    const QStringList db = blocks[0].split("\r\n");
    EXPECT_EQ(db[1], "C++ exception, type db::Error, message: violation of PRIMARY or UNIQUE KEY constraint");
    EXPECT_EQ(db[2], "Exception code: 335544665");
    EXPECT_EQ(db[3], "Exception flags: 1");
    EXPECT_EQ(db[4], "Number of parameters: 2");
    const QStringList foreign = blocks[1].split("\r\n");
    EXPECT_EQ(foreign[0], "New exception:");
    EXPECT_EQ(foreign[1], "Exception code: 3765269347");   // no class line
    EXPECT_EQ(foreign[2], "Exception flags: 0");
    EXPECT_EQ(foreign[3], "Number of parameters: 0");
}

TEST_F(ExceptionLogFile, ARaisedAgainExceptionLeavesTwoBlocks)
{
    ASSERT_TRUE(log.start(path));
    try {
        try {
            throw std::runtime_error("interna");
        } catch (...) {
            log.record(std::current_exception());
            throw;
        }
    } catch (...) {
        log.record(std::current_exception());
    }
    EXPECT_EQ(QString::fromUtf8(readBytes(path)).count("New exception:"), 2);
}

TEST_F(ExceptionLogFile, NothingIsWrittenWhenTheFileCannotBeCreated)
{
    const QString missing = dir.filePath("nao-existe/ExptLog.txt");
    EXPECT_FALSE(log.start(missing));
    EXPECT_FALSE(log.writesToFile());
    takeAndRecord(std::runtime_error("x"));   // never raises
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ExceptionLogFile, SecretsAreMasked)
{
    ASSERT_TRUE(log.start(path));
    log.addSecret("s3nh@Forte");
    log.addSecret("");
    takeAndRecord(std::runtime_error("login recusado para a senha s3nh@Forte"));
    const QByteArray bytes = readBytes(path);
    EXPECT_FALSE(bytes.contains("s3nh@Forte"));
    EXPECT_TRUE(bytes.contains("login recusado para a senha ****"));
}

// A secret of four characters or more is masked wherever it stands, also
// inside a longer word; a shorter one only as a whole word. A secret that
// holds another is masked whole.
TEST_F(ExceptionLogFile, SecretsAreMaskedInsideWordsFromFourCharacters)
{
    ASSERT_TRUE(log.start(path));
    for (const char* secret : {"Segr3do", "Segr3do2024", "a", "abc"})
        log.addSecret(secret);
    const struct
    {
        const char* message;
        const char* logged;
    } cases[] = {
        {"senha Segr3do2 recusada", "senha ****2 recusada"},
        {"senha xSegr3do recusada", "senha x**** recusada"},
        {"senha Segr3do2024 recusada", "senha **** recusada"},
        {"a casa abc abcd", "**** casa **** abcd"},
    };
    for (const auto& c : cases)
        takeAndRecord(std::runtime_error(c.message));
    const QString text = QString::fromUtf8(readBytes(path));
    for (const auto& c : cases)
        EXPECT_TRUE(text.contains(QStringLiteral("message: ") + c.logged)) << c.message << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Segr3do"));
}

// The log holds statements and server texts of the payroll: the owner's
// only, the previous run's kept beside it too.
TEST_F(ExceptionLogFile, TheLogAndThePreviousOneAreTheOwnersOnly)
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a run of an older version");
    }
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(log.startInRoot(dir.path()));
    takeAndRecord(std::runtime_error("x"));
    for (const QString& f : {path, dir.filePath("ExptLog.anterior.txt")}) {
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
        EXPECT_EQ(QFile::permissions(f) & others, QFileDevice::Permissions()) << f.toStdString();
        EXPECT_EQ(QFile::permissions(f) & ownerOnly, ownerOnly) << f.toStdString();
    }
    // Removed while the program runs: the next block makes it again, the owner's only.
    ASSERT_TRUE(QFile::remove(path));
    takeAndRecord(std::runtime_error("y"));
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
}

TEST_F(ExceptionLogFile, AFailedConnectionLeavesNoPasswordInTheLog)
{
    ASSERT_TRUE(log.start(path));
    db::ConnectParams p;
    p.database = dir.filePath("nao-existe.fdb");
    p.password = "senhaDoAdministrador";
    try {
        db::Attachment::attach(p);
        FAIL() << "attached a missing database";
    } catch (...) {
        log.record(std::current_exception());
    }
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.contains("nao-existe.fdb"));   // the server's text is there
    EXPECT_FALSE(bytes.contains("senhaDoAdministrador"));
}

namespace {

// The log of the running program with the catch hook on, writing to a file of
// the test's own; switched off again at the end.
struct CaughtExceptions : ::testing::Test
{
    QTemporaryDir dir;
    QString path;
    data::ExceptionLog& log = data::ExceptionLog::global();

    void SetUp() override
    {
        path = dir.filePath("ExptLog.txt");
        log.setDebugOutput(false);
        ASSERT_TRUE(log.start(path));
        data::ExceptionLog::setLogCaughtExceptions(true);
    }
    void TearDown() override
    {
        data::ExceptionLog::setLogCaughtExceptions(false);
        log.stop();
        log.clearSecrets();
    }
    QString text() const { return QString::fromUtf8(readBytes(path)); }
    int blocks() const { return int(text().count("New exception:")); }
};

// A routine that looks at the type of the exception it was given, as the
// application's handler does.
QString kindOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::runtime_error&) {
        return "runtime";
    } catch (...) {
        return "other";
    }
}

} // namespace

TEST_F(CaughtExceptions, EveryHandlerLeavesOneBlockAlsoWhenItIgnoresTheException)
{
    try {
        throw std::runtime_error("ignorada pelo chamador");
    } catch (...) {
        // swallowed, as a routine that goes on without the SAGRES-PB base does
    }
    EXPECT_EQ(blocks(), 1);
    EXPECT_TRUE(text().contains("C++ exception, type std::runtime_error, message: ignorada pelo chamador"));

    // Raised again and taken outside: a second block.
    try {
        try {
            throw std::logic_error("de novo");
        } catch (...) {
            throw;
        }
    } catch (...) {
    }
    EXPECT_EQ(blocks(), 3);

    // Looked at inside its handler, and recorded there explicitly: still one block.
    try {
        throw std::runtime_error("examinada");
    } catch (...) {
        EXPECT_EQ(kindOf(std::current_exception()), "runtime");
        log.record(std::current_exception());
    }
    EXPECT_EQ(blocks(), 4);

    // Switched off: nothing.
    data::ExceptionLog::setLogCaughtExceptions(false);
    try {
        throw std::runtime_error("sem registro");
    } catch (...) {
    }
    EXPECT_EQ(blocks(), 4);
}

TEST_F(CaughtExceptions, ShortSecretsAreMaskedAsWordsWithoutGarblingTheText)
{
    {
        const data::ExceptionLog::SecretScope typed(log, "a");
        log.addSecret("quiltbarn");
        try {
            throw std::runtime_error("a senha a da conta quiltbarn falhou na tabela PARAMETRO");
        } catch (...) {
        }
    }
    try {
        throw std::runtime_error("depois a tentativa: a");
    } catch (...) {
    }
    const QString t = text();
    EXPECT_TRUE(t.contains("message: **** senha **** da conta **** falhou na tabela PARAMETRO")) << t.toStdString();
    // The scope ended: the one-letter password no longer touches later blocks.
    EXPECT_TRUE(t.contains("message: depois a tentativa: a")) << t.toStdString();
    EXPECT_FALSE(t.contains("quiltbarn"));
}

} // namespace exception_log_test
