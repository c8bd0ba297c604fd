#pragma once
// Forms that fit the screen. A form taller or wider than the screen leaves
// its buttons out of reach; here a window is bounded by the screen when it
// first shows, and the part of a form that may scroll (AreaRolavel) gives up
// the room the screen lacks, so the buttons around it stay in view.

#include <QObject>

class QComboBox;
#include <QRect>
#include <QScrollArea>
#include <QSize>

namespace ui {

// A frameless scroll area that keeps its content's size while there is room:
// its size hints are the content's, not a few lines as Qt's own. Only when a
// window does not fit the screen is its minimum lowered (caberEm).
class AreaRolavel : public QScrollArea
{
    Q_OBJECT

public:
    explicit AreaRolavel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The content's layout changed (controls shown or hidden after the window was laid out): the
    // window around is told, so that it grows to the new size while the screen has room.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// A page of a window that scrolls by itself above something that keeps its place (a register's
// list): it asks for its whole content's height, so that the window gives its fields the room it
// has (Qt's own scroll area asks for a few lines, and its page showed about 300 pixels however tall
// the window), and gives up what the window lacks, keeping a few lines.
class PaginaRolavel : public QScrollArea
{
    Q_OBJECT

public:
    explicit PaginaRolavel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

// Where a window's client area may lie on its screen: the screen's available
// part less the window's frame (a title bar's allowance while the frame is not
// known yet).
QRect areaUtil(const QWidget* janela);

// Fits a widget into `espaco`: when its minimum is larger, the scroll areas
// in it give up the excess; then the widget is resized to no more than
// `espaco`. Answers whether it fits now.
bool caberEm(QWidget* janela, const QSize& espaco);

// Bounds a window by areaUtil (caberEm) and moves it inside that area.
void caberNaTela(QWidget* janela);

// The width an edit of `campo`'s font needs to show `digitos` digits whole (with its frame and
// margins), so that a number's last characters (check digits) are seen, not scrolled.
int larguraParaDigitos(const QWidget* campo, int digitos);

// A drop-down list whose items are long (a table of codes with their
// descriptions) takes about 30 characters of the form's width instead of its
// longest item's; the list that drops down still shows the items whole.
void listaCompacta(QComboBox* lista);

// A drop-down whose items are longer than it (a code with its description): the list that drops
// down shows every item whole, as wide as the widest while the screen has room and wrapped past
// it, and the chosen item is whole in the drop-down's tip and in the drop-down (textoInteiro).
void itensInteiros(QComboBox* lista);

// A drop-down that is not edited shows its chosen item whole: it takes the width its row offers,
// and an item longer than that is drawn across the lines it needs, the drop-down as tall as they.
void textoInteiro(QComboBox* lista);

// Installed on the application: every dialog and window is bounded by its
// screen when it shows for the first time.
class AjusteTela : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

} // namespace ui
