#pragma once
// A lookup list bound to a field: the choices are the rows of a list dataset
// (its key field is stored, its list field shown), following that dataset as
// it changes. Delete clears the field while it can be changed. Enter with the
// list open takes the highlighted row.

#include "ui/DataSource.h"

#include <QComboBox>
#include <QPointer>

#include <vector>

namespace ui {

class DBLookupCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    DBLookupCombo(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    // The list: rows of `list`, storing `keyField` and showing `listField`.
    void setLookup(ds::Dataset* list, const QString& keyField, const QString& listField);
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }
    // Rereads the list dataset's rows.
    void reloadList();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void choose(int index);
    void showValue(const ds::Field* f);

    FieldLink m_link;
    QPointer<ds::Dataset> m_list;
    QString m_keyField;
    QString m_listField;
    std::vector<db::Value> m_keys;
    QList<QMetaObject::Connection> m_listConnections;
};

} // namespace ui
