#include "ReportFixtures.h"

#include "platform/report/Export.h"
#include "platform/report/Format.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <gtest/gtest.h>

namespace render_test {

namespace {

using report_fixtures::run;

// One entry of a zip archive (an .xlsx) as text, through `unzip` or Python's zipfile.
QString zipEntry(const QString& archive, const QString& entry)
{
    QProcess p;
    p.start("unzip", {"-p", archive, entry});
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString::fromUtf8(p.readAllStandardOutput());
    return run("python3", {"-c", "import sys,zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))",
                           archive, entry});
}

// The first sheet of an .xlsx read back: "A1" -> the cell's text (shared strings
// resolved) or number as written.
std::map<QString, QString> readSheet(const QString& archive)
{
    QStringList shared;
    QXmlStreamReader ss(zipEntry(archive, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    std::map<QString, QString> cells;
    QXmlStreamReader sh(zipEntry(archive, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sh.atEnd()) {
        if (sh.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sh.name() == u"c") {
            ref = sh.attributes().value("r").toString();
            type = sh.attributes().value("t").toString();
        } else if (sh.name() == u"v") {
            const QString v = sh.readElementText();
            // Numbers as the shortest text that reads back the same (0.07, not 0.07000000000000001).
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : QString::number(v.toDouble(), 'g', 15);
        }
    }
    return cells;
}

// The cells of one sheet row, in column order, joined by " | ".
QString sheetRow(const std::map<QString, QString>& cells, int row)
{
    std::map<int, QString> ordered;
    static const QRegularExpression refRe(QStringLiteral("^([A-Z]+)(\\d+)$"));
    for (const auto& [ref, value] : cells) {
        const auto m = refRe.match(ref);
        if (!m.hasMatch() || m.captured(2).toInt() != row)
            continue;
        int col = 0;
        for (QChar ch : m.captured(1))
            col = col * 26 + (ch.unicode() - 'A' + 1);
        ordered[col] = value;
    }
    QStringList out;
    for (const auto& [col, value] : ordered)
        out << value;
    return out.join(QStringLiteral(" | "));
}

// Position of each needle in the haystack, in order; -1 where one is missing or out of order.
bool appearInOrder(const QString& text, const QStringList& needles, QString* missing)
{
    qsizetype from = 0;
    for (const QString& n : needles) {
        const qsizetype at = text.indexOf(n, from);
        if (at < 0) {
            *missing = n;
            return false;
        }
        from = at + n.size();
    }
    return true;
}

class RenderedReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    report::Document doc;
};

TEST_F(RenderedReport, PdfCarriesFrameGroupsTotalsAndPageCount)
{
    ASSERT_EQ(doc.pageCount(), 2);
    QString error;
    ASSERT_TRUE(report::writePdf(doc, path("folha.pdf"), &error)) << error.toStdString();
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        QFile::copy(path("folha.pdf"), qEnvironmentVariable("ZZ_KEEP_REPORT"));
    const QString text = run("pdftotext", {"-layout", path("folha.pdf"), "-"});
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    QString missing;
    // Page 1: frame, column titles, first organ with both its sectors and totals.
    EXPECT_TRUE(appearInOrder(pages[0],
                              {"CLIENTE:", "PREFEITURA MUNICIPAL DE SÃO TESTE", "Data/Hora: 31/05/2024 17:45:00",
                               "SISTEMA:", "FOLHA DE PAGAMENTO", "RELATÓRIO:", "FOLHA DE PAGAMENTO POR SETOR",
                               "Página 1 de 2", "Matrícula", "Valor", "Órgão: 01 - SECRETARIA DE ADMINISTRAÇÃO",
                               "Setor:", "ADM-1", "0000001", "100.000.079-19", "1.234,56", "Total do setor",
                               "18.518,40", "ADM-2", "0,01", "Total do setor", "0,15", "Total do órgão", "18.518,55"},
                              &missing))
        << "missing or out of order: " << missing.toStdString() << "\n" << pages[0].toStdString();
    EXPECT_TRUE(appearInOrder(pages[0], {"PREFEITURA MUNICIPAL DE SÃO TESTE", "CNPJ: 12.345.678/0001-95",
                                         "RUA DAS FLORES, 100 - CENTRO - SÃO TESTE/CE"},
                              &missing))
        << missing.toStdString();
    // Page 2: the second organ, its totals and the grand total with the bond count.
    EXPECT_TRUE(appearInOrder(pages[1],
                              {"RELATÓRIO:", "Página 2 de 2", "Matrícula", "Órgão: 02 - SECRETARIA DE EDUCAÇÃO",
                               "EDU-1", "2.000,00", "Total do setor", "30.000,00", "EDU-2", "100,10", "Total do setor",
                               "1.501,50", "Total do órgão", "31.501,50", "TOTAL GERAL", "Vínculos:", "60", "50.020,05",
                               "CNPJ: 12.345.678/0001-95"},
                              &missing))
        << "missing or out of order: " << missing.toStdString() << "\n" << pages[1].toStdString();
    EXPECT_FALSE(pages[0].contains("TOTAL GERAL"));
    EXPECT_FALSE(pages[1].contains("ADM-1"));
}

TEST_F(RenderedReport, PagesPaintTheLogoAndRules)
{
    const QImage page = report::renderPage(doc, 0, 60);
    ASSERT_FALSE(page.isNull());
    // The logo sits at the top-left inside the margins (10 mm, 8 mm): blue, not white.
    const QColor logo = page.pixelColor(int(22 * 60 / 25.4), int(14 * 60 / 25.4));
    EXPECT_LT(logo.red(), 100);
    EXPECT_GT(logo.blue(), 120);
    // A BMP logo prints as well.
    report::Report r = report_fixtures::payrollReport();
    r.bands.first().element(QStringLiteral("frameLogo"))->imageData = report_fixtures::logoBytes("BMP");
    const QImage bmpPage = report::renderPage(report::layout(r, report_fixtures::payroll(2)), 0, 60);
    EXPECT_GT(bmpPage.pixelColor(int(22 * 60 / 25.4), int(14 * 60 / 25.4)).blue(), 120);
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        page.save(qEnvironmentVariable("ZZ_KEEP_REPORT") + ".png");
}

TEST_F(RenderedReport, ALogoOnEveryPageIsEmbeddedOnce)
{
    const report::Document many = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll(40));
    ASSERT_GE(many.pageCount(), 4);
    QString error;
    ASSERT_TRUE(report::writePdf(many, path("logo.pdf"), &error)) << error.toStdString();
    QFile f(path("logo.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("/Subtype /Image"), 1);
}

TEST_F(RenderedReport, AStoppedRunLeavesNoFile)
{
    const report::Document many = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll(40));
    ASSERT_GE(many.pageCount(), 3);
    int seen = 0;
    report::Progress stopAtTwo{[&](int done, int total) {
        EXPECT_EQ(total, many.pageCount());
        seen = done;
        return done < 2;
    }};
    QString error;
    EXPECT_FALSE(report::writePdf(many, path("parado.pdf"), &error, &stopAtTwo));
    EXPECT_EQ(error, QStringLiteral("Geração do relatório cancelada."));
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(QFile::exists(path("parado.pdf")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // An earlier file of that name stays as it was.
    ASSERT_TRUE(report::writePdf(doc, path("anterior.pdf"), &error)) << error.toStdString();
    const QByteArray before = [&] { QFile f(path("anterior.pdf")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(report::writePdf(many, path("anterior.pdf"), &error, &stopAtTwo));
    QFile after(path("anterior.pdf"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // The layout stops as well, within the rows it reads.
    int rowsRead = 0;
    report::Progress stopEarly{[&](int done, int) {
        rowsRead = done;
        return done < 30;
    }};
    EXPECT_THROW(report::layout(report_fixtures::payrollReport(), report_fixtures::payroll(40), &stopEarly),
                 report::Cancelled);
    EXPECT_LT(rowsRead, 100);
}

TEST_F(RenderedReport, SpreadsheetHoldsTypedValues)
{
    QString error;
    ASSERT_TRUE(report::writeXlsx(doc, path("folha.xlsx"), &error)) << error.toStdString();
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        QFile::copy(path("folha.xlsx"), qEnvironmentVariable("ZZ_KEEP_REPORT") + ".xlsx");
    const QString sheet = zipEntry(path("folha.xlsx"), "xl/worksheets/sheet1.xml");
    const QString strings = zipEntry(path("folha.xlsx"), "xl/sharedStrings.xml");
    ASSERT_TRUE(sheet.contains("<sheetData>")) << sheet.toStdString();
    // Amounts are numeric cells (no t="s"), dates are serial numbers, texts are shared strings.
    static const QRegularExpression numericCell(QStringLiteral("<c r=\"[A-Z]+\\d+\"(?: s=\"\\d+\")?><v>([^<]+)</v></c>"));
    QStringList numbers;
    for (auto it = numericCell.globalMatch(sheet); it.hasNext();)
        numbers << it.next().captured(1);
    EXPECT_TRUE(numbers.contains("50020.05")) << numbers.join(' ').toStdString();
    EXPECT_TRUE(numbers.contains("18518.4"));
    EXPECT_TRUE(numbers.contains("1234.56"));
    EXPECT_TRUE(numbers.contains("60"));
    EXPECT_TRUE(numbers.contains(QString::number(QDate(1899, 12, 30).daysTo(QDate(2020, 1, 2)))));
    EXPECT_TRUE(strings.contains("TOTAL GERAL"));
    EXPECT_TRUE(strings.contains("100.000.079-19"));
    // The page header prints once and page footers not at all.
    EXPECT_EQ(strings.count("FOLHA DE PAGAMENTO POR SETOR"), 1);
    EXPECT_FALSE(strings.contains("CNPJ:"));
    // One sheet row per printed line: a row for each bond.
    EXPECT_GE(sheet.count("<row "), 60);
}

TEST_F(RenderedReport, TextExportKeepsColumns)
{
    const QString text = report::exportText(doc);
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        report::writeText(doc, qEnvironmentVariable("ZZ_KEEP_REPORT") + ".txt");
    const QStringList lines = text.split(u'\n');
    auto lineWith = [&](const QString& s) {
        for (const QString& l : lines)
            if (l.contains(s))
                return l;
        return QString();
    };
    const QString first = lineWith("0000001");
    const QString grand = lineWith("TOTAL GERAL");
    ASSERT_FALSE(first.isEmpty()) << text.toStdString();
    ASSERT_FALSE(grand.isEmpty());
    EXPECT_TRUE(first.contains("SERVIDOR NÚMERO 1 "));
    EXPECT_TRUE(first.trimmed().endsWith("1.234,56"));
    // Amounts are right-aligned on the same column.
    EXPECT_EQ(first.indexOf("1.234,56") + 8, grand.indexOf("50.020,05") + 9) << first.toStdString() << "\n"
                                                                             << grand.toStdString();
    EXPECT_EQ(text.count("Página 1 de 2"), 1);
    EXPECT_EQ(text.count("Página 2 de 2"), 1);
    QString error;
    ASSERT_TRUE(report::writeText(doc, path("folha.txt"), &error));
    QFile f(path("folha.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), text);
}

TEST_F(RenderedReport, HtmlExportEscapesAndPlacesTexts)
{
    report::Report r = report_fixtures::payrollReport();
    report::DataSource ds = report_fixtures::payroll(1);
    ds.setValue(0, "NOME", QStringLiteral("<script>alert(1)</script> & CIA"));
    const QString html = report::exportHtml(report::layout(r, ds));
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; CIA"));
    EXPECT_TRUE(html.contains("Página 1 de 2"));
    EXPECT_TRUE(html.contains("data:image/png;base64,"));
}

TEST(ReportOutput, VerticalTextReadsUpwardsInItsBox)
{
    report::Report r;
    r.page = report::PageSetup::custom(165, 203).margins(10, 10, 10, 10);
    report::Band b(QStringLiteral("b"), report::BandKind::Detail, 60);
    b.add(report::Element::box(QRectF(0, 0, 12, 50)));
    b.add(report::Element::label(QStringLiteral("Identificação do Empregador"), QRectF(2, 2, 8, 46), report::Align::Center)
              .rotated(90)
              .size(10));
    r.addBand(b);
    report::DataSource one(QStringList{"X"});
    one.appendRow(std::vector<report::Value>{report::Value(QStringLiteral("x"))});
    const QImage img = report::renderPage(report::layout(r, one), 0, 100);
    // Ink of the text inside the box (the box's outline left out): tall and narrow.
    const double px = 100 / 25.4;
    QRect ink;
    for (int y = int(13 * px); y < int(57 * px); ++y)
        for (int x = int(12 * px); x < int(19 * px); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 4 * ink.width()) << ink.width() << "x" << ink.height();
}

TEST(ReportOutput, JustifiedMemoFillsItsLinesButTheLast)
{
    // Rightmost ink of the first and of the last line of a wrapped text.
    auto edges = [](report::Align align) {
        report::Report r;
        r.page = report::PageSetup::custom(165, 203).margins(10, 10, 10, 10);
        report::Band b(QStringLiteral("b"), report::BandKind::Detail, 10);
        report::Element memo = report::Element::memo(
            QStringLiteral("Venho requerer a Vossa Senhoria a concessão de férias regulamentares relativas ao "
                           "período aquisitivo indicado, nos termos da legislação em vigor. Nestes termos, peço deferimento."),
            QRectF(0, 0, 100, 5));
        memo.align = align;
        memo.font.pointSize = 10;
        b.add(memo);
        r.addBand(b);
        report::DataSource one(QStringList{"X"});
        one.appendRow(std::vector<report::Value>{report::Value(QStringLiteral("x"))});
        const report::Document doc = report::layout(r, one);
        const report::PlacedElement& pe = doc.pages[0].bands[0].elements[0];
        const QImage img = report::renderPage(doc, 0, 150);
        const double px = 150 / 25.4;
        auto rightInk = [&](int line) {
            int right = 0;
            const int top = int((10 + line * pe.lineHeight) * px) + 1, bottom = int((10 + (line + 1) * pe.lineHeight) * px) - 1;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 128)
                        right = std::max(right, x);
            return right / px - 10; // mm from the memo's left edge
        };
        return std::make_pair(rightInk(0), rightInk(int(pe.lines.size()) - 1));
    };
    const auto left = edges(report::Align::Left);
    const auto justified = edges(report::Align::Justify);
    EXPECT_GT(justified.first, 99.0) << "a justified line reaches the right edge";
    EXPECT_LT(left.first, justified.first - 1.0);
    EXPECT_NEAR(justified.second, left.second, 0.2) << "the last line is not stretched";
}

// A PDF run lays each repeated line of text out once and draws it again where QPainter
// would draw it itself: every word sits where painting each page on its own puts it.
TEST(ReportOutput, PdfTextSitsWherePaintingEachPageAloneSetsIt)
{
    using report::Align;
    using report::Element;
    report::Report r;
    r.page = report::PageSetup::letter().margins(10, 10, 10, 10);
    report::Band b(QStringLiteral("b"), report::BandKind::Detail, 120);
    b.pageBreakAfter = true;
    double y = 0;
    for (Align a : {Align::Left, Align::Center, Align::Right}) {
        b.add(Element::label(QStringLiteral("Matrícula:"), QRectF(0, y, 60, 4), a).withFont(report::Font::arial(8, true)));
        Element nome = Element::column(QStringLiteral("NOME"), QRectF(60, y, 80, 4));
        nome.align = a;
        b.add(nome);
        b.add(Element::label(QStringLiteral("blanks after   "), QRectF(140, y, 50, 4), a).withFont(report::Font::courier(6.5)));
        y += 5;
    }
    b.add(Element::label(QStringLiteral("tab\there"), QRectF(0, y, 60, 4)));
    b.add(Element::label(QStringLiteral("duas\nlinhas"), QRectF(60, y, 60, 8)));
    y += 10;
    for (Align a : {Align::Left, Align::Center, Align::Right, Align::Justify}) {
        Element memo = Element::memo(QStringLiteral("Declaro para os devidos fins que o servidor acima exerce suas "
                                                    "funções neste órgão, cumprindo a carga horária."),
                                     QRectF(0, y, 90, 4));
        memo.align = a;
        b.add(memo);
        y += 14;
    }
    r.addBand(b);
    report::DataSource rows(QStringList{QStringLiteral("NOME")});
    for (const char* nome : {"JOSÉ DA SILVA", "MARIA DAS DORES", "JOSÉ DA SILVA"})
        rows.appendRow(std::vector<report::Value>{report::Value(QString::fromUtf8(nome))});
    const report::Document doc = report::layout(r, rows);
    ASSERT_EQ(doc.pageCount(), 3);

    QTemporaryDir dir;
    const QString run1 = dir.filePath(QStringLiteral("run.pdf")), pages = dir.filePath(QStringLiteral("pages.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(doc, run1, &error)) << error.toStdString();
    report_fixtures::paintWithQtWriter(doc, pages, QPageSize::Letter);
    auto words = [](const QString& pdf) {
        QStringList out;
        for (const QString& line : run("pdftotext", {"-bbox", pdf, "-"}).split(u'\n'))
            if (line.contains(QStringLiteral("<word")))
                out << line.trimmed();
        return out;
    };
    const QStringList expected = words(pages);
    ASSERT_GT(expected.size(), 60);
    EXPECT_TRUE(expected.join(u' ').contains(QStringLiteral(">Matrícula:<")));
    EXPECT_EQ(words(run1), expected);
}

TEST(ReportOutput, ChartPagesThroughItsBars)
{
    auto chart = std::make_shared<report::ChartData>();
    chart->title = QStringLiteral("Bruto por Órgão");
    for (int i = 1; i <= 16; ++i) {
        chart->labels << QStringLiteral("%1-ORGAO %1").arg(i, 2, 10, QChar(u'0'));
        chart->values.push_back(sys::Currency::fromCents(10000 * i + i));
    }
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    report::FrameOptions fo;
    fo.title = QStringLiteral("GRÁFICOS DA FOLHA DE PAGAMENTO");
    report::addPageFrame(r, report_fixtures::entity(), fo);
    report::Band band(QStringLiteral("chart"), report::BandKind::Detail, 150);
    band.pageBreakAfter = true;
    band.add(report::Element::barChart(chart, QRectF(0, 2, r.width(), 145)));
    r.addBand(band);
    const report::Document doc = report::layout(r, report::chartPageRows(*chart));
    ASSERT_EQ(doc.pageCount(), 2);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(report::writePdf(doc, dir.filePath("grafico.pdf"), &error)) << error.toStdString();
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        QFile::copy(dir.filePath("grafico.pdf"), qEnvironmentVariable("ZZ_KEEP_REPORT") + ".chart.pdf");
    const QStringList pages = run("pdftotext", {"-layout", dir.filePath("grafico.pdf"), "-"}).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    // Fifteen bars on the first page, the sixteenth alone on the second, values with the mask.
    EXPECT_TRUE(pages[0].contains("1.500,15")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("100,01"));
    EXPECT_FALSE(pages[0].contains("1.600,16"));
    EXPECT_TRUE(pages[1].contains("1.600,16")) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains("1.500,15"));
    EXPECT_TRUE(pages[1].contains("Página 2 de 2"));
    // Exports carry the bars as data.
    const QString text = report::exportText(doc);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("16-ORGAO 16 +1\\.600,16")))) << text.toStdString();
    ASSERT_TRUE(report::writeXlsx(doc, dir.filePath("grafico.xlsx"), &error)) << error.toStdString();
    const QString sheet = zipEntry(dir.filePath("grafico.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<v>1600.16</v>")) << sheet.toStdString();
    EXPECT_TRUE(report::exportHtml(doc).contains("alt=\"Bruto por Órgão\""));
    // An empty chart still prints its page.
    EXPECT_EQ(report::chartPageRows(report::ChartData{}).rowCount(), 1);
}

TEST(ReportOutput, SpreadsheetGivesEveryTextOfALineItsOwnCell)
{
    using namespace report;
    // Tight layouts: amounts 2 mm apart, an amount followed 1 mm later by a description,
    // two texts starting at the same place; the title row's caption sits 0.4 mm off the
    // amounts below it and shares their column.
    Report r;
    r.page = PageSetup::a4().margins(10, 10, 10, 10);
    Band head(QStringLiteral("head"), BandKind::ColumnHeader, 5);
    head.add(Element::label(QStringLiteral("Valor"), QRectF(20, 0, 30.4, 4), Align::Right));
    r.addBand(head);
    Band d(QStringLiteral("d"), BandKind::Detail, 5);
    d.add(Element::column(QStringLiteral("A"), QRectF(20, 0, 30, 4), QStringLiteral("#,##0.00"), Align::Right));
    d.add(Element::column(QStringLiteral("B"), QRectF(52, 0, 20, 4), QStringLiteral("#,##0.00")));
    d.add(Element::column(QStringLiteral("C"), QRectF(40, 0, 34, 4), QStringLiteral("#,##0.00"), Align::Right));
    d.add(Element::column(QStringLiteral("DESCR"), QRectF(75, 0, 50, 4)));
    d.add(Element::label(QStringLiteral("R$"), QRectF(75, 0, 10, 4)));
    r.addBand(d);
    DataSource ds(QStringList{"A", "B", "C", "DESCR"});
    ds.appendRow({{"A", sys::Currency::fromCents(123456)}, {"B", sys::Currency::fromCents(200)},
                  {"C", sys::Currency::fromCents(7)}, {"DESCR", QStringLiteral("SALÁRIO BASE")}});
    ds.appendRow({{"A", sys::Currency::fromCents(-5)}, {"B", sys::Currency::fromCents(1)},
                  {"C", sys::Currency::fromCents(99)}, {"DESCR", QStringLiteral("GRATIFICAÇÃO")}});
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeXlsx(layout(r, ds), dir.filePath("justo.xlsx"), &error)) << error.toStdString();
    const auto cells = readSheet(dir.filePath("justo.xlsx"));
    // Every value of a line in a cell of its own, in the order they print.
    EXPECT_EQ(sheetRow(cells, 2).toStdString(), "1234.56 | 2 | 0.07 | SALÁRIO BASE | R$");
    EXPECT_EQ(sheetRow(cells, 3).toStdString(), "-0.05 | 0.01 | 0.99 | GRATIFICAÇÃO | R$");
    // The caption stands over the first amount's column.
    const auto column = [&](const QString& value) {
        for (const auto& [ref, v] : cells)
            if (v == value)
                return QString(ref).remove(QRegularExpression(QStringLiteral("\\d")));
        return QString();
    };
    EXPECT_EQ(column(QStringLiteral("Valor")), column(QStringLiteral("1234.56")));
    EXPECT_EQ(column(QStringLiteral("1234.56")), column(QStringLiteral("-0.05")));
    EXPECT_EQ(column(QStringLiteral("SALÁRIO BASE")), column(QStringLiteral("GRATIFICAÇÃO")));
}

TEST(ReportOutput, UnwritableTargetsFailWithAMessage)
{
    const report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll(1));
    const QString bad = QStringLiteral("/nonexistent-folder/relatorio");
    QString error;
    EXPECT_FALSE(report::writePdf(doc, bad + ".pdf", &error));
    EXPECT_TRUE(error.contains("relatorio.pdf")) << error.toStdString();
    error.clear();
    EXPECT_FALSE(report::writeXlsx(doc, bad + ".xlsx", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(report::writeText(doc, bad + ".txt", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

} // namespace render_test
