/*
 * Checks how a body of lines is split into pages, each with a two-line header, and with a "Pag."
 * footer on every page but the last. The helpers build a listing with distinct headers and a
 * numbered body, printPaged lays them into a TextDocument, and the tests read the pages back as
 * text or as the printer's byte stream. Two ways of breaking are covered: by default a new page
 * starts only when another line needs it, while breakWhenFull closes a page as soon as it is full.
 */
#include "platform/textprint/PagedListing.h"

#include <gtest/gtest.h>

namespace {
namespace paged_listing_test {

textprint::PagedListing listagem()
{
    textprint::PagedListing l;
    l.firstHeader = {QStringLiteral("PRIMEIRA"), QStringLiteral("cab-1")};
    // Both headers start with the same line, so only the second one tells which header a page
    // received.
    l.nextHeader = {QStringLiteral("PRIMEIRA"), QStringLiteral("cab-n")};
    return l;
}

QStringList corpo(int n)
{
    QStringList c;
    for (int i = 1; i <= n; ++i)
        c << QStringLiteral("linha %1").arg(i);
    return c;
}

} // namespace paged_listing_test
} // namespace

using namespace paged_listing_test;

TEST(PagedListing, FortyEightLinesOnTheFirstPageFortySevenOnTheOthersAndNoFooterOnTheLast)
{
    struct Caso
    {
        int linhas;
        int paginas;
    };
    // The counts sit on the edges: 48 lines fill page one, 49 need a second, 95 is 48 + 47 and
    // still fits in two, 96 needs a third.
    for (const Caso c : {Caso{0, 1}, Caso{1, 1}, Caso{48, 1}, Caso{49, 2}, Caso{95, 2}, Caso{96, 3}}) {
        SCOPED_TRACE(c.linhas);
        textprint::TextDocument doc;
        textprint::printPaged(doc, listagem(), corpo(c.linhas));
        ASSERT_EQ(int(doc.pages().size()), c.paginas);
        int lida = 0;
        for (int p = 1; p <= c.paginas; ++p) {
            const QStringList texto = doc.pageText(p - 1);
            const bool ultima = p == c.paginas;
            ASSERT_GE(texto.size(), 2);
            EXPECT_EQ(texto.at(0), QStringLiteral("PRIMEIRA"));
            EXPECT_EQ(texto.at(1), p == 1 ? QStringLiteral("cab-1") : QStringLiteral("cab-n"));
            // Takes off the two header lines and, except on the last page, the footer, leaving the
            // body lines.
            const int corpoNaPagina = int(texto.size()) - 2 - (ultima ? 0 : 1);
            EXPECT_EQ(corpoNaPagina, ultima ? c.linhas - lida : (p == 1 ? 48 : 47));
            for (int i = 0; i < corpoNaPagina; ++i)
                EXPECT_EQ(texto.at(2 + i), QStringLiteral("linha %1").arg(lida + i + 1));
            lida += corpoNaPagina;
            if (!ultima)
                EXPECT_EQ(texto.constLast(), QStringLiteral("Pag. %1").arg(p, 4));
            else
                EXPECT_FALSE(texto.constLast().startsWith(QStringLiteral("Pag.")));
        }
        EXPECT_EQ(lida, c.linhas);
    }
}

TEST(PagedListing, TheFooterIsFilledToTheWidthAndReachesThePrintersStream)
{
    EXPECT_EQ(textprint::pageFooter(1), QStringLiteral("Pag.    1").leftJustified(90, u' '));
    // The number is padded to four places but not cut: 12345 takes five and fills the width of 10
    // exactly.
    EXPECT_EQ(textprint::pageFooter(12345, 10), QStringLiteral("Pag. 12345"));
    textprint::TextDocument doc;
    textprint::printPaged(doc, listagem(), corpo(49));
    const QByteArray bytes = textprint::rawStream(doc, textprint::CodePage::Ascii);
    EXPECT_TRUE(bytes.contains("linha 48\r\nPag.    1"));
    // The form feed comes right before the next page's header.
    EXPECT_TRUE(bytes.contains("\fPRIMEIRA\r\ncab-n\r\nlinha 49"));
}

TEST(PagedListing, CountedListingsCloseAFullPageAtOnceLeavingAHeaderPageAfterAnExactFit)
{
    // body lines, page 1 capacity, later capacity, expected body lines per page
    struct Caso
    {
        int linhas, primeira, demais;
        std::vector<int> porPagina;
    };
    // With 61 lines and room for 61, page one closes at once and a page with only the header
    // follows. With 60 the page is not full and stays the last. 121 is 61 + 60, so again an empty
    // third page.
    const Caso casos[] = {{61, 61, 60, {61, 0}},      {121, 61, 60, {61, 60, 0}}, {60, 61, 60, {60}},
                          {62, 61, 60, {61, 1}},      {71, 71, 70, {71, 0}},      {141, 71, 70, {71, 70, 0}},
                          {0, 61, 60, {0}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas);
        textprint::PagedListing l = listagem();
        l.firstPageLines = c.primeira;
        l.pageLines = c.demais;
        l.breakWhenFull = true;
        textprint::TextDocument doc;
        // Leaves page breaks to printPaged alone: 71 body lines with two header lines and a footer
        // make 74 rows on one page.
        doc.autoNewPage = false;
        textprint::printPaged(doc, l, corpo(c.linhas));
        ASSERT_EQ(doc.pages().size(), c.porPagina.size());
        for (size_t p = 0; p < c.porPagina.size(); ++p) {
            const QStringList texto = doc.pageText(int(p));
            const bool ultima = p + 1 == c.porPagina.size();
            EXPECT_EQ(texto.at(1), p == 0 ? QStringLiteral("cab-1") : QStringLiteral("cab-n"));
            EXPECT_EQ(int(texto.size()), 2 + c.porPagina[p] + (ultima ? 0 : 1));
            EXPECT_EQ(texto.constLast().startsWith(QStringLiteral("Pag.")), !ultima);
        }
    }
}
