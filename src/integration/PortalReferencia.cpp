#include "integration/PortalReferencia.h"

#include "integration/UGeradorRH.h"

#include "data/FuncaoGeral.h"
#include "data/PayRow.h"

namespace integration {

QString produtoReferencia(sys::Currency quantidade, sys::Currency base)
{
    // Exact: both scaled by 10,000, the product by 10^8.
    __int128 p = __int128(quantidade.raw()) * base.raw();
    const bool negativo = p < 0;
    if (negativo)
        p = -p;
    constexpr __int128 escala = 100000000;
    const auto inteiro = static_cast<unsigned long long>(p / escala);
    QString decimais = QString::number(static_cast<unsigned long long>(p % escala)).rightJustified(8, u'0');
    while (decimais.endsWith(u'0'))
        decimais.chop(1);
    QString r = (negativo ? QStringLiteral("-") : QString()) + QString::number(inteiro);
    if (!decimais.isEmpty())
        r += u',' + decimais;
    return r;
}

namespace {
namespace portalref_impl {

bool em(const QString& c, std::initializer_list<const char16_t*> lista)
{
    for (const char16_t* s : lista)
        if (c == QStringView(s))
            return true;
    return false;
}

QString parcela(const EntradaReferencia& e, const QString& q)
{
    if (!e.ref)
        return q;
    const QString& r = *e.ref;
    const QString digitos = FuncaoGeral::ExtraiNumeros(r);
    if (digitos.isEmpty() || digitos != r.trimmed())
        return r;
    const sys::Currency n = sys::Currency::fromUnits(digitos.toLongLong());
    const sys::Currency atual = n - e.quantidade + sys::Currency::fromUnits(1);
    if (atual > sys::Currency())
        return portal::numero(atual) + u'/' + digitos;
    return r;
}

} // namespace portalref_impl
} // namespace

QString GeraRef(const EntradaReferencia& e)
{
    using portalref_impl::em;
    const QString& c = e.cprov;
    const QString q = portal::numero(e.quantidade);
    // The base's text and the reference the other kinds fall back to, made only for the kinds
    // that write them.
    const auto b = [&] { return portal::numero(e.base); };
    const auto inicial = [&] { return e.ref ? *e.ref : q + QStringLiteral("H/60%"); };

    if (c == u"EC")
        return portalref_impl::parcela(e, q);
    // The vacation due of a period: its twelfths; its REF names the period.
    if (calculation::linhaPeriodoVencido(c, e.quantidade, e.ref))
        return q + QStringLiteral("/12");
    if (e.ref && !e.ref->trimmed().isEmpty())
        return *e.ref;

    if (c == u"AE")
        return produtoReferencia(e.quantidade, e.base) + QStringLiteral("%/") + q
            + (e.quantidade > sys::Currency::fromUnits(1) ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
    if (em(c, {u"QE", u"TR", u"DE"}))
        return produtoReferencia(e.quantidade, e.base) + QStringLiteral("%/") + q;
    if (em(c, {u"DA", u"DF", u"SP", u"LM", u"GR"}))
        return QStringLiteral("1");
    if (c == u"SB")
        return q + u'd';
    if (c == u"AN") {
        if (e.adicionalNoturno == u"01")
            return q + QStringLiteral("h/25%");
        if (e.adicionalNoturno == u"02")
            return q + QStringLiteral("h/20%");
        if (e.adicionalNoturno == u"03")
            return q + QStringLiteral("d/25%");
        if (e.adicionalNoturno == u"04")
            return q + QStringLiteral("d/20%");
        return inicial();
    }
    if (em(c, {u"FP", u"DP", u"FI", u"DI"}))
        return q + QStringLiteral("/12");
    if (em(c, {u"TP", u"AV", u"SF", u"FE"}))
        return q;
    if (c == u"HE")
        return q + QStringLiteral("h/50%");
    if (c == u"HS")
        return q + QStringLiteral("h/75%");
    if (c == u"HC")
        return q + QStringLiteral("h/100%");
    if (c == u"UT") {
        if (!e.ferias)
            return QStringLiteral("1");
        return QStringLiteral("Ano ") + e.ferias->first.toString(QStringLiteral("yy")) + u'/'
            + e.ferias->second.toString(QStringLiteral("yy"));
    }
    if (c == u"DS")
        return e.tipoDecimo == u"F" ? QStringLiteral("12/12") : QStringLiteral("1");
    if (c == u"FA") {
        if (e.falta == u"01")
            return q + u'd';
        if (e.falta == u"02")
            return q + u'h';
        return q + e.tipoFalta.toLower();
    }
    if (em(c, {u"IS", u"PM", u"IN", u"ID", u"PS", u"RD"}))
        return b() + u'%';
    if (em(c, {u"CS", u"CA", u"CF", u"CC"}))
        return {};
    if (em(c, {u"PD", u"HL"})) {
        if (e.operacao == u"M")
            return q;
        if (e.operacao == u"P")
            return b() + u'%';
        return inicial();
    }
    if (c == u"IR")
        return e.dependentesIr >= 1 ? b() + QStringLiteral("%/") + QString::number(e.dependentesIr) : b() + u'%';
    return inicial();
}

} // namespace integration
