#pragma once
// The reads that fill the tax routines' inputs for a whole run: the tax
// tables, the settings, every bond with its type and person, every
// dependant and the family-allowance events. Each read is one prepared
// statement, so a run costs the same few statements for one bond or for
// fifty thousand (the pay rows come from CargaItens).

#include "calculation/TabelasImpostos.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

#include <functional>
#include <optional>

namespace calculation {

// For a caller that reads the bonds or the dependants for its own ends and would fill the
// tax inputs from the same rows instead of CargaImpostos' own reads (the inputs come out the
// same): its statement selects these columns, in this order, from column `primeira` on.
// A bond's: over VINCULOS_FUNCIONARIO VF, LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO and
// LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA.
inline constexpr const char* kColunasVinculoImposto =
    "VF.MATRICULA, VF.CD_FUNCIONA, V.REG_PREV, V.AUTONOMO, VF.INSS_BRUTO_2VINCULOS, "
    "VF.DEDUZIR_INNS_OUTROVINC, VF.INSS_OUTRO, VF.IRRF_BRUTO_2VINCULOS, VF.DEDUZIR_IR_OUTROVINC, "
    "VF.APOSENTADO, F.DATANASC, VF.PINSS, VF.FIXAR_BASE_PM, VF.BASE_PM, V.TIPO_VINCULO";
// Adds the row's bond to d.vinculos (a registration already held keeps its first row); call
// d.indexar() once every bond is in.
void lerVinculoImposto(const db::Query& q, int primeira, DadosImpostos& d);
// The same from the values of those columns, `coluna(i)` giving the i-th in that order: for a
// caller that reads the bond, its type and its person apart.
void lerVinculoImposto(const std::function<db::Value(int)>& coluna, DadosImpostos& d);
// A dependant's: over DEPENDENTES; the first column is the person's code (COD_FUNCIO), the
// key of DadosImpostos::dependentes.
inline constexpr const char* kColunasDependenteImposto =
    "COD_FUNCIO, DAT_NASC, DEP_SF, DTA_VENC_SF, TIPO_DEP, IRRF, IDADE_IRRF";
DependenteImposto dependenteImpostoDaLinha(const db::Query& q, int primeira);

class CargaImpostos : public CargaContada
{
public:
    explicit CargaImpostos(db::Transaction& tx) : CargaContada(tx) {}

    // Everything, indexed (DadosImpostos::indexar).
    DadosImpostos dados();
    // The same without the bonds and dependants (settings, tables, events).
    DadosImpostos registros();
    // Adds the bonds and dependants of every person, or of one person, and indexes them.
    void vinculosPessoa(DadosImpostos& d, std::optional<std::int64_t> pessoa);
    // Adds one bond (without its dependants) and indexes.
    void vinculo(DadosImpostos& d, const QString& matricula);

    // The bonds and dependants of every person (or of one), a block of whole persons
    // at a time, for a run that needs them once and need not hold them all: each call
    // of `cada` gets `base`'s settings, tables and events with the bonds and
    // dependants of up to `pessoasPorBloco` persons (in person order), indexed as
    // vinculosPessoa indexes them. Two statements, whatever the number of blocks;
    // without `comDependentes` the bonds alone (one statement, no dependant held).
    void vinculosEmBlocos(const DadosImpostos& base, std::optional<std::int64_t> pessoa, int pessoasPorBloco,
                          const std::function<void(const DadosImpostos& bloco)>& cada, bool comDependentes = true);
    // Every person's dependants (or one person's), one person at a time in person
    // order; persons without dependants are not named. One statement.
    void dependentesPorPessoa(std::optional<std::int64_t> pessoa,
                              const std::function<void(std::int64_t pessoa,
                                                       const std::vector<DependenteImposto>& deps)>& cada);

private:
    using CargaContada::executar;
    // Runs sql with the person's code bound to :P when one is given.
    db::Query executar(const QString& sql, std::optional<std::int64_t> pessoa);
};

// Every person's dependants in person order, asked for person by person in
// ascending order, so a run over rows ordered by person need not hold the whole
// register (nor every bond, as CargaImpostos::dados does). One statement.
class DependentesEmOrdem
{
public:
    explicit DependentesEmOrdem(db::Transaction& tx);
    // The dependants of `pessoa` (empty when none). Persons are asked for in
    // ascending order; one asked for again gives the same list.
    const std::vector<DependenteImposto>& daPessoa(std::int64_t pessoa);

private:
    db::Query m_q;
    bool m_ha = false;                   // m_q stands on a row not yet taken
    bool m_inicio = true;
    std::int64_t m_pessoa = 0;           // the person m_deps belongs to
    std::vector<DependenteImposto> m_deps;
};

} // namespace calculation
