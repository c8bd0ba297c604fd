#pragma once

// The definition of a band report: plain structs, all measures in millimetres.
// A report is laid out into pages by layout() (Layout.h) and painted or exported
// from those pages; nothing here paints.

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/DataSource.h"
#include "platform/report/Value.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace report {

// The reports were designed in screen pixels at 96 dots per inch.
constexpr double pxToMm(double px) { return px * 25.4 / 96.0; }
constexpr double mmToPx(double mm) { return mm * 96.0 / 25.4; }
constexpr double ptToMm(double pt) { return pt * 25.4 / 72.0; }
inline QRectF pxRect(double left, double top, double width, double height)
{
    return QRectF(pxToMm(left), pxToMm(top), pxToMm(width), pxToMm(height));
}

enum class PaperSize { A4, Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup
{
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize; // width x height in mm, as the sheet is fed (portrait)
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    static PageSetup a4(Orientation o = Orientation::Portrait);
    static PageSetup letter(Orientation o = Orientation::Portrait);
    // Custom sheets, down to the small pre-printed forms (165 x 203 mm).
    static PageSetup custom(double widthMm, double heightMm, Orientation o = Orientation::Portrait);
    PageSetup& margins(double left, double top, double right, double bottom);

    QSizeF paperSize() const; // the sheet as it is printed, orientation applied
    double printableWidth() const { return paperSize().width() - marginLeft - marginRight; }
    double printableHeight() const { return paperSize().height() - marginTop - marginBottom; }
};

struct Font
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static Font arial(double size, bool bold = false) { return Font{QStringLiteral("Arial"), size, bold}; }
    static Font courier(double size, bool bold = false) { return Font{QStringLiteral("Courier New"), size, bold}; }
    static Font times(double size, bool bold = false) { return Font{QStringLiteral("Times New Roman"), size, bold}; }
    // The font as painted: the designed families map to their metric twins.
    QFont toQFont() const;
};

// "Courier New", "Arial" and "Times New Roman" print with the Liberation fonts, which
// have the same metrics; other families are left to the font system.
QString mapFontFamily(const QString& family);

enum class Align { Left, Center, Right, Justify };

enum class ElementKind {
    Label,      // fixed caption (`text`)
    Field,      // a column of the current row, formatted with `mask`
    Expression, // a value computed from the current row by `expression`
    Aggregate,  // a running sum or count, by name
    System,     // page number, page count, "Página n de m", date, time, operator
    Image,      // `imageData` or the bytes of column `field` (JPEG, BMP, PNG)
    Line,       // from the rectangle's top-left to its bottom-right
    Box,        // rectangle outline, filled with `background` when valid
    Chart,      // one page of `chart`: the page number read from column `field`, else `chartPage`
    Barcode,    // the bars of `symbology` for the text of column `field` or of `expression`
};

enum class SystemValue { PageNumber, PageCount, PageOfPages, Date, Time, DateTime, Operator, Title };

struct PrintContext;
using Hook = std::function<void(PrintContext&)>;
using RowFunction = std::function<Value(const DataSource&, int row)>;

struct Element
{
    QString name;
    ElementKind kind = ElementKind::Label;
    QRectF rect; // mm, relative to the band's top-left corner
    QString text;  // the caption; for system values a prefix ("Data/Hora: "), for
                   // PageOfPages the pattern with %1 and %2 (default "Página %1 de %2")
    QString field;
    QString mask;
    QString aggregate;
    SystemValue system = SystemValue::PageNumber;
    RowFunction expression;
    QByteArray imageData;
    Font font;
    Align align = Align::Left;
    bool visible = true;
    bool wordWrap = false;
    bool autoGrow = false; // the band grows to show all of a wrapped text
    bool cutToWidth = false; // a one-line text longer than its box is cut after its last whole word that
                             // fits with a blank's room before the box's right edge (the fixed boxes of a
                             // printed form, where it would run into its neighbour); a single word too long
                             // for the box is cut inside it, with the same room
    int rotation = 0;      // 0, 90 (reads upwards) or 270 (reads downwards)
    QColor color = Qt::black;
    QColor background;     // Box fill and text background; invalid: none
    double penWidth = 0.2; // mm, lines and boxes
    bool keepAspect = true;
    ChartPtr chart;
    int chartPage = 0;
    Symbology symbology = Symbology::Code128A;
    double moduleWidth = 0.25; // mm, the narrowest bar; the rectangle's height is the bars'

