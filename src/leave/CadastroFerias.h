#pragma once
// The vacation register: its description, the warnings of leaves without
// vacation rights when a record is saved, and the bond's history query.

#include "leave/PeriodosAquisitivos.h"

#include "data/FuncaoGeralLookups.h"
#include "registers/RegisterDescription.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace leave {

inline const QString kTituloCadastroFerias = QStringLiteral("Zevor Ozoze - Cadastro de Férias");
inline const QString kMsgAfastNoPeriodo =
    QStringLiteral("Funcionário tem um afastamento sem direito \ra férias cadastrado nesse período aquisitivo.");
inline const QString kMsgAfastMais15Dias = QStringLiteral(
    "Funcionário tem um afastamento sem direito \ra férias com mais de 15 dias cadastrado nesse período aquisitivo.");
inline const QString kPerguntaMesmoFuncionario = QStringLiteral("Incluir um registro para o mesmo funcionário ?");

// The warnings, in order, of the bond's leaves without vacation rights for a
// record whose acquisition period begins on `iniAquis`: per leave, the first
// when it starts in that year; the second when it starts in an earlier year and
// ends in that year or later, lasts at least two average months (30.4375 days)
// and ends before the 15th of its month. Both may come from one leave.
QStringList avisosAfastamentos(const std::vector<AfastamentoSemDireito>& afastamentos, const QDate& iniAquis);

// The warning of a record whose enjoyment starts before its acquisition
// period is complete (on or before `fimAquis`); empty when it does not, or a
// date is missing. Only a warning: collective vacations and statutes that
// allow an early enjoyment are stored all the same.
QString avisoGozoAntecipado(const QDate& iniAquis, const QDate& fimAquis, const QDate& gozoIni);

// A vacation is paid (its third with it) in the payroll it names: never in one
// already closed, where nothing more is paid. The message of such a record,
// naming the payroll ("01/2027 (Normal)") and what to choose instead.
QString mensagemFolhaFechadaFerias(const QString& ano, const QString& mes, const QString& nomeTipoFolha);
// Whether the payroll `ano`/`mes` of type `tipoFolha` in which the bond's
// vacation would be paid is closed, for the whole entity or for the bond's
// organ (FuncaoGeral::VerificaFolhaFechada). A payroll still to open, or a
// record without a payroll, is not.
bool folhaPagamentoFechada(const FuncaoGeral::DbCtx& c, const QString& matricula, const QString& ano,
                           const QString& mes, const QString& tipoFolha);

// The history of a bond's vacations (parameter :MATRICULA), latest enjoyment first.
QString sqlHistoricoFerias();

// An item of the payroll-type list: the value stored and the text shown.
struct ItemLista
{
    QString valor;
    QString texto;
};

// The vacation register, with the payroll types offered for TIPOFOLHA.
registers::RegisterDescription descricaoFerias(const std::vector<ItemLista>& tiposFolha);

} // namespace leave
