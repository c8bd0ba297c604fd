// Pay rows through their store against the raw Firebird rate of the same rows,
// measured in the same run on the program's own database (FOLHA with its
// keys, references and triggers):
//   store: per bond, 10 rows written in one go (PayRowStore::write), read
//          back (load) and the net pay asked (netPay);
//   raw:   per bond, the same 10 rows by one prepared insert, one prepared
//          select of the bond's rows reading every column, one prepared sum.
// Each side writes bonds of its own; they take turns bond by bond, since
// machines here are shared and the table grows as the run goes.
//
//   bench_payrows [N [DIR [--sem-auditoria]]]
//       N bonds (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria runs only the second phase

#include "data/PayRowStore.h"
#include "BenchEntidade.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace calculation;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

const BondOfRow kBond{0, 1, 1, 1, 1, 1, 1, 1, 0};

// The deterministic rows of the b-th bond of a run whose bonds start at
// `first`: 7 earnings, 3 deductions; the amounts depend on b only, so every
// run has the same totals.
std::vector<PayRow> rowsOf(int first, int b, const QString& mes)
{
    std::vector<PayRow> rows;
    for (int item = 0; item < 10; ++item) {
        PayRow r;
        r.datGerar = QDate(2024, 1, 1 + item);
        r.anoRef = QStringLiteral("2024");
        r.mesRef = mes;
        r.usuario = QStringLiteral("ADMIN");
        r.cdFunciona = first + b + 1;
        r.matricula = QString::number(first + b + 1).rightJustified(7, QLatin1Char('0'));
        r.cdProvento = item + 1;
        const bool earning = item < 7;
        r.cprov = earning ? QStringLiteral("SB") : QStringLiteral("IN");
        r.tipoProv = QChar(earning ? kProvento : kDesconto);
        r.fixo = QChar(item == 0 ? kFixo : kNaoFixo);
        r.quantidade = sys::Currency::fromUnits(30);
        r.baseCalculo = sys::Currency::fromRaw(1000000 + std::int64_t(b % 997) * 12345 + item * 77);
        r.setValor(r.baseCalculo);
        r.cdOrgao = r.cdUnidOrc = r.cdSetor = r.cdLota = r.cdFonte = r.cdDepto = r.cdCargo = 1;
        if (item == 3)
            r.ref = QStringLiteral("30/30");
        rows.push_back(r);
    }
    return rows;
}

const char* const kRawInsert = R"(INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA,
    MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO,
    VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA,
    CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, REF, DEP_IR, TIPOFALTA, CD_LOTA2, CH_DIF, BASE_PM, CD_FUNCAO)
  VALUES (NEXT VALUE FOR GEN_FOLHA, :DAT_GERAR, :ANO_REF, :MES_REF, :USUARIO, :CD_FUNCIONA, :MATRICULA,
    :CD_PROVENTO, :CPROV, :TIPOPROV, :OPERACAO, :FIXO, :QUANTIDADE, :BASE_CALCULO, :VL_TOTAL_PRO,
    :VL_TOTAL_DSP, :ACAO, :TIPOFOLHA, :TIPODECIMO, :TIPO_CALCULO, :CD_ORGAO, :CD_UNID_ORC, :CD_SETOR,
    :CD_LOTA, :CD_FONTE, :CD_DEPTO, :CD_CARGO, :VINCULO, :REF, :DEP_IR, :TIPOFALTA, :CD_LOTA2, :CH_DIF,
    :BASE_PM, :CD_FUNCAO) RETURNING CODIGO)";
const char* const kRawSelect =
    "SELECT * FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND MES_REF = :MES AND TIPOFOLHA = :T ORDER BY CODIGO";
const char* const kRawNet =
    "SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) FROM FOLHA F "
    "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES "
    "AND F.TIPOFOLHA = :T AND P.ACUM_LIQUIDO = 'S'";

db::Value opt(const std::optional<sys::Currency>& v)
{
    return v ? db::Value(*v) : db::Value();
}

struct Totals
{
    double seconds = 0;
    std::int64_t net = 0;
    std::int64_t rows = 0;
};

// The raw side: one prepared insert, one prepared select, one prepared sum.
struct Raw
{
    db::Query ins, sel, net;
    explicit Raw(db::Transaction& tx) : ins(tx, kRawInsert), sel(tx, kRawSelect), net(tx, kRawNet) {}

