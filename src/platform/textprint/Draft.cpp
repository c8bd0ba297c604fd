/*
 * Converts a report into a dot-matrix listing through its text export, and offers that listing in
 * the report preview as a button with a menu. draftDocument does the conversion; the two menu
 * actions call it at each click on the document the preview holds then, and pass the result to the
 * print queue or to a file. Both read the print settings first and stop if these cannot be loaded.
 */
#include "platform/textprint/Draft.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/PrintQueue.h"
#include "platform/textprint/PrintSettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace textprint {

namespace {

// Width of one character in millimetres, an inch (25.4) over the characters per inch: 25.4 / 17 is
// about 1.49. A pitch not listed counts as 10 per inch.
double columnWidthMm(Pitch p)
{
    switch (p) {
    case Pitch::Cpi12: return 25.4 / 12;
    case Pitch::Cpi17: return 25.4 / 17;
    default: return 25.4 / 10;
    }
}

} // namespace

TextDocument draftDocument(const report::Document& doc, const DraftOptions& options)
{
    TextDocument text;
    text.title = doc.title;
    text.pitch = options.pitch;
    text.spacing = options.spacing;
    const int lpi = options.spacing == LineSpacing::Lpi8 ? 8 : 6;
    // Lines on the report's paper: A4, 297 mm high, gives 297 / 25.4 * 8 = 93.5, rounded to 94,
    // and at 6 lines per inch 70.
    text.formLength = std::max(1, int(std::lround(doc.page.paperSize().height() / 25.4 * lpi)));
    report::TextExportOptions export_;
    export_.columnWidthMm = columnWidthMm(options.pitch);
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The break goes before each page but the first, so no empty page follows the last one.
        if (p > 0)
            text.newPage();
        QStringList lines = report::exportTextPage(doc, p, export_);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        // A blank line only advances the paper. Printed as text, its blanks would show in an
        // underlined style.
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                text.newLine();
            else
                text.print(0, line, true, options.style);
        }
    }
    return text;
}

void addDraftOutput(report::PreviewDialog& preview, const DraftOptions& options)
{
    report::PreviewDialog* dialog = &preview;
    const QString nome = QStringLiteral("Matricial");
    // The object name marks the button, so a second call for the same preview finds it and changes
    // only its menu.
    QPushButton* button = preview.findChild<QPushButton*>(nome);
    if (!button) {
        button = preview.addOutput(QStringLiteral("&Matricial"), [] {});
        button->setObjectName(nome);
    }
    // The old menu's actions hold the options of the earlier call, so the whole menu is replaced.
    // A new button has none, and deleting null does nothing.
    delete button->menu();
    auto* menu = new QMenu(button);
    const auto settings = [dialog]() -> std::optional<PrintSettings> {
        try {
            return PrintSettings::load();
        } catch (const std::exception& e) {
            QMessageBox::warning(dialog, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    };
    menu->addAction(QStringLiteral("Imprimir na impressora matricial"), dialog, [dialog, options, settings] {
        const auto s = settings();
        if (!s)
            return;
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool sent = printRaw(draftDocument(dialog->document(), options), *s, &error);
        QApplication::restoreOverrideCursor();
        if (!sent)
            QMessageBox::warning(dialog, QStringLiteral("Atenção"), error);
    });
    menu->addAction(QStringLiteral("Salvar para a impressora matricial..."), dialog, [dialog, options, settings] {
        // The settings come before the file dialog, so a setting that cannot be read is reported
        // before the operator picks a name.
        const auto s = settings();
        if (!s)
            return;
        const QString path = QFileDialog::getSaveFileName(dialog, QStringLiteral("Salvar para a impressora matricial"),
                                                          QString(), QStringLiteral("Arquivo de impressão (*.prn)"));
        // An empty path means the operator cancelled.
        if (path.isEmpty())
            return;
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool written = writeRaw(draftDocument(dialog->document(), options), path, s->codePage, &error);
        QApplication::restoreOverrideCursor();
        if (!written)
            QMessageBox::warning(dialog, QStringLiteral("Atenção"), error);
    });
    button->setMenu(menu);
}

void offerDraftInEveryPreview()
{
    report::PreviewDialog::setStandardOutputs([](report::PreviewDialog& p) { addDraftOutput(p); });
}

} // namespace textprint
