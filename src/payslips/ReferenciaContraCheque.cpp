#include "payslips/ReferenciaContraCheque.h"

#include <QStringList>

namespace payslips {

namespace {

using V = VarianteReferencia;

bool soDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (!ch.isDigit())
            return false;
    return true;
}

bool bandas(V v) { return v == V::Modelo1 || v == V::Modelo6; }
bool texto(V v) { return v == V::TextoModelo4 || v == V::TextoModelo5 || v == V::TextoFuncionario; }

// A REF the row carries: the instalment in course over the count ("5/24") where the
// variant reads it so, else the REF as stored.
QString referenciaGravada(const LinhaReferencia& l, const QString& ref, V v)
{
    const bool parcela = (v == V::TextoModelo5 || ((bandas(v) || v == V::TextoModelo4) && l.cprov == u"EC"))
        && soDigitos(ref);
    if (!parcela)
        return ref;
    const auto total = sys::Currency::parse(ref);
    if (!total)
        return ref;
    const sys::Currency n = *total - l.quantidade.value_or(sys::Currency()) + sys::Currency::fromUnits(1);
    return n > sys::Currency() ? numeroCurto(n) + u'/' + ref : ref;
}

QString anosAquisicao(const std::pair<QDate, QDate>& f)
{
    return f.first.toString(QStringLiteral("yy")) + u'/' + f.second.toString(QStringLiteral("yy"));
}

} // namespace

QString numeroCurto(sys::Currency n)
{
    const bool negativo = n < sys::Currency();
    const std::int64_t raw = negativo ? -n.raw() : n.raw();
    QString s = QString::number(raw / sys::Currency::Scale);
    std::int64_t frac = raw % sys::Currency::Scale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u',' + f;
    }
    return negativo ? u'-' + s : s;
}

bool precisaMesesDecimo(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v)
{
    return bandas(v) && l.cprov == u"DS" && l.tipoDecimo == u"F" && c.d13Salario != u"03"
        && (!l.ref || l.ref->trimmed().isEmpty());
}

QString textoReferencia(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v)
{
    const QString ref = l.ref ? l.ref->trimmed() : QString();
    if (!ref.isEmpty())
        return v == V::TextoFuncionario || v == V::Arquivo ? ref : referenciaGravada(l, ref, v);

    const QString& cp = l.cprov;
    const QString Q = l.quantidade ? numeroCurto(*l.quantidade) : QString();
    const QString B = l.base ? numeroCurto(*l.base) : QString();
    auto QxB = [&] { return numeroCurto(l.quantidade.value_or(sys::Currency()) * l.base.value_or(sys::Currency())); };
    auto um = [](bool sim) { return sim ? QStringLiteral("1") : QString(); };

    if (cp == u"AE") {
        if (v == V::Arquivo)
            return QxB() + u'%';
        if (v == V::Modelo6)
            return QxB() + QStringLiteral("%/") + Q + u'A';
        const bool varios = l.quantidade.value_or(sys::Currency()) > sys::Currency::fromUnits(1);
        return QxB() + QStringLiteral("%/") + Q + (varios ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
    }
    if (cp == u"QE" || cp == u"DE" || cp == u"TR") {
        if (v == V::Arquivo)
            return QxB() + u'%';
        if (cp == u"TR" && texto(v))
            return {};
        return QxB() + QStringLiteral("%/") + Q;
    }
    if (cp == u"DA" || cp == u"DF")
        return QStringLiteral("1");
    if (cp == u"GR")
        return QStringLiteral("1");
    if (cp == u"SP")
        return um(bandas(v));
    if (cp == u"SB")
        return Q + u'd';
    if (cp == u"AN") {
        const QString& a = c.adicionalNoturno;
        if (a == u"01")
            return Q + QStringLiteral("h/25%");
        if (a == u"02")
            return Q + QStringLiteral("h/20%");
        if (a == u"03")
            return Q + QStringLiteral("d/25%");
        if (a == u"04")
            return Q + QStringLiteral("d/20%");
        return {};
    }
    if (cp == u"FP" || cp == u"DP")
        return Q + QStringLiteral("/12");
    if (cp == u"TP" || cp == u"SF" || cp == u"FE")
        return Q;
    if (cp == u"AV")
        return bandas(v) ? Q : QString();
    if (cp == u"HE")
        return Q + QStringLiteral("h/50%");
    if (cp == u"HS")
        return Q + QStringLiteral("h/75%");
    if (cp == u"HC")
        return Q + QStringLiteral("h/100%");
    if (cp == u"FI" || cp == u"DI")
        return bandas(v) ? QStringLiteral("1/12") : QString();
    if (cp == u"UT") {
        if (!c.ferias)
            return QStringLiteral("1");
        return bandas(v) ? QStringLiteral("Ano ") + anosAquisicao(*c.ferias) : anosAquisicao(*c.ferias);
    }
    if (cp == u"DS") {
        if (!bandas(v))
            return QStringLiteral("1");
        if (l.tipoDecimo != u"F")
            return {};
        if (c.d13Salario == u"03")
            return QStringLiteral("1");
        return QString::number(c.mesesDecimo).rightJustified(2, u'0') + QStringLiteral("/12");
    }
    if (cp == u"LM")
        return bandas(v) ? Q + u'd' : QStringLiteral("1");
    if (cp == u"XD")
        return bandas(v) ? Q + u'd' : um(v == V::Arquivo);
    if (cp == u"FA") {
        if (c.falta == u"01")
            return Q + u'd';
        if (c.falta == u"02")
            return Q + u'h';
        return Q + l.tipoFalta.trimmed().toLower();
    }
    if (cp == u"IS" || cp == u"PM" || cp == u"IN" || cp == u"ID" || cp == u"PS" || cp == u"RD")
        return B + u'%';
    if (cp == u"IR") {
        if (bandas(v) && c.dependentesIr >= 1)
            return B + QStringLiteral("%/") + QString::number(c.dependentesIr);
        return B + u'%';
    }
    if (cp == u"PD" || (cp == u"HL" && bandas(v))) {
        if (l.operacao == u"M")
            return Q;
        if (l.operacao == u"P")
            return B + u'%';
        return {};
    }
    if (cp == u"EC")
        return v == V::Modelo6 ? Q : QString();
    if (cp == u"HP")
        return v == V::Modelo6 && !l.ref ? Q + QStringLiteral("h/60%") : QString();
    return {};
}

} // namespace payslips
