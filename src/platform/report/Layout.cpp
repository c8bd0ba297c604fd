#include "platform/report/Layout.h"

#include "platform/report/Format.h"
#include "platform/report/PageStore.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace report {

ElementLook::ElementLook(const Element& e)
    : name(e.name), kind(e.kind), rect(e.rect), text(e.text), system(e.system), font(e.font), align(e.align),
      wordWrap(e.wordWrap), autoGrow(e.autoGrow), rotation(e.rotation), color(e.color), background(e.background),
      penWidth(e.penWidth), keepAspect(e.keepAspect), chart(e.chart), chartPage(e.chartPage), symbology(e.symbology),
      moduleWidth(e.moduleWidth)
{
}

namespace layout_impl {

constexpr double kReferenceDpi = 1200;

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage img(4, 4, QImage::Format_ARGB32);
        const int dpm = int(kReferenceDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

double devToMm(double px) { return px * 25.4 / kReferenceDpi; }
double mmToDev(double mm) { return mm * kReferenceDpi / 25.4; }

bool isTextKind(ElementKind k)
{
    return k == ElementKind::Label || k == ElementKind::Field || k == ElementKind::Expression
        || k == ElementKind::Aggregate || k == ElementKind::System;
}

double lineHeightMm(const Font& font)
{
    return devToMm(QFontMetricsF(font.toQFont(), &referenceDevice()).lineSpacing());
}

// The lines a wrapped text breaks into at the given width, as painted, and which of
// them end a paragraph.
QStringList wrappedLines(const QString& text, const Font& font, double widthMm, QList<bool>* paragraphEnds = nullptr)
{
    QStringList out;
    QString t = text;
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout tl(t, font.toQFont(), &referenceDevice());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WordWrap);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        line.setLineWidth(mmToDev(widthMm));
        QString part = t.mid(line.textStart(), line.textLength());
        const int end = line.textStart() + line.textLength();
        const bool lastOfParagraph = part.contains(QChar::LineSeparator) || end >= t.size();
        part.remove(QChar::LineSeparator);
        out << part.trimmed();
        if (paragraphEnds)
            *paragraphEnds << lastOfParagraph;
    }
    tl.endLayout();
    return out;
}

// A one-line text that does not fit the width, as painted, cut after its last whole word that fits
// with a blank's room before the edge (so that it never touches what the next box prints); a first
// word too long for the box is cut inside it, with the same room.
QString cutToWidth(const QString& text, const Font& font, double widthMm)
{
    const QFontMetricsF fm(font.toQFont(), &referenceDevice());
    const double width = mmToDev(widthMm);
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const double room = width - fm.horizontalAdvance(QLatin1Char(' '));
    qsizetype n = text.size();
    while (n > 0 && fm.horizontalAdvance(text.left(n)) > room)
        --n;
    // Back to the end of the last word that fits whole, when the cut fell inside a word.
    if (n > 0 && n < text.size() && !text.at(n).isSpace()) {
        qsizetype fim = n;
        while (fim > 0 && !text.at(fim - 1).isSpace())
            --fim;
        if (!text.left(fim).trimmed().isEmpty())
            n = fim;
    }
    return text.left(n).trimmed();
}

class Aggregator
{
public:
    explicit Aggregator(const QList<Aggregate>& defs) : m_defs(defs)
    {
        // Aggregates of the same name share one total; each looked up by name once here.
        for (const Aggregate& a : m_defs) {
            const QString key = a.name.toUpper();
            auto it = m_index.constFind(key);
            if (it == m_index.constEnd()) {
                it = m_index.insert(key, int(m_states.size()));
                m_states.emplace_back();
            }
            m_slot.push_back(*it);
            m_keys << key;
        }
        reset(std::nullopt);
    }
    // Sums that start at a typed zero instead of null, so that a page with no row of
    // its own still prints its total ("0,00" for money).
    void setZeros(const QHash<QString, Value>& zeros)
    {
        m_zeros = zeros;
        reset(std::nullopt);
    }
    // Only some of the aggregates (page totals are counted while paginating).
    static Aggregator where(const QList<Aggregate>& defs, bool pageScoped)
    {
        QList<Aggregate> kept;
        for (const Aggregate& a : defs)
            if ((a.resetGroup == Aggregate::kPageTotal || a.resetGroup == Aggregate::kCarriedTotal) == pageScoped)
                kept << a;
        return Aggregator(kept);
    }
    bool has(const QString& name) const { return m_index.contains(name.toUpper()); }

    // Starts again the totals of one group level (or all when no level is given).
    void reset(std::optional<int> level)
    {
        for (qsizetype i = 0; i < m_defs.size(); ++i) {
            const Aggregate& a = m_defs[i];
            if (!level || a.resetGroup == *level) {
                State& s = m_states[size_t(m_slot[size_t(i)])];
                s = State{};
                if (a.kind == AggregateKind::Count || a.kind == AggregateKind::DistinctCount)
                    s.value = std::int64_t(0);
                else if (a.kind == AggregateKind::Sum)
                    s.value = m_zeros.value(m_keys[i]);
            }
        }
    }

    bool isEmpty() const { return m_defs.isEmpty(); }

    // What a row gives each aggregate (nothing where its condition leaves the row out):
    // read while the row is at hand, added later (page totals, when the row's band is placed).
    using Inputs = std::vector<std::optional<Value>>;
    Inputs inputs(const DataSource& data, int row) const
    {
        Inputs out;
        out.reserve(size_t(m_defs.size()));
        for (const Aggregate& a : m_defs) {
            if (a.condition && !a.condition(data, row))
                out.emplace_back();
            else
                out.emplace_back(a.expression ? a.expression(data, row)
                                              : (a.field.isEmpty() ? Value() : data.value(row, a.field)));
        }
        return out;
    }

    void add(const DataSource& data, int row) { addInputs(inputs(data, row)); }

