/*
 * Exercises an in-memory dataset through its public calls: states, navigation, hooks, text
 * conversion, calculated fields, sorting, and the XML packet it writes and reads. A typical test
 * declares fields, opens the dataset with createDataset, then appends, fills and posts records and
 * reads the current row back. Fields are declared before opening or loading, and a value is set
 * while a record is being inserted or edited, since setting one while browsing throws. The packet
 * tests pass one dataset's output to another or feed in handwritten XML, good and bad. The grid
 * tests attach a DatasetModel and check that both sides agree on rows, texts and the current row.
 */
#include "platform/dataset/ClientDataset.h"
#include "PacketMutator.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/DatasetModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

using ds::ClientDataset;
using ds::DatasetState;
using ds::FieldKind;
using sys::Currency;

namespace {

// A small list: code, required name, amount with two places, date.
void declarePeople(ClientDataset& cds)
{
    cds.setObjectName("cdsPessoas");
    cds.addField("CODIGO", "Código", FieldKind::Integer);
    // The 30 is the width written to packets, and true makes the field required, so a post with
    // NOME still null raises RequiredFieldError.
    cds.addField("NOME", "Nome", FieldKind::Text, 30, true);
    // A field with decimals goes through a FieldDef so that its scale can be given. With scale 2 a
    // typed 1234,5 is shown as 1234,50.
    ds::FieldDef valor;
    valor.name = "VALOR";
    valor.label = "Valor";
    valor.kind = FieldKind::Numeric;
    valor.scale = 2;
    cds.addField(valor);
    cds.addField("DATA", "Data", FieldKind::Date);
}

// Posts one record with VALOR and DATA left null. The new record stays current afterwards, at its
// sorted place if a sort is active, otherwise at the end.
void addPerson(ClientDataset& cds, int code, const QString& name)
{
    cds.append();
    cds.fieldByName("CODIGO").setAsInt(code);
    cds.fieldByName("NOME").setAsString(name);
    cds.post();
}

// Walks the whole dataset with its own cursor, so the caller's position is lost and the last row
// is current on return. A test that needs another row must move or locate again. A null name comes
// out as an empty string.
QStringList namesInOrder(ClientDataset& cds)
{
    QStringList out;
    for (cds.first(); !cds.eof(); cds.next())
        out << cds.fieldByName("NOME").asString();
    return out;
}

TEST(ClientDataset, StatesNavigationAndEditing)
{
    ClientDataset cds;
    declarePeople(cds);
    std::vector<DatasetState> states;
    // Connected before createDataset, so the first state recorded is the Browse that opening
    // brings. The checks at the end of the test rely on that position.
    QObject::connect(&cds, &ds::Dataset::stateChanged, [&](DatasetState s) { states.push_back(s); });

    // Navigation needs an open dataset and throws without one, while reading a field, as on the
    // next line, does not.
    EXPECT_THROW(cds.first(), ds::ClosedDatasetError);
    EXPECT_TRUE(cds.fieldByName("NOME").isNull());   // closed: no value, no error
    cds.createDataset();
    EXPECT_EQ(cds.state(), DatasetState::Browse);
    EXPECT_TRUE(cds.isEmpty());
    // With no records the cursor is at both ends at once, so a loop from first() until eof() never
    // enters its body.
    EXPECT_TRUE(cds.eof());
    EXPECT_TRUE(cds.bof());
    EXPECT_THROW(cds.fieldByName("NOME").setAsString("x"), ds::DatasetError);   // not editing

    addPerson(cds, 1, "Ana");
    addPerson(cds, 2, "Bruno");
    addPerson(cds, 3, "Carla");
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(namesInOrder(cds), (QStringList{"Ana", "Bruno", "Carla"}));
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Carla");   // eof stays on the last row
    // From row 2 the first two calls reach rows 1 and 0. The third has nowhere to go: it sets bof
    // and leaves row 0 current.
    cds.prior();
    cds.prior();
    cds.prior();
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(cds.currentRow(), 0);

    // insert() puts the new record before the current one; cancel takes it away
    // and returns to the row that was current.
    cds.moveTo(1);
    cds.insert();
    EXPECT_EQ(cds.state(), DatasetState::Insert);
    // The blank record takes row 1 and pushes Bruno to row 2. It counts before it is posted, hence
    // four records on the next line.
    EXPECT_EQ(cds.currentRow(), 1);
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_TRUE(cds.fieldByName("NOME").oldValue().isNull());
    cds.cancel();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Bruno");

    // Edit keeps the value as read until post; cancel restores it.
    cds.edit();
    cds.fieldByName("NOME").setAsString("Beto");
    EXPECT_TRUE(cds.isModified());
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Beto");
    EXPECT_EQ(cds.fieldByName("NOME").oldValue().toString(), "Bruno");
    cds.cancel();
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Bruno");
    cds.edit();
    cds.fieldByName("NOME").setAsString("Beto");
    cds.post();
    // Post makes the new text the stored one, so oldValue follows it and Bruno can no longer be
    // brought back by a cancel.
    EXPECT_EQ(cds.fieldByName("NOME").oldValue().toString(), "Beto");

    // Moving away from a modified record posts it; from an untouched insert, drops it.
    cds.edit();
    cds.fieldByName("NOME").setAsString("Bento");
    cds.next();
    cds.prior();
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Bento");
    // The new row is the fourth, but no value is set in it, so first() drops it. Posting it
    // instead would fail on the required NOME.
    cds.append();
    cds.first();
    EXPECT_EQ(cds.recordCount(), 3);

    // Removing the middle row leaves the cursor on the row that followed it.
    cds.moveTo(1);
    cds.remove();
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Carla");
    EXPECT_EQ(namesInOrder(cds), (QStringList{"Ana", "Carla"}));

    EXPECT_TRUE(cds.locate("NOME", "carla", {.caseInsensitive = true}));
    EXPECT_EQ(cds.fieldByName("CODIGO").asInt(), 3);
    // A partial key matches the start of the text, so An finds Ana in row 0.
    EXPECT_TRUE(cds.locate("NOME", "An", {.partialKey = true}));
    EXPECT_EQ(cds.currentRow(), 0);
    EXPECT_TRUE(cds.locate(QStringList{"CODIGO", "NOME"}, {db::Value(3), db::Value("Carla")}));
    // The values must match in one and the same row: 3 and Ana both exist, but in different
    // records.
    EXPECT_FALSE(cds.locate(QStringList{"CODIGO", "NOME"}, {db::Value(3), db::Value("Ana")}));
    EXPECT_EQ(cds.currentRow(), 1);   // a failed locate does not move
    // A key that cannot become an integer finds nothing; it does not raise a conversion error as
    // setting the field would.
    EXPECT_FALSE(cds.locate("CODIGO", "abc"));

    cds.close();
    EXPECT_EQ(cds.state(), DatasetState::Inactive);
    // Fatal on purpose, because the lines below index the vector. Opening gives Browse, the first
    // addPerson gives Insert and Browse, and close adds the last entry.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states.front(), DatasetState::Browse);
    EXPECT_EQ(states[1], DatasetState::Insert);
    EXPECT_EQ(states[2], DatasetState::Browse);
    EXPECT_EQ(states.back(), DatasetState::Inactive);
}

TEST(ClientDataset, HooksRunInOrderAndCanStopTheOperation)
{
    ClientDataset cds;
    declarePeople(cds);
    QStringList log;
    // Builds a hook that logs one name. The name is captured by value because the parameter is
    // gone once the factory returns, and the log by reference so that the hooks write to one list
    // and show their order.
    auto hook = [&](const char* name) { return [&log, name](ds::Dataset&) { log << name; }; };
    cds.hooks.beforeInsert = hook("beforeInsert");
    cds.hooks.onNewRecord = [&](ds::Dataset& d) {
        log << "onNewRecord";
        d.fieldByName("VALOR").setAsString("10");   // a default
    };
    cds.hooks.afterInsert = hook("afterInsert");
    cds.hooks.beforeEdit = hook("beforeEdit");
    cds.hooks.beforePost = hook("beforePost");
    cds.hooks.afterPost = hook("afterPost");
    cds.hooks.beforeDelete = hook("beforeDelete");
    cds.hooks.afterDelete = hook("afterDelete");
    cds.hooks.afterScroll = hook("afterScroll");
    int dataChanges = 0;
    // The null test comes before the name is read. Counting NOME alone keeps the default written
    // to VALOR by onNewRecord out of the total, which leaves the two assignments made below.
    QObject::connect(&cds, &ds::Dataset::dataChanged, [&](ds::Field* f) {
        if (f && f->name() == "NOME")
            ++dataChanges;
    });
    cds.createDataset();
    // Drops whatever opening the dataset logged, so that the comparison below starts at the
    // append.
    log.clear();

    cds.append();
    EXPECT_FALSE(cds.isModified());   // defaults of onNewRecord do not count as changes
    EXPECT_EQ(cds.fieldByName("VALOR").asCurrency(), Currency::fromUnits(10));
    cds.fieldByName("NOME").setAsString("Ana");
    cds.post();
    cds.edit();
    cds.fieldByName("NOME").setAsString("Ana Maria");
    cds.post();
    cds.remove();
    // The first line of names is the append and its post, the second the edit, its post and the
    // removal. The cursor hook appears after the append and the removal, but not after either
    // post.
    EXPECT_EQ(log, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "afterScroll", "beforePost", "afterPost",
                                "beforeEdit", "beforePost", "afterPost", "beforeDelete", "afterDelete", "afterScroll"}));
    EXPECT_EQ(dataChanges, 2);

    // A hook that throws stops the operation and leaves the record in editing.
    cds.hooks.beforePost = [](ds::Dataset&) { throw ds::Abort(); };
    cds.append();
    cds.fieldByName("NOME").setAsString("Bia");
    EXPECT_THROW(cds.post(), ds::Abort);
    // The exception leaves the record pending with its values, so the caller can correct and post
    // it again or cancel it.
    EXPECT_EQ(cds.state(), DatasetState::Insert);
    cds.cancel();
    EXPECT_TRUE(cds.isEmpty());

    // Field validation refuses a value before it is stored.
    cds.hooks.beforePost = nullptr;
    cds.fieldByName("CODIGO").onValidate = [](ds::Field& f, const db::Value& v) {
        // Null passes, so the field can still be cleared; zero is refused together with the
        // negatives. With -1 the exception comes before storage and CODIGO keeps the null that
        // append gave it.
        if (!v.isNull() && v.toInt() <= 0)
            throw ds::DatasetError(QStringLiteral("%1 deve ser positivo").arg(f.displayLabel()));
    };
    cds.append();
    EXPECT_THROW(cds.fieldByName("CODIGO").setAsInt(-1), ds::DatasetError);
    EXPECT_TRUE(cds.fieldByName("CODIGO").isNull());
    cds.cancel();
}

