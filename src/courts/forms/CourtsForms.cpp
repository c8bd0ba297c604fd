#include "courts/forms/CourtsForms.h"

#include "courts/forms/TfrmDiariasSagresPA.h"

namespace courts::forms {

const std::vector<registers::forms::RegisterFormEntry>& courtsFormTable()
{
    using registers::forms::RegisterEnv;
    static const std::vector<registers::forms::RegisterFormEntry> table = {
        // Reached by no command: its menu entry stays hidden.
        {QStringLiteral("TfrmDiariasSagresPA"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TfrmDiariasSagresPA(std::move(e), p); }},
    };
    return table;
}

} // namespace courts::forms
