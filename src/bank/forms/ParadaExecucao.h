#pragma once
// A bank form's run is stopped, never cut short: Escape, or closing the form, while the run goes
// asks it to stop (it writes nothing then) and the form stays open until it has.

class QCloseEvent;
class QKeyEvent;

namespace bank::forms {

// Escape during a run: sets `parar` and takes the key. False when the form handles the key itself.
bool pararComEscape(QKeyEvent* e, bool rodando, bool& parar);

// Closing during a run: sets `parar` and refuses the close. False when the form closes as usual.
bool pararAoFechar(QCloseEvent* e, bool rodando, bool& parar);

} // namespace bank::forms
