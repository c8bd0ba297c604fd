#include "platform/report/Chart.h"

#include "platform/report/Format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace report {

int ChartData::pageCount() const
{
    const int per = std::max(1, barsPerPage);
    const int n = int(std::min<size_t>(size_t(labels.size()), values.size()));
    return std::max(1, (n + per - 1) / per);
}

DataSource chartPageRows(const ChartData& chart)
{
    DataSource ds(QStringList{QStringLiteral("CHART_PAGE")});
    for (int p = 0; p < chart.pageCount(); ++p)
        ds.appendRow(std::vector<Value>{Value(std::int64_t(p))});
    return ds;
}

namespace chart_impl {
// A "nice" axis maximum: 1, 2, 2.5 or 5 times a power of ten, at least the value.
double niceCeiling(double v)
{
    if (v <= 0)
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * p >= v)
            return m * p;
    return 10 * p;
}
} // namespace chart_impl

void paintChart(QPainter& painter, const ChartData& chart, int page, const QRectF& target, double dpi)
{
    // The chart is laid out at 96 dpi in its own units and scaled onto the device, so
    // the preview and the PDF show the same picture.
    const double scale = dpi / 96.0;
    const QSizeF logical(target.width() / scale, target.height() / scale);
    const int per = std::max(1, chart.barsPerPage);
    const int n = int(std::min<size_t>(size_t(chart.labels.size()), chart.values.size()));
    const int first = std::clamp(page, 0, chart.pageCount() - 1) * per;
    const int last = std::min(n, first + per);

    QGraphicsScene scene;
    auto* qchart = new QChart;
    scene.addItem(qchart);
    qchart->setBackgroundBrush(Qt::white);
    qchart->setBackgroundRoundness(0);
    qchart->setDropShadowEnabled(false);
    qchart->legend()->hide();
    qchart->setAnimationOptions(QChart::NoAnimation);
    if (!chart.title.isEmpty()) {
        QFont tf(QStringLiteral("Liberation Sans"));
        tf.setPointSizeF(10);
        tf.setBold(true);
        qchart->setTitleFont(tf);
        qchart->setTitle(chart.title);
    }
    auto* set = new QBarSet(QString());
    set->setColor(chart.color);
    set->setBorderColor(chart.color.darker(130));
    QStringList categories;
    double maxValue = 0, minValue = 0;
    for (int i = first; i < last; ++i) {
        const double v = double(chart.values[size_t(i)].toLongDouble());
        *set << v;
        maxValue = std::max(maxValue, v);
        minValue = std::min(minValue, v);
        // Categories must be distinct for the axis; equal labels get an invisible suffix.
        QString label = chart.labels[i];
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(chart.barWidth);
    qchart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories.isEmpty() ? QStringList{QString()} : categories);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSizeF(7);
    axisX->setLabelsFont(small);
    axisX->setLabelsAngle(chart.labelAngle);
    qchart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    const double top = chart_impl::niceCeiling(maxValue * 1.1);
    const double bottom = minValue < 0 ? -chart_impl::niceCeiling(-minValue * 1.1) : 0;
    axisY->setRange(bottom, top);
    axisY->setTickCount(6);
    axisY->setLabelsVisible(false); // printed below with the report's number mask
    qchart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // Leave room at the left for the value labels drawn by us.
    qchart->setMargins(QMargins(int(QFontMetricsF(small).horizontalAdvance(formatNumber(top, chart.valueMask))) + 8, 4, 4, 4));
    qchart->setGeometry(QRectF(QPointF(0, 0), logical));
    qchart->layout()->activate();

    const QRectF plot = qchart->plotArea();
    for (int t = 0; t < axisY->tickCount(); ++t) {
        const double v = bottom + (top - bottom) * t / (axisY->tickCount() - 1);
        const QPointF pos = qchart->mapToPosition(QPointF(0, v), series);
        auto* item = scene.addSimpleText(formatNumber(v, chart.valueMask), small);
        const QRectF br = item->boundingRect();
        item->setPos(plot.left() - br.width() - 4, pos.y() - br.height() / 2);
    }
    if (chart.valueMarks)
        for (int i = first; i < last; ++i) {
            const double v = double(chart.values[size_t(i)].toLongDouble());
            const QPointF pos = qchart->mapToPosition(QPointF(i - first, v), series);
            auto* item = scene.addSimpleText(formatNumber(chart.values[size_t(i)], chart.valueMask), small);
            const QRectF br = item->boundingRect();
            item->setPos(pos.x() - br.width() / 2, pos.y() - br.height() - 1);
        }
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    painter.save();
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

} // namespace report
