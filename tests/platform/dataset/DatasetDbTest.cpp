/*
 * Runs ds::Dataset against a real database to check that its records and the tables stay in step
 * through insert, edit, delete, refresh and refusal. The fixture creates the tables and starts one
 * transaction; a test then sets a select and, where it writes, an update table or explicit
 * statements, opens the dataset and goes through edit or append to post, remove or cancel. Results
 * are read from the dataset's own fields and state and by SQL sent through the same transaction,
 * which sees writes not yet committed. Two tests also attach a DatasetModel and compare what a
 * grid would show.
 */
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/DatasetModel.h"

#include "TestDatabase.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using ds::Dataset;
using ds::DatasetState;
using sys::Currency;

namespace {

// Tables of our own in a copy of the template database, so that these tests
// do not depend on the program's schema.
const char* const kSchema[] = {
    "create table DS_PESSOA (CODIGO integer not null primary key, NOME varchar(40) not null, "
    "SALARIO numeric(15,2), NASC date, CRIADO_POR varchar(20))",
    "create sequence GEN_DS_PESSOA_ID",
    "create trigger DS_PESSOA_BI for DS_PESSOA before insert as begin new.CRIADO_POR = 'gatilho'; end",
    "create table DS_ITEM (ANO smallint not null, MES smallint not null, MATRICULA varchar(8) not null, "
    "VALOR numeric(15,2), primary key (ANO, MES, MATRICULA))",
    "create table DS_EVENTO (CODIGO integer not null primary key, NOME varchar(40) not null)",
    // NOME here too: the join below reads the event's NOME, which must not be
    // written into this table's column of the same name.
    "create table DS_ORDEM (CODIGO integer not null primary key, CD_EVENTO integer not null, CD_ORDEM integer, "
    "NOME varchar(40))",
};

// gtest builds a new fixture object for each test, so rows, sequence values and altered columns do
// not carry over from one test to the next.
class DatasetDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        for (const char* sql : kSchema) {
            // One transaction per statement, committed at once: the trigger on DS_PESSOA is then
            // created against a table that is already committed.
            db::Transaction ddl(att);
            ddl.executeImmediate(QString::fromUtf8(sql));
            ddl.commit();
        }
        // Started only after the last DDL commit, so the tables exist for this transaction from
        // its first statement.
        tx.start(att);
    }

    // Returns the first value of the query as an integer, so it also serves for a single column or
    // a scaled sum. It reads through tx and therefore sees what a dataset posted without a commit.
    std::int64_t count(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        return db::scalar(tx, sql, params).toInt();
    }

    // The order by CODIGO in the default select matters to callers that compare row positions. The
    // generator is tied to the key column, so a caller appends without setting CODIGO.
    void openPeople(Dataset& d, const QString& sql = "select * from DS_PESSOA order by CODIGO")
    {
        d.setObjectName("TblPessoa");
        d.setSql(sql);
        d.setUpdateTable("DS_PESSOA", {"CODIGO"});
        d.setGenerator("CODIGO", "GEN_DS_PESSOA_ID");
        d.open();
    }

    // The order of these three members is a rule: they are destroyed in reverse, so the
    // transaction goes before its attachment and the attachment before the database it is
    // connected to.
    testsupport::TestDatabase tdb;
    db::Attachment att;
    db::Transaction tx;
};