TEST(ClientDataset, PostWithEmptyRequiredFieldsListsThem)
{
    ClientDataset cds;
    declarePeople(cds);
    // Makes a second field required, so the post has to gather both empty fields in declaration
    // order and cannot stop at the first.
    cds.fieldByName("DATA").setRequired(true);
    cds.createDataset();
    cds.append();
    cds.fieldByName("CODIGO").setAsInt(1);
    // Written out as a try block because the exception's content is checked, not just its type.
    try {
        cds.post();
        FAIL() << "post accepted empty required fields";
    } catch (const ds::RequiredFieldError& e) {
        EXPECT_EQ(e.fieldNames(), (QStringList{"NOME", "DATA"}));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Campo(s) obrigatório(s) não preenchido(s)"))) << e.what();
        // The message for the user carries the label Nome, while fieldNames() gives the field name
        // NOME.
        EXPECT_TRUE(e.message().contains("Nome")) << e.what();
    }
    EXPECT_EQ(cds.state(), DatasetState::Insert);
    // A client dataset keeps an empty text as a value (the database datasets
    // store it as null).
    cds.fieldByName("NOME").setAsString("");
    cds.fieldByName("DATA").setAsString("01/02/2024");
    // The same pending record is posted after the refusal. NOME passes the required check although
    // it is empty, because the check looks for null.
    cds.post();
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_FALSE(cds.fieldByName("NOME").isNull());
}

// One row of the conversion table: a field definition, the text typed into it and the text it must
// show afterwards.
struct TextCase
{
    FieldKind kind;
    // Decimal places, which matter to the Numeric rows; the other kinds leave it at 0.
    int scale;
    const char* typed;
    const char* shown;   // nullptr: the text is refused
};

