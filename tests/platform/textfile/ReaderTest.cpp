// Reading back: lines ended by CR LF or LF, Windows-1252, fields by position with short lines
// read as empty, the problems of a whole file gathered by line, and the ";" splitter's quote and
// blank rules.

#include "ArquivosDeFora.h"
#include "platform/system/Cp1252.h"
#include "platform/textfile/Reader.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

QStringList linhas(textfile::Reader& r)
{
    QStringList l;
    for (textfile::Line line; r.next(line);) {
        EXPECT_EQ(line.number, l.size() + 1);
        l << line.text;
    }
    return l;
}

TEST(TextFileReader, LinesEndedByCrLfOrLfInWindows1252)
{
    struct Caso
    {
        QByteArray bytes;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB\n", {"A", "B"}},
        {"A\r\nB", {"A", "B"}},           // a last line without its end
        {"A\n\nB\n", {"A", "", "B"}},     // an empty line is a line
        {"A\rB\n", {"A\rB"}},             // a lone CR is no line end
        {"", {}},
        {"\xC7\xC3O \x80 \x81", {QStringLiteral("ÇÃO € \u0081")}},
    };
    for (const Caso& c : casos) {
        textfile::Reader r = textfile::Reader::fromBytes(c.bytes);
        EXPECT_EQ(linhas(r), c.esperadas) << c.bytes.toStdString();
    }
}

TEST(TextFileReader, FieldsByPositionShortLinesReadEmptyAndAFileReadTwice)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("retorno.ret"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("00112345JOAO\r\n0021\r\n");
    }
    textfile::Reader r(caminho, 1 << 20);
    EXPECT_EQ(r.size(), 20);
    textfile::Line l;
    ASSERT_TRUE(r.next(l));
    EXPECT_EQ(l.field(1, 3), QStringLiteral("001"));
    EXPECT_EQ(l.field(4, 5), QStringLiteral("12345"));
    EXPECT_EQ(l.field(9, 10), QStringLiteral("JOAO")); // the line ends inside the field
    EXPECT_EQ(l.field(30, 2), QString());              // beyond its end
    EXPECT_EQ(l.field(0, 2), QString());
    ASSERT_TRUE(r.next(l));
    EXPECT_EQ(l.number, 2);
    EXPECT_EQ(l.field(4, 5), QStringLiteral("1"));
    EXPECT_FALSE(r.next(l));
    r.rewind();
    EXPECT_EQ(linhas(r), QStringList({QStringLiteral("00112345JOAO"), QStringLiteral("0021")}));
    EXPECT_THROW(textfile::Reader(dir.filePath(QStringLiteral("nao-existe.ret")), 1 << 20), textfile::Error);
}

// A line is read no further than the limit: one character more is the line's error, whatever its
// end; a line exactly at the limit is read. The same for a file taken whole.
TEST(TextFileReader, ALineLongerThanTheLimitIsRefusedWhateverItsEnd)
{
    const int limite = 8;
    struct Caso
    {
        QByteArray bytes;
        qint64 linhaRecusada;   // 0: every line read
    };
    const Caso casos[] = {
        {"12345678\r\n12345678\n12345678", 0},
        {"123456789\n", 1},
        {"ok\r\n123456789\r\n", 2},
        {"ok\n123456789", 2},          // a last line without its end
        {"12345678\r12\n", 1},        // a lone CR is part of the line
    };
    for (const Caso& c : casos) {
        textfile::Reader r = textfile::Reader::fromBytes(c.bytes, limite);
        QString erro;
        qint64 lidas = 0;
        try {
            for (textfile::Line l; r.next(l);)
                ++lidas;
        } catch (const textfile::Error& e) {
            erro = e.message();
        }
        if (c.linhaRecusada == 0) {
            EXPECT_EQ(erro, QString()) << c.bytes.toStdString();
        } else {
            EXPECT_EQ(erro, QStringLiteral("Linha %1: tem mais de 8 caracteres, o limite de uma linha deste tipo de "
                                           "arquivo. Nada foi lido.")
                                .arg(c.linhaRecusada))
                << c.bytes.toStdString();
            EXPECT_EQ(lidas, c.linhaRecusada - 1) << c.bytes.toStdString();
        }
    }

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("inteiro.txt"));
    for (const Caso& c : casos) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString erro;
        try {
            EXPECT_EQ(textfile::readWholeFile(caminho, 1 << 20, limite), c.bytes);
        } catch (const textfile::Error& e) {
            erro = e.message();
        }
        // Taken whole, a lone CR ends a line too (the whole-file readers split there).
        const qint64 esperada = c.bytes.startsWith("12345678\r12") ? 0 : c.linhaRecusada;
        EXPECT_EQ(erro, esperada == 0 ? QString()
                                      : QStringLiteral("Linha %1 do arquivo \"%2\": tem mais de 8 caracteres, o limite "
                                                       "de uma linha deste tipo de arquivo. Nada foi lido.")
                                            .arg(esperada)
                                            .arg(caminho))
            << c.bytes.toStdString();
    }
}

