#pragma once
// The family-allowance re-registration: which of the two re-registration months
// is in course for the open competence, the children to be re-registered, and
// the new expiry dates written for them. No widgets.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace employees {

// The configuration's two months ("05", "11") and the open competence (YYYYMM).
struct MesesRecadastramento
{
    QString mes1;
    QString mes2;
    bool validos() const { return !mes1.trimmed().isEmpty() && !mes2.trimmed().isEmpty(); }
};

// The list item of a month: "05-Maio".
QString ItemMes(const QString& mes);

// True when the first month is in course: the open competence lies between the
// month before MES1 and two months before MES2 of its own year, both included
// (compared as YYYYMM texts).
bool PrimeiroMesEscolhido(const MesesRecadastramento& meses, const QString& competencia);

// The last day of the chosen month of the competence's year.
QDate UltimoDiaMesEscolhido(const MesesRecadastramento& meses, const QString& competencia);

// A child to be re-registered.
struct CandidatoSF
{
    QString cpf;
    QString nome;       // the person's name
    QString nomeDep;    // the dependant's name
    std::int64_t codDep = 0;
};

// The family-allowance dependants at most 14 years old (difference of years) at
// `ultimoDia`, of a person with an active bond, without an expiry date or with
// one before `ultimoDia`; one row per dependant.
std::vector<CandidatoSF> CandidatosRecadastramento(db::Transaction& tx, const QDate& ultimoDia);

// Whether a row matches a list's search text (upper-cased "contains" on CPF, name, dependant's name).
bool CandidatoConfere(const CandidatoSF& c, const QString& texto);

// "&Executar": the left rows without expiry get 01/01 of the competence's year,
// the right rows day 1 of the next re-registration month. All or nothing: a
// failure rolls the run back (retaining) and is thrown; success commits retaining.
void ExecutarRecadastramento(db::Transaction& tx, const MesesRecadastramento& meses, const QString& competencia,
                             const std::vector<std::int64_t>& esquerda, const std::vector<std::int64_t>& direita);

// The date the right list's rows get.
QDate ProximoVencimento(const MesesRecadastramento& meses, const QString& competencia);

} // namespace employees