    void addInputs(const Inputs& in)
    {
        for (qsizetype i = 0; i < m_defs.size() && size_t(i) < in.size(); ++i) {
            const Aggregate& a = m_defs[i];
            if (!in[size_t(i)])
                continue;
            State& s = m_states[size_t(m_slot[size_t(i)])];
            const Value& v = *in[size_t(i)];
            switch (a.kind) {
            case AggregateKind::Sum:
                s.value = addValues(s.value, v);
                break;
            case AggregateKind::Count:
                if (a.field.isEmpty() && !a.expression)
                    s.value = std::get<std::int64_t>(s.value) + 1;
                else if (!isNull(v))
                    s.value = std::get<std::int64_t>(s.value) + 1;
                break;
            case AggregateKind::DistinctCount:
                if (!isNull(v)) {
                    s.distinct.insert(keyText(v));
                    s.value = std::int64_t(s.distinct.size());
                }
                break;
            case AggregateKind::Min:
                if (!isNull(v) && (isNull(s.value) || compareValues(v, s.value) < 0))
                    s.value = v;
                break;
            case AggregateKind::Max:
                if (!isNull(v) && (isNull(s.value) || compareValues(v, s.value) > 0))
                    s.value = v;
                break;
            }
        }
    }

    std::optional<Value> value(const QString& name) const
    {
        auto it = m_index.constFind(name.toUpper());
        if (it == m_index.constEnd())
            return std::nullopt;
        return m_states[size_t(*it)].value;
    }

private:
    struct State
    {
        Value value;
        QSet<QString> distinct;
    };
    QList<Aggregate> m_defs;
    QHash<QString, int> m_index; // upper-case name -> total
    std::vector<State> m_states;
    std::vector<int> m_slot; // per definition: its total
    QStringList m_keys;      // per definition: its upper-case name
    QHash<QString, Value> m_zeros;
};

struct FlowItem
{
    enum Type { BandItem, GroupStart, GroupEnd } type = BandItem;
    PlacedBand band; // rect and element rects relative to the band's top-left
    int masterRow = -1; // the main data's row (a child band's own row is in band.row)
    Aggregator::Inputs pageInputs; // a detail row's share of the page totals
    int level = -1;
    bool repeat = false;
    bool breakBefore = false;
    bool breakAfter = false;
    bool keepTogether = false;
};

// A wrapped text as the layout breaks it. The same text in the same font and width
// (a grid repeated on every sheet, a caption) breaks alike: broken once per run.
struct Wrapped
{
    QStringList lines;
    QList<bool> paragraphEnds;
    double lineHeight = 0;
};

class WrappedTexts
{
public:
    const Wrapped& get(const QString& text, const Font& font, double widthMm)
    {
        Key key{text, font.family, font.pointSize, font.bold, font.italic, font.underline, widthMm};
        auto it = m_texts.find(key);
        if (it != m_texts.end())
            return it->second;
        if (m_texts.size() >= kMax)
            m_texts.clear();
        Wrapped w;
        w.lines = wrappedLines(text, font, widthMm, &w.paragraphEnds);
        w.lineHeight = lineHeightMm(font);
        return m_texts.emplace(std::move(key), std::move(w)).first->second;
    }

private:
    static constexpr size_t kMax = 512;
    struct Key
    {
        QString text;
        QString family;
        double pointSize;
        bool bold, italic, underline;
        double width;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const noexcept
        {
            return qHashMulti(0, k.text, k.family, k.pointSize, k.bold, k.italic, k.underline, k.width);
        }
    };
    std::unordered_map<Key, Wrapped, KeyHash> m_texts;
};

class Engine
{
public:
    Engine(const Report& report, const DataSource& data, const Progress* progress, PageStorage storage)
        : m_work(report), m_data(data), m_progress(progress), m_storage(storage), m_agg(report.aggregates),
          m_pageAgg(QList<Aggregate>())
    {
        if (!m_work.printedAt.isValid())
            m_work.printedAt = QDateTime::currentDateTime();
    }

    Document run()
    {
        PrintContext ctx(m_work);
        ctx.data = &m_data;
        ctx.aggregateLookup = [this](const QString& n) { return m_agg.value(n).value_or(Value()); };
        if (m_work.beforePrint)
            m_work.beforePrint(ctx);
        // The aggregates may have been changed by the report hook.
        m_agg = Aggregator::where(m_work.aggregates, false);
        m_pageAgg = Aggregator::where(m_work.aggregates, true);
        m_pageAgg.setZeros(pageSumZeros());
        validate();
        return paginate();
    }

private:
    Report m_work;
    const DataSource& m_data;
    const Progress* m_progress = nullptr;
    PageStorage m_storage = PageStorage::Memory;
    Aggregator m_agg;
    Aggregator m_pageAgg;
    WrappedTexts m_wrapped;

