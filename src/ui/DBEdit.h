#pragma once
// A line edit bound to a field: shows the current record's value, takes typed
// text while the dataset edits or inserts (read-only otherwise) and writes it
// through Field::setText when the operator leaves the control or the form
// saves. Text fields limit the length to the field's size.

#include "ui/DataSource.h"

#include <QLineEdit>

namespace ui {

class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    DataSource* dataSource() const { return m_link.dataSource(); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    const QString& fieldName() const { return m_link.fieldName(); }
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }

    // Typed letters become capitals (the register forms turn it on).
    void setUpperCase(bool on) { m_upperCase = on; }
    bool upperCase() const { return m_upperCase; }

    // Writes what was typed now; false (the application's handler told the
    // operator why) when the field refused it.
    bool commitText();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void show(const ds::Field* f);
    void onTextEdited(const QString& text);

    FieldLink m_link;
    bool m_upperCase = false;
};

} // namespace ui
