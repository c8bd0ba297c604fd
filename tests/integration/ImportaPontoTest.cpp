// The time-clock import: the quantities of the balances, the sheet read from
// the committed .xls fixture (any letter case of the extension) or from a
// packet, and the run on a throwaway database: rows written, recalculated,
// bonds without pay rows listed, a category without event refused whole.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "integration/ImportaPonto.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"
#include "platform/office/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace importa_ponto_test {

using namespace integration;

// The source directory comes from a macro joined to the path at compile time, so it must be a
// string literal. The tests then find the workbook from any working directory.
QString fixture()
{
    return QStringLiteral(ZZ_SOURCE_DIR "/tests/integration/fixtures/ponto.xls");
}

// Works on plain numbers without a database: the load, the night hours, the balance in hours, the
// balance in days and the flag decide the three quantities.
TEST(ImportaPonto, QuantitiesOfTheBalances)
{
    // An empty optional means that the category gets no quantity at all, which is not the same as
    // zero.
    struct Caso { double carga, an, saldo, dias; bool desconsiderar; std::optional<std::int64_t> qan, qhe, qfa; };
    // With a load of 180, a day is 180/30 = 6 hours and 14/6 = 2.33 gives 2 days. A load of 40
    // turns 400 hours into far more than 30 days, so the limit applies. In the second and seventh
    // cases the night hours are dropped along with the balance, though they are not zero.
    const Caso casos[] = {
        {180, 3.5, 12.5, 0, false, 4, 12, std::nullopt},    // halves to even
        {180, 3.5, 12.5, 0, true, {}, {}, {}},               // positive balance ignored
        {180, 0, -14, 0, true, {}, {}, 2},                   // 14 h / 6 h a day
        {20, 0, -14, 0, true, {}, {}, 14},                   // under 30 hours: hours as they are
        {40, 0, -400, 0, true, {}, {}, 30},                  // at most 30
        {20, 0, -5, -2, true, {}, {}, 2},                    // the days when negative
        {180, 5, 0, 0, false, {}, {}, {}},                   // nothing for a zero balance
        {45, 0, -5, 0, true, {}, {}, 2},                     // 45/30 = 1.5 -> 2 hours a day; 5/2 = 2.5 -> 2
    };
    for (const Caso& c : casos) {
        const QuantidadesPonto q = quantidadesPonto(c.carga, c.an, c.saldo, c.dias, c.desconsiderar);
        // The load and the balance are printed on failure, since the line number is the same for
        // each case of the table.
        EXPECT_EQ(q.an, c.qan) << c.carga << " " << c.saldo;
        EXPECT_EQ(q.he, c.qhe) << c.carga << " " << c.saldo;
        EXPECT_EQ(q.fa, c.qfa) << c.carga << " " << c.saldo;
    }
}

