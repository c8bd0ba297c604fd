#pragma once
// The main window's collaborators over the main database: the rights table
// and the configuration row. Both read on the main transaction and only after
// the login connected it.

#include "app/IRightsStore.h"
#include "app/TfFolha.h"

#include "access/UsuarioTabelaRights.h"

class TDm;

namespace app {

class DbRightsStore final : public IRightsStore
{
public:
    explicit DbRightsStore(TDm& dm) : m_dm(dm) {}
    RightFlag flag(const QString& operador, const QString& codigo, const QString& direito) override;
    QString perfilOperador(const QString& operador) override;

private:
    TDm& m_dm;
};

class DbConfigSource final : public IConfigSource
{
public:
    explicit DbConfigSource(TDm& dm) : m_dm(dm) {}
    QString uf() override;
    QString caminhoSim() override;
    int relOrgUoFonSet() override;
    QString padraoPagamentoCaixa() override;

private:
    // A column of the configuration row; empty before the login.
    QString config(const char* column);
    TDm& m_dm;
};

} // namespace app
