// Text listings: lines and columns, automatic pages, and the printer's byte stream.

#include "platform/textprint/TextDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace textprint;

namespace {

// The text is read up to its first zero byte, so a zero parameter can't be passed through here and
// is appended separately as QByteArray(1, 0).
QByteArray esc(const char* s) { return QByteArray(1, 0x1B) + QByteArray(s); }

TEST(TextDocument, TextsAtColumnsLinesAndAutomaticPages)
{
    TextDocument doc;
    doc.formLength = 3;
    // The false keeps the line open. The second text therefore joins it at column 14: six spaces,
    // "01" in columns 6 and 7, then six more spaces.
    doc.print(6, QStringLiteral("01"), false);
    doc.print(14, QStringLiteral("0000123"));
    doc.newLine(1);
    doc.print(0, QStringLiteral("NOME LONGO DEMAIS"), false);
    // CURTO takes columns 5 to 9, exactly those of LONGO, and the rest of the earlier text stays:
    // NOME CURTO DEMAIS.
    doc.print(5, QStringLiteral("CURTO")); // overwrites part of the earlier text
    // The third line of a form of three is already closed, yet the page is still 1. The break
    // waits for the next print, so a listing that ends on a full page gets no empty page after it.
    EXPECT_EQ(doc.pageNumber(), 1);
    doc.print(2, QStringLiteral("PÁGINA 2")); // past the form length: a new page
    EXPECT_EQ(doc.pageNumber(), 2);
    EXPECT_EQ(doc.lineNumber(), 2);
    EXPECT_EQ(doc.pageText(0), (QStringList{"      01      0000123", "", "NOME CURTO DEMAIS"}));
    EXPECT_EQ(doc.pageText(1), QStringList{"  PÁGINA 2"});

    TextDocument fixed;
    fixed.formLength = 2;
    // With automatic pages off the form length doesn't cut: three feeds and one text make four
    // lines on a single page, twice the form.
    fixed.autoNewPage = false;
    fixed.newLine(3);
    fixed.print(0, QStringLiteral("X"));
    EXPECT_EQ(fixed.pageNumber(), 1);
    EXPECT_EQ(fixed.pageText(0).size(), 4);
}

TEST(TextDocument, RawStreamOfTwoPages)
{
    TextDocument doc;
    doc.formLength = 64;
    doc.spacing = LineSpacing::Lpi8;
    doc.print(2, QStringLiteral("JOSÉ"), false, Bold);
    doc.print(8, QStringLiteral("Ç"));
    doc.newLine(1);
    doc.newPage();
    doc.print(0, QStringLiteral("ok"), true, Underline | Italic);

    // Reset, line spacing, form length in lines as one raw byte, and pitch. The order matters,
    // since a reset sent later would undo the others.
    QByteArray expected = esc("@") + esc("0") + esc("C") + QByteArray(1, 64) + esc("P");
    // The bold codes wrap the text alone, and the blanks that pad up to a column stay outside
    // them. JOSÉ ends at column 5, so two blanks come before the Ç at column 8. In this code page
    // É is 0x90 and Ç is 0x80.
    expected += QByteArray("  ") + esc("E") + QByteArray("JOS\x90", 4) + esc("F") + QByteArray("  \x80\r\n", 5);
    expected += "\r\n";
    expected += "\f";
    expected += esc("4") + esc("-") + QByteArray(1, 1) + "ok" + esc("5") + esc("-") + QByteArray(1, 0) + "\r\n";
    // Hexadecimal makes a failure readable, as most of the differences would be control bytes.
    EXPECT_EQ(rawStream(doc, CodePage::Cp850).toHex(' '), expected.toHex(' '));
    // No form feed after the last page.
    EXPECT_FALSE(rawStream(doc, CodePage::Cp850).endsWith('\f'));

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeRaw(doc, dir.filePath("cc.prn"), CodePage::Cp850, &error)) << error.toStdString();
    QFile f(dir.filePath("cc.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
    // Missing parent directories are not created; the write fails and the message gives the file
    // name without the path.
    EXPECT_FALSE(writeRaw(doc, dir.filePath("nao/existe/cc.prn"), CodePage::Cp850, &error));
    EXPECT_EQ(error, QStringLiteral("Não foi possível gravar o arquivo cc.prn."));
}

TEST(TextDocument, PitchesAndSpacing)
{
    struct Case
    {
        Pitch pitch;
        LineSpacing spacing;
        QByteArray head;
    };
    // An empty document yields the header and nothing else, neither line end nor form feed. The 66
    // is the form length a document has when none is set, and the narrowest pitch is the 10 cpi
    // code followed by the condensed byte.
    for (const Case& c : {Case{Pitch::Cpi10, LineSpacing::Lpi6, esc("2") + esc("C") + QByteArray(1, 66) + esc("P")},
                          Case{Pitch::Cpi12, LineSpacing::Lpi8, esc("0") + esc("C") + QByteArray(1, 66) + esc("M")},
                          Case{Pitch::Cpi17, LineSpacing::Lpi6,
                               esc("2") + esc("C") + QByteArray(1, 66) + esc("P") + QByteArray(1, 0x0F)}}) {
        TextDocument doc;
        doc.pitch = c.pitch;
        doc.spacing = c.spacing;
        EXPECT_EQ(rawStream(doc, CodePage::Ascii), esc("@") + c.head);
    }
}

TEST(TextDocument, CodePages)
{
    const QString text = QStringLiteral("Ação Nº º – ü€");
    // One byte comes out for each of the 14 characters. What the code page lacks is replaced by a
    // near character where there is one, as the long dash by a hyphen, and otherwise by a question
    // mark, as the euro sign here.
    EXPECT_EQ(encode(text, CodePage::Cp850), QByteArray("A\x87\xC6o N\xA7 \xA7 - \x81?", 14));
    EXPECT_EQ(encode(text, CodePage::Cp1252), QByteArray("A\xE7\xE3o N\xBA \xBA \x96 \xFC\x80", 14));
    EXPECT_EQ(encode(text, CodePage::Ascii), QByteArray("Acao No o - u?"));
    // Blanks around the setting are ignored, and an empty setting falls back to code page 850.
    EXPECT_EQ(codePageFromSetting(QStringLiteral(" 1252 ")), CodePage::Cp1252);
    EXPECT_EQ(codePageFromSetting(QStringLiteral("ascii")), CodePage::Ascii);
    EXPECT_EQ(codePageFromSetting(QString()), CodePage::Cp850);
}

} // namespace