TEST(Field, TypedTextIsConvertedOrRefused)
{
    // The comma is the decimal sign. In 1.234,56 the dot only groups thousands and the result is
    // 1234,56, but in 0.0005, which has no comma, the dot is the decimal point and three places
    // round it up to 0,001. A date of blanks and slashes is refused, unlike a wholly empty text,
    // which means null.
    const TextCase cases[] = {
        {FieldKind::Integer, 0, "42", "42"},
        {FieldKind::Integer, 0, " -7 ", "-7"},
        {FieldKind::Integer, 0, "4,5", nullptr},
        {FieldKind::Integer, 0, "abc", nullptr},
        {FieldKind::Numeric, 2, "1.234,56", "1234,56"},
        {FieldKind::Numeric, 2, "1,005", "1,01"},        // stored to two places, half away from zero
        {FieldKind::Numeric, 2, "-1,005", "-1,01"},
        {FieldKind::Numeric, 3, "0.0005", "0,001"},
        {FieldKind::Numeric, 2, "12x", nullptr},
        {FieldKind::Date, 0, "29/02/2024", "29/02/2024"},
        {FieldKind::Date, 0, "1/2/2024", "01/02/2024"},
        {FieldKind::Date, 0, "31/02/2024", nullptr},
        {FieldKind::Date, 0, "2024-02-01", nullptr},
        {FieldKind::Date, 0, "  /  /    ", nullptr},
        {FieldKind::Time, 0, "7:05", "07:05:00"},
        {FieldKind::Time, 0, "25:00", nullptr},
        {FieldKind::Timestamp, 0, "31/12/2023 23:59:58", "31/12/2023 23:59:58"},
        {FieldKind::Boolean, 0, "s", "Sim"},
        {FieldKind::Boolean, 0, "N", "Não"},
        {FieldKind::Boolean, 0, "talvez", nullptr},
        {FieldKind::Float, 0, "2,5", "2,5"},
        {FieldKind::Integer, 0, "", ""},                  // empty text: null
    };
    for (const auto& c : cases) {
        // Each case gets its own dataset, because kind and scale are fixed by the definition with
        // which the field is added.
        ClientDataset cds;
        ds::FieldDef def;
        def.name = "F";
        def.kind = c.kind;
        def.scale = c.scale;
        cds.addField(def);
        cds.createDataset();
        cds.append();
        ds::Field& f = cds.fieldByName("F");
        if (c.shown) {
            // An unexpected refusal ends the test here, since the comparison below would have no
            // converted value to look at.
            ASSERT_NO_THROW(f.setText(c.typed)) << c.typed;
            // The expected text is decoded as UTF-8 so that the accent in Não compares as one
            // character.
            EXPECT_EQ(f.asString(), QString::fromUtf8(c.shown)) << c.typed;
        } else {
            EXPECT_THROW(f.setText(c.typed), ds::ConversionError) << c.typed;
            // After a refusal the field must still be null, as append left it, with no partly
            // converted value stored.
            EXPECT_TRUE(f.isNull()) << c.typed;
        }
    }
}

TEST(Field, DateEntryHookRejectsImpossibleDatesWithAMessage)
{
    // The order is day, month, year. A two-digit 07 is read as 2007, while a year typed in full,
    // as in 1907, is kept.
    EXPECT_EQ(ds::parseDate("05/06/07"), QDate(2007, 6, 5));
    EXPECT_EQ(ds::parseDate("05/06/1907"), QDate(1907, 6, 5));
    // An impossible date gives an empty result and no exception: 2023 is not a leap year, and
    // there is no day 00.
    EXPECT_FALSE(ds::parseDate("29/02/2023"));
    EXPECT_FALSE(ds::parseDate("00/01/2024"));

    // The data modules' date entry: convert the typed text or show
    // "Data inválida !" and leave the field null.
    ClientDataset cds;
    cds.addField("DATA_DESLIG", "Data Deslig.", FieldKind::Date);
    QStringList shown;
    // The hook takes over the whole conversion of setText, so a bad date reaches the else branch
    // and raises no ConversionError. It stores through setAsDate because calling setText from here
    // would run the hook again.
    cds.fieldByName("DATA_DESLIG").onSetText = [&](ds::Field& f, const QString& text) {
        if (auto d = ds::parseDate(text)) {
            f.setAsDate(*d);
        } else {
            shown << QStringLiteral("Data inválida !");
            f.clear();
        }
    };
    cds.createDataset();
    cds.append();
    ds::Field& f = cds.fieldByName("DATA_DESLIG");
    f.setText("15/03/2024");
    EXPECT_EQ(f.asDate(), QDate(2024, 3, 15));
    f.setText("31/02/2024");
    EXPECT_TRUE(f.isNull());
    // An empty text is no date for parseDate either, so it takes the same branch and adds the
    // second message expected below.
    f.setText("");
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(shown, (QStringList{"Data inválida !", "Data inválida !"}));
}

TEST(ClientDataset, CalculatedFieldsFollowTheRecord)
{
    ClientDataset cds;
    declarePeople(cds);
    ds::FieldDef dobro;
    dobro.name = "DOBRO";
    dobro.label = "Dobro";
    dobro.kind = FieldKind::Numeric;
    dobro.scale = 2;
    dobro.calculated = true;
    cds.addField(dobro);
    int runs = 0;
    // Gives DOBRO its value from the record the dataset is working on and counts its own runs.
    // When VALOR is null it assigns nothing.
    cds.hooks.onCalcFields = [&](ds::Dataset& d) {
        ++runs;
        if (!d.fieldByName("VALOR").isNull())
            d.fieldByName("DOBRO").setAsCurrency(d.fieldByName("VALOR").asCurrency() * 2);
    };
    cds.createDataset();
    for (int i = 1; i <= 3; ++i) {
        cds.append();
        cds.fieldByName("NOME").setAsString(QString("P%1").arg(i));
        cds.fieldByName("VALOR").setAsCurrency(Currency::fromUnits(i));
        cds.post();
    }
    cds.first();
    EXPECT_EQ(cds.fieldByName("DOBRO").asCurrency(), Currency::fromUnits(2));
    cds.last();
    EXPECT_EQ(cds.fieldByName("DOBRO").asCurrency(), Currency::fromUnits(6));
    // The count is taken after the record has been read once, so the next read shows whether the
    // stored result is used again.
    const int before = runs;
    EXPECT_EQ(cds.fieldByName("DOBRO").asString(), "6,00");
    EXPECT_EQ(runs, before);   // computed once per record, not per read

    cds.edit();
    cds.fieldByName("VALOR").setAsString("7,5");
    // The result follows the edit before any post: 7,5 doubled is 15,00, or 1500 cents. The cancel
    // below brings back VALOR 3 and with it 6.
    EXPECT_EQ(cds.fieldByName("DOBRO").asCurrency(), Currency::fromCents(1500));
    cds.cancel();
    EXPECT_EQ(cds.fieldByName("DOBRO").asCurrency(), Currency::fromUnits(6));
    // Row 1 is the second record, with VALOR 2 and therefore 4, read while the cursor stands on
    // row 2.
    EXPECT_EQ(cds.valueAt(1, cds.fieldByName("DOBRO").index()).toCurrency(), Currency::fromUnits(4));
    EXPECT_THROW(cds.fieldByName("DOBRO").setAsInt(1), ds::DatasetError);   // not editing
}

