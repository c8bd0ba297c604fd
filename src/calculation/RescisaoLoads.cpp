#include "calculation/RescisaoLoads.h"

#include "data/PayRowStore.h"


namespace calculation {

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
        // With the kind of the bond's rescission: the record of its dismissal date, else its latest.
        db::Query q = executar(QStringLiteral("SELECT V.MATRICULA, V.DATA_DESLIG, (SELECT FIRST 1 R.TIPO FROM RESCISAO R "
                                              "WHERE R.MATRICULA = V.MATRICULA ORDER BY "
                                              "IIF(R.DATA_DESLIG = V.DATA_DESLIG, 0, 1), R.CODIGO DESC) "
                                              "FROM VINCULOS_FUNCIONARIO V WHERE V.DATA_DESLIG IS NOT NULL")
                                   + filtroVinculo,
                               params);
        while (q.next()) {
            const QString matricula = q.value(0).toString();
            d.dataDeslig.insert(matricula, q.value(1).toDate());
            if (!q.value(2).isNull())
                d.tipoRescisao.insert(matricula, q.value(2).toString().trimmed());
        }
    }
    {
        // The month before the dismissal's month, as ANO_REF and MES_REF.
        const QString anterior = QStringLiteral("DATEADD(-1 MONTH TO V.DATA_DESLIG)");
        const QString colunas = payRowSelectList(QStringLiteral("F"));
        db::Query q = executar(
            QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO V JOIN FOLHA F ON F.MATRICULA = V.MATRICULA "
                           "AND F.ANO_REF = LPAD(CAST(EXTRACT(YEAR FROM %2) AS VARCHAR(4)), 4, '0') "
                           "AND F.MES_REF = LPAD(CAST(EXTRACT(MONTH FROM %2) AS VARCHAR(2)), 2, '0') "
                           "WHERE V.DATA_DESLIG IS NOT NULL")
                    .arg(colunas, anterior)
                + filtroVinculo + QStringLiteral(" ORDER BY F.CODIGO + 0"),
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