    // A misspelt column or total would print nothing; refuse it instead.
    void validate() const
    {
        auto check = [](const QList<Band>& bands, const DataSource* data, const QStringList& aggregates,
                        const QString& where) {
            for (const Band& b : bands)
                for (const Element& e : b.elements) {
                    const bool usesColumn = e.kind == ElementKind::Field
                                         || (e.kind == ElementKind::Image && !e.field.isEmpty())
                                         || (e.kind == ElementKind::Chart && !e.field.isEmpty());
                    if (usesColumn && data && !data->columns().isEmpty() && !data->hasColumn(e.field))
                        throw std::invalid_argument(QStringLiteral("%1: band %2 reads the unknown column %3")
                                                        .arg(where, b.name, e.field).toStdString());
                    if (e.kind == ElementKind::Aggregate && !aggregates.contains(e.aggregate.toUpper()))
                        throw std::invalid_argument(QStringLiteral("%1: band %2 prints the unknown total %3")
                                                        .arg(where, b.name, e.aggregate).toStdString());
                }
        };
        QStringList names;
        for (const Aggregate& a : m_work.aggregates) {
            names << a.name.toUpper();
            if (!a.field.isEmpty() && !a.expression && !m_data.columns().isEmpty() && !m_data.hasColumn(a.field))
                throw std::invalid_argument(QStringLiteral("total %1 reads the unknown column %2")
                                                .arg(a.name, a.field).toStdString());
        }
        for (const Group& g : m_work.groups)
            for (const QString& f : g.fields)
                if (g.enabled && !m_data.columns().isEmpty() && !m_data.hasColumn(f))
                    throw std::invalid_argument(QStringLiteral("group %1 breaks on the unknown column %2")
                                                    .arg(g.name, f).toStdString());
        for (const Band& b : m_work.bands) {
            const bool needsGroup = b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
            if ((needsGroup && (b.group < 0 || b.group >= m_work.groups.size()))
                || (b.kind == BandKind::ColumnHeader && b.group >= m_work.groups.size()))
                throw std::invalid_argument(QStringLiteral("band %1 belongs to group level %2, which the report lacks")
                                                .arg(b.name)
                                                .arg(b.group)
                                                .toStdString());
        }
        check(m_work.bands, &m_data, names, QStringLiteral("report"));
        const std::function<void(const ChildReport&, const QStringList&)> checkChild = [&](const ChildReport& c,
                                                                                                const QStringList& outer) {
            QStringList childNames = outer;
            for (const Aggregate& a : c.aggregates)
                childNames << a.name.toUpper();
            check(c.bands, c.data, childNames, c.name);
            for (const ChildReport& n : c.children)
                checkChild(n, childNames);
        };
        for (const ChildReport& c : m_work.children)
            checkChild(c, names);
    }

    // The flow of bands still to be placed: items m_flowBase .. m_flowBase + size - 1.
    // Produced row by row as pagination asks for them (item()), dropped once placed.
    std::deque<FlowItem> m_flow;
    size_t m_flowBase = 0;
    std::vector<bool> m_groupSkipped;

    // The zero of each page-scoped sum, of the kind its rows give (money stays money).
    QHash<QString, Value> pageSumZeros() const
    {
        QHash<QString, Value> zeros;
        for (const Aggregate& a : m_work.aggregates) {
            if (a.kind != AggregateKind::Sum
                || (a.resetGroup != Aggregate::kPageTotal && a.resetGroup != Aggregate::kCarriedTotal))
                continue;
            if (!a.expression && a.field.isEmpty())
                continue;
            // A cursor shows its first row only (a column keeps its kind down the rows).
            const int rows = m_data.isCursor() ? (m_data.hasRow(0) ? 1 : 0) : m_data.rowCount();
            for (int r = 0; r < rows; ++r) {
                const Value v = a.expression ? a.expression(m_data, r) : m_data.value(r, a.field);
                if (std::holds_alternative<sys::Currency>(v))
                    zeros.insert(a.name.toUpper(), sys::Currency());
                else if (std::holds_alternative<std::int64_t>(v))
                    zeros.insert(a.name.toUpper(), std::int64_t(0));
                else if (std::holds_alternative<double>(v))
                    zeros.insert(a.name.toUpper(), 0.0);
                if (!isNull(v))
                    break;
            }
        }
        return zeros;
    }

    QString groupKey(int level, int row) const
    {
        const QStringList& fields = m_work.groups[level].fields;
        if (fields.size() == 1)
            return keyText(m_data.value(row, fields.front()));
        QStringList parts;
        for (const QString& f : m_work.groups[level].fields)
            parts << keyText(m_data.value(row, f));
        return parts.join(QChar(0x1f));
    }

    QList<int> bandsOf(const QList<Band>& bands, BandKind kind, int group) const
    {
        QList<int> out;
        for (int i = 0; i < bands.size(); ++i)
            if (bands[i].kind == kind && (group == -2 || bands[i].group == group))
                out << i;
        return out;
    }

    // The band or group being printed lives in the working report's lists: a hook may
    // change bands, groups and elements, but not add or remove them.
    void runHook(const Hook& hook, PrintContext& ctx)
    {
        const auto bands = m_work.bands.size();
        const auto groups = m_work.groups.size();
        const auto children = m_work.children.size();
        hook(ctx);
        if (m_work.bands.size() != bands || m_work.groups.size() != groups || m_work.children.size() != children)
            throw std::logic_error("a print hook must not add or remove bands, groups or child reports");
    }