TEST(ClientDataset, SortKeepsTheCurrentRecordAndClearsBackToInsertionOrder)
{
    ClientDataset cds;
    declarePeople(cds);
    // One record below is posted without a name, which the required check would refuse.
    cds.fieldByName("NOME").setRequired(false);
    cds.createDataset();
    // Chosen so that plain code order would be wrong: it would give Bruno, abel, Ávila. The
    // expected abel, Ávila, Bruno needs a comparison that puts aside case and accents.
    const char* names[] = {"Bruno", "\u00c1vila", "abel"};
    int code = 1;
    for (const char* n : names)
        addPerson(cds, code++, QString::fromUtf8(n));
    cds.append();
    cds.fieldByName("CODIGO").setAsInt(code);   // a null name sorts first
    cds.post();
    ASSERT_TRUE(cds.locate("NOME", "Bruno"));

    ds::DatasetModel model(&cds);
    // Column 1 is NOME here, as no field is hidden. Sorting through the model sorts the dataset
    // itself, which the next line confirms.
    model.sort(1);
    EXPECT_EQ(cds.sortField(), "NOME");
    EXPECT_EQ(namesInOrder(cds), (QStringList{"", "abel", QStringLiteral("\u00c1vila"), "Bruno"}));
    // Needed again because namesInOrder left the cursor on the last row.
    ASSERT_TRUE(cds.locate("NOME", "Bruno"));
    // Descending gives Bruno, Ávila, abel and then the null name. Bruno goes from row 3 to row 0
    // and the cursor goes with him, and the model's row 3 now shows code 4.
    cds.sortBy("NOME", true);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Bruno");   // still on the same record
    EXPECT_EQ(cds.currentRow(), 0);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "4");

    // A posted record takes its place in the order.
    addPerson(cds, 9, "Carlos");
    // In descending order Carlos comes before Bruno, so the record moves to row 0 when posted and
    // stays current.
    EXPECT_EQ(cds.currentRow(), 0);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Carlos");

    cds.refresh();   // nothing to reread: the rows stay
    EXPECT_EQ(cds.recordCount(), 5);
    cds.clearSort();
    QStringList codes;
    for (cds.first(); !cds.eof(); cds.next())
        codes << cds.fieldByName("CODIGO").asString();
    // Code 9 was placed first by the sort but comes last here, since it was the last to be
    // inserted.
    EXPECT_EQ(codes, (QStringList{"1", "2", "3", "4", "9"}));
}

// ---------------------------------------------------------------- files

const char* const kBytes = "\x00\x01\xff\xfe<&>";

// Declares fields of the different kinds, so that one record takes each of their text forms
// through the packet. Only NOME is required, which lets a record with the other fields null be
// posted.
void declareAllKinds(ClientDataset& cds)
{
    cds.addField("NOME", "Nome", FieldKind::Text, 30, true);
    cds.addField("QTD", "Qtd", FieldKind::Integer);
    ds::FieldDef valor;
    valor.name = "VALOR";
    valor.kind = FieldKind::Numeric;
    valor.scale = 2;
    cds.addField(valor);
    cds.addField("TAXA", "Taxa", FieldKind::Float);
    cds.addField("DATA", "Data", FieldKind::Date);
    cds.addField("HORA", "Hora", FieldKind::Time);
    cds.addField("MOMENTO", "Momento", FieldKind::Timestamp);
    cds.addField("ATIVO", "Ativo", FieldKind::Boolean);
    cds.addField("FOTO", "Foto", FieldKind::Blob);
}

