#include "platform/report/PageStore.h"
#include "platform/report/ValueStream.h"
#include "platform/system/Heap.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <cstring>
#include <stdexcept>

namespace report {

namespace store_impl {

enum ValueTag : quint8 { Null, Text, Money, Date, DateTime, Integer, Real, Bytes, SameAsText };

void writeValue(QDataStream& out, const Value& v)
{
    struct W
    {
        QDataStream& out;
        void operator()(std::monostate) const { out << quint8(Null); }
        void operator()(const QString& s) const { out << quint8(Text) << s; }
        void operator()(sys::Currency c) const { out << quint8(Money) << qint64(c.raw()); }
        void operator()(const QDate& d) const { out << quint8(Date) << d; }
        void operator()(const QDateTime& d) const { out << quint8(DateTime) << d; }
        void operator()(std::int64_t i) const { out << quint8(Integer) << qint64(i); }
        void operator()(double d) const { out << quint8(Real) << d; }
        void operator()(const QByteArray& b) const { out << quint8(Bytes) << b; }
    };
    std::visit(W{out}, v);
}

// The value after its tag.
Value readValue(QDataStream& in, quint8 tag)
{
    switch (tag) {
    case Text: { QString s; in >> s; return s; }
    case Money: { qint64 r = 0; in >> r; return sys::Currency::fromRaw(r); }
    case Date: { QDate d; in >> d; return d; }
    case DateTime: { QDateTime d; in >> d; return d; }
    case Integer: { qint64 i = 0; in >> i; return std::int64_t(i); }
    case Real: { double d = 0; in >> d; return d; }
    case Bytes: { QByteArray b; in >> b; return b; }
    default: return Value();
    }
}

Value readValue(QDataStream& in)
{
    quint8 tag = Null;
    in >> tag;
    return readValue(in, tag);
}

// A page's bytes as the store keeps them: plain values copied as they are in memory
// (the file lives only as long as the process that wrote it), texts as their length and
// UTF-16 units.
class PageWriter
{
public:
    explicit PageWriter(std::vector<char>& out) : m_out(out) {}

    template <class T>
    void pod(T v)
    {
        put(&v, sizeof(T));
    }
    void text(const QString& t)
    {
        pod(qint32(t.isNull() ? -1 : t.size()));
        put(t.constData(), size_t(t.size()) * sizeof(QChar));
    }
    void bytes(const QByteArray& b)
    {
        pod(qint32(b.size()));
        put(b.constData(), size_t(b.size()));
    }
    void rect(const QRectF& r)
    {
        pod(r.x());
        pod(r.y());
        pod(r.width());
        pod(r.height());
    }
    // Plain RGB as its 16-bit channels; any other kind of colour through its own stream form.
    void color(const QColor& c)
    {
        if (!c.isValid()) {
            pod(quint8(0));
        } else if (c.spec() == QColor::Rgb) {
            pod(quint8(1));
            pod(quint64(c.rgba64()));
        } else {
            pod(quint8(2));
            streamed(c);
        }
    }
    // A value kept in its own stream form, as bytes.
    template <class T>
    void streamed(const T& v)
    {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << v;
        bytes(b);
    }
    void value(const Value& v)
    {
        struct W
        {
            PageWriter& w;
            void operator()(std::monostate) const { w.pod(quint8(Null)); }
            void operator()(const QString& t) const { w.pod(quint8(Text)); w.text(t); }
            void operator()(sys::Currency c) const { w.pod(quint8(Money)); w.pod(qint64(c.raw())); }
            void operator()(const QDate& d) const { w.pod(quint8(Date)); w.pod(qint64(d.toJulianDay())); }
            void operator()(const QDateTime& d) const
            {
                w.pod(quint8(DateTime));
                w.streamed(d);
            }
            void operator()(std::int64_t i) const { w.pod(quint8(Integer)); w.pod(qint64(i)); }
            void operator()(double d) const { w.pod(quint8(Real)); w.pod(d); }
            void operator()(const QByteArray& b) const { w.pod(quint8(Bytes)); w.bytes(b); }
        };
        std::visit(W{*this}, v);
    }
    void look(const ElementLook& e, int chart)
    {
        text(e.name);
        pod(qint8(e.kind));
        pod(qint8(e.system));
        text(e.font.family);
        pod(e.font.pointSize);
        pod(quint8(e.font.bold | e.font.italic << 1 | e.font.underline << 2 | e.wordWrap << 3 | e.autoGrow << 4
                    | e.keepAspect << 5));
        pod(qint8(e.align));
        pod(qint16(e.rotation));
        color(e.color);
        color(e.background);
        pod(e.penWidth);
        pod(qint32(chart));
        pod(qint32(e.chartPage));
        pod(qint8(e.symbology));
        pod(e.moduleWidth);
    }

private:
    void put(const void* p, size_t n)
    {
        const size_t at = m_out.size();
        m_out.resize(at + n);
        std::memcpy(m_out.data() + at, p, n);
    }
    std::vector<char>& m_out;
};

// Reads what PageWriter wrote; past the end every read gives zero and the reader is bad.
class PageReader
{
public:
    explicit PageReader(const QByteArray& in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}

