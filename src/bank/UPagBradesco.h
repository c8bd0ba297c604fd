#pragma once
// The two fixed-width layouts of the Bradesco payment remittance: the 200-character layout of the
// service "CREDITO C/C" (layout "01") and the 500-character layout (layout "02"). Each file has one
// header, one detail per credit and one trailer.

#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::bradesco {

// The header of either layout.
struct Header
{
    QString codigoEmpresa; // the form's company code
    QString cnpj;          // the entity's INSCRICAO
    QString empresa;       // the entity's RAZAO_SOCIAL
    QString remessa;       // the remittance number as typed
    QString agencia;       // paying agency: 4 digits and the check character
    QString conta;         // paying account: 11 characters and the check character
    QDate dataPagamento;
    QDateTime geracao;     // today and the current time
};

// A credit.
struct Detalhe
{
    QString nome;
    QString cpf;
    QString numeroPagamento; // the payment code, 7 digits
    QString agencia;         // the bond's, 5 characters
    QString conta;           // the bond's, 12 characters
    QString matricula;       // layout "01" only
    sys::Currency valor;
    QDate dataPagamento;
    qint64 sequencia = 0;    // the line's number in the file (2 for the first credit)
};

struct Trailer
{
    qint64 sequencia = 0; // the number of lines of the file
    sys::Currency total;
};

// Layout "01": 200 characters.
constexpr int kTamanhoCC = 200;
const textfile::Layout<Header>& layoutHeaderCC();
const textfile::Layout<Detalhe>& layoutDetalheCC();
const textfile::Layout<Trailer>& layoutTrailerCC();

// Layout "02": 500 characters.
constexpr int kTamanhoSalario = 500;
const textfile::Layout<Header>& layoutHeaderSalario();
const textfile::Layout<Detalhe>& layoutDetalheSalario();
const textfile::Layout<Trailer>& layoutTrailerSalario();

} // namespace bank::bradesco
