#pragma once
// The lines of the Banco do Brasil payment remittance in its two layouts: the bank's CNAB 240
// (file header, one lot with its header, segments A and B per payment, lot trailer, file
// trailer; 240 characters) and DEB473 (header, one detail per payment, trailer; 200
// characters). One struct per record holds what it prints; each builder is a field table
// (textfile::Layout) over it and gives the line, or a textfile::FieldError when a value does not
// fit its field. The DEB473 records print values of the CNAB 240 header and segments.
//
// Texts go out as given (no accent removed, no case changed); amounts are whole cents truncated
// toward zero; a street number holding anything but digits prints as zeros.

#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::bb {

// File header.
struct HeaderArquivo
{
    QString banco = QStringLiteral("001");
    QString cnpj;          // the entity's CNPJ, 14 digits
    QString convenio;      // the agreement, a number of nine digits
    QString codigoMovimento; // printed after it ("0126")
    QString agencia;       // 4 digits
    QString dvAgencia;     // its check character
    QString conta;         // 11 characters
    QString dvConta;
    QString empresa;       // printed cut to 30
    QDateTime geracao;     // date and time of generation
    // The file's sequence (NSA): the remittance's number, one more with each file the account sends.
    QString sequencia = QStringLiteral("1");
    QString ocorrencias;   // return codes: empty in a remittance
};

// Lot header.
struct HeaderLote
{
    QString tipoServico = QStringLiteral("30");
    QString formaLancamento; // "01" current account, "05" savings
    QString cnpj;
    QString convenio;        // as in the file header
    QString codigoMovimento;
    QString agencia;
    QString dvAgencia;
    QString conta;
    QString dvConta;
    QString empresa;
    QString mensagem;
    QString logradouro;
    QString numero;          // "00000" unless digits only
    QString complemento;
    QString cidade;
    QString cep;             // 8 digits
    QString uf;
    QString ocorrencias;
};

// Segment A: one payment.
struct SegmentoA
{
    QString loteServico = QStringLiteral("1");
    QString sequencia;       // the record's number in the lot
    QString tipoMovimento = QStringLiteral("0");
    QString instrucao = QStringLiteral("00");
    QString camara = QStringLiteral("000");
    QString agencia;         // the payee's: 4 digits
    QString dvAgencia;
    QString conta;           // the payee's: 11 characters
    QString dvConta;
    QString nome;
    QString documentoEmpresa;
    QDate dataPagamento;
    sys::Currency quantidadeMoeda;
    sys::Currency valor;     // net pay
    QString documentoBanco;
    QString outrasInformacoes;
    QString aviso = QStringLiteral("0");
    QString ocorrencias;
};

// Segment B: the payee's CPF and address.
struct SegmentoB
{
    QString sequencia;       // the count of detail records once this one is counted
    QString cpf;
    QString logradouro;
    QString numero;          // "00000" unless digits only
    QString complemento;
    QString bairro;
    QString cidade;
    QString cep;             // cut to 8, "0" on the right
    QString uf;
    QDate dataPagamento;
};

struct TrailerLote
{
    QString loteServico = QStringLiteral("1");
    qint64 quantidadeRegistros = 0; // records of the lot, its header and trailer included
    sys::Currency soma;
    sys::Currency somaQuantidadeMoeda;
};

struct TrailerArquivo
{
    QString banco = QStringLiteral("001");
    qint64 quantidadeLotes = 1;
    qint64 quantidadeRegistros = 0;
    qint64 quantidadeContas = 0;
};

// CNAB 240 builders: one line of 240 characters each.
QString header_arquivo(const HeaderArquivo& r);
QString header_lote(const HeaderLote& r);
QString detalhe(const SegmentoA& r);
QString detalhe2(const SegmentoB& r);
QString Trailer_lote(const TrailerLote& r);
QString Trailer_arquivo(const TrailerArquivo& r);

// DEB473 builders: one line of 200 characters each; `seq` is the line's number in the file.
QString headerDEB473(const HeaderArquivo& h);
QString detalheDEB473(const HeaderArquivo& h, const SegmentoA& a, const SegmentoB& b, qint64 seq);
QString trailerDEB473(qint64 seq);

// Whether the payee has an account: its account and check character are neither
// "000000000000" nor blank.
bool temConta(const SegmentoA& a);

// The field tables, for the checks of positions.
const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo();
const textfile::Layout<HeaderLote>& layoutHeaderLote();
const textfile::Layout<SegmentoA>& layoutSegmentoA();
const textfile::Layout<SegmentoB>& layoutSegmentoB();
const textfile::Layout<TrailerLote>& layoutTrailerLote();
const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo();

constexpr int kTamanhoCnab240 = 240;
constexpr int kTamanhoDeb473 = 200;

} // namespace bank::bb
