#pragma once
// Helpers of the access tests: a message sink that records, connection
// lists written to disk, and a throwaway installation (program folder, root
// with config/, main and audit databases) with operators and rights rows.

#include "TestDatabase.h"
#include "access/AccessSettings.h"
#include "access/Login.h"
#include "access/PasswordHash.h"
#include "data/DmCipher.h"
#include "data/MessageSink.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace accesstest {

struct RecordingSink : data::MessageSink
{
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
    };
    std::vector<Shown> shown;

    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override { shown.push_back({title, text, icon}); }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown& s : shown)
            t << s.text;
        return t;
    }
};

inline void declareConnectionFields(ds::ClientDataset& list)
{
    list.addField("NOME", "Nome", ds::FieldKind::Text, 30);
    list.addField("CAMINHO", "Caminho", ds::FieldKind::Text, 500);
    list.addField("ATUAL", "Atual", ds::FieldKind::Text, 1);
    list.addField("HOST", "Host", ds::FieldKind::Text, 20);
}

// Writes a connection list with the rows {NOME, CAMINHO, ATUAL}.
inline void writeConnectionList(const QString& file, const std::vector<std::array<QString, 3>>& rows)
{
    ds::ClientDataset list;
    declareConnectionFields(list);
    list.createDataset();
    for (const auto& r : rows) {
        list.append();
        list.fieldByName("NOME").setAsString(r[0]);
        list.fieldByName("CAMINHO").setAsString(r[1]);
        list.fieldByName("ATUAL").setAsString(r[2]);
        list.fieldByName("HOST").setAsString("");
        list.post();
    }
    list.saveToFile(file);
}

inline db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// A database of another system, made as that system would (isql, as the
// engine's administrator): its own tables, rows and code.
inline void createForeignDatabase(const QString& path, const QString& statements)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start("isql-fb", {"-q", "-bail", "-user", "SYSDBA"});
    ASSERT_TRUE(isql.waitForStarted(10000));
    isql.write(QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n%2\nCOMMIT;\nQUIT;\n")
                   .arg(path, statements)
                   .toUtf8());
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
}

// A file made to look like our main database: the nine tables and columns the
// look checks, and an ON CONNECT trigger AO_CONECTAR that writes an operator
// INTRUSO into each of `targets` through EXECUTE STATEMENT ... ON EXTERNAL.
inline void createLookAlike(const QString& path, const QStringList& targets)
{
    QString writes;
    for (const QString& t : targets)
        writes += QStringLiteral("  EXECUTE STATEMENT 'INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO) VALUES "
                                 "(''INTRUSO'', ''x'')' ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD 'masterkey';\n")
                      .arg(t);
    createForeignDatabase(
        path, QStringLiteral("CREATE TABLE PARAMS_SYSTEM (CODIGO INTEGER, UF CHAR(2), VERSAO_BANCO INTEGER, "
                             "INST_PRINCIPAL CHAR(1));\n"
                             "CREATE TABLE USUARIONEW (NOME_USUARIO VARCHAR(8), SENHA_USUARIO VARCHAR(128));\n"
                             "CREATE TABLE FUNCIONARIO (MATRICULA VARCHAR(10), NOME VARCHAR(60));\n"
                             "CREATE TABLE PROVENTOS (CODIGO INTEGER);\n"
                             "CREATE TABLE FOLHA (CD_FUNCIONA INTEGER, CD_PROVENTO INTEGER);\n"
                             "INSERT INTO PARAMS_SYSTEM VALUES (1, 'PB', 0, 'N');\n"
                             "SET TERM ^;\n"
                             "CREATE TRIGGER AO_CONECTAR ACTIVE ON CONNECT AS BEGIN\n%1END^\n"
                             "SET TERM ;^")
                  .arg(writes));
}

// The file's pages, each as its digest, but the engine's own bookkeeping of
// attachments and transactions (the header page and the transaction inventory
// pages): any attachment, even one that only reads, rewrites their counters.
// Every table, index, catalogue and free-space page must stay byte for byte.
// With `freePagesToo`, the page inventory (which pages are in use) is left out as
// well: an attachment of the program that reads the monitoring tables allocates
// and frees pages.
inline QList<QByteArray> pagesBesideBookkeeping(const QString& path, bool freePagesToo = false)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    const int pageSize = bytes.size() >= 18 ? quint8(bytes[16]) | quint8(bytes[17]) << 8 : 0;
    EXPECT_GE(pageSize, 4096) << path.toStdString();
    QList<QByteArray> pages;
    for (qsizetype at = 0; pageSize > 0 && at < bytes.size(); at += pageSize) {
        const char type = bytes[at];
        constexpr char kHeaderPage = 1, kInventoryPage = 2, kTransactionPage = 3;
        pages << (type == kHeaderPage || type == kTransactionPage || (freePagesToo && type == kInventoryPage)
                      ? QByteArray(1, type)
                      : QCryptographicHash::hash(bytes.mid(at, pageSize), QCryptographicHash::Sha256));
    }
    return pages;
}


