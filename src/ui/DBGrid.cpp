#include "ui/DBGrid.h"

#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace ui {

namespace {

// The viewport's tooltips of the cut texts.
class DicaTextoCortado : public QObject
{
public:
    explicit DicaTextoCortado(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip || watched != m_view->viewport())
            return false;
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex index = m_view->indexAt(help->pos());
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString texto = textoCortado(*m_view, index);
        if (texto.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), texto, m_view->viewport(), m_view->visualRect(index));
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

void ajustarColunasAoConteudo(QTableView& view, int maximo, bool crescer)
{
    QAbstractItemModel* model = view.model();
    QHeaderView* header = view.horizontalHeader();
    if (!model || !header)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int antes = view.columnWidth(c);
        view.resizeColumnToContents(c);   // the title's and the rows' widths
        int largura = view.columnWidth(c) + 4;
        if (crescer)
            largura = std::max(largura, antes);
        view.setColumnWidth(c, std::min(largura, maximo));
    }
    header->setStretchLastSection(true);
}

void mostrarTextoCortado(QAbstractItemView* view)
{
    if (view && view->viewport())
        view->viewport()->installEventFilter(new DicaTextoCortado(view));
}

QString textoCortado(const QAbstractItemView& view, const QModelIndex& index)
{
    if (!index.isValid())
        return {};
    const QString texto = index.data(Qt::DisplayRole).toString();
    if (texto.isEmpty())
        return {};
    const QRect onde = view.visualRect(index);
    // The width the text needs as the view draws it (margins, icon, check box included).
    const int precisa = view.sizeHintForIndex(index).width();
    return precisa > onde.width() ? texto : QString();
}

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    mostrarTextoCortado(this);
}

DBGrid::DBGrid(DataSource* source, QWidget* parent)
    : DBGrid(parent)
{
    setDataSource(source);
}

void DBGrid::fixarLinhas(int linhas)
{
    const int altura = horizontalHeader()->sizeHint().height() + linhas * verticalHeader()->defaultSectionSize()
                       + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
    setFixedHeight(altura);
}

void DBGrid::setDataSource(DataSource* source)
{
    if (m_sourceConnection)
        disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, &DataSource::datasetChanged, this, &DBGrid::bindDataset);
    bindDataset(source ? source->dataset() : nullptr);
}

void DBGrid::bindDataset(ds::Dataset* dataset)
{
    QAbstractItemModel* old = m_model;
    for (const auto& c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    m_modelChanging = 0;
    if (dataset) {
        // While rows come and go the view moves its own current index; that
        // is no choice of the operator and must not scroll the dataset, which
        // is in the middle of that very change. Connected before the model,
        // so the hold is on before the view hears of the change.
        const auto hold = [this] { ++m_modelChanging; };
        m_datasetConnections << connect(dataset, &ds::Dataset::aboutToRemoveRow, this, hold);
        m_datasetConnections << connect(dataset, &ds::Dataset::aboutToInsertRow, this, hold);
        m_datasetConnections << connect(dataset, &ds::Dataset::aboutToReset, this, hold);
    }
    m_model = dataset ? new ds::DatasetModel(dataset, this) : nullptr;
    if (m_model && !m_columnFields.isEmpty())
        m_model->setColumns(m_columnFields, m_columnTitles);
    setModel(m_model);
    delete old;
    if (!m_model)
        return;
    connect(m_model, &ds::DatasetModel::currentRowChanged, this, [this] { selectCurrent(); });
    // Released once the model (connected first) has told the view.
    const auto release = [this] { m_modelChanging = std::max(0, m_modelChanging - 1); };
    m_datasetConnections << connect(dataset, &ds::Dataset::rowRemoved, this, release);
    m_datasetConnections << connect(dataset, &ds::Dataset::rowInserted, this, release);
    m_datasetConnections << connect(dataset, &ds::Dataset::reset, this, release);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        sizeColumns();
        selectCurrent();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentIndexChanged(current); });
    sizeColumns();
    selectCurrent();
}

void DBGrid::setColumns(const QStringList& fields, const QStringList& titles)
{
    m_columnFields = fields;
    m_columnTitles = titles;
    if (m_model) {
        m_model->setColumns(fields, titles);
        sizeColumns();
        selectCurrent();
    }
}

void DBGrid::sizeColumns()
{
    if (!m_model)
        return;
    // Wide enough for the title and for the field's usual text, never huge.
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const ds::Field* f = m_model->fieldAt(c);
        if (!f)
            continue;
        const int chars = f->kind() == ds::FieldKind::Text ? std::clamp(f->size(), 4, 40) : 10;
        const int width = std::max(header.horizontalAdvance(f->displayLabel()) + 20, chars * charWidth + 12);
        setColumnWidth(c, std::min(width, 320));
    }
    // A text wider than its field's usual one (digits, capitals) widens its column.
    ajustarColunasAoConteudo(*this, 320, true);
}

void DBGrid::selectCurrent()
{
    if (!m_model || m_syncing)
        return;
    m_syncing = true;
    const int row = m_model->currentRow();
    if (row < 0 || m_model->columnCount() == 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex idx = m_model->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    m_syncing = false;
}

void DBGrid::onCurrentIndexChanged(const QModelIndex& current)
{
    if (m_syncing || m_modelChanging > 0 || !m_model || !current.isValid())
        return;
    ds::Dataset* d = m_model->dataset();
    if (!d || !d->isActive() || current.row() == d->currentRow())
        return;
    const int row = current.row();
    const bool moved = runGuarded([d, row] { d->moveTo(row); });
    if (!moved) {
        // Defer: the selection model is still inside its own change.
        QMetaObject::invokeMethod(this, [this] { selectCurrent(); }, Qt::QueuedConnection);
    }
}

} // namespace ui
