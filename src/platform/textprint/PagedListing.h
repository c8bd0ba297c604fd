#pragma once

// A paged text listing: a header block at the top of every page (the first page's and the
// continuation pages' may differ), a fixed number of body lines per page, and each page
// that another page follows closed by "Pag. " and its page number right-aligned in 4,
// the line filled with blanks to the listing's width. The last page carries no such line.
//
//   textprint::PagedListing l;
//   l.firstHeader = {"SISTEMA    : FOLHA DE PAGAMENTO", ...};
//   l.nextHeader = l.firstHeader;           // continuation pages
//   l.firstPageLines = 48;                  // body lines on page 1
//   l.pageLines = 47;                       // on every later page
//   textprint::TextDocument doc;
//   textprint::printPaged(doc, l, bodyLines);

#include "platform/textprint/TextDocument.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace textprint {

struct PagedListing
{
    QStringList firstHeader; // header block of page 1
    QStringList nextHeader;  // header block of every later page
    int firstPageLines = 48;
    int pageLines = 47;
    int width = 90;          // the footer line is filled with blanks to this width
    // The page is closed as soon as its last body line is printed, even when no line
    // follows: a body that ends exactly at a page's end then leaves a last page holding
    // the continuation header alone (the listings counted line by line do so).
    bool breakWhenFull = false;
};

// "Pag. " followed by the page number right-aligned in 4, filled with blanks to `width`.
QString pageFooter(int page, int width = 90);

// Makes the document's form as long as the listing's tallest page (header, body lines and
// footer) and leaves the page breaks to the listing: no automatic break inside a page.
void fitFormLength(TextDocument& doc, const PagedListing& listing);

// Prints the header block and the body lines at column 0 of `doc`, from its current page
// on. A body line that does not fit its page closes the page with its footer and opens the
// next one under the continuation header. An empty body prints the first header only.
void printPaged(TextDocument& doc, const PagedListing& listing, const QStringList& body);
// The same with the body given one line at a time: `next` fills the next line and returns
// false after the last (a body kept in another form than one string per line).
void printPaged(TextDocument& doc, const PagedListing& listing, const std::function<bool(QString&)>& next);

} // namespace textprint