// One loader serves workbooks and packets. The test goes from a workbook to a dataset, saves that
// as a packet and loads it again, then tries two inputs that must fail.
TEST(ImportaPonto, TheSheetFromXlsInAnyCaseAndFromAPacket)
{
    QTemporaryDir dir;
    // The same fixture is copied under both spellings, so a difference in the result can come only
    // from the extension.
    for (const QString nome : {QStringLiteral("ponto.xls"), QStringLiteral("PONTO.XLS")}) {
        const QString p = dir.filePath(nome);
        ASSERT_TRUE(QFile::copy(fixture(), p));
        ds::ClientDataset l;
        carregarPonto(p, l);
        // Row 2 to the row before the first empty column A; the eighth column is left out.
        ASSERT_EQ(l.recordCount(), 4) << nome.toStdString();
        l.first();
        EXPECT_EQ(l.fieldByName("MATRICULA").asString(), QStringLiteral("0000001"));
        EXPECT_EQ(l.fieldByName("NOME").asString(), QStringLiteral("ANA"));
        EXPECT_DOUBLE_EQ(l.fieldByName("SALDO").asDouble(), 12.5);
        EXPECT_DOUBLE_EQ(l.fieldByName("ADIC_NOTURNO").asDouble(), 3.5);
        // Two steps on from the first row: the third, the one with both a negative balance and
        // negative days.
        l.moveBy(2);
        // The cell holds text with a decimal comma, which must be read as a number like the
        // numeric cells.
        EXPECT_DOUBLE_EQ(l.fieldByName("SALDO").asDouble(), -5.0);   // the text "-5,0"
        EXPECT_DOUBLE_EQ(l.fieldByName("SALDO_DIAS").asDouble(), -2.0);
        l.saveToFile(dir.filePath(QStringLiteral("ponto.dat")));
        ds::ClientDataset b;
        // Loaded through the same function, this time from a packet, and the row count must
        // survive the trip.
        carregarPonto(dir.filePath(QStringLiteral("ponto.dat")), b);
        EXPECT_EQ(b.recordCount(), 4);
        // QFile::copy does not overwrite, and where the file system ignores letter case both names
        // are the same file: without this the second copy would fail.
        QFile::remove(p);
    }
    // Not a workbook: refused, the list left empty.
    QFile lixo(dir.filePath(QStringLiteral("lixo.xls")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("nada disso é uma planilha");
    lixo.close();
    ds::ClientDataset l;
    EXPECT_THROW(carregarPonto(lixo.fileName(), l), office::XlsError);
    EXPECT_EQ(l.recordCount(), 0);
    // A packet without the seven fields: refused the same way, the list still usable.
    EXPECT_THROW(carregarPonto(dir.filePath(QStringLiteral("nada.xml")), l), std::exception);
    // A failed load must leave the list open and empty, so that the caller can show it or try
    // another file with the same object.
    EXPECT_TRUE(l.isActive());
    EXPECT_EQ(l.recordCount(), 0);
}

// Stands in for the message window, so that the run needs no screen and waits for nobody.
class Mudo : public data::MessageSink
{
public:
    // Keeps the second text and lets go of the first one and the icon.
    void show(const QString&, const QString& t, Icon) override { mostradas << t; }
    QStringList mostradas;
};

// A database of six bonds with pay rows. Each test completes the events itself, because whether
// the absence event exists is what separates them.
class PontoDb : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    Mudo sink;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 1;
        entidade::gerar(tx, ep);
        // The entity's pay rows carry their own keys; starting far above them keeps the rows of
        // the import from colliding.
        tx.execute(QStringLiteral("SET GENERATOR GEN_FOLHA TO 1000000"));
        // The overtime rows of the entity go, so that those found after the run are the ones it
        // wrote.
        tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE CPROV = 'HE'"));
        tx.execute(QStringLiteral("DELETE FROM CONCESSAO_ITENS WHERE CONC_CD_PROVENTO = 6"));
        tx.commitRetaining();
    }
    // Adds the night event and, on request, the absence one. Overtime needs none here: the run
    // writes HE with only these two added.
    void eventos(bool comFalta)
    {
        // One prepared statement serves both rows, so the four parameters are bound again before
        // the second execution.
        db::Query ev(tx, QStringLiteral(
            "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
            "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
            "AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, :N, 'N', 'N', 'N', 'S', "
            "'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', 'N', :T, 'M', 'N', 'N', 'S')"));
        ev.bind("C", std::int64_t(90)).bind("N", QStringLiteral("ADICIONAL NOTURNO")).bind("CP", QStringLiteral("AN"))
            .bind("T", QStringLiteral("+")).executeUpdate();
        if (comFalta)
            ev.bind("C", std::int64_t(91)).bind("N", QStringLiteral("FALTA")).bind("CP", QStringLiteral("FA"))
                .bind("T", QStringLiteral("-")).executeUpdate();
    }
    // Gives the month's rows of the three categories as one text, sorted by bond and category. A
    // missing, doubled or wrong row then shows in a single comparison.
    QString linhas()
    {
        return db::scalar(tx, QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT MATRICULA || ':' || CPROV || '=' || "
                                             "CAST(QUANTIDADE AS INTEGER) L FROM FOLHA WHERE CPROV IN ('AN','HE','FA') "
                                             "AND ANO_REF = '2024' AND MES_REF = '05' ORDER BY MATRICULA, CPROV)"))
            .toString();
    }
    OpcoesPonto opcoes()
    {
        OpcoesPonto o;
        o.ano = QStringLiteral("2024");
        o.mes = QStringLiteral("05");
        // Positive balances count in these tests, otherwise the 12.5 hours of the first bond would
        // give no overtime.
        o.desconsiderarSaldoPositivo = false;
        o.usuario = QStringLiteral("TESTE");
        o.hoje = QDate(2024, 5, 31);
        return o;
    }
};

