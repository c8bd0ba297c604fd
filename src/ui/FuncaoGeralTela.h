#pragma once
// Screen routines shared by the forms: the shared dialog font, switching the
// entry controls of any form on and off, key states and whether a form
// exists. The folder picker, the grid sorting and the field-filter dialog
// have their own headers (FuncaoGeralTelaPasta.h, FuncaoGeralTelaGrade.h,
// FuncaoGeralTelaFiltro.h).

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// ------------------------------------------------------------- font

// The family a form's font name stands for on this system: the classic
// Windows dialog fonts ("MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif")
// become the application's user-interface font family; any other name is
// kept as given (fontconfig substitutes metric twins where it knows them).
QString FamiliaFonteTela(const QString& nomeFonte);

// Gives the font family to the form's edits (data-aware too), data grids,
// labels, combo boxes (lookup ones too), radio buttons, group boxes (radio
// groups are group boxes here), check boxes and page controls. Size and style
// of each control stay; the form's own font and other kinds of control keep
// theirs (their children still inherit from them as usual).
void Fontes_Form(QWidget& form, const QString& nomeFonte);

// ------------------------------------------------------------- entry controls

// Switch the entry controls of any form (the same kinds the register forms
// switch: see isInputControl in TfrmBase.h) off and on. Switching off spares
// the controls whose dynamic property "tag" is not 0, so the filters and
// search fields of a form keep working; switching on takes them all.
void DesabilitarEntradas(QWidget& form);
void HabilitarEntradas(QWidget& form);

// ------------------------------------------------------------- keys

// Keys are Qt::Key values.
//
// True while the key is held down. Shift, Control, Alt and Meta are asked of
// the window system, so they are right whatever window has the focus. Any
// other key is known only from the key events the program's own windows
// received since RegistrarEstadoTeclas() ran: a key held down over another
// program's window counts as up. The first call of either routine registers
// by itself; the program calls RegistrarEstadoTeclas() at start-up so that no
// press before that first call is missed.
bool tbKeyIsDown(int tecla);

// The key's toggle state. Caps Lock, Num Lock and Scroll Lock are read from
// the keyboard indicators the system exposes (a folder of LED entries,
// /sys/class/leds on Linux, whose names end in "::capslock" and the like): on
// when any keyboard's indicator is lit. Without a readable indicator the
// state is unknown (nullopt) - a remote display, for one, has none. Any other
// key toggles with each press the program's windows received (on after an odd
// number of presses).
std::optional<bool> GetStateK(int tecla, const QString& pastaIndicadores = QStringLiteral("/sys/class/leds"));

// Starts following the key events of the application's windows (idempotent).
void RegistrarEstadoTeclas();

// ------------------------------------------------------------- forms

// True while the form variable holds a form that exists (a QPointer turns
// null when its form is destroyed).
template <class T>
bool form_aberto(const QPointer<T>& form)
{
    return !form.isNull();
}

// F2 pressed in the widget runs `action` (and goes no further): the code
// searches of the register forms.
void aoPressionarF2(QWidget* w, std::function<void()> action);

} // namespace ui
