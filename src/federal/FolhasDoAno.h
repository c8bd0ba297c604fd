#pragma once
// Which months of a calendar year the database holds. An installation that began in the middle of
// a year holds no payroll of the months before its first one, and a year not yet ended none of the
// months to come; the yearly declarations read their year through this before they write: a year
// of which the database holds no payroll at all gives no file and a message that names the
// installation's first payroll; a year held in part is declared from what is held, and the months
// it lacks are named to the clerk at the end.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

namespace federal {

struct FolhasDoAno
{
    QString ano;                // four digits
    QString primeira;           // "YYYYMM": the installation's first normal payroll (else its first payroll); empty: none
    QString ultima;             // "YYYYMM": its latest payroll; empty: none
    bool temFolha = false;      // some pay row of the year, of any payroll
    QStringList mesesSemFolha;  // "01".."12": the months of the year without a normal payroll
};

// Fourteen probes down the competence index at most, whatever the size of the payroll.
FolhasDoAno lerFolhasDoAno(db::Transaction& tx, const QString& ano);

// The refusal of a year the database holds no payroll of, naming the installation's first (and
// last) payroll; empty when the year has some.
QString recusaAnoSemFolha(const FolhasDoAno& f);

// The months the database lacks, named for the end message ("o banco de dados não tem folha
// normal de janeiro e fevereiro de 2027 ..."); empty when it holds all twelve.
QString avisoMesesSemFolha(const FolhasDoAno& f);

} // namespace federal
