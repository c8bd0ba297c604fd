// Cost of the audit trail on pay rows: N rows inserted into FOLHA of a main
// database made from schema/ (embedded engine), each way on its own fresh copy
// of the databases, in one run:
//   raw       the client library's own prepared insert, audit trigger off;
//   plain     the db layer's prepared insert, audit trigger off (unaudited);
//   audited   the same with the shipped pay-row trigger on (one typed staged
//             row per operation): what the operator waits for, since the
//             move runs on the audit worker;
//   per-column the same with the trigger the login re-creates when it finds it
//             switched off (per-column procedure calls), for comparison;
//   move      the move of the audited run's staged records to the audit
//             database (the routine the worker runs);
//   floor     the same LOG_OPERATIONS and LOG_DATA rows written into a fresh
//             audit database by plain prepared inserts (ids given, as the
//             move gives them), one transaction.
// Each insert run commits once at the end. Prints the ratios of their times;
// the targets are audited/unaudited <= 2 and move/floor <= 1.5.
//
//   bench_audit [N]        N defaults to 500000 (10 pay rows per bond)

#include "access/AuditTriggers.h"
#include "data/AuditMove.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Db.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

const char* const kColumns = "DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO";
constexpr int kColumnCount = 24;

// One pay row's values in column order: text, whole numbers, amounts with
// four places (as scaled integers) and the day.
struct Row
{
    QByteArray text[kColumnCount];
    std::int64_t number[kColumnCount] = {};
    bool isText[kColumnCount] = {};
    bool isAmount[kColumnCount] = {};
};

Row makeRow(int i)
{
    const int bond = i / 10 + 1;
    const int event = i % 10 + 1;
    Row r;
    auto t = [&](int c, const QByteArray& v) { r.text[c] = v; r.isText[c] = true; };
    auto n = [&](int c, std::int64_t v) { r.number[c] = v; };
    auto a = [&](int c, std::int64_t v4) { r.number[c] = v4; r.isAmount[c] = true; };
    n(0, 0); // the day: filled by each writer
    t(1, "2026");
    t(2, "03");
    t(3, "bench");
    n(4, bond);
    t(5, QByteArray::number(bond).rightJustified(7, '0'));
    n(6, event);
    t(7, "SB");
    t(8, "P");
    t(9, "M");
    t(10, "S");
    a(11, 300000);
    a(12, 15000000 + std::int64_t(i % 997) * 100);
    a(13, 15000000 + std::int64_t(i % 997) * 100);
    t(14, "C");
    t(15, "N");
    t(16, "1");
    n(17, 1);
    n(18, 1);
    n(19, 1);
    n(20, 0);
    n(21, 0);
    n(22, 0);
    n(23, 1);
    return r;
}

void createDatabases(const QString& dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"), {dir});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "create-database failed\n");
        std::exit(1);
    }
}

db::ConnectParams paramsOf(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

enum class Trigger { Off, Shipped, PerColumn };

// A fresh copy of the template databases with the structure the rows refer to.
QString freshCopy(const QString& templ, const QString& work, const char* name, Trigger trigger)
{
    const QString dir = work + '/' + name;
    QDir().mkpath(dir);
    for (const char* f : {"folha.fdb", "auditoria.fdb"})
        if (!QFile::copy(templ + '/' + f, dir + '/' + f)) {
            std::fprintf(stderr, "copy failed\n");
            std::exit(1);
        }
    db::Attachment att = db::Attachment::attach(paramsOf(dir + "/folha.fdb"));
    db::Transaction tx(att);
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
    for (int e = 1; e <= 10; ++e)
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO) values (:E, 'EVENTO', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
                   "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')",
                   {{"E", e}});
    tx.commit();
    if (trigger == Trigger::Off) {
        tx.start(att);
        tx.executeImmediate("ALTER TRIGGER LOG_FOLHA INACTIVE");
        tx.commit();
    } else if (trigger == Trigger::PerColumn) {
        db::ScriptRunner runner(att);
        runner.setTerminator(QStringLiteral("^"));
        runner.run(acesso::auditTriggerStatement(*acesso::auditTriggerDef(QStringLiteral("LOG_FOLHA"))));
    }
    // Whatever the shipped rows and the structure staged is moved before timing.
    db::Attachment audit = db::Attachment::attach(paramsOf(dir + "/auditoria.fdb"));
    data::moveAuditRecords(att, audit);
    audit.detach();
    att.detach();
    return dir;
}

