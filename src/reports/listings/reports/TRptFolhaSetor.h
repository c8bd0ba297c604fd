#pragma once
// "FOLHA DE PAGAMENTO - POR SETOR": the payroll of a competence employee by
// employee, grouped by organ and sector (or sector and bond type), every event
// line with its reference and amounts; each employee closed by its totals, bases
// and note, each sector by its lists of employees on leave and dismissed, its
// event summary, its payment-type totals and signatures.
//
// The rows come through a forward cursor (listings::cursorFolhaSetor) and the pages
// go to a page store as they close: memory stays flat in the number of bonds. What
// the listing reads besides its rows is read once per run (FigurasListagem) and the
// sector lists once for the whole listing, split by sector as they print.

#include "platform/report/Report.h"
#include "reports/listings/EncargosFolhaSetor.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/FolhaSetor.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace listings::reports {

// The lists every sector closes with, read once for the listing.
struct ListasSetor
{
    report::DataSource afastados;   // with "Func. Afastados"
    report::DataSource desligados;  // with "Func. Afastados"
    report::DataSource eventos;     // the sector's event summary
    report::DataSource pagamentos;  // the payment-type block
    report::DataSource eventosOrgao; // the organs' event lines (with "Resumo Geral")

    // Reads the lists the options ask for; the statements count on `figuras`.
    static ListasSetor ler(db::Transaction& tx, const OpcoesFolhaSetor& o, FigurasListagem& figuras);
};

class TRptFolhaSetor
{
public:
    static QString titulo() { return QStringLiteral("FOLHA DE PAGAMENTO - POR SETOR"); }

    // The listing's definition. `figuras` and `listas` must outlive its layout;
    // `primeira` is the listing's first row (its payroll type and 13th kind decide
    // the 13th-salary lines of the summaries); `encargos` the bases and charges the
    // sector summaries and the organs' general summaries close with.
    static report::Report definicao(const OpcoesFolhaSetor& o, FigurasListagem& figuras, const ListasSetor& listas,
                                    const EncargosFolhaSetor& encargos, const report::EntityInfo& entidade,
                                    const report::DataSource& linhas);

};

// One run of the listing: what it reads besides its rows (figures and sector lists)
// read first, then its rows' statement opened as a forward cursor. Raises
// data::FiltroBaseErro with the operator's message for options that cannot make a
// statement, and data::TaxasAusentes when the competence has no employer rates
// and there is something to list (nothing is laid out). The transaction must stay open until the listing
// is laid out.
class ExecucaoFolhaSetor
{
public:
    ExecucaoFolhaSetor(db::Transaction& tx, OpcoesFolhaSetor opcoes);
    ~ExecucaoFolhaSetor();

    // Whether the statement found no pay line.
    bool vazia() const { return m_linhas.isEmpty(); }
    // The listing laid out (its rows read once, as the layout goes).
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    // Statements run so far.
    int comandos() const { return m_figuras.comandos(); }
    const report::DataSource& linhas() const { return m_linhas; }
    const EncargosFolhaSetor& encargos() const { return *m_encargos; }

private:
    OpcoesFolhaSetor m_opcoes;
    FigurasListagem m_figuras;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::optional<EncargosFolhaSetor> m_encargos;
    ListasSetor m_listas;
    report::DataSource m_linhas;
};

} // namespace listings::reports
