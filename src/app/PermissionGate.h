#pragma once

#include <QString>

namespace data {
class MessageSink;
}

namespace app {

class IRightsStore;
struct Session;

// The rights a permission code can be asked for.
inline const QString kDireitoLer = QStringLiteral("LER");
inline const QString kDireitoInserir = QStringLiteral("INSERIR");
inline const QString kDireitoEditar = QStringLiteral("EDITAR");
inline const QString kDireitoExcluir = QStringLiteral("EXCLUIR");

// Refusal messages of the gate.
inline const QString kMsgSemPermissaoDefinida = QStringLiteral("Não tem permissão definida para este formulário");
inline const QString kMsgSemLeitura = QStringLiteral("Não tem permissão de leitura para este formulário");
inline const QString kMsgSemEdicao = QStringLiteral("Não tem permissão de edição para este formulário");
inline const QString kMsgSemInsercao = QStringLiteral("Não tem permissão de inserção para este formulário");
inline const QString kMsgSemExclusao = QStringLiteral("Não tem permissão de exclusão para este formulário");

// Answers whether the operator logged in may use the form or action named by a permission code
// with a given right. The reserved operator holds every right without reading anything.
class PermissionGate {
public:
    // A null store is a rights table without rows.
    PermissionGate(const Session& sessao, IRightsStore* direitos, data::MessageSink& mensagens);

    // Announces its refusals itself; the caller only stops.
    bool checarpermissoes(const QString& codigotab, const QString& tipoacao);

    // The silent twin used by the login: announces nothing except a refused alter right.
    bool ChecarPermissoesScript(const QString& codigotab, const QString& tipoacao);

    static bool direitoValido(const QString& tipoacao);

private:
    const Session& sessao_;
    IRightsStore* direitos_;
    data::MessageSink& mensagens_;
};

} // namespace app
