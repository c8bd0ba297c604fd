#include "leave/reports/PrevisaoFerias.h"

#include "data/reports/EntidadeRelatorio.h"
#include "leave/PeriodosAquisitivos.h"

namespace leave::reports {

namespace {
namespace previsao_impl {

const QStringList kColunas{
    QStringLiteral("NOME"),    QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI"),
    QStringLiteral("LNOME"),   QStringLiteral("CD_LOTA"),   QStringLiteral("NSETOR"),   QStringLiteral("CD_SETOR"),
    QStringLiteral("NDEPTO"),  QStringLiteral("NFONTE"),    QStringLiteral("CNOME"),    QStringLiteral("ONOME"),
    QStringLiteral("CD_ORGAO"), QStringLiteral("VNOME"),    QStringLiteral("CD_FUNCIONA"), QStringLiteral("CODIGO"),
    QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM"),   QStringLiteral("ANO_REF"),  QStringLiteral("MES_REF"),
    QStringLiteral("TIPOFOLHA")};

// The admission's day and month in the year bound as `param` (29 February
// becomes 28 February in a common year).
QString aniversario(const QString& param)
{
    return QStringLiteral("DATEADD(YEAR, CAST(:%1 AS INTEGER) - EXTRACT(YEAR FROM VF.DAT_ADMISS), VF.DAT_ADMISS)").arg(param);
}

QString curta(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace previsao_impl
} // namespace

report::DataSource linhasPrevisao(const FuncaoGeral::DbCtx& c, const EscolhaPrevisao& e, const data::CondicaoFiltro& selecao)
{
    using namespace previsao_impl;
    FuncaoGeral::SqlParams p = selecao.params;
    p.push_back({QStringLiteral("PV_ANO"), e.ano});
    p.push_back({QStringLiteral("PV_ANO_ANT"), e.ano - 1});
    const bool comMes = !e.mes.isEmpty();
    if (comMes)
        p.push_back({QStringLiteral("PV_MES"), e.mes.toInt()});

    QString juncaoFerias = QStringLiteral("LEFT JOIN FERIAS FE ON FE.MATRICULA = VF.MATRICULA");
    if (comMes && !e.analitico)
        juncaoFerias += QStringLiteral(" AND FE.INIAQUIS = ") + aniversario(QStringLiteral("PV_ANO_ANT"));

    QString periodo;
    const QString anoGozo = QStringLiteral("(EXTRACT(YEAR FROM %1.GOZOINI) = :PV_ANO OR EXTRACT(YEAR FROM %1.GOZOFIM) = :PV_ANO)");
    const QString mesGozo = QStringLiteral("(EXTRACT(MONTH FROM %1.GOZOINI) = :PV_MES OR EXTRACT(MONTH FROM %1.GOZOFIM) = :PV_MES)");
    if (e.porAquisitivo) {
        if (comMes)
            periodo = QStringLiteral(" AND EXTRACT(MONTH FROM VF.DAT_ADMISS) = :PV_MES AND EXTRACT(YEAR FROM VF.DAT_ADMISS) < :PV_ANO");
    } else if (!comMes) {
        periodo = QStringLiteral(" AND ") + anoGozo.arg(QStringLiteral("FE"));
    } else if (!e.analitico) {
        periodo = QStringLiteral(" AND ") + anoGozo.arg(QStringLiteral("FE")) + QStringLiteral(" AND ") + mesGozo.arg(QStringLiteral("FE"));
    } else {
        periodo = QStringLiteral(" AND EXISTS (SELECT 1 FROM FERIAS F2 WHERE F2.MATRICULA = VF.MATRICULA AND ")
                  + anoGozo.arg(QStringLiteral("F2")) + QStringLiteral(" AND ") + mesGozo.arg(QStringLiteral("F2"))
                  + QStringLiteral(" AND F2.INIAQUIS = ") + aniversario(QStringLiteral("PV_ANO_ANT")) + QStringLiteral(")");
    }
    const QString ordem = e.analitico
                              ? QStringLiteral(" ORDER BY O.NOME, L.NOME, FUNC.NOME, VF.MATRICULA, 3")
                              : QStringLiteral(" ORDER BY VF.ORGAO, O.NOME, FE.GOZOINI, FUNC.NOME, VF.MATRICULA, 3, S.CODIGO, S.NOME");

    report::DataSource rows(kColunas);
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FUNC.NOME, VF.MATRICULA, COALESCE(FE.INIAQUIS, ") + aniversario(QStringLiteral("PV_ANO_ANT"))
            + QStringLiteral(") AS INIAQUIS, COALESCE(FE.FIMAQUISI, ") + aniversario(QStringLiteral("PV_ANO"))
            + QStringLiteral(
                ") AS FIMAQUISI, L.NOME AS LNOME, VF.LOTACAO AS CD_LOTA, S.NOME AS NSETOR, S.CODIGO AS CD_SETOR, "
                "D.NOME AS NDEPTO, FO.NOME AS NFONTE, C.NOME AS CNOME, O.NOME AS ONOME, VF.ORGAO AS CD_ORGAO, "
                "V.NOME AS VNOME, FE.CD_FUNCIONA, FE.CODIGO, FE.GOZOINI, FE.GOZOFIM, FE.ANO_REF, FE.MES_REF, "
                "FE.TIPOFOLHA FROM VINCULOS_FUNCIONARIO VF "
                "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
                "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO ")
            + juncaoFerias + QStringLiteral(" WHERE VF.ATIVO = 'S'") + selecao.sql + periodo + ordem,
        p, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kColunas)
            linha.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

void preencherAGozar(const FuncaoGeral::DbCtx& c, report::DataSource& rows, const QDate& hoje)
{
    using namespace previsao_impl;
    rows.addColumn(QStringLiteral("A_GOZAR"));
    rows.addColumn(QStringLiteral("AFASTAMENTOS"));
    const std::map<QString, DadosFerias> todos = lerDadosFeriasTodos(c.tx);
    QString anterior;
    QString aGozar;
    QString afast;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString m = report::keyText(rows.value(i, QStringLiteral("MATRICULA"))).trimmed();
        if (m != anterior || i == 0) {
            anterior = m;
            QStringList linhas;
            QStringList afastamentos;
            if (auto it = todos.find(m); it != todos.end()) {
                for (const PeriodoAquisitivo& per : periodosAquisitivos(it->second, hoje, RegraPerda::Previsao).periodos)
                    if (per.situacao == Situacao::AGozar)
                        linhas << curta(per.inicio) + QStringLiteral("           ") + curta(per.fim)
                                      + QStringLiteral("            __ /__ /____") + QStringLiteral("    ")
                                      + QStringLiteral("__ /__ /____");
                for (const AfastamentoSemDireito& a : it->second.afastamentos)
                    afastamentos << curta(a.inicio) + QStringLiteral("           ") + curta(a.fim) + QStringLiteral(" ")
                                        + a.descricao.trimmed();
            }
            aGozar = linhas.join(QLatin1Char('\n'));
            afast = afastamentos.join(QLatin1Char('\n'));
        }
        rows.setValue(i, QStringLiteral("A_GOZAR"), aGozar);
        rows.setValue(i, QStringLiteral("AFASTAMENTOS"), afast);
    }
}

} // namespace leave::reports
