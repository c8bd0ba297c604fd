// Long runs: pages written to the page store as they close and read back to be drawn,
// rows read through a forward cursor. A stored run, with rows in memory or through the
// cursor, prints exactly what the in-memory layout prints, page by page.

#include "PayslipFixture.h"

#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/PageStore.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace report;
using namespace report_fixtures;

// The first difference between two page plans, or empty when they print the same.
QString firstDifference(const Document& a, const Document& b)
{
    if (a.pageCount() != b.pageCount())
        return QStringLiteral("pages %1 / %2").arg(a.pageCount()).arg(b.pageCount());
    for (int p = 0; p < a.pageCount(); ++p) {
        const auto pa = a.pageAt(p), pb = b.pageAt(p);
        const QString where = QStringLiteral("page %1").arg(p + 1);
        if (pa->bands.size() != pb->bands.size())
            return where + QStringLiteral(": bands %1 / %2").arg(pa->bands.size()).arg(pb->bands.size());
        for (qsizetype i = 0; i < pa->bands.size(); ++i) {
            const PlacedBand& x = pa->bands[i];
            const PlacedBand& y = pb->bands[i];
            const QString band = where + QStringLiteral(" band %1").arg(x.name);
            if (x.name != y.name || x.kind != y.kind || x.rect != y.rect || x.row != y.row || x.repeated != y.repeated
                || x.elements.size() != y.elements.size())
                return band + QStringLiteral(" differs from %1").arg(y.name);
            for (qsizetype j = 0; j < x.elements.size(); ++j) {
                const PlacedElement& e = x.elements[j];
                const PlacedElement& f = y.elements[j];
                if (e.text != f.text || e.element.rect != f.element.rect || e.element.kind != f.element.kind
                    || e.element.name != f.element.name || e.element.font.family != f.element.font.family
                    || e.element.font.pointSize != f.element.font.pointSize || e.element.font.bold != f.element.font.bold
                    || e.element.align != f.element.align || e.imageData != f.imageData || e.lines != f.lines
                    || keyText(e.value) != keyText(f.value) || e.value.index() != f.value.index())
                    return band + QStringLiteral(" element %1: \"%2\" / \"%3\"").arg(j).arg(e.text, f.text);
            }
        }
    }
    return {};
}

