#pragma once
// A data source: the point between a dataset and the controls that show it.
// Forms bind their controls to a data source once and bind the data source
// to a dataset (which they may change later); the controls follow the
// dataset's record and state through it.

#include "platform/dataset/Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace ui {

class FieldLink;

class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    void setDataset(ds::Dataset* dataset);
    ds::Dataset* dataset() const { return m_dataset; }

    // Inactive when no dataset is bound.
    ds::DatasetState state() const;
    bool isEditing() const;

    // Number of the data source within its form (the forms' "tag").
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Asks the bound controls to write what the operator typed and has not
    // yet been written (the control still has the focus). Conversion errors
    // raise, so that a save stops.
    void updateRecord();

signals:
    void datasetChanged(ds::Dataset* dataset);
    void stateChanged(ds::DatasetState state);
    // A field of the current record changed; null: the whole record (scroll,
    // post, cancel, open, or another dataset bound).
    void dataChanged(ds::Field* field);

private:
    friend class FieldLink;
    void addLink(FieldLink* link);
    void removeLink(FieldLink* link);

    QPointer<ds::Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QList<FieldLink*> m_links;
    int m_tag = 0;
};

// The tie of one control to one field of a data source (by name, since the
// dataset may recreate its fields when it opens). The control gives three
// callbacks: show the field, write its own value into the field, and follow
// whether the field can be changed now.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldLink(QObject* parent = nullptr);
    ~FieldLink() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return m_fieldName; }

    // The field in the bound dataset; null when there is none (no dataset,
    // closed dataset, unknown name).
    ds::Field* field() const;
    // The dataset is editing or inserting and the field takes typed values.
    bool canModify() const;

    // The control holds a value the field does not have yet.
    bool isModified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    // Writes the control's pending value into the field (raises on a value
    // the field refuses; the control keeps it, still modified).
    void updateRecord();
    // Shows the field again, dropping what was typed.
    void reset();

    std::function<void(const ds::Field* field)> onRead;   // field null: show nothing
    std::function<void(ds::Field& field)> onWrite;
    std::function<void(bool editable)> onEditable;

private:
    void refresh();
    void refreshEditable();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_modified = false;
    bool m_writing = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace ui
