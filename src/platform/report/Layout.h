#pragma once

// Pagination: a pure function from a report definition and its rows to a page plan.
// Every value is resolved (and formatted) here; painters and exporters only draw what
// the plan says. The rows are read and the pages closed as the layout goes: a page is
// built while the rows it needs are read (looking ahead only as far as a group kept
// together needs), then handed to the plan, in memory or in a page store on disk.
// The page numbers ("Página n de m") are filled once the pages are counted: at the end
// of an in-memory layout, when a stored page is read back to be drawn.

#include "platform/report/Definition.h"
#include "platform/report/Progress.h"

#include <memory>
#include <vector>

namespace report {

class PageStore;

// What drawing needs of an element: its look, without the definition's columns, masks,
// row functions and image bytes (the placed element carries the value and the image).
struct ElementLook
{
    QString name;
    ElementKind kind = ElementKind::Label;
    QRectF rect;
    QString text; // caption; prefix of system values; pattern of "Página n de m"
    SystemValue system = SystemValue::PageNumber;
    Font font;
    Align align = Align::Left;
    bool wordWrap = false;
    bool autoGrow = false;
    int rotation = 0;
    QColor color = Qt::black;
    QColor background;
    double penWidth = 0.2;
    bool keepAspect = true;
    ChartPtr chart;
    int chartPage = 0;
    Symbology symbology = Symbology::Code128A;
    double moduleWidth = 0.25;

    ElementLook() = default;
    ElementLook(const Element& e); // NOLINT: a placed element is made from its definition
};

struct PlacedElement
{
    ElementLook element; // rect in mm on the sheet (margins included)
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

// Where a layout keeps its pages: all in memory (`Document::pages`), or written to a
// page store in a temporary file as they close, so that a long run holds a few pages
// at a time (the file goes when the last copy of the document goes).
enum class PageStorage { Memory, TemporaryFile };

struct Document
{
    QString title;
    PageSetup page;
    std::vector<Page> pages;                // an in-memory layout's pages
    std::shared_ptr<const PageStore> store; // a stored layout's pages (pages is then empty)

    int pageCount() const;
    bool isStored() const { return bool(store); }
    // A page ready to draw, its page numbers filled; null for a page that does not exist.
    // Painters, exporters and the preview read pages through here.
    std::shared_ptr<const Page> pageAt(int page) const;
    // Every printed text of a page, in reading order (for checks and searches).
    QStringList texts(int page) const;
};

// With a progress, reports the rows read and stops with report::Cancelled when asked
// (a stopped stored layout leaves no file behind). A stored layout throws
// report::PageStoreError (PageStore.h) when its temporary file cannot be made or written.
Document layout(const Report& report, const DataSource& data, const Progress* progress = nullptr,
                PageStorage storage = PageStorage::Memory);

// Fills the page number, page count and "Página n de m" of a page (number from 1).
void fillPageNumbers(Page& page, int number, int count);

// Text metrics used by the layout (on a fixed high-resolution reference device, so the
// plan does not depend on the screen). Needs a QGuiApplication.
double textWidthMm(const QString& text, const Font& font);
double textHeightMm(const QString& text, const Font& font, double widthMm, bool wordWrap);

} // namespace report
