// The ";" export of the mail merges: hand-made golden files for the general and
// the education-spending layouts, the refusals, and a failed write that stops
// the caller with no file left.

#include "data/reports/UMalaDireta.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/system/Cp1252.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace UMalaDireta;

namespace mala_direta_csv_test {

// Runs the mail-merge exports and compares the bytes they leave on disk with golden files or with
// text written out in the test. A test fills an OpcoesCSV, wraps its rows as a LinhasCSV taken
// from a vector, a dataset or a query, and hands both to GeraCSV or GeraCSV2 with a sink that
// records messages. The row source is read once, forward, so an export gets a newly built one.
// Exports within a test mostly write to the same path, and recorded messages pile up until the
// test clears them, which matters wherever their number is checked.
struct Mensagem
{
    QString titulo;
    QString texto;
};

// Keeps the title and text of a message in the order shown and drops the icon, so a test can count
// messages and read them after the export returns or throws.
class SinkGravado : public MessageSink
{
public:
    void show(const QString& title, const QString& text, Icon) override { mensagens.push_back({title, text}); }
    std::vector<Mensagem> mensagens;
};

// Files are compared as their bytes, shown decoded from Windows-1252 so that a
// difference reads as text.
std::string golden(const char* name)
{
    QFile f(QStringLiteral(ZZ_FIXTURES_DIR "/mala_direta/") + QString::fromLatin1(name));
    // EXPECT does not stop the function: a missing golden file gives an empty string, so the
    // caller's comparison normally fails too, after this line has named the file.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().toStdString();
}

std::string lido(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that is absent or unreadable apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<sem arquivo>");
}

// Rows held in a vector, read forward as a cursor would give them.
LinhasCSV linhas(std::vector<ColunaCSV> colunas, std::vector<std::vector<report::Value>> rows)
{
    LinhasCSV l;
    l.colunas = std::move(colunas);
    // The size has to be read before the next line moves the rows away.
    l.total = int(rows.size());
    // The lambda outlives this function, so rows and position live on the heap; copies of the
    // lambda share one position and go on from where the other stopped.
    auto dados = std::make_shared<std::vector<std::vector<report::Value>>>(std::move(rows));
    auto pos = std::make_shared<std::size_t>(0);
    l.proxima = [dados, pos](std::vector<report::Value>& row) {
        // At the end the callback returns false and leaves the caller's row untouched, and it goes
        // on doing so if called again.
        if (*pos >= dados->size())
            return false;
        row = (*dados)[(*pos)++];
        return true;
    };
    return l;
}

// The column kind, not the value's own type alone, tells the export how to format a field. The
// names are in mixed case on purpose: titles come out in capitals.
const std::vector<ColunaCSV> kPessoa = {{"Nome", TipoColunaCSV::Texto},
                                        {"DataNasc", TipoColunaCSV::Data},
                                        {"Salario", TipoColunaCSV::Valor}};

// Amounts in words are on here, together with a mask that carries a currency prefix. What these
// options produce is recorded in the golden files, so a change here calls for new ones.
OpcoesCSV opcoesExemplo()
{
    OpcoesCSV o;
    o.formatoData = QStringLiteral("AMBOS");
    o.formatoMoeda = QStringLiteral("R$ ###,###,##0.00");
    o.vlrExtenso = true;
    return o;
}

// The argument counts centavos, whatever the function's name suggests: reais(50000) is 500.00 and
// reais(50) is half a real.
sys::Currency reais(std::int64_t centavos) { return sys::Currency::fromCents(centavos); }

class MalaDiretaCsv : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    SinkGravado sink;
    // Initialised from dir, so it must stay declared after it. Each test gets a new fixture object
    // and with it an empty directory.
    QString saida = dir.filePath("saida.csv");
};

