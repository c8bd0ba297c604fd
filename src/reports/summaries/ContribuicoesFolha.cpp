#include "reports/summaries/ContribuicoesFolha.h"

#include "data/OrdemBanco.h"

#include <algorithm>
#include <tuple>

namespace summaries {

namespace {
namespace contribuicoes_impl {

using sys::Currency;

bool textoE(const db::Value& v, QStringView texto)
{
    return !v.isNull() && data::semBrancosFinais(v.toString()) == texto;
}

Currency valorOuZero(const db::Value& v)
{
    return v.isNull() ? Currency() : v.toCurrency();
}

// The product of amounts of four places times 0.01, rounded half away from zero to
// four places, as the view's CAST(a * b [* c] * 0.01 AS NUMERIC(18, 4)) gives it.
Currency centesimo(std::initializer_list<std::int64_t> brutos)
{
    __int128 p = 1;
    __int128 divisor = 1;
    bool primeiro = true;
    for (const std::int64_t b : brutos) {
        if (__builtin_mul_overflow(p, __int128(b), &p))
            throw sys::CurrencyOverflow();
        if (!primeiro)
            divisor *= 10000;
        primeiro = false;
    }
    divisor *= 100;
    __int128 q = p / divisor;
    const __int128 r = p % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += p < 0 ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw sys::CurrencyOverflow();
    return Currency::fromRaw(std::int64_t(q));
}

} // namespace contribuicoes_impl
} // namespace

using contribuicoes_impl::centesimo;
using contribuicoes_impl::textoE;
using contribuicoes_impl::valorOuZero;



const QString SomasContribuicao::kColunasVinculo =
    QStringLiteral("VF.OPT_PM, VF.AGENT_NOCIV, VF.APOSENTADO, VF.FIXAR_BASE_PM, VF.BASE_PM");

SomasContribuicao::SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes,
                                     const QString& tipoFolha, int* comandos)
{
    const auto contar = [&] {
        if (comandos)
            ++*comandos;
    };
    m_decimo = data::semBrancosFinais(tipoFolha) == u"D";
    {
        // The flags of this payroll's copy of each event where it has one, else the register's.
        db::Query q(tx, QStringLiteral("SELECT P.CODIGO, COALESCE(H.ACUM_LIQUIDO, P.ACUM_LIQUIDO), COALESCE(H.INSS, "
                                       "P.INSS), COALESCE(H.AC_PMSS, P.AC_PMSS) FROM PROVENTOS P LEFT JOIN "
                                       "PROVENTOS_HISTORICOS H ON H.ANO_REF = :ANO AND H.MES_REF = :MES AND "
                                       "H.TIPOFOLHA = :TIPO AND H.CD_PROVENTO = P.CODIGO"));
        q.bind(QStringLiteral("ANO"), ano);
        q.bind(QStringLiteral("MES"), mes);
        q.bind(QStringLiteral("TIPO"), tipoFolha);
        q.execute();
        contar();
        while (q.next())
            m_eventos.insert(q.value(0).toInt(), {textoE(q.value(1), u"S"), textoE(q.value(2), u"S"), textoE(q.value(3), u"S")});
    }
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, REG_PREV, DESC_PTR, DESC_RAT FROM VINCULOS"));
        q.execute();
        contar();
        while (q.next())
            m_tipos.insert(q.value(0).toInt(), {textoE(q.value(1), u"1"), textoE(q.value(1), u"2"), textoE(q.value(1), u"3"),
                                                textoE(q.value(2), u"S"), textoE(q.value(3), u"S")});
    }
    {
        // The entity in use, the configuration, the competence's rates and the INSS ceiling in
        // force, each as the view reads it.
        db::Query q(
            tx, QStringLiteral(
                    "SELECT COALESCE((SELECT FIRST 1 E.INSS_EMPRESA FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' ORDER BY "
                    "E.CODIGO), 0), COALESCE((SELECT FIRST 1 E.RAT FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' ORDER BY "
                    "E.CODIGO), 0), (SELECT FIRST 1 C.DESCONTOS_13_PARC1 FROM PARAMS_SYSTEM C ORDER BY C.CODIGO), "
                    "COALESCE((SELECT IIF(R.FAP > 0, R.FAP, 1) FROM FAP_COMPETENCIA R WHERE R.ANO = :ANO AND R.MES = "
                    ":MES), 1), (SELECT R.PERC_OUTRAS_INSS FROM FAP_COMPETENCIA R WHERE R.ANO = :ANO AND R.MES = :MES), "
                    "(SELECT R.PERC_PMSS FROM FAP_COMPETENCIA R WHERE R.ANO = :ANO AND R.MES = :MES), (SELECT "
                    "R.PM_FUND_RESERVA FROM FAP_COMPETENCIA R WHERE R.ANO = :ANO AND R.MES = :MES), (SELECT FIRST 1 "
                    "CAST(T.TETOMAX AS NUMERIC(18, 4)) * 100 / 11 FROM INSS_DESC_PREV T WHERE T.ANO_VIRG || T.MES_VIRG "
                    "= (SELECT MAX(T2.ANO_VIRG || T2.MES_VIRG) FROM INSS_DESC_PREV T2 WHERE T2.ANO_VIRG || T2.MES_VIRG "
                    "<= CAST(:ANO AS VARCHAR(4)) || CAST(:MES AS VARCHAR(2))) ORDER BY T.CODIGO) FROM RDB$DATABASE"));
        q.bind(QStringLiteral("ANO"), ano);
        q.bind(QStringLiteral("MES"), mes);
        q.execute();
        contar();
        if (q.next()) {
            m_inssEmpresa = valorOuZero(q.value(0)).raw();
            m_rat = valorOuZero(q.value(1)).raw();
            m_descontoDecimo = textoE(q.value(2), u"S");
            m_fap = valorOuZero(q.value(3)).raw();
            m_outras = valorOuZero(q.value(4)).raw();
            m_pmss = valorOuZero(q.value(5)).raw();
            m_reserva = valorOuZero(q.value(6)).raw();
            m_teto = valorOuZero(q.value(7)).raw();
        }
    }
}

