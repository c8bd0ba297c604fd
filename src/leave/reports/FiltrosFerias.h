#pragma once
// What the vacation document filters share: the hand-off of a finished
// report to the preview (tests take it instead) and small control helpers.

#include "platform/report/Report.h"

#include <functional>

class QLabel;
class QWidget;

namespace leave::reports {

// Shows a finished report; by default the preview window over `parent`.
using MostrarRelatorio = std::function<void(const report::Report&, const report::DataSource&)>;
MostrarRelatorio previewEm(QWidget* parent);

// The label whose buddy is `campo` among the children of `dono` (null when none).
QLabel* rotuloDe(QWidget* dono, QWidget* campo);

} // namespace leave::reports
