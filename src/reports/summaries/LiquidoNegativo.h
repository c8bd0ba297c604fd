#pragma once
// The bonds whose net pay in one payroll is below zero (the credits less the
// debits of the rows whose event counts in net pay), and their text listing:
// a heading, one line per bond, "Pag. " footers, 61 lines on the first page
// and 60 on each later one.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"
#include "platform/textprint/TextDocument.h"

#include <QString>

#include <vector>

namespace summaries {

struct ParametrosNegativos
{
    data::FiltroBaseEscolhas escolhas; // competence, payroll type, bond types, codes
    QString banco;                     // the bond's bank; empty: any
    QString nivel;                     // "N" middle, "S" higher, empty: any
    QString conta;                     // "N" with account (no payslip), "S" without, empty: both
};

struct LiquidoNegativo
{
    QString matricula;
    QString nome;
    sys::Currency liquido;
};

// One statement; the bonds by name and registration. `comandos` (may be null) counts the statements.
std::vector<LiquidoNegativo> liquidosNegativos(const FuncaoGeral::DbCtx& c, const ParametrosNegativos& p,
                                               int* comandos = nullptr);

// The amount in its shortest form with a decimal comma ("-0,01", "-10", "-10,5").
QString liquidoCurto(sys::Currency v);

// The listing; empty pages never start (a page opens only for a line that follows).
textprint::TextDocument listagemNegativos(const QString& razaoSocial, const std::vector<LiquidoNegativo>& linhas);

} // namespace summaries
