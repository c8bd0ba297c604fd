#pragma once
// A multi-line text bound to a text or memo field; written when the operator
// leaves it or the form saves. Enter makes a new line here.

#include "ui/DataSource.h"

#include <QPlainTextEdit>

namespace ui {

class DBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    FieldLink m_link;
    bool m_showing = false;
};

} // namespace ui
