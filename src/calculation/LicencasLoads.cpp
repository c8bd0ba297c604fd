#include "calculation/LicencasLoads.h"

#include "data/FuncaoGeral.h"
#include "data/PayRowStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace calculation {

namespace licencas_carga {

QString textoLic(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The bonds with a sick-aid or maternity row in competence :A1/:M1.
// (One bond's: %1 is "F2.MATRICULA = :MAT AND ".)
const char* const kEmLicenca =
    "SELECT DISTINCT F2.MATRICULA M FROM FOLHA F2 JOIN PROVENTOS P2 ON P2.CODIGO = F2.CD_PROVENTO "
    "WHERE %1F2.ANO_REF = :A1 AND F2.MES_REF = :M1 AND P2.CPROV IN ('XD', 'LM', 'LP')";

} // namespace licencas_carga

using namespace licencas_carga;

db::Query CargaLicencas::executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params)
{
    db::Query q(m_tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    ++m_comandos;
    return q;
}

DadosLicencas CargaLicencas::dados(const QString& ano, const QString& mes)
{
    return ler(ano, mes, std::nullopt);
}

DadosLicencas CargaLicencas::doVinculo(const QString& matricula, const QString& ano, const QString& mes)
{
    return ler(ano, mes, matricula);
}

DadosLicencas CargaLicencas::ler(const QString& ano, const QString& mes, const std::optional<QString>& matricula)
{
    DadosLicencas d;
    const QString doVinculo = matricula ? QStringLiteral("MATRICULA = :MAT AND ") : QString();
    auto comVinculo = [&](std::vector<std::pair<QString, db::Value>> params) {
        if (matricula)
            params.emplace_back(QStringLiteral("MAT"), *matricula);
        return params;
    };
    d.competencia = ano + mes;
    const QString anterior = FuncaoGeral::CompAnterior(d.competencia);
    {
        db::Query q = executar(QStringLiteral(
            "SELECT FIRST 1 FERIASCHAR, TERCOFERIAS, AUX_DOENCA, LIC_MATERNIDADE FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        if (q.next()) {
            d.configuracao.feriasChar = textoLic(q.value(0));
            d.configuracao.tercoFerias = textoLic(q.value(1));
            d.configuracao.auxDoenca = textoLic(q.value(2));
            d.configuracao.licMaternidade = textoLic(q.value(3));
        }
    }
    {
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, AC_FERIAS, ACUM_3FERIAS FROM PROVENTOS WHERE AC_FERIAS = 'S' OR ACUM_3FERIAS = 'S'"));
        while (q.next()) {
            if (textoLic(q.value(1)) == QLatin1String("S"))
                d.eventosFerias.insert(q.value(0).toInt());
            if (textoLic(q.value(2)) == QLatin1String("S"))
                d.eventosTercoFerias.insert(q.value(0).toInt());
        }
    }
    {
        // The top of the descending index on the competence, not a scan of the table.
        db::Query q = executar(QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA WHERE ANO_REF || MES_REF < :C "
                                              "ORDER BY ANO_REF || MES_REF DESC"),
                               {{QStringLiteral("C"), d.competencia}});
        if (q.next() && !q.value(0).isNull())
            d.competenciaAnterior = textoLic(q.value(0));
    }
    {
        // The leaves ending in the month (none for a month outside 01..12).
        const QDate primeiro(ano.toInt(), mes.toInt(), 1);
        const db::Value inicio = primeiro.isValid() ? db::Value(primeiro) : db::Value();
        const db::Value fim = primeiro.isValid() ? db::Value(primeiro.addMonths(1).addDays(-1)) : db::Value();
        db::Query q = executar(QStringLiteral("SELECT MATRICULA, DATA_FINAL, COD_AFAST, PAG_INST FROM AFASTAMENTO "
                                              "WHERE %1DATA_FINAL BETWEEN :I AND :F ORDER BY CODIGO")
                                   .arg(doVinculo),
                               comVinculo({{QStringLiteral("I"), inicio}, {QStringLiteral("F"), fim}}));
        while (q.next()) {
            AfastamentoFinal a;
            a.dataFinal = q.value(1).toDate();
            a.codAfast = textoLic(q.value(2));
            a.pagInst = textoLic(q.value(3)) == QLatin1String("S");
            const QString mat = q.value(0).toString();
            auto it = d.afastamentos.find(mat);
            if (it == d.afastamentos.end())
                d.afastamentos.insert(mat, a);
            else if (a.dataFinal > it->dataFinal)
                *it = a;
        }
    }
    // The leave months of the bonds on leave in the month before, by kind, and
    // from them the earliest month a base is taken from.
    const std::vector<std::pair<QString, db::Value>> emLicenca =
        comVinculo({{QStringLiteral("A1"), anterior.left(4)}, {QStringLiteral("M1"), anterior.mid(4, 2)}});
    const QString subconsulta =
        QString::fromLatin1(kEmLicenca).arg(matricula ? QStringLiteral("F2.MATRICULA = :MAT AND ") : QString());
    QString inicio = anterior;
    {
        auto params = emLicenca;
        params.emplace_back(QStringLiteral("C"), d.competencia);
        db::Query q = executar(
            QStringLiteral("SELECT DISTINCT F.MATRICULA, F.ANO_REF || F.MES_REF, P.CPROV FROM (%1) L "
                           "JOIN FOLHA F ON F.MATRICULA = L.M JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "WHERE P.CPROV IN ('XD', 'LM', 'LP') AND F.ANO_REF || F.MES_REF < :C")
                .arg(subconsulta),
            params);
        std::map<std::pair<QString, bool>, std::set<QString>> meses;  // (bond, maternity) -> leave months
        while (q.next())
            meses[{q.value(0).toString(), textoLic(q.value(2)) != QLatin1String("XD")}].insert(textoLic(q.value(1)));
        for (const auto& [chave, m] : meses)
            inicio = std::min(inicio, CompetenciaBaseLicenca(m, d.competencia));
    }
    {
        auto params = emLicenca;
        params.emplace_back(QStringLiteral("I"), inicio);
        params.emplace_back(QStringLiteral("C"), d.competencia);
        db::Query q = executar(
            QStringLiteral("SELECT %1 FROM (%2) L JOIN FOLHA F ON F.MATRICULA = L.M "
                           "WHERE F.ANO_REF || F.MES_REF >= :I AND F.ANO_REF || F.MES_REF < :C ORDER BY F.CODIGO")
                .arg(payRowSelectList().replace(QRegularExpression(QStringLiteral("(^|, )")), QStringLiteral("\\1F.")),
                     subconsulta),
            params);
        while (q.next()) {
            PayRow r = readPayRow(q);
            d.historico[r.matricula].push_back(std::move(r));
        }
    }
    return d;
}

} // namespace calculation
