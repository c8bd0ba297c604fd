#include "ui/DBEdit.h"

#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(this)
{
    m_link.onRead = [this](const ds::Field* f) { show(f); };
    m_link.onWrite = [this](ds::Field& f) { f.setText(text()); };
    m_link.onEditable = [this](bool editable) { setReadOnly(!editable); };
    setReadOnly(true);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { commitText(); });
}

DBEdit::DBEdit(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBEdit(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

bool DBEdit::commitText()
{
    return runGuarded([this] { m_link.updateRecord(); });
}

void DBEdit::show(const ds::Field* f)
{
    if (!f) {
        setText(QString());
        setMaxLength(32767);
        return;
    }
    setMaxLength(f->kind() == ds::FieldKind::Text && f->size() > 0 ? f->size() : 32767);
    const bool number = f->kind() == ds::FieldKind::Integer || f->kind() == ds::FieldKind::Numeric
                     || f->kind() == ds::FieldKind::Float;
    setAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The edit text while the operator works in it, the display text otherwise.
    setText(hasFocus() && f->dataset().isEditing() ? f->asString() : f->displayText());
    setCursorPosition(0);
    if (hasFocus())
        setCursorPosition(text().size());
}

void DBEdit::onTextEdited(const QString& text)
{
    if (m_upperCase) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = cursorPosition();
            setText(upper);
            setCursorPosition(pos);
        }
    }
    m_link.setModified(true);
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    // Switch from the display text to the edit text (a hook may format one).
    if (!m_link.isModified())
        if (const ds::Field* f = m_link.field(); f && f->dataset().isEditing() && f->onGetText) {
            setText(f->asString());
        }
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!m_link.isModified())
        if (const ds::Field* f = m_link.field(); f && f->onGetText)
            setText(f->displayText());
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    // Esc drops what was typed in this control before it leaves the form.
    if (e->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace ui
