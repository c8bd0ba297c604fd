#include "reports/summaries/ResumoAnual.h"

#include "data/FuncaoGeralLookups.h"

namespace summaries {

data::CondicaoFiltro consultaResumoAnual(const ParametrosResumoAnual& p)
{
    // The bond types and the codes (or lists) over the pay rows; year and type
    // are the annual summary's own, each only when given.
    const data::CondicaoFiltro base = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, false);
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
        "SELECT COUNT(DISTINCT F.MATRICULA) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
        "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, "
        "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) TOTAL_LIQUIDO, "
        "COALESCE(CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10, 2)), 0) QTDE, P.NOME NPROV, F.ANO_REF, F.CD_PROVENTO, "
        "P.TIPO, F.CPROV "
        "FROM FOLHA F "
        "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE "
        "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
        "WHERE P.ACUM_LIQUIDO = 'S' AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)");
    if (!p.escolhas.ano.isEmpty()) {
        c.sql += QStringLiteral(" AND F.ANO_REF = :RA_ANO");
        c.params.push_back({QStringLiteral("RA_ANO"), db::Value(p.escolhas.ano)});
    }
    if (!p.escolhas.tipoFolha.isEmpty()) {
        c.sql += QStringLiteral(" AND F.TIPOFOLHA = :RA_TIPOFOLHA");
        c.params.push_back({QStringLiteral("RA_TIPOFOLHA"), db::Value(p.escolhas.tipoFolha.left(1))});
    }
    c.append(base);
    if (p.escolhas.avancado)
        c.append(data::filtroBanco(p.escolhas));
    else if (!p.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND VF.BANCO = :RA_BANCO");
        c.params.push_back({QStringLiteral("RA_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    c.sql += QStringLiteral(" GROUP BY F.ANO_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV "
                            "ORDER BY F.ANO_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV");
    return c;
}

} // namespace summaries
