#include "reports/summaries/FiltroResumoGeral.h"

namespace summaries {

data::CondicaoFiltro filtroResumoGeral(const EscolhasResumoGeral& e, char tipo)
{
    data::OpcoesFiltroFolha o = e.opcoes;
    o.bancoDigitado = data::BancoDigitado::ComFiltroBasico;
    o.soLiquido = false;
    o.comTipoFolha = true;
    o.tipoBeneficio.clear();
    if (tipo == '1')
        return data::filtroFolha(e.escolhas, o, data::FiltroSobre::Folha);

    // Over the bonds: neither the person, nor the admission period, nor the event; the
    // budget unit goes on F.CD_UNID_ORC below.
    const QString erro = data::validarFiltroFolha(e.escolhas, o);
    if (!erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    data::FiltroBaseEscolhas b = e.escolhas;
    b.funcionario.clear();
    b.unidOrc.clear();
    b.listaUO = {};
    o.admissaoInicio = {};
    o.admissaoFim = {};
    o.evento.clear();
    data::CondicaoFiltro c = data::filtroFolha(b, o, data::FiltroSobre::Vinculo);
    if (e.escolhas.avancado) {
        c.append(data::condicaoLista(QStringLiteral("F.CD_UNID_ORC"), e.escolhas.listaUO, QStringLiteral("RG_UO"), false));
    } else if (const QString uo = e.escolhas.unidOrc.trimmed(); !uo.isEmpty()) {
        c.sql += QStringLiteral(" AND F.CD_UNID_ORC = :RG_UNIDORC");
        c.params.emplace_back(QStringLiteral("RG_UNIDORC"), db::Value(uo.toLongLong()));
    }
    return c;
}

std::optional<Variante> varianteDe(TipoResumoGeral t)
{
    switch (t) {
    case TipoResumoGeral::Orgao: return Variante::Orgao;
    case TipoResumoGeral::Fonte: return Variante::Fonte;
    case TipoResumoGeral::Setor: return Variante::Setor;
    case TipoResumoGeral::Lotacao: return Variante::Lotacao;
    case TipoResumoGeral::Geral:
    case TipoResumoGeral::Vinculo:
    case TipoResumoGeral::ModSiope: break;
    }
    return std::nullopt;
}

std::optional<ResumoPor> resumoPorDe(TipoResumoGeral t)
{
    if (t == TipoResumoGeral::Vinculo)
        return ResumoPor::Vinculo;
    if (t == TipoResumoGeral::ModSiope)
        return ResumoPor::ModSiope;
    return std::nullopt;
}

} // namespace summaries
