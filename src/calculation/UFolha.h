#pragma once
// The calculation-options object of one per-bond calculation. The maintenance
// form keeps one while it shows a payroll with rows; no engine reads it (the
// engines read the configuration row themselves).

#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QString>

namespace ds {
class Dataset;
}

namespace calculation {

class TFolha
{
public:
    // Create: an empty object.
    TFolha() = default;

    // Runs "SELECT * FROM PARAMS_SYSTEM" on the given query (through the
    // statement routine, so a refused statement is reported as any other) and
    // copies FERIASCHAR, ADCIONAL_NOTURNO, FALTA, SALBASE and TERCOFERIAS, as
    // text, into conf_FE, conf_AN, conf_FA, conf_SB and conf_UT. Without a
    // configuration row the settings are left empty.
    void setconfiguracoes(const FuncaoGeral::DbCtx& c, ds::Dataset& query);

    // Bases of the calculation.
    sys::Currency base_inss;
    sys::Currency base_irrf;
    sys::Currency base_terco;
    sys::Currency base_decimo;
    // Formula settings: vacation, night shift, absence, base salary, vacation third.
    QString conf_FE;
    QString conf_AN;
    QString conf_FA;
    QString conf_SB;
    QString conf_UT;
    // The bond and the competence.
    QString v_matricula;
    QString v_mes;
    QString v_ano;
    QString v_tipofolha;
};

} // namespace calculation
