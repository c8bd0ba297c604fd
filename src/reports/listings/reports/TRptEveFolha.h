#pragma once
// "FOLHA DE PAGAMENTO - P/EVENTO": the pay rows of the chosen events, grouped by
// event and by none, one or two structure levels, each group closed by its count of
// bonds and the sum of the event's value column (credits for an earning, debits
// otherwise). The monthly listing prints one line per pay row with its reference;
// the yearly one prints, per employee, a grid of its months four to a line.
//
// Everything the listing prints comes in the options: it never reads its filter.

#include "payslips/ReferenciaContraCheque.h"
#include "platform/report/Report.h"
#include "reports/listings/FolhaEvento.h"

namespace listings::reports {

class TRptEveFolha
{
public:
    static QString titulo() { return QStringLiteral("FOLHA DE PAGAMENTO - P/EVENTO"); }
    // The monthly listing over the statement's rows; `ref` gives the configuration the
    // reference column reads.
    static report::Report definicao(const OpcoesFolhaEvento& o, const payslips::ContextoReferencia& ref,
                                    const report::EntityInfo& entidade);
};

class TRptEveFolha1
{
public:
    // The yearly listing over the statement's rows packed four months to a line
    // (gradeAnual).
    static report::Report definicao(const OpcoesFolhaEvento& o, const report::EntityInfo& entidade);
    // The yearly rows with each employee's months packed four to a grid line.
    static report::DataSource gradeAnual(const report::DataSource& linhas, const OpcoesFolhaEvento& o);
};

// The configuration the reference column reads (PARAMS_SYSTEM).
payslips::ContextoReferencia contextoReferenciaEvento(db::Transaction& tx);

// One run: the statement opened as a cursor, the listing of its mode laid out as it
// reads. Raises data::FiltroBaseErro for choices that cannot make a statement. The
// transaction must stay open until the listing is laid out.
class ExecucaoFolhaEvento
{
public:
    ExecucaoFolhaEvento(db::Transaction& tx, OpcoesFolhaEvento opcoes);
    bool vazia() const { return m_linhas.isEmpty(); }
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    int comandos() const { return m_comandos; }

private:
    OpcoesFolhaEvento m_opcoes;
    payslips::ContextoReferencia m_ref;
    report::DataSource m_linhas;
    int m_comandos = 0;
};

} // namespace listings::reports