TEST_F(DatasetDb, InsertEditDeleteWithAGeneratedKeyAndNoCommit)
{
    Dataset pessoas(tx);
    openPeople(pessoas);
    EXPECT_TRUE(pessoas.isEmpty());
    EXPECT_EQ(pessoas.fieldByName("NOME").size(), 40);
    EXPECT_TRUE(pessoas.fieldByName("NOME").isRequired());   // NOT NULL column
    EXPECT_EQ(pessoas.fieldByName("SALARIO").kind(), ds::FieldKind::Numeric);
    EXPECT_EQ(pessoas.fieldByName("SALARIO").scale(), 2);

    pessoas.append();
    pessoas.fieldByName("NOME").setAsString(QStringLiteral("Conceição d'Ávila"));
    // Brazilian notation: the dot groups thousands and the comma marks decimals. The third decimal
    // does not fit numeric(15,2), so 1234,565 is expected to be stored as 1234.57, rounded half
    // up.
    pessoas.fieldByName("SALARIO").setAsString("1.234,565");
    pessoas.fieldByName("NASC").setText("29/02/1980");
    pessoas.post();
    // The test never sets CODIGO, so a positive value here shows that post took it from the
    // sequence and stayed on the new record.
    const std::int64_t key = pessoas.fieldByName("CODIGO").asInt();
    EXPECT_GT(key, 0);
    // Refreshed after post: the value the trigger set shows.
    EXPECT_EQ(pessoas.fieldByName("CRIADO_POR").asString(), "gatilho");
    EXPECT_EQ(count("select count(*) from DS_PESSOA where CODIGO = :C and NOME = :N and SALARIO = 1234.57 "
                    "and NASC = '1980-02-29'",
                    {{"C", key}, {"N", QStringLiteral("Conceição d'Ávila")}}),
              1);

    // post() never commits: another attachment does not see the row until the
    // caller commits retaining.
    db::ConnectParams p;
    p.database = tdb.mainPath();
    // A separate attachment is needed because any query through tx would see the row before the
    // commit.
    db::Attachment other = db::Attachment::attach(p);
    {
        db::Transaction reader(other);
        EXPECT_EQ(db::scalar(reader, "select count(*) from DS_PESSOA").toInt(), 0);
        reader.commit();
    }
    tx.commitRetaining();
    {
        // A new transaction, begun after the commit: a reader kept open from before could still be
        // looking at the older state, depending on its isolation.
        db::Transaction reader(other);
        EXPECT_EQ(db::scalar(reader, "select count(*) from DS_PESSOA").toInt(), 1);
        reader.commit();
    }

    // commitRetaining left both tx and the open dataset usable, so editing goes on at the same
    // record without reopening.
    pessoas.edit();
    pessoas.fieldByName("NOME").setAsString("Maria");
    pessoas.fieldByName("SALARIO").clear();
    pessoas.post();
    EXPECT_EQ(count("select count(*) from DS_PESSOA where CODIGO = :C and NOME = 'Maria' and SALARIO is null",
                    {{"C", key}}),
              1);

    // A second record takes the next key; deleting the first leaves the second.
    pessoas.append();
    pessoas.fieldByName("NOME").setAsString("Pedro");
    pessoas.post();
    EXPECT_GT(pessoas.fieldByName("CODIGO").asInt(), key);
    ASSERT_TRUE(pessoas.locate("CODIGO", key));
    pessoas.remove();
    EXPECT_EQ(count("select count(*) from DS_PESSOA where CODIGO = :C", {{"C", key}}), 0);
    EXPECT_EQ(count("select count(*) from DS_PESSOA"), 1);
    // The dataset drops the removed record from its own list too, without a refresh; only Pedro is
    // left in it.
    EXPECT_EQ(pessoas.recordCount(), 1);

    // Reopening reads what the database holds.
    pessoas.close();
    pessoas.open();
    EXPECT_EQ(pessoas.recordCount(), 1);
    EXPECT_EQ(pessoas.fieldByName("NOME").asString(), "Pedro");
}

