#pragma once
// "Relação da Contribuição Previdenciária": per bond (or per organ) of one
// competence, the contribution base and the employer's, third parties',
// work-accident, insured servant's and deduction figures.
//
//   auto c = pension::contribuicao::consultaBase(escolhas, porOrgao);   // the selection, for the file
//   auto rows = pension::contribuicao::linhasPorVinculo(tx, escolhas);   // a cursor: one row per bond
//
// The selection takes pay rows of events counting for either scheme whose organ and
// sector are the bond's current ones. The report's bonds and their competence's pay rows
// are read once in registration order and summed one bond at a time; the listed bonds'
// lines wait in a temporary file and are read back in print order. An organ's figures
// come from one read grouped by organ and bond.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace pension::contribuicao {

// The rates of the entity in use, percentages (a null reads as 0).
struct Taxas
{
    sys::Currency inssEmpresa, rat, fap, percPmss, pmFundReserva, percOutrasInss;
};
Taxas lerTaxas(db::Transaction& tx);

// The six figures of a line.
struct Figuras
{
    sys::Currency base, empresa, terceiros, acidente, segurado, deducao;
    bool operator==(const Figuras&) const = default;
};

// The sums of one bond's pay rows of the competence, credits minus debits unless said.
struct Somas
{
    QString regPrev;           // the bond type's REG_PREV
    bool fixarBase = false;    // FIXAR_BASE_PM 'S' with BASE_PM not 0
    sys::Currency basePm;      // the bond's fixed base
    sys::Currency geralBase;   // DESC_PTR 'S', INSS 'S', category not IN/PM
    sys::Currency geralEmpresa;// the same with REG_PREV '1'
    sys::Currency proprioBase; // DESC_PTR 'S', AC_PMSS 'S', category not IN/PM
    int proprioBaseLinhas = 0;
    sys::Currency proprioEmpresa; // the same, own scheme (REG_PREV '2', or '3' that opted)
    int proprioEmpresaLinhas = 0;
    sys::Currency segurado;    // debits of IN/PM rows of REG_PREV '1' or '2'
    sys::Currency terceiros;   // INSS 'S' or AC_PMSS 'S'
    sys::Currency deducao;     // SF and LM rows
};

// One bond's figures. A fixed base counts only when a pay row qualifies for it.
Figuras figurasVinculo(const Somas& s, const Taxas& t);

// The selection's statement (per bond or per organ) with its values, ordered as printed;
// its columns are the file's. Raises data::FiltroBaseErro for choices that cannot be one.
data::CondicaoFiltro consultaBase(const data::FiltroBaseEscolhas& e, bool porOrgao);

// The per-bond lines' temporary file cannot be created, written or read (Portuguese message).
class ErroArquivoLinhas : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The report's rows per bond (one line per bond, under the bond type of its selected
// rows), in the order printed, a cursor over the lines' temporary file: MATRICULA, NOME, CPF,
// AGENTENOCIVO, ONOME, SNOME, CD_ORGAO, CD_SETOR, RAZAO_SOCIAL and the figures BASE,
// EMPRESA, TERCEIROS, ACIDENTE, SEGURADO, DEDUCAO. The transaction must outlive the rows.
// Raises ErroArquivoLinhas, here or as the rows are read, when the lines' temporary file fails.
report::DataSource linhasPorVinculo(db::Transaction& tx, const data::FiltroBaseEscolhas& e);

// The report's rows per organ: ONOME, CD_ORGAO, RAZAO_SOCIAL and the figures. An organ's
// figures count the checked bond types' pay rows of the organ only; a fixed base
// counts once per bond.
report::DataSource linhasPorOrgao(db::Transaction& tx, const data::FiltroBaseEscolhas& e);

} // namespace pension::contribuicao
