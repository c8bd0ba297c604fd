#pragma once
// The lines of the Caixa CNAB 150 salary-payment remittance: header "A", one record "E" per
// bond, trailer "Z"; 150 characters each. Names go out without accents in upper case.

#include "bank/RemessaPagamento.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QString>

namespace bank::caixa150 {

struct HeaderArquivo
{
    QString convenio;     // agreement, commitment type and number joined
    QString empresa;      // folded, cut to 20
    QDate geracao;        // the server's date
    qint64 nsa = 0;       // the file's sequence number
    QString agencia;      // the agreement's 5 characters (the first four print)
    QString conta;        // the agreement's 12 characters
};

struct Detalhe
{
    QString cpf;          // as stored, cut to 25
    QString agencia;      // the bond's 5 characters (characters 2 to 5 print)
    QString conta;        // the bond's 12 characters
    QDate dataPagamento;
    sys::Currency valor;
    QString nome;         // folded, cut to 60
    qint64 sequencia = 0;
};

struct Trailer
{
    qint64 quantidadeRegistros = 0; // header and trailer included
    sys::Currency valor;
};

QString header_arquivo(const HeaderArquivo& r);
QString detalhe(const Detalhe& r);
QString Trailer_arquivo(const Trailer& r);

const textfile::Layout<HeaderArquivo>& layoutHeader();
const textfile::Layout<Detalhe>& layoutDetalhe();
const textfile::Layout<Trailer>& layoutTrailer();

constexpr int kTamanho = 150;

} // namespace bank::caixa150

namespace bank {

struct OpcoesPagamentoCaixa150
{
    QString convenio;
    QString tipoCompromisso;
    QString numeroCompromisso;
    QString razaoSocial;
    QString agencia;   // agreement agency, 5 characters
    QString conta;     // agreement account, 12 characters
    qint64 remessa = 0;
    QDate dataServidor;
    QDate dataPagamento;
};

// The format of the file: every row is written, zero net pay with amount zero.
std::unique_ptr<FormatoRemessa> formatoCaixa150(const OpcoesPagamentoCaixa150& o);

} // namespace bank
