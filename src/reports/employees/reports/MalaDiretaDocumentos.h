#pragma once
// The data files of the three mail-merge documents (employment contracts,
// alimony receipts, per-diem documents): the selections, their columns and
// the files written with GeraCSV into the installation's doc folder. Every
// value the operator typed reaches the statement bound.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/reports/UMalaDireta.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

namespace reports_employees {

// The bank typed on a form: compared as a number ("1" is "001"); with the
// advanced filter on, the advanced page's banks instead and the typed one is
// ignored. A typed text that is not up to three digits is refused
// (data::FiltroBaseErro with the operator's message).
data::CondicaoFiltro condicaoBancoDigitado(const data::FiltroBaseEscolhas& base, const QString& banco);

// The competence in words of the receipts: "Janeiro de 2024" ... (the file's
// own month texts, "Fevereiro de " included); empty for a month out of 1..12.
QString mesExtensoRecibo(const QString& mes, const QString& ano);

// The per-diem total: with both dates valid, the departure before the return
// and a daily value, (return - departure, in days) x daily value; otherwise
// the total as it was.
sys::Currency calculaTotalDiarias(const QDate& saida, const QDate& retorno, sys::Currency diaria, sys::Currency total);
// Whole days from departure to return; 0 unless both dates are valid.
int diasDiarias(const QDate& saida, const QDate& retorno);

struct EscolhaContrato
{
    data::FiltroBaseEscolhas base;  // bond types, selections, the competence of the remuneration
    QString banco;
    QDate inicioAdmissao, fimAdmissao;  // both filled or the period is not applied
    QString ordem;                      // the order choice ("1 - Nome" ...); its first character counts
};

struct EscolhaRecibo
{
    data::FiltroBaseEscolhas base;  // with the competence of the pay rows
    QString banco;
    QString evento;                 // the pay event's code
};

struct EscolhaDiarias
{
    data::FiltroBaseEscolhas base;
    QString banco;
    QString ordem;
    QString portaria;
    QDate dataPortaria, saida, retorno;
    QString motivo;
    sys::Currency valorDiaria;
    sys::Currency valorTotal;
};

// What a generation did: the rows written (the file is `arquivo`), or none
// when the contract found no bond (nothing written then).
struct ArquivoMalaDireta
{
    QString arquivo;
    int linhas = 0;
    bool vazio = false;
};

// The statements, with their bound values (exposed for the tests).
data::CondicaoFiltro sqlContrato(const EscolhaContrato& e);
data::CondicaoFiltro sqlRecibo(const EscolhaRecibo& e, const QDate& hoje);
data::CondicaoFiltro sqlDiarias(const EscolhaDiarias& e, const QString& cnpj, const QDate& hoje);

// Runs the selection and writes doc/contrato.csv, doc/rpa.csv or
// doc/diarias.csv in `pasta` (the doc folder). The contract writes nothing
// when the selection is empty; the other two write the header alone.
// Raises data::FiltroBaseErro for a refused choice, UMalaDireta::ErroCSV for a
// file that could not be written (already shown) and the statement's error.
ArquivoMalaDireta gerarContrato(const FuncaoGeral::DbCtx& c, const EscolhaContrato& e, const QString& pasta,
                                MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso = {});
ArquivoMalaDireta gerarRecibo(const FuncaoGeral::DbCtx& c, const EscolhaRecibo& e, const QString& pasta,
                              MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso = {});
ArquivoMalaDireta gerarDiarias(const FuncaoGeral::DbCtx& c, const EscolhaDiarias& e, const QString& pasta,
                               MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso = {});

} // namespace reports_employees
