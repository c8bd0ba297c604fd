// Pay rows through their store on a throwaway database: what the columns keep
// of an amount, the defaults of an added row, the net pay, a bond's changes in
// one go, and the shared dataset's columns.

#include "FuncaoGeralDbFixture.h"
#include "data/PayRowStore.h"
#include "platform/dataset/Dataset.h"

using namespace calculation;
using sys::Currency;

namespace {

// Writes pay rows through PayRowStore and reads them back, to pin down what the database columns
// do to amounts held in memory with four places. The fixture creates the events, and its row
// helper asks the store for a new row of a category; add then writes it and fills in its code, and
// load returns the rows of one payroll key. The calculation helpers for rounding and net pay are
// checked against the same stored values. The last test goes in through the shared dataset and
// comes out through the store, so both must agree on columns and scales.
Currency dec(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

class PayRows : public fgdbtest::FuncaoGeralDb
{
protected:
    // The base SetUp must run first, as the event and SQL helpers work on the database it
    // prepares. Event 103 is then marked as not accumulating, which the net pay test depends on.
    void SetUp() override
    {
        FuncaoGeralDb::SetUp();
        evento({101, "SB"});
        evento({102, "IN"});
        evento({103, "BI"});
        sql("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'N' WHERE CODIGO = 103");
        commit();
    }

    const PayrollKey key{"0000011", "2026", "03", QChar('N')};
    // The codes must exist in the fixture's tables, since the database refuses a row with an
    // unknown setor, lota or cargo. They match those the dataset test sets by column name.
    const BondOfRow bond{1, 1, 10, 20, 60, 30, 40, 70, 0};

    PayRow row(PayRowStore& store, const QString& cprov)
    {
        auto r = store.newRow(key, QChar('N'), bond, cprov, "operador", QDate(2026, 3, 7));
        // ASSERT cannot be used in a function that returns a value, so a category without an event
        // is reported here and the test goes on with an empty row.
        EXPECT_TRUE(r.has_value()) << qPrintable(cprov);
        return r.value_or(PayRow{});
    }
};

} // namespace

TEST_F(PayRows, ColumnsKeepTwoOrThreePlacesHalfAwayAndMemoryKeepsFour)
{
    PayRowStore store(dm.VADIravid);
    struct Case
    {
        Currency valor;        // assigned (already rounded half-even to four places)
        Currency base;
        const char* valorLido; // read back from VL_TOTAL_PRO
        const char* baseLida;  // read back from BASE_CALCULO
    };
    // 1.005 is an exact tie and becomes 1.01, where half-even would give 1.00; negative ties move
    // away from zero too. 1234.5649 must be rounded once, to 1234.56: going through 1234.565 would
    // end at 1234.57.
    const Case cases[] = {
        {Currency::fromUnits(1) / 20000, dec("2.0045"), "0", "2.005"},   // 0.00005 is kept as 0.0000
        {dec("1.005"), dec("1.0005"), "1.01", "1.001"},
        {dec("-1.005"), dec("-2.0045"), "-1.01", "-2.005"},
        {dec("1234.5649"), dec("0.0004"), "1234.56", "0"},
    };
    // raw() counts ten-thousandths, so 0 here means the amount was already lost in the division,
    // before any column rounded it.
    EXPECT_EQ((Currency::fromUnits(1) / 20000).raw(), 0);
    EXPECT_EQ((Currency::fromUnits(3) / 20000).raw(), 2);   // 0.00015 -> 0.0002, ties to even
    std::vector<std::int64_t> codes;
    for (const Case& c : cases) {
        PayRow r = row(store, "SB");
        r.setValor(c.valor);
        r.baseCalculo = c.base;
        store.add(r);
        // add fills in the code of the row passed to it; ASSERT guards the dereference below.
        ASSERT_TRUE(r.codigo);
        EXPECT_EQ(r.baseCalculo, c.base);   // the row in memory keeps its four places
        codes.push_back(*r.codigo);
    }
    const std::vector<PayRow> lidas = store.load(key);
    ASSERT_EQ(lidas.size(), std::size(cases));
    for (std::size_t i = 0; i < lidas.size(); ++i) {
        EXPECT_EQ(*lidas[i].codigo, codes[i]);
        EXPECT_EQ(lidas[i].vlTotalPro, dec(cases[i].valorLido)) << i;
        EXPECT_EQ(lidas[i].baseCalculo, dec(cases[i].baseLida)) << i;
        // storedAmount and storedQuantity must predict in memory what the columns return, so
        // callers can know a stored value without reading it back.
        EXPECT_EQ(lidas[i].vlTotalPro, storedAmount(cases[i].valor)) << i;
        EXPECT_EQ(lidas[i].baseCalculo, storedQuantity(cases[i].base)) << i;
        EXPECT_FALSE(lidas[i].vlTotalDsp);
    }
}

TEST_F(PayRows, WholeQuantitiesRoundHalfEvenAndStatementAmountsHalfAway)
{
    // Ties go to the even neighbour: 10.5 gives 10 but 11.5 gives 12. Values just off the tie,
    // 2.4999 and 2.5001, round normally.
    const std::pair<const char*, std::int64_t> inteiros[] = {
        {"10.5", 10}, {"11.5", 12}, {"2.4999", 2}, {"2.5001", 3}, {"30", 30}, {"-0.5", 0}, {"-1.5", -2}};
    for (const auto& [q, n] : inteiros)
        EXPECT_EQ(wholeQuantity(dec(q)), n) << q;
    EXPECT_EQ(statementAmount(dec("1.005")), dec("1.01"));
    EXPECT_EQ(statementAmount(dec("-2.345")), dec("-2.35"));
    EXPECT_EQ(storedQuantity(dec("7.0005")), dec("7.001"));
}

TEST_F(PayRows, AddedRowTakesTheDefaultsAndTheLowestEventOfItsCategory)
{
    // The higher code is created first, so choosing 105 shows that the lowest code wins and not
    // the earliest insert.
    evento({107, "IR"});
    evento({105, "IR"});
    commit();
    PayRowStore store(dm.VADIravid);
    EXPECT_EQ(store.eventOfCategory("IR"), 105);
    // A category without events gives an empty result, not an error, and newRow passes that on by
    // returning no row.
    EXPECT_FALSE(store.eventOfCategory("XX"));
    EXPECT_FALSE(store.newRow(key, QChar('A'), bond, "XX", "operador", QDate(2026, 3, 7)));

    PayRow r = store.newRow(key, QChar('A'), bond, "IR", "operador", QDate(2026, 3, 7)).value();
    // The type is set before the amount because it decides which column setValor fills: here the
    // deduction, leaving vlTotalPro null.
    r.tipoProv = QChar(kDesconto);
    r.setValor(dec("12.34"));
    store.add(r);
    const PayRow lida = store.load(key).at(0);
    // Whole rows can be compared because 12.34 fits in two places and add has already put the code
    // into r.
    EXPECT_EQ(lida, r);
    EXPECT_EQ(lida.cdProvento, 105);
    EXPECT_EQ(lida.quantidade, Currency::fromUnits(1));
    EXPECT_EQ(lida.acao, QChar('C'));
    EXPECT_EQ(lida.tipoCalculo, QChar('1'));
    EXPECT_EQ(lida.tipoDecimo, QChar('A'));
    EXPECT_EQ(lida.datGerar, QDate(2026, 3, 7));
    EXPECT_EQ(lida.usuario, "operador");
    EXPECT_EQ(lida.cdSetor, 20);
    EXPECT_EQ(lida.vlTotalDsp, dec("12.34"));
    EXPECT_FALSE(lida.vlTotalPro);
}

TEST_F(PayRows, NetPayCountsOnlyEventsThatAccumulateAndNullsAsZero)
{
    PayRowStore store(dm.VADIravid);
    PayRow sb = row(store, "SB");
    sb.setValor(dec("1000.00"));
    PayRow in = row(store, "IN");
    in.tipoProv = QChar(kDesconto);
    in.setValor(dec("250.555"));          // stored 250.56
    PayRow bi = row(store, "BI");          // informative base: ACUM_LIQUIDO 'N'
    bi.setValor(dec("500"));
    // setValor is not called, so both amounts stay null; the row must not turn the whole sum into
    // null.
    PayRow nulo = row(store, "SB");       // neither amount
    for (PayRow* r : {&sb, &in, &bi, &nulo})
        store.add(*r);
    // 1000.00 - 250.56 = 749.44: the sum uses the stored deduction, not 250.555, and leaves out
    // the 500 of event 103.
    EXPECT_EQ(store.netPay(key), dec("749.44"));
    // The in-memory version takes a predicate in place of the event's ACUM_LIQUIDO flag and must
    // reach the same figure.
    const auto acumula = [](std::int64_t evento) { return evento != 103; };
    EXPECT_EQ(netPay(store.load(key), acumula), dec("749.44"));
    // Another payroll type of the same bond is not counted.
    EXPECT_EQ(store.netPay(PayrollKey{key.matricula, key.ano, key.mes, QChar('C')}), Currency());
}

TEST_F(PayRows, MissingStructureCodeIsRefusedAndNothingIsWritten)
{
    PayRowStore store(dm.VADIravid);
    // The unary plus turns each lambda into a plain function pointer; without it the list would
    // hold three different types and would not compile.
    for (auto set : {+[](PayRow& r) { r.cdSetor = 999; }, +[](PayRow& r) { r.cdLota = 999; },
                     +[](PayRow& r) { r.cdCargo = 999; }}) {
        PayRow r = row(store, "SB");
        set(r);
        try {
            store.add(r);
            ADD_FAILURE() << "row with a missing structure code written";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isForeignKeyViolation()) << e.what();
        }
        // After a refused insert the row has no code, so it cannot be mistaken for a stored one.
        EXPECT_FALSE(r.codigo);
    }
    EXPECT_TRUE(store.load(key).empty());
}

