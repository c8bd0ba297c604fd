#pragma once
// The Bradesco payment remittance in the CNAB 240 arrangement: file header, one lot header, a
// segment A and a segment B per credit, lot trailer, file trailer; 240 characters each.

#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::bradesco240 {

// The paying company, as both headers print it.
struct Empresa
{
    QString cnpj;
    QString codigo;    // characters 3 to 8 of the form's company code (empty for two characters or fewer)
    QString agencia;   // 4 characters
    QString dvAgencia;
    QString conta;     // 11 characters
    QString dvConta;
    QString nome;
};

struct HeaderArquivo
{
    Empresa empresa;
    QDateTime geracao;
};

struct HeaderLote
{
    Empresa empresa;
    QString logradouro, numero, complemento, cidade, cep, uf;
};

struct SegmentoA
{
    qint64 sequencia = 0;
    QString agencia, dvAgencia, conta, dvConta, nome;
    qint64 documento = 0; // the company's document number
    QDate dataPagamento;
    sys::Currency valor;
};

struct SegmentoB
{
    qint64 sequencia = 0;
    QString cpf, rua, numero, complemento, bairro, cidade, cep, uf;
    QDate vencimento;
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

constexpr int kTamanho = 240;

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo();
const textfile::Layout<HeaderLote>& layoutHeaderLote();
const textfile::Layout<SegmentoA>& layoutSegmentoA();
const textfile::Layout<SegmentoB>& layoutSegmentoB();
const textfile::Layout<TrailerLote>& layoutTrailerLote();
const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo();

} // namespace bank::bradesco240