    std::optional<PlacedBand> instantiate(Band& band, const DataSource* data, int row,
                                          const std::function<Value(const QString&)>& lookup, int page = 0)
    {
        if (!band.visible)
            return std::nullopt;
        PrintContext ctx(m_work);
        ctx.band = &band;
        ctx.data = data;
        ctx.row = row;
        ctx.aggregateLookup = lookup;
        ctx.pageNumber = page;
        if (band.beforePrint) {
            runHook(band.beforePrint, ctx);
            if (!ctx.print || !band.visible)
                return std::nullopt;
        }
        PlacedBand pb;
        pb.name = band.name;
        pb.kind = band.kind;
        pb.group = band.group;
        pb.background = band.background;
        pb.borderTop = band.borderTop;
        pb.borderBottom = band.borderBottom;
        pb.row = row;
        // A hook that computes a filler from what it prints may end below zero (more lines
        // than the room it fills): the band then takes no room, it never moves back up over
        // the bands already placed.
        double height = std::max(0.0, band.height);
        pb.elements.reserve(band.elements.size());
        for (const Element& e : band.elements) {
            if (!e.visible)
                continue;
            PlacedElement pe;
            pe.element = ElementLook(e);
            switch (e.kind) {
            case ElementKind::Label:
                pe.text = e.text;
                break;
            case ElementKind::Field:
                pe.value = data ? data->value(row, e.field) : Value();
                pe.text = formatValue(pe.value, e.mask);
                break;
            case ElementKind::Expression:
                pe.value = (e.expression && data) ? e.expression(*data, row) : Value();
                pe.text = formatValue(pe.value, e.mask);
                break;
            case ElementKind::Aggregate:
                pe.value = lookup(e.aggregate);
                pe.text = formatValue(pe.value, e.mask);
                break;
            case ElementKind::System:
                switch (e.system) {
                case SystemValue::Date:
                    pe.value = m_work.printedAt.date();
                    pe.text = formatDate(m_work.printedAt.date(), e.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.mask);
                    break;
                case SystemValue::Time:
                    pe.text = formatDateTime(m_work.printedAt, e.mask.isEmpty() ? QStringLiteral("hh:nn:ss") : e.mask);
                    break;
                case SystemValue::DateTime:
                    pe.value = m_work.printedAt;
                    pe.text = formatDateTime(m_work.printedAt,
                                             e.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : e.mask);
                    break;
                case SystemValue::Operator: pe.text = m_work.operatorName; break;
                case SystemValue::Title: pe.text = m_work.title; break;
                case SystemValue::PageOfPages:
                    if (pe.element.text.isEmpty())
                        pe.element.text = m_work.pageOfPagesText;
                    break;
                default: break; // page numbers: filled once the pages are counted
                }
                if (!e.text.isEmpty() && e.system != SystemValue::PageOfPages && e.system != SystemValue::PageNumber
                    && e.system != SystemValue::PageCount)
                    pe.text = e.text + pe.text;
                break;
            case ElementKind::Image:
                if (!e.field.isEmpty() && data) {
                    const Value v = data->value(row, e.field);
                    if (auto b = std::get_if<QByteArray>(&v))
                        pe.imageData = *b;
                } else {
                    pe.imageData = e.imageData;
                }
                break;
            case ElementKind::Chart:
                if (!e.field.isEmpty() && data)
                    if (auto page = std::get_if<std::int64_t>(&data->value(row, e.field)))
                        pe.element.chartPage = int(*page);
                break;
            case ElementKind::Barcode:
                pe.value = !e.field.isEmpty() ? (data ? data->value(row, e.field) : Value())
                                              : (e.expression && data) ? e.expression(*data, row) : Value();
                pe.text = formatValue(pe.value);
                break;
            case ElementKind::Line:
            case ElementKind::Box:
                break;
            }
            if (isTextKind(e.kind) && e.cutToWidth && !e.wordWrap && !pe.text.isEmpty())
                pe.text = cutToWidth(pe.text, e.font, e.rect.width());
            if (isTextKind(e.kind) && e.wordWrap && !pe.text.isEmpty()) {
                const Wrapped& w = m_wrapped.get(pe.text, e.font, e.rect.width());
                pe.lines = w.lines;
                pe.paragraphEnds = w.paragraphEnds;
                pe.lineHeight = w.lineHeight;
                if (e.autoGrow) {
                    const double need = pe.lines.size() * pe.lineHeight;
                    if (need > pe.element.rect.height())
                        pe.element.rect.setHeight(need);
                    height = std::max(height, pe.element.rect.bottom() + 0.5);
                }
            }
            pb.elements.append(std::move(pe));
        }
        pb.rect = QRectF(0, 0, m_work.width(), height);
        return pb;
    }

    void emitBand(Band& band, const DataSource* data, int row, const std::function<Value(const QString&)>& lookup,
                  int level = -1, int masterRow = -2)
    {
        auto pb = instantiate(band, data, row, lookup);
        if (!pb)
            return;
        FlowItem item;
        item.type = FlowItem::BandItem;
        item.band = std::move(*pb);
        item.masterRow = masterRow == -2 ? row : masterRow;
        item.level = level;
        item.repeat = band.repeatOnNewPage && level >= 0;
        item.breakBefore = band.pageBreakBefore;
        item.breakAfter = band.pageBreakAfter;
        if (item.band.kind == BandKind::Detail && item.band.row >= 0 && data == &m_data && !m_pageAgg.isEmpty())
            item.pageInputs = m_pageAgg.inputs(m_data, row);
        if (m_flowBase == 0 && m_flow.empty())
            m_firstIsTitle = item.band.kind == BandKind::Title;
        m_flow.push_back(std::move(item));
    }

    std::function<Value(const QString&)> masterLookup()
    {
        return [this](const QString& n) { return m_agg.value(n).value_or(Value()); };
    }

    // Page bands see the page totals first.
    std::function<Value(const QString&)> pageLookup()
    {
        return [this](const QString& n) {
            if (auto v = m_pageAgg.value(n))
                return *v;
            return m_agg.value(n).value_or(Value());
        };
    }

    void emitKind(BandKind kind, int group, int row, int level = -1)
    {
        const auto lookup = masterLookup();
        for (int i : bandsOf(m_work.bands, kind, group))
            emitBand(m_work.bands[i], &m_data, row, lookup, level);
    }

    // One child printed for the row `linkRow` of `link` (the main data or the parent
    // child's data); `masterRow` is the main data's row it belongs to.
    void emitChild(ChildReport& c, const DataSource& link, int linkRow, int masterRow)
    {
        std::vector<int> rows;
        if (c.masterFields.isEmpty()) {
            for (int r = 0; r < c.data->rowCount(); ++r)
                rows.push_back(r);
        } else {
            std::vector<Value> keys;
            for (const QString& f : c.masterFields)
                keys.push_back(link.value(linkRow, f));
            rows = c.data->rowsMatching(c.childFields, keys);
        }
        if (rows.empty())
            return;
        Aggregator childAgg(c.aggregates);
        auto lookup = [this, &childAgg](const QString& n) {
            if (auto v = childAgg.value(n))
                return *v;
            return m_agg.value(n).value_or(Value());
        };
        for (int i : bandsOf(c.bands, BandKind::ChildHeader, -2))
            emitBand(c.bands[i], c.data, rows.front(), lookup, -1, masterRow);
        for (int r : rows) {
            childAgg.add(*c.data, r);
            for (int i : bandsOf(c.bands, BandKind::ChildDetail, -2))
                emitBand(c.bands[i], c.data, r, lookup, -1, masterRow);
            for (ChildReport& n : c.children)
                if (n.visible && n.data)
                    emitChild(n, *c.data, r, masterRow);
        }
        for (int i : bandsOf(c.bands, BandKind::ChildFooter, -2))
            emitBand(c.bands[i], c.data, rows.back(), lookup, -1, masterRow);
    }

