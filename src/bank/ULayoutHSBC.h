#pragma once
// The lines of the HSBC CNAB 240 salary-credit remittance (layout "020"): file header, lot
// header, segments A and B per bond, lot trailer, file trailer; 240 characters each.

#include "bank/RemessaPagamento.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::hsbc {

struct HeaderArquivo
{
    QString cnpj;
    QString convenio;   // at most 6
    QString agencia;    // 4 digits
    QString conta;      // 11 characters
    QString dvConta;
    QString empresa;
    QString sequencia = QStringLiteral("1"); // always 000001
    QDateTime geracao;
};

struct HeaderLote
{
    QString cnpj;
    QString convenio;
    QString agencia;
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
    QString lote = QStringLiteral("1");
    QString sequencia;
    QString agencia;          // the payee's 4 digits
    QString conta;            // 11 characters
    QString dvConta;
    QString nome;
    QString documentoEmpresa; // registration followed by the modifier
    QDate dataPagamento;
    sys::Currency valor;
};

struct SegmentoB
{
    QString lote = QStringLiteral("1");
    QString sequencia;
    QString cpf;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString cep;
    QString uf;
};

struct TrailerLote
{
    QString lote = QStringLiteral("1");
    qint64 quantidadeRegistros = 0;
    sys::Currency soma;
};

struct TrailerArquivo
{
    QString banco = QStringLiteral("399");
    qint64 quantidadeLotes = 1;
    qint64 quantidadeRegistros = 0;
    qint64 quantidadeContas = 0;
};

QString header_arquivo(const HeaderArquivo& r);
QString header_lote(const HeaderLote& r);
QString detalhe(const SegmentoA& r);
QString detalheB(const SegmentoB& r);
QString Trailer_lote(const TrailerLote& r);
QString Trailer_arquivo(const TrailerArquivo& r);

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo();
const textfile::Layout<HeaderLote>& layoutHeaderLote();
const textfile::Layout<SegmentoA>& layoutSegmentoA();
const textfile::Layout<SegmentoB>& layoutSegmentoB();
const textfile::Layout<TrailerLote>& layoutTrailerLote();
const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo();

constexpr int kTamanho = 240;

} // namespace bank::hsbc

namespace bank {

struct EntidadePagadora;

struct OpcoesPagamentoHsbc
{
    QString agencia;     // 4 digits and the check character
    QString conta;       // 11 characters and the check character
    QString convenio;
    QString modificador; // 2 digits
    QDate dataPagamento;
    QDateTime geracao;   // invalid: now
};

// The format of the file: every row is written, zero net pay with amount zero.
std::unique_ptr<FormatoRemessa> formatoHsbc(const OpcoesPagamentoHsbc& o, const EntidadePagadora& e);

} // namespace bank
