#include "access/forms/MessageBoxSink.h"

#include <QMessageBox>

namespace acesso {

void MessageBoxSink::show(const QString& title, const QString& text, Icon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Information: boxIcon = QMessageBox::Information; break;
    case Icon::Warning: boxIcon = QMessageBox::Warning; break;
    case Icon::Error: boxIcon = QMessageBox::Critical; break;
    case Icon::None: break;
    }
    // A carriage return in the program's messages is a line break.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(boxIcon, title, shown, QMessageBox::Ok, m_parent);
    box.exec();
}

} // namespace acesso