    void emitChildren(int attach, int masterRow, bool afterHeader = false)
    {
        for (int ci = 0; ci < m_work.children.size(); ++ci) {
            ChildReport& c = m_work.children[ci];
            if (c.attachGroup != attach || !c.visible || !c.data || (attach >= 0 && c.afterHeader != afterHeader))
                continue;
            emitChild(c, m_data, masterRow, masterRow);
        }
    }

    void openGroup(int level, int row)
    {
        m_agg.reset(level);
        Group& g = m_work.groups[level];
        if (!g.enabled)
            return;
        // Inside a group left out, the inner groups are left out too.
        m_groupSkipped[size_t(level)] = std::any_of(m_groupSkipped.begin(), m_groupSkipped.begin() + level,
                                                    [](bool b) { return b; });
        if (g.beforePrint && !m_groupSkipped[size_t(level)]) {
            PrintContext ctx(m_work);
            ctx.group = &g;
            ctx.groupLevel = level;
            ctx.data = &m_data;
            ctx.row = row;
            ctx.aggregateLookup = masterLookup();
            runHook(g.beforePrint, ctx);
            m_groupSkipped[size_t(level)] = !ctx.print;
        }
        FlowItem start;
        start.type = FlowItem::GroupStart;
        start.level = level;
        start.breakBefore = g.pageBreakBefore;
        start.keepTogether = g.keepTogether;
        m_flow.push_back(start);
        if (m_groupSkipped[size_t(level)])
            return;
        emitKind(BandKind::GroupHeader, level, row, level);
        emitKind(BandKind::ColumnHeader, level, row, level);
        emitChildren(level, row, true);
    }

    void closeGroup(int level, int row)
    {
        Group& g = m_work.groups[level];
        if (!g.enabled)
            return;
        if (!m_groupSkipped[size_t(level)]) {
            emitChildren(level, row);
            emitKind(BandKind::GroupFooter, level, row, level);
        }
        if (g.afterPrint) {
            PrintContext ctx(m_work);
            ctx.group = &g;
            ctx.groupLevel = level;
            ctx.data = &m_data;
            ctx.row = row;
            ctx.aggregateLookup = masterLookup();
            runHook(g.afterPrint, ctx);
        }
        FlowItem end;
        end.type = FlowItem::GroupEnd;
        end.level = level;
        end.breakAfter = g.pageBreakAfter;
        m_flow.push_back(end);
    }

    // ---- the flow, produced as pagination asks for it ----

    enum class Stage { Start, Rows, Done };
    Stage m_stage = Stage::Start;
    int m_row = 0; // the next row to read
    std::vector<QString> m_keys;
    bool m_firstIsTitle = false;

    // Reads one more row (or emits the title, or the closing bands) into the flow;
    // false once everything has been produced.
    bool produce()
    {
        const int groups = int(m_work.groups.size());
        switch (m_stage) {
        case Stage::Done:
            return false;
        case Stage::Start:
            m_groupSkipped.assign(size_t(groups), false);
            m_keys.assign(size_t(groups), QString());
            emitKind(BandKind::Title, -2, m_data.hasRow(0) ? 0 : -1);
            m_stage = Stage::Rows;
            return true;
        case Stage::Rows:
            break;
        }
        const int r = m_row;
        if (!m_data.hasRow(r)) {
            if (r > 0)
                for (int level = groups - 1; level >= 0; --level)
                    closeGroup(level, r - 1);
            emitChildren(-2, r - 1);
            emitKind(BandKind::Summary, -2, r - 1);
            m_stage = Stage::Done;
            if (m_progress && !m_progress->go(r, r))
                throw Cancelled();
            return true;
        }
        if (m_progress && r % 64 == 0 && !m_progress->go(r + 1, m_data.expectedRows()))
            throw Cancelled();
        int breakLevel = groups;
        for (int level = 0; level < groups; ++level) {
            if (!m_work.groups[level].enabled)
                continue;
            if (r == 0 || groupKey(level, r) != m_keys[size_t(level)]) {
                breakLevel = level;
                break;
            }
        }
        if (r == 0)
            breakLevel = 0;
        if (r > 0)
            for (int level = groups - 1; level >= breakLevel; --level)
                closeGroup(level, r - 1);
        for (int level = breakLevel; level < groups; ++level) {
            m_keys[size_t(level)] = groupKey(level, r);
            openGroup(level, r);
        }
        m_agg.add(m_data, r);
        // Details print only while no enclosing group has been left out.
        const bool skipped = std::any_of(m_groupSkipped.begin(), m_groupSkipped.end(), [](bool b) { return b; });
        if (!skipped) {
            emitKind(BandKind::Detail, -2, r);
            emitChildren(-1, r);
        }
        ++m_row;
        return true;
    }

    // The flow item at index i, produced when not yet there; null past the end.
    FlowItem* item(size_t i)
    {
        while (i >= m_flowBase + m_flow.size())
            if (!produce())
                return nullptr;
        return &m_flow[i - m_flowBase];
    }

