#pragma once
// The loan contracts' identifiers written on the pay rows they were deducted by: a file of
// lines "identifier;registration;amount;event" names, for each contract, the registration
// (padded with zeros to seven digits), the instalment's amount and the deduction event; the
// matching debit of the working competence's normal payroll gets the identifier.

#include "platform/db/Db.h"
#include "platform/textfile/Reader.h"

#include "platform/system/Currency.h"

#include <QString>

#include <vector>

namespace loans {

// One line of the file, read.
struct LinhaIdentificador
{
    QString identificador;
    QString matricula;      // seven digits
    sys::Currency valor;
    std::int64_t evento = 0;
};

struct LeituraIdentificadores
{
    int linhas = 0;
    std::vector<LinhaIdentificador> lidas; // the lines read whole
    textfile::LineErrors erros;            // the lines that could not be
};

// Reads the file through (nothing is written): fewer than four fields, an identifier longer
// than the column (20), a registration of more than seven digits or not digits, an amount or
// an event that is not one are errors of their line.
LeituraIdentificadores lerIdentificadores(textfile::Reader& arquivo);

struct ResultadoIdentificadores
{
    int linhas = 0;            // lines read
    int atualizadas = 0;       // pay rows that got their identifier
    textfile::LineErrors erros; // lines that could not be read: nothing was written
};

// Checks the whole file first and writes nothing when a line is wrong (fewer than four
// fields, an identifier longer than the column, a registration, amount or event that is
// not one); otherwise sets IDENTIFICADOR of the first pay row (by CODIGO) of `competencia`
// ("YYYYMM"), normal payroll, with that event, registration and VL_TOTAL_DSP, one
// transaction for the whole file (committed retaining; undone on any failure).
ResultadoIdentificadores atualizarIdentificadores(db::Transaction& tx, textfile::Reader& arquivo,
                                                  const QString& competencia);

} // namespace loans
