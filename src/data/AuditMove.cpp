/*
 * Moves staged audit operations from the main database into the audit database, in groups, so that
 * an interrupted move neither loses nor repeats them. Staged rows arrive either as length-prefixed
 * text or from typed tables found in the catalogue, and both become the same operation structure.
 * A group is read and deleted in one main transaction, encoded as bytes for a server-side block
 * that inserts it in the audit database, and the audit side is committed before the main side. The
 * key table LOG_MOVED, written with the operations, tells the next run what had already arrived.
 */
#include "data/AuditMove.h"

#include "data/ExceptionLog.h"
#include "platform/db/Identifier.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace data {

namespace auditmove_impl {

// The table name and the operation's description are among these twelve. A typed staging table has
// neither as a column: the first comes from its own name, the second from S_OP.
constexpr int kHeaderFields = 12;

// The header columns of a typed staging table, in the order they are read.
const char* const kTypedHeader = "ID, S_OP, S_USUARIO, S_CHAVE, S_DB_USER, S_TRANSACAO, S_ENDERECO, S_PROTOCOLO, "
                                 "S_ISOLAMENTO, CAST(S_DIA AS VARCHAR(10)), CAST(S_HORA AS VARCHAR(20))";
// Must equal the number of columns in kTypedHeader: readTypedStaging takes it as the index of the
// first value pair, so a column added there without changing this would shift the values.
constexpr int kTypedHeaderColumns = 11;
const char* const kTypedPrefix = "LOG_STAGING_";

// The audit database reads a batch of operations, each field written as its
// length in bytes, ":" and its UTF-8 bytes (positions in a single-byte text
// cost nothing to reach): the staging id, the twelve header fields (already
// as the columns take them: table in capitals, the operation's word, the
// transaction number only when it is a whole number), the number of columns,
// then name, new and old value of each. The ids of the operations and their
// columns are handed in, taken from the generators once per group. Values are
// cut to 255 characters and kept whole in the blob columns when longer, as
// the logging procedures of the audit database always did.
QString batchBlock(int bytes)
{
    // Emits the statements that read one field at P and leave P on the next. With "5:FOLHA" at P =
    // 1, K is 2, N is 5, the value starts at 3 and P becomes 8.
    auto field = [](const char* var) {
        return QStringLiteral("    K = POSITION(':', S, P);\n"
                              "    N = CAST(SUBSTRING(S FROM P FOR K - P) AS INTEGER);\n"
                              "    %1 = SUBSTRING(S FROM K + 1 FOR N);\n"
                              "    P = K + 1 + N;\n")
            .arg(QLatin1String(var));
    };
    // S has no character set, so POSITION and SUBSTRING count bytes, as the lengths written by
    // appendField do. ID and DID start one below the ids handed in because the loops add one
    // before each insert.
    QString b = QStringLiteral(
        "EXECUTE BLOCK (DADOS VARCHAR(%1) CHARACTER SET OCTETS = :DADOS, "
        "ORIGEM CHAR(16) CHARACTER SET OCTETS = :ORIGEM, OPER_ID BIGINT = :OPER_ID, DATA_ID BIGINT = :DATA_ID)\n"
        "AS\n"
        "DECLARE VARIABLE S VARCHAR(%1) CHARACTER SET NONE;\n"
        "DECLARE VARIABLE P INTEGER;\n"
        "DECLARE VARIABLE L INTEGER;\n"
        "DECLARE VARIABLE K INTEGER;\n"
        "DECLARE VARIABLE N INTEGER;\n"
        "DECLARE VARIABLE C INTEGER;\n"
        "DECLARE VARIABLE ID BIGINT;\n"
        "DECLARE VARIABLE DID BIGINT;\n"
        "DECLARE VARIABLE SID VARCHAR(20);\n"
        "DECLARE VARIABLE CN VARCHAR(10);\n"
        "DECLARE VARIABLE TABELA VARCHAR(31);\n"
        "DECLARE VARIABLE OP VARCHAR(1);\n"
        "DECLARE VARIABLE DESCR VARCHAR(60);\n"
        "DECLARE VARIABLE USUARIO VARCHAR(50);\n"
        "DECLARE VARIABLE PK VARCHAR(50);\n"
        "DECLARE VARIABLE DBUSER VARCHAR(64);\n"
        "DECLARE VARIABLE TRANSACAO VARCHAR(20);\n"
        "DECLARE VARIABLE ENDERECO VARCHAR(255);\n"
        "DECLARE VARIABLE PROTOCOLO VARCHAR(255);\n"
        "DECLARE VARIABLE ISOLAMENTO VARCHAR(255);\n"
        "DECLARE VARIABLE DIA VARCHAR(10);\n"
        "DECLARE VARIABLE HORA VARCHAR(20);\n"
        "DECLARE VARIABLE COLUNA VARCHAR(31);\n"
        "DECLARE VARIABLE NOVO VARCHAR(2046);\n"
        "DECLARE VARIABLE ANTIGO VARCHAR(2046);\n"
        "BEGIN\n"
        "  S = DADOS;\n"
        "  L = OCTET_LENGTH(S);\n"
        "  P = 1;\n"
        "  ID = OPER_ID - 1;\n"
        "  DID = DATA_ID - 1;\n"
        "  WHILE (P <= L) DO\n"
        "  BEGIN\n")
                    .arg(bytes);
    // This order is the order in which encodeForAudit appends the fields. The stream carries no
    // field names, so a change in one must be made in the other.
    for (const char* v : {"SID", "TABELA", "OP", "DESCR", "USUARIO", "PK", "DBUSER", "TRANSACAO", "ENDERECO",
                          "PROTOCOLO", "ISOLAMENTO", "DIA", "HORA", "CN"})
        b += field(v);
    // The LOG_MOVED key goes in with the operation it stands for, in the same transaction, so
    // neither can be committed without the other. An empty TRANSACAO becomes NULL before the cast,
    // which would fail on an empty string.
    b += QStringLiteral(
        "    ID = ID + 1;\n"
        "    INSERT INTO LOG_MOVED (ORIGIN, STAGING_ID, IDLOGOPER) VALUES (:ORIGEM, CAST(:SID AS BIGINT), :ID);\n"
        "    INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME,\n"
        "                                SYSTIME, HORA, TRANSACTIONID, CLIENT_ADDRESS, NETWORK_PROTOCOL,\n"
        "                                TR_ISOLATION, PK1)\n"
        "    VALUES (:ID, :TABELA, :OP, :DESCR, :USUARIO, :DBUSER, CAST(:DIA AS DATE), CAST(:HORA AS TIME),\n"
        "            IIF(:TRANSACAO = '', NULL, CAST(:TRANSACAO AS INTEGER)), :ENDERECO, :PROTOCOLO, :ISOLAMENTO, :PK);\n"
        "    C = CAST(CN AS INTEGER);\n"
        "    WHILE (C > 0) DO\n"
        "    BEGIN\n");
    // Same reading code as for the header, only indented further for the inner loop. The new value
    // comes before the old one here, although the insert below lists the old one first.
    for (const char* v : {"COLUNA", "NOVO", "ANTIGO"})
        b += QStringLiteral("  ") + field(v).replace(QStringLiteral("\n    "), QStringLiteral("\n      "));
    b += QStringLiteral(
        "      DID = DID + 1;\n"
        "      INSERT INTO LOG_DATA (ID, IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE, OLD_BLOB, NEW_BLOB)\n"
        "      VALUES (:DID, :ID, :COLUNA, LEFT(:ANTIGO, 255), LEFT(:NOVO, 255),\n"
        "              IIF(CHAR_LENGTH(:ANTIGO) > 255, :ANTIGO, NULL), IIF(CHAR_LENGTH(:NOVO) > 255, :NOVO, NULL));\n"
        "      C = C - 1;\n"
        "    END\n"
        "  END\n"
        "END");
    return b;
}

// The values of an operation as the audit columns take them.
QString operationLetter(const AuditOperation& op)
{
    // The column still receives a letter when the staged operation has none.
    return op.operation.isEmpty() ? QStringLiteral("?") : op.operation;
}

// The description decides, and the operation's letter stands in when it is empty: an empty
// description with "D" gives EXCLUSAO. Any other description passes through unchanged, and an
// unknown letter without a description gives an empty string.
QString operationWord(const AuditOperation& op)
{
    const QString d = op.operationDesc.isEmpty() ? op.operation : op.operationDesc;
    if (d == QLatin1String("I"))
        return QStringLiteral("INSERCAO");
    if (d == QLatin1String("A"))
        return QStringLiteral("ALTERACAO");
    if (d == QLatin1String("D"))
        return QStringLiteral("EXCLUSAO");
    return op.operationDesc;
}

// The transaction number is kept only when it is a whole number of at most
// nine digits; anything else is left out rather than failing the move.
QString transactionNumber(const AuditOperation& op)
{
    // Nine digits reach at most 999999999, which fits the INTEGER the blocks cast to, while ten
    // digits could exceed 2147483647. A sign is no digit, so "-5" gives an empty string, stored as
    // NULL.
    const QString t = op.transactionId.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return {};
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return {};
    return t;
}

// The length is in bytes, not characters: "Ação" is four characters but is written as "6:" and its
// six UTF-8 bytes. The values therefore need no escaping, even when they contain ":".
void appendField(QByteArray& out, const QByteArray& bytes)
{
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
}

void appendField(QByteArray& out, const QString& value)
{
    appendField(out, value.toUtf8());
}

// Builds the form batchBlock reads, which is not the staging form: it starts with the staging id,
// counts bytes, and gives the number of columns where the staged text gives the length of the
// column part. Encoded operations can be joined end to end, since the column count tells where one
// ends.
QByteArray encodeForAudit(const AuditOperation& op)
{
    QByteArray out;
    // Only an estimate to save reallocations; longer values still fit because the array grows.
    out.reserve(256 + int(op.columns.size()) * 48);
    appendField(out, QByteArray::number(op.stagingId));
    appendField(out, op.tableName.toUpper());
    appendField(out, operationLetter(op));
    appendField(out, operationWord(op));
    for (const QString* f : {&op.user, &op.pk1, &op.dbUser})
        appendField(out, *f);
    appendField(out, transactionNumber(op));
    for (const QString* f : {&op.clientAddress, &op.networkProtocol, &op.isolation, &op.day, &op.time})
        appendField(out, *f);
    appendField(out, QByteArray::number(qsizetype(op.columns.size())));
    for (const auto& c : op.columns) {
        appendField(out, c.name.toUpper());
        appendField(out, c.newValue);
        appendField(out, c.oldValue);
    }
    return out;
}

// Walks a staged text from start to end and throws at the first thing that does not fit. It works
// on code points because stageOperationText counts them: a character outside the basic plane is
// one here but two units in a QString.
class Reader
{
public:
    explicit Reader(const QString& text) : m_cp(text.toUcs4()) {}

