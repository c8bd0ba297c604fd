// The lines of a report's closing block, the last step: takes a group's figures and
// gives each line's value and whether it prints.

#include "data/FigurasFolha.h"

namespace data {

LinhaFechamento LinhaFechamento::figura(const QString& rotulo, const QString& nome, ExibirLinha exibir)
{
    LinhaFechamento l;
    l.rotulo = rotulo;
    l.valor = [nome](const ValoresGrupo& g) { return g.valor(nome); };
    l.exibir = exibir;
    return l;
}

LinhaFechamento LinhaFechamento::formula(const QString& rotulo, std::function<sys::Currency(const ValoresGrupo&)> f,
                                         ExibirLinha exibir)
{
    LinhaFechamento l;
    l.rotulo = rotulo;
    l.valor = std::move(f);
    l.exibir = exibir;
    return l;
}

bool LinhaFechamento::mostrada(const ValoresGrupo& g) const
{
    if (tambem && !tambem(g))
        return false;
    const sys::Currency v = valor ? valor(g) : sys::Currency();
    switch (exibir) {
    case ExibirLinha::Sempre: return true;
    case ExibirLinha::MaiorOuIgualZero: return v >= sys::Currency();
    case ExibirLinha::MaiorQueZero: return v > sys::Currency();
    case ExibirLinha::DiferenteDeZero: return !v.isZero();
    }
    return true;
}

} // namespace data
