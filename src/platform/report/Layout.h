#pragma once

// Pagination: a pure function from a report definition and its rows to a page plan.
// Every value is resolved (and formatted) here, "Página n de m" in a second pass once
// the number of pages is known; painters and exporters only draw what the plan says.

#include "platform/report/Definition.h"
#include "platform/report/Progress.h"

#include <vector>

namespace report {

struct PlacedElement
{
    Element element; // rect in mm on the sheet (margins included)
    Value value;     // the typed value behind the text (null for captions)
    QString text;    // as printed
    QByteArray imageData;
    // A wrapped text already broken into lines on the layout's reference device, with its
    // line height in mm: painters draw these lines as they are, so the text never flows
    // differently from the room the layout gave it.
    QStringList lines;
    QList<bool> paragraphEnds; // per line: the last line of a paragraph (not stretched when justified)
    double lineHeight = 0;
};

struct PlacedBand
{
    QString name;
    BandKind kind = BandKind::Detail;
    int group = -1;
    QRectF rect; // mm on the sheet
    QList<PlacedElement> elements;
    QColor background;
    bool borderTop = false;
    bool borderBottom = false;
    bool repeated = false; // a group header printed again at the top of a continued page
    int row = -1;
};

struct Page
{
    QList<PlacedBand> bands;
};

struct Document
{
    QString title;
    PageSetup page;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Every printed text of a page, in reading order (for checks and searches).
    QStringList texts(int page) const;
};

// With a progress, reports the rows read and stops with report::Cancelled when asked.
Document layout(const Report& report, const DataSource& data, const Progress* progress = nullptr);

// Text metrics used by the layout (on a fixed high-resolution reference device, so the
// plan does not depend on the screen). Needs a QGuiApplication.
double textWidthMm(const QString& text, const Font& font);
double textHeightMm(const QString& text, const Font& font, double widthMm, bool wordWrap);

} // namespace report