// 600 MB without a line end became one line of 629 million characters: now the reader stops at
// the limit, having read little of the file, and the file's own size limit is checked first.
TEST(TextFileReader, AHugeFileWithoutLineEndsStopsAtTheLineLimitAndAFileAboveItsSizeIsNotOpened)
{
    QTemporaryDir dir;
    const QString semFim = dir.filePath(QStringLiteral("sem-fim.ret"));
    ASSERT_TRUE(testsupport::criarEsparso(semFim, 600LL << 20));
    const qint64 antes = testsupport::picoDeMemoria();
    textfile::Reader r(semFim, 1LL << 30);
    textfile::Line l;
    try {
        r.next(l);
        ADD_FAILURE() << "a line of 600 MB was read";
    } catch (const textfile::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Linha 1 do arquivo \"%1\": tem mais de 65.536 caracteres")
                                               .arg(semFim)))
            << e.message().toStdString();
    }
    EXPECT_LT(testsupport::picoDeMemoria() - antes, 16LL << 20);

    try {
        textfile::Reader grande(semFim, 256LL << 20);
        ADD_FAILURE() << "a file above its limit was opened";
    } catch (const textfile::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo \"%1\" tem 629.145.600 bytes, mais que o limite de 256 MB "
                                              "(268.435.456 bytes) para um arquivo deste tipo. Nada foi lido.")
                                   .arg(semFim));
    }
}

TEST(TextFileReader, LinesAreCountedThroughTheOneFileAndTheReaderStartsAgain)
{
    textfile::Reader r = textfile::Reader::fromBytes("A\r\nB\r\nC");
    textfile::Line l;
    ASSERT_TRUE(r.next(l));
    EXPECT_EQ(r.countLines(), 3);
    EXPECT_EQ(linhas(r), QStringList({"A", "B", "C"}));
}

TEST(TextFileReader, FieldReadersAndTheProblemsOfAWholeFile)
{
    EXPECT_EQ(textfile::wholeNumber(QStringLiteral(" 0042 ")), 42);
    for (const char* ruim : {"", "   ", "4 2", "-1", "12a", "1234567890123456789"})
        EXPECT_FALSE(textfile::wholeNumber(QString::fromLatin1(ruim))) << ruim;
    EXPECT_EQ(textfile::centsAmount(QStringLiteral("000000012345")), *sys::Currency::parse(QStringLiteral("123.45")));
    EXPECT_FALSE(textfile::centsAmount(QStringLiteral("12,34")));
    // The largest number of cents the money type holds, and one more (17 nines are far beyond).
    EXPECT_EQ(textfile::centsAmount(QStringLiteral("92233720368547758")),
              sys::Currency::fromRaw(INT64_C(9223372036854775800)));
    EXPECT_FALSE(textfile::centsAmount(QStringLiteral("92233720368547759")));
    EXPECT_FALSE(textfile::centsAmount(QStringLiteral("99999999999999999")));
    {
        // A running total: the amount that would leave the range is its own line's error.
        textfile::LineErrors e;
        textfile::AmountTotal t;
        EXPECT_TRUE(t.add(1, *textfile::centsAmount(QStringLiteral("92233720368547758")), e));
        EXPECT_FALSE(t.add(2, sys::Currency::fromCents(-1), e));
        EXPECT_TRUE(t.add(3, sys::Currency(), e));
        ASSERT_EQ(e.count(), 1);
        EXPECT_TRUE(e.messages().at(0).startsWith(QStringLiteral("Linha 2: valor fora do limite")));
    }
    EXPECT_EQ(textfile::dateField(QStringLiteral("29022024")), QDate(2024, 2, 29));
    EXPECT_FALSE(textfile::dateField(QStringLiteral("29022023")));
    EXPECT_FALSE(textfile::dateField(QStringLiteral("2902202")));
    EXPECT_EQ(textfile::dateField(QStringLiteral("310199"), textfile::DateForm::DDMMYY), QDate(1999, 1, 31));
    EXPECT_EQ(textfile::dateField(QStringLiteral("20240131"), textfile::DateForm::YYYYMMDD), QDate(2024, 1, 31));

    textfile::LineErrors erros;
    EXPECT_TRUE(erros.isEmpty());
    for (int linha = 1; linha <= 21; ++linha)
        erros.add(linha, QStringLiteral("valor inválido"));
    EXPECT_EQ(erros.count(), 21);
    EXPECT_EQ(erros.messages().size(), 20);
    EXPECT_EQ(erros.messages().at(6), QStringLiteral("Linha 7: valor inválido"));
    const QStringList texto = erros.text().split(u'\r');
    EXPECT_EQ(texto.size(), 21);
    EXPECT_EQ(texto.first(), QStringLiteral("Linha 1: valor inválido"));
    EXPECT_EQ(texto.last(), QStringLiteral("… e mais 1 linha com erro"));
}

