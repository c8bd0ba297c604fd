#pragma once
// The information for accounting of one competence: the list of budget units
// ("UO<year><month>.CSV") and the payroll totals of every organ and budget
// unit under the court's codes, by situation of the servants and kind of
// payroll ("FP<year><month>.CSV"), written into a chosen folder.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace integration {

struct OpcoesInfContabilidade
{
    QString ano;            // four digits
    QString mes;            // two digits
    QDate dataNormal;       // "Dta. Folha Normal"; invalid: blank
    QDate dataDecimo;       // "Dta. Folha de Décimo"
    QDate dataComplementar; // "Dta. Folha Comp."
    QStringList vinculos;   // the bond types' codes
    QString pasta;          // the folder; empty: the root folder
    // The label and gauge: the text, the position and the total.
    std::function<void(const QString& texto, int n, int total)> progresso;
};

// Input the run cannot take; the text is for the operator.
class InfContabilidadeError : public std::runtime_error
{
public:
    explicit InfContabilidadeError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The budget units' lines: paid units, then every registered unit, then the
// units of the bonds admitted in the month, a unit's code pair listed once
// after the paid ones (compared ignoring case); values cut to 2, 2 and 60.
QStringList linhasUO(db::Transaction& tx, const OpcoesInfContabilidade& o);
// The payroll totals' lines, one per pair and group (AN ... PD) whose totals
// are not all zero; one grouped read per run.
QStringList linhasFP(db::Transaction& tx, const OpcoesInfContabilidade& o);

// Checks the input (year, month and a bond type required), then writes both
// files; each replaces its old one only when both are complete. Returns the
// files' names. InfContabilidadeError for bad input, textfile::Error when a
// file cannot be written.
QStringList gerarInfContabilidade(db::Transaction& tx, const OpcoesInfContabilidade& o);

} // namespace integration