TEST(ClientDataset, FileRoundTripKeepsAccentsEmptyTextsAndNulls)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.xml");
    // Holds what an attribute cannot carry as it is: quotes, angle brackets, an ampersand, and a
    // line break and tab that an XML reader would turn into spaces. It is also longer than the
    // declared width of 30 and must still come back whole.
    const QString accented = QStringLiteral("João da Conceição \"Zé\" <chefe> & cia\nsegunda linha\tfim");
    {
        // The writer has its own scope, so what is checked afterwards can come only from the file.
        ClientDataset cds;
        declareAllKinds(cds);
        cds.createDataset();
        cds.append();
        cds.fieldByName("NOME").setAsString(accented);
        // Beyond the range of 32 bits, so both the field and the packet must carry a 64-bit
        // integer.
        cds.fieldByName("QTD").setAsInt(-12345678901LL);
        cds.fieldByName("VALOR").setAsString("1.234,5");
        // Has no exact binary form. It is compared for equality after loading, so the file must
        // hold enough digits to give back the same double.
        cds.fieldByName("TAXA").setAsDouble(0.1);
        cds.fieldByName("DATA").setAsDate(QDate(2024, 2, 29));
        cds.fieldByName("HORA").setAsTime(QTime(13, 45, 7, 250));
        cds.fieldByName("MOMENTO").setAsDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
        // False must be written out, because an attribute left out is read as null.
        cds.fieldByName("ATIVO").setAsBool(false);
        // The length is passed because the first byte is zero, and taking the array as a C string
        // would give no bytes at all.
        cds.fieldByName("FOTO").setValue(QByteArray(kBytes, 7));
        cds.post();
        cds.append();
        cds.fieldByName("NOME").setAsString("");   // empty, not null
        cds.post();
        cds.saveToFile(path);
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="30" required="true"/>)"));
    // VALOR was declared without a width; the packet states 18 next to its decimals.
    EXPECT_TRUE(text.contains(R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"));
    EXPECT_TRUE(text.contains(QStringLiteral("João da Conceição")));
    EXPECT_TRUE(text.contains(R"(<ROW NOME=""/>)")) << "nulls are left out, empty texts kept";
    EXPECT_TRUE(text.contains(R"(DATA="20240229")"));

    // Rows streamed without being held write the same bytes, typed values
    // coerced to the fields as setting them would.
    {
        ClientDataset held;
        declareAllKinds(held);
        held.createDataset();
        held.loadFromFile(path);
        const QString streamed = dir.filePath("streamed.xml");
        ClientDataset empty;
        declareAllKinds(empty);
        empty.createDataset();
        // Asked for one value by row and field. QTD is deliberately handed over as text, so equal
        // files show that it was turned into the field's integer before writing, while a null is
        // passed on as null.
        empty.saveRowsToFile(streamed, held.recordCount(), [&held](int row, const ds::Field& f) {
            const db::Value v = held.valueAt(row, f.index());
            return f.name() == "QTD" && !v.isNull() ? db::Value(QString::number(v.toInt())) : v;
        });
        QFile a(path), b(streamed);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
        // The rows came from the callback alone; the dataset only lent its field definitions and
        // holds none of them.
        EXPECT_EQ(empty.recordCount(), 0);
    }

    // Loaded with no declared fields: the file describes them.
    ClientDataset loaded;
    // Loading opens the dataset by itself, with no createDataset before it.
    loaded.loadFromFile(path);
    ASSERT_EQ(loaded.recordCount(), 2);
    EXPECT_EQ(loaded.fieldNames(), (QStringList{"NOME", "QTD", "VALOR", "TAXA", "DATA", "HORA", "MOMENTO", "ATIVO", "FOTO"}));
    EXPECT_EQ(loaded.fieldByName("NOME").size(), 30);
    EXPECT_TRUE(loaded.fieldByName("NOME").isRequired());
    EXPECT_EQ(loaded.fieldByName("VALOR").kind(), FieldKind::Numeric);
    EXPECT_EQ(loaded.fieldByName("VALOR").scale(), 2);
    loaded.first();
    EXPECT_EQ(loaded.fieldByName("NOME").asString(), accented);
    EXPECT_EQ(loaded.fieldByName("QTD").asInt(), -12345678901LL);
    EXPECT_EQ(loaded.fieldByName("VALOR").asCurrency(), Currency::fromCents(123450));
    EXPECT_EQ(loaded.fieldByName("TAXA").asDouble(), 0.1);
    EXPECT_EQ(loaded.fieldByName("DATA").asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(loaded.fieldByName("HORA").asTime(), QTime(13, 45, 7, 250));
    EXPECT_EQ(loaded.fieldByName("MOMENTO").asDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    EXPECT_FALSE(loaded.fieldByName("ATIVO").isNull());
    EXPECT_FALSE(loaded.fieldByName("ATIVO").asBool());
    EXPECT_EQ(loaded.fieldByName("FOTO").asBytes(), QByteArray(kBytes, 7));
    loaded.next();
    EXPECT_FALSE(loaded.fieldByName("NOME").isNull());
    EXPECT_EQ(loaded.fieldByName("NOME").asString(), "");
    for (const char* name : {"QTD", "VALOR", "TAXA", "DATA", "HORA", "MOMENTO", "ATIVO", "FOTO"})
        EXPECT_TRUE(loaded.fieldByName(name).isNull()) << name;

    // Loaded into declared fields: their labels stay, the file's values fill them.
    ClientDataset declared;
    declared.addField("NOME", "Nome do servidor", FieldKind::Text, 30);
    declared.addField("DATA", "Data", FieldKind::Date);
    declared.loadFromFile(path);
    // The file's other seven fields are passed over: with declared fields, the declaration decides
    // what is kept.
    EXPECT_EQ(declared.fieldCount(), 2);
    EXPECT_EQ(declared.fieldByName("NOME").displayLabel(), "Nome do servidor");
    EXPECT_EQ(declared.fieldByName("DATA").asDate(), QDate(2024, 2, 29));

    // Saving again over the file replaces it whole.
    declared.emptyDataset();
    declared.saveToFile(path);
    ClientDataset again;
    again.loadFromFile(path);
    EXPECT_EQ(again.recordCount(), 0);
    EXPECT_EQ(again.fieldCount(), 2);
}

// A packet far larger than one write of the file: every row comes back, the
// characters of two UTF-8 bytes and of four (a surrogate pair in memory) whole
// wherever the writes split it.
TEST(ClientDataset, LongUtf8PacketsAreWrittenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("longo.xml");
    const int linhas = 20000;
    const auto nome = [](int i) {
        // Between 0 and 6 extra é, by the row number, change the length of the rows, so that the
        // multi-byte characters fall at different places in the output.
        return QStringLiteral("Jo\u00e3o %1 \u00e7\u00e3 \U0001F600 & <%2>").arg(i).arg(QString(i % 7, u'\u00e9'));
    };
    ClientDataset out;
    out.addField("NOME", QString(), FieldKind::Text, 40);
    out.addField("SEQ", QString(), FieldKind::Integer);
    out.createDataset();
    out.saveRowsToFile(path, linhas, [&nome](int row, const ds::Field& f) -> db::Value {
        // Field 1 is SEQ. Every fifth row returns null there, which mixes rows with one attribute
        // among rows with two.
        if (f.index() == 1)
            return row % 5 == 0 ? db::Value() : db::Value(std::int64_t(row));
        return nome(row);
    });
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Checks the test itself: below 262144 bytes, four times 64 KiB, the output might not be split
    // often enough to prove anything.
    ASSERT_GT(bytes.size(), 4 * 64 * 1024);
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><DATAPACKET Version="2.0">)"))
        << bytes.left(120).constData();
    EXPECT_TRUE(bytes.endsWith("</ROWDATA></DATAPACKET>\n"));

    ClientDataset in;
    in.loadFromFile(path);
    ASSERT_EQ(in.recordCount(), linhas);
    // Mismatches are counted and checked once, so a general failure gives one line and not up to
    // 20000.
    int diferentes = 0;
    in.first();
    for (int row = 0; row < linhas; ++row, in.next()) {
        const bool nulo = row % 5 == 0;
        // SEQ is compared as a number only where a value is expected; in the null rows being null
        // is the whole check.
        if (in.fieldByName("NOME").asString() != nome(row) || in.fieldByName("SEQ").isNull() != nulo
            || (!nulo && in.fieldByName("SEQ").asInt() != row))
            ++diferentes;
    }
    EXPECT_EQ(diferentes, 0);
}

TEST(ClientDataset, BadFilesAreReportedNotHalfLoaded)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray header = R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                              R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="30"/><FIELD attrname="QTD" fieldtype="i4"/>)"
                              R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)";
    // The single byte 0xE3 is ã in Windows-1252, but followed by an o it is not valid UTF-8, so
    // the load passes only with the right encoding. RowState is an attribute with no field of that
    // name, and it must not stop the load.
    const QString good = write("good.xml", header + R"(<ROW RowState="4" NOME="Jo)" + QByteArray("\xe3o") + R"(" QTD="3"/></ROWDATA></DATAPACKET>)");
    const QString badValue = write("badvalue.xml", header + R"(<ROW NOME="x" QTD="três"/></ROWDATA></DATAPACKET>)");
    // Ends inside the ROW tag, as a file cut short would.
    const QString truncated = write("truncated.xml", header + R"(<ROW NOME="x")");

    // An older file in Windows-1252 with no encoding declaration.
    ClientDataset cds;
    cds.loadFromFile(good);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), QStringLiteral("João"));
    EXPECT_EQ(cds.fieldByName("QTD").asInt(), 3);

    for (const QString& path : {badValue, truncated, dir.filePath("missing.xml")}) {
        ClientDataset other;
        EXPECT_THROW(other.loadFromFile(path), ds::DatasetError) << path.toStdString();
        // A dataset that was closed before the failed load stays closed, with nothing half read in
        // it.
        EXPECT_FALSE(other.isActive());
    }
    ClientDataset declared;
    declared.addField("CAMINHO", "Caminho", FieldKind::Text, 500);
    // CAMINHO is declared but absent from the file. The load refuses this and does not fill the
    // field with nulls.
    EXPECT_THROW(declared.loadFromFile(good), ds::DatasetError);

    // Saving does not create missing folders; it reports the failure with the same exception type
    // as loading.
    EXPECT_THROW(cds.saveToFile(dir.filePath("no/such/folder/x.xml")), ds::DatasetError);
}

