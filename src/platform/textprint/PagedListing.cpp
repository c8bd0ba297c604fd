/*
 * Breaks a listing's body into pages with a header block above and a numbered footer below each
 * page that is followed by another. The string list overload only feeds its lines to the callback
 * overload, which does the counting. A caller that wants the form to match calls fitFormLength on
 * the document before printing.
 */
#include "platform/textprint/PagedListing.h"

#include <algorithm>

namespace textprint {

QString pageFooter(int page, int width)
{
    // Page 7 gives "Pag. " and "   7", then blanks up to the width. Neither padding cuts, so a
    // number of five digits stays whole.
    return (QStringLiteral("Pag. ") + QString::number(page).rightJustified(4, u' ')).leftJustified(width, u' ');
}

void fitFormLength(TextDocument& doc, const PagedListing& listing)
{
    // With 10 header lines on both kinds of page and the default counts, the pages take 58 and 57
    // lines, and the form is 58 + 1 for the footer, 59.
    const int primeira = int(listing.firstHeader.size()) + std::max(1, listing.firstPageLines);
    const int demais = int(listing.nextHeader.size()) + std::max(1, listing.pageLines);
    doc.formLength = std::max(primeira, demais) + 1;
    doc.autoNewPage = false;
}

void printPaged(TextDocument& doc, const PagedListing& listing, const QStringList& body)
{
    qsizetype i = 0;
    printPaged(doc, listing, [&](QString& line) {
        if (i == body.size())
            return false;
        line = body.at(i++);
        return true;
    });
}

void printPaged(TextDocument& doc, const PagedListing& listing, const std::function<bool(QString&)>& next)
{
    const auto header = [&doc](const QStringList& lines) {
        for (const QString& l : lines)
            doc.print(0, l);
    };
    header(listing.firstHeader);
    int capacity = std::max(1, listing.firstPageLines);
    int onPage = 0;
    // The footer must be printed before newPage(), while pageNumber() is still that of the page
    // being closed. From here on the continuation pages' line count applies.
    const auto nextPage = [&] {
        doc.print(0, pageFooter(doc.pageNumber(), listing.width));
        doc.newPage();
        header(listing.nextHeader);
        capacity = std::max(1, listing.pageLines);
        onPage = 0;
    };
    for (QString line; next(line);) {
        // Without breakWhenFull the page is closed only when a further line needs the
        // next one, so a body that ends exactly at a page's end leaves no page holding
        // headers alone.
        if (onPage == capacity)
            nextPage();
        doc.print(0, line);
        ++onPage;
        if (listing.breakWhenFull && onPage == capacity)
            nextPage();
    }
}

} // namespace textprint
