#include "calculation/CalculoFolha.h"
#include "calculation/UCalculadorFolha.h"

namespace calculation {

Motores motoresDoPrograma()
{
    Motores m;
    m.novo = criarCalculadorFolha;
    return m;
}

} // namespace calculation