// The plain packet other systems exchange: no encoding declared, texts in
// Windows-1252, integers by their size; read back, and refused when a declared
// field is missing or of another kind, or when the file is not XML at all.
TEST(ClientDataset, PlainPacketsInWindows1252)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m1e1a2015.560");
    ClientDataset out;
    out.setPacketEncoding(ds::PacketEncoding::Windows1252);
    out.addField("NOME", "Nome", FieldKind::Text, 10);
    // The last number is the integer's size in bytes, which picks the type name in the packet: 2
    // gives i2 and 4 gives i4.
    out.addField({"PEQ", {}, FieldKind::Integer, 2});
    out.addField({"SEQ", {}, FieldKind::Integer, 4});
    out.createDataset();
    out.append();
    out.fieldByName("NOME").setAsString(QStringLiteral("Ação €5 Š"));
    out.fieldByName("PEQ").setAsInt(7);
    // Above 32767, so this value does not fit a two-byte integer and needs the four-byte field.
    out.fieldByName("SEQ").setAsInt(70000);
    out.post();
    out.saveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Closed here because the same QFile is opened again further down, and opening one that is
    // already open fails.
    f.close();
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0">)")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(R"(<FIELD attrname="PEQ" fieldtype="i2"/><FIELD attrname="SEQ" fieldtype="i4"/>)"));
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows
    // and would swallow the 5.
    EXPECT_TRUE(bytes.contains("NOME=\"A\xE7\xE3o \x80" "5 \x8A\"")) << "Windows-1252 bytes";

    // Read back undeclared: Windows-1252, where Latin-1 would misread 0x80 and 0x8A.
    ClientDataset in;
    in.loadFromFile(path);
    EXPECT_EQ(in.fieldByName("NOME").asString(), QStringLiteral("Ação €5 Š"));
    EXPECT_EQ(in.fieldByName("SEQ").asInt(), 70000);

    // A declared integer the file carries as text, a missing field: refused by name.
    QByteArray comoTexto = bytes;
    // Changes only the declared type; the row still holds SEQ="70000". The refusal therefore comes
    // from the field kinds and not from a value that cannot be read.
    comoTexto.replace(R"(attrname="SEQ" fieldtype="i4")", R"(attrname="SEQ" fieldtype="string" WIDTH="5")");
    ClientDataset esperado;
    esperado.addField({"SEQ", {}, FieldKind::Integer, 4});
    try {
        // The bytes come from memory, so the file name in the message below is just this second
        // argument.
        esperado.loadFromXml(comoTexto, "m1e1a2015.560");
        ADD_FAILURE() << "accepted";
    } catch (const ds::DatasetError& e) {
        EXPECT_STREQ(e.what(), "Arquivo m1e1a2015.560 inválido: o campo SEQ vem como texto, esperado inteiro");
    }
    ClientDataset outro;
    outro.addField("CONCLUIDO", "Concluído", FieldKind::Text, 2);
    EXPECT_THROW(outro.loadFromFile(path), ds::DatasetError);

    // A value with no single-byte form stops the write; the old file stays.
    out.edit();
    // The ễ has no place in Windows-1252. The post still succeeds, since the encoding matters only
    // when the packet is written.
    out.fieldByName("NOME").setAsString(QStringLiteral("Nguyễn"));
    out.post();
    EXPECT_THROW(out.saveToFile(path), ds::DatasetError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // Not XML (the binary packet, anything else), an encoding this reader lacks.
    for (const QByteArray& ruim : {QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8), QByteArray("NOME;SEQ\r\n"),
                                   QByteArray(R"(<?xml version="1.0" encoding="EBCDIC-US"?><DATAPACKET/>)")}) {
        ClientDataset cds;
        EXPECT_THROW(cds.loadFromXml(ruim, "x.560"), ds::DatasetError) << ruim.toHex().constData();
    }
    // A declared encoding is honoured.
    ClientDataset latin;
    // The three characters çã€ take seven bytes in UTF-8. Read as Windows-1252, as a packet with
    // no declaration is, they would become seven wrong characters.
    latin.loadFromXml(QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                                 R"(<FIELD attrname="N" fieldtype="string" WIDTH="9"/></FIELDS></METADATA><ROWDATA>)"
                                 R"(<ROW N="A)") + QStringLiteral("çã€").toUtf8() + R"("/></ROWDATA></DATAPACKET>)", "u.xml");
    EXPECT_EQ(latin.fieldByName("N").asString(), QStringLiteral("Açã€"));
}

