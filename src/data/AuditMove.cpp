#include "data/AuditMove.h"

#include "data/ExceptionLog.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace data {

namespace auditmove_impl {

constexpr int kHeaderFields = 12;

// The audit database reads a batch of operations, each field written as its
// length in bytes, ":" and its UTF-8 bytes (positions in a single-byte text
// cost nothing to reach), and writes them as the logging procedures of the
// audit database always did: the operation letter as a word in DESCRICAO, the
// transaction number only when it is a whole number, values cut to 255
// characters and kept whole in the blob columns when longer.
const char* const kBatchBlock = R"(EXECUTE BLOCK (DADOS VARCHAR(@N@) CHARACTER SET OCTETS = :DADOS)
AS
DECLARE VARIABLE S VARCHAR(@N@) CHARACTER SET NONE;
DECLARE VARIABLE V VARCHAR(8200) CHARACTER SET NONE;
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE L INTEGER;
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE F INTEGER;
DECLARE VARIABLE FIM INTEGER;
DECLARE VARIABLE ID BIGINT;
DECLARE VARIABLE TX INTEGER;
DECLARE VARIABLE TABELA VARCHAR(31);
DECLARE VARIABLE OP VARCHAR(1);
DECLARE VARIABLE DESCR VARCHAR(60);
DECLARE VARIABLE USUARIO VARCHAR(50);
DECLARE VARIABLE PK VARCHAR(50);
DECLARE VARIABLE DBUSER VARCHAR(64);
DECLARE VARIABLE TRANSACAO VARCHAR(20);
DECLARE VARIABLE ENDERECO VARCHAR(255);
DECLARE VARIABLE PROTOCOLO VARCHAR(255);
DECLARE VARIABLE ISOLAMENTO VARCHAR(255);
DECLARE VARIABLE DIA VARCHAR(10);
DECLARE VARIABLE HORA VARCHAR(20);
DECLARE VARIABLE COLUNA VARCHAR(31);
DECLARE VARIABLE NOVO VARCHAR(2046);
DECLARE VARIABLE ANTIGO VARCHAR(2046);
BEGIN
  S = DADOS;
  L = OCTET_LENGTH(S);
  P = 1;
  F = 0;
  WHILE (P <= L) DO
  BEGIN
    K = POSITION(':', S, P);
    N = CAST(SUBSTRING(S FROM P FOR K - P) AS INTEGER);
    F = F + 1;
    IF (F = 13) THEN
    BEGIN
      FIM = K + N;
      P = K + 1;
      TX = NULL;
      IF (TRIM(TRANSACAO) SIMILAR TO '[0-9]{1,9}') THEN
        TX = CAST(TRIM(TRANSACAO) AS INTEGER);
      ID = GEN_ID(GEN_LOG_OPERATIONS_ID, 1);
      INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME,
                                  SYSTIME, HORA, TRANSACTIONID, CLIENT_ADDRESS, NETWORK_PROTOCOL,
                                  TR_ISOLATION, PK1)
      VALUES (:ID, UPPER(:TABELA), COALESCE(NULLIF(:OP, ''), '?'),
              CASE COALESCE(NULLIF(:DESCR, ''), :OP)
                WHEN 'I' THEN 'INSERCAO' WHEN 'A' THEN 'ALTERACAO' WHEN 'D' THEN 'EXCLUSAO'
                ELSE :DESCR END,
              :USUARIO, :DBUSER, CAST(:DIA AS DATE), CAST(:HORA AS TIME), :TX, :ENDERECO, :PROTOCOLO,
              :ISOLAMENTO, :PK);
    END
    ELSE
    BEGIN
      V = SUBSTRING(S FROM K + 1 FOR N);
      P = K + 1 + N;
      IF (F = 1) THEN TABELA = V;
      ELSE IF (F = 2) THEN OP = V;
      ELSE IF (F = 3) THEN DESCR = V;
      ELSE IF (F = 4) THEN USUARIO = V;
      ELSE IF (F = 5) THEN PK = V;
      ELSE IF (F = 6) THEN DBUSER = V;
      ELSE IF (F = 7) THEN TRANSACAO = V;
      ELSE IF (F = 8) THEN ENDERECO = V;
      ELSE IF (F = 9) THEN PROTOCOLO = V;
      ELSE IF (F = 10) THEN ISOLAMENTO = V;
      ELSE IF (F = 11) THEN DIA = V;
      ELSE IF (F = 12) THEN HORA = V;
      ELSE IF (MOD(F - 14, 3) = 0) THEN COLUNA = V;
      ELSE IF (MOD(F - 14, 3) = 1) THEN NOVO = V;
      ELSE
      BEGIN
        ANTIGO = V;
        INSERT INTO LOG_DATA (IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE, OLD_BLOB, NEW_BLOB)
        VALUES (:ID, UPPER(:COLUNA), LEFT(:ANTIGO, 255), LEFT(:NOVO, 255),
                IIF(CHAR_LENGTH(:ANTIGO) > 255, :ANTIGO, NULL), IIF(CHAR_LENGTH(:NOVO) > 255, :NOVO, NULL));
        IF (P > FIM) THEN
          F = 0;
      END
    END
  END
