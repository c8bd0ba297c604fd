/*
 * Turns Escape or a close request during a run into a stop flag, which the caller's run has to
 * read for itself.
 */
#include "bank/forms/ParadaExecucao.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace bank::forms {

bool pararComEscape(QKeyEvent* e, bool rodando, bool& parar)
{
    if (!rodando || e->key() != Qt::Key_Escape)
        return false;
    parar = true;
    e->accept();
    return true;
}

bool pararAoFechar(QCloseEvent* e, bool rodando, bool& parar)
{
    if (!rodando)
        return false;
    parar = true;
    e->ignore();
    return true;
}

} // namespace bank::forms