    bool atEnd() const { return m_pos >= m_cp.size(); }
    qsizetype pos() const { return m_pos; }

    // "<n>:" then n characters.
    QString field()
    {
        const qsizetype n = length();
        // Compares with what is left instead of adding n to the position, so a length reaching
        // past the end is refused before anything is copied.
        if (n > m_cp.size() - m_pos)
            throw std::runtime_error("campo além do fim");
        QString s = QString::fromUcs4(reinterpret_cast<const char32_t*>(m_cp.constData() + m_pos), n);
        m_pos += n;
        return s;
    }

    // Reads the digits and the ":" after them, leaving the position on the first character of the
    // content. Called alone it gives the length of the column part without consuming that part.
    qsizetype length()
    {
        qsizetype n = 0;
        bool digits = false;
        while (m_pos < m_cp.size() && m_cp[m_pos] >= '0' && m_cp[m_pos] <= '9') {
            n = n * 10 + (m_cp[m_pos] - '0');
            // Tested after each digit, so n is at most 16777216 before the next multiplication by
            // ten and cannot overflow, however many digits the text holds.
            if (n > (1 << 24))
                throw std::runtime_error("comprimento inválido");
            ++m_pos;
            digits = true;
        }
        // At least one digit is required, so a bare ":" is refused, whereas "0:" is a valid empty
        // field.
        if (!digits || m_pos >= m_cp.size() || m_cp[m_pos] != ':')
            throw std::runtime_error("comprimento ausente");
        ++m_pos;
        return n;
    }

private:
    QList<uint> m_cp;
    qsizetype m_pos = 0;
};

// Writes one operation without the batch block (an operation too large for
// one call): the same columns, conversions, ids and key, row by row.
void writeOperationRowByRow(db::Transaction& atx, const AuditOperation& op, const QByteArray& origin,
                            std::int64_t operId, std::int64_t firstDataId)
{
    // Without this key a repeated move would not find the operation among those written and would
    // insert it a second time.
    atx.execute(QStringLiteral("INSERT INTO LOG_MOVED (ORIGIN, STAGING_ID, IDLOGOPER) VALUES (:O, :S, :ID)"),
                {{QStringLiteral("O"), origin}, {QStringLiteral("S"), op.stagingId}, {QStringLiteral("ID"), operId}});
    // The values go through a block with typed parameters so that the date, time and transaction
    // number are converted by the same expressions as in batchBlock.
    db::Query o(atx, QStringLiteral(
        "EXECUTE BLOCK (ID BIGINT = :ID, TABELA VARCHAR(31) = :TABELA, OP VARCHAR(1) = :OP, "
        "DESCR VARCHAR(60) = :DESCR, USUARIO VARCHAR(50) = :USUARIO, DBUSER VARCHAR(64) = :DBUSER, "
        "DIA VARCHAR(10) = :DIA, HORA VARCHAR(20) = :HORA, TRANSACAO VARCHAR(20) = :TRANSACAO, "
        "ENDERECO VARCHAR(255) = :ENDERECO, PROTOCOLO VARCHAR(255) = :PROTOCOLO, "
        "ISOLAMENTO VARCHAR(255) = :ISOLAMENTO, PK VARCHAR(50) = :PK) AS "
        "BEGIN "
        "  INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME, SYSTIME, "
        "    HORA, TRANSACTIONID, CLIENT_ADDRESS, NETWORK_PROTOCOL, TR_ISOLATION, PK1) "
        "  VALUES (:ID, :TABELA, :OP, :DESCR, :USUARIO, :DBUSER, CAST(:DIA AS DATE), CAST(:HORA AS TIME), "
        "    IIF(:TRANSACAO = '', NULL, CAST(:TRANSACAO AS INTEGER)), :ENDERECO, :PROTOCOLO, :ISOLAMENTO, :PK); "
        "END"));
    o.bind("ID", operId).bind("TABELA", op.tableName.toUpper()).bind("OP", operationLetter(op));
    o.bind("DESCR", operationWord(op)).bind("USUARIO", op.user).bind("DBUSER", op.dbUser);
    o.bind("DIA", op.day).bind("HORA", op.time).bind("TRANSACAO", transactionNumber(op));
    o.bind("ENDERECO", op.clientAddress).bind("PROTOCOLO", op.networkProtocol).bind("ISOLAMENTO", op.isolation);
    o.bind("PK", op.pk1);
    o.executeUpdate();
    // One query serves the whole operation, bound again for each column.
    db::Query d(atx, QStringLiteral(
        "EXECUTE BLOCK (DID BIGINT = :DID, ID BIGINT = :ID, COLUNA VARCHAR(31) = :COLUNA, "
        "NOVO VARCHAR(2046) = :NOVO, ANTIGO VARCHAR(2046) = :ANTIGO) AS "
        "BEGIN "
        "  INSERT INTO LOG_DATA (ID, IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE, OLD_BLOB, NEW_BLOB) "
        "  VALUES (:DID, :ID, :COLUNA, LEFT(:ANTIGO, 255), LEFT(:NOVO, 255), "
        "    IIF(CHAR_LENGTH(:ANTIGO) > 255, :ANTIGO, NULL), IIF(CHAR_LENGTH(:NOVO) > 255, :NOVO, NULL)); "
        "END"));
    // The caller has reserved as many consecutive ids as the operation has columns, starting at
    // firstDataId; no generator is called here.
    std::int64_t did = firstDataId;
    for (const auto& c : op.columns) {
        d.bind("DID", did++).bind("ID", operId).bind("COLUNA", c.name.toUpper());
        d.bind("ANTIGO", c.oldValue).bind("NOVO", c.newValue);
        d.executeUpdate();
    }
}

// The name is compared as the catalogue stores it, so it must be given in capitals for tables
// created without quotes. Views are in RDB$RELATIONS too and would count.
bool tableExists(db::Transaction& tx, const QString& name)
{
    return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"),
                      {{QStringLiteral("N"), name}})
               .toInt()
        > 0;
}

