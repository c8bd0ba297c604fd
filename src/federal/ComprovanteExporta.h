#pragma once
// The income statements of a calendar year as a fixed-width text file
// ("COMPREND.TXT") for another program to print: per DIRF class of bond, in
// CPF order, one statement per bond of a person with a registered
// municipality: line "01" (identification), the "02" lines (taxable income
// and deductions), seven "03" lines (exempt income), two "04" lines (income
// with exclusive taxation) and the closing line "05".
//
// One pass over the year's pay rows gives the statements of every class with
// their yearly amounts and the posting and organ of each bond's latest
// competence, ordered by class and CPF; a lighter one before it counts the
// statements of each class for the progress.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace federal {

struct ParametrosComprovante
{
    QString ano;                 // compared as text with FOLHA.ANO_REF
    QString caminho;
    QStringList pensoes;         // alimony event codes, bound
    bool soIrrf = false;         // only income-tax rows; otherwise also a CPF reaching 6,000.00
    QString responsavel;
    QDate hoje;                  // the statement's date
};

struct ResultadoComprovante
{
    QString arquivo;
    int comprovantes = 0;
};

// Progress after each statement: the label, the position and the count; false stops the run.
using ProgressoComprovante = std::function<bool(const QString& texto, int posicao, int total)>;

// The run. A textfile::Error with the operator's message for an empty year or
// path, an event code that is no number, a stop, or a file that cannot be
// written (nothing is then left); db::Error for a refused statement.
ResultadoComprovante exportaComprovanteIR(db::Transaction& tx, const ParametrosComprovante& p,
                                          const ProgressoComprovante& progresso = {});

// A value line: type, description cut and blank-filled to 67, cents
// (truncated) zero-filled to 8, a longer number written whole.
QString linhaValorComprovante(const QString& tipo, const QString& descricao, sys::Currency valor);

} // namespace federal