    void bond(std::vector<PayRow>& rows, Totals& t)
    {
        for (PayRow& r : rows) {
            ins.bind("DAT_GERAR", r.datGerar).bind("ANO_REF", r.anoRef).bind("MES_REF", r.mesRef)
                .bind("USUARIO", r.usuario).bind("CD_FUNCIONA", r.cdFunciona).bind("MATRICULA", r.matricula)
                .bind("CD_PROVENTO", r.cdProvento).bind("CPROV", r.cprov).bind("TIPOPROV", r.tipoProv)
                .bind("OPERACAO", r.operacao).bind("FIXO", r.fixo).bind("QUANTIDADE", r.quantidade)
                .bind("BASE_CALCULO", r.baseCalculo).bind("VL_TOTAL_PRO", opt(r.vlTotalPro))
                .bind("VL_TOTAL_DSP", opt(r.vlTotalDsp)).bind("ACAO", r.acao).bind("TIPOFOLHA", r.tipoFolha)
                .bind("TIPODECIMO", r.tipoDecimo).bind("TIPO_CALCULO", r.tipoCalculo).bind("CD_ORGAO", r.cdOrgao)
                .bind("CD_UNID_ORC", r.cdUnidOrc).bind("CD_SETOR", r.cdSetor).bind("CD_LOTA", r.cdLota)
                .bind("CD_FONTE", r.cdFonte).bind("CD_DEPTO", r.cdDepto).bind("CD_CARGO", r.cdCargo)
                .bind("VINCULO", r.vinculo).bind("REF", r.ref ? db::Value(*r.ref) : db::Value())
                .bind("DEP_IR", nullptr).bind("TIPOFALTA", nullptr).bind("CD_LOTA2", nullptr)
                .bind("CH_DIF", nullptr).bind("BASE_PM", nullptr).bind("CD_FUNCAO", nullptr);
            ins.executeUpdate();
            r.codigo = ins.value(0).toInt();
        }
        const PayRow& f = rows.front();
        sel.bind("M", f.matricula).bind("A", f.anoRef).bind("MES", f.mesRef).bind("T", QStringLiteral("N"));
        sel.execute();
        const int columns = int(sel.columns().size());
        while (sel.next()) {
            for (int c = 0; c < columns; ++c)
                (void)sel.value(c);
            ++t.rows;
        }
        sel.close();
        net.bind("M", f.matricula).bind("A", f.anoRef).bind("MES", f.mesRef).bind("T", QStringLiteral("N"));
        net.execute();
        if (net.next())
            t.net += net.value(0).toCurrency().raw();
        net.close();
    }
};

// The store's side: the bond's rows written in one go, read back, net pay.
void storeBond(PayRowStore& store, std::vector<PayRow>& rows, Totals& t)
{
    store.write({}, rows);
    const PayRow& f = rows.front();
    const PayrollKey key{f.matricula, f.anoRef, f.mesRef, QChar(kFolhaNormal)};
    t.rows += std::int64_t(store.load(key).size());
    t.net += store.netPay(key).raw();
}

// Bond by bond, the raw side and the store take turns (each writing bonds of
// its own), so that the growth of the table and the machine's load fall on
// both alike.
std::pair<Totals, Totals> run(db::Transaction& tx, int n, const QString& mes)
{
    Totals raw, stored;
    Raw r(tx);
    PayRowStore store(tx);
    for (int b = 0; b < n; ++b) {
        std::vector<PayRow> a = rowsOf(0, b, mes);
        std::vector<PayRow> s = rowsOf(n, b, mes);
        for (int turn = 0; turn < 2; ++turn) {
            const bool rawTurn = (turn == 0) == (b % 2 == 0);
            const auto t0 = Clock::now();
            if (rawTurn)
                r.bond(a, raw);
            else
                storeBond(store, s, stored);
            (rawTurn ? raw : stored).seconds += secondsSince(t0);
        }
    }
    return {raw, stored};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 2000, "bench_payrows [N>0 [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    const bool onlyWithoutAudit = argc > 3 && QByteArray(argv[3]) == "--sem-auditoria";
    if (!benchentidade::prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::ConnectParams p;
        p.database = dir.path() + "/folha.fdb";
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx(att);
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Orgao', '01', '01')");
        tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 1, '01', '01')");
        tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'Fonte')");
        tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'Depto')");
        tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'Sede')");
        tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'Setor', 1, '001', 'N', 'S')");
        tx.execute("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (1, 'Lotacao', 1)");
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'Cargo', 'C', 1000, '1', 'N')");
        for (int e = 1; e <= 10; ++e)
            tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                       "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                       "AC_MARGEM_CONS, PERMITE_REPETICAO) VALUES (:C, 'Evento', 'N', 'N', 'N', :L, 'N', 'N', 'N', "
                       ":CP, 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N')",
                       {{"C", e}, {"L", e == 5 ? "N" : "S"}, {"CP", e <= 7 ? "SB" : "IN"}});
        tx.commitRetaining();

        std::printf("bonds                          %d (10 rows each)\n", n);
        // First with every trigger of FOLHA, as installed; then without the
        // audit trigger, whose remote logging dominates the first figures.
        for (int phase = onlyWithoutAudit ? 1 : 0; phase < 2; ++phase) {
            if (phase == 1) {
                tx.commit();
                db::Transaction ddl(att);
                ddl.executeImmediate("ALTER TRIGGER LOG_FOLHA INACTIVE");
                ddl.commit();
                tx.start(att);
            }
            const QString mes = phase == 0 ? QStringLiteral("01") : QStringLiteral("02");
            const auto [raw, store] = run(tx, n, mes);
            tx.commitRetaining();
            if (store.net != raw.net || store.rows != raw.rows) {
                std::fprintf(stderr, "store and raw disagree\n");
                return 1;
            }
            const double rawSeconds = raw.seconds;
            const double rows = double(n) * 10;
            std::printf("%s\n", phase == 0 ? "-- every trigger of FOLHA" : "-- without the audit trigger");
            std::printf("raw prepared insert+select+sum %.3f s  (%.0f bonds/s, %.0f rows/s)\n", rawSeconds,
                        n / rawSeconds, rows / rawSeconds);
            std::printf("store write+load+netPay        %.3f s  (%.0f bonds/s, %.0f rows/s)\n", store.seconds,
                        n / store.seconds, rows / store.seconds);
            std::printf("ratio store/raw                %.3f  (target <= 1.30)\n", store.seconds / rawSeconds);
        }
        tx.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
