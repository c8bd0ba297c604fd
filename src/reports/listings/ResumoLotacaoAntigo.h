#pragma once
// The older payroll summary by posting: for a competence, the chosen bond types, level
// and posting, each posting's events with their count and totals, its INSS base with the
// employer's INSS (at the entity's INSS and RAT rates together) and RAT, and its split
// between payslip and bank payment. Every posting's figures are read at once.

#include "data/FigurasFolha.h"
#include "data/FiltroFolha.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace listings {

struct OpcoesResumoLotacaoAntigo
{
    QString ano;
    QString mes;
    data::NivelEnsino nivel = data::NivelEnsino::Todos;
    QString lotacao;                 // a posting code; empty for every posting
    QList<std::int64_t> vinculos;    // the bond types checked
    bool assinaturaGestor = false;   // "Ass. Responsável"
};

// The pay rows of the summary's events (F with VF, P and V): the competence, the bond
// types and the posting; `comNivel` adds the level and the rule on zero lines. Raises
// data::FiltroBaseErro with the operator's message when no bond type is checked or the
// posting is no number.
data::CondicaoFiltro filtroResumoLotacaoAntigo(const OpcoesResumoLotacaoAntigo& o, bool comNivel);

// One row per posting and event: CD_LOTA, NOME (the posting's), CD_PROVENTO, NPROV, TIPO,
// INSS, QTDEEVE (pay rows), TOTAL_PROVENTOS, TOTAL_DESPESAS, TOTAL_LIQUIDO, ANO_REF, MES_REF
// and MES (the month's name in capitals); by posting, credits before debits, event name.
report::DataSource eventosResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o,
                                              int* comandos = nullptr);

// Per posting, the bonds paid by payslip and in a bank: CD_LOTA, TIPO_PAG ("Pagamento em
// Contra Cheque", "Pagamento em Banco"), QTDE_FUNC, TOTAL_LIQ.
report::DataSource pagamentosResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o,
                                                 int* comandos = nullptr);

// The entity's INSS_EMPRESA and RAT, percent.
struct TaxasResumoLotacaoAntigo
{
    sys::Currency inssEmpresa;
    sys::Currency rat;
};

// Each posting's figures: proventos, descontos, liquido (from the event rows), binss and
// qtdeInss (INSS or DP events of bond types with employer INSS), patronal ((INSS_EMPRESA +
// RAT) % of binss), brat and qtdeRat (INSS events of bond types with RAT), rat (RAT % of brat).
class FigurasResumoLotacaoAntigo
{
public:
    FigurasResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o,
                               const report::DataSource& eventos, int* comandos = nullptr);

    const data::ValoresGrupo& lotacao(const QString& codigo) const;
    const TaxasResumoLotacaoAntigo& taxas() const { return m_taxas; }
    // The summary's lines, "Total de Proventos" to "Alíquota RAT".
    std::vector<data::LinhaFechamento> linhas() const;

private:
    TaxasResumoLotacaoAntigo m_taxas;
    QHash<QString, data::ValoresGrupo> m_lotacoes;
};

} // namespace listings
