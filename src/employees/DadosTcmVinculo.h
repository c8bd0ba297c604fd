#pragma once
// Rules of a bond's court data for CE entities in the first employee
// register: the pensioner only on a death, the commissioned-post quotas of
// the organ (a warning), the functional situation's item.

#include "data/FuncaoGeralLookups.h"

#include <QString>

#include <optional>

namespace employees {

inline const QString kTituloErro = QStringLiteral("Erro");
inline const QString kMsgPensionistaSoMorte =
    QStringLiteral("O pensionista só deve ser informado em caso de morte do segurado");
inline const QString kMsgPreenchaTcm = QStringLiteral("      Preencha as informações do TCM. ");
inline const QString kMsgCargoForaGrade =
    QStringLiteral("Cargo informado não pertence a grade de cargos comissionados do órgão informado. ");
inline const QString kMsgSemVagasCargo =
    QStringLiteral("Não á vagas para o cargo na grade de cargos comissionados do órgão informado. ");

// A pensioner's registration is given only with the kind of dismissal 'O' (death).
bool PensionistaAceito(const QString& tipoDesligamento, const QString& matriculaPensionista);

// The bond as the quota check reads it.
struct VinculoComissionado
{
    QString matricula;   // empty for a new bond
    QString tipo;        // VINCULO
    QString ativo;
    QString cargo;
    QString orgao;
    QString nivsal;
};

// The warning of the organ's grid of commissioned posts (ORGAO_COMISSIONADOS)
// for an active bond of a type whose TIPO_VINCULO is '4' with post and organ,
// or none. The places of the post are those of its first row for the post
// and organ (the lowest CODIGO); a full level only warns when the post is
// full too. The bond itself, when it has a registration, is not counted.
std::optional<QString> ValidaCargoComissionado(db::Transaction& tx, const VinculoComissionado& v);

// The index of the "1-ATIVO", "2-INATIVO", "3-PENSIONISTA" item a stored
// SIT_FUNC selects: the digit minus one; -1 (no item) for anything else.
int ItemSituacaoFuncional(const QString& sitFunc);

} // namespace employees