END)";

void appendField(QByteArray& out, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
}

QByteArray encodeForAudit(const AuditOperation& op)
{
    QByteArray head;
    for (const QString* f : {&op.tableName, &op.operation, &op.operationDesc, &op.user, &op.pk1, &op.dbUser,
                             &op.transactionId, &op.clientAddress, &op.networkProtocol, &op.isolation, &op.day,
                             &op.time})
        appendField(head, *f);
    QByteArray cols;
    for (const auto& c : op.columns) {
        appendField(cols, c.name);
        appendField(cols, c.newValue);
        appendField(cols, c.oldValue);
    }
    head += QByteArray::number(cols.size());
    head += ':';
    head += cols;
    return head;
}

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
        if (n > m_cp.size() - m_pos)
            throw std::runtime_error("campo além do fim");
        QString s = QString::fromUcs4(reinterpret_cast<const char32_t*>(m_cp.constData() + m_pos), n);
        m_pos += n;
        return s;
    }

    qsizetype length()
    {
        qsizetype n = 0;
        bool digits = false;
        while (m_pos < m_cp.size() && m_cp[m_pos] >= '0' && m_cp[m_pos] <= '9') {
            n = n * 10 + (m_cp[m_pos] - '0');
            if (n > (1 << 24))
                throw std::runtime_error("comprimento inválido");
            ++m_pos;
            digits = true;
        }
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
// one call): the same columns and conversions, row by row.
void writeOperationRowByRow(db::Transaction& atx, const AuditOperation& op)
{
    db::Query o(atx, QStringLiteral(
        "EXECUTE BLOCK (TABELA VARCHAR(31) = :TABELA, OP VARCHAR(1) = :OP, DESCR VARCHAR(60) = :DESCR, "
        "USUARIO VARCHAR(50) = :USUARIO, DBUSER VARCHAR(64) = :DBUSER, DIA VARCHAR(10) = :DIA, "
        "HORA VARCHAR(20) = :HORA, TRANSACAO VARCHAR(20) = :TRANSACAO, ENDERECO VARCHAR(255) = :ENDERECO, "
        "PROTOCOLO VARCHAR(255) = :PROTOCOLO, ISOLAMENTO VARCHAR(255) = :ISOLAMENTO, PK VARCHAR(50) = :PK) "
        "RETURNS (ID BIGINT) AS "
        "DECLARE VARIABLE TX INTEGER; "
        "BEGIN "
        "  TX = NULL; "
        "  IF (TRIM(TRANSACAO) SIMILAR TO '[0-9]{1,9}') THEN TX = CAST(TRIM(TRANSACAO) AS INTEGER); "
        "  ID = GEN_ID(GEN_LOG_OPERATIONS_ID, 1); "
        "  INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME, SYSTIME, "
        "    HORA, TRANSACTIONID, CLIENT_ADDRESS, NETWORK_PROTOCOL, TR_ISOLATION, PK1) "
        "  VALUES (:ID, UPPER(:TABELA), COALESCE(NULLIF(:OP, ''), '?'), "
        "    CASE COALESCE(NULLIF(:DESCR, ''), :OP) WHEN 'I' THEN 'INSERCAO' WHEN 'A' THEN 'ALTERACAO' "
        "    WHEN 'D' THEN 'EXCLUSAO' ELSE :DESCR END, :USUARIO, :DBUSER, CAST(:DIA AS DATE), CAST(:HORA AS TIME), "
        "    :TX, :ENDERECO, :PROTOCOLO, :ISOLAMENTO, :PK); "
        "  SUSPEND; "
        "END"));
    o.bind("TABELA", op.tableName).bind("OP", op.operation).bind("DESCR", op.operationDesc);
    o.bind("USUARIO", op.user).bind("DBUSER", op.dbUser).bind("DIA", op.day).bind("HORA", op.time);
    o.bind("TRANSACAO", op.transactionId).bind("ENDERECO", op.clientAddress);
    o.bind("PROTOCOLO", op.networkProtocol).bind("ISOLAMENTO", op.isolation).bind("PK", op.pk1);
    o.execute();
    if (!o.next())
        throw std::runtime_error("LOG_OPERATIONS sem chave");
    const db::Value id = o.value(0);
    o.close();
    db::Query d(atx, QStringLiteral(
        "EXECUTE BLOCK (ID BIGINT = :ID, COLUNA VARCHAR(31) = :COLUNA, NOVO VARCHAR(2046) = :NOVO, "
        "ANTIGO VARCHAR(2046) = :ANTIGO) AS "
        "BEGIN "
        "  INSERT INTO LOG_DATA (IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE, OLD_BLOB, NEW_BLOB) "
        "  VALUES (:ID, UPPER(:COLUNA), LEFT(:ANTIGO, 255), LEFT(:NOVO, 255), "
        "    IIF(CHAR_LENGTH(:ANTIGO) > 255, :ANTIGO, NULL), IIF(CHAR_LENGTH(:NOVO) > 255, :NOVO, NULL)); "
        "END"));
    for (const auto& c : op.columns) {
        d.bind("ID", id).bind("COLUNA", c.name).bind("ANTIGO", c.oldValue).bind("NOVO", c.newValue);
        d.executeUpdate();
    }
}

bool isLockConflict(const db::Error& e)
{
    return e.isLockConflict();
}

} // namespace auditmove_impl

