#pragma once
// The three records of the monthly CAGED file, layout "L2009", each 240
// positions: A (the sender and the totals), B (the establishment) and C (one
// admission or dismissal). Pure builders over value structs: a value longer
// than a field that is not cut is refused (textfile::FieldError naming the
// field), never written whole over the next fields.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

namespace federal {

struct CagedA
{
    QString mes;       // zeros left to 2
    QString ano;       // zeros left to 4
    QString alteracao; // one character, as given
    int sequencia = 1;
    QString numIdent;  // CNPJ, zeros left to 14
    QString nome;
    QString endereco;
    QString cep;
    QString uf;
    QString ddd;
    QString tel;
    QString ramal;
    int totEstab = 1;
    int totMov = 0;
};

struct CagedB
{
    QString numIdent;
    int sequencia = 2;
    QString primEntreg; // first character, "0" when empty
    QString alteracao;  // first character, "0" when empty
    QString cep;
    QString nome;
    QString endereco;
    QString bairro;
    QString uf;
    int totEmp = 0;
    QString cnae;
    QString ddd;
    QString tel;
    QString email;
};

struct CagedC
{
    QString numIdent;
    int sequencia = 3;
    QString pisPasep;
    QString sexo;           // "M" gives "1", anything else "2"
    QDate nascimento;
    QString cep;
    QString grauInstr;
    sys::Currency salario;  // 0 to 999,999.99
    int horas = 0;
    QDate admissao;
    QString tipoMov;        // admission code, or the dismissal code (mapped)
    int diaDeslig = 0;      // 0 for an admission
    QString nomeEmpreg;
    QString ctps;
    QString serieCtps;
    QString racaCor;        // the register's code (mapped)
    QString portDef;
    QString cbo;
    QString aprendiz;
    QString ufCpts;
    QString tipoDef;
    QString cpf;
};

QString cagedRegistroA(const CagedA& a);
QString cagedRegistroB(const CagedB& b);
// Raises textfile::FieldError when the salary does not fit six whole digits
// (negative, or 1,000,000.00 and more).
QString cagedRegistroC(const CagedC& c);

// The CAGED movement type of a dismissal code: the first group whose text
// holds the code ("_10_20" -> "32", ...); "45" when none does or the code is empty.
QString cagedMovimentoDesligamento(const QString& codDeslig);
// The CAGED race or colour of the register's code ("1" -> "2", ... "5" -> "1"; else "8").
QString cagedRacaCor(const QString& codigo);
// The salary as six whole digits and two decimals without a separator
// ("1234.56" -> "00123456"), rounded to the cent; empty when it does not fit.
QString cagedSalario(sys::Currency salario);

} // namespace federal
