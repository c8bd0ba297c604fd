#pragma once
// A multi-line text box that takes at most a number of characters, as a line
// edit's maximum length does: what is typed or pasted beyond it is cut off.

class QPlainTextEdit;

namespace ui {

// From now on `memo` holds at most `maximo` characters; the cursor stays where
// it was, or at the end when that was cut off.
void limitarTexto(QPlainTextEdit* memo, int maximo);

} // namespace ui
