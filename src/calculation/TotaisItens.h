#pragma once
// The totals of a bond's pay items as the payroll maintenance and the
// rescission show them: earnings, deductions and the net, over the items that
// count for the net.

#include "data/PayRow.h"
#include "platform/system/Currency.h"

#include <QString>

#include <vector>

namespace calculation {

// A pay row as a list of the bond's items shows it.
struct ItemLista
{
    PayRow linha;
    QString nome;               // PROVENTOS.NOME
    bool acumLiquido = false;   // the payroll's historical ACUM_LIQUIDO when there is one, else the event's
};

struct Totais
{
    sys::Currency proventos;
    sys::Currency descontos;
    sys::Currency liquido;
};
// Over the items that count for the net: earnings add VL_TOTAL_PRO of 'P'
// rows, deductions VL_TOTAL_DSP of every other row; nulls are skipped.
Totais TotaisLista(const std::vector<ItemLista>& itens);

} // namespace calculation
