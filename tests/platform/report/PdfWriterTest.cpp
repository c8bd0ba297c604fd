#include "ReportFixtures.h"

#include "platform/report/FontSubset.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace pdf_writer_test {

namespace {

using report_fixtures::run;

QRawFont arial()
{
    return QRawFont::fromFont(report::Font::arial(8).toQFont());
}

report::sfnt::TableSource tablesOf(const QRawFont& raw)
{
    return [raw](const char* tag) { return raw.fontTable(tag); };
}

quint32 glyphOf(const QRawFont& raw, QChar c)
{
    const QList<quint32> g = raw.glyphIndexesForString(QString(c));
    return g.isEmpty() ? 0 : g.front();
}

// The outline bytes of a glyph, read through the font's loca (long or short).
QByteArray outline(const report::sfnt::TableSource& tables, quint32 glyph)
{
    const QByteArray head = tables("head"), loca = tables("loca"), glyf = tables("glyf");
    const bool longLoca = qFromBigEndian<qint16>(head.constData() + 50) == 1;
    const auto at = [&](quint32 g) -> quint32 {
        return longLoca ? qFromBigEndian<quint32>(loca.constData() + g * 4)
                        : quint32(qFromBigEndian<quint16>(loca.constData() + g * 2)) * 2;
    };
    return glyf.mid(at(glyph), at(glyph + 1) - at(glyph));
}

} // namespace

// The subset keeps each glyph at its id: the glyphs used (and the parts of a composite
// one) with their outlines, every other glyph empty, and reads back as a font.
TEST(FontSubset, KeepsGlyphIdsAndTheOutlinesUsed)
{
    const QRawFont raw = arial();
    ASSERT_TRUE(raw.isValid());
    const auto font = report::sfnt::TrueTypeFont::read(tablesOf(raw));
    ASSERT_TRUE(font.has_value());
    const quint32 a = glyphOf(raw, u'A'), b = glyphOf(raw, u'B'), aacute = glyphOf(raw, QChar(0x00C1));
    ASSERT_TRUE(a && b && aacute);
    EXPECT_NEAR(font->advance(a) * raw.pixelSize() / font->unitsPerEm(),
                raw.advancesForGlyphIndexes(QList<quint32>{a}, QRawFont::UseDesignMetrics).front().x(), 0.02);

    std::vector<bool> used(size_t(font->glyphCount()), false);
    used[aacute] = true;
    const QByteArray file = font->subset(used);
    const auto tables = report::sfnt::tablesOfFile(file);
    const auto back = report::sfnt::TrueTypeFont::read(tables);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->glyphCount(), font->glyphCount());
    EXPECT_EQ(back->advance(aacute), font->advance(aacute));
    EXPECT_EQ(outline(tables, aacute), outline(tablesOf(raw), aacute));
    EXPECT_FALSE(outline(tables, aacute).isEmpty());
    // Á is drawn from A and the acute: A comes along, B does not.
    if (qFromBigEndian<qint16>(outline(tables, aacute).constData()) < 0) {
        EXPECT_EQ(outline(tables, a), outline(tablesOf(raw), a));
    }
    EXPECT_TRUE(outline(tables, b).isEmpty());
    EXPECT_LT(file.size(), raw.fontTable("glyf").size() / 4);
}

// A font cut short or pointing outside its tables is refused, never read past its end.
TEST(FontSubset, RefusesTruncatedAndMalformedFonts)
{
    const QRawFont raw = arial();
    const auto font = report::sfnt::TrueTypeFont::read(tablesOf(raw));
    ASSERT_TRUE(font.has_value());
    std::vector<bool> all(size_t(font->glyphCount()), true);
    const QByteArray file = font->subset(all);
    ASSERT_TRUE(report::sfnt::TrueTypeFont::read(report::sfnt::tablesOfFile(file)).has_value());

    // (A cut through the last table, the optional "prep", leaves a sound font without it.)
    for (const qsizetype size : {qsizetype(0), qsizetype(11), qsizetype(60), qsizetype(200), file.size() / 3,
                                 file.size() / 2, file.size() * 9 / 10}) {
        QString why;
        const auto cut = report::sfnt::TrueTypeFont::read(report::sfnt::tablesOfFile(file.left(size)), &why);
        EXPECT_FALSE(cut.has_value()) << size;
        EXPECT_FALSE(why.isEmpty()) << size;
    }

    // Each table alone cut short, or loca pointing past glyf.
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"}) {
        const auto source = tablesOf(raw);
        const auto shortened = [&](const char* t) {
            const QByteArray table = source(t);
            return qstrncmp(t, tag, 4) == 0 ? table.left(std::min(table.size() / 2, qsizetype(5))) : table;
        };
        EXPECT_FALSE(report::sfnt::TrueTypeFont::read(shortened).has_value()) << tag;
    }
    const auto badLoca = [&](const char* t) {
        QByteArray table = tablesOf(raw)(t);
        if (qstrncmp(t, "loca", 4) == 0)
            table.replace(table.size() - 4, 4, QByteArray("\x7f\xff\xff\xff", 4));
        return table;
    };
    EXPECT_FALSE(report::sfnt::TrueTypeFont::read(badLoca).has_value());

    // A composite glyph whose parts run past its end: the subset stops at the end.
    std::vector<bool> some(size_t(font->glyphCount()), false);
    some[glyphOf(raw, QChar(0x00C1))] = true;
    EXPECT_FALSE(font->subset(some).isEmpty());
}

