#pragma once
// How a pay event's amounts reach the court's three liquidation columns, shared by the
// liquidation reports and the generation summary: the item code printed before the event's
// name, the column that takes the amount, and the amount cell.

#include "platform/system/Currency.h"

#include <QString>

namespace sim {

// "1" for the municipality's executive, "2" for the chamber, then the court item code
// left-filled with "0" to 3 characters, or the event's own code when the court code is empty
// or "000" (event 7 of the executive: "1007").
QString codigoItemTCM(bool prefeitura, const QString& codigoTcm, qint64 codigoEvento);

// The three columns of a detail row.
struct ColunasLiquidacao
{
    sys::Currency orcamentario; // "ORCAMENTAR"
    sys::Currency extra;        // "EXTRA"
    sys::Currency desconto;     // "DESCONTOS"

    ColunasLiquidacao& operator+=(const ColunasLiquidacao& o)
    {
        orcamentario = orcamentario + o.orcamentario;
        extra = extra + o.extra;
        desconto = desconto + o.desconto;
        return *this;
    }
};

// What a detail row brings to the classification.
struct ItemLiquidacao
{
    QString classificacao;     // the court classification: 'O', 'E', 'B'
    QString cprov;             // the event's category ("DS", "SF" ...)
    QString tipoDecimo;        // the rows' TIPODECIMO
    sys::Currency proventos;   // sum of VL_TOTAL_PRO
    sys::Currency descontos;   // sum of VL_TOTAL_DSP
    bool sfOrcamentario = false; // the organ's court code is the one whose family allowance is budgetary
    // Taken from a 13th-salary row ('DS' with TIPODECIMO 'F') of class 'O': the advance already
    // paid and, where the report asks it, the share of the year's 'LM' items.
    sys::Currency deducaoDecimo;
};

// True when the item is a 13th-salary row on which the deduction terms apply.
bool aplicaDeducaoDecimo(const QString& cprov, const QString& tipoDecimo);

// Exactly one column takes the amount: 'O' budgetary (less the 13th-salary terms where they
// apply), 'E' extra-budgetary (budgetary for "SF" in the qualifying organ), 'B' deduction;
// any other class leaves all three at zero.
ColunasLiquidacao classificarItemTCM(const ItemLiquidacao& item);

// An amount cell: "###,###,##0.00" with "." grouping and "," decimals whatever the machine's
// locale, rounded half away from zero to cents, left-filled with blanks to `largura`.
QString celulaValor(sys::Currency valor, int largura = 13);

} // namespace sim
