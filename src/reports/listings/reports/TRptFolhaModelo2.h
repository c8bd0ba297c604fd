#pragma once
// "Folha de Pagamento Modelo 2": the listing with a chosen grouping in a second layout,
// employee by employee: a heading with the employee's admission, post, base salary and
// dependants, the credits beside the debits, and each side's total. Its lines are the
// same as the first layout's; no menu entry or button produces it (the filter's
// GerarRelatorioModelo2 does, and nothing calls that).

#include "platform/report/Report.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/FolhaAgrupamento.h"

namespace listings::reports {

class TRptFolhaModelo2
{
public:
    static QString titulo() { return QStringLiteral("Folha de Pagamento Modelo 2"); }
    // The page title: "Folha de Pagamento - " the competence as "Mês/Ano", and the payroll type in brackets.
    static QString tituloPagina(const OpcoesFolhaAgrupamento& o);
    static report::Report definicao(const OpcoesFolhaAgrupamento& o, const report::EntityInfo& entidade);
};

// The second layout of a run: its rows, in the order of organ, sector (and posting with
// "Órgão/Setor/Lotação"), name. Raises data::FiltroBaseErro for options that cannot make a
// statement. The transaction must stay open until the document is laid out.
class ExecucaoFolhaModelo2
{
public:
    ExecucaoFolhaModelo2(db::Transaction& tx, OpcoesFolhaAgrupamento opcoes);

    bool vazia() const { return m_linhas.isEmpty(); }
    report::Document documento(const report::EntityInfo& entidade,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);

private:
    OpcoesFolhaAgrupamento m_opcoes;
    FigurasListagem m_figuras;
    report::DataSource m_linhas;
};

} // namespace listings::reports
