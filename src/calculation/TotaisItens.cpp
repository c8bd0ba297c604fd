#include "calculation/TotaisItens.h"

namespace calculation {

Totais TotaisLista(const std::vector<ItemLista>& itens)
{
    Totais t;
    for (const ItemLista& i : itens) {
        if (!i.acumLiquido)
            continue;
        if (i.linha.tipoProv == QLatin1Char(kProvento)) {
            if (i.linha.vlTotalPro)
                t.proventos += *i.linha.vlTotalPro;
        } else if (i.linha.vlTotalDsp) {
            t.descontos += *i.linha.vlTotalDsp;
        }
    }
    t.liquido = t.proventos - t.descontos;
    return t;
}

} // namespace calculation