// The sheet holds night hours and overtime, which do have events, as well as absences. The missing
// FA event must hold back all of them.
TEST_F(PontoDb, ACategoryWithoutEventChangesNothing)
{
    eventos(false);
    ds::ClientDataset l;
    carregarPonto(fixture(), l);
    // The count together with the sum of the keys is a cheap fingerprint: it shows a row added or
    // removed, and also one deleted and written again under a new key.
    const auto antes = db::scalar(tx, QStringLiteral("SELECT COUNT(*) || '/' || SUM(CODIGO) FROM FOLHA")).toString();
    const ResultadoPonto r = importarPonto(tx, l, opcoes(), sink);
    EXPECT_EQ(r.recusa, QStringLiteral("Não há evento da categoria FA cadastrado. Nada foi importado."));
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) || '/' || SUM(CODIGO) FROM FOLHA")).toString(), antes);
}

// Needs both events, so that no category is refused and the run goes through to the calculation.
TEST_F(PontoDb, RowsWrittenRecalculatedAndTheSameOnASecondRun)
{
    eventos(true);
    ds::ClientDataset l;
    carregarPonto(fixture(), l);
    ResultadoPonto r = importarPonto(tx, l, opcoes(), sink);
    ASSERT_TRUE(r.recusa.isEmpty()) << r.recusa.toStdString();
    // Four sheet lines also give four pay rows, but not one each: the first bond has two, the next
    // two have one, and 0000099 has none.
    EXPECT_EQ(r.linhasGravadas, 4);
    EXPECT_EQ(r.vinculosCalculados, 3);
    // A registration without pay rows is listed for the user and does not stop the others.
    EXPECT_EQ(r.semFolha, QStringList{QStringLiteral("0000099")});
    // The first bond's 3.5 and 12.5 are rounded to the even neighbour, 4 and 12. The third has -5
    // hours but -2 days, and the days win.
    const QString esperado = QStringLiteral("0000001:AN=4 0000001:HE=12 0000002:FA=2 0000003:FA=2");
    EXPECT_EQ(linhas(), esperado);
    // The engine computed the rows it was handed: the overtime has an amount.
    EXPECT_GT(db::scalar(tx, QStringLiteral("SELECT VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = '0000001' AND CPROV = 'HE' "
                                            "AND ANO_REF = '2024' AND MES_REF = '05'"))
                  .toCurrency(),
              sys::Currency());
    // The second run must replace its own rows: had it added to them, the text would show each one
    // twice.
    r = importarPonto(tx, l, opcoes(), sink);
    EXPECT_EQ(linhas(), esperado);
    // Another session sees them: committed.
    db::Attachment outra = db::Attachment::attach([&] { db::ConnectParams p; p.database = files.mainPath(); return p; }());
    // A transaction of another attachment sees only committed rows. The test does not commit after
    // the import, so the import must have done so itself.
    db::Transaction t2(outra);
    EXPECT_EQ(db::scalar(t2, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CPROV IN ('AN','HE','FA')")).toInt(), 4);
}

} // namespace importa_ponto_test