// The db layer's prepared insert of N pay rows and the commit: what the
// operator waits for.
double runDbLayer(const QString& dir, int n)
{
    db::Attachment att = db::Attachment::attach(paramsOf(dir + "/folha.fdb"));
    db::Transaction tx(att, {db::Isolation::ReadCommittedRecVersion, false, false, 0});
    tx.execute("execute procedure SET_CONTEXT_USER('bench')");
    QString sql = QStringLiteral("insert into FOLHA (") + kColumns + ") values (";
    const QStringList cols = QString::fromLatin1(kColumns).split(", ");
    for (int c = 0; c < cols.size(); ++c)
        sql += (c ? ", :" : ":") + cols[c];
    sql += ')';
    const QDate day(2026, 3, 31);
    const auto t0 = Clock::now();
    db::Query q(tx, sql);
    for (int i = 0; i < n; ++i) {
        const Row r = makeRow(i);
        for (int c = 0; c < kColumnCount; ++c) {
            if (c == 0)
                q.bind(cols[c], day);
            else if (r.isText[c])
                q.bind(cols[c], QString::fromLatin1(r.text[c]));
            else if (r.isAmount[c])
                q.bind(cols[c], sys::Currency::fromRaw(r.number[c]));
            else
                q.bind(cols[c], r.number[c]);
        }
        q.executeUpdate();
    }
    tx.commit();
    const double total = secondsSince(t0);
    att.detach();
    return total;
}

// The move of everything staged, as the audit worker runs it.
double runMove(const QString& dir, int n)
{
    db::Attachment att = db::Attachment::attach(paramsOf(dir + "/folha.fdb"));
    db::Attachment audit = db::Attachment::attach(paramsOf(dir + "/auditoria.fdb"));
    const auto m0 = Clock::now();
    data::AuditMoveOptions o;
    if (const char* b = std::getenv("ZZ_AUDIT_BATCH"))
        o.batchBytes = std::atoi(b);
    const std::int64_t moved = data::moveAuditRecords(att, audit, o);
    const double s = secondsSince(m0);
    if (moved != n) {
        std::fprintf(stderr, "moved %lld operations, expected %d\n", static_cast<long long>(moved), n);
        std::exit(1);
    }
    audit.detach();
    att.detach();
    return s;
}

void check(Firebird::IStatus* st, const char* what)
{
    if (st->getState() & Firebird::IStatus::STATE_ERRORS) {
        char buf[512];
        Firebird::IUtil* util = Firebird::fb_get_master_interface()->getUtilInterface();
        util->formatStatus(buf, sizeof buf, st);
        std::fprintf(stderr, "%s: %s\n", what, buf);
        std::exit(1);
    }
}

// The client library's own prepared insert with a message built once.
double runRaw(const QString& dir, int n)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    IStatus* raw = master->getStatus();
    CheckStatusWrapper st(raw);
    IProvider* prov = master->getDispatcher();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    const QByteArray path = (dir + "/folha.fdb").toUtf8();
    IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    check(&st, "attach");
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    check(&st, "start");
    QByteArray sql = QByteArray("insert into FOLHA (") + kColumns + ") values (?";
    for (int c = 1; c < kColumnCount; ++c)
        sql += ", ?";
    sql += ')';
    const auto t0 = Clock::now();
    IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), 3, 0);
    check(&st, "prepare");
    IMessageMetadata* meta = stmt->getInputMetadata(&st);
    const unsigned len = meta->getMessageLength(&st);
    std::vector<unsigned char> buf(len);
    // A DATE is the number of days since 17 November 1858.
    const ISC_DATE encoded = ISC_DATE(QDate(1858, 11, 17).daysTo(QDate(2026, 3, 31)));
    for (int i = 0; i < n; ++i) {
        const Row r = makeRow(i);
        for (unsigned c = 0; c < unsigned(kColumnCount); ++c) {
            unsigned char* p = buf.data() + meta->getOffset(&st, c);
            *reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, c)) = 0;
            const unsigned type = meta->getType(&st, c) & ~1u;
            const int scale = meta->getScale(&st, c);
            const unsigned size = meta->getLength(&st, c);
            std::int64_t v = r.number[c];
            if (r.isAmount[c])
                for (int s = -4; s < scale; ++s)
                    v /= 10;
            switch (type) {
            case SQL_VARYING: {
                const unsigned l = std::min<unsigned>(unsigned(r.text[c].size()), size);
                *reinterpret_cast<unsigned short*>(p) = static_cast<unsigned short>(l);
                std::memcpy(p + 2, r.text[c].constData(), l);
                break;
            }
            case SQL_TEXT: {
                const unsigned l = std::min<unsigned>(unsigned(r.text[c].size()), size);
                std::memset(p, ' ', size);
                std::memcpy(p, r.text[c].constData(), l);
                break;
            }
            case SQL_SHORT: *reinterpret_cast<short*>(p) = short(v); break;
            case SQL_LONG: *reinterpret_cast<int*>(p) = int(v); break;
            case SQL_INT64: *reinterpret_cast<std::int64_t*>(p) = v; break;
            case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE*>(p) = encoded; break;
            default: std::fprintf(stderr, "unexpected type %u\n", type); std::exit(1);
            }
        }
        stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
        check(&st, "insert");
    }
    tra->commit(&st);
    check(&st, "commit");
    const double s = secondsSince(t0);
    stmt->free(&st);
    meta->release();
    att->detach(&st);
    dpb->dispose();
    raw->dispose();
    return s;
}

