#pragma once
// What the integration forms' tests check of every window: each Alt letter
// used once among the visible controls.

#include <QAbstractButton>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace telaintegracao {

// The captions whose Alt letter another visible control already uses ("text / other").
inline QStringList letrasRepetidas(QWidget* form)
{
    QHash<QString, QString> donos;
    QStringList repetidas;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            texto = l->text();
        const QString k = QKeySequence::mnemonic(texto).toString();
        if (k.isEmpty())
            continue;
        if (donos.contains(k))
            repetidas << texto + QStringLiteral(" / ") + donos.value(k);
        donos.insert(k, texto);
    }
    return repetidas;
}

} // namespace telaintegracao
