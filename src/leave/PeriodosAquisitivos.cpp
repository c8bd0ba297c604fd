#include "leave/PeriodosAquisitivos.h"

#include "data/MesesServico.h"

#include <algorithm>

namespace leave {

QDate inicioPeriodo(const QDate& admissao, int numero)
{
    if (!admissao.isValid() || numero < 1)
        return {};
    return FuncaoGeral::AniversarioServico(admissao, 12 * (numero - 1));
}

PeriodoAquisitivo periodo(const QDate& admissao, int numero)
{
    PeriodoAquisitivo p;
    p.numero = numero;
    p.inicio = inicioPeriodo(admissao, numero);
    p.fim = p.inicio.isValid() ? inicioPeriodo(admissao, numero + 1).addDays(-1) : QDate();
    return p;
}

QDate fimConcessivo(const QDate& admissao, int numero)
{
    return periodo(admissao, numero + 1).fim;
}

std::optional<PeriodoAquisitivo> periodoQueComeca(const QDate& admissao, const QDate& inicio)
{
    if (!admissao.isValid() || !inicio.isValid() || inicio < admissao)
        return std::nullopt;
    for (int k = 1; k <= 200; ++k) {
        const QDate d = inicioPeriodo(admissao, k);
        if (d == inicio)
            return periodo(admissao, k);
        if (d > inicio)
            break;
    }
    return std::nullopt;
}

PeriodoAquisitivo proposta(const QDate& admissao, int gozadas)
{
    return periodo(admissao, std::max(gozadas, 0) + 1);
}

namespace {

bool periodoPerdido(const PeriodoAquisitivo& p, const std::vector<AfastamentoSemDireito>& afastamentos, RegraPerda regra)
{
    for (const AfastamentoSemDireito& a : afastamentos) {
        if (!a.inicio.isValid())
            continue;
        if (regra == RegraPerda::Cadastro) {
            if (!a.fim.isValid()) {
                if (a.inicio >= p.inicio && a.inicio <= p.fim)
                    return true;
            } else if (a.inicio <= p.fim && a.fim >= p.inicio) {
                // Starts inside, ends inside, or spans the whole period.
                return true;
            }
        } else {
            const QDate ultimo = p.fim.addDays(1);   // the next period's first day counts too
            if (a.fim.isValid() && a.inicio <= ultimo && a.fim >= p.inicio)
                return true;
        }
    }
    return false;
}

// The first day the periods of an admission on 29 February were given before
// they followed the years of service: 28 February from the second period on,
// leap years included. Records saved then begin on it. Invalid for any other
// admission or period.
QDate inicioRegistroAntigo(const QDate& admissao, int numero)
{
    if (numero < 2 || admissao.month() != 2 || admissao.day() != 29)
        return {};
    return QDate(admissao.year() + numero - 1, 2, 28);
}

// Whether a record beginning on `d` counts the period as its own.
bool doPeriodo(const QDate& d, const PeriodoAquisitivo& p, const QDate& antigo)
{
    return d == p.inicio || (antigo.isValid() && d == antigo);
}

bool registrado(const DadosFerias& dados, const PeriodoAquisitivo& p)
{
    const QDate antigo = inicioRegistroAntigo(dados.admissao, p.numero);
    return std::any_of(dados.iniciosFerias.begin(), dados.iniciosFerias.end(),
                       [&](const QDate& d) { return doPeriodo(d, p, antigo); });
}

} // namespace

int diasRegistrados(const DadosFerias& dados, const PeriodoAquisitivo& p)
{
    if (!registrado(dados, p))
        return 0;
    if (!dados.diasLidos)
        return kDiasFeriasPeriodo;
    const QDate antigo = inicioRegistroAntigo(dados.admissao, p.numero);
    int dias = 0;
    for (const FeriasRegistrada& f : dados.ferias)
        if (doPeriodo(f.inicioAquisitivo, p, antigo))
            dias += f.dias;
    return std::min(dias, kDiasFeriasPeriodo);
}

SituacaoFerias periodosAquisitivos(const DadosFerias& dados, const QDate& hoje, RegraPerda regra)
{
    SituacaoFerias s;
    if (!dados.admissao.isValid())
        return s;
    // `hoje` completes the periods ending on the day before it.
    const int n = FuncaoGeral::AnosServicoCompletos(dados.admissao, hoje.addDays(-1));
    for (int k = 1; k <= n; ++k) {
        PeriodoAquisitivo p = periodo(dados.admissao, k);
        if (registrado(dados, p)) {
            p.situacao = Situacao::Gozado;
            ++s.gozadas;
        } else if (periodoPerdido(p, dados.afastamentos, regra)) {
            p.situacao = Situacao::Perdido;
        } else {
            p.situacao = Situacao::AGozar;
            ++s.aGozar;
        }
        s.periodos.push_back(p);
    }
    return s;
}

namespace {

// Kind 'V' the bond, 'F' a vacation start, 'A' a leave without vacation rights;
// in no order (the reader orders each bond's starts and leaves). Each branch
// takes its own condition.
const QString kRamoVinculo = QStringLiteral(
    "select cast('V' as char(1)) as K, VF.MATRICULA, VF.CD_FUNCIONA as N, VF.DAT_ADMISS as D1, "
    "cast(null as date) as D2, cast(null as varchar(50)) as T from VINCULOS_FUNCIONARIO VF %1");
const QString kRamoFerias = QStringLiteral(
    "select cast('F' as char(1)) as K, FE.MATRICULA, cast(null as integer) as N, FE.INIAQUIS as D1, "
    "cast(null as date) as D2, cast(null as varchar(50)) as T from FERIAS FE %1");
// The records with their days: N the enjoyment's days, D2 its first day, T "AP"
// when the payroll that paid the record holds the bond's pecuniary allowance.
const QString kRamoFeriasDias = QStringLiteral(
    "select cast('F' as char(1)) as K, FE.MATRICULA, "
    "cast(datediff(day from FE.GOZOINI to FE.GOZOFIM) + 1 as integer) as N, FE.INIAQUIS as D1, "
    "FE.GOZOINI as D2, cast(case when exists (select 1 from FOLHA FA where FA.MATRICULA = FE.MATRICULA "
    "and FA.ANO_REF = FE.ANO_REF and FA.MES_REF = FE.MES_REF and FA.TIPOFOLHA = FE.TIPOFOLHA "
    "and FA.CPROV = 'AP') then 'AP' end as varchar(50)) as T from FERIAS FE %1");
const QString kRamoAfastamento = QStringLiteral(
    "select cast('A' as char(1)) as K, A.MATRICULA, cast(null as integer) as N, A.DATA_INICIAL as D1, "
    "A.DATA_FINAL as D2, A.T_AFAST as T from AFASTAMENTO A where A.FERIAS = 'N' %1");

// The days a record read with kRamoFeriasDias takes of its period.
int diasDoRegistro(const db::Value& dias, const db::Value& gozoIni, const db::Value& venda)
{
    if (dias.isNull() || gozoIni.isNull() || dias.toInt() < 1)
        return kDiasFeriasPeriodo;
    int n = int(std::min<std::int64_t>(dias.toInt(), kDiasFeriasPeriodo));
    const QDate inicio = gozoIni.toDate();
    // One whole calendar month, February too, is a month of vacation.
    if (inicio.day() == 1 && dias.toInt() == inicio.daysInMonth())
        n = kDiasFeriasPeriodo;
    if (!venda.isNull() && venda.toString().trimmed() == QLatin1String("AP"))
        n += kDiasFeriasPeriodo / 3;
    return std::min(n, kDiasFeriasPeriodo);
}

// Each bond's vacation starts and leaves by date (leaves of one day in the order read).
void ordenaDadosFerias(DadosFerias& d)
{
    std::sort(d.iniciosFerias.begin(), d.iniciosFerias.end());
    std::stable_sort(d.ferias.begin(), d.ferias.end(), [](const FeriasRegistrada& a, const FeriasRegistrada& b) {
        return a.inicioAquisitivo < b.inicioAquisitivo;
    });
    std::stable_sort(d.afastamentos.begin(), d.afastamentos.end(),
                     [](const AfastamentoSemDireito& a, const AfastamentoSemDireito& b) { return a.inicio < b.inicio; });
}

template <class Mapa>
void acumulaDadosFerias(Mapa& bonds, db::Query& q, bool comDias = false)
{
    while (q.next()) {
        const QString matricula = q.value(1).toString();
        DadosFerias& d = bonds[matricula];
        d.matricula = matricula;
        d.diasLidos = comDias;
        const QString kind = q.value(0).toString();
        if (kind == QLatin1String("V")) {
            if (!d.admissao.isValid()) {
                d.admissao = q.value(3).toDate();
                d.cdFunciona = q.value(2).toInt();
            }
        } else if (kind == QLatin1String("F")) {
            d.iniciosFerias.push_back(q.value(3).toDate());
            if (comDias)
                d.ferias.push_back({q.value(3).toDate(), diasDoRegistro(q.value(2), q.value(4), q.value(5))});
        } else {
            d.afastamentos.push_back({q.value(3).toDate(), q.value(4).toDate(), q.value(5).toString()});
        }
    }
}

QString uniao(const QStringList& ramos) { return ramos.join(QStringLiteral(" union all ")); }

} // namespace

std::optional<DadosFerias> lerDadosFerias(db::Transaction& tx, const QString& matricula)
{
    // MATRICULA holds 8 characters: a longer text names no bond.
    if (matricula.isEmpty() || matricula.size() > 8)
        return std::nullopt;
    db::Query q(tx, uniao({kRamoVinculo.arg(QStringLiteral("where VF.MATRICULA = :M")),
                           kRamoFeriasDias.arg(QStringLiteral("where FE.MATRICULA = :M")),
                           kRamoAfastamento.arg(QStringLiteral("and A.MATRICULA = :M"))}));
    q.bind("M", matricula);
    q.execute();
    std::map<QString, DadosFerias> bonds;
    acumulaDadosFerias(bonds, q, true);
    auto it = bonds.find(matricula);
    if (it == bonds.end() || !it->second.admissao.isValid())
        return std::nullopt;
    ordenaDadosFerias(it->second);
    return it->second;
}

namespace {

std::map<QString, DadosFerias> dadosComAdmissao(db::Query& q, bool comDias = false)
{
    std::map<QString, DadosFerias> bonds;
    acumulaDadosFerias(bonds, q, comDias);
    // Records of registrations that name no bond have no periods.
    for (auto it = bonds.begin(); it != bonds.end();) {
        if (!it->second.admissao.isValid()) {
            it = bonds.erase(it);
        } else {
            ordenaDadosFerias(it->second);
            ++it;
        }
    }
    return bonds;
}

} // namespace

std::map<QString, DadosFerias> lerDadosFeriasTodos(db::Transaction& tx)
{
    db::Query q(tx, uniao({kRamoVinculo.arg(QString()), kRamoFerias.arg(QString()), kRamoAfastamento.arg(QString())}));
    q.execute();
    return dadosComAdmissao(q);
}

std::map<QString, DadosFerias> lerDadosFeriasDe(db::Transaction& tx, const QString& matriculas,
                                                const std::vector<std::pair<QString, db::Value>>& params)
{
    db::Query q(tx, uniao({kRamoVinculo.arg(QStringLiteral("where VF.MATRICULA in (%1)").arg(matriculas)),
                           kRamoFeriasDias.arg(QStringLiteral("where FE.MATRICULA in (%1)").arg(matriculas)),
                           kRamoAfastamento.arg(QStringLiteral("and A.MATRICULA in (%1)").arg(matriculas))}));
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    return dadosComAdmissao(q, true);
}

QHash<QString, DadosFerias> lerRegistrosFeriasTodos(db::Transaction& tx, bool comInicios)
{
    QStringList ramos{kRamoAfastamento.arg(QString())};
    if (comInicios)
        ramos.prepend(kRamoFerias.arg(QString()));
    db::Query q(tx, uniao(ramos));
    q.execute();
    QHash<QString, DadosFerias> bonds;
    acumulaDadosFerias(bonds, q);
    for (DadosFerias& d : bonds)
        ordenaDadosFerias(d);
    return bonds;
}

} // namespace leave