using namespace auditmove_impl;

AuditOperation parseStagedOperation(const QString& text)
{
    AuditOperation op;
    try {
        Reader r(text);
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
        if (r.pos() != end || !r.atEnd() || op.columns.empty())
            throw std::runtime_error("colunas incompletas");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Registro de auditoria pendente inválido: ") + e.what());
    }
    return op;
}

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
    return db::scalar(mainTx, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOG_STAGING'"))
               .toInt()
        > 0;
}

std::int64_t moveAuditRecords(db::Attachment& main, db::Attachment& audit, const AuditMoveOptions& options)
{
    const int perGroup = std::max(1, options.operationsPerTransaction);
    const qsizetype batchLimit = std::clamp(options.batchBytes, 1, 32000);
    std::int64_t moved = 0;
    for (;;) {
        // The main side reads and deletes in one snapshot: the delete reaches
        // exactly the rows read, never one committed meanwhile.
        db::Transaction mtx(main, {db::Isolation::Snapshot, false, false, 0});
        db::Query q(mtx, QStringLiteral("SELECT FIRST %1 ID, DADOS, DADOS_BLOB FROM LOG_STAGING ORDER BY ID").arg(perGroup));
        q.execute();
        std::optional<db::Transaction> atx;
        std::optional<db::Query> block;
        QByteArray batch;
        auto flush = [&] {
            if (batch.isEmpty())
                return;
            block->bind("DADOS", batch);
            block->executeUpdate();
            batch.clear();
        };
        std::int64_t rows = 0;
        std::int64_t maxId = 0;
        while (q.next()) {
            if (!atx) {
                atx.emplace(audit, db::TransactionOptions{db::Isolation::ReadCommittedRecVersion, true, false, 0});
                block.emplace(*atx, QString::fromLatin1(kBatchBlock).replace(QLatin1String("@N@"), QString::number(batchLimit)));
            }
            const std::int64_t id = q.value(0).toInt();
            const QString text = q.isNull("DADOS") ? q.value(2).toString() : q.value(1).toString();
            AuditOperation op;
            try {
                op = parseStagedOperation(text);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(std::string(e.what()) + " (LOG_STAGING.ID " + std::to_string(id) + ")");
            }
            const QByteArray enc = encodeForAudit(op);
            if (enc.size() > batchLimit) {
                flush();
                writeOperationRowByRow(*atx, op);
            } else {
                if (batch.size() + enc.size() > batchLimit)
                    flush();
                batch += enc;
            }
            ++rows;
            maxId = id;
        }
        q.close();
        if (rows == 0) {
            mtx.rollback();
            return moved;
        }
        flush();
        block.reset();
        const std::int64_t deleted =
            mtx.execute(QStringLiteral("DELETE FROM LOG_STAGING WHERE ID <= :ID"), {{QStringLiteral("ID"), maxId}});
        if (deleted != rows)
            throw std::runtime_error("Registros de auditoria pendentes mudaram durante a transferência.");
        // Two phases: both sides prepared before either commits.
        atx->prepare();
        mtx.prepare();
        atx->commit();
        mtx.commit();
        moved += rows;
        if (rows < perGroup)
            return moved;
    }
}

std::int64_t moveAuditRecordsLogged(db::Attachment& main, db::Attachment& audit) noexcept
{
    try {
        return moveAuditRecords(main, audit);
    } catch (const db::Error& e) {
        if (!isLockConflict(e))
            ExceptionLog::global().record(std::current_exception());
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
    return 0;
}

} // namespace data
