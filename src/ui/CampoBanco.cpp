/*
 * Builds a three-character line edit that turns typed letters into capitals, alone or inside a
 * captioned group that owns it.
 */
#include "ui/CampoBanco.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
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
        // setText leaves the cursor at the end, so its position is saved and restored; it does not
        // emit textEdited, so this handler is not re-entered.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

QGroupBox* grupoBanco(QWidget* parent, QLineEdit*& edit)
{
    auto* g = new QGroupBox(QStringLiteral(" Banco "), parent);
    edit = campoBanco(g);
    auto* l = new QHBoxLayout(g);
    auto* rotulo = new QLabel(QStringLiteral("&Banco"), g);
    rotulo->setBuddy(edit);
    l->addWidget(rotulo);
    l->addWidget(edit);
    l->addStretch(1);
    return g;
}

} // namespace ui
