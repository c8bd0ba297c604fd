#pragma once
// Grid adapter: a table model over a dataset. Columns are the dataset's
// visible fields (headers: their display labels), rows its buffered rows.
// The dataset's current row and the view's selection follow each other:
// connect currentRowChanged to the view's selection and the selection to
// setCurrentRow.

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

namespace ds {

class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    // The field shown in a column (null when out of range).
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;   // -1 when not shown

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A click on a column title: the dataset orders its rows by that field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int currentRow() const;

    // Shows only these fields, in this order, under these titles (a title
    // left empty: the field's display label); fields the dataset lacks are
    // skipped. An empty list goes back to the visible fields.
    void setColumns(const QStringList& fields, const QStringList& titles = {});

public slots:
    // The view selected a row: the dataset moves there (a pending edit is
    // posted or cancelled first, as any scroll does).
    void setCurrentRow(int row);

signals:
    // The dataset moved: the view should select this row (-1: none).
    void currentRowChanged(int row);

private:
    void rebuildColumns();
    void onFieldsChanged();

    QPointer<Dataset> m_dataset;
    std::vector<int> m_columns;     // field index per column
    QStringList m_chosenFields;     // setColumns: the fields shown
    QStringList m_chosenTitles;
    bool m_resetting = false;
};

} // namespace ds