TEST_F(PayRows, BondChangesWrittenInOneGoWithStatementsPreparedOnce)
{
    PayRowStore store(dm.VADIravid);
    // Creates two SB rows of 100 and 101 and one IN row of 102.
    for (int i = 0; i < 3; ++i) {
        PayRow r = row(store, i == 2 ? "IN" : "SB");
        r.setValor(Currency::fromUnits(100 + i));
        store.add(r);
    }
    // The untouched copy is what write compares with the edited list to find additions, updates
    // and removals.
    const std::vector<PayRow> original = store.load(key);
    std::vector<PayRow> rows = original;
    rows[0].setValor(dec("999.99"));          // changed
    rows.erase(rows.begin() + 1);             // removed
    PayRow novo = row(store, "SB");           // added
    novo.setValor(dec("1.5"));
    rows.push_back(novo);
    const auto w = store.write(original, rows);
    EXPECT_EQ(w.added, 1);
    EXPECT_EQ(w.updated, 1);
    EXPECT_EQ(w.removed, 1);
    // write completes the caller's list with the new row's code, which the comparison with the
    // reloaded rows needs.
    EXPECT_TRUE(rows.back().codigo);
    EXPECT_EQ(store.load(key), rows);

    // The category's rows go by one statement; other payrolls stay.
    PayRow outra = store.newRow(PayrollKey{key.matricula, key.ano, key.mes, QChar('C')}, QChar('N'), bond, "SB",
                                "operador", QDate(2026, 3, 7)).value();
    store.add(outra);
    // Two SB rows are left at this point, the changed one and the added one, as the third was
    // removed by write. The IN row remains for the next call.
    EXPECT_EQ(store.removeRows(key, "SB"), 2);
    EXPECT_EQ(store.load(key).size(), 1u);
    EXPECT_EQ(store.removeRows(key), 1);
    // The one row left in the table is the one of payroll type 'C', which neither removal may
    // touch.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FOLHA").toInt(), 1);

    // Every statement of the store prepared once, however many bonds pass.
    int prepared = 0;
    for (int i = 0; i < 20; ++i) {
        PayRow r = row(store, "SB");
        store.add(r);
        store.update(r);
        store.load(key);
        store.netPay(key);
        store.remove(*r.codigo);
        // The count is taken after one full round; the other 19 rounds must reuse those statements
        // and leave it unchanged.
        if (i == 0)
            prepared = store.preparedStatements();
    }
    EXPECT_EQ(store.preparedStatements(), prepared);
    EXPECT_EQ(prepared, 8);
}

