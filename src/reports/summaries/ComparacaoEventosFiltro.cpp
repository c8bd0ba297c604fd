#include "reports/summaries/ComparacaoEventosFiltro.h"

namespace summaries {

QString validarComparacaoEventos(const ParametrosComparacaoEventos& p)
{
    if (p.anoFim.trimmed().isEmpty() || p.mesFim.trimmed().isEmpty() || p.anoIni.trimmed().isEmpty()
        || p.mesIni.trimmed().isEmpty())
        return QStringLiteral("Preencha os competências corretamente.");
    if (p.evento.trimmed().isEmpty())
        return QStringLiteral("Preencha o campo evento.");
    if (!(p.anoFim.trimmed() + p.mesFim.left(2) > p.anoIni.trimmed() + p.mesIni.left(2)))
        return QStringLiteral("A segunda competência deve ser menor que a primeira");
    return {};
}

data::CondicaoFiltro consultaComparacaoEventos(const ParametrosComparacaoEventos& p)
{
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
        "SELECT PCC.QTDE_INI, PCC.VL_INI, PCC.QTDE_FIM, PCC.VL_FIM, PCC.MATRICULA, PCC.CD_PROVENTO, VF.CARGO, "
        "C.NOME CNOME, CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) AS INTEGER) HORAS_TRAB, VF.SETOR, FUNC.NOME "
        "FROM PROCED_COMPARA_COMP(:CE_EVENTO, :CE_MES_FIM, :CE_ANO_FIM, :CE_MES_INI, :CE_ANO_INI) PCC "
        "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = PCC.MATRICULA "
        "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
        "LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO WHERE 1 = 1");
    c.params = {{QStringLiteral("CE_EVENTO"), FuncaoGeral::ParamInteiro(p.evento)},
                {QStringLiteral("CE_MES_FIM"), FuncaoGeral::ParamTexto(p.mesFim.left(2), 2)},
                {QStringLiteral("CE_ANO_FIM"), FuncaoGeral::ParamTexto(p.anoFim.trimmed(), 4)},
                {QStringLiteral("CE_MES_INI"), FuncaoGeral::ParamTexto(p.mesIni.left(2), 2)},
                {QStringLiteral("CE_ANO_INI"), FuncaoGeral::ParamTexto(p.anoIni.trimmed(), 4)}};
    data::FiltroBaseEscolhas e = p.escolhas;
    c.append(data::filtroBase(e, data::FiltroSobre::Vinculo, false));
    if (e.avancado)
        c.append(data::filtroBanco(e));
    else if (!p.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND VF.BANCO = :CE_BANCO");
        c.params.push_back({QStringLiteral("CE_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    c.sql += QStringLiteral(" ORDER BY FUNC.NOME");
    return c;
}

} // namespace summaries
