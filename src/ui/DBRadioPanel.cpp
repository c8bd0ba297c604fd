#include "ui/DBRadioPanel.h"

#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace ui {

DBRadioPanel::DBRadioPanel(QWidget* parent)
    : QFrame(parent)
    , m_link(this)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_group.setExclusive(false);   // "none" must be showable
    m_link.onRead = [this](const ds::Field* f) {
        const QString value = f && !f->isNull() ? f->asString().trimmed() : QString();
        for (int i = 0; i < int(m_values.size()); ++i)
            m_group.button(i)->setChecked(!value.isEmpty()
                                          && m_values[i].compare(value, Qt::CaseInsensitive) == 0);
    };
    m_link.onWrite = [this](ds::Field& f) {
        const int i = itemIndex();
        if (i < 0)
            f.clear();
        else
            f.setText(m_values[i]);
    };
    connect(&m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // The click already toggled the button; make the choice exclusive or undo it.
        if (!m_link.canModify()) {
            m_link.reset();
            return;
        }
        chooseItem(id);
    });
}

DBRadioPanel::DBRadioPanel(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBRadioPanel(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBRadioPanel::addItem(const QString& text, const QString& value)
{
    auto* b = new QRadioButton(text, this);
    b->setAutoExclusive(false);
    b->installEventFilter(this);
    m_group.addButton(b, int(m_values.size()));
    m_values << (value.isEmpty() ? text : value);
    layout()->addWidget(b);
    m_link.reset();
}

int DBRadioPanel::itemIndex() const
{
    for (int i = 0; i < int(m_values.size()); ++i)
        if (m_group.button(i)->isChecked())
            return i;
    return -1;
}

void DBRadioPanel::chooseItem(int index)
{
    if (index < 0 || index >= int(m_values.size()) || !m_link.canModify()) {
        m_link.reset();
        return;
    }
    for (int i = 0; i < int(m_values.size()); ++i)
        m_group.button(i)->setChecked(i == index);
    m_group.button(index)->setFocus();
    m_link.setModified(true);
    runGuarded([this] { m_link.updateRecord(); });
}

bool DBRadioPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_values.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            const int n = int(m_values.size());
            const int cur = itemIndex();
            int next;
            if (key == Qt::Key_Right)
                next = cur < 0 || cur == n - 1 ? 0 : cur + 1;
            else
                next = cur <= 0 ? n - 1 : cur - 1;
            chooseItem(next);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ui
