#include "calculation/CalculoFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"

namespace calculation {

Motores motoresDoPrograma()
{
    Motores m;
    m.novo = criarCalculadorFolha;
    m.antigo = criarUCalculosFolha;
    return m;
}

} // namespace calculation
