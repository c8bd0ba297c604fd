#pragma once
// A field the clerk does not type, because the program fills it (from a picker's choice, from a
// register): it looks read-only, and its tip says where its value comes from.

#include <QString>

class QLineEdit;

namespace ui {

// Read-only, with the window's colour behind its text (as a field that cannot be typed, the text
// still readable and selectable), and `origem` as its tip.
void campoSomenteLeitura(QLineEdit* campo, const QString& origem);

} // namespace ui
