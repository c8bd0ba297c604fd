#include "calculation/ManutencaoFolha.h"

#include "data/FuncaoGeralLookups.h"

namespace calculation {

std::optional<QString> VerificarEventoUsuario(db::Transaction& tx, std::int64_t evento, const QString& usuario)
{
    const QString associar =
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 ASSOCIAR_USUSARIO_EVENTO FROM PARAMS_SYSTEM")).toString().trimmed();
    if (associar != QLatin1String("S"))
        return std::nullopt;
    const db::Value par = db::scalar(tx, QStringLiteral(
        "SELECT FIRST 1 E.ID FROM PROVENTOS P, USUARIONEW U, EVENTOS_USUARIOS E "
        "WHERE E.EVENTO = P.CODIGO AND E.USUARIO = U.NOME_USUARIO AND E.EVENTO = :EVENTO AND E.USUARIO = :USUARIO"),
        {{"EVENTO", evento}, {"USUARIO", FuncaoGeral::ParamTexto(usuario, 8)}});
    if (par.isNull())
        return kMsgEventoSemPermissao;
    return std::nullopt;
}

} // namespace calculation
