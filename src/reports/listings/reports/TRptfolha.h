#pragma once
// "FOLHA DE PAGAMENTO - POR LOTAÇÃO": the payroll of a competence bond by bond,
// one page group per organ and posting, every event line with its reference and
// amounts, each bond closed by its totals and note; each posting by its lists of
// employees on leave and dismissed, its event summary with the contribution
// bases, employer charges at the entity's rates, the split between bank and
// payslip payment and the manager who signs for the posting's organ.
//
// The rows come through a forward cursor and the pages go to a page store as they
// close; what the listing reads besides its rows is read once per run, for every
// posting at once.

#include "platform/report/Report.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/FolhaLotacao.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace listings::reports {

// The lists every posting closes with, read once for the listing.
struct ListasLotacao
{
    report::DataSource afastados;  // with `funcSemProc`
    report::DataSource desligados; // with `funcSemProc`
    report::DataSource eventos;    // the posting's event summary

    static ListasLotacao ler(db::Transaction& tx, const OpcoesFolhaLotacao& o, FigurasListagem& figuras);
};

class TRptfolha
{
public:
    static QString titulo() { return QStringLiteral("FOLHA DE PAGAMENTO - POR LOTAÇÃO"); }

    // The listing's definition; `figuras`, `listas` and `encargos` must outlive its layout.
    static report::Report definicao(const OpcoesFolhaLotacao& o, FigurasListagem& figuras, const ListasLotacao& listas,
                                    const EncargosFolhaLotacao& encargos, const report::EntityInfo& entidade);
};

// One run of the listing: its figures and lists read first, then its rows opened as a
// forward cursor. Raises data::FiltroBaseErro with the operator's message for options
// that cannot make a statement. The transaction must stay open until the listing is laid out.
class ExecucaoFolhaLotacao
{
public:
    ExecucaoFolhaLotacao(db::Transaction& tx, OpcoesFolhaLotacao opcoes);
    ~ExecucaoFolhaLotacao();

    bool vazia() const { return m_linhas.isEmpty(); }
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    int comandos() const { return m_figuras.comandos(); }
    const EncargosFolhaLotacao& encargos() const { return *m_encargos; }

private:
    OpcoesFolhaLotacao m_opcoes;
    FigurasListagem m_figuras;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::optional<EncargosFolhaLotacao> m_encargos;
    ListasLotacao m_listas;
    report::DataSource m_linhas;
};

} // namespace listings::reports