// A file of millions of bad lines (50 million empty lines once took an import to 15 GB): the
// list keeps the twenty messages it shows and counts the rest, in the same few kilobytes.
TEST(TextFileReader, MillionsOfBadLinesAreCountedInConstantMemory)
{
    textfile::LineErrors erros;
    const qint64 pico = testsupport::crescimentoDoPico([&] {
        for (qint64 linha = 1; linha <= 5'000'000; ++linha)
            erros.add(linha, QStringLiteral("o valor (posições 60 a 70) não é um número"));
    });
    EXPECT_LT(pico, 1LL << 20);
    EXPECT_EQ(erros.count(), 5'000'000);
    const QStringList texto = erros.text().split(u'\r');
    ASSERT_EQ(texto.size(), 21);
    EXPECT_EQ(texto.at(19), QStringLiteral("Linha 20: o valor (posições 60 a 70) não é um número"));
    EXPECT_EQ(texto.last(), QStringLiteral("… e mais 4.999.980 linhas com erro"));
}

// A report of bad lines keeps whole the report lines of the first bad lines that fit, never a
// bad line cut in two, and counts every bad line after them; warnings are counted as warnings.
TEST(TextFileReader, BadLinesReportKeepsWholeLinesAndCountsTheRest)
{
    textfile::BadLinesReport r(5);
    EXPECT_TRUE(r.isEmpty());
    r.add(QStringList{});                          // a sound line: nothing
    r.add(QStringLiteral("LINHA 1: a"));
    r.add(QStringList{"LINHA 2: b", "LINHA 2: c"});
    r.add(QStringList{"LINHA 3: d", "LINHA 3: e"}); // 5 lines: still fits
    r.add(QStringList{"LINHA 4: f"});               // the sixth would not: counted
    r.add(QStringList{"LINHA 5: g", "LINHA 5: h"});
    EXPECT_EQ(r.count(), 5);
    EXPECT_EQ(r.leftOut(), 2);
    EXPECT_EQ(r.lines(), (QStringList{"LINHA 1: a", "LINHA 2: b", "LINHA 2: c", "LINHA 3: d", "LINHA 3: e",
                                      "… e mais 2 linhas com erro"}));
    // Once a bad line was left out, a later one that would fit is left out too: the report keeps
    // the first bad lines, in order, without holes.
    textfile::BadLinesReport s(2, u"com aviso");
    s.add(QStringList{"A", "B", "C"});
    s.add(QStringLiteral("D"));
    EXPECT_EQ(s.lines(), (QStringList{"… e mais 2 linhas com aviso"}));
    // A report line made on demand is made only while it would be kept.
    textfile::BadLinesReport sobDemanda(1);
    int feitas = 0;
    for (int i = 0; i < 3; ++i)
        sobDemanda.addMade([&] { return QStringLiteral("LINHA %1").arg(++feitas); });
    EXPECT_EQ(feitas, 2); // the first kept, the second found not to fit, the third only counted
    EXPECT_EQ(sobDemanda.lines(), (QStringList{"LINHA 1", "… e mais 2 linhas com erro"}));

    textfile::BadLinesReport muitos;
    const QString linha = QStringLiteral("LINHA 7: Linha em branco.");
    const qint64 pico = testsupport::crescimentoDoPico([&] {
        for (int i = 0; i < 2'000'000; ++i)
            muitos.add(linha);
    });
    EXPECT_LT(pico, 1LL << 20);
    ASSERT_EQ(muitos.lines().size(), textfile::BadLinesReport::kMaxLines + 1);
    EXPECT_EQ(muitos.lines().last(), QStringLiteral("… e mais 1.999.000 linhas com erro"));
}