TEST_F(MalaDiretaCsv, GeneralLayoutMatchesTheGoldenFiles)
{
    {
        auto l = linhas(kPessoa, {{QString("  Ana  "), QDate(1980, 1, 5), reais(50000)}});
        // The result counts data rows; the title line is not included.
        EXPECT_EQ(GeraCSV(saida, opcoesExemplo(), l, sink), 1);
        EXPECT_EQ(lido(saida), golden("exemplo.csv"));
        // A successful export shows exactly one message. ASSERT is needed here because the next
        // line indexes the vector.
        ASSERT_EQ(sink.mensagens.size(), 1u);
        EXPECT_EQ(sink.mensagens[0].texto, "Operação Completada com sucesso.");
    }
    {
        // Nulls with words and "AMBOS"; the zero date; a hidden column; zero; a quote.
        auto colunas = kPessoa;
        // The third member set to false hides the column. Rows still carry a value at its
        // position, so those below have four values for three visible columns.
        colunas.insert(colunas.begin() + 1, {"Senha", TipoColunaCSV::Texto, false});
        // 1899-12-30 is day zero of the TDateTime calendar. The last row is one day later, with a
        // time of 08:00, and so is a real date just beyond the zero one.
        auto l = linhas(colunas, {{report::Value(), QString("x"), report::Value(), report::Value()},
                                  {QString("Bia \"Bela\""), QString("x"), QDate(1899, 12, 30), reais(0)},
                                  {QString("Caio"), QString("x"), QDateTime(QDate(1899, 12, 31), QTime(8, 0)),
                                   reais(123450)}});
        GeraCSV(saida, opcoesExemplo(), l, sink);
        EXPECT_EQ(lido(saida), golden("nulos.csv"));
    }
    {
        // The box cleared wins over vlr_extenso; a plain pattern; ",50" for half a real.
        OpcoesCSV o;
        o.formatoData = QStringLiteral("DD.MM.YYYY");
        o.vlrExtenso = true;
        o.caixaExtenso = false;
        // Bia's date is an empty QString, not the default Value used for nulls in the block above.
        auto l = linhas(kPessoa, {{QString("Ana"), QDate(1980, 1, 5), reais(50000)},
                                  {QString("Bia"), QString(), reais(50)}});
        GeraCSV(saida, o, l, sink);
        EXPECT_EQ(lido(saida), golden("sem_extenso.csv"));
    }
}

TEST_F(MalaDiretaCsv, DateFormatsAndDecimalPoint)
{
    // Day and month are different single digits, so a swapped order or a missing leading zero
    // shows in the result.
    const QDateTime quando(QDate(2024, 3, 7), QTime(9, 5, 0));
    // With an empty mask the time is written only when it is not midnight: 09:05:00 appears, while
    // 00:00 leaves just the date.
    const struct
    {
        const char* formato;
        report::Value valor;
        const char* esperado;
    } casos[] = {
        {"DD/MM/YYYY", QDate(2024, 3, 7), "\"07/03/2024\""},
        {"DDMMYYYY", QDate(2024, 3, 7), "\"07032024\""},
        {"YYYY-MM-DD", QDate(2024, 3, 7), "\"2024-03-07\""},
        {"DD/MM/YY", QDate(2024, 3, 7), "\"07/03/24\""},
        {"EXTENSO", QDate(2024, 3, 7), "\"7 de Março de 2024\""},
        {"", quando, "\"07/03/2024 09:05:00\""},
        {"", QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "\"07/03/2024\""},
    };
    for (const auto& c : casos) {
        OpcoesCSV o;
        o.formatoData = QString::fromLatin1(c.formato);
        // Without titles the file is one quoted field and its CRLF, which is all the comparison
        // below expects.
        o.titulo = false;
        auto l = linhas({{"D", TipoColunaCSV::Data}}, {{c.valor}});
        GeraCSV(saida, o, l, sink);
        // The file holds Windows-1252 bytes and the expected text is UTF-8, so the bytes are
        // decoded first; otherwise the "ç" of "Março" would differ.
        EXPECT_EQ(sys::fromCp1252(QByteArray::fromStdString(lido(saida))), QString::fromUtf8(c.esperado) + "\r\n") << c.formato;
    }
    OpcoesCSV o;
    o.titulo = false;
    // Only the decimal comma is replaced and the thousands point stays: 1234.50 is first
    // "1.234,50" and then "1.234.50".
    o.virgulaPorPonto = true;
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    // The same amount as Currency and as a double must give the same text.
    auto l = linhas({{"V", TipoColunaCSV::Valor}}, {{reais(123450)}, {1234.5}});
    GeraCSV(saida, o, l, sink);
    EXPECT_EQ(lido(saida), "\"1.234.50\"\r\n\"1.234.50\"\r\n");
}

