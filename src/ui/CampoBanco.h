#pragma once
// The bank code edit of the report filters: object name "EBanco", at most three
// characters, what is typed turned to upper case in place.

class QLineEdit;
class QWidget;

namespace ui {

QLineEdit* campoBanco(QWidget* parent);

} // namespace ui
