#pragma once
// The small code registers that posts and salary levels refer to: careers,
// classes of a post and functional levels, each one table with a list.

#include "registers/RegisterDescription.h"

namespace registers {

// "Cadastro de Carreiras": the older register (its own delete question, the
// Insert and Enter keys), list by name; a new career stays where it was added.
RegisterDescription descricaoCarreira();
// "Cadastro de Classes": on the base register form; the post is required.
RegisterDescription descricaoClasses();
// "Cadastro de Nível Funcional": on the base register form. Its menu entry
// sets no permission code, so the register guards its buttons with the posts'
// code.
RegisterDescription descricaoNivelFuncional();

inline const QString kCodigoCargos = QStringLiteral("T2367501");

} // namespace registers
