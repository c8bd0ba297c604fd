#include "reports/summaries/ContribuicoesFolha.h"

namespace summaries {

SomasContribuicao::SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes,
                                     const QString& tipoFolha, int* comandos)
    : m_regras(tx, ano + mes, ano + mes, comandos), m_folha(&m_regras.folha(ano, mes, tipoFolha))
{
}

void SomasContribuicao::vinculo(const db::Query& q, int desde)
{
    m_vinculos.push_back(data::VinculoContribuicao::de(q, desde));
}

LinhaRepresentante* SomasContribuicao::linha(int vinculo, std::int64_t codigo, const db::Value& evento,
                                             const QString& cprov, const db::Value& pro, const db::Value& dsp,
                                             const db::Value& basePm)
{
    const data::EventoContribuicao* e = m_folha->evento(evento);
    if (!e)
        return nullptr;
    Folha& f = m_folhas[vinculo];
    const auto valor = [](const db::Value& v) { return v.isNull() ? sys::Currency() : v.toCurrency(); };
    return f.somas.somar(
               *e, codigo, cprov, [&] { return valor(pro); }, [&] { return valor(dsp); }, [&] { return basePm; })
               ? &f.linha
               : nullptr;
}

void SomasContribuicao::concluir(
    const std::function<void(int, const LinhaRepresentante&, const ContribuicaoFolha&)>& f) const
{
    for (const auto& [indice, folha] : m_folhas) {
        data::SomasFolhaVinculo s = folha.somas;
        if (!s.naVista())
            continue;
        s.vinculoTipo = folha.linha.vinculoTipo;
        s.decimoFinal = folha.linha.decimoFinal;
        f(indice, folha.linha, m_folha->calcular(s, m_vinculos.at(size_t(indice))));
    }
}

} // namespace summaries