    bool ok() const { return m_ok; }

    template <class T>
    T pod()
    {
        T v{};
        if (!take(sizeof(T)))
            return v;
        std::memcpy(&v, m_p - sizeof(T), sizeof(T));
        return v;
    }
    // A text written whole, or one of `kept` named by its number.
    QString text(const std::vector<QString>& kept)
    {
        const qint32 n = pod<qint32>();
        if (n <= -2)
            return keptAt(kept, n);
        return text(n);
    }
    QStringList lines(const std::vector<QString>& keptTexts, const std::vector<QStringList>& kept)
    {
        const qint32 n = pod<qint32>();
        if (n <= -2)
            return keptAt(kept, n);
        QStringList l;
        for (qint32 k = 0; k < n && m_ok; ++k)
            l << text(keptTexts);
        return l;
    }
    QString text() { return text(pod<qint32>()); }
    QString text(qint32 n)
    {
        if (n < 0)
            return QString();
        if (!take(size_t(n) * sizeof(QChar)))
            return QString();
        return QString(reinterpret_cast<const QChar*>(m_p - size_t(n) * sizeof(QChar)), n);
    }
    QByteArray bytes()
    {
        const qint32 n = pod<qint32>();
        if (n < 0 || !take(size_t(n)))
            return QByteArray();
        return QByteArray(m_p - n, n);
    }
    QRectF rect()
    {
        const double x = pod<double>(), y = pod<double>(), w = pod<double>(), h = pod<double>();
        return QRectF(x, y, w, h);
    }
    QColor color()
    {
        switch (pod<quint8>()) {
        case 0: return QColor();
        case 1: return QColor::fromRgba64(QRgba64::fromRgba64(pod<quint64>()));
        default: return streamed<QColor>();
        }
    }
    template <class T>
    T streamed()
    {
        const QByteArray b = bytes();
        QDataStream in(b);
        in.setVersion(QDataStream::Qt_6_0);
        T v{};
        in >> v;
        return v;
    }
    Value value(const QString& sameAsText)
    {
        switch (pod<quint8>()) {
        case Text: return text();
        case Money: return sys::Currency::fromRaw(pod<qint64>());
        case Date: return QDate::fromJulianDay(pod<qint64>());
        case DateTime: return streamed<QDateTime>();
        case Integer: return std::int64_t(pod<qint64>());
        case Real: return pod<double>();
        case Bytes: return bytes();
        case SameAsText: return sameAsText;
        default: return Value();
        }
    }
    ElementLook look(const std::vector<ChartPtr>& charts)
    {
        ElementLook e;
        e.name = text();
        e.kind = ElementKind(pod<qint8>());
        e.system = SystemValue(pod<qint8>());
        e.font.family = text();
        e.font.pointSize = pod<double>();
        const quint8 flags = pod<quint8>();
        e.font.bold = flags & 1;
        e.font.italic = flags & 2;
        e.font.underline = flags & 4;
        e.wordWrap = flags & 8;
        e.autoGrow = flags & 16;
        e.keepAspect = flags & 32;
        e.align = Align(pod<qint8>());
        e.rotation = pod<qint16>();
        e.color = color();
        e.background = color();
        e.penWidth = pod<double>();
        const qint32 chart = pod<qint32>();
        e.chart = chart >= 0 && chart < int(charts.size()) ? charts[size_t(chart)] : ChartPtr();
        e.chartPage = pod<qint32>();
        e.symbology = Symbology(pod<qint8>());
        e.moduleWidth = pod<double>();
        return e;
    }

private:
    template <class T>
    T keptAt(const std::vector<T>& kept, qint32 n)
    {
        const size_t id = size_t(-2 - qint64(n));
        if (id < kept.size())
            return kept[id];
        m_ok = false;
        return T();
    }

