/*
 * Turns a text listing into a report document, so that the report preview can show it, and ties
 * the preview's print action to the printer's raw byte stream. canvasDocument cuts each listing
 * page into sheets, and canvasSheet turns the styled runs of a sheet into labels placed on a fixed
 * grid of columns and lines. previewDialog joins both paths: the sheets are laid out at once,
 * while the byte stream is made at print time, in the code page the settings name then.
 */
#include "platform/textprint/Canvas.h"

#include "platform/report/PreviewDialog.h"
#include "platform/textprint/PrintQueue.h"
#include "platform/textprint/PrintSettings.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <stdexcept>
#include <vector>

namespace textprint {

report::PageSetup canvasPageSetup(const CanvasOptions& options)
{
    return report::PageSetup::a4().margins(options.marginMm, options.marginMm, options.marginMm, options.marginMm);
}

report::Page canvasSheet(const Line* lines, size_t count, const report::PageSetup& setup, const CanvasOptions& options)
{
    const double columnMm = setup.printableWidth() / std::max(1, options.columns);
    const double lineMm = setup.printableHeight() / std::max(1, options.lines);
    report::Page placed;
    report::PlacedBand band;
    band.name = QStringLiteral("texto");
    band.rect = QRectF(options.marginMm, options.marginMm, setup.printableWidth(), setup.printableHeight());
    for (size_t l = 0; l < count; ++l)
        for (Span run : lineRuns(lines[l])) {
            // Blanks around a text only place it (an underline shows its blanks).
            if (!(run.style & Underline)) {
                // Leading blanks become a column offset: "   AB" at column 10 is placed as "AB" at
                // column 13. Trailing blanks move nothing and are just dropped.
                qsizetype lead = 0;
                while (lead < run.text.size() && run.text[lead] == u' ')
                    ++lead;
                run.column += int(lead);
                run.text.remove(0, lead);
                while (run.text.endsWith(u' '))
                    run.text.chop(1);
            }
            // A run of blanks without underline has been emptied above and needs no element.
            if (run.text.isEmpty())
                continue;
            report::PlacedElement pe;
            // The line index counts from the sheet's first line, not the page's, so each sheet
            // starts again at the top margin.
            pe.element = report::Element::label(
                run.text, QRectF(options.marginMm + run.column * columnMm, options.marginMm + double(l) * lineMm,
                                 run.text.size() * columnMm, lineMm));
            pe.element.font = report::Font::courier(8, run.style & Bold);
            pe.element.font.italic = run.style & Italic;
            pe.element.font.underline = run.style & Underline;
            pe.text = run.text;
            band.elements.append(std::move(pe));
        }
    placed.bands.append(std::move(band));
    return placed;
}

report::Document canvasDocument(const TextDocument& doc, const CanvasOptions& options)
{
    report::Document out;
    out.title = doc.title;
    out.page = canvasPageSetup(options);
    // A page longer than a sheet (a continuous listing without page feeds) goes on over as many
    // sheets as it needs.
    const size_t porFolha = size_t(std::max(1, options.lines));
    // The loop body runs at least once, so an empty page still gives a sheet. With 72 lines a
    // sheet, a page of 150 lines gives sheets of 72, 72 and 6; one of 144 gives two, as the next
    // start, 144, is no longer below the size.
    for (const Page& page : doc.pages()) {
        size_t inicio = 0;
        do {
            const size_t fim = std::min(page.lines.size(), inicio + porFolha);
            out.pages.push_back(canvasSheet(page.lines.data() + inicio, fim - inicio, out.page, options));
            inicio += porFolha;
        } while (inicio < page.lines.size());
    }
    return out;
}

void setRawPrintAction(report::PreviewDialog* dialog, const QString& title,
                       std::function<QByteArray(CodePage)> bytes)
{
    dialog->setPrintAction([dialog, title, bytes = std::move(bytes)] {
        // The settings as they are when the operator prints.
        PrintSettings settings;
        try {
            settings = PrintSettings::load();
        } catch (const std::exception& e) {
            QMessageBox::warning(dialog, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
            return;
        }
        if (settings.queue.isEmpty()) {
            // No dot-matrix queue: the sheets as previewed, on a printer chosen in the print dialog.
            dialog->printDocument();
            return;
        }
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool sent = false;
        // An exception is turned into the error text here, so the wait cursor is taken back on
        // every path and both kinds of failure end in the same warning.
        try {
            sent = sendRaw(bytes(settings.codePage), settings.queue, title, &error);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QApplication::restoreOverrideCursor();
        if (!sent)
            QMessageBox::warning(dialog, QStringLiteral("Atenção"), error);
    });
}

report::PreviewDialog* previewDialog(const TextDocument& doc, QWidget* parent)
{
    auto* dialog = new report::PreviewDialog(canvasDocument(doc), parent);
    // The print action runs long after this call, when the caller's document may be gone, so it
    // holds a copy of its own. The shared pointer lets copies of the action share that one
    // document.
    auto text = std::make_shared<const TextDocument>(doc);
    setRawPrintAction(dialog, doc.title, [text](CodePage codePage) { return rawStream(*text, codePage); });
    return dialog;
}

} // namespace textprint
