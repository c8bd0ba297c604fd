// The tax tables in force for a competence.

#include "calculation/TabelasImpostos.h"

#include <algorithm>
#include <stdexcept>

namespace calculation {

QString ValidadeVigente(const std::vector<QString>& validades, const QString& competencia)
{
    QString melhor;
    for (const QString& v : validades)
        if (QString::compare(v, competencia, Qt::CaseSensitive) <= 0 && QString::compare(v, melhor) > 0)
            melhor = v;
    return melhor;
}

namespace tabelas_detail {

template <class Linha>
std::vector<Linha> vigentes(const std::vector<Linha>& tabela, const QString& ano, const QString& mes)
{
    std::vector<QString> validades;
    validades.reserve(tabela.size());
    for (const Linha& l : tabela)
        validades.push_back(l.anoVirg + l.mesVirg);
    const QString v = ValidadeVigente(validades, ano + mes);
    std::vector<Linha> r;
    if (v.isEmpty())
        return r;
    for (const Linha& l : tabela)
        if (l.anoVirg + l.mesVirg == v)
            r.push_back(l);
    std::stable_sort(r.begin(), r.end(), [](const Linha& a, const Linha& b) {
        return a.minimo != b.minimo ? a.minimo < b.minimo : a.codigo < b.codigo;
    });
    return r;
}

} // namespace tabelas_detail

using tabelas_detail::vigentes;

std::vector<LinhaInss> TabelaVigente(const std::vector<LinhaInss>& tabela, const QString& ano, const QString& mes)
{
    return vigentes(tabela, ano, mes);
}

std::vector<LinhaSalarioFamilia> TabelaVigente(const std::vector<LinhaSalarioFamilia>& tabela, const QString& ano,
                                               const QString& mes)
{
    return vigentes(tabela, ano, mes);
}

IrrfVigente TabelaVigente(const TabelasImpostos& tabelas, const QString& ano, const QString& mes)
{
    std::vector<QString> validades;
    for (const VersaoIrrf& v : tabelas.irrf)
        validades.push_back(v.anoVirg + v.mesVirg);
    const QString validade = ValidadeVigente(validades, ano + mes);
    IrrfVigente r;
    if (validade.isEmpty())
        return r;
    for (const VersaoIrrf& v : tabelas.irrf)
        if (v.anoVirg + v.mesVirg == validade && (!r.versao || v.codTab < r.versao->codTab))
            r.versao = v;
    for (const FaixaIrrf& f : tabelas.itensIrrf)
        if (f.codTab == r.versao->codTab)
            r.faixas.push_back(f);
    std::stable_sort(r.faixas.begin(), r.faixas.end(), [](const FaixaIrrf& a, const FaixaIrrf& b) {
        return a.valorMin != b.valorMin ? a.valorMin < b.valorMin : a.codigo < b.codigo;
    });
    return r;
}

std::optional<VersaoReducaoIrrf> ReducaoVigente(const TabelasImpostos& tabelas, const QString& ano, const QString& mes)
{
    std::vector<QString> validades;
    validades.reserve(tabelas.reducaoIrrf.size());
    for (const VersaoReducaoIrrf& v : tabelas.reducaoIrrf)
        validades.push_back(v.anoVirg + v.mesVirg);
    const QString validade = ValidadeVigente(validades, ano + mes);
    std::optional<VersaoReducaoIrrf> r;
    if (validade.isEmpty())
        return r;
    for (const VersaoReducaoIrrf& v : tabelas.reducaoIrrf)
        if (v.anoVirg + v.mesVirg == validade && (!r || v.codigo < r->codigo))
            r = v;
    return r;
}

void DadosImpostos::indexar()
{
    porPessoa.clear();
    std::vector<QString> chaves(vinculos.keyBegin(), vinculos.keyEnd());
    std::sort(chaves.begin(), chaves.end());
    for (const QString& m : chaves)
        porPessoa[vinculos.value(m).cdFunciona].push_back(m);
}

const VinculoImposto& ImpostoContext::vinculo() const
{
    const VinculoImposto* v = dados.vinculo(item.vinculo.matricula);
    if (!v)
        throw std::runtime_error(
            QStringLiteral("Vínculo %1 não encontrado no cálculo dos impostos.").arg(item.vinculo.matricula).toStdString());
    return *v;
}

} // namespace calculation
