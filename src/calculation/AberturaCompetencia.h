#pragma once
// The checks of the competence opening: what may be opened, read from the pay
// rows, with the operator's messages. The competence form asks them in order
// and shows their messages; nothing here writes.

#include "data/FuncaoGeralLookups.h"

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
// "Deseja Realmente abrir a folha de "<MÊS> DE <ANO>" ?"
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

} // namespace calculation
