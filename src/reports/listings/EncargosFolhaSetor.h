#pragma once
// The contribution bases and employer charges of the listing by sector: every
// sector's figures (and, with "Resumo Geral", every organ's) read for the whole
// listing through data::FigurasFolha, and the closing lines each prints, as tables
// of data::LinhaFechamento.

#include "data/FigurasFolha.h"
#include "reports/listings/FolhaSetor.h"

#include <optional>

namespace listings {

// PARAMS_SYSTEM switches of the charges.
struct ConfigEncargos
{
    bool desconto13Parc1 = false; // DESCONTOS_13_PARC1: the 13th advance leaves the bases
    bool abaterDt = false;        // ABATER_DT: the sector's budget total less its 13th advance
    bool abaterLm13 = false;      // ABATER_LM13: a twelfth of the year's maternity pay in a final 13th
};
ConfigEncargos lerConfigEncargos(db::Transaction& tx, int* comandos = nullptr);

class EncargosFolhaSetor
{
public:
    // Reads the sectors' figures and, with `o.resumoGeral`, the organs', charged at
    // the competence's rates (data::lerTaxasPatronais).
    EncargosFolhaSetor(db::Transaction& tx, const OpcoesFolhaSetor& o, const data::TaxasPatronais& taxas,
                       FuncaoGeral::MotorBases& motor, int* comandos = nullptr);

    const data::TaxasPatronais& taxas() const { return m_taxas; }
    const ConfigEncargos& config() const { return m_config; }
    // A sector's figures by its key: organ, sector (and bond type with "Por Vínculo"), as texts.
    const data::ValoresGrupo& setor(const QStringList& chave) const;
    // An organ's figures (with "Resumo Geral").
    const data::ValoresGrupo& orgao(const QString& orgao) const;

    // The closing lines of a sector after its event summary, from "Total de
    // Proventos" on; `decimo`: a final 13th (payroll D, 13th kind F).
    std::vector<data::LinhaFechamento> linhasSetor(bool decimo, bool totalOrcamentario) const;
    // The organ's general summary lines after its event lines, "Total de Vínculos" last.
    std::vector<data::LinhaFechamento> linhasOrgao(bool decimo, bool totalOrcamentario) const;

    // In the listing by bond, with "FGTS": an employee's FGTS at the entity's rate
    // (zero for a bond type without FGTS).
    sys::Currency fgtsFuncionario(const QString& matricula) const;

private:
    // The listing by bond's figures: every organ's bond types at once,
    // and with "FGTS" every employee's.
    void lerVinculos(db::Transaction& tx, const OpcoesFolhaSetor& o, FuncaoGeral::MotorBases& motor, int* comandos);
    std::vector<data::LinhaFechamento> linhasVinculo(bool decimo, bool totalOrcamentario) const;

    bool m_vinculo = false;
    QHash<QString, sys::Currency> m_fgtsFuncionarios;
    data::TaxasPatronais m_taxas;
    ConfigEncargos m_config;
    std::optional<data::FigurasFolha> m_setores;
    std::optional<data::FigurasFolha> m_orgaos;
};

// The organ's event lines of the general summary, one per organ and event entering
// the net pay: CD_ORGAO, CD_PROVENTO, NOME, QTDE_VINC (bonds), TOTAL_PROVENTOS,
// TOTAL_DESPESAS; credits before debits, then the events' order.
report::DataSource resumoEventosOrgao(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos = nullptr);

} // namespace listings