    static Element label(const QString& text, const QRectF& rect, Align align = Align::Left);
    static Element column(const QString& field, const QRectF& rect, const QString& mask = {},
                          Align align = Align::Left);
    static Element expr(RowFunction fn, const QRectF& rect, const QString& mask = {}, Align align = Align::Left);
    static Element sum(const QString& aggregate, const QRectF& rect, const QString& mask = {},
                       Align align = Align::Right);
    static Element sys(SystemValue what, const QRectF& rect, Align align = Align::Left);
    // A word-wrapped text that grows its band: fixed text, or a column when `field` is set.
    static Element memo(const QString& text, const QRectF& rect, const QString& field = {});
    static Element image(const QRectF& rect, const QByteArray& bytes);
    static Element imageField(const QString& field, const QRectF& rect);
    static Element hline(double left, double top, double width, double pen = 0.2);
    static Element vline(double left, double top, double height, double pen = 0.2);
    // A chart page; with `pageColumn` the page comes from that column (see chartPageRows).
    static Element barChart(ChartPtr data, const QRectF& rect, const QString& pageColumn = QStringLiteral("CHART_PAGE"));
    static Element box(const QRectF& rect, double pen = 0.2, QColor fill = QColor());
    // A bar code of a column's text, or of an expression's when `field` is empty.
    static Element barcode(Symbology symbology, const QString& field, const QRectF& rect, double moduleWidthMm,
                           RowFunction expression = {});

    Element& named(const QString& n) { name = n; return *this; }
    Element& withFont(const Font& f) { font = f; return *this; }
    Element& bold(bool on = true) { font.bold = on; return *this; }
    Element& size(double pt) { font.pointSize = pt; return *this; }
    Element& rotated(int degrees) { rotation = degrees; return *this; }
    Element& hidden() { visible = false; return *this; }
};

enum class BandKind {
    Title,        // once, at the top of the first page
    PageHeader,   // every page
    ColumnHeader, // every page (group -1) or after a group's header (group n)
    ColumnFooter, // at the end of every page's content, above the page footer
    GroupHeader,  // when a group starts (group n); never ends a page without the band after it
    Detail,       // once per row
    GroupFooter,  // when a group ends (group n); never opens a page without the band before it
    Summary,      // once, after the last row
    PageFooter,   // at the foot of every page
    ChildHeader,  // bands of a child report (ChildReport)
    ChildDetail,
    ChildFooter,
};

struct Band
{
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 5; // mm; wrapped texts with autoGrow may make an instance taller
    QList<Element> elements;
    bool visible = true;
    int group = -1;              // group level of group headers/footers and group column headers
    bool repeatOnNewPage = false; // group header/column header printed again on each page of its group
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    QColor background;
    bool borderTop = false;
    bool borderBottom = false;
    Hook beforePrint; // may hide the band (print = false), change its height and elements

    Band() = default;
    Band(const QString& n, BandKind k, double h, int g = -1) : name(n), kind(k), height(h), group(g) {}
    Element* element(const QString& name);
    const Element* element(const QString& name) const;
    Band& add(const Element& e) { elements.append(e); return *this; }
};

