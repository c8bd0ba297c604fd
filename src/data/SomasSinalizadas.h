#pragma once
// The flagged sums of every bond of one payroll at once: credits minus debits of
// the bond's rows whose event carries the flag (INSS, IR, AC_PMSS) in the
// payroll's own copy of the event flags (PROVENTOS_HISTORICOS), and its
// base-salary row. These are the sums FuncaoGeral::RetornaBases makes one bond at
// a time; a whole payroll costs three statements, whatever its size.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>
#include <functional>
#include <optional>

namespace data {

struct SomasSinalizadas
{
    sys::Currency inss;                      // rows whose event has INSS 'S'
    sys::Currency ir;                        // IR 'S'
    sys::Currency irDeducoes;                // the legal deductions inside `ir` (its debits but reductions of the income)
    sys::Currency pm;                        // AC_PMSS 'S'
    int linhasPm = 0;                        // rows counted in `pm` (a fixed own-scheme base needs one)
    // The thirteenth's part of each sum above: its rows in a payroll other than the thirteenth's own
    // ('D'), that is the proportional and indemnified thirteenth of a rescission (DP, DI) and its own
    // contributions and tax (ID, PS, RD). They are taxed apart from the month's income, so the
    // month's bases leave them out; 0 in a thirteenth payroll.
    sys::Currency inssDecimo;
    sys::Currency irDecimo;
    sys::Currency irDeducoesDecimo;
    sys::Currency pmDecimo;
};

// The categories of income-tax debits that lower the income itself rather than
// deduct from it: an absence and the deductions of advances already paid
// (salary, vacation, thirteenth). Every other debit of an income-tax event
// (INSS, own scheme, alimony ...) is a legal deduction, which the simplified
// discount replaces where it is greater.
bool reduzRendimentoIrrf(QStringView cprov);
// Those categories as a statement's list of texts: 'FA','DA',...
QString categoriasQueReduzemRendimentoIrrf();

// Every bond with rows in the payroll, or, with `pessoa`, every bond of that
// person with rows in it: `soma` gets each bond's sums, then `salario` the
// VL_TOTAL_PRO of every 'SB' row of those bonds, by bond and CODIGO (the first
// of a bond is its base salary). `comandos` counts the statements run
// (three). The caller keeps the sums its own way (a long run, compactly).
void lerSomasSinalizadasFolha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                              std::optional<std::int64_t> pessoa, int* comandos,
                              const std::function<void(const QString& matricula, const SomasSinalizadas&)>& soma,
                              const std::function<void(const QString& matricula, sys::Currency)>& salario);

} // namespace data
