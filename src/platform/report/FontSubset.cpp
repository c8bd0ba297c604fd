/*
 * Reads the tables of a TrueType font and writes a smaller font file in which the glyphs keep
 * their numbers. tablesOfFile turns a file's bytes into a table lookup; TrueTypeFont::read takes
 * its tables from such a lookup and checks their sizes and the glyph offsets once. advance and
 * subset then index the stored tables relying on those checks, because the big-endian byte helpers
 * test no bounds. subset follows composite glyphs to find what to keep, rebuilds glyf and loca,
 * patches head, and computes the checksums last.
 */
#include "platform/report/FontSubset.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace report::sfnt {

namespace {

// The caller must know that two bytes exist at `at`; read() tests a table's size before it picks
// fields out of it.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

qint16 s16(const QByteArray& b, qsizetype at)
{
    return qint16(u16(b, at));
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

void put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToBigEndian<quint16>(v, reinterpret_cast<uchar*>(b.data()) + at);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToBigEndian<quint32>(v, reinterpret_cast<uchar*>(b.data()) + at);
}

void append16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v & 0xff));
}

void append32(QByteArray& b, quint32 v)
{
    append16(b, quint16(v >> 16));
    append16(b, quint16(v & 0xffff));
}

// Adds the bytes as big-endian 32-bit words, wrapping on overflow. A tail of one to three bytes is
// filled with zeros on the right, so 01 02 counts as 0x01020000. The sum is thus the same with or
// without the zero padding that subset writes after a table.
quint32 checksum(const QByteArray& b)
{
    quint32 sum = 0;
    const qsizetype whole = b.size() & ~qsizetype(3);
    for (qsizetype i = 0; i < whole; i += 4)
        sum += u32(b, i);
    if (whole < b.size()) {
        quint32 last = 0;
        for (qsizetype i = whole; i < whole + 4; ++i)
            last = (last << 8) | (i < b.size() ? uchar(b[i]) : 0u);
        sum += last;
    }
    return sum;
}

// The name with id 6, from a Windows Unicode or a Macintosh Roman record.
QString postScriptNameOf(const QByteArray& name)
{
    if (name.size() < 6)
        return {};
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    // The 12-byte records must fit before the loop may read them.
    if (6 + qsizetype(count) * 12 > name.size())
        return {};
    QString mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const int platform = u16(name, r), encoding = u16(name, r + 2), id = u16(name, r + 6);
        const int length = u16(name, r + 8), offset = u16(name, r + 10);
        // The sum is made in qsizetype, and a string reaching past the table only loses its own
        // record.
        if (id != 6 || qsizetype(strings) + offset + length > name.size())
            continue;
        const char* s = name.constData() + strings + offset;
        // A Windows record is returned at once, even when a Macintosh one came first; that one is
        // only the fallback after the loop. The text is UTF-16 big-endian, and an odd last byte is
        // ignored.
        if (platform == 3 && (encoding == 1 || encoding == 0)) {
            QString out;
            for (int k = 0; k + 1 < length; k += 2)
                out.append(QChar(char16_t((uchar(s[k]) << 8) | uchar(s[k + 1]))));
            return out;
        }
        if (platform == 1 && encoding == 0 && mac.isEmpty())
            mac = QString::fromLatin1(s, length);
    }
    return mac;
}

constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kXYScale = 0x0040;
constexpr quint16 kTwoByTwo = 0x0080;

} // namespace

// The returned function owns its map of tables, so it may outlive `file`. With fewer than 12 bytes
// the map stays empty and each lookup gives an empty table.
TableSource tablesOfFile(const QByteArray& file)
{
    std::map<QByteArray, QByteArray> tables;
    if (file.size() >= 12) {
        const int count = u16(file, 4);
        for (int i = 0; i < count; ++i) {
            const qsizetype r = 12 + qsizetype(i) * 16;
            if (r + 16 > file.size())
                break;
            const quint32 offset = u32(file, r + 8), length = u32(file, r + 12);
            // Added in 64 bits, since two 32-bit numbers near the top of their range would wrap
            // and pass the test.
            if (qint64(offset) + qint64(length) > file.size())
                continue;
            tables[file.mid(r, 4)] = file.mid(offset, length);
        }
    }
    return [tables = std::move(tables)](const char* tag) {
        // Exactly four characters are taken from the tag, which is why short names carry a space,
        // as in "cvt ".
        const auto it = tables.find(QByteArray(tag, 4));
        return it == tables.end() ? QByteArray() : it->second;
    };
}

