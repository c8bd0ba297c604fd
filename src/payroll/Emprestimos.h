#pragma once
// Loans to employees: the competences proposed from the loan's date and its
// number of instalments, the bond a typed registration names, whether an
// event suits the instalments, and the balance still owed.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace payroll {

inline const QString kPerguntaCompetencias = QStringLiteral(
    "Deseja atualizar as informações das competências de acordo com a data e quantidade de prestações ?");
inline const QString kMsgEventoEmprestimo =
    QStringLiteral("O evento utilizado no empréstimo deve ser um desconto não fixo do tipo moeda.");
inline const QString kMsgMatriculaSemVinculo = QStringLiteral("A matrícula %1 não pertence a nenhum vínculo.");
inline const QString kMsgInformeMatricula = QStringLiteral("Informe a matrícula do funcionário.");

// The first and last competence of the deductions ("YYYY" and "MM" each).
struct CompetenciasEmprestimo
{
    QString anoIni, mesIni, anoFim, mesFim;
    bool operator==(const CompetenciasEmprestimo&) const = default;
};

// The year and month of the loan's date, and that competence advanced by the
// number of instalments (a loan of 15/01/2020 in 10 gives 01/2020 to 11/2020).
CompetenciasEmprestimo propostaCompetencias(const QDate& data, int qtdePrest);

// The bond of a typed registration: left-filled with "0" to seven characters.
struct VinculoEmprestimo
{
    QString matricula;
    std::int64_t cdFunciona = 0;
};
std::optional<VinculoEmprestimo> vinculoDaMatricula(db::Transaction& tx, const QString& digitada);

// Whether the event may carry instalments: a deduction ('-') of an amount
// (not a percentage) that is not fixed. An unknown event is not refused here.
bool eventoServeEmprestimo(db::Transaction& tx, std::int64_t codigo);

// VALOR − QTDE_PAG × VL_PREST; negative when the instalments pass the amount lent.
sys::Currency saldoDevedor(sys::Currency valor, std::int64_t qtdePag, sys::Currency vlPrest);

} // namespace payroll