    // A cursor keeps the previous row, and the rows of the bands not yet placed and of
    // the open page (its footers print with its last row).
    void releaseRows()
    {
        if (!m_data.isCursor())
            return;
        int keep = m_row - 1;
        if (m_pageLastRow >= 0)
            keep = std::min(keep, m_pageLastRow);
        for (const FlowItem& it : m_flow)
            if (it.type == FlowItem::BandItem && it.masterRow >= 0) {
                keep = std::min(keep, it.masterRow);
                break;
            }
        m_data.release(keep);
    }

    // ---- pagination ----

    Document m_doc;
    std::shared_ptr<PageStore> m_store;
    Page m_page; // the open page
    int m_pageCount = 0;
    double m_y = 0;
    bool m_pageOpen = false;
    bool m_hasContent = false;
    bool m_pendingBreak = false;
    bool m_columnHeadersPending = false;
    int m_pageLastRow = -1; // the last row printed on the open page, for its footers
    size_t m_keptUntil = 0; // flow items up to here belong to a block already checked
    std::vector<std::vector<PlacedBand>> m_repeat;

    double top() const { return m_work.page.marginTop; }
    double bottom() const { return m_work.page.marginTop + m_work.page.printableHeight(); }
    double heightOf(BandKind kind) const
    {
        double h = 0;
        for (const Band& b : m_work.bands)
            if (b.kind == kind && b.visible)
                h += b.height;
        return h;
    }
    double pageFooterHeight() const { return heightOf(BandKind::PageFooter); }
    // Content stops above the column footer and the page footer.
    double limit() const { return bottom() - pageFooterHeight() - heightOf(BandKind::ColumnFooter); }

    void placeRaw(PlacedBand pb)
    {
        const double x = m_work.page.marginLeft;
        pb.rect.moveTo(x, m_y);
        for (PlacedElement& pe : pb.elements)
            pe.element.rect.translate(x, m_y);
        m_y += pb.rect.height();
        m_page.bands.append(std::move(pb));
    }

    void startPage(int row)
    {
        if (m_progress && !m_progress->go(m_row, m_data.expectedRows()))
            throw Cancelled();
        ++m_pageCount;
        m_page = Page{};
        m_y = top();
        m_pageOpen = true;
        m_hasContent = false;
        m_pageLastRow = row;
        m_pageAgg.reset(Aggregate::kPageTotal);
        const auto lookup = pageLookup();
        for (int i : bandsOf(m_work.bands, BandKind::PageHeader, -2))
            if (auto pb = instantiate(m_work.bands[i], &m_data, row, lookup, m_pageCount))
                placeRaw(std::move(*pb));
        // On the first page the title comes between the page header and the column headers.
        if (m_pageCount == 1 && m_firstIsTitle)
            m_columnHeadersPending = true;
        else
            placeColumnHeaders(row);
        if (m_pageCount > 1)
            for (const auto& level : m_repeat)
                for (PlacedBand pb : level) {
                    pb.repeated = true;
                    placeRaw(pb);
                }
    }

    void placeColumnHeaders(int row)
    {
        m_columnHeadersPending = false;
        const auto lookup = pageLookup();
        for (int i : bandsOf(m_work.bands, BandKind::ColumnHeader, -1))
            if (auto pb = instantiate(m_work.bands[i], &m_data, row, lookup, m_pageCount))
                placeRaw(std::move(*pb));
    }

    // The page's footers see the page's own last row, never the row that opens the next.
    void endPage()
    {
        const int row = m_pageLastRow;
        const auto lookup = pageLookup();
        for (int i : bandsOf(m_work.bands, BandKind::ColumnFooter, -2))
            if (auto pb = instantiate(m_work.bands[i], &m_data, row, lookup, m_pageCount))
                placeRaw(std::move(*pb));
        m_y = bottom() - pageFooterHeight();
        for (int i : bandsOf(m_work.bands, BandKind::PageFooter, -2))
            if (auto pb = instantiate(m_work.bands[i], &m_data, row, lookup, m_pageCount))
                placeRaw(std::move(*pb));
        m_pageOpen = false;
        if (m_store)
            m_store->append(m_page);
        else
            m_doc.pages.push_back(std::move(m_page));
        m_page = Page{};
    }

    double freshPageRoom() const
    {
        double h = 0;
        for (const Band& b : m_work.bands)
            if (b.visible && (b.kind == BandKind::PageHeader || (b.kind == BandKind::ColumnHeader && b.group == -1)))
                h += b.height;
        for (const auto& level : m_repeat)
            for (const PlacedBand& pb : level)
                h += pb.rect.height();
        return limit() - top() - h;
    }

    void newPage(int row)
    {
        endPage();
        startPage(row);
    }

    // Places one band of the flow. A detail row counts in the page totals of the page
    // where it starts, which is where its amounts print.
    // The band is moved out of the flow: nothing reads a placed item's elements again.
    void placeContent(FlowItem& item)
    {
        PlacedBand pb = std::move(item.band);
        const int row = item.masterRow;
        bool counted = !(pb.kind == BandKind::Detail && pb.row >= 0);
        auto placePart = [&](PlacedBand part) {
            placeRaw(std::move(part));
            m_hasContent = true;
            if (row >= 0)
                m_pageLastRow = row;
            if (!counted) {
                m_pageAgg.addInputs(item.pageInputs);
                counted = true;
            }
        };
        if (!m_pageOpen)
            startPage(row);
        if (m_pendingBreak && m_hasContent)
            newPage(row);
        m_pendingBreak = false;
        if (m_columnHeadersPending && pb.kind != BandKind::Title)
            placeColumnHeaders(row);
        // A band taller than an empty page is split between its wrapped lines; a band
        // that would fit on an empty page moves there whole.
        while (m_y + pb.rect.height() > limit() + 1e-6) {
            if (pb.rect.height() <= freshPageRoom() + 1e-6) {
                if (m_hasContent)
                    newPage(row);
                break;
            }
            auto parts = splitBand(pb, limit() - m_y);
            if (!parts) {
                if (!m_hasContent)
                    break; // nothing can be split: placed and cut at the foot
                newPage(row);
                continue;
            }
            placePart(std::move(parts->first));
            newPage(row);
            pb = std::move(parts->second);
        }
        placePart(std::move(pb));
    }

