/*
 * Builds the parts of a report definition and finds them again by name. The static factories start
 * from a default struct, set the kind and the members that kind needs, and return it by value, so
 * a caller can still adjust it before adding it to a band. Lookups walk the lists in order and
 * return pointers into them, or null when nothing matches. Page size and font mapping are worked
 * out on each call from the stored settings, so later changes to those settings take effect.
 */
#include "platform/report/Definition.h"

namespace report {

PageSetup PageSetup::a4(Orientation o)
{
    PageSetup p;
    p.paper = PaperSize::A4;
    p.orientation = o;
    return p;
}

PageSetup PageSetup::letter(Orientation o)
{
    PageSetup p;
    p.paper = PaperSize::Letter;
    p.orientation = o;
    return p;
}

PageSetup PageSetup::custom(double widthMm, double heightMm, Orientation o)
{
    PageSetup p;
    p.paper = PaperSize::Custom;
    p.customSize = QSizeF(widthMm, heightMm);
    p.orientation = o;
    return p;
}

// Margins belong to the sheet as printed and do not turn with the orientation: A4 landscape with
// 10 mm on each side leaves 297 - 10 - 10 = 277 mm of width.
PageSetup& PageSetup::margins(double left, double top, double right, double bottom)
{
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    return *this;
}

QSizeF PageSetup::paperSize() const
{
    QSizeF s;
    switch (paper) {
    case PaperSize::A4: s = QSizeF(210, 297); break;
    case PaperSize::Letter: s = QSizeF(215.9, 279.4); break;
    case PaperSize::Legal: s = QSizeF(215.9, 355.6); break;
    case PaperSize::Custom: s = customSize; break;
    }
    // Custom sizes are turned too, so custom(165, 203, Landscape) yields 203 x 165; pass the
    // portrait measures.
    if (orientation == Orientation::Landscape)
        s.transpose();
    return s;
}

QString mapFontFamily(const QString& family)
{
    // Trimming and lower-casing serve the comparison only; an unmatched family is returned exactly
    // as given.
    const QString f = family.trimmed().toLower();
    if (f == u"courier new" || f == u"courier")
        return QStringLiteral("Liberation Mono");
    if (f == u"arial" || f == u"helvetica" || f == u"ms sans serif" || f == u"tahoma" || f == u"verdana")
        return QStringLiteral("Liberation Sans");
    if (f == u"times new roman" || f == u"times")
        return QStringLiteral("Liberation Serif");
    return family;
}

QFont Font::toQFont() const
{
    QFont f(mapFontFamily(family));
    // Qt accepts only point sizes above zero, so zero or a negative size falls back to 8, the
    // struct's own default.
    f.setPointSizeF(pointSize > 0 ? pointSize : 8);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Metrics must not depend on the screen's hinting: the same text wraps alike in
    // the preview, the PDF and the page plan.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

Element Element::label(const QString& text, const QRectF& rect, Align align)
{
    Element e;
    e.kind = ElementKind::Label;
    e.text = text;
    e.rect = rect;
    e.align = align;
    return e;
}

Element Element::column(const QString& field, const QRectF& rect, const QString& mask, Align align)
{
    Element e;
    e.kind = ElementKind::Field;
    e.field = field;
    e.rect = rect;
    e.mask = mask;
    e.align = align;
    return e;
}

Element Element::expr(RowFunction fn, const QRectF& rect, const QString& mask, Align align)
{
    Element e;
    e.kind = ElementKind::Expression;
    e.expression = std::move(fn);
    e.rect = rect;
    e.mask = mask;
    e.align = align;
    return e;
}

Element Element::sum(const QString& aggregate, const QRectF& rect, const QString& mask, Align align)
{
    Element e;
    e.kind = ElementKind::Aggregate;
    e.aggregate = aggregate;
    e.rect = rect;
    e.mask = mask;
    e.align = align;
    return e;
}

Element Element::sys(SystemValue what, const QRectF& rect, Align align)
{
    Element e;
    e.kind = ElementKind::System;
    e.system = what;
    e.rect = rect;
    e.align = align;
    return e;
}

Element Element::memo(const QString& text, const QRectF& rect, const QString& field)
{
    Element e;
    // The column wins when both are given: the text is still stored, but the kind becomes Field.
    e.kind = field.isEmpty() ? ElementKind::Label : ElementKind::Field;
    e.text = text;
    e.field = field;
    e.rect = rect;
    e.wordWrap = true;
    e.autoGrow = true;
    return e;
}

Element Element::image(const QRectF& rect, const QByteArray& bytes)
{
    Element e;
    e.kind = ElementKind::Image;
    e.rect = rect;
    e.imageData = bytes;
    return e;
}

// Shares its kind with image(); imageData stays empty and the column name is set instead.
Element Element::imageField(const QString& field, const QRectF& rect)
{
    Element e;
    e.kind = ElementKind::Image;
    e.rect = rect;
    e.field = field;
    return e;
}

Element Element::hline(double left, double top, double width, double pen)
{
    Element e;
    e.kind = ElementKind::Line;
    // Zero height is what makes the line horizontal: a line runs between opposite corners of its
    // rectangle, and the HTML export picks a top border when the height is at most 0.01.
    e.rect = QRectF(left, top, width, 0);
    e.penWidth = pen;
    return e;
}

Element Element::vline(double left, double top, double height, double pen)
{
    Element e;
    e.kind = ElementKind::Line;
    e.rect = QRectF(left, top, 0, height);
    e.penWidth = pen;
    return e;
}

Element Element::barChart(ChartPtr data, const QRectF& rect, const QString& pageColumn)
{
    Element e;
    e.kind = ElementKind::Chart;
    e.chart = std::move(data);
    e.rect = rect;
    e.field = pageColumn;
    return e;
}

Element Element::box(const QRectF& rect, double pen, QColor fill)
{
    Element e;
    e.kind = ElementKind::Box;
    e.rect = rect;
    e.penWidth = pen;
    e.background = fill;
    return e;
}

// The first match wins, and an empty name finds the first unnamed element. The pointer goes into
// this band's list, so adding elements may invalidate it.
Element* Band::element(const QString& n)
{
    for (auto& e : elements)
        if (e.name == n)
            return &e;
    return nullptr;
}

const Element* Band::element(const QString& n) const
{
    for (const auto& e : elements)
        if (e.name == n)
            return &e;
    return nullptr;
}

Band* Report::band(const QString& name)
{
    for (auto& b : bands)
        if (b.name == name)
            return &b;
    // Only direct children are searched, after the report's own bands; bands of a child's children
    // are not found here.
    for (auto& c : children)
        for (auto& b : c.bands)
            if (b.name == name)
                return &b;
    return nullptr;
}

const Band* Report::band(const QString& name) const
{
    // Sharing the non-const search keeps both overloads on the same search order.
    return const_cast<Report*>(this)->band(name);
}

Group* Report::group(const QString& name)
{
    for (auto& g : groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

Element* Report::element(const QString& bandName, const QString& elementName)
{
    Band* b = band(bandName);
    // A missing band and a missing element both give null, so callers cannot tell them apart.
    return b ? b->element(elementName) : nullptr;
}

ChildReport* Report::child(const QString& name)
{
    for (auto& c : children)
        if (c.name == name)
            return &c;
    return nullptr;
}

Element Element::barcode(Symbology symbology, const QString& field, const QRectF& rect, double moduleWidthMm,
                         RowFunction expression)
{
    Element e;
    e.kind = ElementKind::Barcode;
    e.symbology = symbology;
    e.field = field;
    e.expression = std::move(expression);
    e.rect = rect;
    // The rich text export makes each bar its module count times this width, so 3 modules at 0.25
    // mm give 0.75 mm; the rectangle's width does not scale the bars there.
    e.moduleWidth = moduleWidthMm;
    return e;
}

} // namespace report
