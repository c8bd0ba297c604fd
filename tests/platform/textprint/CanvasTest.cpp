// A text listing drawn through the report painter: pages, columns and lines on the
// sheet, styles, and the preview over it.

#include "platform/report/Painter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"

#include <gtest/gtest.h>

using namespace textprint;

namespace {

TEST(Canvas, PagesColumnsAndLinesOnTheSheet)
{
    TextDocument doc;
    doc.title = QStringLiteral("Impressão de Contracheques");
    doc.formLength = 72;
    // Rows count from zero: eight line feeds put the text on row 8, the ninth line, hence the 8 *
    // line in the checks below.
    doc.newLine(8);
    doc.print(6, QStringLiteral("01"), false);
    doc.print(14, QStringLiteral("0000123"), false);
    // The bold text shares the row but not the style, so it becomes an element of its own. The two
    // plain pieces merge into one, with six spaces filling columns 8 to 13.
    doc.print(30, QStringLiteral("03/2024"), true, Bold);
    doc.newPage();
    // Column 118, counted from zero, is the last of the 119 that the sheet's width is divided
    // into.
    doc.print(118, QStringLiteral("X"));

    const report::Document canvas = canvasDocument(doc);
    ASSERT_EQ(canvas.pageCount(), 2);
    EXPECT_EQ(canvas.title, doc.title);
    EXPECT_EQ(canvas.texts(0), (QStringList{"01      0000123", "03/2024"}));
    EXPECT_EQ(canvas.texts(1), QStringList{"X"});
    const double column = (210.0 - 8) / 119, line = (297.0 - 8) / 72;
    const auto& elements = canvas.pages[0].bands[0].elements;
    ASSERT_EQ(elements.size(), 2);
    EXPECT_NEAR(elements[1].element.rect.left(), 4 + 30 * column, 1e-9);
    EXPECT_NEAR(elements[1].element.rect.top(), 4 + 8 * line, 1e-9);
    EXPECT_TRUE(elements[1].element.font.bold);
    EXPECT_EQ(elements[1].element.font.family, QStringLiteral("Courier New"));
    // The last column still ends inside the sheet's margin.
    EXPECT_LE(canvas.pages[1].bands[0].elements[0].element.rect.right(), 210 - 4 + 1e-9);

    const QImage page = report::renderPage(canvas, 0, 60);
    bool ink = false;
    // Converts the ninth line from millimetres to pixels at 60 dpi, which gives pixel rows 85 to
    // 93, and stops at the first dark pixel.
    for (int y = int((4 + 8 * line) * 60 / 25.4); y < int((4 + 9 * line) * 60 / 25.4) && !ink; ++y)
        for (int x = 0; x < page.width() && !ink; ++x)
            ink = page.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(ink) << "line 9 prints";
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        report::renderPage(canvas, 0, 110).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/canvas.png");

    std::unique_ptr<report::PreviewDialog> preview(previewDialog(doc));
    EXPECT_EQ(preview->document().pageCount(), 2);
}

TEST(Canvas, AContinuousListingGoesOnOverTheNextSheets)
{
    TextDocument doc;
    // Without automatic feeds the 150 lines stay on one text page. The canvas has to cut it by the
    // form length: 72 + 72 + 6 lines, so three sheets.
    doc.autoNewPage = false;
    for (int i = 1; i <= 150; ++i)
        doc.print(0, QStringLiteral("LINHA %1").arg(i));
    ASSERT_EQ(doc.pages().size(), 1u) << "no page feed";
    const report::Document canvas = canvasDocument(doc);
    ASSERT_EQ(canvas.pageCount(), 3);
    EXPECT_EQ(canvas.texts(0).first(), "LINHA 1");
    EXPECT_EQ(canvas.texts(0).last(), "LINHA 72");
    EXPECT_EQ(canvas.texts(1).first(), "LINHA 73");
    EXPECT_EQ(canvas.texts(2), (QStringList{"LINHA 145", "LINHA 146", "LINHA 147", "LINHA 148", "LINHA 149", "LINHA 150"}));
    EXPECT_NEAR(canvas.pages[1].bands[0].elements[0].element.rect.top(), 4, 1e-9) << "from the top of its sheet";
    // An empty document still shows one sheet.
    EXPECT_EQ(canvasDocument(TextDocument()).pageCount(), 1);
}

} // namespace
