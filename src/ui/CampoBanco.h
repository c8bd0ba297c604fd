#pragma once
// The bank code edit of the report filters: object name "EBanco", at most three
// characters, what is typed turned to upper case in place.

#include <QLineEdit>

class QGroupBox;

namespace ui {

QLineEdit* campoBanco(QWidget* parent);

// The edit in a group " Banco " of its own, captioned "&Banco"; the edit goes to `edit`.
QGroupBox* grupoBanco(QWidget* parent, QLineEdit*& edit);

} // namespace ui