void SomasContribuicao::vinculo(const db::Query& q, int desde)
{
    Vinculo v;
    v.optPm = textoE(q.value(desde), u"S");
    v.semOpcao = q.value(desde).isNull();
    const db::Value agente = q.value(desde + 1);
    for (const auto& [a, b, perc] : {std::tuple{u"02", u"06", 6}, std::tuple{u"03", u"07", 9}, std::tuple{u"04", u"08", 12}})
        if (textoE(agente, a) || textoE(agente, b))
            v.percAgente = perc;
    v.aposentado = textoE(q.value(desde + 2), u"S");
    v.fixarBase = textoE(q.value(desde + 3), u"S");
    const db::Value base = q.value(desde + 4);
    v.comBasePm = !base.isNull();
    v.basePm = valorOuZero(base).raw();
    m_vinculos.push_back(v);
}

LinhaRepresentante* SomasContribuicao::linha(int vinculo, std::int64_t codigo, const db::Value& evento,
                                             const QString& cprov, const db::Value& pro, const db::Value& dsp,
                                             const db::Value& basePm)
{
    if (evento.isNull())
        return nullptr;
    if (const std::int64_t e = evento.toInt(); e != m_eventoAnterior || !m_evento) {
        const auto it = m_eventos.constFind(e);
        m_evento = it == m_eventos.cend() ? nullptr : &*it;
        m_eventoAnterior = e;
    }
    if (!m_evento || !m_evento->liquido)
        return nullptr; // the view's rows are the net-pay rows of a registered event
    Acumulado& a = m_folhas[vinculo];
    const QStringView c = data::semBrancosFinais(cprov);
    const sys::Currency p = valorOuZero(pro), d = valorOuZero(dsp);
    const sys::Currency v = p - d;
    if (m_evento->inss)
        a.liqInss += v;
    if (m_evento->inss || c == u"DP")
        a.liqAgente += v;
    if (m_evento->pmss)
        a.liqPm += v;
    if (c == u"PM" || c == u"PS") {
        if (!basePm.isNull()) {
            const std::int64_t b = basePm.toCurrency().raw();
            a.basePmCalculo = a.comBasePmCalculo ? std::max(a.basePmCalculo, b) : b;
            a.comBasePmCalculo = true;
        }
        a.dspPm += d;
    } else if (c == u"IN" || c == u"ID") {
        a.dspInss += d;
    } else if (c == u"DT") {
        a.dspDt += d;
    } else if (c == u"SF") {
        a.proSf += p;
    } else if (c == u"LM" || c == u"LP") {
        a.proLm += p;
    } else if (c == u"XD") {
        a.proXd += p;
    }
    const std::uint64_t chave = (c == u"SB" ? 0 : std::uint64_t(1) << 32) + std::uint64_t(codigo);
    if (chave >= a.chave)
        return nullptr;
    a.chave = chave;
    return &a.linha;
}

