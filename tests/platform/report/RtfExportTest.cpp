// The rich-text export read back by a reader of its own (unrtf, from the distribution):
// the same texts on the same pages as the PDF of the same document, each text placed
// where the PDF prints it.

#include "ReportFixtures.h"

#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <algorithm>

namespace rtf_export_test {

namespace {

using report_fixtures::run;

// The words of a text, sorted: two pages that print the same texts give the same list,
// whatever order their reader walks them in.
QStringList wordsOf(const QString& text)
{
    QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::sort(w.begin(), w.end());
    return w;
}

// The pages of an RTF file as unrtf reads them (its HTML output marks each page break).
QStringList rtfPages(const QString& path)
{
    const QString html = run(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--html"), path});
    QStringList pages;
    for (const QString& part : html.split(QStringLiteral("<hr>")))
        pages << QTextDocumentFragment::fromHtml(part).toPlainText();
    return pages;
}

QStringList pdfPages(const QString& path)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Where the PDF prints a word: its left edge and top in points, from pdftotext -bbox.
std::optional<QPointF> pdfWordAt(const QString& path, int page, const QString& word)
{
    const QString xhtml = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page + 1),
                               QStringLiteral("-l"), QString::number(page + 1), path, QStringLiteral("-")});
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(xhtml);
    if (!m.hasMatch())
        return std::nullopt;
    return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

// Where the RTF frame of a text stands: \posx and \posy in points.
std::optional<QPointF> rtfFrameOf(const QString& rtf, const QString& text)
{
    const QRegularExpression re(QStringLiteral("\\\\posx(\\d+)\\\\posy(\\d+)[^{]*\\{[^ ]* %1\\}\\\\par")
                                    .arg(QRegularExpression::escape(text)));
    const auto m = re.match(rtf);
    if (!m.hasMatch())
        return std::nullopt;
    return QPointF(m.captured(1).toDouble() / 20, m.captured(2).toDouble() / 20);
}

} // namespace

TEST(RtfExport, ATwoPageReportReadsBackWithThePdfsTextsInTheirPlaces)
{
    // Two organs, a page each: the page frame with its logo (JPEG), grey organ headers,
    // rules under the column titles and the totals, a bordered summary, accented texts.
    const report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    ASSERT_EQ(doc.pageCount(), 2);
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath(QStringLiteral("folha.rtf"));
    const QString pdfPath = dir.filePath(QStringLiteral("folha.pdf"));
    QString error;
    ASSERT_TRUE(report::writeRtf(doc, rtfPath, &error)) << error.toStdString();
    ASSERT_TRUE(report::writePdf(doc, pdfPath, &error)) << error.toStdString();

    // With ZZ_KEEP_REPORT naming a folder, both files are kept there for a look.
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        for (const QString& f : {rtfPath, pdfPath}) {
            QFile::remove(keep + u'/' + QFileInfo(f).fileName());
            QFile::copy(f, keep + u'/' + QFileInfo(f).fileName());
        }

    const QStringList fromRtf = rtfPages(rtfPath);
    const QStringList fromPdf = pdfPages(pdfPath);
    ASSERT_EQ(fromRtf.size(), 2) << fromRtf.join(QStringLiteral("\n=====\n")).toStdString();
    ASSERT_EQ(fromPdf.size(), 2);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(wordsOf(fromRtf[p]), wordsOf(fromPdf[p])) << "page " << p + 1 << "\nRTF:\n"
                                                            << fromRtf[p].toStdString() << "\nPDF:\n"
                                                            << fromPdf[p].toStdString();
    EXPECT_TRUE(fromRtf[0].contains(QStringLiteral("Órgão: 01 - SECRETARIA DE ADMINISTRAÇÃO")));
    EXPECT_TRUE(fromRtf[1].contains(QStringLiteral("50.020,05")));

    // Laid out: each text's frame where the PDF prints it (a text's frame starts at its
    // left edge; a line of text sits within a point of its frame's top).
    QFile f(rtfPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(f.readAll());
    for (const QString& t : {QStringLiteral("TOTAL GERAL"), QStringLiteral("Matr\\'edcula"), QStringLiteral("Setor:")}) {
        const auto frame = rtfFrameOf(rtf, t);
        ASSERT_TRUE(frame) << t.toStdString();
        const QString word = t.startsWith(u'M') ? QStringLiteral("Matrícula") : t.section(u' ', 0, 0);
        const int page = t.startsWith(u'T') ? 1 : 0;
        const auto printed = pdfWordAt(pdfPath, page, word);
        ASSERT_TRUE(printed) << word.toStdString();
        EXPECT_NEAR(frame->x(), printed->x(), 1.0) << t.toStdString();
        EXPECT_NEAR(frame->y(), printed->y(), 2.0) << t.toStdString();
    }
    // The sheet, the page break, the logo once a page, the rules and the grey bands.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\paperw11906\\paperh16838")));
    EXPECT_EQ(rtf.count(QStringLiteral("\\page\\par")), 1);
    EXPECT_EQ(rtf.count(QStringLiteral("\\jpegblip")), 2);
    EXPECT_GE(rtf.count(QStringLiteral("{\\sn shapeType}{\\sv 20}")), 4);
    EXPECT_EQ(rtf.count(QStringLiteral("{\\sn fillColor}{\\sv %1}").arg(225 + 225 * 256 + 225 * 65536)), 2);
}

TEST(RtfExport, TextsOutsideTheCodePageAndMarkupCharactersReadBack)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    report::Band b(QStringLiteral("detail"), report::BandKind::Title, 10);
    b.add(report::Element::label(QStringLiteral("Custo {anual} \\ 12 € – ção"), QRectF(0, 0, 120, 5)));
    r.addBand(b);
    const report::Document doc = report::layout(r, report::DataSource(QStringList{QStringLiteral("X")}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.rtf"));
    ASSERT_TRUE(report::writeRtf(doc, path));
    const QStringList pages = rtfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Custo {anual} \\ 12 € – ção"))) << pages[0].toStdString();
    EXPECT_TRUE(report::exportRtf(doc).contains(QStringLiteral("\\landscape")));
}

} // namespace rtf_export_test
