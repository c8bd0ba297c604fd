#pragma once
// The "Banco" edit of the report filters: a bank code of at most three characters,
// typed in upper case.

#include <QLineEdit>

namespace ui {

inline QLineEdit* campoBanco(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("EBanco"));
    e->setMaxLength(3);
    e->setFixedWidth(50);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

} // namespace ui
