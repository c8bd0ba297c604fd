#pragma once

#include "platform/report/Layout.h"
#include "platform/report/Progress.h"

#include <QString>

namespace report {

struct TextExportOptions
{
    double columnWidthMm = 2.54; // 10 characters per inch
    bool formFeedBetweenPages = false; // "\f" between pages, else a blank line
    bool pageHeadersOnce = false;      // page headers and footers only on the first and last page
};

// The files are written as the pages are read (Document::pageAt: a stored document's
// pages come one by one from its page store), under a temporary name in the target's
// folder renamed at the end. The progress counts pages; when it stops the run, or the
// file cannot be written, no file is left (an earlier file of that name stays as it
// was) and `error` holds the reason (report::cancelledText() when stopped).

// The pages as plain text: each band's texts on their lines, at the column of their
// position on the sheet (right-aligned texts end at their right edge).
QString exportText(const Document& doc, const TextExportOptions& options = {});
// One page of the text export (from 0), as its lines: a long document is read a page at a time.
QStringList exportTextPage(const Document& doc, int page, const TextExportOptions& options = {});
bool writeText(const Document& doc, const QString& path, QString* error = nullptr,
               const TextExportOptions& options = {}, const Progress* progress = nullptr);

// The pages as one HTML file: every element at its place, in millimetres.
QString exportHtml(const Document& doc);
bool writeHtml(const Document& doc, const QString& path, QString* error = nullptr,
               const Progress* progress = nullptr);

// The report as a spreadsheet: one sheet row per printed line and one cell per printed
// text, however close two texts print; texts at nearly the same position on different
// lines share a column. Numbers and money as numbers, dates as dates. Page headers
// print once, page footers and repeated group headers are left out. The pages are read
// twice (the columns are the whole sheet's); what is kept of them between the reads is
// each cell's anchor and width. The spreadsheet library holds the cells until the file
// is written at the end, under a temporary name renamed over the target; the progress
// counts both reads, and a stopped or failed run leaves no file.
bool writeXlsx(const Document& doc, const QString& path, QString* error = nullptr,
               const Progress* progress = nullptr);

// The report as a rich-text document ("Formato RichText") a word processor opens: the
// document's paper, one page after another, every printed text in a frame at its place
// on the sheet with its font, size, style, colour and alignment (a wrapped text broken
// into the lines the layout gave it), rules, boxes, band backgrounds and bar codes as
// drawing shapes behind the texts, images as PNG or JPEG pictures, charts and turned
// texts as pictures of themselves. The pages are read twice (the font and colour tables come
// before the pages); the progress counts both reads, and a stopped or failed run leaves
// no file.
QString exportRtf(const Document& doc);
bool writeRtf(const Document& doc, const QString& path, QString* error = nullptr,
              const Progress* progress = nullptr);

} // namespace report
