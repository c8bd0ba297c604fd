#include "app/DbServices.h"

#include "data/TDm.h"

namespace app {

RightFlag DbRightsStore::flag(const QString& operador, const QString& codigo, const QString& direito)
{
    acesso::UsuarioTabelaRights rights(m_dm.VADIravid);
    switch (rights.flag(operador, codigo, direito)) {
    case acesso::UsuarioTabelaRights::Flag::NoRow: return RightFlag::NoRow;
    case acesso::UsuarioTabelaRights::Flag::Granted: return RightFlag::Granted;
    case acesso::UsuarioTabelaRights::Flag::Refused: return RightFlag::Refused;
    case acesso::UsuarioTabelaRights::Flag::Unreadable: break;
    }
    return RightFlag::Unreadable;
}

QString DbRightsStore::perfilOperador(const QString& operador)
{
    return acesso::UsuarioTabelaRights(m_dm.VADIravid).profile(operador);
}

QString DbConfigSource::config(const char* column)
{
    if (!m_dm.VADIravid.isActive())
        return {};
    // The column name is one of ours, never outside input.
    return db::scalar(m_dm.VADIravid, QStringLiteral("select %1 from PARAMS_SYSTEM").arg(QLatin1String(column)))
        .toString()
        .trimmed();
}

QString DbConfigSource::uf()
{
    return config("UF");
}

QString DbConfigSource::caminhoSim()
{
    return config("CAMINHO_SIM");
}

int DbConfigSource::relOrgUoFonSet()
{
    return config("REL_ORG_UO_FON_SET").toInt();
}

QString DbConfigSource::padraoPagamentoCaixa()
{
    if (!m_dm.VADIravid.isActive())
        return {};
    return db::scalar(m_dm.VADIravid, "select PADRAOPCAIXA from ENTIDADE where ENT_PADRAO = 'S'").toString().trimmed();
}

} // namespace app
