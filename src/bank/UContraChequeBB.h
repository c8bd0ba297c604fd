#pragma once
// The Banco do Brasil payslip file: 100-character records keyed by the recipient, its line and the
// record type; one header, then per bond paid into a Banco do Brasil account its recipient record
// and its payslip as numbered 48-character lines (N + 15 lines for N printed pay rows), and one
// trailer counting the recipients.
//
// A bond whose payslip would not fit the layout (more than 84 printed rows, so 100 lines or more;
// an amount of a million or more; a registration longer than seven characters; any document line
// longer than 48) refuses the whole run, naming the bond: no file is written.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "payslips/ReferenciaContraCheque.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bank::contrachequebb {

struct Header
{
    QString agencia, conta, ano, mes, contrato, remessa;
    QDate data;
};

struct Destinatario
{
    QString id, agencia, conta, nome, cpf;
    int linhas = 0;
};

struct DadoDoc
{
    QString id;
    int linha = 0;
    QString texto;
};

constexpr int kTamanho = 100;
constexpr int kLarguraDoc = 48;
constexpr int kMaxLinhasPagamento = 84; // 84 + 15 = 99 document lines

const textfile::Layout<Header>& layoutHeader();
const textfile::Layout<Destinatario>& layoutDestinatario();
const textfile::Layout<DadoDoc>& layoutDadoDoc();
const textfile::Layout<qint64>& layoutFechamento();

// One printed pay row.
struct LinhaPagamento
{
    qint64 evento = 0;
    QString nome;
    QString referencia; // already made by the reference rules
    bool provento = false;
    sys::Currency valor;
};

// What the document of one bond prints.
struct DadosDocumento
{
    QString razaoSocial, orgao, cargo, vinculo;
    QString mesCaption; // "09 - Setembro"
    QString ano;
    QString matricula, nome;
    QDate admissao;
    std::vector<LinhaPagamento> linhas;
};

// "##########0.00" with a decimal comma, a leading minus for a negative value.
QString valor(sys::Currency v);
// (48 - length) div 2 blanks on each side; a text of 48 or more stays as it is.
QString centrado(const QString& texto);
// The document's N + 15 lines.
QStringList documento(const DadosDocumento& d);

} // namespace bank::contrachequebb

namespace bank {

struct EntradaContraChequeBB
{
    QString ano, mes, tipoFolha; // competence: year, month (two digits), payroll type letter
    QString mesCaption;          // as the form shows the month ("09 - Setembro")
    QString agencia, conta, contrato, remessa;
    QDate data;                  // the header's generation date
    // The printed rows take the net-pay flag from the competence's event history
    // (PROVENTOS_HISTORICOS of the year, month and payroll type) instead of the event's own.
    bool acumLiquidoHistorico = false;
};

struct ResultadoContraChequeBB
{
    qint64 destinatarios = 0; // recipients written (the trailer's count)
    bool parado = false;      // stopped by the operator: nothing written
};

// The bonds of the competence and payroll type paid into a Banco do Brasil account, restricted by
// the base filter's tail over the pay rows (`selecao`); nobody selected writes no file and gives 0
// recipients. The competence's rows are read set-based: one walk of the bonds in registration order,
// each with its pay rows, one bond held at a time (with a gauge, one count first). A refusal raises
// textfile::Error naming the bond.
ResultadoContraChequeBB gerarContraChequeBB(const FuncaoGeral::DbCtx& c, const EntradaContraChequeBB& e,
                                            const data::CondicaoFiltro& selecao, const QString& arquivo,
                                            payslips::VarianteReferencia variante = payslips::VarianteReferencia::ContraChequeBB,
                                            const std::function<bool(qint64, qint64)>& progresso = {},
                                            textfile::Output::Rename renomear = {});

} // namespace bank
