#pragma once
// Loan instalments in the normal payroll: each running loan of a bond
// (EMPRESTIMO) puts its instalment into the bond's payroll as a deduction
// row and counts the instalment on the loan.
//
// On the shape of the item routines (ItemContext.h): AdicionaEmprestimo is a
// pure function of the bond's context and its loans; it returns each
// instalment row WITH the loan's progress, and GravacaoEmprestimos writes
// both in one unit (a savepoint of the caller's transaction): a failure
// leaves the loan and the row as they were. CargaEmprestimos reads the
// running loans of every bond of a competence with one statement.

#include "calculation/ItemContext.h"
#include "platform/db/Db.h"

#include <memory>

namespace calculation {

class PayRowStore;

// A loan of a bond (EMPRESTIMO) as the payroll uses it.
struct EmprestimoItem
{
    std::int64_t codigo = 0;               // CODIGO
    QString matricula;                     // MATRICULA
    std::int64_t cdProvento = 0;           // CD_PROVENTO, the deduction event charged
    QString ano, mes;                      // ANO, MES: the first instalment
    QString anoFim, mesFim;                // ANO_FIM, MES_FIM: the last instalment
    int qtdePrest = 0;                     // QTDE_PREST
    int qtdePag = 0;                       // QTDE_PAG, instalments counted
    sys::Currency vlPrest;                 // VL_PREST
    QString compAtual;                     // COMP_ATUAL "YYYYMM", empty before the first

    // Running in the competence "YYYYMM": within ANO||MES .. ANO_FIM||MES_FIM
    // (compared as text) and not every instalment counted.
    bool corre(const QString& competencia) const
    {
        return ano + mes <= competencia && competencia <= anoFim + mesFim && qtdePag < qtdePrest;
    }
};

// One loan's instalment in the payroll: the row to add (no codigo) or to
// update (its codigo), and the loan as it stands after it (`lido` as read,
// to make sure nobody changed it meanwhile).
struct ParcelaEmprestimo
{
    PayRow linha;
    EmprestimoItem emprestimo;
    EmprestimoItem lido;
    bool emprestimoMuda() const { return emprestimo.qtdePag != lido.qtdePag || emprestimo.compAtual != lido.compAtual; }
};

// The instalments of the bond's running loans in the context's competence,
// in the order of `emprestimos` (CODIGO order). Only the normal payroll 'N'
// receives instalments; a loan whose event is not a deduction ('-') of
// category PD with FIXO 'N' is skipped silently. The row of the loan's event
// already in the payroll is updated (several loans of one event each take
// the next such row), else a row is added; REF is "k/n".
std::vector<ParcelaEmprestimo> AdicionaEmprestimo(const ItemContext& c, const std::vector<EmprestimoItem>& emprestimos);

// The running loans of every bond in a competence, by MATRICULA, CODIGO order.
using EmprestimosPorVinculo = QHash<QString, std::vector<EmprestimoItem>>;

class CargaEmprestimos
{
public:
    explicit CargaEmprestimos(db::Transaction& tx) : m_tx(tx) {}
    // Every bond's loans running in ano/mes: one statement.
    EmprestimosPorVinculo emprestimos(const QString& ano, const QString& mes);
    // One bond's loans running in ano/mes (the same statement with the bond bound).
    std::vector<EmprestimoItem> doVinculo(const QString& matricula, const QString& ano, const QString& mes);
    int comandos() const { return m_comandos; }

private:
    db::Transaction& m_tx;
    int m_comandos = 0;
};

// Writes instalments with statements prepared once, in the caller's
// transaction (which it never commits). Each call is one unit: the rows are
// added or updated and the loans' progress written, or, on any failure,
// nothing of the call stays and the error is raised (db::Error, or
// ErroEmprestimo when a loan or row changed since it was read).
class GravacaoEmprestimos
{
public:
    GravacaoEmprestimos(db::Transaction& tx, PayRowStore& linhas);
    ~GravacaoEmprestimos();
    GravacaoEmprestimos(const GravacaoEmprestimos&) = delete;
    GravacaoEmprestimos& operator=(const GravacaoEmprestimos&) = delete;

    // Writes and sets the codigo of the rows added.
    void gravar(std::vector<ParcelaEmprestimo>& parcelas);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class ErroEmprestimo : public std::runtime_error
{
public:
    explicit ErroEmprestimo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Computes the bond's instalments and writes them (the two steps above).
std::vector<ParcelaEmprestimo> AdicionaEmprestimo(GravacaoEmprestimos& gravacao, const ItemContext& c,
                                                  const std::vector<EmprestimoItem>& emprestimos);

} // namespace calculation