TEST_F(DatasetDb, RequiredFieldsAndEmptyTextsStopThePost)
{
    Dataset pessoas(tx);
    openPeople(pessoas);
    pessoas.append();
    pessoas.fieldByName("NOME").setAsString("");   // stored as null, as the column would get it
    EXPECT_TRUE(pessoas.fieldByName("NOME").isNull());
    try {
        pessoas.post();
        FAIL() << "post accepted an empty required field";
    } catch (const ds::RequiredFieldError& e) {
        // CODIGO is NOT NULL as well, but it is not listed because the generator supplies it. Only
        // the field the user has to fill is named.
        EXPECT_EQ(e.fieldNames(), QStringList{"NOME"});
    }
    // A refused post leaves the record in insert state, so the typed values remain and can be
    // corrected and posted again.
    EXPECT_EQ(pessoas.state(), DatasetState::Insert);
    EXPECT_EQ(count("select count(*) from DS_PESSOA"), 0);

    // A key filled on request is not filled by post.
    Dataset manual(tx);
    manual.setSql("select * from DS_PESSOA");
    manual.setUpdateTable("DS_PESSOA", {"CODIGO"});
    manual.setGenerator("CODIGO", "GEN_DS_PESSOA_ID", ds::GeneratorMode::OnRequest);
    manual.open();
    manual.append();
    manual.fieldByName("NOME").setAsString("Ana");
    // NOME is filled, so the empty key is what stops this post: in OnRequest mode nothing draws a
    // value until applyGenerator is called.
    EXPECT_THROW(manual.post(), ds::RequiredFieldError);
    const std::int64_t key = manual.applyGenerator();
    EXPECT_EQ(manual.applyGenerator(), key);   // asking again keeps the value
    manual.post();
    EXPECT_EQ(count("select count(*) from DS_PESSOA where CODIGO = :C", {{"C", key}}), 1);
}

// The update statements are made from the table's columns as the catalogue
// names them: a column whose name is not a plain identifier (small letters,
// which the fields would match ignoring case, or a symbol) is refused by name
// and nothing is written.
TEST_F(DatasetDb, AColumnNameNotPlainIsRefusedByNameBeforeAnyWrite)
{
    // The first name differs from the existing SALARIO only by case. The second, pasted unquoted
    // into a column list, would close the list and turn the rest of the statement into a comment.
    for (const char* nome : {"salario", "A)--"}) {
        SCOPED_TRACE(nome);
        {
            db::Transaction ddl(att);
            ddl.executeImmediate(QStringLiteral("alter table DS_PESSOA add \"%1\" integer").arg(QString::fromUtf8(nome)));
            ddl.commit();
        }
        tx.commitRetaining();
        Dataset pessoas(tx);
        // Opening and appending are outside the try block on purpose: the table can still be read
        // with such a column, and the refusal is expected from post.
        openPeople(pessoas);
        pessoas.append();
        pessoas.fieldByName("NOME").setAsString("Ana");
        try {
            pessoas.post();
            ADD_FAILURE() << "posted";
        } catch (const ds::DatasetError& e) {
            // The whole message is compared, so a change to its wording in the dataset code has to
            // be repeated here.
            EXPECT_EQ(e.message(), QStringLiteral("A tabela DS_PESSOA tem uma coluna de nome inválido (\"%1\"): o banco de "
                                                  "dados não é deste sistema ou foi alterado fora dele.")
                                       .arg(QString::fromUtf8(nome)));
        }
        // The dataset gives up its pending record and its open select before the column is
        // dropped, and the next round starts from the original table.
        pessoas.cancel();
        pessoas.close();
        EXPECT_EQ(count("select count(*) from DS_PESSOA"), 0);
        db::Transaction ddl(att);
        ddl.executeImmediate(QStringLiteral("alter table DS_PESSOA drop \"%1\"").arg(QString::fromUtf8(nome)));
        ddl.commit();
        tx.commitRetaining();
    }
}

