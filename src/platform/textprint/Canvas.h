#pragma once

// A text listing drawn through the report painter instead of sent to a dot-matrix
// printer: each page on an A4 sheet as 119 columns by 72 lines of "Courier New" 8,
// so it can be previewed, printed on any printer and saved (PDF, text ...).

#include "platform/report/Layout.h"
#include "platform/textprint/TextDocument.h"

#include <functional>

class QWidget;

namespace report {
class PreviewDialog;
}

namespace textprint {

struct CanvasOptions
{
    int columns = 119;
    int lines = 72;
    double marginMm = 4;
};

report::Document canvasDocument(const TextDocument& doc, const CanvasOptions& options = {});
// The sheet such a document is laid on, and one sheet of it: `count` lines from `lines`, from its
// first line down (for a listing drawn a sheet at a time).
report::PageSetup canvasPageSetup(const CanvasOptions& options = {});
report::Page canvasSheet(const Line* lines, size_t count, const report::PageSetup& setup, const CanvasOptions& options = {});

// The preview of the listing (pages, zoom, print, save), not shown yet. "Imprimir" sends
// the listing's byte stream to the installation's dot-matrix queue (PrintSettings) in its
// code page; with no queue set, it prints the sheets through the print dialog.
report::PreviewDialog* previewDialog(const TextDocument& doc, QWidget* parent = nullptr);
// That "Imprimir" for a preview of another listing: `bytes` gives its stream in a code page.
void setRawPrintAction(report::PreviewDialog* dialog, const QString& title, std::function<QByteArray(CodePage)> bytes);

} // namespace textprint