TEST_F(PayRows, SharedDatasetHasTheColumnsAndScalesOfTheDefinition)
{
    ds::Dataset& d = dm.tblManProv();
    d.open();
    EXPECT_EQ(d.fieldByName("QUANTIDADE").scale(), 3);
    EXPECT_EQ(d.fieldByName("BASE_CALCULO").scale(), 3);
    EXPECT_EQ(d.fieldByName("VL_TOTAL_PRO").scale(), 2);
    EXPECT_EQ(d.fieldByName("BASE_PM").scale(), 2);
    EXPECT_FALSE(d.findField("CODIGO_MOD_SIOPE"));
    // A column added to the dataset or to payRowColumns alone makes the counts differ.
    EXPECT_EQ(d.fieldCount(), int(payRowColumns().size()));

    // A row posted through the dataset reads back through the store.
    PayRowStore store(dm.VADIravid);
    // This row only supplies default values to copy; it is not written through the store.
    PayRow r = row(store, "SB");
    d.append();
    auto set = [&](const char* c, const db::Value& v) { d.fieldByName(c).setValue(v); };
    set("DAT_GERAR", r.datGerar);
    set("ANO_REF", r.anoRef);
    set("MES_REF", r.mesRef);
    set("USUARIO", r.usuario);
    set("CD_FUNCIONA", r.cdFunciona);
    set("MATRICULA", r.matricula);
    set("CD_PROVENTO", r.cdProvento);
    set("CPROV", r.cprov);
    // Gives seven one-letter columns a common value first; TIPOPROV is then overwritten with "P",
    // so the order matters. "N" in TIPOFOLHA agrees with the key used to load the row.
    for (const char* c : {"TIPOPROV", "OPERACAO", "FIXO", "ACAO", "TIPOFOLHA", "TIPODECIMO", "TIPO_CALCULO"})
        set(c, "N");
    set("TIPOPROV", "P");
    set("QUANTIDADE", dec("1"));
    set("BASE_CALCULO", dec("2.0045"));
    set("VL_TOTAL_PRO", dec("1.005"));
    set("CD_ORGAO", 1);
    set("CD_UNID_ORC", 10);
    set("CD_SETOR", 20);
    set("CD_LOTA", 60);
    set("CD_FONTE", 30);
    set("CD_DEPTO", 40);
    set("CD_CARGO", 70);
    set("VINCULO", 0);
    d.post();
    const PayRow lida = store.load(key).at(0);
    // Writing through the dataset must round as the store does: 2.0045 to 2.005 and 1.005 to 1.01.
    EXPECT_EQ(lida.baseCalculo, dec("2.005"));
    EXPECT_EQ(lida.vlTotalPro, dec("1.01"));
}
