#include "ui/DBComboBox.h"

#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

namespace ui {

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_link(this)
{
    m_link.onRead = [this](const ds::Field* f) {
        const QString value = f && !f->isNull() ? f->asString().trimmed() : QString();
        int found = -1;
        for (int i = 0; i < count() && !value.isEmpty(); ++i)
            if (itemData(i).toString().compare(value, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        setCurrentIndex(found);
    };
    m_link.onWrite = [this](ds::Field& f) {
        if (currentIndex() < 0)
            f.clear();
        else
            f.setText(itemData(currentIndex()).toString());
    };
    connect(this, &QComboBox::activated, this, &DBComboBox::choose);
}

DBComboBox::DBComboBox(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBComboBox(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBComboBox::addChoice(const QString& text, const QString& value)
{
    addItem(text, value.isEmpty() ? text : value);
    m_link.reset();
}

void DBComboBox::choose(int)
{
    if (!m_link.canModify()) {
        m_link.reset();
        return;
    }
    m_link.setModified(true);
    runGuarded([this] { m_link.updateRecord(); });
}

} // namespace ui
