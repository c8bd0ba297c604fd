#include "ui/CampoBanco.h"

#include <QLineEdit>

namespace ui {

QLineEdit* campoBanco(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("EBanco"));
    e->setMaxLength(3);
    e->setMaximumWidth(50);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper())
            return;
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

} // namespace ui
