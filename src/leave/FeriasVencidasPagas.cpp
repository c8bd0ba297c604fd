#include "leave/FeriasVencidasPagas.h"

#include "calculation/Rescisao.h"
#include "data/FeriasVencidasSql.h"
#include "leave/CalculoRescisao.h"

#include <QStringList>

#include <algorithm>

namespace leave {

bool linhaFeriasVencidas(const QString& cprov, sys::Currency quantidade, const std::optional<QString>& ref)
{
    return calculation::linhaPeriodoVencido(cprov, quantidade, ref);
}

QString sqlLinhaFeriasVencidas(const QString& a)
{
    return data::condicaoFeriasVencidas(a);
}

std::optional<FeriasVencidaDaLinha> feriasVencidaDaLinha(const QString& cprov, sys::Currency quantidade,
                                                         const std::optional<QString>& ref, const QDate& admissao,
                                                         const QDate& deslig)
{
    if (!linhaFeriasVencidas(cprov, quantidade, ref))
        return std::nullopt;
    FeriasVencidaDaLinha f;
    f.periodo = periodoDaRef(admissao, ref);
    const sys::Currency periodoSimples = sys::Currency::fromUnits(calculation::kMesesPeriodoVencido);
    f.dobro = quantidade > periodoSimples
              || (f.periodo && deslig.isValid() && fimConcessivo(admissao, f.periodo->numero) < deslig);
    // Twelfths to days: 30/12 of a day a twelfth, halved in double.
    const std::int64_t avosPorPeriodo = periodoSimples.raw() * (f.dobro ? 2 : 1);
    const std::int64_t dias =
        sys::divRoundHalfEven(__int128(quantidade.raw()) * kDiasFeriasPeriodo, __int128(avosPorPeriodo));
    f.dias = int(std::clamp<std::int64_t>(dias, 1, kDiasFeriasPeriodo));
    return f;
}

QString textoPeriodo(const PeriodoAquisitivo& p)
{
    return p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
           + p.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// What follows a period's dates: the days of a period owed in part, and the double ("dobro" on the
// payslips and listings, "em dobro" on the TRCT); empty for a whole simple period.
QString qualificacao(const FeriasVencidaDaLinha& f, const QString& dobro)
{
    QStringList partes;
    if (f.parcial())
        partes << QStringLiteral("%1 dias").arg(f.dias);
    if (f.dobro)
        partes << dobro;
    return partes.isEmpty() ? QString() : u'(' + partes.join(QStringLiteral(", ")) + u')';
}

} // namespace

QString textoFeriasVencidas(const FeriasVencidaDaLinha& f)
{
    // The period close-set, so that the caption fits the event columns of the payslips and listings.
    QString texto = kTextoFeriasVencidas;
    if (f.periodo)
        texto += u' ' + f.periodo->inicio.toString(QStringLiteral("dd/MM/yyyy")) + u'-'
                 + f.periodo->fim.toString(QStringLiteral("dd/MM/yyyy"));
    const QString q = qualificacao(f, QStringLiteral("dobro"));
    return q.isEmpty() ? texto : texto + u' ' + q;
}

QString textoPeriodoFeriasVencidas(const FeriasVencidaDaLinha& f)
{
    const QString texto = f.periodo ? textoPeriodo(*f.periodo) : QString();
    const QString q = qualificacao(f, QStringLiteral("em dobro"));
    return (texto + u' ' + q).trimmed();
}

QString textoCtps(const QString& numero, const QString& serie, const QString& uf)
{
    QStringList partes;
    for (const QString& p : {numero, serie, uf})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    return partes.join(QStringLiteral(" / "));
}

std::optional<FeriasVencidaDaLinha> PeriodosFeriasVencidas::linha(const QString& ano, const QString& mes,
                                                                  const QString& matricula, const QString& cprov,
                                                                  sys::Currency quantidade,
                                                                  const std::optional<QString>& ref)
{
    if (!linhaFeriasVencidas(cprov, quantidade, ref))
        return std::nullopt;
    const QString chave = ano.trimmed() + mes.trimmed();
    auto it = m_competencias.find(chave);
    if (it == m_competencias.end()) {
        // The bonds of the competence's normal payroll with a vacation due row.
        const QString comLinha = QStringLiteral("SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = :FV_ANO "
                                                "AND F.MES_REF = :FV_MES AND F.TIPOFOLHA = 'N' AND ")
                                 + sqlLinhaFeriasVencidas(QStringLiteral("F"));
        const std::vector<std::pair<QString, db::Value>> params{{QStringLiteral("FV_ANO"), ano.trimmed()},
                                                                {QStringLiteral("FV_MES"), mes.trimmed()}};
        std::map<QString, Vinculo> vinculos;
        const std::map<QString, DadosFerias> dados = lerDadosFeriasDe(m_tx, comLinha, params);
        ++m_comandos;
        if (!dados.empty()) {
            // The bond's dismissal and that of the rescission received in the competence (the latest).
            db::Query q(m_tx, QStringLiteral("SELECT VF.MATRICULA, VF.DATA_DESLIG, (SELECT FIRST 1 R.DATA_DESLIG "
                                             "FROM RESCISAO R WHERE R.MATRICULA = VF.MATRICULA AND R.ANO_REF = "
                                             ":FV_ANO AND R.MES_REF = :FV_MES ORDER BY R.CODIGO DESC) "
                                             "FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA IN (")
                                  + comLinha + QStringLiteral(")"));
            for (const auto& [nome, valor] : params)
                q.bind(nome, valor);
            q.execute();
            ++m_comandos;
            std::map<QString, std::pair<QDate, QDate>> desligamentos;   // the bond's, the rescission's
            while (q.next())
                desligamentos[q.value(0).toString().trimmed()] = {
                    q.value(1).isNull() ? QDate() : q.value(1).toDate(),
                    q.value(2).isNull() ? QDate() : q.value(2).toDate()};
            for (const auto& [m, d] : dados) {
                Vinculo& v = vinculos[m.trimmed()];
                v.admissao = d.admissao;
                const auto deslig = desligamentos.find(m.trimmed());
                if (deslig == desligamentos.end())
                    continue;
                const auto& [doVinculo, daRescisao] = deslig->second;
                v.desligamento = daRescisao.isValid() ? daRescisao : doVinculo;
                if (daRescisao.isValid())
                    v.semRef = periodoVencido(d, daRescisao);
            }
        }
        it = m_competencias.emplace(chave, std::move(vinculos)).first;
    }
    const auto v = it->second.find(matricula.trimmed());
    const QDate admissao = v == it->second.end() ? QDate() : v->second.admissao;
    const QDate deslig = v == it->second.end() ? QDate() : v->second.desligamento;
    std::optional<FeriasVencidaDaLinha> f = feriasVencidaDaLinha(cprov, quantidade, ref, admissao, deslig);
    if (f && !f->periodo && !calculation::refDePeriodo(ref) && v != it->second.end())
        f->periodo = v->second.semRef;
    return f;
}

} // namespace leave
