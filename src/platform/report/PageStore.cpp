#include "platform/report/PageStore.h"
#include "platform/report/ValueStream.h"
#include "platform/system/Heap.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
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

// The look of an element without its place (and, but for system values, its caption,
// which the placed text carries): what many elements of a run share.
void writeLook(QDataStream& out, const ElementLook& e, int chart)
{
    out << e.name << qint8(e.kind) << qint8(e.system) << e.font.family << e.font.pointSize << e.font.bold
        << e.font.italic << e.font.underline << qint8(e.align) << e.wordWrap << e.autoGrow << qint16(e.rotation)
        << e.color << e.background << e.penWidth << e.keepAspect << qint32(chart) << qint32(e.chartPage)
        << qint8(e.symbology) << e.moduleWidth;
}

ElementLook readLook(QDataStream& in, const std::vector<ChartPtr>& charts)
{
    ElementLook e;
    qint8 kind = 0, system = 0, align = 0;
    qint16 rotation = 0;
    qint32 chart = -1, chartPage = 0;
    qint8 symbology = 0;
    in >> e.name >> kind >> system >> e.font.family >> e.font.pointSize >> e.font.bold >> e.font.italic
        >> e.font.underline >> align >> e.wordWrap >> e.autoGrow >> rotation >> e.color >> e.background >> e.penWidth
        >> e.keepAspect >> chart >> chartPage >> symbology >> e.moduleWidth;
    e.symbology = Symbology(symbology);
    e.kind = ElementKind(kind);
    e.system = SystemValue(system);
    e.align = Align(align);
    e.rotation = rotation;
    e.chart = chart >= 0 && chart < int(charts.size()) ? charts[size_t(chart)] : ChartPtr();
    e.chartPage = chartPage;
    return e;
}

// What a look is compared by when it is stored once: every field writeLook writes.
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
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << qint32(page.bands.size());
        for (const PlacedBand& b : page.bands) {
            out << b.name << qint8(b.kind) << qint32(b.group) << b.rect << b.background << b.borderTop << b.borderBottom
                << b.repeated << qint32(b.row) << qint32(b.elements.size());
            for (const PlacedElement& pe : b.elements) {
                const ElementLook& e = pe.element;
                const int look = lookId(e);
                out << qint32(look);
                if (look < 0)
                    writeLook(out, e, chartId(e.chart));
                out << e.rect << pe.text;
                const bool captionIsText = e.text == pe.text;
                out << captionIsText;
                if (!captionIsText)
                    out << e.text;
                if (const QString* s = std::get_if<QString>(&pe.value); s && *s == pe.text)
                    out << quint8(SameAsText);
                else
                    writeValue(out, pe.value);
                out << qint32(pe.imageData.isEmpty() ? -1 : imageId(pe.imageData)) << pe.lines << pe.paragraphEnds
                    << pe.lineHeight;
            }
        }
    }
    const qint64 at = write(qCompress(bytes, 1));
    m_pages.push_back({at, m_end - at});
}

Page PageStore::read(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= count())
        throw std::out_of_range("page store: no such page");
    const QByteArray bytes = qUncompress(readExtent(m_pages[size_t(index)]));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    Page page;
    qint32 bands = 0;
    in >> bands;
    page.bands.reserve(bands);
    for (qint32 i = 0; i < bands; ++i) {
        PlacedBand b;
        qint8 kind = 0;
        qint32 group = 0, row = 0, elements = 0;
        in >> b.name >> kind >> group >> b.rect >> b.background >> b.borderTop >> b.borderBottom >> b.repeated >> row
            >> elements;
        b.kind = BandKind(kind);
        b.group = group;
        b.row = row;
        b.elements.reserve(elements);
        for (qint32 j = 0; j < elements; ++j) {
            PlacedElement pe;
            qint32 look = -1, image = -1;
            in >> look;
            pe.element = look >= 0 && look < int(m_looks.size()) ? m_looks[size_t(look)] : readLook(in, m_charts);
            ElementLook& e = pe.element;
            bool captionIsText = true;
            in >> e.rect >> pe.text >> captionIsText;
            if (captionIsText)
                e.text = pe.text;
            else
                in >> e.text;
            quint8 tag = 0;
            in >> tag;
            pe.value = tag == SameAsText ? Value(pe.text) : readValue(in, tag);
            in >> image >> pe.lines >> pe.paragraphEnds >> pe.lineHeight;
            pe.imageData = imageBytes(image);
            b.elements.append(std::move(pe));
        }
        page.bands.append(std::move(b));
    }
    if (in.status() != QDataStream::Ok)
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
