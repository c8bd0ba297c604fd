#pragma once
// The register of the employer rates of each competence (FAP_COMPETENCIA):
// one row per year and month with the FAP factor, RAT, the entity's INSS rate,
// other entities, and the own scheme's employer and reserve-fund rates. The
// listing by sector, the summaries and the guides read the competence's row;
// the opening of a competence copies the latest earlier row when the new one
// has none (calculation/AliquotasCompetencia.h).

#include "registers/RegisterDescription.h"

#include "platform/system/Currency.h"

#include <optional>
#include <vector>

namespace registers {

inline const QString kCodigoAliquotasPatronais = QStringLiteral("T2369023");

RegisterDescription descricaoAliquotasPatronais();

// A row as typed: the competence and each rate (none: left empty).
struct AliquotasDigitadas
{
    QString ano;
    QString mes;
    std::optional<sys::Currency> fap, rat, inssEmpresa, outrasEntidades, percPmss, fundoReserva;
    bool competenciaRepetida = false;   // another row already holds this year and month
};

// One field at fault: its column, its label and what is wrong.
struct CampoRecusado
{
    QString campo;
    QString rotulo;
    QString motivo;
};

// Every field at fault, in the order of the form: year (four digits from 1900)
// and month required and not already registered; FAP, RAT and INSS required;
// FAP from 0,5000 to 2,0000; every rate from 0 to 100.
std::vector<CampoRecusado> verificarAliquotas(const AliquotasDigitadas& a);

// The one message naming them all ("Corrija os campos:" and one line each).
QString mensagemCamposRecusados(const std::vector<CampoRecusado>& recusados);

} // namespace registers
