#include "calculation/FiltroFolha.h"

namespace calculation {

RespostasFiltroFolha& respostasFiltroFolha()
{
    static RespostasFiltroFolha respostas;
    return respostas;
}

data::FiltroBaseEscolhas escolhasDoFiltro(const RespostasFiltroFolha& r)
{
    data::FiltroBaseEscolhas e;
    e.vinculos = r.vinculos;
    e.orgao = r.orgao.trimmed();
    e.lotacao = r.lota.trimmed();
    e.setor = r.setor.trimmed();
    e.depto = r.depto.trimmed();
    e.fonte = r.fonte.trimmed();
    e.cargo = r.cargo.trimmed();
    return e;
}

QString validarFiltroFolha(const FuncaoGeral::DbCtx& c, QChar tipoFolha, bool pedeEvento,
                           const RespostasFiltroFolha& r)
{
    if (pedeEvento) {
        if (r.evento.trimmed().isEmpty())
            return kMsgSemEvento;
        // An unknown event (or one that is no number) has no category.
        const QString cprov = FuncaoGeral::FindBySql(c, QStringLiteral("SELECT CPROV FROM PROVENTOS WHERE CODIGO = :C"),
                                                     {{QStringLiteral("C"), FuncaoGeral::ParamInteiro(r.evento)}},
                                                     QStringLiteral("CPROV"))
                                  .trimmed();
        if (tipoFolha == QLatin1Char('D') && cprov != QLatin1String("DS"))
            return kMsgEventoDS;
        if (tipoFolha == QLatin1Char('A') && cprov != QLatin1String("AS"))
            return kMsgEventoAS;
    }
    return data::validarEscolhas(escolhasDoFiltro(r));
}

data::CondicaoFiltro condicaoVinculos(const RespostasFiltroFolha& r)
{
    return data::filtroBase(escolhasDoFiltro(r), data::FiltroSobre::Vinculo, false);
}

} // namespace calculation
