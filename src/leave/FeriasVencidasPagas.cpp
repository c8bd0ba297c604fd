#include "leave/FeriasVencidasPagas.h"

#include "calculation/Rescisao.h"
#include "leave/CalculoRescisao.h"

#include <QStringList>

namespace leave {

bool linhaFeriasVencidas(const QString& cprov, sys::Currency quantidade)
{
    return cprov.trimmed() == QLatin1String("FI")
           && quantidade >= sys::Currency::fromUnits(calculation::kMesesPeriodoVencido);
}

QString textoPeriodo(const PeriodoAquisitivo& p)
{
    return p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
           + p.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoFeriasVencidas(const std::optional<PeriodoAquisitivo>& periodo)
{
    // The period close-set, so that the caption fits the event columns of the payslips and listings.
    return periodo ? kTextoFeriasVencidas + u' ' + periodo->inicio.toString(QStringLiteral("dd/MM/yyyy")) + u'-'
                         + periodo->fim.toString(QStringLiteral("dd/MM/yyyy"))
                   : kTextoFeriasVencidas;
}

QString textoCtps(const QString& numero, const QString& serie, const QString& uf)
{
    QStringList partes;
    for (const QString& p : {numero, serie, uf})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    return partes.join(QStringLiteral(" / "));
}

std::optional<PeriodoAquisitivo> PeriodosFeriasVencidas::periodo(const QString& ano, const QString& mes,
                                                                 const QString& matricula)
{
    const QString chave = ano.trimmed() + mes.trimmed();
    auto it = m_competencias.find(chave);
    if (it == m_competencias.end()) {
        // The bonds of the competence's normal payroll with a vacation due row and a rescission received there.
        const QString onde = QStringLiteral(
            " FROM RESCISAO R WHERE R.ANO_REF = :FV_ANO AND R.MES_REF = :FV_MES "
            "AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = R.MATRICULA AND F.ANO_REF = :FV_ANO "
            "AND F.MES_REF = :FV_MES AND F.TIPOFOLHA = 'N' AND F.CPROV = 'FI' AND F.QUANTIDADE >= :FV_MESES)");
        const std::vector<std::pair<QString, db::Value>> params{
            {QStringLiteral("FV_ANO"), ano.trimmed()},
            {QStringLiteral("FV_MES"), mes.trimmed()},
            {QStringLiteral("FV_MESES"), std::int64_t(calculation::kMesesPeriodoVencido)}};
        std::map<QString, QDate> desligamentos;
        {
            // The rescission the term reads: the latest of the competence.
            db::Query q(m_tx, QStringLiteral("SELECT R.MATRICULA, R.DATA_DESLIG") + onde
                                  + QStringLiteral(" ORDER BY R.CODIGO"));
            for (const auto& [nome, valor] : params)
                q.bind(nome, valor);
            q.execute();
            ++m_comandos;
            while (q.next())
                desligamentos[q.value(0).toString().trimmed()] = q.value(1).toDate();
        }
        std::map<QString, PeriodoAquisitivo> periodos;
        if (!desligamentos.empty()) {
            const std::map<QString, DadosFerias> dados =
                lerDadosFeriasDe(m_tx, QStringLiteral("SELECT R.MATRICULA") + onde, params);
            ++m_comandos;
            for (const auto& [m, d] : dados) {
                const auto deslig = desligamentos.find(m.trimmed());
                if (deslig == desligamentos.end())
                    continue;
                if (const std::optional<PeriodoAquisitivo> p = periodoVencido(d, deslig->second))
                    periodos.emplace(m.trimmed(), *p);
            }
        }
        it = m_competencias.emplace(chave, std::move(periodos)).first;
    }
    const auto p = it->second.find(matricula.trimmed());
    return p == it->second.end() ? std::nullopt : std::optional<PeriodoAquisitivo>(p->second);
}

} // namespace leave