void SomasContribuicao::concluir(
    const std::function<void(int, const LinhaRepresentante&, const ContribuicaoFolha&)>& f) const
{
    for (const auto& [indice, a] : m_folhas) {
        const Vinculo& vf = m_vinculos.at(size_t(indice));
        const TipoVinculo t = a.linha.vinculoTipo == LinhaRepresentante::kNulo
                                  ? TipoVinculo()
                                  : m_tipos.value(a.linha.vinculoTipo, TipoVinculo());
        const bool proprio = t.regime2 || (t.regime3 && vf.optPm);
        // The view's own-scheme base tests the scheme in three-valued logic: a bond type that
        // does not exist, or the optional scheme with no option recorded, is not refused there
        // (the base is worked out, the flags that use the scheme stay off).
        const bool indefinido = a.linha.vinculoTipo == LinhaRepresentante::kNulo || !m_tipos.contains(a.linha.vinculoTipo)
                                || (t.regime3 && vf.semOpcao);
        const sys::Currency deducao = m_decimo && a.linha.decimoFinal && m_descontoDecimo ? a.dspDt : sys::Currency();
        ContribuicaoFolha r;
        if (t.geral && t.ptr)
            r.baseInss = a.liqInss - deducao;
        const sys::Currency baseRat = t.geral && t.comRat ? a.liqInss - deducao : sys::Currency();
        r.patronal = centesimo({r.baseInss.raw(), m_inssEmpresa});
        r.outras = centesimo({r.baseInss.raw(), m_outras});
        r.rat = centesimo({baseRat.raw(), m_rat, m_fap});
        if (t.geral) {
            r.agenteNocivo = centesimo({a.liqAgente.raw(), vf.percAgente * sys::Currency::Scale});
            r.salFam = a.proSf;
            r.licMat = a.proLm;
        }
        r.empregados = a.dspInss;
        if (proprio || indefinido) {
            if (vf.aposentado)
                r.basePm = std::max(a.liqPm - sys::Currency::fromRaw(m_teto), sys::Currency());
            else if (vf.fixarBase && vf.comBasePm && vf.basePm > 0 && a.liqPm > sys::Currency())
                r.basePm = sys::Currency::fromRaw(vf.basePm);
            else
                r.basePm = a.liqPm;
        }
        if (proprio) {
            r.basePm13 = a.comBasePmCalculo ? sys::Currency::fromRaw(a.basePmCalculo) : r.basePm;
            r.salFamPm = a.proSf;
            r.auxDoenca = a.proXd;
            r.licMatPm = a.proLm;
        }
        const std::int64_t pmss = t.ptr ? m_pmss : 0, reserva = t.ptr ? m_reserva : 0;
        r.patronalPm = centesimo({r.basePm.raw(), pmss});
        r.reservaPm = centesimo({r.basePm.raw(), reserva});
        r.patronalPm13 = centesimo({r.basePm13.raw(), pmss});
        r.reservaPm13 = centesimo({r.basePm13.raw(), reserva});
        r.empregadosPm = a.dspPm;
        f(indice, a.linha, r);
    }
}

} // namespace summaries
