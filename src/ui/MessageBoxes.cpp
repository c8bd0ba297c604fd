#include "ui/MessageBoxes.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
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

QString tituloNaMoldura(const QWidget& janela)
{
    // As Qt's window systems compose it: the program's name after the title, unless the title
    // already ends with it; the name alone for an empty title.
    const QString titulo = janela.windowTitle();
    const QString programa = QGuiApplication::applicationDisplayName();
    if (programa.isEmpty() || titulo.endsWith(programa))
        return titulo.isEmpty() ? QCoreApplication::applicationName() : titulo;
    return titulo.isEmpty() ? programa : titulo + QStringLiteral(" \u2014 ") + programa;
}

int larguraParaTitulo(const QWidget& janela)
{
    // The frame adds its buttons and icon, hence the room beyond the title's own width; never
    // wider than the screen leaves room for.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    int largura = fm.horizontalAdvance(tituloNaMoldura(janela)) * 5 / 4 + 160;
    if (const QScreen* tela = janela.screen())
        largura = std::min(largura, tela->availableGeometry().width() * 9 / 10);
    return largura;
}

void fitTitle(QMessageBox& box)
{
    // QMessageBox sizes itself by its text and ignores a minimum width; a spacer
    // across its grid is what widens it. Once per title: shown again, the box keeps its spacer.
    const QString titulo = tituloNaMoldura(box);
    if (box.property("zzTituloAjustado").toString() == titulo)
        return;
    box.setProperty("zzTituloAjustado", titulo);
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout()))
        grade->addItem(new QSpacerItem(larguraParaTitulo(box), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                       grade->rowCount(), 0, 1, grade->columnCount());
}

void fitTitle(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        fitTitle(*box);
        return;
    }
    const int largura = larguraParaTitulo(dialog);
    if (dialog.maximumWidth() < largura)
        dialog.setMaximumWidth(largura);
    if (dialog.minimumWidth() < largura)
        dialog.setMinimumWidth(largura);
}

namespace {

// Every dialog of the program, Qt's own boxes and progress windows included, is widened to its
// title as it is shown: the window system would otherwise cut the title in the middle.
class AjusteDeTitulos final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show && alvo->isWidgetType())
            if (auto* dialogo = qobject_cast<QDialog*>(alvo); dialogo && dialogo->isWindow())
                fitTitle(*dialogo);
        return QObject::eventFilter(alvo, evento);
    }
};

} // namespace

void ajustarTitulosAoMostrar(QApplication& aplicacao)
{
    if (aplicacao.property("zzAjusteDeTitulos").toBool())
        return;
    aplicacao.setProperty("zzAjusteDeTitulos", true);
    aplicacao.installEventFilter(new AjusteDeTitulos(&aplicacao));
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