// The process's resident memory now, in KB (Linux).
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The system's temporary folder pointed at a fresh folder for the test.
class TemporaryFolder
{
public:
    TemporaryFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toLocal8Bit()); }
    ~TemporaryFolder()
    {
        if (m_old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QString path() const { return m_dir.path(); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

TEST(PageStore, TwoThousandStoredPagesPrintAsTheInMemoryLayout)
{
    const auto rows = payslipRows(2000);
    const Document memory = layout(payslipReport(), table(rows));
    ASSERT_EQ(memory.pageCount(), 2000);
    EXPECT_FALSE(memory.isStored());

    TemporaryFolder tmp;
    const long before = residentKb();
    long peak = before;
    const Progress watch{[&](int, int) {
        peak = std::max(peak, residentKb());
        return true;
    }};
    const DataSource cursor = cursorOver(rows);
    Document stored = layout(payslipReport(), cursor, &watch, PageStorage::TemporaryFile);
    ASSERT_TRUE(stored.isStored());
    EXPECT_EQ(firstDifference(memory, stored), QString());
    EXPECT_EQ(stored.texts(1999).filter(QStringLiteral("Página")), QStringList{QStringLiteral("Página 2000 de 2000")});
    EXPECT_EQ(stored.texts(0).filter(QStringLiteral("Página")), QStringList{QStringLiteral("Página 1 de 2000")});
    EXPECT_TRUE(stored.texts(1234).contains(QStringLiteral("SERVIDOR NÚMERO 1235")));

    // Memory: the cursor held a bond's rows and a few more, never the run; the process
    // grew by far less than the in-memory pages take (these pages are ~25 KB each).
    EXPECT_LE(cursor.peakHeldRows(), 2 * 13 + 3);
    EXPECT_LT(peak - before, 20 * 1024) << "grew " << (peak - before) << " KB";
    // The logo is in the file once, not once per page.
    EXPECT_LT(stored.store->fileSize(), qint64(2000) * 16 * 1024);

    // The store's file lives as long as the document and its copies (where the system
    // allows, it has no name in the folder at all).
    EXPECT_LE(tmp.files().size(), 1);
    Document copy = stored;
    stored = Document{};
    EXPECT_EQ(copy.texts(1999).filter(QStringLiteral("Página")), QStringList{QStringLiteral("Página 2000 de 2000")});
    copy = Document{};
    EXPECT_EQ(tmp.files(), QStringList());
}

// Every kind of value, colour and look a page can hold comes back from the store as it
// was appended, also past the looks the store keeps once (written with each element).
TEST(PageStore, EveryValueColourAndLookComesBackAsAppended)
{
    auto element = [](const QString& name, const Value& v, const QString& text) {
        PlacedElement pe;
        pe.element.name = name;
        pe.element.kind = ElementKind::Field;
        pe.element.rect = QRectF(1.5, 2.25, 30, 4);
        pe.element.text = QStringLiteral("caption");
        pe.value = v;
        pe.text = text;
        return pe;
    };
    Page page;
    PlacedBand band;
    band.name = QStringLiteral("detalhe");
    band.kind = BandKind::GroupHeader;
    band.group = 2;
    band.rect = QRectF(10, 20, 190, 12.5);
    band.background = QColor::fromHsv(120, 40, 200);
    band.borderBottom = true;
    band.repeated = true;
    band.row = 7;
    const std::vector<Value> values = {Value(), Value(QString()), Value(QStringLiteral("")), Value(QStringLiteral("outro")),
                                       Value(sys::Currency::fromRaw(-123456)), Value(QDate(2024, 2, 29)), Value(QDate()),
                                       Value(QDateTime(QDate(2024, 5, 31), QTime(17, 45, 1))), Value(std::int64_t(-5)),
                                       Value(0.1), Value(QByteArray("\x00\x01z", 3))};
    for (size_t i = 0; i < values.size(); ++i)
        band.elements << element(QStringLiteral("v%1").arg(i), values[i], QStringLiteral("texto %1").arg(i));
    PlacedElement same = element(QStringLiteral("same"), Value(QStringLiteral("caption")), QStringLiteral("caption"));
    same.element.color = QColor(10, 20, 30, 128);
    same.element.background = QColor::fromCmykF(0.1, 0.2, 0.3, 0.4);
    same.element.font = Font::courier(6.5, true);
    same.element.font.italic = true;
    same.element.align = Align::Justify;
    same.element.wordWrap = same.element.autoGrow = true;
    same.element.rotation = 270;
    same.lines = {QStringLiteral("primeira"), QString(), QStringLiteral("última")};
    same.paragraphEnds = {false, true, true};
    same.lineHeight = 2.875;
    band.elements << same;
    page.bands << band;

    Page many; // more distinct looks than the store keeps once
    PlacedBand wide;
    for (int i = 0; i < 4200; ++i)
        wide.elements << element(QStringLiteral("e%1").arg(i), Value(std::int64_t(i)), QString::number(i));
    many.bands << wide;

    PageStore store;
    store.append(page);
    store.append(many);
    store.append(page);
    for (int index : {0, 2}) {
        const Page back = store.read(index);
        ASSERT_EQ(back.bands.size(), 1);
        const PlacedBand& b = back.bands[0];
        EXPECT_EQ(b.name, band.name);
        EXPECT_EQ(b.kind, band.kind);
        EXPECT_EQ(b.group, 2);
        EXPECT_EQ(b.rect, band.rect);
        EXPECT_EQ(b.background, band.background);
        EXPECT_TRUE(b.borderBottom && !b.borderTop && b.repeated);
        EXPECT_EQ(b.row, 7);
        ASSERT_EQ(b.elements.size(), band.elements.size());
        for (qsizetype i = 0; i < b.elements.size(); ++i) {
            const PlacedElement& x = b.elements[i];
            const PlacedElement& y = band.elements[i];
            EXPECT_EQ(x.value, y.value) << i;
            EXPECT_EQ(x.text.isNull(), y.text.isNull()) << i;
            EXPECT_EQ(x.text, y.text);
            EXPECT_EQ(x.element.text, y.element.text);
            EXPECT_EQ(x.element.rect, y.element.rect);
            EXPECT_EQ(x.element.name, y.element.name);
            EXPECT_EQ(x.lines, y.lines);
            EXPECT_EQ(x.paragraphEnds, y.paragraphEnds);
            EXPECT_EQ(x.lineHeight, y.lineHeight);
        }
        EXPECT_TRUE(std::get<QString>(b.elements[1].value).isNull());
        EXPECT_FALSE(std::get<QString>(b.elements[2].value).isNull());
        const ElementLook& l = b.elements.back().element;
        EXPECT_EQ(l.color, same.element.color);
        EXPECT_EQ(l.background, same.element.background);
        EXPECT_EQ(l.font.family, QStringLiteral("Courier New"));
        EXPECT_TRUE(l.font.bold && l.font.italic && !l.font.underline);
        EXPECT_EQ(l.font.pointSize, 6.5);
        EXPECT_EQ(l.align, Align::Justify);
        EXPECT_TRUE(l.wordWrap && l.autoGrow);
        EXPECT_EQ(l.rotation, 270);
    }
    const Page back = store.read(1);
    ASSERT_EQ(back.bands.size(), 1);
    ASSERT_EQ(back.bands[0].elements.size(), 4200);
    for (int i : {0, 4095, 4096, 4199}) {
        EXPECT_EQ(back.bands[0].elements[i].element.name, QStringLiteral("e%1").arg(i));
        EXPECT_EQ(back.bands[0].elements[i].value, Value(std::int64_t(i)));
    }
}

TEST(PageStore, LongTextsRepeatedOnEveryPageAreKeptOnceAndComeBackAsAppended)
{
    // A form's grid: the same long text and its lines on every page, another on one page,
    // a long caption apart from its text, and texts past what the store keeps once.
    auto memo = [](const QString& text, const QString& caption) {
        PlacedElement pe;
        pe.element.kind = ElementKind::Label;
        pe.element.rect = QRectF(0, 40.5, 195.9, 4);
        pe.element.text = caption;
        pe.text = text;
        pe.value = text;
        pe.lines = text.split(u'\n');
        pe.paragraphEnds = QList<bool>(pe.lines.size(), true);
        pe.lineHeight = 3;
        return pe;
    };
    QStringList linhas;
    for (int i = 0; i < 66; ++i)
        linhas << QStringLiteral("|%1|%2|").arg(i, 2).arg(QString(80, i % 2 ? u'_' : u' '));
    const QString grade = linhas.join(u'\n');
    const QString outra = QString(grade).replace(u'_', u'-');
    const QString enorme = QString(700 * 1024, u'x'); // two of these pass the store's budget
    std::vector<Page> pages;
    for (int i = 0; i < 200; ++i) {
        Page p;
        PlacedBand b;
        b.name = QStringLiteral("ficha");
        b.elements << memo(i == 7 ? outra : grade, i == 9 ? QString(300, u'c') : grade);
        p.bands << b;
        pages.push_back(p);
    }
    for (const QChar c : {u'y', u'z'}) {
        Page p;
        PlacedBand b;
        b.elements << memo(QString(enorme).replace(u'x', c) + QStringLiteral("\nfim"), QString());
        p.bands << b;
        pages.push_back(p);
    }
    PageStore store;
    for (int i = 0; i < 200; ++i)
        store.append(pages[size_t(i)]);
    // The grid is kept once: a page names it in a few bytes (written whole, a page takes
    // over 500 compressed bytes).
    EXPECT_LT(store.fileSize(), 200 * 100);
    for (size_t i = 200; i < pages.size(); ++i)
        store.append(pages[i]);
    for (int i : {0, 7, 9, 199, 200, 201}) {
        const PlacedElement& want = pages[size_t(i)].bands[0].elements[0];
        const Page back = store.read(i);
        ASSERT_EQ(back.bands.size(), 1) << i;
        ASSERT_EQ(back.bands[0].elements.size(), 1) << i;
        const PlacedElement& got = back.bands[0].elements[0];
        EXPECT_EQ(got.text, want.text) << i;
        EXPECT_EQ(got.element.text, want.element.text) << i;
        EXPECT_EQ(got.value, want.value) << i;
        EXPECT_EQ(got.lines, want.lines) << i;
        EXPECT_EQ(got.paragraphEnds, want.paragraphEnds) << i;
    }
}

TEST(PageStore, AStoppedRunLeavesNoFile)
{
    const auto rows = payslipRows(300);
    TemporaryFolder tmp;
    for (bool useCursor : {false, true}) {
        const DataSource data = useCursor ? cursorOver(rows) : table(rows);
        int rowsRead = 0;
        const Progress stop{[&](int done, int) {
            rowsRead = done;
            return done < 2600;
        }};
        EXPECT_THROW(layout(payslipReport(), data, &stop, PageStorage::TemporaryFile), Cancelled);
        EXPECT_LT(rowsRead, 2600 + 64) << "stops within the rows";
        EXPECT_EQ(tmp.files(), QStringList()) << "cursor " << useCursor;
    }
}

TEST(PageStore, OutputsReadTheStore)
{
    const auto rows = payslipRows(40);
    const Document memory = layout(payslipReport(), table(rows));
    const Document stored = layout(payslipReport(), cursorOver(rows), nullptr, PageStorage::TemporaryFile);
    ASSERT_EQ(stored.pageCount(), 40);
    EXPECT_EQ(exportText(stored), exportText(memory));
    EXPECT_EQ(exportHtml(stored), exportHtml(memory));
    const QImage last = renderPage(stored, 39, 60);
    EXPECT_EQ(last, renderPage(memory, 39, 60));
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        last.save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "-contracheque-40.png");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("contracheques.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(stored, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 40);
    EXPECT_TRUE(pages[39].contains(QStringLiteral("Página 40 de 40"))) << pages[39].toStdString();
    EXPECT_TRUE(pages[39].contains(QStringLiteral("SERVIDOR NÚMERO 40")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("/Subtype /Image"), 1);
}

TEST(ForwardCursor, HoldsThePreviousCurrentAndNextRows)
{
    const auto rows = payslipRows(3, 4);
    const DataSource c = cursorOver(rows);
    EXPECT_TRUE(c.isCursor());
    EXPECT_EQ(c.expectedRows(), 12);
    EXPECT_EQ(c.rowCount(), 0);
    ASSERT_TRUE(c.hasRow(0));
    EXPECT_EQ(c.value(1, QStringLiteral("EVENTO")), Value(std::int64_t(2))); // the next row, read ahead
    EXPECT_EQ(c.rowCount(), 2);
    c.release(1);
    EXPECT_THROW(c.value(0, QStringLiteral("EVENTO")), std::logic_error); // let go of
    EXPECT_EQ(c.value(1, QStringLiteral("MATRICULA")), Value(QStringLiteral("0000001")));
    EXPECT_TRUE(isNull(c.value(12, QStringLiteral("EVENTO")))); // past the end
    EXPECT_FALSE(c.hasRow(12));
    EXPECT_TRUE(c.hasRow(11));
    EXPECT_TRUE(isNull(c.value(-1, QStringLiteral("EVENTO"))));

    DataSource d = cursorOver(rows);
    EXPECT_THROW(d.sortBy({QStringLiteral("NOME")}), std::logic_error);
    EXPECT_THROW(d.appendRow(rows[0]), std::logic_error);
    EXPECT_THROW(d.filtered([](const DataSource&, int) { return true; }), std::logic_error);

    // A cursor with no rows lays out as an empty table does.
    const std::vector<std::vector<Value>> none;
    EXPECT_EQ(firstDifference(layout(payslipReport(), table(none)), layout(payslipReport(), cursorOver(none))),
              QString());
}

} // namespace
