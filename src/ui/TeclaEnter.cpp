/*
 * Says whether a plain Enter should move the focus on; grids, lists and multi-line editors keep
 * the key for themselves.
 */
#include "ui/TeclaEnter.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

bool enterAvanca(const QKeyEvent* e, const QWidget* foco)
{
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || e->modifiers() != Qt::NoModifier)
        return false;
    return !qobject_cast<const QAbstractItemView*>(foco) && !qobject_cast<const QPlainTextEdit*>(foco)
        && !qobject_cast<const QTextEdit*>(foco);
}

} // namespace ui
