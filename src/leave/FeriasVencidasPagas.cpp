#include "leave/FeriasVencidasPagas.h"

#include "calculation/Rescisao.h"
#include "leave/CalculoRescisao.h"

#include <QStringList>

namespace leave {

bool linhaFeriasVencidas(const QString& cprov, sys::Currency quantidade)
{
    return calculation::linhaPeriodoVencido(cprov, quantidade);
}

QString textoPeriodo(const PeriodoAquisitivo& p)
{
    return p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
           + p.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// What follows a period's dates: the days when not a whole period's, and the double ("dobro" on the
// payslips and listings, "em dobro" on the TRCT); empty for a whole simple period.
QString qualificacao(const FeriasVencidasPeriodo& f, const QString& dobro)
{
    QStringList partes;
    if (f.dias != kDiasPeriodoFerias)
        partes << QStringLiteral("%1 dias").arg(f.dias);
    if (f.dobro)
        partes << dobro;
    return partes.isEmpty() ? QString() : u'(' + partes.join(QStringLiteral(", ")) + u')';
}

} // namespace

FeriasVencidasPeriodo feriasVencidasDaLinha(sys::Currency quantidade, sys::Currency valor,
                                            const std::optional<PeriodoAquisitivo>& periodo)
{
    FeriasVencidasPeriodo f;
    f.periodo = periodo;
    f.dobro = linhaFeriasEmDobro(quantidade);
    f.valor = valor;
    return f;
}

QString textoFeriasVencidas(const FeriasVencidasPeriodo& f)
{
    // The period close-set, so that the caption fits the event columns of the payslips and listings.
    QString texto = kTextoFeriasVencidas;
    if (f.periodo)
        texto += u' ' + f.periodo->inicio.toString(QStringLiteral("dd/MM/yyyy")) + u'-'
                 + f.periodo->fim.toString(QStringLiteral("dd/MM/yyyy"));
    const QString q = qualificacao(f, QStringLiteral("dobro"));
    return q.isEmpty() ? texto : texto + u' ' + q;
}

QString textoFeriasVencidas(const std::optional<PeriodoAquisitivo>& periodo, bool dobro)
{
    FeriasVencidasPeriodo f;
    f.periodo = periodo;
    f.dobro = dobro;
    return textoFeriasVencidas(f);
}

QString textoPeriodoFeriasVencidas(const FeriasVencidasPeriodo& f)
{
    const QString texto = f.periodo ? textoPeriodo(*f.periodo) : QString();
    const QString q = qualificacao(f, QStringLiteral("em dobro"));
    return (texto + u' ' + q).trimmed();
}

bool linhaFeriasEmDobro(sys::Currency quantidade)
{
    return quantidade >= sys::Currency::fromUnits(2 * calculation::kMesesPeriodoVencido);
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
                                                                 const QString& matricula,
                                                                 const std::optional<QString>& ref)
{
    const QString chave = ano.trimmed() + mes.trimmed();
    auto it = m_competencias.find(chave);
    if (it == m_competencias.end()) {
        // The bonds of the competence's normal payroll with a vacation due row.
        const QString comLinha = QStringLiteral(
            "SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = :FV_ANO AND F.MES_REF = :FV_MES "
            "AND F.TIPOFOLHA = 'N' AND F.CPROV = 'FI' AND F.QUANTIDADE >= :FV_MESES");
        const std::vector<std::pair<QString, db::Value>> params{
            {QStringLiteral("FV_ANO"), ano.trimmed()},
            {QStringLiteral("FV_MES"), mes.trimmed()},
            {QStringLiteral("FV_MESES"), std::int64_t(calculation::kMesesPeriodoVencido)}};
        std::map<QString, Vinculo> vinculos;
        const std::map<QString, DadosFerias> dados = lerDadosFeriasDe(m_tx, comLinha, params);
        ++m_comandos;
        if (!dados.empty()) {
            // The rescission received in the competence (the latest), for rows whose REF names no period.
            std::map<QString, QDate> desligamentos;
            db::Query q(m_tx, QStringLiteral("SELECT R.MATRICULA, R.DATA_DESLIG FROM RESCISAO R "
                                             "WHERE R.ANO_REF = :FV_ANO AND R.MES_REF = :FV_MES AND R.MATRICULA IN (")
                                  + comLinha + QStringLiteral(") ORDER BY R.CODIGO"));
            for (const auto& [nome, valor] : params)
                q.bind(nome, valor);
            q.execute();
            ++m_comandos;
            while (q.next())
                desligamentos[q.value(0).toString().trimmed()] = q.value(1).toDate();
            for (const auto& [m, d] : dados) {
                Vinculo& v = vinculos[m.trimmed()];
                v.admissao = d.admissao;
                const auto deslig = desligamentos.find(m.trimmed());
                if (deslig != desligamentos.end())
                    v.semRef = periodoVencido(d, deslig->second);
            }
        }
        it = m_competencias.emplace(chave, std::move(vinculos)).first;
    }
    const auto v = it->second.find(matricula.trimmed());
    if (v == it->second.end())
        return std::nullopt;
    if (const std::optional<PeriodoAquisitivo> p = periodoDaRef(v->second.admissao, ref))
        return p;
    return v->second.semRef;
}

} // namespace leave
