// Timing of the Firebird layer on a table shaped like the payroll rows (FOLHA):
// N inserts with one prepared statement in one transaction, then N selects by
// key with one reused query, then N selects by key with a query object per
// select (the statement comes from the attachment's cache).
//
//   bench_db [N]        N defaults to 100000
//
// The database is created in a temporary folder on the embedded engine and
// removed at the end. The data are deterministic (10 rows per bond).

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kFolha = R"(create table FOLHA (
    CODIGO integer not null primary key,
    DAT_GERAR date not null,
    ANO_REF varchar(4) not null,
    MES_REF varchar(2) not null,
    USUARIO varchar(20) not null,
    CD_FUNCIONA integer not null,
    MATRICULA varchar(8) not null,
    CD_PROVENTO integer not null,
    CPROV varchar(2) not null,
    TIPOPROV char(1) not null,
    OPERACAO char(1) not null,
    FIXO char(1) not null,
    QUANTIDADE numeric(9,3) not null,
    BASE_CALCULO numeric(9,3) not null,
    VL_TOTAL_PRO numeric(18,2),
    VL_TOTAL_DSP numeric(18,2),
    ACAO char(1) not null,
    TIPOFOLHA char(1) not null,
    TIPODECIMO char(1) default 'N' not null,
    TIPO_CALCULO char(1) not null,
    CD_ORGAO integer not null,
    CD_UNID_ORC integer not null,
    CD_SETOR integer not null,
    CD_LOTA integer not null,
    CD_FONTE integer not null,
    CD_DEPTO integer not null,
    CD_CARGO integer not null,
    VINCULO integer default 0 not null,
    REF varchar(10),
    DEP_IR smallint,
    TIPOFALTA char(1),
    CD_LOTA2 integer,
    CH_DIF integer,
    BASE_PM numeric(10,2),
    CD_FUNCAO integer,
    CODIGO_MOD_SIOPE integer))";

const char* const kInsert = R"(insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA,
    MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO,
    VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA,
    CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, REF, DEP_IR, TIPOFALTA, CD_LOTA2, CH_DIF, BASE_PM, CD_FUNCAO)
  values (:CODIGO, :DAT_GERAR, :ANO_REF, :MES_REF, :USUARIO, :CD_FUNCIONA, :MATRICULA, :CD_PROVENTO,
    :CPROV, :TIPOPROV, :OPERACAO, :FIXO, :QUANTIDADE, :BASE_CALCULO, :VL_TOTAL_PRO, :VL_TOTAL_DSP, :ACAO,
    :TIPOFOLHA, :TIPODECIMO, :TIPO_CALCULO, :CD_ORGAO, :CD_UNID_ORC, :CD_SETOR, :CD_LOTA, :CD_FONTE,
    :CD_DEPTO, :CD_CARGO, :VINCULO, :REF, :DEP_IR, :TIPOFALTA, :CD_LOTA2, :CH_DIF, :BASE_PM, :CD_FUNCAO))";

