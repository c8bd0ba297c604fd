#pragma once
// The reference column of a payslip line ("30d", "10%/2 Anos", "5/24", "2,5%"),
// for every payslip that prints one: the band models, the text-mode models and
// the payslip export file differ only in a few categories, named by the variant.
//
// Pure: the figures a category needs from elsewhere (the bond's vacation of the
// competence, the months of the thirteenth, the income-tax dependants) are
// handed in. Quantities and bases print in their shortest form with a decimal
// comma ("30", "2,5"); Q×B is their exact product in the same form.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace payslips {

enum class VarianteReferencia {
    Modelo1,          // band payslips 1, 2, 3, 7 and 8
    Modelo6,          // band payslip 6: "A" after the years, instalments and hours at 60%
    TextoModelo4,     // text-mode payslips by payroll, model 4
    TextoModelo5,     // text-mode payslips by payroll, model 5: every numeric REF is an instalment
    TextoFuncionario, // text-mode payslips by employee: a REF prints as stored
    Arquivo,          // the payslip export file
    // The payroll listings: a table of rules by category applied in order, each
    // rule that names the line's category overwriting the text of the ones before.
    ListagemSetor,    // the listing by sector
    // The listing by bond: the sector's table, but a REF of blanks prints as stored, AE
    // always in years, and no rule for DE, HP or RD.
    ListagemVinculo,
    ListagemLotacao,  // the listing by posting
    ListagemEvento,   // the listing by event: a shorter table, hours as "h(s)"
    ListagemAgrupamento, // the listing with a chosen grouping: hours as "h(s)", days as "d"
    // The Banco do Brasil payslip file: a REF prints as stored; the thirteenth as months over the
    // competence month. The older form's variant has no rule for "TR" and reads "EC" as "PD".
    ContraChequeBB,
    ContraChequeBBAntigo,
};

// The pay row as the payslip data set gives it.
struct LinhaReferencia
{
    QString cprov;
    std::optional<QString> ref;                // null when the row has none
    std::optional<sys::Currency> quantidade;   // QUANTIDADE
    std::optional<sys::Currency> base;         // BASE_CALCULO
    QString tipoFalta;                         // TIPOFALTA
    QString operacao;                          // the event's OPERACAO: 'M' or 'P'
    QString tipoDecimo;                        // TIPODECIMO
};

// What some categories read besides the row.
struct ContextoReferencia
{
    QString adicionalNoturno;                  // PARAMS_SYSTEM.ADCIONAL_NOTURNO
    QString falta;                             // PARAMS_SYSTEM.FALTA
    QString d13Salario;                        // PARAMS_SYSTEM.D13_SALARIO
    // UT: the acquisition period of the bond's vacation paid in the competence; none: "1".
    std::optional<std::pair<QDate, QDate>> ferias;
    int mesesDecimo = 0;                       // DS in a final thirteenth: QtdeMesesDecimo
    int dependentesIr = 0;                     // IR: the person's income-tax dependants
    QString tipoAts;                           // AE in the listings: the bond type's TIPO_ATS
    QString mesCompetencia;                    // DS in the Banco do Brasil file: the month, two digits
};

// Whether the line's text needs ContextoReferencia::mesesDecimo (so a caller
// loads the months of the thirteenth only for such lines), or the income-tax
// dependants.
bool precisaMesesDecimo(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v);
bool precisaDependentes(const LinhaReferencia& l);

QString textoReferencia(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v);

// A quantity or base in its shortest form with a decimal comma: 30 → "30", 2.5 → "2,5".
QString numeroCurto(sys::Currency n);

} // namespace payslips