    static bool keptWithNext(const FlowItem& it)
    {
        return it.type == FlowItem::BandItem
            && (it.band.kind == BandKind::GroupHeader || (it.band.kind == BandKind::ColumnHeader && it.band.group >= 0));
    }

    // Whether the band's first part can start in `room` mm: whole, or split between
    // its lines when it is taller than a page (as placeContent would).
    bool startsIn(const PlacedBand& pb, double room) const
    {
        if (pb.rect.height() <= room + 1e-6)
            return true;
        if (pb.rect.height() <= freshPageRoom() + 1e-6)
            return false;
        return room > 0 && splitBand(pb, room).has_value();
    }

    // A group's header never ends a page without the band that follows it (the first
    // detail, or the group's footer when it has no detail), and a group's footer
    // never opens a page alone: it takes the band before it along. Checked once per
    // block at its first band; the block moves to a new page when it does not fit in
    // what is left of this one but fits on a new one.
    void keepBlockTogether(size_t first)
    {
        std::vector<size_t> members;
        size_t k = first;
        // The next band, looking past group starts (from a header to what it heads) or
        // past group ends (from a band to the footers that close its groups).
        auto nextBand = [&](size_t from, FlowItem::Type crossing) -> std::optional<size_t> {
            for (size_t j = from; item(j); ++j) {
                const FlowItem& it = *item(j);
                if (it.type == FlowItem::BandItem)
                    return it.breakBefore ? std::nullopt : std::optional<size_t>(j);
                if (it.type != crossing || it.breakBefore || it.breakAfter)
                    return std::nullopt; // the group ended, another began, or an explicit break decides
            }
            return std::nullopt;
        };
        double headers = 0;
        while (keptWithNext(*item(k)) && !item(k)->breakAfter) {
            members.push_back(k);
            headers += item(k)->band.rect.height();
            auto next = nextBand(k + 1, FlowItem::GroupStart);
            if (!next)
                break;
            k = *next;
        }
        const size_t headerCount = members.size();
        if (headerCount == 0 || (k != members.back() && !keptWithNext(*item(k)))) {
            // The band after the headers (or the block's first band), then the footers behind it.
            members.push_back(k);
            while (!item(k)->breakAfter) {
                auto next = nextBand(k + 1, FlowItem::GroupEnd);
                if (!next || item(*next)->band.kind != BandKind::GroupFooter)
                    break;
                k = *next;
                members.push_back(k);
            }
        }
        m_keptUntil = members.back();
        if (members.size() < 2 || !m_pageOpen || !m_hasContent || (m_pendingBreak && m_hasContent))
            return;
        double total = 0;
        for (size_t i : members)
            total += item(i)->band.rect.height();
        double room = limit() - m_y;
        if (m_columnHeadersPending) // the first page's column headers come before the block
            for (const Band& b : m_work.bands)
                if (b.visible && b.kind == BandKind::ColumnHeader && b.group == -1)
                    room -= b.height;
        if (total <= room + 1e-6)
            return;
        if (total <= freshPageRoom() + 1e-6) {
            m_pendingBreak = true;
            return;
        }
        // Taller than a page (a long memo): the headers still need the start of what follows.
        if (headerCount > 0 && members.size() > headerCount
            && !startsIn(item(members[headerCount])->band, room - headers))
            m_pendingBreak = true;
    }

    // Cuts a band at `room` mm: the growing texts give the lines that fit to the first
    // part and the rest to the second; other elements go to the part they start in.
    static std::optional<std::pair<PlacedBand, PlacedBand>> splitBand(const PlacedBand& pb, double room)
    {
        PlacedBand first = pb, rest = pb;
        first.elements.clear();
        rest.elements.clear();
        bool moved = false;
        double restHeight = 0;
        for (const PlacedElement& pe : pb.elements) {
            const QRectF r = pe.element.rect;
            const bool grows = isTextKind(pe.element.kind) && pe.element.wordWrap && pe.element.autoGrow;
            if (grows && r.top() < room && r.bottom() > room && !pe.lines.isEmpty()) {
                const QStringList& lines = pe.lines;
                const double lh = pe.lineHeight;
                const int fit = std::clamp(int((room - r.top()) / lh), 0, int(lines.size()));
                if (fit > 0) {
                    PlacedElement a = pe;
                    a.lines = lines.mid(0, fit);
                    a.paragraphEnds = pe.paragraphEnds.mid(0, fit);
                    a.text = a.lines.join(u'\n');
                    a.element.rect.setHeight(fit * lh);
                    first.elements << a;
                    moved = true;
                }
                if (fit < lines.size()) {
                    PlacedElement b = pe;
                    b.lines = lines.mid(fit);
                    b.paragraphEnds = pe.paragraphEnds.mid(fit);
                    b.text = b.lines.join(u'\n');
                    b.element.rect = QRectF(r.left(), 0, r.width(), (lines.size() - fit) * lh);
                    restHeight = std::max(restHeight, b.element.rect.bottom() + 0.5);
                    rest.elements << b;
                }
            } else if (r.top() < room) {
                first.elements << pe;
            } else {
                PlacedElement b = pe;
                b.element.rect.translate(0, -room);
                restHeight = std::max(restHeight, b.element.rect.bottom());
                rest.elements << b;
            }
        }
        if (!moved)
            return std::nullopt;
        first.rect.setHeight(room);
        rest.rect.setHeight(std::max(restHeight, 1.0));
        rest.borderTop = false;
        first.borderBottom = false;
        return std::make_pair(std::move(first), std::move(rest));
    }

