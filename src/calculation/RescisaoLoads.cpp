#include "calculation/RescisaoLoads.h"

#include "data/PayRowStore.h"

#include <QRegularExpression>

namespace calculation {

db::Query CargaRescisao::executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params)
{
    db::Query q(m_tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    ++m_comandos;
    return q;
}

DadosRescisao CargaRescisao::ler(const QString& filtroVinculo, const std::vector<std::pair<QString, db::Value>>& params)
{
    DadosRescisao d;
    {
        db::Query q = executar(QStringLiteral("SELECT FIRST 1 DEC_PROPORCIONAL FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        if (q.next())
            d.decProporcional = q.value(0).toString().trimmed();
    }
    {
        db::Query q = executar(QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE ACUM_3FERIAS = 'S'"));
        while (q.next())
            d.eventosAcum3Ferias.insert(q.value(0).toInt());
    }
    {
        db::Query q = executar(QStringLiteral("SELECT MATRICULA, DATA_DESLIG FROM VINCULOS_FUNCIONARIO V "
                                              "WHERE DATA_DESLIG IS NOT NULL") + filtroVinculo, params);
        while (q.next())
            d.dataDeslig.insert(q.value(0).toString(), q.value(1).toDate());
    }
    {
        // The month before the dismissal's month, as ANO_REF and MES_REF.
        const QString anterior = QStringLiteral("DATEADD(-1 MONTH TO V.DATA_DESLIG)");
        const QString colunas =
            payRowSelectList().replace(QRegularExpression(QStringLiteral("(^|, )")), QStringLiteral("\\1F."));
        db::Query q = executar(
            QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO V JOIN FOLHA F ON F.MATRICULA = V.MATRICULA "
                           "AND F.ANO_REF = LPAD(CAST(EXTRACT(YEAR FROM %2) AS VARCHAR(4)), 4, '0') "
                           "AND F.MES_REF = LPAD(CAST(EXTRACT(MONTH FROM %2) AS VARCHAR(2)), 2, '0') "
                           "WHERE V.DATA_DESLIG IS NOT NULL")
                    .arg(colunas, anterior)
                + filtroVinculo + QStringLiteral(" ORDER BY F.CODIGO"),
            params);
        while (q.next()) {
            PayRow r = readPayRow(q);
            d.mesAnteriorDeslig[r.matricula].push_back(std::move(r));
        }
    }
    return d;
}

DadosRescisao CargaRescisao::dados(const QString& ano, const QString& mes)
{
    return ler(QStringLiteral(" AND EXISTS (SELECT 1 FROM FOLHA A WHERE A.MATRICULA = V.MATRICULA "
                              "AND A.ANO_REF = :ANO AND A.MES_REF = :MES)"),
               {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}});
}

DadosRescisao CargaRescisao::doVinculo(const QString& matricula)
{
    return ler(QStringLiteral(" AND V.MATRICULA = :MAT"), {{QStringLiteral("MAT"), matricula}});
}

} // namespace calculation
