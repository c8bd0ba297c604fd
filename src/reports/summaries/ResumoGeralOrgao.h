#pragma once
// The organ's general summary ("RESUMO GERAL") that the summary by sector prints
// after the last sector of each organ when "Resumo Geral" is chosen: the organ's
// events with their totals and its contribution figures, every organ read at once.

#include "data/FigurasFolha.h"
#include "platform/report/Definition.h"
#include "reports/summaries/ResumoFolha.h"

#include <memory>
#include <optional>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries {

// The events of every organ of the selection, one row per organ and event:
// OCODIGO, ONOME, NUM_ORGAO, CD_PROVENTO, NPROV, INSS, QTDE_VINC, TOTAL_PROVENTOS,
// TOTAL_DESPESAS, TOTAL_LIQUIDO, COMP; by organ, credits before debits.
data::CondicaoFiltro sqlEventosOrgao(const ParametrosResumo& p);

// The rows of sqlEventosOrgao, read whole by one statement counted in `comandos`.
report::DataSource lerEventosOrgao(db::Transaction& tx, const ParametrosResumo& p, int* comandos);

struct TaxasOrgao
{
    sys::Currency inssEmpresa; // ENTIDADE.INSS_EMPRESA
    sys::Currency rat;         // ENTIDADE.RAT
    std::optional<sys::Currency> fap; // FAP_COMPETENCIA.FAP of the competence typed; none when missing
    sys::Currency percPmss;    // FAP_COMPETENCIA.PERC_PMSS
    sys::Currency fundoReserva; // FAP_COMPETENCIA.PM_FUND_RESERVA
};

// "(2% X 1,05 = 2,1%)" with a FAP above 0, else "(2%)".
QString rotuloRatOrgao(const TaxasOrgao& t);

// The figures of every organ by its code. Names: baseInss, vinculos, fgts, basePm,
// ptrPm, reservaPm, salfam, orcamentario, salfamPm, empregadosInss, empregadosPm,
// salmat, salmatPm, patronal, rat, gps, agente; and for the two 13th lines ds, dt, ir.
class FigurasOrgao
{
public:
    FigurasOrgao(db::Transaction& tx, const ParametrosResumo& p, FuncaoGeral::MotorBases& motor,
                 int* comandos = nullptr);
    // The same figures asked of a pass over the pay rows of p.filtro1 (its own rows met
    // for the competence here); concluir() once the pass has read them.
    FigurasOrgao(db::Transaction& tx, const ParametrosResumo& p, data::LeituraFiguras& leitura, int* comandos = nullptr);
    ~FigurasOrgao();
    void concluir();

    const TaxasOrgao& taxas() const { return m_taxas; }
    // Whether the selection is a final 13th (payroll D, 13th kind F): the two 13th lines print.
    bool decimoFinal() const { return m_decimoFinal; }
    const data::ValoresGrupo& orgao(const QString& codigo) const;

private:
    // The rates and whether the selection is a final 13th.
    void lerTaxas(db::Transaction& tx, const ParametrosResumo& p, int* comandos);
    void juntar(data::FigurasFolha& f);

    TaxasOrgao m_taxas;
    bool m_decimoFinal = false;
    QHash<QStringList, data::ValoresGrupo> m_orgaos;
    std::unique_ptr<data::FigurasFolha> m_pendentes; // asked of a pass, until concluir()
};

// The closing lines after the organ's events, over its figures plus "proventos",
// "descontos" and "liquido" (the sums of its event lines).
std::vector<data::LinhaFechamento> linhasResumoGeralOrgao(const TaxasOrgao& t, bool decimoFinal);

// The sub-report over `eventos` (rows of sqlEventosOrgao), linked to the outer group's
// OCODIGO and printed at the end of that group (`grupo`, its level); `figuras` and
// `eventos` must outlive the layout.
report::ChildReport resumoGeralOrgao(const report::DataSource* eventos, const FigurasOrgao& figuras, int grupo,
                                     double largura, const QString& dataEmissao);

} // namespace summaries