TEST_F(DatasetDb, CompoundKeyWritesOnlyItsRow)
{
    // The rows overlap on purpose: two share ANO 2024 and two share MES 1. An update or delete
    // that left either column out of its WHERE would hit a second row and spoil the sums and
    // counts below.
    tx.execute("insert into DS_ITEM values (2024, 1, '0001', 10)");
    tx.execute("insert into DS_ITEM values (2024, 2, '0001', 20)");
    tx.execute("insert into DS_ITEM values (2023, 1, '0001', 30)");
    Dataset itens(tx);
    itens.setSql("select * from DS_ITEM where MATRICULA = :MAT order by ANO, MES");
    itens.setParam("MAT", "0001");
    itens.setUpdateTable("DS_ITEM", {"ANO", "MES", "MATRICULA"});
    itens.open();
    ASSERT_EQ(itens.recordCount(), 3);
    // The OLD_ parameters carry the key as it was read, apart from the new values, which is what
    // lets an edit change a key column.
    EXPECT_EQ(itens.updateSql().deleteSql,
              "DELETE FROM DS_ITEM WHERE ANO = :OLD_ANO AND MES = :OLD_MES AND MATRICULA = :OLD_MATRICULA");

    ASSERT_TRUE(itens.locate(QStringList{"ANO", "MES"}, {db::Value(2024), db::Value(1)}));
    itens.edit();
    itens.fieldByName("VALOR").setAsString("11,50");
    itens.fieldByName("MES").setAsInt(3);   // the key itself may change: the row is found by its old key
    itens.post();
    // Multiplied by 100 because count returns an integer: 61.50 becomes 6150 and the cents still
    // take part in the check.
    EXPECT_EQ(count("select cast(sum(VALOR) * 100 as integer) from DS_ITEM"), 6150);   // 11.50 + 20 + 30
    EXPECT_EQ(count("select count(*) from DS_ITEM where ANO = 2024 and MES = 3 and VALOR = 11.5"), 1);
    EXPECT_EQ(count("select count(*) from DS_ITEM where ANO = 2024 and MES = 1"), 0);

    ASSERT_TRUE(itens.locate(QStringList{"ANO", "MES"}, {db::Value(2023), db::Value(1)}));
    itens.remove();
    EXPECT_EQ(count("select count(*) from DS_ITEM"), 2);

    // A row that someone else removed is not reported as saved.
    ASSERT_TRUE(itens.locate(QStringList{"ANO", "MES"}, {db::Value(2024), db::Value(2)}));
    // Deleted behind the dataset's back, in the same transaction: the record is still in its list,
    // but its old key no longer matches a row in the table.
    tx.execute("delete from DS_ITEM where ANO = 2024 and MES = 2");
    itens.edit();
    itens.fieldByName("VALOR").setAsInt(99);
    EXPECT_THROW(itens.post(), ds::RecordChangedError);
    // The failed post stays in edit state, so cancel has to come before remove is tried on the
    // same record.
    EXPECT_EQ(itens.state(), DatasetState::Edit);
    itens.cancel();
    EXPECT_THROW(itens.remove(), ds::RecordChangedError);
    // The refused remove keeps the record in the list: 2024/3 and 2024/2 are still there, although
    // the table now holds only the first.
    EXPECT_EQ(itens.recordCount(), 2);

    // The statement without its parameter value does not open.
    itens.setSql("select * from DS_ITEM where MATRICULA = :MAT");
    EXPECT_THROW(itens.open(), ds::DatasetError);
    EXPECT_FALSE(itens.isActive());
}

