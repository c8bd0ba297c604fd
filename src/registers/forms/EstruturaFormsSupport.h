#pragma once
// Small pieces the structure register forms share: a number padded with
// zeros when its edit is left, an extra edit placed before a field's row,
// and the current value of a field as a bound parameter.

#include "registers/forms/TfrmCadastro.h"

#include "platform/dataset/Dataset.h"

class QLabel;
class QLineEdit;

namespace registers::forms {

// When the edit of `field` (of the form's data source `source`) is left while
// editing, the field is left-padded with '0' to `width`.
void completarAoSair(TfrmCadastro* form, const QString& field, int width, int source = 0);

// A plain digits-only edit (not bound to a field) with a name label beside it,
// placed on the row before the control of `before`.
struct EditExtra
{
    QLineEdit* edit = nullptr;
    QLabel* nome = nullptr;
};
EditExtra inserirEditAntes(TfrmCadastro* form, const QString& before, const QString& caption,
                           const QString& objectName, int maxLength, int source = 0);

// F2 in the widget runs `action`.
void aoPressionarF2(QWidget* w, std::function<void()> action);

// Whether a check box is ticked (false for no box).
bool marcado(QWidget* w);

// A field's value, null when empty.
db::Value valorCampo(ds::Dataset& d, const QString& field);

// The required flag of some fields of a shared dataset while a form is open;
// the flags the fields had are given back when the guard ends.
class RequiredGuard
{
public:
    RequiredGuard(ds::Dataset& d, const QStringList& fields, bool required = true);
    ~RequiredGuard();
    RequiredGuard(const RequiredGuard&) = delete;
    RequiredGuard& operator=(const RequiredGuard&) = delete;

private:
    ds::Dataset& m_dataset;
    std::vector<std::pair<QString, bool>> m_before;
};

} // namespace registers::forms
