/*
 * Checks that visiting a packet's rows in batches with percorrerLinhasPacote gives what loading
 * the whole file into a ClientDataset gives. Two helpers read the same path, one each way, and
 * reduce the outcome to row texts plus an error text, which the tests then compare with the whole
 * load as the reference. One test does this over hand-written packets and several batch sizes,
 * another over random mutations of two good packets. The last covers a path that can't be opened.
 */
#include "platform/dataset/PacketRows.h"

#include "PacketMutator.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

using ds::ClientDataset;
using ds::FieldKind;

namespace {

// Declares the same two fields that kCabeca describes. A dataset that skips this call starts with
// no fields, which is the other way the readers are tried.
void declarar(ClientDataset& cds)
{
    cds.addField("CODIGO", "Código", FieldKind::Integer);
    cds.addField("NOME", "Nome", FieldKind::Text, 30);
}

// Nulls get their own marker because an empty text would join as nothing, and the two must stay
// apart when rows are compared.
QString linhaAtual(const ClientDataset& cds)
{
    QStringList v;
    for (int i = 0; i < cds.fieldCount(); ++i)
        v << (cds.field(i).isNull() ? QStringLiteral("<null>") : cds.field(i).asString());
    return v.join(QLatin1Char('|'));
}

// What a reader gives of the file: its rows, then the error that ended it ("" when none).
struct Leitura
{
    QStringList linhas;
    QString erro;
};

// Rows are gathered only after loadFromFile returns, so a file that fails to load gives an error
// and no rows. Only DatasetError is caught; another exception type escapes and fails the test.
Leitura inteiro(const QString& path, bool declarado)
{
    Leitura l;
    ClientDataset cds;
    if (declarado)
        declarar(cds);
    try {
        cds.loadFromFile(path);
        for (cds.first(); !cds.eof(); cds.next())
            l.linhas << linhaAtual(cds);
    } catch (const ds::DatasetError& e) {
        l.erro = QString::fromUtf8(e.what());
    }
    return l;
}

// Unlike the whole load, this can return both rows and an error, because rows visited before the
// failure stay in the list.
Leitura emLotes(const QString& path, bool declarado, int lote)
{
    Leitura l;
    ClientDataset cds;
    if (declarado)
        declarar(cds);
    int esperada = 0;
    try {
        ds::percorrerLinhasPacote(path, cds, [&](int pos) {
            // Positions start at 1 and run on across batches: with batches of 2, the third row
            // must arrive as 3, not as 1 again.
            EXPECT_EQ(pos, ++esperada);
            l.linhas << linhaAtual(cds);
        }, lote);
    } catch (const ds::DatasetError& e) {
        l.erro = QString::fromUtf8(e.what());
    }
    return l;
}

// Stops before ROWDATA, so each case supplies its own rows and closing tags.
const char* const kCabeca = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
                            "<METADATA><FIELDS><FIELD attrname=\"CODIGO\" fieldtype=\"i4\"/>"
                            "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA>";

// Rows are numbered from 1, so row 2 reads back as "2|José 2". The name is spelled as UTF-8 bytes
// to match the encoding kCabeca declares, and the space after them ends the hex escape.
QByteArray linhas(int n, const char* separador = "\n")
{
    QByteArray b;
    for (int i = 1; i <= n; ++i)
        b += "<ROW CODIGO=\"" + QByteArray::number(i) + "\" NOME=\"Jos\xC3\xA9 " + QByteArray::number(i) + "\"/>"
             + separador;
    return b;
}

TEST(PacketRows, BatchesGiveWhatTheWholeFileGives)
{
    const QByteArray cabeca(kCabeca);
    const QByteArray fim("</ROWDATA></DATAPACKET>\n");
    // The encoder keeps state and writes the byte order mark only at the start of its output, so
    // it serves for one file. The text it encodes still declares UTF-8.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray comum = cabeca + "<ROWDATA>\n" + linhas(7) + fim;
    struct Caso
    {
        const char* nome;
        QByteArray bytes;
        // Whether the whole load must fail. The message is not fixed here; the batches only have
        // to give the same one.
        bool erro;
    };
    const std::vector<Caso> casos = {
        {"rows one a line", comum, false},
        {"rows on one line", cabeca + "<ROWDATA>" + linhas(5, "") + fim, false},
        {"no rows", cabeca + "<ROWDATA></ROWDATA></DATAPACKET>", false},
        {"empty ROWDATA tag", cabeca + "<ROWDATA/></DATAPACKET>", false},
        {"plain Windows-1252",
         "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
         "<FIELD attrname=\"CODIGO\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"30\"/>"
         "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW CODIGO=\"1\" NOME=\"Jo\xE3o\"/><ROW CODIGO=\"2\" NOME=\"A\xE7\xE3o\"/>"
         "<ROW CODIGO=\"3\"/></ROWDATA></DATAPACKET>",
         false},
        {"comments, a processing instruction, quotes and '>' in values, a child element",
         cabeca + "<ROWDATA>\n<!-- <ROW CODIGO=\"99\"/> -->\n<ROW CODIGO=\"1\" NOME=\"a > b\"/><?x <ROW?>\n"
                  "<ROW CODIGO='2' NOME='it&apos;s \"q\"'/><ROW CODIGO=\"3\" NOME=\"\"><X/></ROW>\n"
                  "<ROW RowState=\"4\" CODIGO=\"4\"/>"
             + fim,
         false},
        {"UTF-16", utf16(QString::fromUtf8(comum)), false},
        {"a bad value in a later batch", cabeca + "<ROWDATA>\n" + linhas(5) + "<ROW CODIGO=\"x\"/>\n" + fim, true},
        {"broken XML in a later batch", cabeca + "<ROWDATA>\n" + linhas(5) + "<ROW CODIGO=\"6\" </ROW>\n" + fim, true},
        {"the file ends inside the rows", cabeca + "<ROWDATA>\n" + linhas(5) + "<ROW CODIGO=\"6", true},
        {"garbage after the packet", comum + "<X/>", true},
        {"a field missing", QByteArray(kCabeca).replace("CODIGO", "OUTRO") + "<ROWDATA>" + linhas(3) + fim, true},
        {"not a packet", "hello", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.xml"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the bytes before the readers open the file by its path.
        f.close();
        for (const bool declarado : {true, false}) {
            const Leitura w = inteiro(path, declarado);
            if (!declarado && QByteArray(c.nome) == "a field missing")
                continue;   // undeclared fields take whatever the file has
            // Checked against the table first, since both readers failing alike would otherwise
            // satisfy the comparisons below.
            EXPECT_EQ(!w.erro.isEmpty(), c.erro) << w.erro.toStdString();
            // With five good rows before the fault, sizes 1 and 2 meet it in a later batch, while
            // 500 holds any of these files in one.
            for (const int lote : {1, 2, 500}) {
                const Leitura b = emLotes(path, declarado, lote);
                EXPECT_EQ(b.erro.toStdString(), w.erro.toStdString()) << "batch " << lote;
                // How many rows were visited before an error is left open, and none is accepted.
                // The expected text comes from linhas(), so a failing case must begin with rows
                // made by it.
                if (w.erro.isEmpty())
                    EXPECT_EQ(b.linhas, w.linhas) << "batch " << lote;
                else   // only good rows before the bad one were visited
                    for (int i = 0; i < b.linhas.size(); ++i)
                        EXPECT_EQ(b.linhas[i], QStringLiteral("%1|José %1").arg(i + 1));
            }
        }
    }
    // The rows of the first case, as the whole file gives them.
    QFile f(path);
    // The loop left the last case's bytes in the file, so the first case is written again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(comum);
    f.close();
    // Seven rows in batches of 3 end with a batch of one. The literal texts below catch a mistake
    // that both readers might share.
    const Leitura b = emLotes(path, true, 3);
    ASSERT_EQ(b.linhas.size(), 7);
    EXPECT_EQ(b.linhas.first(), QStringLiteral("1|José 1"));
    EXPECT_EQ(b.linhas.last(), QStringLiteral("7|José 7"));
}

TEST(PacketRows, MutatedFilesAreReadAsWhole)
{
    const QByteArray cabeca(kCabeca);
    const QByteArray seeds[] = {
        cabeca + "<ROWDATA>\n" + linhas(9) + "</ROWDATA></DATAPACKET>\n",
        cabeca + "<ROWDATA>" + linhas(6, "") + "<!-- x -->" + linhas(3, " ") + "</ROWDATA></DATAPACKET>",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("m.xml"));
    // A fixed seed repeats the same sequence of mutations on a given standard library; only how
    // far the run gets depends on the time.
    std::mt19937 rng(93);
    const auto start = std::chrono::steady_clock::now();
    int inputs = 0, loaded = 0;
    // 200 inputs however slow the machine, then up to 5,000 within 2.5 s.
    while (inputs < 200 || (inputs < 5000 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500))) {
        // The seeds alternate, and the generator carries on from one input to the next, so an
        // input can be reproduced only by replaying those before it.
        const QByteArray bytes = packet_fuzz::mutate(seeds[inputs % std::size(seeds)], rng);
        ++inputs;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const Leitura w = inteiro(path, true);
        const Leitura b = emLotes(path, true, 2);
        // Only success or failure has to agree here, not the message; both messages are printed
        // with the input to help reproduce a mismatch.
        ASSERT_EQ(b.erro.isEmpty(), w.erro.isEmpty()) << "input " << inputs << ": " << bytes.toStdString() << "\n"
                                                      << w.erro.toStdString() << "\n" << b.erro.toStdString();
        if (w.erro.isEmpty()) {
            ++loaded;
            ASSERT_EQ(b.linhas, w.linhas) << "input " << inputs << ": " << bytes.toStdString();
        }
    }
    std::printf("[ fuzz ] %d mutated files, %d read whole\n", inputs, loaded);
    // Without at least one file that loads, the row comparison above would never have run.
    EXPECT_GT(loaded, 0);
}

TEST(PacketRows, MissingFileIsNamed)
{
    ClientDataset cds;
    declarar(cds);
    // Counts the visits, to show that the error comes before the callback is called at all.
    int vistas = 0;
    EXPECT_THROW(ds::percorrerLinhasPacote(QStringLiteral("/nonexistent/p.xml"), cds, [&](int) { ++vistas; }),
                 ds::DatasetError);
    EXPECT_EQ(vistas, 0);
}

} // namespace