// A row before the fields it uses, a field after the rows, repeated fields,
// oversized widths and values: each refused with the file's name, nothing loaded.
TEST(ClientDataset, MalformedPacketsAreRefusedWithTheFileName)
{
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)";
    const QByteArray nome = R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="30"/>)";
    const QByteArray caminho = R"(<FIELD attrname="CAMINHO" fieldtype="string" WIDTH="500"/>)";
    const QByteArray mid = R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)";
    const QByteArray tail = R"(</ROWDATA></DATAPACKET>)";
    const QByteArray row = R"(<ROW NOME="Local" CAMINHO="/x/folha.fdb"/>)";
    // Sound pieces joined in a wrong order, or with one bad part. The huge width is the largest
    // 32-bit integer, so it reads as a number and must be refused for its size. The huge value is
    // 1048576 letters long. The truncated packet's 150 bytes end inside the second field's tag.
    const struct
    {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"row before the fields", head + row + nome + caminho + mid + row + tail},
        {"field after the rows", head + nome + mid + row + caminho + tail},
        {"field twice", head + nome + nome + caminho + mid + row + tail},
        {"huge width", head + R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="2147483647"/>)" + mid + tail},
        {"negative width", head + R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="-4"/>)" + mid + tail},
        {"huge value", head + nome + caminho + mid + "<ROW NOME=\"" + QByteArray(1 << 20, 'n') + "\"/>" + tail},
        {"truncated", (head + nome + caminho + mid + row + tail).left(150)},
    };
    for (const auto& c : cases) {
        ClientDataset list;
        list.addField("NOME", "Nome", FieldKind::Text, 30);
        list.createDataset();   // what was loaded before stays
        try {
            list.loadFromXml(c.xml, QStringLiteral("/inst/bin/connection.xml"));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ds::DatasetError& e) {
            // Checks the beginning only, as the rest of the message depends on the case.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Arquivo /inst/bin/connection.xml inválido")))
                << c.what << ": " << e.what();
            EXPECT_LT(std::strlen(e.what()), 400u) << c.what;   // the message never carries a huge value
        }
        // This dataset was open before the load, and a refusal must not close it.
        EXPECT_TRUE(list.isActive()) << c.what;
    }
}

// Bounded random mutations of real packets: every input is either loaded whole
// or refused with a DatasetError; nothing else escapes and nothing crashes
// (the same loop runs under AddressSanitizer in the fuzz build).
TEST(ClientDataset, MutatedPacketsAreLoadedOrRefused)
{
    ClientDataset model;
    declareAllKinds(model);
    model.createDataset();
    for (int i = 0; i < 3; ++i) {
        model.append();
        model.fieldByName("NOME").setAsString(QStringLiteral("Conexão %1 \"a\" & <b>").arg(i));
        model.fieldByName("QTD").setAsInt(i * 1000);
        model.fieldByName("VALOR").setAsString(QStringLiteral("12,5"));
        model.fieldByName("DATA").setAsString(QStringLiteral("01/02/2024"));
        model.post();
    }
    // The first seed is this dataset's own output; the others are written by hand. The mutations
    // start from sound packets so that some inputs get past the first checks and reach the reading
    // of fields and rows.
    const QByteArray seeds[] = {
        model.toXml(),
        R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
        R"(<FIELD attrname="NOME" fieldtype="string" WIDTH="30"/><FIELD attrname="CAMINHO" fieldtype="string" WIDTH="500"/>)"
        R"(<FIELD attrname="ATUAL" fieldtype="string" WIDTH="1"/><FIELD attrname="HOST" fieldtype="string" WIDTH="20"/>)"
        R"(</FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME="Local" CAMINHO="/z/dados/folha.fdb" ATUAL="S"/>)"
        R"(<ROW NOME="Treino" CAMINHO="srv:/z/treino.fdb" ATUAL="N" HOST=""/></ROWDATA></DATAPACKET>)",
        // The plain form other systems write, and a binary packet's first bytes.
        QByteArray(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                   R"(<FIELD attrname="CDSECRETA" fieldtype="string" WIDTH="3"/><FIELD attrname="SEQ" fieldtype="i4"/>)"
                   R"(<FIELD attrname="D" fieldtype="date"/><FIELD attrname="V" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
                   R"(</FIELDS><PARAMS/></METADATA><ROWDATA><ROW CDSECRETA="0)") + "\x80\xC9" + R"(" SEQ="2" D="20150331" V="1234.50"/>)"
                   R"(</ROWDATA></DATAPACKET>)",
        QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00\x18\x00\x00\x00\x02\x00\x00\x00", 16),
    };
    // A fixed seed gives the same random sequence on each run, so an input number in a failure
    // message can be reached again. Only the number of inputs depends on the machine's speed.
    std::mt19937 rng(36);
    const auto start = std::chrono::steady_clock::now();
    int inputs = 0, loaded = 0;
    // 200 inputs however slow the machine (AddressSanitizer under load), then up to 20,000 within 2.5 s.
    while (inputs < 200 || (inputs < 20000 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500))) {
        // The seeds are taken in turn, so the minimum of 200 inputs gives each of the four 50
        // mutations.
        const QByteArray xml = packet_fuzz::mutate(seeds[inputs % std::size(seeds)], rng);
        ++inputs;
        // A new dataset for each input, since fields kept from an earlier load would count as
        // declared and change what is accepted.
        ClientDataset cds;
        try {
            cds.loadFromXml(xml, QStringLiteral("fuzz.xml"));
        } catch (const ds::DatasetError&) {
            continue;
        } catch (const std::exception& e) {
            // Anything but a DatasetError is a failure, but the loop goes on so that one run can
            // show several such inputs.
            ADD_FAILURE() << "input " << inputs << ": " << e.what();
            continue;
        }
        ++loaded;
        // Being loaded is not enough: each value is also turned into text, which would bring out a
        // bad value the load let through. This is outside the try block, so an exception here
        // fails the test.
        for (cds.first(); !cds.eof(); cds.next())
            for (int f = 0; f < cds.fieldCount(); ++f)
                (void)cds.field(f).asString();
    }
    std::printf("[ fuzz ] %d mutated packets, %d loaded whole\n", inputs, loaded);
    // If every input were refused, the reading loop above would never have run and the test would
    // prove little.
    EXPECT_GT(loaded, 0);
}

// ---------------------------------------------------------------- grid model

