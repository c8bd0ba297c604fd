#include "ui/DBMemo.h"

#include "platform/dataset/DatasetError.h"
#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

namespace ui {

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_link(this)
{
    m_link.onRead = [this](const ds::Field* f) {
        m_showing = true;
        setPlainText(f ? f->asString() : QString());
        m_showing = false;
    };
    m_link.onWrite = [this](ds::Field& f) {
        const QString text = toPlainText();
        if (f.kind() == ds::FieldKind::Text && f.size() > 0 && text.size() > f.size())
            throw ds::ConversionError(QStringLiteral("O texto de \"%1\" passa de %2 caracteres")
                                          .arg(f.displayLabel())
                                          .arg(f.size()));
        f.setText(text);
    };
    m_link.onEditable = [this](bool editable) { setReadOnly(!editable); };
    setReadOnly(true);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link.setModified(true);
    });
}

DBMemo::DBMemo(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBMemo(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    runGuarded([this] { m_link.updateRecord(); });
}

} // namespace ui
