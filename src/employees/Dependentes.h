#pragma once
// The rules of a person's dependants (DEPENDENTES): the alimony check of the
// dependants' form, when the inclusion date is required, and the removal of
// namesake dependants. No widgets: the form gathers input and shows the answers.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace employees {

// The kind of dependant that marks an alimony beneficiary ("12", former spouse
// receiving alimony). The dependants' form shows the alimony panel and runs the
// alimony check for it, and every reader of alimony dependants selects it.
inline const QString kTipoDepPensao = QStringLiteral("12");

// Messages of the dependants' form.
inline const QString kMsgPensaoCredito = QStringLiteral(
    "O Evento informado no campo \"Provento de pensão alimentícia\" deve ser do tipo \"Crédito\" no formado \"Moeda\".");
inline const QString kMsgPensaoDesconto = QStringLiteral("Informe um desconto no campo \"Desconto de pensão alimentícia\".");
inline const QString kMsgPensaoDescontoRepetido = QStringLiteral(
    "Já existe um dependente de pensão alimentícia deste funcionário com esse desconto cadastrado, use outro desconto.");
inline const QString kMsgExcluirDependente = QStringLiteral("Deseja realmente excluir esse registro ?");
inline const QString kTituloExcluirDependente = QStringLiteral("Zevor Ozoze - Dependente");

// The kinds of dependant as the form lists them (the first two characters are stored).
QStringList ItensTipoDependente();

// Whether a kind (the stored code or a list item) is the alimony kind.
bool EhPensaoAlimenticia(const QString& tipoDep);

// The alimony check of a dependant of `pessoa`: empty when it passes, else the
// warning text (shown under "Atenção"). An empty credit event passes at once.
// `codigo` is the dependant's own key when it has one (left out of the count).
std::optional<QString> verificaPensionista(db::Transaction& tx, std::int64_t pessoa, std::optional<std::int64_t> codigo,
                                           const db::Value& cdProvento, const db::Value& cdDesconto);

// DTA_INCLUSAO is required only for the entities of these states.
bool InclusaoObrigatoria(const QString& uf);

// One dependant that "Corrigir Dep" could not remove.
struct FalhaCorrecao
{
    std::int64_t codigo = 0;
    QString nome;
    QString erro;
};

// Removes namesake dependants: for each person, dependants whose names are
// equal once trimmed keep one survivor (the last one walked, by key). A row
// that cannot be deleted stays and is returned; the rest is committed retaining.
std::vector<FalhaCorrecao> CorrigirDependentes(db::Transaction& tx);

// The same for one person's dependants who share the first two words of the
// name and the birth date.
std::vector<FalhaCorrecao> CorrigirDependentesMesmoNascimento(db::Transaction& tx, std::int64_t pessoa);

} // namespace employees