    bool take(size_t n)
    {
        if (!m_ok || size_t(m_end - m_p) < n) {
            m_ok = false;
            return false;
        }
        m_p += n;
        return true;
    }
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

// What a look is compared by when it is stored once: every field PageWriter::look writes.
bool sameLook(const ElementLook& a, const ElementLook& b)
{
    return a.kind == b.kind && a.system == b.system && a.font.pointSize == b.font.pointSize
        && a.font.bold == b.font.bold && a.font.italic == b.font.italic && a.font.underline == b.font.underline
        && a.align == b.align && a.wordWrap == b.wordWrap && a.autoGrow == b.autoGrow && a.rotation == b.rotation
        && a.color == b.color && a.background == b.background && a.penWidth == b.penWidth
        && a.keepAspect == b.keepAspect && a.chart == b.chart && a.chartPage == b.chartPage
        && a.symbology == b.symbology && a.moduleWidth == b.moduleWidth && a.name == b.name
        && a.font.family == b.font.family;
}

size_t lookHash(const ElementLook& e)
{
    return qHashMulti(0, e.name, int(e.kind), int(e.system), e.font.family, e.font.pointSize, e.font.bold,
                      e.font.italic, e.font.underline, int(e.align), e.wordWrap, e.autoGrow, e.rotation,
                      e.color.rgba(), e.background.isValid() ? e.background.rgba() : 0u, e.penWidth, e.keepAspect,
                      quintptr(e.chart.get()), e.chartPage, int(e.symbology), e.moduleWidth);
}

} // namespace store_impl

using namespace store_impl;

PageStore::PageStore() : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("relatorio-paginas-XXXXXX")))
{
    // Each page is compressed as it is stored; the compressor's state is allocated and freed
    // per page, which with the C library's defaults shrinks and regrows the heap every time.
    sys::keepLargeBuffersOnHeap();
    if (!m_file.open())
        throw PageStoreError(QStringLiteral("Não foi possível criar o arquivo temporário das páginas do relatório: %1")
                                     .arg(m_file.errorString())
                                     .toStdString());
}

PageStore::~PageStore() = default;

qint64 PageStore::write(const QByteArray& bytes)
{
    const qint64 at = m_end;
    if (!m_file.seek(at) || m_file.write(bytes) != bytes.size())
        throw PageStoreError(QStringLiteral("Não foi possível gravar as páginas do relatório no arquivo temporário: %1")
                                     .arg(m_file.errorString())
                                     .toStdString());
    m_end += bytes.size();
    return at;
}

QByteArray PageStore::readExtent(const Extent& e) const
{
    if (!m_file.seek(e.offset))
        throw PageStoreError(QStringLiteral("Não foi possível ler as páginas do relatório do arquivo temporário.")
                                 .toStdString());
    QByteArray bytes = m_file.read(e.size);
    if (bytes.size() != e.size)
        throw PageStoreError(QStringLiteral("Não foi possível ler as páginas do relatório do arquivo temporário: %1")
                                     .arg(m_file.errorString())
                                     .toStdString());
    return bytes;
}

int PageStore::imageId(const QByteArray& bytes)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    auto it = m_imageIds.constFind(digest);
    if (it != m_imageIds.constEnd())
        return *it;
    const qint64 at = write(bytes);
    m_images.push_back({at, bytes.size()});
    const int id = int(m_images.size()) - 1;
    m_imageIds.insert(digest, id);
    return id;
}

