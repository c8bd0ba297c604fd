/*
 * Gives the vacation filters a default preview function and a search for a field's label.
 */
#include "leave/reports/FiltrosFerias.h"

#include <QLabel>

namespace leave::reports {

MostrarRelatorio previewEm(QWidget* parent)
{
    // parent is captured as a plain pointer and must outlive the returned function.
    return [parent](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, parent);
    };
}

QLabel* rotuloDe(QWidget* dono, QWidget* campo)
{
    for (QLabel* l : dono->findChildren<QLabel*>())
        if (l->buddy() == campo)
            return l;
    return nullptr;
}

} // namespace leave::reports