// A text a spreadsheet would run goes out behind an apostrophe (the header too); an amount stays
// a number, its sign included; a file whose layout a peer defines is written as it is; and the
// file is its owner's alone whatever the umask.
TEST_F(MalaDiretaCsv, FormulaLikeTextsAreNeutralisedNumbersStayNumbersAndTheFileIsPrivate)
{
    OpcoesCSV o;
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    const std::vector<ColunaCSV> colunas = {{"=Nome", TipoColunaCSV::Texto}, {"Salario", TipoColunaCSV::Valor}};
    // The sign counts only at the start of a text: "Ana = Bia" goes out unchanged. The amount
    // -1050 centavos becomes "-10,50" with no apostrophe, because its column is of kind Valor.
    const std::vector<std::vector<report::Value>> linhasBrutas = {
        {QString("=HYPERLINK(\"http://x\";\"y\")"), reais(-1050)},
        {QString("+55 85 0000"), reais(100)},
        {QString("-Traço"), reais(0)},
        {QString("@SOMA(A1)"), report::Value()},
        {QString("Ana = Bia"), reais(1)},
    };
    // With 022 a newly created file would normally be readable by group and others, so the
    // permission check below proves that the export narrows them itself. The mask belongs to the
    // whole process and is put back right after the export.
    const mode_t anterior = ::umask(022);
    auto l = linhas(colunas, linhasBrutas);
    GeraCSV(saida, o, l, sink);
    ::umask(anterior);
    // Quotes inside a text are doubled after the apostrophe is put in front, and a null amount is
    // an empty quoted field.
    EXPECT_EQ(sys::fromCp1252(QByteArray::fromStdString(lido(saida))),
              QStringLiteral("\"'=NOME\";\"SALARIO\"\r\n"
                             "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";\"-10,50\"\r\n"
                             "\"'+55 85 0000\";\"1,00\"\r\n"
                             "\"'-Traço\";\"0,00\"\r\n"
                             "\"'@SOMA(A1)\";\"\"\r\n"
                             "\"Ana = Bia\";\"0,01\"\r\n"));
    // The User flags describe the rights of whoever runs the test and come on top of the Owner
    // ones, so they are masked out before comparing.
    EXPECT_EQ(QFile::permissions(saida) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);

    o.protegerFormulas = false;
    // Only the "-Traço" row is reused: with protection off, both its text and the "=Nome" title
    // must come out without the apostrophe.
    auto cru = linhas(colunas, {linhasBrutas[2]});
    GeraCSV(saida, o, cru, sink);
    EXPECT_EQ(sys::fromCp1252(QByteArray::fromStdString(lido(saida))),
              QStringLiteral("\"=NOME\";\"SALARIO\"\r\n\"-Traço\";\"0,00\"\r\n"));
}

TEST_F(MalaDiretaCsv, EducationSpendingLayoutMatchesTheGoldenFile)
{
    OpcoesCSV o;
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    o.vlrExtenso = true;
    const std::vector<ColunaCSV> colunas = {{"NOME", TipoColunaCSV::Texto},
                                            {"ANO", TipoColunaCSV::Texto},
                                            {"MES", TipoColunaCSV::Texto},
                                            {"VALOR", TipoColunaCSV::Valor},
                                            {"DATA", TipoColunaCSV::Data}};
    // ANO is an integer in a text column, the month changes at the third row, and zero amount,
    // null amount and null date each occur once.
    auto l = linhas(colunas, {{QString("Ana"), std::int64_t(2024), QString("01"), reais(123450), QDate(2024, 1, 5)},
                              {QString("Bia"), std::int64_t(2024), QString("01"), reais(0), report::Value()},
                              {QString("Caio"), std::int64_t(2024), QString("02"), report::Value(), QDate(2024, 2, 1)}});
    EXPECT_EQ(GeraCSV2(saida, o, l, sink), 3);
    EXPECT_EQ(lido(saida), golden("siope.csv"));
}

