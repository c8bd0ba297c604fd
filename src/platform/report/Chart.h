#pragma once

// Bar charts inside a report band, drawn with Qt Charts. A chart with more bars than
// fit on one page prints over several pages: one band per chart page, each showing
// its slice of the bars (see chartPageRows).

#include "platform/report/DataSource.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;

namespace report {

struct ChartData
{
    QString title;
    QStringList labels;                // one per bar
    std::vector<sys::Currency> values; // one per bar
    int barsPerPage = 15;
    QColor color = Qt::red;
    QString valueMask = QStringLiteral("#,##0.00"); // axis and the marks over the bars
    int labelAngle = -90;  // category labels turned to read upwards
    double barWidth = 0.5; // share of the category's room
    bool valueMarks = true;

    int pageCount() const;
};

using ChartPtr = std::shared_ptr<const ChartData>;

// One row per chart page with the column CHART_PAGE (0, 1, ...); at least one row, so an
// empty chart still prints its page.
DataSource chartPageRows(const ChartData& chart);

// Paints one page of the chart into a rectangle of device pixels.
void paintChart(QPainter& painter, const ChartData& chart, int page, const QRectF& target, double dpi);

} // namespace report
