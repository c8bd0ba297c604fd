#pragma once
// The lines of the Banco da Amazônia payment remittance (CNAB 240): file header, lot header,
// one segment A per credit, lot trailer, file trailer; 240 characters each.

#include "bank/RemessaPagamento.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::amazonia {

struct HeaderArquivo
{
    QString cnpj;
    QString convenio;   // at most 20
    QString agencia;    // 4 digits
    QString dvAgencia;
    QString conta;      // 11 characters
    QString dvConta;
    QString empresa;
    QDateTime geracao;
};

struct HeaderLote
{
    QString formaLancamento; // "01" or "05"
    QString cnpj;
    QString convenio;
    QString agencia;
    QString dvAgencia;
    QString conta;
    QString dvConta;
    QString empresa;
    QString logradouro;
    QString numero;
    QString complemento;
    QString cidade;
    QString cep;
    QString uf;
};

struct SegmentoA
{
    QString sequencia;
    QString agencia;
    QString dvAgencia;
    QString conta;
    QString dvConta;
    QString nome;
    QDate dataPagamento;
    sys::Currency valor;
};

struct TrailerLote
{
    qint64 quantidadeRegistros = 0;
    sys::Currency soma;
};

struct TrailerArquivo
{
    qint64 quantidadeRegistros = 0;
};

QString header_arquivo(const HeaderArquivo& r);
QString header_lote(const HeaderLote& r);
QString detalhe(const SegmentoA& r);
QString Trailer_lote(const TrailerLote& r);
QString Trailer_arquivo(const TrailerArquivo& r);

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo();
const textfile::Layout<HeaderLote>& layoutHeaderLote();
const textfile::Layout<SegmentoA>& layoutSegmentoA();
const textfile::Layout<TrailerLote>& layoutTrailerLote();
const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo();

constexpr int kTamanho = 240;

} // namespace bank::amazonia

namespace bank {

struct EntidadePagadora;

struct OpcoesPagamentoAmazonia
{
    QString agencia;
    QString conta;
    QString convenio;
    QString formaLancamento = QStringLiteral("01");
    QDate dataPagamento;
    QDateTime geracao; // invalid: now
};

// The format of the file: every row is written, zero net pay with amount zero.
std::unique_ptr<FormatoRemessa> formatoAmazonia(const OpcoesPagamentoAmazonia& o, const EntidadePagadora& e);

} // namespace bank