TEST_F(MalaDiretaCsv, RefusedValuesDeleteTheFileAndNameRowAndColumn)
{
    QFile(saida).open(QIODevice::WriteOnly); // an earlier run's file is replaced, then removed
    // GeraCSV2 refuses ";" and line breaks; GeraCSV refuses characters that Windows-1252 lacks.
    // The row number counts data rows from one: the case with titles on still reports "Linha 2".
    const struct
    {
        bool siope;
        report::Value valor;
        bool titulo;
        const char* detalhe;
    } casos[] = {
        {true, QString("a;b"), false,
         "Linha 2, coluna TEXTO: o texto contém \";\" ou quebra de linha, que este leiaute não permite."},
        {true, QString("a\nb"), false,
         "Linha 2, coluna TEXTO: o texto contém \";\" ou quebra de linha, que este leiaute não permite."},
        {false, QString("R\u0103u"), true, "Linha 2, coluna TEXTO: caractere sem representação em Windows-1252."},
        {false, QString("\u2603"), false, "Linha 2, coluna TEXTO: caractere sem representação em Windows-1252."},
    };
    for (const auto& c : casos) {
        sink.mensagens.clear();
        OpcoesCSV o;
        o.titulo = c.titulo;
        // The first row is valid, so the refusal comes after a row has been accepted. MES is there
        // because GeraCSV2 shares these columns.
        auto l = linhas({{"Texto", TipoColunaCSV::Texto}, {"X", TipoColunaCSV::Texto}, {"MES", TipoColunaCSV::Texto}},
                        {{QString("ok"), QString(), QString("01")}, {c.valor, QString(), QString("01")}});
        try {
            c.siope ? GeraCSV2(saida, o, l, sink) : GeraCSV(saida, o, l, sink);
            ADD_FAILURE() << "written";
        } catch (const ErroCSV& e) {
            // Heading and detail are joined by a lone carriage return, and the column is named in
            // capitals as in the title line.
            EXPECT_EQ(e.mensagem(), "Erro na geração do Arquivo\r" + QString::fromUtf8(c.detalhe));
        }
        EXPECT_FALSE(QFile::exists(saida));
        ASSERT_EQ(sink.mensagens.size(), 1u);
        EXPECT_TRUE(sink.mensagens[0].texto.startsWith("Erro na geração do Arquivo"));
    }
    // Without `mensagem` nothing is shown, and the failure still reaches the caller.
    sink.mensagens.clear();
    OpcoesCSV calado;
    calado.mensagem = false;
    auto l = linhas({{"Texto", TipoColunaCSV::Texto}}, {{QString("\u2603")}});
    EXPECT_THROW(GeraCSV(saida, calado, l, sink), ErroCSV);
    EXPECT_TRUE(sink.mensagens.empty());
    // The education layout with titles and no row has no month for its title.
    auto vazio = linhas({{"A", TipoColunaCSV::Texto}}, {});
    EXPECT_THROW(GeraCSV2(saida, OpcoesCSV{}, vazio, sink), ErroCSV);
    EXPECT_FALSE(QFile::exists(saida));
}

TEST_F(MalaDiretaCsv, AFailedWriteStopsTheCaller)
{
    // A file that cannot be created, and a device that fills up while writing.
    auto l = linhas(kPessoa, {{QString("Ana"), QDate(1980, 1, 5), reais(100)}});
    // The directory "falta" does not exist and the export does not create it.
    EXPECT_THROW(GeraCSV(dir.filePath("falta/saida.csv"), opcoesExemplo(), l, sink), ErroCSV);
    // On Linux this device opens normally and fails every write as if the disk were full; on
    // systems without it the block is skipped.
    if (QFile::exists("/dev/full")) {
        sink.mensagens.clear();
        // 20000 names of 200 characters are at least 4,000,000 bytes, far more than a usual write
        // buffer, so the error arises while rows are still going out and not just at the close.
        std::vector<std::vector<report::Value>> muitas(20000, {QString(200, u'x'), QDate(1980, 1, 5), reais(100)});
        auto cheio = linhas(kPessoa, muitas);
        bool seguiu = false;
        try {
            GeraCSV("/dev/full", opcoesExemplo(), cheio, sink);
            // Reached only if the export returns normally, which stands for a caller going on as
            // if the file were complete.
            seguiu = true;
        } catch (const ErroCSV& e) {
            EXPECT_TRUE(e.mensagem().startsWith("Erro na geração do Arquivo"));
        }
        EXPECT_FALSE(seguiu);
        ASSERT_EQ(sink.mensagens.size(), 1u);
        EXPECT_NE(sink.mensagens[0].texto, "Operação Completada com sucesso.");
    }
}

