#pragma once
// "FOLHA DE PAGAMENTO POR LOTAÇÃO" with the grouping the operator chose: every employee
// as a block of lines (registration, name and fixed data down the left, credits and
// debits side by side, the employee's totals), each group on its own pages and closed by
// its employees on leave and dismissed (on request) and its summary of events,
// contribution bases and employer charges.
//
// The employees' lines are made from the rows as the layout reads them, an employee at a
// time, and the pages go to a page store as they close; what each group closes with is
// read once for every group.

#include "platform/report/Report.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/FolhaAgrupamento.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace listings::reports {

// What the groups close with, read once for the listing.
struct ListasAgrupamento
{
    report::DataSource afastados;  // with `funcSemProc`
    report::DataSource desligados; // with `funcSemProc`
    report::DataSource eventos;    // the groups' event summary
};

class TRptFolhaOrgaSetorLota
{
public:
    static QString titulo() { return QStringLiteral("FOLHA DE PAGAMENTO POR LOTAÇÃO"); }

    // The listing's definition; `listas` and `encargos` must outlive its layout.
    // `numerado`: the entity shows organs and sectors by their numbers.
    static report::Report definicao(const OpcoesFolhaAgrupamento& o, bool numerado, const ListasAgrupamento& listas,
                                    const EncargosFolhaAgrupamento& encargos, const report::EntityInfo& entidade);
};

// One run of the listing: the groups' figures and lists read first, then the rows opened
// as a forward cursor. Raises data::FiltroBaseErro for options that cannot make a
// statement and data::TaxasAusentes when a group has an INSS base and the competence no
// employer rates. The transaction must stay open until the listing is laid out.
class ExecucaoFolhaAgrupamento
{
public:
    ExecucaoFolhaAgrupamento(db::Transaction& tx, OpcoesFolhaAgrupamento opcoes);
    ~ExecucaoFolhaAgrupamento();

    bool vazia() const { return m_linhas.isEmpty(); }
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    int comandos() const { return m_figuras.comandos(); }
    const EncargosFolhaAgrupamento& encargos() const { return *m_encargos; }

private:
    OpcoesFolhaAgrupamento m_opcoes;
    FigurasListagem m_figuras;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::optional<EncargosFolhaAgrupamento> m_encargos;
    ListasAgrupamento m_listas;
    report::DataSource m_linhas;
};

} // namespace listings::reports
