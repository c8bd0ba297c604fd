#include "ReportFixtures.h"

#include "platform/report/Layout.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/OwnerOnly.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QToolButton* button(QWidget& w, const QString& tip)
{
    for (auto* b : w.findChildren<QToolButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

TEST(PreviewDialogTest, PagesThroughZoomsAndExports)
{
    report::PreviewDialog dialog(report::layout(report_fixtures::payrollReport(), report_fixtures::payroll()));
    dialog.show();
    auto* next = button(dialog, QStringLiteral("Próxima página"));
    auto* last = button(dialog, QStringLiteral("Última página"));
    auto* first = button(dialog, QStringLiteral("Primeira página"));
    ASSERT_TRUE(next && last && first);
    QLabel* pageLabel = nullptr;
    for (auto* l : dialog.findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Página")))
            pageLabel = l;
    ASSERT_NE(pageLabel, nullptr);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Página 1 de 2"));
    EXPECT_FALSE(first->isEnabled());
    next->click();
    EXPECT_EQ(dialog.currentPage(), 1);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Página 2 de 2"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(last->isEnabled());
    first->click();
    EXPECT_EQ(dialog.currentPage(), 0);
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(dialog.currentPage(), 1);
    QTest::keyClick(&dialog, Qt::Key_PageUp);
    EXPECT_EQ(dialog.currentPage(), 0);

    auto* zoom = dialog.findChild<QComboBox*>();
    ASSERT_NE(zoom, nullptr);
    auto pageWidth = [&] {
        for (auto* l : dialog.findChildren<QLabel*>())
            if (!l->pixmap().isNull())
                return l->pixmap().deviceIndependentSize().width();
        return 0.0;
    };
    EXPECT_NEAR(pageWidth(), 210 / 25.4 * 96, 1.0); // A4 at 100 % on a 96 dpi screen
    zoom->setCurrentIndex(zoom->findData(2.0));
    EXPECT_DOUBLE_EQ(dialog.zoom(), 2.0);
    EXPECT_NEAR(pageWidth(), 2 * 210 / 25.4 * 96, 2.0);

    EXPECT_EQ(report::PreviewDialog::exportFilters(),
              (QStringList{QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("Planilha Excel (*.xlsx)"),
                           QStringLiteral("Página da Web (*.html)"), QStringLiteral("Texto (*.txt)"),
                           QStringLiteral("Formato RichText (*.rtf)")}));
    QTemporaryDir dir;
    QString error;
    for (const char* name : {"r.pdf", "r.xlsx", "r.html", "r.txt", "r.rtf"}) {
        EXPECT_TRUE(dialog.exportTo(dir.filePath(name), &error)) << name << error.toStdString();
        EXPECT_GT(QFile(dir.filePath(name)).size(), 100) << name;
    }
    EXPECT_FALSE(dialog.exportTo(dir.filePath("r.doc"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("não suportado")));
    // Stopped through its progress, an export leaves no file.
    const report::Progress stop{[](int done, int) { return done < 1; }};
    for (const char* name : {"s.pdf", "s.xlsx", "s.html", "s.txt", "s.rtf"}) {
        EXPECT_FALSE(dialog.exportTo(dir.filePath(name), &error, &stop)) << name;
        EXPECT_EQ(error, report::cancelledText()) << name;
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name;
    }
}

TEST(PreviewDialogTest, ADoubleClickOnAPrintedTextHandsItToTheTextAction)
{
    report::PreviewDialog dialog(report::layout(report_fixtures::payrollReport(), report_fixtures::payroll()));
    QStringList clicked;
    dialog.setTextAction([&](const report::PlacedElement& e) { clicked << e.text; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.showPage(1);
    dialog.setZoom(1.5);
    QLabel* view = nullptr;
    for (auto* l : dialog.findChildren<QLabel*>())
        if (!l->pixmap().isNull())
            view = l;
    ASSERT_NE(view, nullptr);
    // Where a point of the sheet (mm) shows in the view: the page centred, at the zoom's scale.
    const QSizeF shown = view->pixmap().deviceIndependentSize();
    const QPointF origin((view->width() - shown.width()) / 2, (view->height() - shown.height()) / 2);
    auto onScreen = [&](const QPointF& mm) { return (origin + mm * 96.0 * 1.5 / 25.4).toPoint(); };
    const auto page = dialog.document().pageAt(1);
    QRectF total;
    for (const auto& b : page->bands)
        for (const auto& e : b.elements)
            if (e.text == QStringLiteral("TOTAL GERAL"))
                total = e.element.rect;
    ASSERT_FALSE(total.isNull());
    QTest::mouseDClick(view, Qt::LeftButton, {}, onScreen(total.center()));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("TOTAL GERAL")});
    // Where no text is printed (the sheet's corner), nothing happens.
    QTest::mouseDClick(view, Qt::LeftButton, {}, onScreen(QPointF(2, 2)));
    EXPECT_EQ(clicked.size(), 1);
}

TEST(PrinterOutput, PrintsTheChosenPageRange)
{
    const report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    QString error;
    ASSERT_TRUE(report::print(doc, printer, &error)) << error.toStdString();
    const QString text = pdfText(dir.filePath("impresso.pdf"));
    EXPECT_TRUE(text.contains("Página 2 de 2")) << text.toStdString();
    EXPECT_FALSE(text.contains("Página 1 de 2"));
    EXPECT_TRUE(text.contains("50.020,05"));
}

// A title with a slash ("FUNCIONÁRIOS/SALÁRIO") proposes a file in the home folder that the print
// dialog accepts, and printing to it writes the PDF there.
TEST(PrintDialog, ProposesAFileNameItAcceptsForATitleWithASlash)
{
    struct Caso { const char* titulo; const char* nome; } casos[] = {
        {"FUNCIONÁRIOS/SALÁRIO", "FUNCIONÁRIOS-SALÁRIO"},
        {"Folha: 05/2024 <Normal>", "Folha- 05-2024 -Normal"},
        {"../..", "relatorio"},
        {"", "relatorio"},
        {"Resumo da folha v1.2", "Resumo da folha v1.2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(report::PreviewDialog::suggestedFileName(QString::fromUtf8(c.titulo)), QString::fromUtf8(c.nome))
            << c.titulo;

    QTemporaryDir home;
    const QByteArray homeAntes = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    doc.title = QStringLiteral("FUNCIONÁRIOS/SALÁRIO");
    report::PreviewDialog preview(std::move(doc));
    QString proposto;
    QStringList avisos;
    bool aceito = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The file entry: the last printer of the list.
        if (auto* impressoras = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            impressoras->setCurrentIndex(impressoras->count() - 1);
        if (auto* arquivo = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            proposto = arquivo->text();
        // A refusal ("... não é gravável") would come as a message box over the dialog.
        QTimer::singleShot(0, [&] {
            if (auto* aviso = QApplication::activeModalWidget(); aviso && aviso != dialog) {
                avisos << aviso->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                aviso->close();
            }
        });
        auto* botoes = dialog->findChild<QDialogButtonBox*>();
        if (botoes && botoes->button(QDialogButtonBox::Ok))
            botoes->button(QDialogButtonBox::Ok)->click();
        aceito = !dialog->isVisible();
        if (!aceito)
            dialog->reject();
    });
    preview.printDocument();
    qputenv("HOME", homeAntes);
    const QString esperado = QDir(home.path()).filePath(QStringLiteral("FUNCIONÁRIOS-SALÁRIO.pdf"));
    EXPECT_EQ(proposto, esperado);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
    EXPECT_TRUE(aceito);
    EXPECT_TRUE(QFile::exists(esperado));
    EXPECT_TRUE(pdfText(esperado).contains("Página 1 de 2"));
}

// The print dialog's "print to file": the program's start leaves the PDF its
// owner's alone, whatever mask it was started with.
TEST(PrinterOutput, APrintToFileAfterTheStartIsTheOwnersAlone)
{
    const mode_t callerMask = ::umask(022);
    QTemporaryDir dir;
    sys::startOwnerOnly(dir.path() + "/");
    const report::Document doc = report::layout(report_fixtures::payrollReport(), report_fixtures::payroll());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    QString error;
    const bool printed = report::print(doc, printer, &error);
    ::umask(callerMask);
    ASSERT_TRUE(printed) << error.toStdString();
    EXPECT_EQ(QFile::permissions(dir.filePath("impresso.pdf")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

} // namespace
