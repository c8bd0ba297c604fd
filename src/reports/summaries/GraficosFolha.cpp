#include "reports/summaries/GraficosFolha.h"

#include "data/FuncaoGeral.h"

#include <QStringList>

namespace summaries {

QString tituloGrafico(const ParametrosGrafico& p)
{
    const QString comp = FuncaoGeral::Comp_Extenso(p.ano + p.mes);
    switch (p.tipo) {
    case TipoGrafico::EventoPorFuncionario:
        return QStringLiteral("Gráfico de eventos - Competência: ") + comp + QStringLiteral("  Tipo de Folha: ")
               + p.tipoFolhaTexto + QStringLiteral("  Evento: ") + p.evento + QStringLiteral(" - ") + p.eventoNome;
    case TipoGrafico::BrutoPorOrgao:
        return QStringLiteral("Bruto por Órgão - Competência: ") + comp + QStringLiteral(" - Tipo de Folha: ")
               + p.tipoFolhaTexto;
    case TipoGrafico::LiquidoPorOrgao:
        return QStringLiteral("Líquido por Órgão - Competência: ") + comp + QStringLiteral(" - Tipo de Folha: ")
               + p.tipoFolhaTexto;
    }
    return {};
}

report::ChartData dadosGrafico(const FuncaoGeral::DbCtx& c, const ParametrosGrafico& p)
{
    const bool evento = p.tipo == TipoGrafico::EventoPorFuncionario;
    const bool liquido = p.tipo == TipoGrafico::LiquidoPorOrgao;
    if (evento && p.evento.trimmed().isEmpty())
        throw GraficoRecusado(QStringLiteral("Selecione um evento"));
    if (p.vinculos.isEmpty())
        throw GraficoRecusado(QStringLiteral("Selecione pelo menos um tipo de vínculo."));

    FuncaoGeral::SqlParams params;
    QString condicoes;
    const auto selecao = [&](const QString& valor, const QString& coluna, const QString& nome, const db::Value& v) {
        if (valor.trimmed().isEmpty())
            return;
        condicoes += QStringLiteral(" AND %1 = :%2").arg(coluna, nome);
        params.emplace_back(nome, v);
    };
    selecao(p.matricula, liquido ? QStringLiteral("F.MATRICULA") : QStringLiteral("VF.MATRICULA"),
            QStringLiteral("MAT"), FuncaoGeral::ParamTexto(p.matricula.trimmed(), 8));
    selecao(p.orgao, QStringLiteral("F.CD_ORGAO"), QStringLiteral("ORG"), FuncaoGeral::ParamInteiro(p.orgao));
    selecao(p.lotacao, QStringLiteral("F.CD_LOTA"), QStringLiteral("LOT"), FuncaoGeral::ParamInteiro(p.lotacao));
    selecao(p.cargo, QStringLiteral("F.CD_CARGO"), QStringLiteral("CAR"), FuncaoGeral::ParamInteiro(p.cargo));
    selecao(p.departamento, QStringLiteral("F.CD_DEPTO"), QStringLiteral("DEP"),
            FuncaoGeral::ParamInteiro(p.departamento));
    selecao(p.setor, QStringLiteral("F.CD_SETOR"), QStringLiteral("SETR"), FuncaoGeral::ParamInteiro(p.setor));
    selecao(p.evento, QStringLiteral("F.CD_PROVENTO"), QStringLiteral("EVE"), FuncaoGeral::ParamInteiro(p.evento));
    selecao(p.fonte, QStringLiteral("F.CD_FONTE"), QStringLiteral("FON"), FuncaoGeral::ParamInteiro(p.fonte));
    condicoes += QStringLiteral(" AND F.MES_REF = :MES AND F.ANO_REF = :ANO");
    params.emplace_back(QStringLiteral("MES"), p.mes);
    params.emplace_back(QStringLiteral("ANO"), p.ano);
    QStringList tipos;
    for (qsizetype i = 0; i < p.vinculos.size(); ++i) {
        tipos << QStringLiteral(":VINC%1").arg(i);
        params.emplace_back(QStringLiteral("VINC%1").arg(i), p.vinculos[i]);
    }
    condicoes += QStringLiteral(" AND F.VINCULO IN (%1) ").arg(tipos.join(u','));
    const QString tipoFolha = QStringLiteral(" AND F.TIPOFOLHA = :TF");
    params.emplace_back(QStringLiteral("TF"), p.tipoFolha);

    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    QString sql;
    if (evento) {
        // The event's kind chooses the credited or the debited amount.
        FuncaoGeral::SelectSQL(*q, QStringLiteral("SELECT TIPO FROM PROVENTOS WHERE CODIGO = :C"),
                               {{QStringLiteral("C"), FuncaoGeral::ParamInteiro(p.evento)}}, false, c.env);
        const bool credito = q->next() && q->value(0).toString().trimmed() == u"+";
        sql = QStringLiteral("SELECT F.CD_PROVENTO, SUBSTRING(VF.MATRICULA || '-' || FUNC.NOME FROM 1 FOR 30) X, %1 VALOR, "
                             "F.VL_TOTAL_DSP, F.QUANTIDADE FROM FOLHA F, VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
                             "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND F.MATRICULA = VF.MATRICULA")
                  .arg(credito ? QStringLiteral("F.VL_TOTAL_PRO") : QStringLiteral("F.VL_TOTAL_DSP"))
              + condicoes
              + QStringLiteral(" AND (COALESCE(F.VL_TOTAL_PRO, 0) <> 0 OR COALESCE(F.VL_TOTAL_DSP, 0) <> 0)") + tipoFolha
              + QStringLiteral(" ORDER BY F.MATRICULA, FUNC.NOME");
    } else if (!liquido) {
        sql = QStringLiteral("SELECT SUBSTRING(O.CODIGO || '-' || O.NOME FROM 1 FOR 30) X, COALESCE(SUM(F.VL_TOTAL_PRO), 0) "
                             "VALOR FROM FOLHA F, VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, ORGAO O "
                             "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND F.MATRICULA = VF.MATRICULA AND O.CODIGO = F.CD_ORGAO")
              + condicoes + tipoFolha + QStringLiteral(" GROUP BY O.CODIGO, O.NOME ORDER BY O.CODIGO, O.NOME");
    } else {
        sql = QStringLiteral("SELECT SUBSTRING(O.CODIGO || '-' || O.NOME FROM 1 FOR 30) X, COALESCE(SUM(F.VL_TOTAL_PRO), 0) "
                             "- COALESCE(SUM(F.VL_TOTAL_DSP), 0) VALOR FROM FOLHA F, ORGAO O, PROVENTOS P "
                             "WHERE O.CODIGO = F.CD_ORGAO AND P.CODIGO = F.CD_PROVENTO AND P.ACUM_LIQUIDO = 'S'")
              + condicoes + tipoFolha + QStringLiteral(" GROUP BY O.CODIGO, O.NOME ORDER BY O.CODIGO, O.NOME");
    }
    FuncaoGeral::SelectSQL(*q, sql, params, false, c.env);

    report::ChartData d;
    d.title = tituloGrafico(p);
    const int x = evento ? 1 : 0;
    while (q->next()) {
        d.labels << q->value(x).toString();
        d.values.push_back(q->value(x + 1).toCurrency());
    }
    return d;
}

} // namespace summaries