    Document paginate()
    {
        m_doc = Document{};
        m_doc.title = m_work.title;
        m_doc.page = m_work.page;
        // A stopped or failed run drops the store, and its file with it.
        if (m_storage == PageStorage::TemporaryFile)
            m_store = std::make_shared<PageStore>();
        m_repeat.assign(size_t(m_work.groups.size()), {});
        m_pageLastRow = -1;
        bool blockChecked = false;
        for (size_t i = 0; this->item(i); ++i) {
            FlowItem& item = *this->item(i);
            switch (item.type) {
            case FlowItem::GroupStart: {
                for (size_t l = size_t(item.level); l < m_repeat.size(); ++l)
                    m_repeat[l].clear();
                if (item.breakBefore && m_hasContent)
                    m_pendingBreak = true;
                if (item.keepTogether && m_pageOpen && m_hasContent && !m_pendingBreak) {
                    double extent = 0;
                    for (size_t j = i + 1; this->item(j); ++j) {
                        const FlowItem& n = *this->item(j);
                        if (n.type == FlowItem::GroupEnd && n.level == item.level)
                            break;
                        if (n.type == FlowItem::BandItem)
                            extent += n.band.rect.height();
                    }
                    if (m_y + extent > limit() + 1e-6 && extent <= freshPageRoom())
                        m_pendingBreak = true;
                }
                break;
            }
            case FlowItem::GroupEnd:
                for (size_t l = size_t(item.level); l < m_repeat.size(); ++l)
                    m_repeat[l].clear();
                if (item.breakAfter)
                    m_pendingBreak = true;
                break;
            case FlowItem::BandItem:
                if (item.breakBefore && m_hasContent)
                    m_pendingBreak = true;
                if (!blockChecked || i > m_keptUntil) {
                    keepBlockTogether(i);
                    blockChecked = true;
                }
                if (item.repeat) {
                    // Kept for the pages it continues on, once it is placed itself.
                    PlacedBand repeated = item.band;
                    placeContent(item);
                    m_repeat[size_t(item.level)].push_back(std::move(repeated));
                } else {
                    placeContent(item);
                }
                if (item.breakAfter)
                    m_pendingBreak = true;
                break;
            }
            // Placed: the item leaves the flow (only items ahead of it are kept).
            if (i == m_flowBase && !m_flow.empty()) {
                m_flow.pop_front();
                ++m_flowBase;
            }
            releaseRows();
        }
        if (!m_pageOpen && m_pageCount == 0)
            startPage(-1);
        if (m_columnHeadersPending && m_pageOpen)
            placeColumnHeaders(m_pageLastRow);
        if (m_pageOpen)
            endPage();
        if (m_store) {
            m_doc.store = std::move(m_store);
        } else {
            const int count = int(m_doc.pages.size());
            for (int p = 0; p < count; ++p)
                fillPageNumbers(m_doc.pages[size_t(p)], p + 1, count);
        }
        return std::move(m_doc);
    }
};

} // namespace layout_impl

double textWidthMm(const QString& text, const Font& font)
{
    const QFontMetricsF fm(font.toQFont(), &layout_impl::referenceDevice());
    return layout_impl::devToMm(fm.horizontalAdvance(text));
}

double textHeightMm(const QString& text, const Font& font, double widthMm, bool wordWrap)
{
    const QFontMetricsF fm(font.toQFont(), &layout_impl::referenceDevice());
    if (!wordWrap) {
        const int lines = int(text.count(u'\n')) + 1;
        return layout_impl::devToMm(fm.lineSpacing() * lines);
    }
    const QRectF r = fm.boundingRect(QRectF(0, 0, layout_impl::mmToDev(widthMm), 1e9),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return layout_impl::devToMm(std::max(r.height(), fm.lineSpacing()));
}

Document layout(const Report& report, const DataSource& data, const Progress* progress, PageStorage storage)
{
    layout_impl::Engine engine(report, data, progress, storage);
    return engine.run();
}

void fillPageNumbers(Page& page, int number, int count)
{
    for (PlacedBand& b : page.bands)
        for (PlacedElement& e : b.elements) {
            if (e.element.kind != ElementKind::System)
                continue;
            switch (e.element.system) {
            case SystemValue::PageNumber:
                e.value = std::int64_t(number);
                e.text = e.element.text + QString::number(number);
                break;
            case SystemValue::PageCount:
                e.value = std::int64_t(count);
                e.text = e.element.text + QString::number(count);
                break;
            case SystemValue::PageOfPages:
                e.text = (e.element.text.isEmpty() ? QStringLiteral("Página %1 de %2") : e.element.text)
                             .arg(number)
                             .arg(count);
                break;
            default:
                break;
            }
        }
}

int Document::pageCount() const
{
    return store ? store->count() : int(pages.size());
}

std::shared_ptr<const Page> Document::pageAt(int page) const
{
    if (page < 0 || page >= pageCount())
        return nullptr;
    if (store)
        return store->page(page);
    // The in-memory page itself, not owned by the pointer.
    return std::shared_ptr<const Page>(std::shared_ptr<const Page>(), &pages[size_t(page)]);
}

QStringList Document::texts(int page) const
{
    QStringList out;
    const auto p = pageAt(page);
    if (!p)
        return out;
    std::vector<const PlacedElement*> items;
    for (const PlacedBand& b : p->bands)
        for (const PlacedElement& e : b.elements)
            if (layout_impl::isTextKind(e.element.kind) && !e.text.isEmpty())
                items.push_back(&e);
    std::stable_sort(items.begin(), items.end(), [](const PlacedElement* a, const PlacedElement* b) {
        if (std::abs(a->element.rect.top() - b->element.rect.top()) > 0.5)
            return a->element.rect.top() < b->element.rect.top();
        return a->element.rect.left() < b->element.rect.left();
    });
    for (const PlacedElement* e : items)
        out << e->text;
    return out;
}

} // namespace report
