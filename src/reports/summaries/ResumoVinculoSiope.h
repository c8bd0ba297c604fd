#pragma once
// The payroll summaries by bond type ("Por Vínculo") and by organ and SIOPE
// teaching modality ("Por Órgão/Mod. Siope"): the statements of their event lines,
// the figures every group closes with (read for every group at once, a few grouped
// statements whatever the number of groups) and their closing lines.
//
// By bond type the group is F.VINCULO; its figures need no posting of the bond
// (but for the budget totals) and "Total Outras Entidades" is the whole selection's.
// By modality the group is F.CD_ORGAO and F.CODIGO_MOD_SIOPE; every pay-row figure
// but the harmful agent's needs the bond's posting, and pay rows without a
// modality make no group.

#include "data/FigurasFolha.h"
#include "reports/summaries/ResumoFolha.h"

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries {

enum class ResumoPor { Vinculo, ModSiope };

// The event lines by bond type: VCODIGO, VNOME, CODVINC, QTDE_VINC, QTDE,
// TOTAL_PROVENTOS, TOTAL_DESPESAS, TOTAL_LIQUIDO, NPROV, ANO_REF, MES_REF,
// CD_PROVENTO, TIPO, COMP; by bond type, credits before debits, each in its order
// (events of one order by their code, then by competence).
data::CondicaoFiltro sqlResumoVinculo(const ParametrosResumo& p);
// The event lines by organ and modality: OCODIGO, ONOME, NUM_ORGAO, SCODIGO (the
// modality's code), NUM_SETOR (its NUMERO), SNOME (its DESCRICAO) and the event
// columns; only pay rows with a modality; ordered as sqlResumoVinculo within each organ and modality.
data::CondicaoFiltro sqlResumoModSiope(const ParametrosResumo& p);

// The figures of every group of a run. Names as FigurasResumo's: baseInss qtdeInss
// patronal, baseRat qtdeRat rat, salfam qtdeSalfam, salmat qtdeSalmat, salfamPm
// qtdeSalfamPm, salmatPm qtdeSalmatPm, basePm ptrPm reservaPm, faltas, fgts qtdeFgts,
// agente, vinculos, banco qtdeBanco, contraCheque qtdeContraCheque; by bond type
// also outras qtdeOutras, orcamentario, extraorcamentario.
// The own-scheme employer share and reserve fund take the competence's rates
// (FAP_COMPETENCIA), the rates printed beside them.
class FigurasPorTipo
{
public:
    // The figures come from one pass over the pay rows of p.filtro1 (maternity pay and the
    // budget totals from statements of their own); `ouvir` may ask that pass for more
    // before it reads (the event lines, the organ general summary's figures).
    FigurasPorTipo(db::Transaction& tx, ResumoPor por, const ParametrosResumo& p, FuncaoGeral::MotorBases& motor,
                   int* comandos = nullptr, const std::function<void(data::LeituraFiguras&)>& ouvir = {});

    const TaxasResumo& taxas() const { return m_taxas; }
    // A group's figures: {bond type} or {organ, modality}, as texts; an unknown group has every figure zero.
    const data::ValoresGrupo& grupo(const QStringList& chave) const;

private:
    void juntar(data::FigurasFolha& f, const QStringList& nomes);

    TaxasResumo m_taxas;
    QHash<QStringList, data::ValoresGrupo> m_grupos;
    // The figures of the whole selection (other entities), the same in every group.
    data::ValoresGrupo m_comuns;
};

// The closing lines of a group after its event lines, over the figures plus the
// group's sums of its lines "proventos", "descontos" and "liquido".
std::vector<data::LinhaFechamento> linhasResumoPor(ResumoPor por, const TaxasResumo& t);

} // namespace summaries