// Runs a schema statement that an older database may need; another program
// doing the same at the same moment is no failure.
void createIfMissing(db::Attachment& att, const QString& table, const QString& ddl)
{
    db::Transaction tx(att, {db::Isolation::ReadCommittedRecVersion, false, false, 0});
    if (tableExists(tx, table)) {
        tx.commit();
        return;
    }
    try {
        tx.executeImmediate(ddl);
        tx.commit();
    } catch (const db::Error&) {
        // The failure may come from the statement or from the commit, so the transaction is rolled
        // back only if it is still open. A new transaction then looks again: if the table is
        // there, someone else created it and the error is dropped; otherwise the original error
        // goes on to the caller.
        if (tx.isActive())
            tx.rollback();
        db::Transaction check(att);
        const bool there = tableExists(check, table);
        check.commit();
        if (!there)
            throw;
    }
}

// A typed staging table: LOG_STAGING_<table>, its header, then N_/O_ pairs.
struct TypedStaging
{
    QString stagingTable;   // LOG_STAGING_FOLHA
    QString tableName;      // FOLHA
    QStringList columns;    // the recorded columns, in order
    QString select;         // reads FIRST :n rows in id order, values as text
};

// Builds the list from the catalogue, so a new staging table needs no change here as long as it
// follows the naming and has the header columns. LOG_STAGING itself does not match the prefix,
// which ends in an underscore.
std::vector<TypedStaging> typedStagings(db::Transaction& tx)
{
    std::vector<TypedStaging> out;
    QStringList tables;
    {
        // The names as the catalogue keeps them (only the padding taken off):
        // they are pasted into the statements below, so each must be plain.
        db::Query q(tx, QStringLiteral("SELECT TRIM(TRAILING FROM RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE RDB$RELATION_NAME STARTING WITH 'LOG_STAGING_' "
                                       "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                       "ORDER BY RDB$RELATION_NAME"));
        q.execute();
        while (q.next()) {
            const QString t = q.value(0).toString();
            // Identifiers cannot be bound as parameters, so this test and the one on the column
            // names are what keep the assembled statements well formed.
            if (!db::isPlainIdentifier(t))
                throw std::runtime_error("Tabela de auditoria pendente de nome inválido: \"" + t.toStdString() + "\"");
            tables << t;
        }
    }
    for (const QString& t : tables) {
        TypedStaging s;
        s.stagingTable = t;
        s.tableName = t.mid(int(qstrlen(kTypedPrefix)));
        db::Query q(tx, QStringLiteral("SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                                       "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION"));
        q.bind(QStringLiteral("T"), t);
        q.execute();
        QStringList olds;
        QString values;
        std::vector<std::pair<QString, int>> news;
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!db::isPlainIdentifier(name))
                throw std::runtime_error("Tabela de auditoria pendente " + t.toStdString() + " com coluna de nome inválido: \""
                                         + name.toStdString() + "\"");
            const std::int64_t type = q.value(1).toInt();
            // Text is cast to its own length; numbers, dates and times fit in 64.
            int width = 64;
            // The lower bound of 1 keeps a zero length from producing VARCHAR(0), which is not a
            // valid type. The 2046 below is the size the audit blocks declare for NOVO and ANTIGO.
            if (type == 14 || type == 37)
                width = int(std::max<std::int64_t>(1, q.value(2).toInt()));
            else if (type == 261)
                width = 2046;
            // The header columns match neither prefix and are passed over; kTypedHeader already
            // reads them.
            if (name.startsWith(QLatin1String("N_")))
                news.push_back({name.mid(2), width});
            else if (name.startsWith(QLatin1String("O_")))
                olds << name.mid(2);
        }
        q.close();
        for (const auto& [c, width] : news) {
            // The statement compares N_ with O_, so a column lacking its earlier value stops the
            // move with a clear message instead of an SQL error later.
            if (!olds.contains(c))
                throw std::runtime_error("Tabela de auditoria pendente sem o valor anterior de " + c.toStdString()
                                         + ": " + t.toStdString());
            s.columns << c;
            // Only a column whose value changed is recorded (null to a value
            // and back included); a null is recorded as ''.
            const QString cond = QStringLiteral("N_%1 IS DISTINCT FROM O_%1").arg(c);
            // A NULL in the result means "not changed", not "null value", and readTypedStaging
            // depends on that. New 10 and old 10 give NULL for both; new null and old 10 give ''
            // and '10'. Without the COALESCE a column set to null would be dropped as unchanged.
            values += QStringLiteral(", IIF(%1, COALESCE(CAST(N_%2 AS VARCHAR(%3) CHARACTER SET UTF8), ''), NULL)"
                                     ", IIF(%1, COALESCE(CAST(O_%2 AS VARCHAR(%3) CHARACTER SET UTF8), ''), NULL)")
                          .arg(cond, c)
                          .arg(width);
        }
        // The %1 after FIRST stays open on purpose: readTypedStaging fills it with the group size.
        s.select = QStringLiteral("SELECT FIRST %1 ") + QLatin1String(kTypedHeader) + values + QStringLiteral(" FROM ")
            + t + QStringLiteral(" ORDER BY ID");
        out.push_back(std::move(s));
    }
    return out;
}

// A staged row read in a group: its operation and the table it came from
// (0: LOG_STAGING, k: the k-th typed staging table).
struct Staged
{
    AuditOperation op;
    // Indexes the counts in moveAuditRecords, which decide the tables to delete from and how many
    // rows each must lose.
    std::size_t source = 0;
};

void readTextStaging(db::Transaction& mtx, int perGroup, std::vector<Staged>& out)
{
    db::Query q(mtx, QStringLiteral("SELECT FIRST %1 ID, DADOS, DADOS_BLOB FROM LOG_STAGING ORDER BY ID").arg(perGroup));
    q.execute();
    while (q.next()) {
        const std::int64_t id = q.value(0).toInt();
        // The text is in DADOS, or in DADOS_BLOB when DADOS is null.
        const QString text = q.isNull("DADOS") ? q.value(2).toString() : q.value(1).toString();
        Staged s;
        try {
            s.op = parseStagedOperation(text);
        } catch (const std::runtime_error& e) {
            // Adds the row's id so that the bad record can be found. The error ends the move while
            // the group is still being read, so none of its rows has been deleted.
            throw std::runtime_error(std::string(e.what()) + " (LOG_STAGING.ID " + std::to_string(id) + ")");
        }
        // The staged text does not contain its own id; it comes from the column and later becomes
        // the key in LOG_MOVED.
        s.op.stagingId = id;
        out.push_back(std::move(s));
    }
}

void readTypedStaging(db::Transaction& mtx, const TypedStaging& t, std::size_t source, int perGroup,
                      std::vector<Staged>& out)
{
    db::Query q(mtx, t.select.arg(perGroup));
    q.execute();
    while (q.next()) {
        Staged s;
        s.source = source;
        AuditOperation& op = s.op;
        op.stagingId = q.value(0).toInt();
        op.tableName = t.tableName;
        op.operation = q.value(1).toString().trimmed();
        // A typed table records only the letter; copying it here lets operationWord turn it into
        // the word.
        op.operationDesc = op.operation;
        op.user = q.value(2).toString();
        op.pk1 = q.value(3).toString();
        op.dbUser = q.value(4).toString();
        op.transactionId = q.value(5).isNull() ? QString() : q.value(5).toString();
        op.clientAddress = q.value(6).toString();
        op.networkProtocol = q.value(7).toString();
        op.isolation = q.value(8).toString();
        op.day = q.value(9).toString();
        op.time = q.value(10).toString();
        for (int c = 0; c < t.columns.size(); ++c) {
            // The pairs follow the header: the first recorded column is at 11 and 12, the second
            // at 13 and 14, new value first.
            const int at = kTypedHeaderColumns + 2 * c;
            db::Value nv = q.value(at);
            if (nv.isNull())
                continue;
            op.columns.push_back({t.columns[c], nv.toString(), q.value(at + 1).toString()});
        }
        // A row with no changed column is kept as well. It has nothing to write in the audit
        // database, but it must be counted and deleted, or it would be read again in the next
        // group.
        out.push_back(std::move(s));
    }
}

} // namespace auditmove_impl

using namespace auditmove_impl;

const char* auditMovePointName(AuditMovePoint point)
{
    switch (point) {
    case AuditMovePoint::Read: return "lido";
    case AuditMovePoint::Deleted: return "excluido";
    case AuditMovePoint::Written: return "gravado";
    case AuditMovePoint::AuditCommitted: return "auditoria-confirmada";
    case AuditMovePoint::MainCommitted: return "principal-confirmado";
    }
    return "?";
}

// Inverse of stageOperationText: twelve header fields, the length of the column part in
// characters, then name, new and old value of each column. The staging id is left for the caller
// to set.
AuditOperation parseStagedOperation(const QString& text)
{
    AuditOperation op;
    try {
        Reader r(text);
        // The positions carry the meaning, so this order must stay the same as the one in
        // stageOperationText.
        QString* head[kHeaderFields] = {&op.tableName, &op.operation, &op.operationDesc, &op.user, &op.pk1,
                                        &op.dbUser, &op.transactionId, &op.clientAddress, &op.networkProtocol,
                                        &op.isolation, &op.day, &op.time};
        for (QString* f : head)
            *f = r.field();
        const qsizetype rest = r.length();
        const qsizetype end = r.pos() + rest;
        while (r.pos() < end) {
            AuditOperation::Column c;
            c.name = r.field();
            c.newValue = r.field();
            c.oldValue = r.field();
            op.columns.push_back(std::move(c));
        }
        // A last field running past the declared length makes the position differ from end, and
        // text left over after it fails atEnd. An operation without columns is refused too.
        if (r.pos() != end || !r.atEnd() || op.columns.empty())
            throw std::runtime_error("colunas incompletas");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Registro de auditoria pendente inválido: ") + e.what());
    }
    return op;
}

// Lengths count code points, as Reader does. A column NOME changed from empty to ANA gives
// "4:NOME3:ANA0:", 13 characters, so the column part is written as "13:4:NOME3:ANA0:". The
// operation needs at least one column to be read back by parseStagedOperation.
QString stageOperationText(const AuditOperation& op)
{
    auto field = [](const QString& s) { return QString::number(s.toUcs4().size()) + u':' + s; };
    QString head;
    for (const QString* f : {&op.tableName, &op.operation, &op.operationDesc, &op.user, &op.pk1, &op.dbUser,
                             &op.transactionId, &op.clientAddress, &op.networkProtocol, &op.isolation, &op.day,
                             &op.time})
        head += field(*f);
    QString cols;
    for (const auto& c : op.columns)
        cols += field(c.name) + field(c.newValue) + field(c.oldValue);
    return head + QString::number(cols.toUcs4().size()) + u':' + cols;
}

bool stagesAuditRecords(db::Transaction& mainTx)
{
    return tableExists(mainTx, QStringLiteral("LOG_STAGING"));
}

// Must run before a group is moved: it makes sure both tables exist, returns the identity under
// which this main database's rows are keyed, and brings the staging generator past the ids already
// used.
QByteArray prepareAuditMove(db::Attachment& main, db::Attachment& audit)
{
    // The key pairs the origin with the staging id because several main databases may share one
    // audit database, each with its own numbering. The descending index serves the search for the
    // highest id below.
    createIfMissing(audit, QStringLiteral("LOG_MOVED"),
                    QStringLiteral("CREATE TABLE LOG_MOVED (ORIGIN CHAR(16) CHARACTER SET OCTETS NOT NULL, "
                                   "STAGING_ID BIGINT NOT NULL, IDLOGOPER BIGINT NOT NULL, "
                                   "CONSTRAINT PK_LOG_MOVED PRIMARY KEY (ORIGIN, STAGING_ID) "
                                   "USING DESCENDING INDEX PK_LOG_MOVED)"));
    createIfMissing(main, QStringLiteral("LOG_ORIGIN"),
                    QStringLiteral("CREATE TABLE LOG_ORIGIN (ORIGIN CHAR(16) CHARACTER SET OCTETS NOT NULL, "
                                   "CONSTRAINT PK_LOG_ORIGIN PRIMARY KEY (ORIGIN))"));

    db::Transaction mtx(main, {db::Isolation::ReadCommittedRecVersion, true, false, 10});
    QByteArray origin = db::scalar(mtx, QStringLiteral("SELECT FIRST 1 ORIGIN FROM LOG_ORIGIN")).toBytes();
    if (origin.isEmpty()) {
        // The server generates the identity, so it is read back after the insert. It is committed
        // before the audit database can hold a key that uses it.
        mtx.execute(QStringLiteral("INSERT INTO LOG_ORIGIN (ORIGIN) SELECT GEN_UUID() FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM LOG_ORIGIN)"));
        mtx.commitRetaining();
        origin = db::scalar(mtx, QStringLiteral("SELECT FIRST 1 ORIGIN FROM LOG_ORIGIN")).toBytes();
    }

    db::Transaction atx(audit, {db::Isolation::ReadCommittedRecVersion, false, true, 0});
    const db::Value last = db::scalar(atx, QStringLiteral("SELECT FIRST 1 STAGING_ID FROM LOG_MOVED WHERE ORIGIN = :O "
                                                          "ORDER BY ORIGIN DESC, STAGING_ID DESC"),
                                      {{QStringLiteral("O"), origin}});
    atx.commit();
    // A generator behind the last moved id, as after the main database is replaced by an earlier
    // copy, would hand out ids already in LOG_MOVED, and new operations would be taken for written
    // ones and only deleted. With 1500 as the last id and the generator at 1200, it advances by
    // 300.
    if (!last.isNull()) {
        const std::int64_t current =
            db::scalar(mtx, QStringLiteral("SELECT GEN_ID(GEN_LOG_STAGING_ID, 0) FROM RDB$DATABASE")).toInt();
        if (current < last.toInt())
            main.nextValue(mtx, QStringLiteral("GEN_LOG_STAGING_ID"), last.toInt() - current);
    }
    mtx.commit();
    return origin;
}

// Returns the number of staged rows taken out of the main database, including those with nothing
// to write or already written by an earlier run. Groups are committed one by one, so an exception
// leaves the earlier ones moved.
std::int64_t moveAuditRecords(db::Attachment& main, db::Attachment& audit, const AuditMoveOptions& options)
{
    const int perGroup = std::max(1, options.operationsPerTransaction);
    // The same limit sizes the block's VARCHAR parameter and caps a batch, so both must come from
    // this value. 32000 stays below the largest VARCHAR Firebird accepts, 32765 bytes.
    const int batchLimit = std::clamp(options.batchBytes, 1, 32000);
    auto reach = [&](AuditMovePoint p) {
        if (options.atPoint)
            options.atPoint(p);
    };
    const QByteArray origin = prepareAuditMove(main, audit);
    std::vector<TypedStaging> typed;
    {
        db::Transaction tx(main, {db::Isolation::ReadCommittedRecVersion, false, true, 0});
        typed = typedStagings(tx);
        tx.commit();
    }
    const QString blockText = batchBlock(batchLimit);

    std::int64_t moved = 0;
    for (;;) {
        // The main side reads and deletes in one snapshot: the deletes reach
        // exactly the rows read, never one committed meanwhile.
        db::Transaction mtx(main, {db::Isolation::Snapshot, false, false, 0});
        std::vector<Staged> rows;
        // Each table may give a whole group, since the lowest ids could all be in one of them; the
        // surplus is cut after sorting.
        readTextStaging(mtx, perGroup, rows);
        for (std::size_t k = 0; k < typed.size(); ++k)
            readTypedStaging(mtx, typed[k], k + 1, perGroup, rows);
        if (rows.empty()) {
            mtx.rollback();
            return moved;
        }
        // In staging order across the tables: the group is the first rows of
        // that order, so each table gives the rows up to the group's last id.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Staged& a, const Staged& b) { return a.op.stagingId < b.op.stagingId; });
        // With groups of 100, 80 text rows and 50 typed rows make 130: the first 100 by id are
        // kept and the other 30 stay staged for the next turn.
        const bool more = rows.size() > std::size_t(perGroup);
        if (more)
            rows.resize(std::size_t(perGroup));
        const std::int64_t lastId = rows.back().op.stagingId;
        std::vector<std::int64_t> taken(typed.size() + 1, 0);
        for (const Staged& s : rows)
            ++taken[s.source];
        reach(AuditMovePoint::Read);

        // The rows are deleted first, uncommitted: a second mover that has
        // read them fails here (lock conflict) before it writes anything. The
        // deletes take effect only with the main commit, after the keys of the
        // operations are committed in the audit database.
        for (std::size_t k = 0; k < taken.size(); ++k) {
            if (taken[k] == 0)
                continue;
            const QString table = k == 0 ? QStringLiteral("LOG_STAGING") : typed[k - 1].stagingTable;
            const std::int64_t deleted = mtx.execute(QStringLiteral("DELETE FROM %1 WHERE ID <= :ID").arg(table),
                                                     {{QStringLiteral("ID"), lastId}});
            // The delete goes by id range, not by the list of rows read, so the counts must agree;
            // a difference would mean removing rows that were never copied.
            if (deleted != taken[k])
                throw std::runtime_error("Registros de auditoria pendentes mudaram durante a transferência.");
        }
        reach(AuditMovePoint::Deleted);

        db::Transaction atx(audit, {db::Isolation::ReadCommittedRecVersion, false, false, 0});
        // Operations a move interrupted after its audit commit wrote already.
        std::unordered_set<std::int64_t> written;
        {
            db::Query q(atx, QStringLiteral("SELECT STAGING_ID FROM LOG_MOVED WHERE ORIGIN = :O "
                                            "AND STAGING_ID BETWEEN :A AND :B"));
            q.bind(QStringLiteral("O"), origin)
                .bind(QStringLiteral("A"), rows.front().op.stagingId)
                .bind(QStringLiteral("B"), lastId);
            q.execute();
            while (q.next())
                written.insert(q.value(0).toInt());
        }
        // Counted beforehand so the generators are advanced once for the group. The condition must
        // be the same as in the writing loop below, or the ids reserved and the ids used would
        // part.
        std::int64_t operations = 0;
        std::int64_t columns = 0;
        for (const Staged& s : rows)
            if (!s.op.columns.empty() && !written.count(s.op.stagingId)) {
                ++operations;
                columns += std::int64_t(s.op.columns.size());
            }
        // The generator returns the last id of the reserved range: if it stood at 500 and three
        // operations are needed, it returns 503 and the first id is 503 - 3 + 1 = 501.
        if (operations > 0) {
            // Ids given from the group, not a generator call per row.
            std::int64_t operId =
                audit.nextValue(atx, QStringLiteral("GEN_LOG_OPERATIONS_ID"), operations) - operations + 1;
            std::int64_t dataId =
                columns > 0 ? audit.nextValue(atx, QStringLiteral("GEN_LOG_DATA_ID"), columns) - columns + 1 : 0;
            db::Query block(atx, blockText);
            QByteArray batch;
            // The ids of the first operation in the pending batch, while operId and dataId are the
            // next to be given. The block counts up from these two by itself, so a batch must hold
            // consecutive operations.
            std::int64_t batchOperId = operId;
            std::int64_t batchDataId = dataId;
            auto flush = [&] {
                if (batch.isEmpty())
                    return;
                block.bind(QStringLiteral("DADOS"), batch)
                    .bind(QStringLiteral("ORIGEM"), origin)
                    .bind(QStringLiteral("OPER_ID"), batchOperId)
                    .bind(QStringLiteral("DATA_ID"), batchDataId);
                block.executeUpdate();
                batch.clear();
                // Flushing happens before the current operation takes its ids, so these are
                // already the ids with which the next batch begins.
                batchOperId = operId;
                batchDataId = dataId;
            };
            for (const Staged& s : rows) {
                if (s.op.columns.empty() || written.count(s.op.stagingId))
                    continue;
                const QByteArray enc = encodeForAudit(s.op);
                if (enc.size() > batchLimit) {
                    // The pending batch goes first because its numbering cannot skip an id. With
                    // 501 and 502 waiting and 503 too large, the batch is written, 503 goes row by
                    // row, and the next batch starts at 504.
                    flush();
                    writeOperationRowByRow(atx, s.op, origin, operId, dataId);
                    batchOperId = ++operId;
                    dataId += std::int64_t(s.op.columns.size());
                    batchDataId = dataId;
                    continue;
                }
                if (batch.size() + enc.size() > batchLimit)
                    flush();
                batch += enc;
                ++operId;
                dataId += std::int64_t(s.op.columns.size());
            }
            flush();
        }
        reach(AuditMovePoint::Written);
        // The audit side must commit first. If the process ends before the main commit, the
        // deletes are undone, and the next run finds the keys in LOG_MOVED and only deletes the
        // rows. In the other order the operations would be lost.
        atx.commit();
        reach(AuditMovePoint::AuditCommitted);
        mtx.commit();
        reach(AuditMovePoint::MainCommitted);
        moved += std::int64_t(rows.size());
        // A full group may have more behind it, so the loop goes round again and ends at the
        // latest when a read finds no rows.
        if (!more && rows.size() < std::size_t(perGroup))
            return moved;
    }
}

// For callers that must not fail because of the audit move. A lock conflict is not recorded, as it
// is what a second mover gets when another already holds the rows. On failure it returns 0, even
// if earlier groups were committed.
std::int64_t moveAuditRecordsLogged(db::Attachment& main, db::Attachment& audit) noexcept
{
    try {
        return moveAuditRecords(main, audit);
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            ExceptionLog::global().record(std::current_exception());
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
    return 0;
}

} // namespace data