// The file is read in blocks: lines of every length, a CR LF split between two blocks, lines
// longer than a block, read from bytes and from a file, give the same lines as a plain split.
TEST(TextFileReader, LinesAcrossTheBlocksReadAsTheyAre)
{
    QRandomGenerator rng(137);
    QByteArray bytes;
    QStringList esperadas;
    QList<QByteArray> brutas;
    const int tamanhos[] = {0, 1, 239, 240, 65535, 65536, 65537, 131071, 3};
    for (int i = 0; i < 400; ++i) {
        const int n = i < int(std::size(tamanhos)) ? tamanhos[i] : int(rng.bounded(i % 7 == 0 ? 140000 : 300));
        QByteArray linha(n, Qt::Uninitialized);
        for (char& c : linha)
            c = char('A' + rng.bounded(26));
        if (n > 0 && i % 5 == 0)
            linha[0] = '\xC7';
        // The bytes Windows-1252 gives characters of their own (0x80..0x9F: "€", "Š", "“"...)
        // anywhere in a line, inside the sixteen-byte steps of the decoding and after them.
        if (n > 0 && i % 3 == 0)
            for (int k = 0; k < 3; ++k)
                linha[int(rng.bounded(n))] = char(0x80 + rng.bounded(32));
        esperadas << sys::fromCp1252(linha);
        brutas << linha;
        bytes += linha;
        bytes += i % 2 ? QByteArray("\r\n") : QByteArray("\n");
    }
    // A CR LF split between the first two blocks.
    QByteArray partido = QByteArray(65535, 'x') + "\r\ny";
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("blocos.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    textfile::Reader doArquivo(caminho, 64 << 20, 140000);
    EXPECT_EQ(linhas(doArquivo), esperadas);
    textfile::Reader dosBytes = textfile::Reader::fromBytes(bytes, 140000);
    EXPECT_EQ(linhas(dosBytes), esperadas);
    EXPECT_EQ(dosBytes.countLines(), esperadas.size());
    // The same lines as their bytes, undecoded.
    textfile::Reader comoBytes(caminho, 64 << 20, 140000);
    QList<QByteArray> lidas;
    for (textfile::LineBytes l; comoBytes.next(l);) {
        EXPECT_EQ(l.number, lidas.size() + 1);
        lidas << l.bytes.toByteArray();
    }
    EXPECT_EQ(lidas, brutas);
    textfile::Reader r = textfile::Reader::fromBytes(partido);
    EXPECT_EQ(linhas(r), QStringList({QString(65535, u'x'), QStringLiteral("y")}));
}

// One line's text is decoded into the one given, in the room it already has: reading line after
// line allocates nothing once the longest line has been read.
TEST(TextFileReader, ALineIsReadIntoTheRoomOfTheLastOne)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray(240 - i % 3, char('0' + i % 10)) + "\r\n";
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    textfile::Line l;
    ASSERT_TRUE(r.next(l));
    const QChar* onde = l.text.constData();
    int lidas = 1;
    while (r.next(l)) {
        ++lidas;
        ASSERT_EQ(l.text.constData(), onde) << "line " << lidas;
        ASSERT_EQ(l.text, QString(240 - (lidas - 1) % 3, QChar(u'0' + (lidas - 1) % 10)));
    }
    EXPECT_EQ(lidas, 1000);
}

TEST(TextFileSplitter, QuotesAndBlanksAsTheImportsAlwaysReadThem)
{
    struct Caso
    {
        const char* linha;
        QStringList campos;
    };
    const Caso casos[] = {
        {"1234567;JOAO;X;150,25", {"1234567", "JOAO", "X", "150,25"}},
        {"123;JOAO DA SILVA;X;10", {"123", "JOAO", "DA", "SILVA", "X", "10"}}, // blanks separate unquoted fields
        {"123;\"JOAO DA SILVA\";X;10", {"123", "JOAO DA SILVA", "X", "10"}},
        {"  a ;  b  ", {"a", "b"}},                                             // blanks around are dropped
        {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}},
        {"a;", {"a", ""}},                                                      // a delimiter ending the line
        {"a; ", {"a"}},                                                         // not when blanks follow it
        {"\"a;b\";c", {"a;b", "c"}},
        {"\"diz \"\"oi\"\"\";x", {"diz \"oi\"", "x"}},                          // a doubled quote is one quote
        {"\"\";x", {"", "x"}},
        {"\"ab\"cd;e", {"ab", "cd", "e"}},                                     // text after the closing quote
        {"a\"b;c", {"a\"b", "c"}},                                             // a quote inside an unquoted field
        {"\"abc", {"abc"}},                                                    // never closed: the rest of the line
        {"\"abc;d e", {"abc;d e"}},
        {"", {}},
        {"   ", {}},
        {"a\tb", {"a", "b"}},                                                  // a tab is a blank
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textfile::splitDelimited(QString::fromUtf8(c.linha)), c.campos) << c.linha;
    EXPECT_EQ(textfile::splitDelimited(QStringLiteral("a|b c"), u'|'), QStringList({"a", "b", "c"}));
}

} // namespace
