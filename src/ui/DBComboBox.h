#pragma once
// A list of fixed choices bound to a field: each item has the text shown and
// the value stored (the text itself when no value is given). A value that no
// item holds shows no choice. A choice is written at once; while the field
// cannot be changed the choice does not change.

#include "ui/DataSource.h"

#include <QComboBox>

namespace ui {

class DBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DBComboBox(QWidget* parent = nullptr);
    DBComboBox(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    void addChoice(const QString& text, const QString& value = {});
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }

private:
    void choose(int index);

    FieldLink m_link;
};

} // namespace ui
