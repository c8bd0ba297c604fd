#pragma once
// A row of radio buttons bound to a field: each item has its text and the
// value stored. The right arrow chooses the next item (from the last, the
// first), the left arrow the previous one (from the first, the last).

#include "ui/DataSource.h"

#include <QButtonGroup>
#include <QFrame>

namespace ui {

class DBRadioPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DBRadioPanel(QWidget* parent = nullptr);
    DBRadioPanel(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    void addItem(const QString& text, const QString& value = {});
    int itemCount() const { return int(m_values.size()); }
    // The item chosen, -1 for none.
    int itemIndex() const;
    // Chooses an item as the operator would (written while the field can change).
    void chooseItem(int index);
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldLink m_link;
    QButtonGroup m_group;
    QStringList m_values;
};

} // namespace ui
