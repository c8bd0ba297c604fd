#pragma once
// The lines of the e-Contas files (records 000 to 999), one routine per record, built over the
// fixed-width field tables from the values the runs pass, and beside each line from 010 to 043
// its readable form for the generation summary.
//
// Every record keeps its length: a value longer than its field is cut to it; a short value of a
// field written as given ("unfilled": CPF, sex, dates, flags) is filled with blanks. Amounts are
// whole centavos (truncated toward zero) zero-filled to 12; a negative amount is "-" and its
// digits zero-filled to 11. Dates are "DDMMYYYY"; the runs pass an empty date as "30121899".
// The readable forms print amounts with Brazilian separators whatever the machine's locale, and
// join their lines with a carriage return.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

namespace courts::econtas {

// Line lengths.
inline constexpr int k000 = 106;
inline constexpr int k000Ate2014 = 103;
inline constexpr int k010 = 104;
inline constexpr int k020 = 87;
inline constexpr int k030 = 106;
inline constexpr int k040 = 128;
inline constexpr int k041 = 119;
inline constexpr int k042 = 219;
inline constexpr int k043 = 48;
inline constexpr int k999 = 14;

// The empty date as the runs pass it.
inline const QString kDataVazia = QStringLiteral("30121899");

// A record line and its readable form (empty for 000 and 999).
struct Linha
{
    QString registro;
    QString relatorio;
};

// "FPG" + year + "00" from 2015 on, "FPG200802" before.
QString versaoLayout(const QString& exercicio);
// The amount field: whole centavos, zero-filled to 12 ("-" and 11 digits when negative).
QString valorEContas(sys::Currency valor);
// "DDMMYYYY" of a date value; an invalid one gives "30121899".
QString dataEContas(const QDate& d);

struct Registro000Dados
{
    QString sequencial, exercicio, codigomunicipio, versaolayout, codorgaotcm, competencia, datageracao,
        retificadora, usoorgao;
};
// 106 characters; up to 2014 (the year compared as text) the municipality is 3 wide: 103.
QString Registro000(const Registro000Dados& r);

struct Registro010Dados
{
    QString sequencial, codigoorgao, descricaoug, tipoug, codigotcm, cnpjug;
};
Linha Registro010(const Registro010Dados& r);

struct Registro020Dados
{
    QString sequencial, codigoorgao, descricaoug, codigotcm;
};
Linha Registro020(const Registro020Dados& r);

struct Registro030Dados
{
    QString sequencial, codigocargo, descricaocargo, tipocargo, totalvagas, numeroato;
    QDate dataato;
};
Linha Registro030(const Registro030Dados& r);

struct Registro040Dados
{
    QString sequencial, identificador, cpf, nome, sexo, dtanascimento, datadmisao, dtademissao, pispasep;
};
// Without `comRelatorio` the readable form is left empty.
Linha Registro040(const Registro040Dados& r, bool comRelatorio = true);

struct Registro041Dados
{
    QString sequencial, tipopagamento, dtapagamento;
    sys::Currency remuneracaobase, totalgratificacaofuncao, totaloutrasremuneracoes, totaldescontos,
        contriprevidenciaria, irrf;
    QString dependentesIR, pagfundeb, situacao, codcargo, numprocessotcm;
    QString descTipoPag; // readable form only
};
Linha Registro041(const Registro041Dados& r);

struct Registro042Dados
{
    QString sequencial, dtapagamento;
    sys::Currency valordiaria;
    QString numato, dataato, motivo, destino, datainicio, datafim;
};
Linha Registro042(const Registro042Dados& r);

struct Registro043Dados
{
    QString sequencial, identificador, tipogratificacaofuncao;
    sys::Currency gratfuncao;
    QString tipooutrasremuneracao;
    sys::Currency outrasremuneracao;
    QString desctpgratfunc, desctpoutrem; // readable form only
};
Linha Registro043(const Registro043Dados& r);

QString Registro999(const QString& sequencial);

} // namespace courts::econtas