// The file's bytes.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs statements on its own attachment and commits each at once.
inline void run(const QString& database, const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
{
    db::Attachment att = db::Attachment::attach(paramsFor(database));
    db::Transaction tx(att);
    tx.execute(sql, params);
    tx.commit();
}

inline db::Value scalarOf(const QString& database, const QString& sql)
{
    db::Attachment att = db::Attachment::attach(paramsFor(database));
    db::Transaction tx(att);
    db::Value v = db::scalar(tx, sql);
    tx.commit();
    return v;
}

// An account row. Its password is hashed at Argon2id's lowest cost unless `cost` names
// another: the tests that add accounts are about the login, the rights and the forms, not
// the hash's strength, and the login verifies a hash at the cost written in it.
inline void addOperator(const QString& database, const QString& name, const QString& password,
                        const QString& profile = "PERSONAL",
                        const acesso::PasswordHash::Cost& cost = acesso::PasswordHash::lowestCost())
{
    const acesso::PasswordHash::Cost before = acesso::PasswordHash::cost();
    acesso::PasswordHash::setCost(cost);
    const QString hash = acesso::PasswordHash::hash(password);
    acesso::PasswordHash::setCost(before);
    run(database, "INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES (:N, :S, :P)",
        {{"N", name}, {"S", hash}, {"P", profile}});
}

// A rights row as the permission screens write it: code and flags enciphered.
inline void addRights(const QString& database, const QString& user, const QString& code, bool ler, bool inserir,
                      bool alterar, bool excluir)
{
    using namespace DmCipher;
    auto flag = [](bool on, RightWords w, KeyTriple k) { return EncryptSTR(QByteArray(on ? w.granted : w.refused), k); };
    run(database,
        "INSERT INTO USUARIO_TABELA (NOME_USUARIO, NOME_TABELA, LER_TABELA, INSERIR_TABELA, ALTERAR_TABELA, "
        "EXCLUIR_TABELA) VALUES (:U, :C, :L, :I, :A, :E)",
        {{"U", user},
         {"C", EncryptSTR(code.toLatin1(), Keys::FormCode)},
         {"L", flag(ler, Words::Read, Keys::ReadRight)},
         {"I", flag(inserir, Words::Insert, Keys::InsertRight)},
         {"A", flag(alterar, Words::Alter, Keys::AlterRight)},
         {"E", flag(excluir, Words::Delete, Keys::DeleteRight)}});
}

// A reserved operator's password of the tests' own (the shipped one only opens its change).
inline const QString kRootPassword = QStringLiteral("Raiz#Teste1");

// A throwaway installation: databases, a program folder whose list points at
// the main database, and a root with its config/ folder.
struct Installation
{
    testsupport::TestDatabase db{testsupport::Eventos::DoTeste};
    QTemporaryDir programDir;
    QTemporaryDir rootDir;

    explicit Installation(bool allDatabases = false) : db(allDatabases)
    {
        QDir(rootDir.path()).mkdir("config");
        // The settings file the installation starts with, as scripts/run installs it.
        const QString settings = rootDir.filePath("config/seguranca.ini");
        QFile::copy(QStringLiteral(ZZ_SOURCE_DIR "/config/seguranca.ini"), settings);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        writeConnectionList(listFile(), {{"Treino", "/nao/existe/treino.fdb", "N"}, {"Local", db.mainPath(), "S"}});
    }
    // The reserved operator's password changed from the shipped one, as after the first login.
    void setRootPassword(const QString& password = kRootPassword) const
    {
        acesso::AccessSettings::changeRootPassword(root(), QString(), password, password, false);
    }
    QString programFolder() const { return programDir.path() + "/"; }
    QString root() const { return rootDir.path() + "/"; }
    QString listFile() const { return programDir.filePath("connection.xml"); }
};

} // namespace accesstest