TEST_F(MalaDiretaCsv, DatasetExportsItsVisibleFieldsByLabel)
{
    ds::ClientDataset d;
    d.addField("NOME", "Nome", ds::FieldKind::Text, 40);
    d.addField("SENHA", "", ds::FieldKind::Text, 10);
    // An empty label makes the title fall back to the field name.
    d.addField("ADMISSAO", "", ds::FieldKind::Date);
    ds::FieldDef valor;
    valor.name = "SALARIO";
    valor.kind = ds::FieldKind::Numeric;
    valor.scale = 2;
    d.addField(valor);
    d.addField("QTD", "", ds::FieldKind::Integer, 4);
    d.createDataset();
    d.fieldByName("SENHA").setVisible(false);
    // Amounts are in centavos: 150050 is 1500.50. After the loop the cursor stands on Bia, yet the
    // file must begin with Ana, so the export has to go back to the first record.
    for (const auto& [nome, cents] : std::vector<std::pair<QString, int>>{{"Ana", 150050}, {"Bia", 0}}) {
        d.append();
        d.fieldByName("NOME").setAsString(nome);
        d.fieldByName("SENHA").setAsString("segredo");
        d.fieldByName("ADMISSAO").setAsDate(QDate(2020, 2, 3));
        d.fieldByName("SALARIO").setAsCurrency(reais(cents));
        d.fieldByName("QTD").setAsInt(7);
        d.post();
    }
    OpcoesCSV o;
    o.vlrExtenso = true;
    auto l = linhasDoDataset(d);
    int ultimo = 0, maximo = 0;
    GeraCSV(saida, o, l, sink, [&](int p, int m) { ultimo = p, maximo = m; });
    // Only SALARIO gets a column in words, not the integer QTD. With the default mask zero is
    // ",00", without the leading zero that the "0.00" masks above give.
    EXPECT_EQ(lido(saida), "\"NOME\";\"ADMISSAO\";\"SALARIO\";\"SALARIO_EXTENSO\";\"QTD\"\r\n"
                           "\"Ana\";\"03/02/2020\";\"1.500,50\";\"UM MIL, QUINHENTOS REAIS E CINQUENTA CENTAVOS\";\"7\"\r\n"
                           "\"Bia\";\"03/02/2020\";\",00\";\"ZERO\";\"7\"\r\n");
    // The last progress call reports position 2 of 2, the number of records, and the dataset is
    // left at its end.
    EXPECT_EQ(ultimo, 2);
    EXPECT_EQ(maximo, 2);
    EXPECT_TRUE(d.eof());
}

TEST_F(MalaDiretaCsv, QueryStreamsWithColumnKindsAndRepeatedNames)
{
    testsupport::TestDatabase tdb;
    db::ConnectParams p;
    p.database = tdb.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    // RDB$DATABASE holds exactly one row, so the constants come back once. The casts give the
    // columns the types from which their kinds are derived.
    db::Query q(tx, "SELECT 'A' AS ORGAO, CAST(12.5 AS NUMERIC(15,2)) AS VALOR, CAST('2024-01-05' AS DATE) AS D, "
                    "'B' AS ORGAO, 3 AS N FROM RDB$DATABASE");
    q.execute();
    OpcoesCSV o;
    o.vlrExtenso = true;
    auto l = linhasDaConsulta(q);
    GeraCSV(saida, o, l, sink);
    // The second ORGAO gets the suffix 1 to keep titles distinct, and the integer N has no words
    // column.
    EXPECT_EQ(lido(saida), "\"ORGAO\";\"VALOR\";\"VALOR_EXTENSO\";\"D\";\"ORGAO1\";\"N\"\r\n"
                           "\"A\";\"12,50\";\"DOZE REAIS E CINQUENTA CENTAVOS\";\"05/01/2024\";\"B\";\"3\"\r\n");
}

} // namespace mala_direta_csv_test
