#include "ui/MessageBoxes.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace ui {

QString messageLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void fitTitle(QMessageBox& box)
{
    // QMessageBox sizes itself by its text and ignores a minimum width; a spacer
    // across its grid is what widens it. The frame adds its buttons and icon,
    // hence the room beyond the title's own width.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    int largura = fm.horizontalAdvance(box.windowTitle()) * 5 / 4 + 160;
    if (const QScreen* tela = box.screen())
        largura = std::min(largura, tela->availableGeometry().width() * 9 / 10);
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grade->rowCount(), 0,
                       1, grade->columnCount());
}

void MessageBoxSink::show(const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(messageLines(text));
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    fitTitle(box);
    box.exec();
}

bool MessageBoxQuestion::askYesNo(const QString& title, const QString& text)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(messageLines(text));
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    fitTitle(box);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace ui