const char* const kSelect = "select * from FOLHA where CODIGO = :CODIGO";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void bindRow(db::Query& q, int i)
{
    const int bond = i / 10;
    const int item = i % 10;
    const bool earning = item < 7;
    const sys::Currency amount = sys::Currency::fromRaw(1000000 + std::int64_t(bond % 997) * 12345 + item * 77);
    q.bind("CODIGO", i + 1)
        .bind("DAT_GERAR", QDate(2024, 1, 1 + item))
        .bind("ANO_REF", QStringLiteral("2024"))
        .bind("MES_REF", QStringLiteral("01"))
        .bind("USUARIO", QStringLiteral("ADMIN"))
        .bind("CD_FUNCIONA", bond + 1)
        .bind("MATRICULA", QString::number(10000000 + bond))
        .bind("CD_PROVENTO", item + 1)
        .bind("CPROV", earning ? QStringLiteral("SB") : QStringLiteral("IN"))
        .bind("TIPOPROV", earning ? QStringLiteral("P") : QStringLiteral("D"))
        .bind("OPERACAO", QStringLiteral("M"))
        .bind("FIXO", item == 0 ? QStringLiteral("S") : QStringLiteral("N"))
        .bind("QUANTIDADE", sys::Currency::fromUnits(30))
        .bind("BASE_CALCULO", amount)
        .bind("VL_TOTAL_PRO", earning ? db::Value(amount) : db::Value())
        .bind("VL_TOTAL_DSP", earning ? db::Value() : db::Value(amount))
        .bind("ACAO", QStringLiteral("C"))
        .bind("TIPOFOLHA", QStringLiteral("N"))
        .bind("TIPODECIMO", QStringLiteral("N"))
        .bind("TIPO_CALCULO", QStringLiteral("1"))
        .bind("CD_ORGAO", 1 + bond % 5)
        .bind("CD_UNID_ORC", 1 + bond % 11)
        .bind("CD_SETOR", 1 + bond % 37)
        .bind("CD_LOTA", 1 + bond % 53)
        .bind("CD_FONTE", 1 + bond % 3)
        .bind("CD_DEPTO", 1 + bond % 7)
        .bind("CD_CARGO", 1 + bond % 101)
        .bind("VINCULO", 1 + bond % 4)
        .bind("REF", item == 3 ? db::Value(QStringLiteral("30/30")) : db::Value())
        .bind("DEP_IR", item == 5 ? db::Value(bond % 3) : db::Value())
        .bind("TIPOFALTA", nullptr)
        .bind("CD_LOTA2", nullptr)
        .bind("CH_DIF", nullptr)
        .bind("BASE_PM", nullptr)
        .bind("CD_FUNCAO", nullptr);
}

// A fixed permutation-like walk over 1..n (deterministic, touches rows all over the table).
int keyAt(int i, int n)
{
    return int((std::int64_t(i) * 7919 + 17) % n) + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: bench_db [N>0]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    try {
        db::ConnectParams p;
        p.database = dir.path() + "/bench.fdb";
        db::Attachment att = db::Attachment::create(p);
        {
            db::Transaction ddl(att);
            ddl.executeImmediate(kFolha);
            ddl.commit();
        }

        // Inserts: one prepared statement, one transaction.
        auto t0 = Clock::now();
        {
            db::Transaction tx(att);
            db::Query ins(tx, kInsert);
            for (int i = 0; i < n; ++i) {
                bindRow(ins, i);
                ins.executeUpdate();
            }
            tx.commit();
        }
        const double insertSeconds = secondsSince(t0);

        // Selects by key with one reused query, every column read.
        db::TransactionOptions ro;
        ro.readOnly = true;
        db::Transaction tx(att, ro);
        std::int64_t checksum = 0;
        t0 = Clock::now();
        {
            db::Query sel(tx, kSelect);
            const int columns = int(sel.columns().size());
            for (int i = 0; i < n; ++i) {
                sel.bind("CODIGO", keyAt(i, n)).execute();
                if (!sel.next())
                    throw std::runtime_error("row not found");
                for (int c = 0; c < columns; ++c)
                    checksum += sel.value(c).isNull() ? 0 : 1;
                checksum += sel.value(0).toInt();
                sel.close();
            }
        }
        const double selectSeconds = secondsSince(t0);

        // Selects by key with a new query object each time (statement cache).
        const std::uint64_t preparesBefore = att.prepareCount();
        t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            db::Query sel(tx, kSelect);
            sel.bind("CODIGO", keyAt(i, n)).execute();
            if (!sel.next())
                throw std::runtime_error("row not found");
            checksum += sel.value("VL_TOTAL_PRO").toCurrency().raw() % 7;
        }
        const double cachedSeconds = secondsSince(t0);
        const std::uint64_t prepares = att.prepareCount() - preparesBefore;
        tx.commit();

        std::printf("rows                       %d\n", n);
        std::printf("insert (one statement)     %.2f s  %.0f rows/s\n", insertSeconds, n / insertSeconds);
        std::printf("select by key (reused)     %.2f s  %.0f selects/s\n", selectSeconds, n / selectSeconds);
        std::printf("select by key (new query)  %.2f s  %.0f selects/s  (%llu prepares)\n", cachedSeconds,
                    n / cachedSeconds, static_cast<unsigned long long>(prepares));
        std::printf("checksum                   %lld\n", static_cast<long long>(checksum));
        att.dropDatabase();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "database error: %s\n%s\n", e.what(), qPrintable(e.statement()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
