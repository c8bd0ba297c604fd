#include "reports/summaries/Apropriacoes.h"

namespace summaries {

namespace {
namespace apropriacoes_impl {

const char* const kValores[] = {"SALD_ANT_APR", "SALD_APR", "REM", "VLR_APR", "VLR_PG", "VLR_BAIXA"};

// The movements of the headers of one year (and month), added per header.
QString movimentos(bool comMes)
{
    return QStringLiteral("LEFT JOIN (SELECT A.CD_CAB_APR, SUM(A.VLR_APR) VLR_APR, SUM(A.VLR_PG) VLR_PG, "
                          "SUM(A.VLR_BAIXA) VLR_BAIXA FROM APR A JOIN CAB_APR C2 ON C2.CODIGO = A.CD_CAB_APR "
                          "WHERE C2.ANO = :AP_ANO_MOV")
           + (comMes ? QStringLiteral(" AND C2.MES = :AP_MES_MOV") : QString())
           + QStringLiteral(" GROUP BY A.CD_CAB_APR) A ON A.CD_CAB_APR = CB.CODIGO ");
}

// The bank: the advanced page's list, or the code typed.
void banco(data::CondicaoFiltro& c, const ParametrosApropriacoes& p, const QString& coluna)
{
    if (p.escolhas.avancado)
        c.append(data::filtroBanco(p.escolhas, coluna));
    else if (!p.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" = :AP_BANCO");
        c.params.push_back({QStringLiteral("AP_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
}

} // namespace apropriacoes_impl
} // namespace

QStringList colunasMensais(const QString& valor)
{
    QStringList r;
    for (int m = 1; m <= 12; ++m)
        r << QStringLiteral("%1_%2").arg(valor).arg(m, 2, 10, QLatin1Char('0'));
    return r;
}

data::CondicaoFiltro consultaApropriacoesFuncionario(const ParametrosApropriacoes& p)
{
    using namespace apropriacoes_impl;
    const QString chaves = QStringLiteral("F.MATRICULA, F.NOME, F.CODIGO, F.DESCRICAO, F.ANO, F.CD_ORGAO, "
                                          "F.CD_UNID_ORC, F.CD_SETOR, F.CD_CARGO, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, "
                                          "F.VINCULO");
    QString meses;
    for (const char* v : kValores) {
        const QString valor = QString::fromLatin1(v);
        for (int m = 1; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            meses += QStringLiteral(", COALESCE(SUM(CASE WHEN F.MES = '%1' THEN F.%2 ELSE 0 END), 0) %2_%1").arg(mm, valor);
        }
    }
    data::CondicaoFiltro c;
    // The innermost layer gives one row per header with its movements added;
    // the outer one spreads the months into columns. The posting and the
    // person are the bond's current ones.
    c.sql = QStringLiteral("SELECT ") + chaves + meses
            + QStringLiteral(
                " FROM (SELECT CB.MATRICULA, VF.CD_FUNCIONA, FUNC.NOME, TA.CODIGO, TA.DESCRICAO, TA.TIPO, CB.ANO, "
                "CB.MES, CB.CD_ORGAO, CB.CD_UNID_ORC, CB.CD_SETOR, CB.CD_CARGO, VF.LOTACAO CD_LOTA, CB.CD_DEPTO, "
                "CB.CD_FONTE, CB.VINCULO, VF.BANCO, COALESCE(CB.SALD_ANT_APR, 0) SALD_ANT_APR, "
                "COALESCE(CB.SALD_APR, 0) SALD_APR, COALESCE(CB.REM, 0) REM, COALESCE(A.VLR_APR, 0) VLR_APR, "
                "COALESCE(A.VLR_PG, 0) VLR_PG, COALESCE(A.VLR_BAIXA, 0) VLR_BAIXA "
                "FROM TP_APR TA JOIN CAB_APR CB ON CB.CD_TP_CPR = TA.CODIGO "
                "LEFT JOIN VINCULOS_FUNCIONARIO VF ON CB.MATRICULA = VF.MATRICULA "
                "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA ")
            + movimentos(false) + QStringLiteral("WHERE CB.ANO = :AP_ANO) F WHERE 1 = 1");
    const db::Value ano = FuncaoGeral::ParamTexto(p.ano.trimmed(), 4);
    c.params = {{QStringLiteral("AP_ANO_MOV"), ano}, {QStringLiteral("AP_ANO"), ano}};
    c.append(data::filtroBase(p.escolhas, data::FiltroSobre::Folha, false));
    banco(c, p, QStringLiteral("F.BANCO"));
    c.sql += QStringLiteral(" GROUP BY ") + chaves + QStringLiteral(" ORDER BY F.MATRICULA, F.ANO, F.CODIGO, F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, "
                                                                 "F.CD_CARGO, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, F.VINCULO");
    return c;
}

data::CondicaoFiltro consultaApropriacoesAnalitico(const ParametrosApropriacoes& p)
{
    using namespace apropriacoes_impl;
    data::CondicaoFiltro c;
    c.sql = QStringLiteral("SELECT TA.DESCRICAO, TA.TIPO, CB.ANO, CB.MES, COALESCE(SUM(CB.REM), 0) REM, "
                           "COALESCE(SUM(CB.SALD_ANT_APR), 0) SALD_ANT_APR, COALESCE(SUM(CB.SALD_APR), 0) SALD_APR, "
                           "COALESCE(SUM(A.VLR_BAIXA), 0) VLR_BAIXA, COALESCE(SUM(A.VLR_APR), 0) VLR_APR, "
                           "COALESCE(SUM(A.VLR_PG), 0) VLR_PG "
                           "FROM TP_APR TA JOIN CAB_APR CB ON CB.CD_TP_CPR = TA.CODIGO "
                           "LEFT JOIN VINCULOS_FUNCIONARIO VF ON CB.MATRICULA = VF.MATRICULA ")
            + movimentos(true) + QStringLiteral("WHERE 1 = 1 AND CB.ANO = :AP_ANO AND CB.MES = :AP_MES");
    const db::Value ano = FuncaoGeral::ParamTexto(p.ano.trimmed(), 4);
    const db::Value mes = FuncaoGeral::ParamTexto(p.mes.left(2), 2);
    c.params = {{QStringLiteral("AP_ANO_MOV"), ano},
                {QStringLiteral("AP_MES_MOV"), mes},
                {QStringLiteral("AP_ANO"), ano},
                {QStringLiteral("AP_MES"), mes}};
    c.append(data::filtroBase(p.escolhas, data::FiltroSobre::Vinculo, true));
    banco(c, p, QStringLiteral("VF.BANCO"));
    c.sql += QStringLiteral(" GROUP BY TA.CODIGO, TA.DESCRICAO, TA.TIPO, CB.ANO, CB.MES ORDER BY TA.CODIGO");
    return c;
}

} // namespace summaries
