#pragma once
// The lines of the Caixa CNAB 240 salary-credit remittance (file layout "080", lot layout "041"):
// file header, lot header, segments A and B per bond, lot trailer, file trailer; 240 characters
// each. One struct per record, one field table per record (textfile::Layout); a value that does
// not fit its field is refused with a textfile::FieldError naming the field.
//
// The values written as held (payment form, commitment type, client environment, VAN code)
// must have exactly their field's width; names and addresses go out as stored; a street number
// holding anything but digits prints as zeros.

#include "bank/RemessaPagamento.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::caixa {

struct HeaderArquivo
{
    QString cnpj;
    QString convenio;      // agreement code, 6 digits
    QString parametroTransmissao;
    QString ambienteCliente; // "T" or "P"
    QString agencia;       // 4 digits
    QString dvAgencia;
    QString conta;         // 11 characters
    QString dvConta;
    QString empresa;       // cut to 30
    QString nomeBanco = QStringLiteral("CAIXA");
    QDateTime geracao;
    QString sequencia;     // the remittance number
    QString codigoVan;     // 3 characters
};

struct HeaderLote
{
    QString lote = QStringLiteral("1");
    QString cnpj;
    QString convenio;
    QString tipoCompromisso;   // 2 characters
    QString numeroCompromisso;
    QString parametroTransmissao;
    QString agencia;
    QString dvAgencia;
    QString conta;
    QString dvConta;
    QString empresa;
    QString mensagem;
    QString logradouro;
    QString numero;
    QString cidade;
    QString cep;
    QString uf;
};

struct SegmentoA
{
    QString sequencia;        // the record's number in the lot
    QString agencia;          // the payee's: 4 digits
    QString dvAgencia;
    QString conta;            // 11 characters
    QString dvConta;
    QString nome;
    QString documentoEmpresa; // k zero-filled to 6
    QString documentoBanco;   // empty: nine "0"
    QString formaPagamento;   // 1 character
    QDate dataPagamento;
    sys::Currency valor;
};

struct SegmentoB
{
    QString sequencia;
    QString cpf;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString cep;
    QString uf;
    QDate dataPagamento;
};

struct TrailerLote
{
    qint64 quantidadeRegistros = 0;
    sys::Currency soma;
};

struct TrailerArquivo
{
    qint64 quantidadeLotes = 1;
    qint64 quantidadeRegistros = 0;
    qint64 quantidadeContas = 0;
};

QString header_arquivo(const HeaderArquivo& r);
QString header_lote(const HeaderLote& r);
QString detalhe(const SegmentoA& r);
QString detalhe2(const SegmentoB& r);
QString Trailer_lote(const TrailerLote& r);
QString Trailer_arquivo(const TrailerArquivo& r);

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo();
const textfile::Layout<HeaderLote>& layoutHeaderLote();
const textfile::Layout<SegmentoA>& layoutSegmentoA();
const textfile::Layout<SegmentoB>& layoutSegmentoB();
const textfile::Layout<TrailerLote>& layoutTrailerLote();
const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo();

constexpr int kTamanho = 240;

} // namespace bank::caixa

namespace bank {

struct EntidadePagadora;

// The agreement account and the run's values of the Caixa CNAB 240 remittance.
struct OpcoesPagamentoCaixa
{
    QString agencia;           // 4 digits and the check character
    QString conta;             // 11 characters and the check character
    QString convenio;
    QString remessa;           // the file's sequence number
    QString parametroTransmissao = QStringLiteral("01");
    QString tipoCompromisso;
    QString numeroCompromisso;
    QString tipoPagamento;     // the account's payment form
    QString ambienteCliente = QStringLiteral("P");
    QString codigoVan = QStringLiteral("000");
    QDate dataPagamento;
    QDateTime geracao;         // invalid: now
};

// The operator's message for an account value that the file writes as held and that has not
// its field's width (payment form 1, commitment type 2, client environment 1, VAN code 3);
// empty when every one fits.
QString verificarContaCaixa(const OpcoesPagamentoCaixa& o);

// The format of the file: every row is written, zero net pay with amount zero.
std::unique_ptr<FormatoRemessa> formatoCaixa240(const OpcoesPagamentoCaixa& o, const EntidadePagadora& e);

} // namespace bank
