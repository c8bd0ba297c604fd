#pragma once
// The records of the payroll MANAD file: the record code followed, for each
// field, by "|" and the field's text; no "|" opens or closes a line. Pure
// builders over value structs, with the conversions of the file's values.
// A "|" inside a value is written as a blank, so a value never adds a field.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace federal::manad {

// ------------------------------------------------------------------ values

// "ddmmyyyy"; an absent date is the date zero, 30121899.
QString data(const QDate& d);
// "ddmmyyyy" of a date after the date zero; empty otherwise.
QString dataOpcional(const QDate& d);
// The amount rounded to two decimals, "," as the decimal mark, at least one
// integer digit, no thousands separator, trailing decimal zeros dropped and no
// mark when whole: 1234,5  1500  0,25  -10.
QString valor(sys::Currency v);
// The payroll indicator of a court payroll code: "N" 1, "D" 2, "C" and "O" 4; empty otherwise.
QString indicadorFolha(const QString& codTipoTcm);
// The bond indicator of the court's kind of servant: "J" 3; "M", "E", "S" 5; "L" 7;
// "V  " (V and two blanks) 6; anything else 9.
QString indicadorVinculo(const QString& trServPublico);
// The kind of nomination act: "A" 1, "D" 2, "P" 3, "C" 4, anything else 9.
QString tipoAtoNomeacao(const QString& tipoExped);
// The record code and its fields joined by "|".
QString linha(const QString& codigo, const QStringList& campos);

// ------------------------------------------------------------------ records

struct Reg0000
{
    QString nome, cnpj, cpf, cei, nit, uf, inscEst, codMun, inscMun, suframa, indCentr;
    QDate dtaIni, dtaFim;
    QString codVer, codFin, indEd;
};

struct Reg0050
{
    QString nome, cnpj, cpf, crc;
    QDate dtaIni, dtaFim;   // the end only when given
    QString endereco, num, complemento, bairro, cep, uf, cp, cepCp, fone, fax, email;
};

struct Reg0100
{
    QString nome, cargo;
    QDate dtaIniServ, dtaFimServ;   // the end only when given
    QString cnpj, cpf, fone, fax, email;
};

struct RegK050
{
    QString cnpj;
    QDate dtaIncAlt;
    QString codRegTrab, cpf, nit, sefip, nome;
    QDate dtaNasc, dtaAdm, dtaDemiss;
    QString trServPublico;   // converted by indicadorVinculo
    QString tipoExped;       // converted by tipoAtoNomeacao
    QString numAtoNom;
    QDate dtaNom;
};

struct RegK100
{
    QDate dtaInclusao;
    QString cod, cnpj, desc, cnpjTomador;
};

struct RegK150
{
    QString cnpj;
    QDate dtaInclusao;
    QString cod, desc;
};

struct RegK250
{
    QString cnpj;
    QString codTipoTcm;      // converted by indicadorFolha
    QString codLotacao, codTrabalhador, competencia;
    QDate dataPag;
    QString cbo, codOcorre, descCargo;
    int depIr = 0;
    int depSf = 0;
    sys::Currency baseIrrf, basePs;   // "0" when not greater than zero
};

struct RegK300
{
    QString cnpj;
    QString codTipoTcm;      // converted by indicadorFolha
    QString codLtc, codRegTrab, dtaComp, codRubr;
    sys::Currency valor;
    QString indRubr, indBaseIrrf, indBasePs;
};

QString reg0000(const Reg0000& r);
QString reg0001(const QString& indMov);
QString reg0050(const Reg0050& r);
QString reg0100(const Reg0100& r);
QString reg0990(int linhasBloco0);
QString regI001();
QString regI990();
QString regK001(const QString& indMov);
QString regK050(const RegK050& r);
QString regK100(const RegK100& r);
QString regK150(const RegK150& r);
QString regK250(const RegK250& r);
QString regK300(const RegK300& r);
QString regK990(int linhasBlocoK);
QString regL001();
QString regL990();
QString reg9001(const QString& indicador);
QString reg9900(const QString& tipo, qint64 quantidade);
QString reg9990(int quantidade);
QString reg9999(qint64 quantidade);

} // namespace federal::manad