TEST_F(DatasetDb, JoinDatasetWritesOneTableAndNarrowSelectsKeepOtherColumns)
{
    tx.execute("insert into DS_EVENTO values (1, 'SALARIO BASE')");
    tx.execute("insert into DS_EVENTO values (2, 'INSS')");
    tx.execute("insert into DS_ORDEM (CODIGO, CD_EVENTO, CD_ORDEM) values (10, 1, 1)");
    tx.execute("insert into DS_ORDEM (CODIGO, CD_EVENTO, CD_ORDEM) values (11, 2, 2)");
    Dataset ordem(tx);
    ordem.setSql("select OC.CODIGO, OC.CD_EVENTO, E.NOME, OC.CD_ORDEM from DS_ORDEM OC, DS_EVENTO E "
                 "where E.CODIGO = OC.CD_EVENTO order by OC.CD_ORDEM");
    ordem.setUpdateTable("DS_ORDEM", {"CODIGO"});
    ordem.open();
    EXPECT_FALSE(ordem.fieldByName("NOME").isRequired());   // the joined table is not written
    const ds::UpdateSql sql = ordem.updateSql();
    // NOME is missing although DS_ORDEM has a column of that name: the selected one comes from
    // DS_EVENTO, and matching by name alone would copy the event's name into the order row.
    EXPECT_EQ(sql.modifySql, "UPDATE DS_ORDEM SET CODIGO = :CODIGO, CD_EVENTO = :CD_EVENTO, CD_ORDEM = :CD_ORDEM "
                             "WHERE CODIGO = :OLD_CODIGO");
    // The refresh looks the row up by the new key, :CODIGO and not :OLD_CODIGO, since the write
    // may just have changed it.
    EXPECT_EQ(sql.refreshSql, "SELECT CODIGO, CD_EVENTO, CD_ORDEM FROM DS_ORDEM WHERE CODIGO = :CODIGO");

    // Sorted by CD_ORDEM, the last record is CODIGO 11, the one joined to INSS.
    ordem.last();
    ordem.edit();
    ordem.fieldByName("CD_ORDEM").setAsInt(0);
    ordem.post();
    // The refresh statement does not read NOME, so the joined value has to survive the post as the
    // select first brought it.
    EXPECT_EQ(ordem.fieldByName("NOME").asString(), "INSS");
    EXPECT_EQ(count("select CD_ORDEM from DS_ORDEM where CODIGO = 11"), 0);
    EXPECT_EQ(count("select count(*) from DS_ORDEM where NOME is not null"), 0);
    EXPECT_EQ(count("select count(*) from DS_EVENTO where NOME = 'INSS'"), 1);

    ordem.append();
    // No generator was set for this dataset, so the key is given by hand.
    ordem.fieldByName("CODIGO").setAsInt(12);
    ordem.fieldByName("CD_EVENTO").setAsInt(1);
    ordem.fieldByName("CD_ORDEM").setAsInt(3);
    ordem.post();
    EXPECT_EQ(count("select count(*) from DS_ORDEM"), 3);

    // The same kind of dataset with statements given explicitly.
    Dataset explicitJoin(tx);
    explicitJoin.setSql(ordem.sql());
    ds::UpdateSql given;
    // Only the modify statement is filled in. The missing insert is reported as soon as append is
    // called, before the user has typed anything.
    given.modifySql = "update DS_ORDEM set CD_ORDEM = :CD_ORDEM where CODIGO = :OLD_CODIGO";
    explicitJoin.setUpdateSql(given);
    explicitJoin.open();
    EXPECT_THROW(explicitJoin.append(), ds::DatasetError);   // no insert statement
    // CODIGO 11 comes first now, because its CD_ORDEM was set to 0 above.
    explicitJoin.first();
    explicitJoin.edit();
    explicitJoin.fieldByName("CD_ORDEM").setAsInt(7);
    explicitJoin.post();
    EXPECT_EQ(count("select count(*) from DS_ORDEM where CD_ORDEM = 7"), 1);

    // A select of fewer columns writes only those it read.
    tx.execute("insert into DS_PESSOA (CODIGO, NOME, SALARIO) values (1, 'Ana', 500)");
    Dataset narrow(tx);
    narrow.setSql("select CODIGO, NOME from DS_PESSOA");
    narrow.setUpdateTable("DS_PESSOA", {"CODIGO"});
    narrow.open();
    narrow.edit();
    narrow.fieldByName("NOME").setAsString("Ana Paula");
    narrow.post();
    // SALARIO was never selected, so it must keep its 500; an update that named every table column
    // would have nothing to write there but null.
    EXPECT_EQ(count("select count(*) from DS_PESSOA where NOME = 'Ana Paula' and SALARIO = 500"), 1);

    // A dataset without update statements is read-only.
    Dataset readOnly(tx);
    readOnly.setSql("select * from DS_EVENTO");
    readOnly.open();
    // Refused on entering edit, not at post, so a read-only dataset never holds changes it cannot
    // save.
    EXPECT_THROW(readOnly.edit(), ds::DatasetError);
    EXPECT_THROW(readOnly.remove(), ds::DatasetError);
}

