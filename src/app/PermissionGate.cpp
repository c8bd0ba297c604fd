#include "app/PermissionGate.h"

#include "app/IRightsStore.h"
#include "app/Session.h"
#include "data/MessageSink.h"

namespace app {

namespace {
namespace gate_impl {

QString mensagemRecusa(const QString& tipoacao)
{
    if (tipoacao == kDireitoLer)
        return kMsgSemLeitura;
    if (tipoacao == kDireitoEditar)
        return kMsgSemEdicao;
    if (tipoacao == kDireitoInserir)
        return kMsgSemInsercao;
    if (tipoacao == kDireitoExcluir)
        return kMsgSemExclusao;
    return {};
}

} // namespace gate_impl
} // namespace

PermissionGate::PermissionGate(const Session& sessao, IRightsStore* direitos, data::MessageSink& mensagens)
    : sessao_(sessao), direitos_(direitos), mensagens_(mensagens)
{
}

bool PermissionGate::direitoValido(const QString& tipoacao)
{
    return tipoacao == kDireitoLer || tipoacao == kDireitoInserir || tipoacao == kDireitoEditar
        || tipoacao == kDireitoExcluir;
}

bool PermissionGate::checarpermissoes(const QString& codigotab, const QString& tipoacao)
{
    if (sessao_.NOME_U == kOperadorReservado)
        return true;

    // A right other than the four is never granted; the operator still learns that a row is
    // missing, because that is checked first.
    const RightFlag flag = direitos_ != nullptr
        ? direitos_->flag(sessao_.NOME_U, codigotab, direitoValido(tipoacao) ? tipoacao : kDireitoLer)
        : RightFlag::NoRow;

    if (flag == RightFlag::NoRow) {
        mensagens_.show(data::kAppTitle, kMsgSemPermissaoDefinida);
        return false;
    }
    if (!direitoValido(tipoacao))
        return false;

    switch (flag) {
    case RightFlag::Granted:
        return true;
    case RightFlag::Refused:
        mensagens_.show(data::kAppTitle, gate_impl::mensagemRecusa(tipoacao));
        return false;
    default:
        return false;
    }
}

bool PermissionGate::ChecarPermissoesScript(const QString& codigotab, const QString& tipoacao)
{
    if (sessao_.NOME_U == kOperadorReservado)
        return true;
    if (direitos_ == nullptr || !direitoValido(tipoacao))
        return false;

    switch (direitos_->flag(sessao_.NOME_U, codigotab, tipoacao)) {
    case RightFlag::Granted:
        return true;
    case RightFlag::Refused:
        if (tipoacao == kDireitoEditar)
            mensagens_.show(data::kAppTitle, kMsgSemEdicao);
        return false;
    default:
        return false;
    }
}

} // namespace app
