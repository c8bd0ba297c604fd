#include "app/QtMessageSink.h"

#include <QMessageBox>

namespace app {

void QtMessageSink::show(const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    QString linhas = text;
    linhas.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(linhas);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace app