QByteArray PageStore::imageBytes(int id) const
{
    if (id < 0 || id >= int(m_images.size()))
        return {};
    auto it = m_imageCache.constFind(id);
    if (it != m_imageCache.constEnd())
        return *it;
    if (m_imageCache.size() >= 16)
        m_imageCache.clear();
    return *m_imageCache.insert(id, readExtent(m_images[size_t(id)]));
}

int PageStore::lookId(const ElementLook& look)
{
    // Looked up by a hash of the look's fields and compared field by field: a page holds
    // hundreds of elements, most of them sharing a handful of looks.
    const size_t h = lookHash(look);
    for (auto it = m_lookIds.constFind(h); it != m_lookIds.constEnd() && it.key() == h; ++it)
        if (sameLook(m_looks[size_t(*it)], look))
            return *it;
    if (m_looks.size() >= kMaxLooks) // hooks that vary the look row by row: written with each element
        return -1;
    ElementLook kept = look;
    kept.rect = QRectF();
    kept.text.clear();
    if (kept.chart)
        chartId(kept.chart);
    m_looks.push_back(std::move(kept));
    m_lookIds.insert(h, int(m_looks.size()) - 1);
    return int(m_looks.size()) - 1;
}

namespace store_impl {

// The characters copied, so that what is kept never points into its caller's memory.
QString ownCopy(const QString& s)
{
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}

} // namespace store_impl

int PageStore::longTextId(const QString& text)
{
    if (text.size() < kLongText)
        return -1;
    // Page after page the same text comes back.
    if (m_lastLongText >= 0 && m_longTexts[size_t(m_lastLongText)] == text)
        return m_lastLongText;
    const size_t h = qHash(text);
    for (auto it = m_longTextIds.constFind(h); it != m_longTextIds.constEnd() && it.key() == h; ++it)
        if (m_longTexts[size_t(*it)] == text)
            return m_lastLongText = *it;
    if (m_longChars + text.size() > kLongTextsBudget)
        return -1;
    m_longChars += text.size();
    m_longTexts.push_back(ownCopy(text));
    m_longTextIds.insert(h, int(m_longTexts.size()) - 1);
    return m_lastLongText = int(m_longTexts.size()) - 1;
}

int PageStore::longLinesId(const QStringList& lines)
{
    qsizetype chars = 0;
    for (const QString& l : lines)
        chars += l.size();
    if (chars < kLongText)
        return -1;
    if (m_lastLongLines >= 0 && m_longLines[size_t(m_lastLongLines)] == lines)
        return m_lastLongLines;
    const size_t h = qHashRange(lines.cbegin(), lines.cend());
    for (auto it = m_longLinesIds.constFind(h); it != m_longLinesIds.constEnd() && it.key() == h; ++it)
        if (m_longLines[size_t(*it)] == lines)
            return m_lastLongLines = *it;
    if (m_longChars + chars > kLongTextsBudget)
        return -1;
    m_longChars += chars;
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& l : lines)
        kept << ownCopy(l);
    m_longLines.push_back(std::move(kept));
    m_longLinesIds.insert(h, int(m_longLines.size()) - 1);
    return m_lastLongLines = int(m_longLines.size()) - 1;
}

int PageStore::chartId(const ChartPtr& chart)
{
    if (!chart)
        return -1;
    for (size_t i = m_charts.size(); i-- > 0;)
        if (m_charts[i] == chart)
            return int(i);
    m_charts.push_back(chart);
    return int(m_charts.size()) - 1;
}