// The order of the checks matters: the glyph count from maxp and the offset format from head must
// be known before the sizes of hmtx and loca can be judged.
std::optional<TrueTypeFont> TrueTypeFont::read(const TableSource& tables, QString* why)
{
    const auto refuse = [&](const char* reason) -> std::optional<TrueTypeFont> {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    TrueTypeFont f;
    f.m_head = tables("head");
    f.m_hhea = tables("hhea");
    f.m_maxp = tables("maxp");
    f.m_hmtx = tables("hmtx");
    f.m_loca = tables("loca");
    f.m_glyf = tables("glyf");
    f.m_cvt = tables("cvt ");
    f.m_fpgm = tables("fpgm");
    f.m_prep = tables("prep");
    if (f.m_head.size() < 54 || u32(f.m_head, 12) != 0x5F0F3CF5)
        return refuse("head table missing or short");
    f.m_unitsPerEm = u16(f.m_head, 18);
    if (f.m_unitsPerEm < 16 || f.m_unitsPerEm > 16384)
        return refuse("units per em out of range");
    f.m_xMin = s16(f.m_head, 36);
    f.m_yMin = s16(f.m_head, 38);
    f.m_xMax = s16(f.m_head, 40);
    f.m_yMax = s16(f.m_head, 42);
    const int locFormat = s16(f.m_head, 50);
    if (locFormat != 0 && locFormat != 1)
        return refuse("unknown loca format");
    f.m_longLoca = locFormat == 1;
    if (f.m_maxp.size() < 6)
        return refuse("maxp table missing or short");
    f.m_glyphs = u16(f.m_maxp, 4);
    if (f.m_glyphs < 1)
        return refuse("no glyphs");
    if (f.m_hhea.size() < 36)
        return refuse("hhea table missing or short");
    f.m_ascender = s16(f.m_hhea, 4);
    f.m_descender = s16(f.m_hhea, 6);
    f.m_hMetrics = u16(f.m_hhea, 34);
    if (f.m_hMetrics < 1 || f.m_hMetrics > f.m_glyphs)
        return refuse("bad number of horizontal metrics");
    // The first m_hMetrics glyphs have four bytes, the others two: 100 glyphs with 80 metrics need
    // 80 * 4 + 20 * 2 = 360 bytes.
    if (f.m_hmtx.size() < qsizetype(f.m_hMetrics) * 4 + qsizetype(f.m_glyphs - f.m_hMetrics) * 2)
        return refuse("hmtx table short");
    if (f.m_glyf.isEmpty())
        return refuse("no TrueType outlines");
    // One entry more than there are glyphs, because a glyph ends where the next one starts.
    if (f.m_loca.size() < qsizetype(f.m_glyphs + 1) * (f.m_longLoca ? 4 : 2))
        return refuse("loca table short");
    quint32 previous = 0;
    // Offsets that never fall and stay within glyf let subset copy the bytes from one offset to
    // the next without a negative length or a read past the end.
    for (int g = 0; g <= f.m_glyphs; ++g) {
        const quint32 at = f.glyphOffset(g);
        if (at < previous || at > quint32(f.m_glyf.size()))
            return refuse("loca points outside glyf");
        previous = at;
    }
    const QByteArray post = tables("post");
    // This table is optional; without it the angle and the underline thickness stay 0. The angle
    // is 16.16 fixed point: -786432 / 65536 = -12 degrees.
    if (post.size() >= 32) {
        f.m_italicAngle = double(qint32(u32(post, 4))) / 65536.0;
        f.m_underlineThickness = s16(post, 10);
    }
    f.m_psName = postScriptNameOf(tables("name"));
    return f;
}

// `glyph` may equal the glyph count, which gives the end of the last glyph. The short format
// stores half the offset: an entry of 150 means byte 300.
quint32 TrueTypeFont::glyphOffset(int glyph) const
{
    return m_longLoca ? u32(m_loca, qsizetype(glyph) * 4) : quint32(u16(m_loca, qsizetype(glyph) * 2)) * 2;
}

int TrueTypeFont::advance(quint32 glyph) const
{
    if (glyph >= quint32(m_glyphs))
        return 0;
    // Glyphs past the last full metric share its advance, so a font with a single metric gives the
    // same width throughout.
    const int metric = std::min(int(glyph), m_hMetrics - 1);
    return u16(m_hmtx, qsizetype(metric) * 4);
}

QByteArray TrueTypeFont::subset(const std::vector<bool>& used) const
{
    // The glyphs kept: those used, glyph 0, and every part of a kept composite glyph.
    std::vector<bool> keep(size_t(m_glyphs), false);
    std::vector<int> todo;
    // Testing `keep` before pushing puts a glyph on the list once at most, so composites that
    // refer to each other cannot loop forever. Ids outside the font are ignored, so `used` may be
    // longer than the glyph count.
    const auto mark = [&](int g) {
        if (g >= 0 && g < m_glyphs && !keep[size_t(g)]) {
            keep[size_t(g)] = true;
            todo.push_back(g);
        }
    };
    mark(0);
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g])
            mark(int(g));
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        const qsizetype start = glyphOffset(g), end = glyphOffset(g + 1);
        // A glyph header takes 10 bytes, and only a negative contour count announces a list of
        // components. Empty and simple glyphs have no parts to follow.
        if (end - start < 10 || s16(m_glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (;;) {
            if (at + 4 > end)
                break;
            const quint16 flags = u16(m_glyf, at);
            mark(u16(m_glyf, at + 2));
            // Steps over one component: flags and glyph id, then the arguments, then an optional
            // transform. With word arguments and separate x and y scales that is 4 + 4 + 4 = 12
            // bytes.
            at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
            if (flags & kHaveScale)
                at += 2;
            else if (flags & kXYScale)
                at += 4;
            else if (flags & kTwoByTwo)
                at += 8;
            if (!(flags & kMoreComponents))
                break;
        }
    }

    QByteArray glyf, loca;
    loca.reserve(qsizetype(m_glyphs + 1) * 4);
    for (int g = 0; g < m_glyphs; ++g) {
        // The offset is written for dropped glyphs too. Their start then equals the next start,
        // which makes them empty while the later ids stay put.
        append32(loca, quint32(glyf.size()));
        if (!keep[size_t(g)])
            continue;
        const qsizetype start = glyphOffset(g), end = glyphOffset(g + 1);
        glyf.append(m_glyf.constData() + start, end - start);
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    append32(loca, quint32(glyf.size()));

    QByteArray head = m_head;
    put32(head, 8, 0); // checkSumAdjustment, set below
    // The new loca is written with 32-bit offsets whatever the source used, so head must say so.
    put16(head, 50, 1); // long offsets in loca

    // Holds pointers, so the local glyf, head and loca must stay unchanged until the file is
    // written. The tables are added in ascending tag order, as the directory of a font file
    // requires.
    std::vector<std::pair<QByteArray, const QByteArray*>> out;
    const auto add = [&](const char* tag, const QByteArray& table) {
        if (!table.isEmpty())
            out.emplace_back(QByteArray(tag, 4), &table);
    };
    add("cvt ", m_cvt);
    add("fpgm", m_fpgm);
    add("glyf", glyf);
    add("head", head);
    add("hhea", m_hhea);
    add("hmtx", m_hmtx);
    add("loca", loca);
    add("maxp", m_maxp);
    add("prep", m_prep);

    const int n = int(out.size());
    int power = 1, log2 = 0;
    // Finds the largest power of two not above n for the directory's search fields: 9 tables give
    // 8 and 3, written as 128, 3 and 144 - 128 = 16.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    append32(file, 0x00010000);
    append16(file, quint16(n));
    append16(file, quint16(power * 16));
    append16(file, quint16(log2));
    append16(file, quint16(n * 16 - power * 16));
    quint32 offset = quint32(12 + n * 16);
    qsizetype headAt = -1;
    for (const auto& [tag, table] : out) {
        file.append(tag);
        append32(file, checksum(*table));
        append32(file, offset);
        append32(file, quint32(table->size()));
        if (tag == "head")
            headAt = offset;
        // Rounded up to four bytes exactly as the loop below pads the tables; if the two differed,
        // the offsets would point at the wrong bytes.
        offset += quint32((table->size() + 3) & ~qsizetype(3));
    }
    for (const auto& [tag, table] : out) {
        file.append(*table);
        while (file.size() % 4)
            file.append('\0');
    }
    // The sum is taken while the adjustment field is still 0. Storing the constant minus that sum
    // makes the finished file add up to the constant.
    if (headAt >= 0)
        put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

} // namespace report::sfnt