TEST(DatasetModel, ShowsVisibleFieldsAndFollowsTheCurrentRow)
{
    ClientDataset cds;
    declarePeople(cds);
    // Hidden before the model is attached, so three of the four fields appear as columns.
    cds.fieldByName("DATA").setVisible(false);
    ds::DatasetModel model(&cds);
    int inserted = 0, removed = 0, resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    std::vector<int> selected;
    QObject::connect(&model, &ds::DatasetModel::currentRowChanged, [&](int row) { selected.push_back(row); });

    cds.createDataset();
    // The model was attached to a closed dataset; opening it is announced as one reset.
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Valor");

    addPerson(cds, 1, "Ana");
    cds.append();
    cds.fieldByName("CODIGO").setAsInt(2);
    cds.fieldByName("NOME").setAsString("Bruno");
    cds.fieldByName("VALOR").setAsString("1234,5");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Bruno");   // the row being inserted shows
    cds.post();
    // One insertion for each of the two records: append and post together do not announce a row
    // twice.
    EXPECT_EQ(inserted, 2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "1234,50");
    // The edit role gives the amount with a decimal point and four places, while the display text
    // above has a comma and the field's two places.
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toString(), "1234.5000");
    EXPECT_TRUE(model.data(model.index(0, 2)).toString().isEmpty());
    EXPECT_TRUE(model.data(model.index(1, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // The view selects a row: the dataset moves; the dataset moves: the view is told.
    selected.clear();
    model.setCurrentRow(0);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Ana");
    cds.last();
    // The 0 is the move made through the model itself, which is reported too; the 1 comes from
    // last().
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    EXPECT_EQ(model.currentRow(), 1);

    cds.edit();
    cds.fieldByName("NOME").setAsString("Beto");
    // The view shows the new text while the edit is still pending, before the post below.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Beto");
    cds.post();
    cds.remove();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(model.rowCount(), 1);

    // Bulk work with the views switched off: one reset at the end, and the
    // model agrees with the dataset afterwards.
    const int insertsBefore = inserted;
    const int resetsBefore = resets;
    cds.disableControls();
    for (int i = 10; i < 13; ++i)
        addPerson(cds, i, QString("P%1").arg(i));
    // Three records were added while the controls were off, and the model announced none of them.
    EXPECT_EQ(inserted, insertsBefore);
    cds.enableControls();
    EXPECT_EQ(resets, resetsBefore + 1);
    // The row left after the removal and P10, P11 and P12 make four, with P12 in row 3.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "P12");

    cds.fieldByName("DATA").setVisible(true);
    // Showing a hidden field adds its column at once, without reopening the dataset.
    EXPECT_EQ(model.columnCount(), 4);
    cds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace

namespace {

// A view that moves the dataset while a new record is being discarded must not
// make the dataset discard (and erase) it a second time.
TEST(ClientDataset, CancelOfANewRecordSurvivesAViewMovingTheDataset)
{
    ds::ClientDataset d;
    d.addField("NOME", "Nome", ds::FieldKind::Text, 20);
    d.createDataset();
    for (const char* n : {"A", "B"}) {
        d.append();
        d.fieldByName("NOME").setAsString(n);
        d.post();
    }
    // The signal comes while cancel is taking the new row away. Moving off an untouched insert
    // discards it as well, so first() here tries to start a second discard inside the first. A
    // second erase would take one of the posted records and leave a count of one.
    QObject::connect(&d, &ds::Dataset::aboutToRemoveRow, &d, [&d](int) { d.first(); });
    d.append();
    d.cancel();
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_EQ(d.state(), ds::DatasetState::Browse);
}

} // namespace

// The markup's exact bytes, as the systems reading these packets get them:
// each value escaped (the quote, <, >, & and the tab and line breaks as
// references; the apostrophe and DEL as they are) in either encoding, an
// empty row set closed on itself, and a control character XML cannot carry
// refusing the packet.
TEST(ClientDataset, PacketBytesAreEscapedAsTheFormatWants)
{
    // Builds a packet from one text field T in the given encoding, with one row for each value. A
    // new dataset per call keeps the cases apart, and any refusal reaches the caller as an
    // exception.
    const auto pacote = [](ds::PacketEncoding enc, const QList<QString>& valores) {
        ClientDataset d;
        d.setPacketEncoding(enc);
        d.addField("T", "T", FieldKind::Text, 20);
        d.createDataset();
        for (const QString& v : valores) {
            d.append();
            d.fieldByName("T").setAsString(v);
            d.post();
        }
        return d.toXml();
    };
    // The part that is the same in each expected packet, whatever the encoding; only the XML
    // declaration before it and the rows after it differ.
    const QByteArray campos = R"(<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="T" fieldtype="string" WIDTH="20"/>)"
                              R"(</FIELDS><PARAMS/></METADATA>)";
    const QByteArray semLinhas = pacote(ds::PacketEncoding::Windows1252, {});
    EXPECT_EQ(semLinhas, R"(<?xml version="1.0" standalone="yes"?>)" + campos + "<ROWDATA/></DATAPACKET>\n");

    // One value and the bytes expected for it in Windows-1252 and in UTF-8. The escapes are the
    // same in both; the accented text differs, the € being the single byte 80 in one and E2 82 AC
    // in the other.
    const struct
    {
        QString valor;
        QByteArray plano, utf8;
    } casos[] = {
        {QStringLiteral("a\"b<c>d&e'f"), "a&quot;b&lt;c&gt;d&amp;e'f", "a&quot;b&lt;c&gt;d&amp;e'f"},
        {QStringLiteral("l1\r\nl2\tx\x7f"), "l1&#13;&#10;l2&#9;x\x7f", "l1&#13;&#10;l2&#9;x\x7f"},
        {QStringLiteral("Ação €Š"), "A\xE7\xE3o \x80\x8A", "A\xC3\xA7\xC3\xA3o \xE2\x82\xAC\xC5\xA0"},
        {QStringLiteral(""), "", ""},
    };
    for (const auto& c : casos) {
        // A second, plain row follows the value under test, so the bytes between two rows are
        // checked as well.
        const QByteArray linhas = "<ROWDATA><ROW T=\"" + c.plano + "\"/><ROW T=\"z\"/></ROWDATA></DATAPACKET>\n";
        EXPECT_EQ(pacote(ds::PacketEncoding::Windows1252, {c.valor, "z"}),
                  R"(<?xml version="1.0" standalone="yes"?>)" + campos + linhas)
            << c.valor.toStdString();
        EXPECT_EQ(pacote(ds::PacketEncoding::Utf8, {c.valor, "z"}),
                  R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" + campos + "<ROWDATA><ROW T=\"" + c.utf8
                      + "\"/><ROW T=\"z\"/></ROWDATA></DATAPACKET>\n")
            << c.valor.toStdString();
    }
    // Below 0x20 XML 1.0 allows only tab, line feed and carriage return, and a character reference
    // does not help the others. The three tried here have to be refused in both encodings.
    for (const QChar controle : {QChar(0x01), QChar(0x0B), QChar(0x1F)})
        for (const auto enc : {ds::PacketEncoding::Windows1252, ds::PacketEncoding::Utf8})
            EXPECT_THROW(pacote(enc, {QStringLiteral("a") + controle}), ds::DatasetError) << int(controle.unicode());
}