// The floor of the move: the same number of LOG_OPERATIONS and LOG_DATA rows
// written into a fresh audit database by plain prepared inserts with their
// ids given, one transaction, with no staging, parsing or keys.
double runAuditFloor(const QString& dir, int n, std::int64_t dataRows)
{
    db::Attachment audit = db::Attachment::attach(paramsOf(dir + "/auditoria.fdb"));
    db::Transaction tx(audit, {db::Isolation::ReadCommittedRecVersion, false, false, 0});
    const auto t0 = Clock::now();
    db::Query o(tx, "INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME, "
                    "SYSTIME, HORA, TRANSACTIONID, PK1) VALUES (:ID, 'FOLHA', 'I', 'INSERCAO', 'bench', 'SYSDBA', "
                    "CURRENT_DATE, CURRENT_TIME, 1, :PK)");
    db::Query d(tx, "INSERT INTO LOG_DATA (ID, IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE) "
                    "VALUES (:DID, :ID, :C, '', :V)");
    std::int64_t written = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t id = 1000000000LL + i;
        o.bind("ID", id).bind("PK", QString::number(i + 1));
        o.executeUpdate();
        const std::int64_t upTo = dataRows * (i + 1) / n;
        for (int c = 0; written < upTo; ++c, ++written) {
            d.bind("DID", 1000000000LL + written).bind("ID", id);
            d.bind("C", QStringLiteral("COLUNA_%1").arg(c)).bind("V", QString::number(1000 + c));
            d.executeUpdate();
        }
    }
    tx.commit();
    const double s = secondsSince(t0);
    audit.detach();
    return s;
}

std::int64_t auditDataRows(const QString& dir)
{
    db::Attachment audit = db::Attachment::attach(paramsOf(dir + "/auditoria.fdb"));
    db::Transaction tx(audit);
    const std::int64_t rows = db::scalar(tx, "SELECT COUNT(*) FROM LOG_DATA D JOIN LOG_OPERATIONS O ON O.IDLOGOPER = "
                                             "D.IDLOGOPER WHERE O.TABLE_NAME = 'FOLHA'")
                                  .toInt();
    tx.commit();
    audit.detach();
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 500000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: bench_audit [N]\n");
        return 2;
    }
    QTemporaryDir work;
    const QString templ = work.path() + "/template";
    std::printf("creating the databases from schema/ ...\n");
    std::fflush(stdout);
    createDatabases(templ);

    const double raw = runRaw(freshCopy(templ, work.path(), "raw", Trigger::Off), n);
    const double plain = runDbLayer(freshCopy(templ, work.path(), "plain", Trigger::Off), n);
    const QString auditedDir = freshCopy(templ, work.path(), "audited", Trigger::Shipped);
    const double audited = runDbLayer(auditedDir, n);
    const double move = runMove(auditedDir, n);
    const std::int64_t dataRows = auditDataRows(auditedDir);
    const double floor = runAuditFloor(freshCopy(templ, work.path(), "floor", Trigger::Off), n, dataRows);
    const double perColumn = runDbLayer(freshCopy(templ, work.path(), "percolumn", Trigger::PerColumn), n);

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = load[1] = load[2] = -1;
    std::printf("%d pay rows into FOLHA, one transaction each run (load average %.2f %.2f %.2f)\n", n, load[0],
                load[1], load[2]);
    std::printf("  raw prepared inserts (trigger off):     %8.2f s  %10.0f rows/s\n", raw, n / raw);
    std::printf("  db layer, audit trigger off:            %8.2f s  %10.0f rows/s\n", plain, n / plain);
    std::printf("  db layer, shipped pay-row trigger:      %8.2f s  %10.0f rows/s\n", audited, n / audited);
    std::printf("  db layer, per-column trigger (fallback):%8.2f s  %10.0f rows/s\n", perColumn, n / perColumn);
    std::printf("  move of the staged records:             %8.2f s  %10.0f operations/s\n", move, n / move);
    std::printf("  audit database floor: %d LOG_OPERATIONS + %lld LOG_DATA rows by plain prepared inserts: %.2f s\n",
                n, static_cast<long long>(dataRows), floor);
    std::printf("ratios of time:\n");
    std::printf("  operator's wait, audited/unaudited:     %.2f  (target <= 2)\n", audited / plain);
    std::printf("  move/floor:                             %.2f  (target <= 1.5)\n", move / floor);
    std::printf("  per-column staging/unaudited:           %.2f\n", perColumn / plain);
    std::printf("  unaudited/raw %.2f   (audited + move)/unaudited %.2f   floor/unaudited %.2f\n", plain / raw,
                (audited + move) / plain, floor / plain);
    return 0;
}
