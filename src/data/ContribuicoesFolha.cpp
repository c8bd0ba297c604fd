#include "data/ContribuicoesFolha.h"

#include "data/OrdemBanco.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace data {

namespace {
namespace contribuicoes_folha_impl {

using sys::Currency;

bool textoE(const db::Value& v, QStringView texto)
{
    return !v.isNull() && semBrancosFinais(v.toString()) == texto;
}

std::int64_t brutoOuZero(const db::Value& v)
{
    return v.isNull() ? 0 : v.toCurrency().raw();
}

// Two or three key texts as the database compares them, joined.
QString chaveTexto(QStringView a, QStringView b)
{
    return semBrancosFinais(a).toString() + u'|' + semBrancosFinais(b).toString();
}
QString chaveTexto(QStringView a, QStringView b, QStringView c)
{
    return chaveTexto(a, b) + u'|' + semBrancosFinais(c).toString();
}

// The product of amounts of four places times 0.01, rounded half away from zero to
// four places, as the view's CAST(a * b [* c] * 0.01 AS NUMERIC(18, 4)) gives it.
Currency centesimo(std::initializer_list<std::int64_t> brutos)
{
    __int128 p = 1;
    __int128 divisor = 1;
    bool primeiro = true;
    for (const std::int64_t b : brutos) {
        if (b == 0)
            return Currency();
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

} // namespace contribuicoes_folha_impl
} // namespace

using contribuicoes_folha_impl::brutoOuZero;
using contribuicoes_folha_impl::centesimo;
using contribuicoes_folha_impl::chaveTexto;
using contribuicoes_folha_impl::textoE;

// ---- the bond's register

VinculoContribuicao VinculoContribuicao::de(const db::Query& q, int desde)
{
    return de(q.value(desde), q.value(desde + 1), q.value(desde + 2), q.value(desde + 3), q.value(desde + 4));
}

VinculoContribuicao VinculoContribuicao::de(const db::Value& optPm, const db::Value& agenteNocivo,
                                            const db::Value& aposentado, const db::Value& fixarBasePm,
                                            const db::Value& basePm)
{
    VinculoContribuicao v;
    v.optPm = textoE(optPm, u"S");
    v.semOpcao = optPm.isNull();
    if (!agenteNocivo.isNull()) {
        const QString a = agenteNocivo.toString();
        const QStringView agente = semBrancosFinais(a);
        for (const auto& [x, y, perc] : {std::tuple{u"02", u"06", 6}, std::tuple{u"03", u"07", 9}, std::tuple{u"04", u"08", 12}})
            if (agente == x || agente == y)
                v.percAgente = perc;
    }
    v.aposentado = textoE(aposentado, u"S");
    v.fixarBase = textoE(fixarBasePm, u"S");
    v.basePm = brutoOuZero(basePm);
    return v;
}

// ---- a bond's payroll's sums

namespace contribuicoes_detalhe {

Categoria categoria(QStringView cprov)
{
    const QStringView c = semBrancosFinais(cprov);
    if (c.size() != 2)
        return Categoria::Outra;
    constexpr auto par = [](char a, char b) { return (char32_t(a) << 16) | char32_t(b); };
    switch ((char32_t(c[0].unicode()) << 16) | char32_t(c[1].unicode())) {
    case par('S', 'B'):
        return Categoria::SB;
    case par('D', 'P'):
        return Categoria::DP;
    case par('P', 'M'):
    case par('P', 'S'):
        return Categoria::PM;
    case par('I', 'N'):
    case par('I', 'D'):
        return Categoria::IN;
    case par('D', 'T'):
        return Categoria::DT;
    case par('S', 'F'):
        return Categoria::SF;
    case par('L', 'M'):
    case par('L', 'P'):
        return Categoria::LM;
    case par('X', 'D'):
        return Categoria::XD;
    default:
        return Categoria::Outra;
    }
}

} // namespace contribuicoes_detalhe

void SomasFolhaVinculo::representar(const db::Value& vinculo, const db::Value& tipoDecimo)
{
    vinculoTipo = vinculo.isNull() ? kNulo : vinculo.toInt();
    decimoFinal = textoE(tipoDecimo, u"F");
}

bool SomasFolhaVinculo::naVista() const
{
    // MOD(MIN(key), 2^32) joined back to FOLHA.CODIGO: MOD keeps the dividend's sign.
    return chave != std::numeric_limits<std::int64_t>::max() && chave % SomasFolhaVinculo::kSemSalario == codigo;
}

bool SomasOutrasVinculo::juntar(const SomasFolhaVinculo& linha)
{
    liqInss += linha.liqInss.raw();
    dspDt += linha.dspDt.raw();
    if (linha.chave >= chave)
        return false;
    chave = linha.chave;
    salario = linha.chave == linha.codigo;
    return true;
}

void SomasOutrasVinculo::representar(const db::Value& vinculo, const db::Value& tipoDecimo)
{
    SomasFolhaVinculo s;
    s.representar(vinculo, tipoDecimo);
    vinculoTipo = s.vinculoTipo;
    decimoFinal = s.decimoFinal;
}

SomasFolhaVinculo SomasOutrasVinculo::somas() const
{
    SomasFolhaVinculo s;
    s.liqInss = sys::Currency::fromRaw(liqInss);
    s.dspDt = sys::Currency::fromRaw(dspDt);
    s.chave = chave;
    s.codigo = salario ? chave : chave - SomasFolhaVinculo::kSemSalario;
    s.vinculoTipo = vinculoTipo;
    s.decimoFinal = decimoFinal;
    return s;
}

// ---- one payroll

const EventoContribuicao* FolhaContribuicoes::evento(const db::Value& codigo)
{
    if (codigo.isNull())
        return nullptr;
    if (const std::int64_t e = codigo.toInt(); e != m_ultimoCodigo || !m_ultimo) {
        const auto it = m_eventos.constFind(e);
        m_ultimo = it == m_eventos.cend() ? nullptr : &*it;
        m_ultimoCodigo = e;
    }
    return m_ultimo && m_ultimo->liquido ? m_ultimo : nullptr;
}

const FolhaContribuicoes::Tipo* FolhaContribuicoes::tipo(const SomasFolhaVinculo& s) const
{
    if (s.vinculoTipo == SomasFolhaVinculo::kNulo)
        return nullptr;
    const auto it = m_regras->m_tipos.constFind(s.vinculoTipo);
    return it == m_regras->m_tipos.cend() ? nullptr : &*it;
}

sys::Currency FolhaContribuicoes::baseGeral(const SomasFolhaVinculo& s) const
{
    const bool deduz = m_decimo && s.decimoFinal && m_regras->m_descontoDecimo;
    return deduz ? s.liqInss - s.dspDt : s.liqInss;
}

sys::Currency FolhaContribuicoes::outras(const SomasFolhaVinculo& s) const
{
    const Tipo* t = tipo(s);
    if (!t || !t->geral || !t->ptr)
        return sys::Currency();
    return centesimo({baseGeral(s).raw(), m_outras});
}

ContribuicaoFolha FolhaContribuicoes::calcular(const SomasFolhaVinculo& s, const VinculoContribuicao& vf) const
{
    const Tipo* tp = tipo(s);
    const Tipo t = tp ? *tp : Tipo();
    const bool proprio = t.regime2 || (t.regime3 && vf.optPm);
    // The view's own-scheme base tests the scheme in three-valued logic: a bond type that
    // does not exist, or the optional scheme with no option recorded, is not refused there
    // (the base is worked out, the flags that use the scheme stay off). REG_PREV itself is
    // never null.
    const bool indefinido = !tp || (t.regime3 && vf.semOpcao);
    ContribuicaoFolha r;
    const sys::Currency base = t.geral ? baseGeral(s) : sys::Currency();
    if (t.ptr)
        r.baseInss = base;
    const sys::Currency baseRat = t.comRat ? base : sys::Currency();
    r.patronal = centesimo({r.baseInss.raw(), m_regras->m_inssEmpresa});
    r.outras = centesimo({r.baseInss.raw(), m_outras});
    r.rat = centesimo({baseRat.raw(), m_regras->m_rat, m_fap});
    if (t.geral) {
        r.agenteNocivo = centesimo({s.liqAgente.raw(), vf.percAgente * sys::Currency::Scale});
        r.salFam = s.proSf;
        r.licMat = s.proLm;
    }
    r.empregados = s.dspInss;
    if (proprio || indefinido) {
        if (vf.aposentado)
            r.basePm = std::max(s.liqPm - sys::Currency::fromRaw(m_teto), sys::Currency());
        else if (vf.fixarBase && vf.basePm > 0 && s.liqPm > sys::Currency())
            r.basePm = sys::Currency::fromRaw(vf.basePm);
        else
            r.basePm = s.liqPm;
    }
    if (proprio) {
        r.basePm13 = s.comBasePmCalculo ? sys::Currency::fromRaw(s.basePmCalculo) : r.basePm;
        r.salFamPm = s.proSf;
        r.auxDoenca = s.proXd;
        r.licMatPm = s.proLm;
    }
    const std::int64_t pmss = t.ptr ? m_pmss : 0, reserva = t.ptr ? m_reserva : 0;
    r.patronalPm = centesimo({r.basePm.raw(), pmss});
    r.reservaPm = centesimo({r.basePm.raw(), reserva});
    r.patronalPm13 = centesimo({r.basePm13.raw(), pmss});
    r.reservaPm13 = centesimo({r.basePm13.raw(), reserva});
    r.empregadosPm = s.dspPm;
    return r;
}

// ---- the registers

ContribuicoesFolha::ContribuicoesFolha(db::Transaction& tx, const QString& de, const QString& ate, int* comandos)
{
    const auto contar = [&] {
        if (comandos)
            ++*comandos;
    };
    const bool uma = de == ate;
    const QString competencias = uma ? QStringLiteral("H.ANO_REF = :ANO AND H.MES_REF = :MES")
                                     : QStringLiteral("H.ANO_REF || H.MES_REF BETWEEN :DE AND :ATE");
    const auto ligar = [&](db::Query& q) {
        if (uma) {
            q.bind(QStringLiteral("ANO"), de.left(4));
            q.bind(QStringLiteral("MES"), de.mid(4));
        } else {
            q.bind(QStringLiteral("DE"), de);
            q.bind(QStringLiteral("ATE"), ate);
        }
    };
    {
        // The events, their copies in the competences' payrolls and the bond types.
        db::Query q(tx, QStringLiteral("SELECT 1, H.ANO_REF, H.MES_REF, H.TIPOFOLHA, H.CD_PROVENTO, H.ACUM_LIQUIDO, "
                                       "H.INSS, H.AC_PMSS FROM PROVENTOS_HISTORICOS H WHERE ")
                            + competencias
                            + QStringLiteral(" UNION ALL SELECT 0, NULL, NULL, NULL, P.CODIGO, P.ACUM_LIQUIDO, P.INSS, "
                                             "P.AC_PMSS FROM PROVENTOS P UNION ALL SELECT 2, NULL, NULL, NULL, V.CODIGO, "
                                             "V.REG_PREV, V.DESC_PTR, V.DESC_RAT FROM VINCULOS V"));
        ligar(q);
        q.execute();
        contar();
        struct Copia
        {
            QString folha;
            std::int64_t evento;
            db::Value liquido, inss, pmss;
        };
        std::vector<Copia> copias;
        while (q.next()) {
            const int tipo = q.value(0).toInt();
            const std::int64_t codigo = q.value(4).toInt();
            if (tipo == 0) {
                m_eventos.insert(codigo, {textoE(q.value(5), u"S"), textoE(q.value(6), u"S"), textoE(q.value(7), u"S")});
            } else if (tipo == 1) {
                copias.push_back({chaveTexto(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()), codigo,
                                  q.value(5), q.value(6), q.value(7)});
            } else {
                const db::Value reg = q.value(5);
                m_tipos.insert(codigo, {textoE(reg, u"1"), textoE(reg, u"2"), textoE(reg, u"3"), textoE(q.value(6), u"S"),
                                        textoE(q.value(7), u"S")});
            }
        }
        // A copy's flag where it has one, else the register's; an event no longer registered is no row.
        for (const Copia& c : copias) {
            const auto e = m_eventos.constFind(c.evento);
            if (e == m_eventos.cend())
                continue;
            m_copias[c.folha].insert(c.evento, {c.liquido.isNull() ? e->liquido : textoE(c.liquido, u"S"),
                                                c.inss.isNull() ? e->inss : textoE(c.inss, u"S"),
                                                c.pmss.isNull() ? e->pmss : textoE(c.pmss, u"S")});
        }
    }
    {
        // The entity in use and the configuration, each as the view reads it; the rates of
        // every competence; the rows of the INSS table with the ceiling by the view's own
        // expression (its division truncated by the database).
        db::Query q(tx, QStringLiteral(
                            "SELECT 1, R.ANO, R.MES, IIF(R.FAP > 0, R.FAP, 1), COALESCE(R.PERC_OUTRAS_INSS, 0), "
                            "COALESCE(R.PERC_PMSS, 0), COALESCE(R.PM_FUND_RESERVA, 0) FROM FAP_COMPETENCIA R UNION ALL "
                            "SELECT 0, NULL, NULL, COALESCE((SELECT FIRST 1 E.INSS_EMPRESA FROM ENTIDADE E WHERE "
                            "E.ENT_PADRAO = 'S' ORDER BY E.CODIGO), 0), COALESCE((SELECT FIRST 1 E.RAT FROM ENTIDADE E "
                            "WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO), 0), IIF((SELECT FIRST 1 C.DESCONTOS_13_PARC1 "
                            "FROM PARAMS_SYSTEM C ORDER BY C.CODIGO) = 'S', 1, 0), NULL FROM RDB$DATABASE UNION ALL "
                            "SELECT 2, T.ANO_VIRG || T.MES_VIRG, NULL, T.CODIGO, CAST(T.TETOMAX AS NUMERIC(18, 4)) * 100 "
                            "/ 11, NULL, NULL FROM INSS_DESC_PREV T"));
        q.execute();
        contar();
        while (q.next()) {
            const int tipo = q.value(0).toInt();
            if (tipo == 0) {
                m_inssEmpresa = brutoOuZero(q.value(3));
                m_rat = brutoOuZero(q.value(4));
                m_descontoDecimo = q.value(5).toInt() == 1;
            } else if (tipo == 1) {
                m_taxas.insert(chaveTexto(q.value(1).toString(), q.value(2).toString()),
                               {brutoOuZero(q.value(3)), brutoOuZero(q.value(4)), brutoOuZero(q.value(5)),
                                brutoOuZero(q.value(6)), true});
            } else {
                m_tetos.push_back({q.value(1).toString(), q.value(3).toInt(), brutoOuZero(q.value(4)), q.value(4).isNull()});
            }
        }
    }
}

FolhaContribuicoes& ContribuicoesFolha::folha(QStringView ano, QStringView mes, QStringView tipoFolha)
{
    const QString competencia = chaveTexto(ano, mes);
    const QString k = chaveTexto(ano, mes, tipoFolha);
    if (const auto it = m_folhas.find(k); it != m_folhas.end())
        return it->second;
    FolhaContribuicoes& f = m_folhas[k];
    f.m_regras = this;
    f.m_decimo = semBrancosFinais(tipoFolha) == u"D";
    f.m_eventos = m_eventos;
    if (const auto c = m_copias.constFind(k); c != m_copias.cend())
        for (auto e = c->cbegin(); e != c->cend(); ++e)
            f.m_eventos.insert(e.key(), e.value());
    // A competence without its rates: FAP 1, the others 0.
    const Taxas t = m_taxas.value(competencia, Taxas{10000, 0, 0, 0, false});
    f.m_fap = t.fap;
    f.m_outras = t.outras;
    f.m_pmss = t.pmss;
    f.m_reserva = t.reserva;
    // The ceiling: the rows of the greatest validity not after the competence, the least code.
    const QString ate = ano.toString() + mes.toString();
    const Teto* teto = nullptr;
    for (const Teto& x : m_tetos) {
        if (compararTextoComoBanco(x.vigencia, ate) > 0)
            continue;
        const int c = teto ? compararTextoComoBanco(x.vigencia, teto->vigencia) : 1;
        if (c > 0 || (c == 0 && x.codigo < teto->codigo))
            teto = &x;
    }
    f.m_teto = teto && !teto->nulo ? teto->valor : 0;
    return f;
}

} // namespace data
