#pragma once

#include "platform/report/Layout.h"

#include <QString>

namespace report {

struct TextExportOptions
{
    double columnWidthMm = 2.54; // 10 characters per inch
    bool formFeedBetweenPages = false; // "\f" between pages, else a blank line
    bool pageHeadersOnce = false;      // page headers and footers only on the first and last page
};

// The pages as plain text: each band's texts on their lines, at the column of their
// position on the sheet (right-aligned texts end at their right edge).
QString exportText(const Document& doc, const TextExportOptions& options = {});
bool writeText(const Document& doc, const QString& path, QString* error = nullptr,
               const TextExportOptions& options = {});

// The pages as one HTML file: every element at its place, in millimetres.
QString exportHtml(const Document& doc);
bool writeHtml(const Document& doc, const QString& path, QString* error = nullptr);

// The report as a spreadsheet: one sheet row per printed line and one cell per printed
// text, however close two texts print; texts at nearly the same position on different
// lines share a column. Numbers and money as numbers, dates as dates. Page headers
// print once, page footers and repeated group headers are left out.
bool writeXlsx(const Document& doc, const QString& path, QString* error = nullptr);

} // namespace report