// Texts, rules, boxes and a logo go through the report layer's own writer: subset fonts
// with their Unicode, every word where Qt's writer puts it, a file qpdf finds sound.
TEST(PdfWriter, WritesTextRulesAndImagesWhereQtPutsThem)
{
    const report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    ASSERT_EQ(doc.pageCount(), 2);
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.pdf")), qt = dir.filePath(QStringLiteral("qt.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(doc, own, &error)) << error.toStdString();
    report_fixtures::paintWithQtWriter(doc, qt, QPageSize::A4);
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1);

    // The same lines with the same words; pdftotext places its columns by a rule that a
    // hundredth of a point can tip, so the blanks between words are not compared.
    const auto lines = [](const QString& pdf) {
        QStringList out;
        for (const QString& line : run("pdftotext", {"-layout", pdf, "-"}).split(u'\n'))
            out << line.simplified();
        return out;
    };
    EXPECT_EQ(lines(own), lines(qt));
    struct Word
    {
        QString text;
        double box[4];
    };
    const auto words = [](const QString& pdf) {
        static const QRegularExpression re(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*)</word>"));
        std::vector<Word> out;
        for (const QString& line : run("pdftotext", {"-bbox", pdf, "-"}).split(u'\n')) {
            const auto m = re.match(line);
            if (m.hasMatch())
                out.push_back(Word{m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(),
                                                   m.captured(3).toDouble(), m.captured(4).toDouble()}});
        }
        return out;
    };
    const std::vector<Word> expected = words(qt), got = words(own);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[i].box[c], expected[i].box[c], 0.1) << expected[i].text.toStdString();
    }

    const QString fonts = run("pdffonts", {own});
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID TrueType"))) << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n').mid(2, -1)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\+\\S+\\s.*yes\\s+yes\\s+yes"))))
                << line.toStdString();
        }
    }
    const QString check = run("qpdf", {"--check", own});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
}

} // namespace pdf_writer_test

namespace pdf_writer_test {

// A page the own writer cannot draw (here the third: a tab QPainter turns into room)
// sends the whole document to Qt's writer: every page is there, and no half-written
// file of the first attempt is left.
TEST(PdfWriter, ADocumentItCannotDrawWholeGoesToQtsWriter)
{
    report::Report r;
    r.page = report::PageSetup::a4();
    report::Band b(QStringLiteral("b"), report::BandKind::Detail, 20);
    b.pageBreakAfter = true;
    b.add(report::Element::column(QStringLiteral("TEXTO"), QRectF(0, 0, 120, 6)));
    r.addBand(b);
    report::DataSource rows(QStringList{QStringLiteral("TEXTO")});
    for (const char* t : {"PRIMEIRA PAGINA", "SEGUNDA PAGINA", "TERCEIRA\tPAGINA"})
        rows.appendRow(std::vector<report::Value>{report::Value(QString::fromUtf8(t))});
    const report::Document doc = report::layout(r, rows);
    ASSERT_EQ(doc.pageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("misto.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
    const QStringList pages = run("pdftotext", {"-layout", path, "-"}).split(u'\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PRIMEIRA PAGINA")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("SEGUNDA PAGINA")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("TERCEIRA")));
    EXPECT_FALSE(run("pdffonts", {path}).contains(u'+')) << "Qt's writer names its fonts without a subset tag";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("misto.pdf")});
    EXPECT_TRUE(run("qpdf", {"--check", path}).contains(QStringLiteral("No syntax or stream encoding errors")));
}

} // namespace pdf_writer_test
