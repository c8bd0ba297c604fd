#pragma once

#include "platform/report/Layout.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace report {

// Paints one page of the plan on any device; `dpi` is the device's resolution, the
// painter's origin the sheet's top-left corner.
void paintPage(QPainter& painter, const Document& doc, int page, double dpi);

// The page as an image at the given resolution (preview, thumbnails, checks).
QImage renderPage(const Document& doc, int page, double dpi = 96);

// Writes the whole document as PDF. Returns false with a Portuguese message in `error`
// when the file cannot be written or the progress stops the run; the file is written
// under a temporary name and renamed at the end, so a stopped or failed run leaves
// whatever was there before.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr,
              const Progress* progress = nullptr);

// Prints on a configured printer (its page range is respected); a stopped run aborts
// the print job.
bool print(const Document& doc, QPrinter& printer, QString* error = nullptr, const Progress* progress = nullptr);

} // namespace report
