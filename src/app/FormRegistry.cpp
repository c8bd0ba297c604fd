#include "app/FormRegistry.h"

namespace app {

void FormRegistry::registrar(const QString& classe, FormFactory fabrica)
{
    fabricas_.insert(classe, std::move(fabrica));
}

void FormRegistry::registrarAcao(const QString& nome, CommandAction acao)
{
    acoes_.insert(nome, std::move(acao));
}

const FormFactory* FormRegistry::fabrica(const QString& classe) const
{
    auto it = fabricas_.constFind(classe);
    return it == fabricas_.constEnd() ? nullptr : &it.value();
}

const CommandAction* FormRegistry::acao(const QString& nome) const
{
    auto it = acoes_.constFind(nome);
    return it == acoes_.constEnd() ? nullptr : &it.value();
}

bool FormRegistry::contem(const QString& classe) const
{
    return fabricas_.contains(classe) || acoes_.contains(classe);
}

QStringList FormRegistry::classes() const
{
    QStringList r = fabricas_.keys();
    r.sort();
    return r;
}

} // namespace app
