#pragma once
// A grid over the rows of a data source's dataset: columns are the visible
// fields, the selected row is the dataset's current row both ways (choosing
// a row scrolls the dataset; a scroll of the dataset selects its row). A
// scroll the dataset refuses (a pending edit that cannot be posted) goes to
// the application's handler and the selection returns to the current row.

#include "platform/dataset/DatasetModel.h"
#include "ui/DataSource.h"

#include <QPointer>
#include <QTableView>

class QAbstractItemView;

namespace ui {

// Sizes each column of `view` to its title and the texts of its rows (those
// the header's precision samples), at least its present width when `crescer`
// only, never above `maximo` pixels: a code or a registration shows whole, a
// long name is cut at `maximo` and shows whole in its tooltip
// (mostrarTextoCortado). The last column keeps the room left.
void ajustarColunasAoConteudo(QTableView& view, int maximo = 320, bool crescer = false);

// A cell or item of `view` whose text does not fit shows it whole in a
// tooltip (a tooltip of the model's own wins). For grids and lists alike.
void mostrarTextoCortado(QAbstractItemView* view);
// The whole text of `index` when `view` cuts it; empty when it fits.
QString textoCortado(const QAbstractItemView& view, const QModelIndex& index);

class DBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);
    explicit DBGrid(DataSource* source, QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    ds::DatasetModel* datasetModel() const { return m_model; }
    // Only these fields, in this order, under these titles (kept when another
    // dataset is bound); empty: the dataset's visible fields.
    void setColumns(const QStringList& fields, const QStringList& titles = {});
    // A list above fields keeps one height, `linhas` rows under its header (with room for its
    // horizontal bar): nothing that the clerk types below it makes it grow or shrink, so the
    // fields below never move under the cursor.
    void fixarLinhas(int linhas);

private:
    void bindDataset(ds::Dataset* dataset);
    void selectCurrent();
    void onCurrentIndexChanged(const QModelIndex& current);
    void sizeColumns();

    QPointer<DataSource> m_source;
    QPointer<ds::DatasetModel> m_model;
    QStringList m_columnFields;
    QStringList m_columnTitles;
    bool m_syncing = false;
    int m_modelChanging = 0;
    QMetaObject::Connection m_sourceConnection;
    QList<QMetaObject::Connection> m_datasetConnections;
};

} // namespace ui