void PageStore::append(const Page& page)
{
    std::lock_guard lock(m_mutex);
    m_buffer.clear();
    PageWriter out(m_buffer);
    out.pod(qint32(page.bands.size()));
    for (const PlacedBand& b : page.bands) {
        out.text(b.name);
        out.pod(qint8(b.kind));
        out.pod(qint32(b.group));
        out.rect(b.rect);
        out.color(b.background);
        out.pod(quint8(b.borderTop | b.borderBottom << 1 | b.repeated << 2));
        out.pod(qint32(b.row));
        out.pod(qint32(b.elements.size()));
        for (const PlacedElement& pe : b.elements) {
            const ElementLook& e = pe.element;
            const int look = lookId(e);
            out.pod(qint32(look));
            if (look < 0)
                out.look(e, chartId(e.chart));
            out.rect(e.rect);
            const auto text = [&](const QString& t) {
                const int id = longTextId(t);
                if (id >= 0)
                    out.pod(qint32(-2 - id));
                else
                    out.text(t);
            };
            text(pe.text);
            const bool captionIsText = e.text == pe.text;
            out.pod(quint8(captionIsText));
            if (!captionIsText)
                text(e.text);
            if (const QString* t = std::get_if<QString>(&pe.value); t && *t == pe.text)
                out.pod(quint8(SameAsText));
            else
                out.value(pe.value);
            out.pod(qint32(pe.imageData.isEmpty() ? -1 : imageId(pe.imageData)));
            if (const int id = longLinesId(pe.lines); id >= 0) {
                out.pod(qint32(-2 - id));
            } else {
                out.pod(qint32(pe.lines.size()));
                for (const QString& l : pe.lines)
                    text(l);
            }
            out.pod(qint32(pe.paragraphEnds.size()));
            for (const bool end : pe.paragraphEnds)
                out.pod(quint8(end));
            out.pod(pe.lineHeight);
        }
    }
    const qint64 at = write(qCompress(reinterpret_cast<const uchar*>(m_buffer.data()), qsizetype(m_buffer.size()), 1));
    m_pages.push_back({at, m_end - at});
    // A page far larger than the usual does not keep its buffer for the rest of the run.
    if (m_buffer.capacity() > 4 * 1024 * 1024)
        std::vector<char>().swap(m_buffer);
}

Page PageStore::read(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= count())
        throw std::out_of_range("page store: no such page");
    const QByteArray bytes = qUncompress(readExtent(m_pages[size_t(index)]));
    PageReader in(bytes);
    Page page;
    const qint32 bands = in.pod<qint32>();
    page.bands.reserve(std::max(0, bands));
    for (qint32 i = 0; i < bands && in.ok(); ++i) {
        PlacedBand b;
        b.name = in.text();
        b.kind = BandKind(in.pod<qint8>());
        b.group = in.pod<qint32>();
        b.rect = in.rect();
        b.background = in.color();
        const quint8 borders = in.pod<quint8>();
        b.borderTop = borders & 1;
        b.borderBottom = borders & 2;
        b.repeated = borders & 4;
        b.row = in.pod<qint32>();
        const qint32 elements = in.pod<qint32>();
        b.elements.reserve(std::max(0, elements));
        for (qint32 j = 0; j < elements && in.ok(); ++j) {
            PlacedElement pe;
            const qint32 look = in.pod<qint32>();
            pe.element = look >= 0 && look < int(m_looks.size()) ? m_looks[size_t(look)] : in.look(m_charts);
            ElementLook& e = pe.element;
            e.rect = in.rect();
            pe.text = in.text(m_longTexts);
            if (in.pod<quint8>())
                e.text = pe.text;
            else
                e.text = in.text(m_longTexts);
            pe.value = in.value(pe.text);
            const qint32 image = in.pod<qint32>();
            pe.lines = in.lines(m_longTexts, m_longLines);
            const qint32 ends = in.pod<qint32>();
            for (qint32 k = 0; k < ends && in.ok(); ++k)
                pe.paragraphEnds << bool(in.pod<quint8>());
            pe.lineHeight = in.pod<double>();
            pe.imageData = imageBytes(image);
            b.elements.append(std::move(pe));
        }
        page.bands.append(std::move(b));
    }
    if (!in.ok())
        throw PageStoreError(QStringLiteral("Não foi possível ler as páginas do relatório do arquivo temporário.")
                                 .toStdString());
    return page;
}

std::shared_ptr<const Page> PageStore::page(int index) const
{
    {
        std::lock_guard lock(m_mutex);
        if (index == m_cachedIndex && m_cached)
            return m_cached;
    }
    auto p = std::make_shared<Page>(read(index));
    fillPageNumbers(*p, index + 1, count());
    std::lock_guard lock(m_mutex);
    m_cachedIndex = index;
    m_cached = p;
    return p;
}

} // namespace report
