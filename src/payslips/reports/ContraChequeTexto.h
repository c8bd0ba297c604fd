#pragma once
// Payslips for dot-matrix printers ("Modelo 4" and "Modelo 5"): plain text at fixed
// lines and columns of 64-line continuous forms at 8 lines per inch, one payslip per
// page. Only values are printed; the form carries the captions.
//
//   line  9       organ, registration, MM/YYYY, admission (dd/mm/yy)
//   line 12       name, identity
//   line 14       posting (model 5: sector), bond type
//   line 17       agency, account
//   line 19 (20)  position, organ
//   lines 25-54   one line per event, blank lines filling the thirty
//   line 56 (57)  credits, debits, net pay
//   line 58       the payroll message (model 4 only)
//   line 59 (60)  the birthday line
//
// A payslip with more than thirty events prints them all and what follows moves down;
// an amount wider than its column is printed whole and pushes the rest of its line.
// Amounts use the Brazilian separators whatever the machine's locale.
//
// One function prints every run: payslips by payroll (one per bond), by employee (one
// per competence of the bond) and the listings that print payslips in text mode.

#include "payslips/ReferenciaContraCheque.h"
#include "platform/report/DataSource.h"
#include "platform/report/Progress.h"
#include "platform/textprint/TextDocument.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace payslips {
class FigurasContraCheque;
}

namespace payslips::reports {

enum class ModeloTexto { Modelo4, Modelo5 };

struct OpcoesTexto
{
    ModeloTexto modelo = ModeloTexto::Modelo4;
    // "A partir de": the first payslip printed, counted from 1; 0 prints them all.
    // Earlier payslips print nothing, not even a page.
    int aPartirDe = 0;
    // A run by employee: a payslip is one competence of the bond, and a REF prints
    // as stored.
    bool porCompetencia = false;
    // The reference texts; unset: by model (by payroll) or as stored (by employee).
    std::optional<VarianteReferencia> variante;
};

// What the payslips read besides their rows.
struct LeiturasTexto
{
    QString adicionalNoturno; // PARAMS_SYSTEM.ADCIONAL_NOTURNO
    QString falta;            // PARAMS_SYSTEM.FALTA
    QString d13Salario;       // PARAMS_SYSTEM.D13_SALARIO
    // The person's birth date (FUNCIONARIO.DATANASC); invalid when unknown.
    std::function<QDate(std::int64_t pessoa)> nascimento;
    // The acquisition period of the bond's vacation paid in the competence.
    std::function<std::optional<std::pair<QDate, QDate>>(const QString& ano, const QString& mes,
                                                         const QString& matricula)>
        ferias;
    // Model 4's message line for a payslip of that competence and payroll type.
    std::function<QString(const QString& ano, const QString& mes, const QString& tipoFolha)> mensagem;
};

// The readings of a run from its figures: the message line is the competence's message
// of lowest CODIGO, whatever else it names; `figuras` must outlive them.
LeiturasTexto leiturasTexto(FigurasContraCheque& figuras);

// The document's settings: 8 lines per inch, 64-line forms, 10 characters per inch,
// no automatic page break, title "Impressão de Contracheques".
void prepararDocumentoTexto(textprint::TextDocument& doc);

// The columns of the payslip rows the text payslips read.
QStringList colunasTexto();

// Prints the payslips of `linhas` (in the order of the payslip rows: a payslip's rows
// together, credits before debits) into `doc`, prepared or not. Returns the payslips
// printed. `progresso` sees the rows read; a stop throws report::Cancelled.
int imprimirContraChequesTexto(textprint::TextDocument& doc, const report::DataSource& linhas,
                               const LeiturasTexto& leituras, const OpcoesTexto& opcoes,
                               const report::Progress* progresso = nullptr);

// A prepared document with the payslips of `linhas` (the text-mode models of the
// model dispatch).
textprint::TextDocument contraChequesTexto(const report::DataSource& linhas, FigurasContraCheque& figuras,
                                           const OpcoesTexto& opcoes, const report::Progress* progresso = nullptr);

} // namespace payslips::reports
