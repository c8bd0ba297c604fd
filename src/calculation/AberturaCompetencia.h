#pragma once
// The checks of the competence opening: what may be opened, read from the pay
// rows, with the operator's messages. The competence form asks them in order
// and shows their messages; nothing here writes but the open competence.

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"

#include <QString>

#include <optional>

namespace calculation {

// The refusal of a second kind of thirteenth salary in a month, naming the
// item of "Tipo de Folha" that opens the thirteenth the month has
// (`nomeTipo`, TIPOS_FOLHA.NOME): the competence form has no parcel box.
QString mensagemDecimoAdiantamento(const QString& nomeTipo);
QString mensagemDecimoFinal(const QString& nomeTipo);
inline const QString kMsgMesSeguinte = QStringLiteral("Só é permitido abrir a folha do mês seguinte");
inline const QString kMsgSemFerias = QStringLiteral(
    "Não existe funcionário com cadastro de férias a ser paga nessa competência.\rAcesse o Cadastro de Férias.");

// "Feche a "Folha Normal de <mês> de <ano>" antes de iniciar a do mês seguinte."
QString mensagemFecharAnterior(const QString& compAnt);
// "Deseja realmente abrir a folha de "<MÊS> DE <ANO>" ?"
QString perguntaAbrir(const QString& competencia);
// The warning about other open payrolls of the competence (`nomes` joined by ","): one or several.
QString mensagemFolhasAbertas(const QString& nomes);

// The thirteenth-salary kind ('A' or 'F') of the competence's first 'D' row; empty without one.
QString tipoDecimoExistente(const FuncaoGeral::DbCtx& c, const QString& competencia);
// The refusal of a second kind of thirteenth salary in the competence; empty when none.
// Names the payroll type the operator can choose instead.
QString verificarDecimo(const FuncaoGeral::DbCtx& c, const QString& competencia, QChar tipoDecimoEscolhido);

// The latest normal competence (MAX(ANO_REF||MES_REF) of the 'N' rows); empty without one.
QString ultimaCompetenciaNormal(const FuncaoGeral::DbCtx& c);
// Whether the competence has rows of the payroll type.
bool temFolha(const FuncaoGeral::DbCtx& c, const QString& competencia, QChar tipoFolha);

// The sequence of normal months: a later year only with month 01, the same
// year only the next month. Both competences "YYYYMM", `compAnt` before.
bool sequenciaValida(const QString& compAnt, const QString& competencia);

// The open competence (PARAMS_SYSTEM.COMP_ABERTA) after a normal payroll of
// `competencia` was handed over: the first normal payroll of a database (no
// `compAnt`) defines it, and a later one moves it forward when it is the
// latest normal competence and the recorded one is older or empty. A normal
// month opened with its carry-forward records it itself. Answers whether the
// row was changed. No commit.
bool registrarCompetenciaAberta(db::Transaction& tx, const QString& competencia, const QString& compAnt);

} // namespace calculation