TEST_F(DatasetDb, ModelShowsDeclaredFieldsAndRefreshKeepsTheRow)
{
    tx.execute("insert into DS_PESSOA (CODIGO, NOME, SALARIO) values (1, 'Ana', 1500.5)");
    tx.execute("insert into DS_PESSOA (CODIGO, NOME, SALARIO) values (2, 'Bruno', null)");
    Dataset pessoas(tx);
    pessoas.addField("CODIGO", QStringLiteral("Código"), ds::FieldKind::Integer);
    pessoas.addField("NOME", "Nome", ds::FieldKind::Text, 40, true);
    ds::FieldDef salario;
    salario.name = "SALARIO";
    salario.label = QStringLiteral("Salário");
    pessoas.addField(salario);   // kind and scale from the column
    // Attached before the dataset is opened, so the columns and rows checked below have to reach
    // the model through the open itself.
    ds::DatasetModel model(&pessoas);
    openPeople(pessoas);
    EXPECT_EQ(pessoas.fieldCount(), 3);   // the other columns of "select *" are left out
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Salário"));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Ana");
    // The scale of 2 comes from the column, since the declaration gives none: 1500.5 is shown with
    // two decimals and a comma, without a thousands separator.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1500,50");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "");

    // Changes made elsewhere show after refresh, on the same row.
    pessoas.last();
    tx.execute("update DS_PESSOA set SALARIO = 900 where CODIGO = 2");
    // Key 0 sorts before the others, so Bruno moves from index 1 to index 2. Refresh has to find
    // the record again by its key; keeping the old index would land on Ana.
    tx.execute("insert into DS_PESSOA (CODIGO, NOME) values (0, 'Zero')");
    pessoas.refresh();
    EXPECT_EQ(pessoas.recordCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(pessoas.fieldByName("NOME").asString(), "Bruno");
    EXPECT_EQ(pessoas.fieldByName("SALARIO").asCurrency(), Currency::fromUnits(900));
    EXPECT_EQ(model.currentRow(), 2);

    // Declared field missing from a replaced statement.
    pessoas.setSql("select CODIGO from DS_PESSOA");
    // NOME and SALARIO are still declared, but the new select returns only CODIGO.
    EXPECT_THROW(pessoas.open(), ds::DatasetError);
}

TEST_F(DatasetDb, HundredThousandRowsOpenInOneFetch)
{
    // Integer division spreads ANO from 2000 to 2099, a thousand rows each, and the running number
    // as MATRICULA keeps the key unique. VALOR is i cents, from 0.00 to 999.99.
    tx.executeImmediate("execute block as declare i integer = 0; begin "
                        "while (i < 100000) do begin "
                        "insert into DS_ITEM (ANO, MES, MATRICULA, VALOR) values (2000 + :i / 1000, 1, :i, :i * 0.01); "
                        "i = i + 1; end end");
    Dataset itens(tx);
    itens.setSql("select * from DS_ITEM order by ANO, MATRICULA");
    itens.setUpdateTable("DS_ITEM", {"ANO", "MES", "MATRICULA"});
    ds::DatasetModel model(&itens);
    QElapsedTimer timer;
    // Started after the inserts, so the time covers opening with a model attached and reading one
    // field of each row.
    timer.start();
    itens.open();
    Currency total;
    int rows = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        total += itens.fieldByName("VALOR").asCurrency();
        ++rows;
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(rows, 100000);
    EXPECT_EQ(model.rowCount(), 100000);
    // The cents are 0 + 1 + ... + 99999 = 4,999,950,000. The cast comes before the multiplication
    // because the product, 9,999,900,000, does not fit in 32 bits.
    EXPECT_EQ(total, Currency::fromCents(std::int64_t(99999) * 100000 / 2));
    // A generous limit meant to catch a change of magnitude, not small variations; the measured
    // time goes into the test report below.
    EXPECT_LT(elapsed, 10000) << "opening and scrolling took " << elapsed << " ms";
    RecordProperty("open_and_scroll_ms", int(elapsed));
}

} // namespace