struct Group
{
    QString name;
    // The group breaks when any of these columns changes; none: one group for all rows.
    QStringList fields;
    bool enabled = true; // a disabled group prints none of its bands
    bool pageBreakBefore = false; // each group starts on a new page
    bool pageBreakAfter = false;
    bool keepTogether = false; // move the whole group to a new page when it fits there but not here
    // When the group starts (row = its first row). Clearing `print` leaves the group out
    // this time: its bands, its inner groups and its detail bands (the rows still count
    // in the totals, which follow the rows as they are read).
    Hook beforePrint;
    Hook afterPrint;           // when it ends (row = its last row)
};

enum class AggregateKind { Sum, Count, DistinctCount, Min, Max };

struct Aggregate
{
    QString name;
    AggregateKind kind = AggregateKind::Sum;
    QString field;         // column read; empty Count counts rows
    RowFunction expression; // used instead of `field` when set
    std::function<bool(const DataSource&, int row)> condition; // rows taken; all when unset
    // -1: whole report; n: starts again with every group of level n. Two page scopes,
    // counted over the detail rows printed on the page and usable only in page headers,
    // column footers and page footers: kPageTotal (this page) and kCarriedTotal (all
    // pages up to the end of this one, the amount carried forward). A row counts on the
    // page where it starts; a page sum with no row of its own is zero, not empty.
    int resetGroup = -1;
    static constexpr int kPageTotal = -2;
    static constexpr int kCarriedTotal = -3;
};

// A second data set printed inside the main one: after each detail row (attachGroup -1),
// at the end of a group before its footer (attachGroup n; with afterHeader, right after
// the group's header and column header instead) or before the summary (attachGroup -2).
// Its rows are those whose childFields equal the master row's masterFields (all rows
// when no link is given). A sub-report is a child without link. A child's own children
// print after each of its detail rows, linked to that row (their attachGroup unused).
struct ChildReport
{
    QString name;
    const DataSource* data = nullptr;
    QStringList masterFields;
    QStringList childFields;
    int attachGroup = -1;
    bool afterHeader = false;
    bool visible = true;
    QList<Band> bands; // ChildHeader, ChildDetail, ChildFooter
    QList<Aggregate> aggregates; // over the child rows of one printing
    std::vector<ChildReport> children; // printed after each of this child's rows
};

struct Report
{
    QString title;
    PageSetup page;
    QString operatorName;
    QDateTime printedAt; // "Data/Hora"; the moment of layout when left invalid
    QString pageOfPagesText = QStringLiteral("Página %1 de %2");
    QList<Band> bands;
    QList<Group> groups; // index = level, 0 the outermost (up to four levels)
    QList<Aggregate> aggregates;
    QList<ChildReport> children;
    Hook beforePrint; // once, before anything is laid out; may change the whole definition

    Band& addBand(const Band& b) { bands.append(b); return bands.last(); }
    Band* band(const QString& name);
    const Band* band(const QString& name) const;
    Group* group(const QString& name);
    Element* element(const QString& bandName, const QString& elementName);
    ChildReport* child(const QString& name);
    double width() const { return page.printableWidth(); }
};

// What a hook sees: the working copy of the report (changes stay for the rest of the
// run, as with a designed report), the band about to print, the row, and the totals.
// Band hooks may change any band, element or group but not add or remove bands (the
// layout refuses it); the report hook may change everything.
struct PrintContext
{
    explicit PrintContext(Report& r) : report(r) {}
    Report& report;
    Band* band = nullptr;         // null in report and group hooks
    const Group* group = nullptr; // set in group hooks
    int groupLevel = -1;
    const DataSource* data = nullptr;
    int row = -1;
    bool print = true; // clear to leave this band (or group's bands) out this time
    int pageNumber = 0; // in page headers, column footers and page footers: the page (from 1)
    std::function<Value(const QString&)> aggregateLookup;

    Value value(const QString& column) const { return data ? data->value(row, column) : Value(); }
    Value aggregate(const QString& name) const { return aggregateLookup ? aggregateLookup(name) : Value(); }
};

} // namespace report
