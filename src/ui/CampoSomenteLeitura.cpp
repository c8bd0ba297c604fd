#include "ui/CampoSomenteLeitura.h"

#include <QLineEdit>
#include <QPalette>

namespace ui {

void campoSomenteLeitura(QLineEdit* campo, const QString& origem)
{
    campo->setReadOnly(true);
    // A read-only edit keeps the white of an editable one in Qt's styles, so it invites typing
    // that it then refuses; the window's colour behind the text says it is filled elsewhere.
    QPalette p = campo->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    campo->setPalette(p);
    campo->setToolTip(origem);
}

} // namespace ui
