#include "integration/ExportaFuncionarios.h"

#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"

#include <QStringList>

namespace integration {

namespace {

// " AND <coluna> = :P<n>" for each filled box, in the export's order; the
// bond-type list as integer parameters.
QString condicoesExportacao(const FiltroExportacao& f, const QStringList& colunas, std::vector<std::pair<QString, db::Value>>& p)
{
    const QString valores[] = {f.matricula, f.orgao, f.fonte, f.setor, f.departamento, f.lotacao};
    QString sql;
    for (int i = 0; i < 6; ++i) {
        const QString v = valores[i].trimmed();
        if (v.isEmpty())
            continue;
        const QString nome = QStringLiteral("F%1").arg(i);
        sql += QStringLiteral(" AND %1 = :%2").arg(colunas[i], nome);
        p.emplace_back(nome, db::Value(v));
    }
    if (!f.vinculos.isEmpty()) {
        QStringList nomes;
        for (int i = 0; i < f.vinculos.size(); ++i) {
            nomes << QStringLiteral(":V%1").arg(i);
            p.emplace_back(QStringLiteral("V%1").arg(i), db::Value(std::int64_t(f.vinculos[i])));
        }
        sql += QStringLiteral(" AND %1 IN (%2)").arg(colunas[6], nomes.join(QLatin1Char(',')));
    }
    return sql;
}

void bindExportacao(db::Query& q, const std::vector<std::pair<QString, db::Value>>& p)
{
    for (const auto& [n, v] : p)
        q.bind(n, v);
}

} // namespace

int listarFuncionarios(db::Transaction& tx, const FiltroExportacao& filtro, bool enviarMatricula,
                       ds::ClientDataset& lista)
{
    const auto& campos = troca::camposFuncionario();
    QStringList colunas;
    std::vector<std::pair<int, int>> mapa;   // list field index -> select column
    for (int i = 0; i < int(campos.size()); ++i) {
        const troca::Campo& c = campos[std::size_t(i)];
        QString col;
        switch (c.origem) {
        case troca::Origem::Pessoa: col = QStringLiteral("FUNC.%1").arg(QLatin1String(c.nome)); break;
        case troca::Origem::Vinculo: col = QStringLiteral("VF.%1").arg(QLatin1String(c.nome)); break;
        case troca::Origem::Matricula:
            if (enviarMatricula)
                col = QStringLiteral("VF.MATRICULA AS MATRICULA_VINCULO");
            break;
        case troca::Origem::Nenhuma: break;
        }
        if (col.isEmpty())
            continue;
        mapa.emplace_back(i, int(colunas.size()));
        colunas << col;
    }
    std::vector<std::pair<QString, db::Value>> p;
    const QString sql = QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
                                       "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA")
                            .arg(colunas.join(QStringLiteral(", ")))
                        + condicoesExportacao(filtro,
                                    {QStringLiteral("VF.MATRICULA"), QStringLiteral("VF.ORGAO"), QStringLiteral("VF.FONTE"),
                                     QStringLiteral("VF.SETOR"), QStringLiteral("VF.DEPARTAMENTO"),
                                     QStringLiteral("VF.LOTACAO"), QStringLiteral("VF.VINCULO")},
                                    p);
    db::Query q(tx, sql);
    bindExportacao(q, p);
    q.execute();
    int n = 0;
    while (q.next()) {
        lista.append();
        for (const auto& [campo, coluna] : mapa)
            lista.field(campo).setValue(q.value(coluna));
        lista.post();
        ++n;
    }
    return n;
}

int montarValores(db::Transaction& tx, const FiltroExportacao& filtro, ds::ClientDataset& valores)
{
    if (!valores.isActive())
        troca::preparar(valores, troca::camposValores());
    valores.emptyDataset();
    // The latest year that has pay rows.
    const QString ano = db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF) FROM FOLHA")).toString().trimmed();
    if (ano.isEmpty())
        return 0;
    std::vector<std::pair<QString, db::Value>> p;
    p.emplace_back(QStringLiteral("ANO"), db::Value(ano));
    const QString filtroSql = condicoesExportacao(filtro,
                                        {QStringLiteral("F.MATRICULA"), QStringLiteral("F.CD_ORGAO"),
                                         QStringLiteral("F.CD_FONTE"), QStringLiteral("F.CD_SETOR"),
                                         QStringLiteral("F.CD_DEPTO"), QStringLiteral("F.CD_LOTA"),
                                         QStringLiteral("F.VINCULO")},
                                        p);
    // One grouped read: per bond and month the base and the bond's
    // contribution (thirteenth salary, advances and PASEP left out), the
    // bond's fixed base and the month's employer rate.
    const QString sql = QStringLiteral(
        "SELECT G.ANO_REF, G.MES_REF, G.MATRICULA, G.REM, G.CONTR, VF.FIXAR_BASE_PM, COALESCE(VF.BASE_PM, 0), "
        "FAP.PERC_PMSS, IIF(FAP.ANO IS NULL, 0, 1) "
        "FROM (SELECT F.ANO_REF, F.MES_REF, F.MATRICULA, "
        "SUM(IIF(P.AC_PMSS = 'S' AND F.TIPOFOLHA NOT IN ('D','A','F','P'), COALESCE(F.VL_TOTAL_PRO, 0), 0)) REM, "
        "SUM(IIF(F.CPROV = 'PM' AND F.TIPOFOLHA NOT IN ('D','A','F','P'), COALESCE(F.VL_TOTAL_DSP, 0), 0)) CONTR "
        "FROM FOLHA F LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.ANO_REF = :ANO%1 "
        "GROUP BY F.ANO_REF, F.MES_REF, F.MATRICULA) G "
        "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA "
        "LEFT JOIN FAP_COMPETENCIA FAP ON FAP.ANO = G.ANO_REF AND FAP.MES = G.MES_REF "
        "ORDER BY G.ANO_REF, G.MES_REF, G.MATRICULA")
                            .arg(filtroSql);
    db::Query q(tx, sql);
    bindExportacao(q, p);
    q.execute();
    int n = 0;
    while (q.next()) {
        const bool fixa = q.value(5).toString().trimmed() == QLatin1String("S");
        const sys::Currency base = fixa ? q.value(6).toCurrency() : q.value(3).toCurrency();
        valores.append();
        valores.fieldByName(QStringLiteral("MATRICULA")).setAsString(q.value(2).toString().trimmed());
        valores.fieldByName(QStringLiteral("ANO")).setAsString(q.value(0).toString().trimmed());
        valores.fieldByName(QStringLiteral("MES")).setAsString(q.value(1).toString().trimmed());
        valores.fieldByName(QStringLiteral("REM_CONTR")).setAsCurrency(base);
        valores.fieldByName(QStringLiteral("VL_CONTR")).setAsCurrency(q.value(4).toCurrency());
        if (q.value(8).toInt() == 1) {
            const sys::Currency perc = q.value(7).isNull() ? sys::Currency() : q.value(7).toCurrency();
            valores.fieldByName(QStringLiteral("VL_PATRONAL")).setAsCurrency(base * sys::Rate::percent(perc));
        }
        valores.post();
        ++n;
    }
    valores.first();
    return n;
}

} // namespace integration
