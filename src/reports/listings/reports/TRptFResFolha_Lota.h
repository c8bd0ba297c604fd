#pragma once
// "RESUMO DA FOLHA DE PAGAMENTO POR LOTAÇÃO", the older model: posting by posting, each
// on pages of its own, every event's count and totals, the posting's totals, its INSS base
// with the employer's INSS and RAT, its split between payslip and bank payment and "Pague-se"
// with the entity's manager when asked.

#include "platform/report/Report.h"
#include "reports/listings/ResumoLotacaoAntigo.h"

#include <optional>

namespace listings::reports {

class TRptFResFolha_Lota
{
public:
    static QString titulo() { return QStringLiteral("RESUMO DA FOLHA DE PAGAMENTO POR LOTAÇÃO"); }
};

// One run: the event rows, the payment split and the postings' figures, each read once.
// Raises data::FiltroBaseErro with the operator's message for options that cannot make a
// statement.
class ExecucaoResumoLotacaoAntigo
{
public:
    ExecucaoResumoLotacaoAntigo(db::Transaction& tx, OpcoesResumoLotacaoAntigo opcoes);

    bool vazia() const { return m_eventos.isEmpty(); }
    report::Document documento(const report::EntityInfo& entidade,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    int comandos() const { return m_comandos; }

private:
    OpcoesResumoLotacaoAntigo m_opcoes;
    int m_comandos = 0;
    QString m_gestor, m_cargoGestor;
    report::DataSource m_eventos;
    report::DataSource m_pagamentos;
    std::optional<FigurasResumoLotacaoAntigo> m_figuras;
};

} // namespace listings::reports
