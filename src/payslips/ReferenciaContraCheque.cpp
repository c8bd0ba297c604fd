/*
 * Builds the reference text of a payroll row (such as "10%/5 Anos", "30d" or "5/24") in the
 * wording of the payslip, file or listing that the variant stands for. textoReferencia is the way
 * in: it settles vacation due first, sends the listings to rule tables and the two BB variants to
 * their own function, and takes the rest through a chain of category tests. A stored REF with text
 * goes before one made from quantity and base. The two `precisa` functions tell beforehand whether
 * a row calls for the thirteenth's months or the dependants, so they must stay in step with the
 * texts here.
 */
#include "payslips/ReferenciaContraCheque.h"

#include "leave/FeriasVencidasPagas.h"

#include <QStringList>

#include <iterator>

namespace payslips {

namespace {

using V = VarianteReferencia;

// Empty text is not digits, and a sign, comma, slash or inner blank fails it, so a REF already
// stored as "5/24" is never taken for an instalment count.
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
    // TextoModelo5 reads a REF of digits as a count of instalments in every category; the band
    // models and TextoModelo4 do so for EC only.
    const bool parcela = (v == V::TextoModelo5 || ((bandas(v) || v == V::TextoModelo4) && l.cprov == u"EC"))
        && soDigitos(ref);
    if (!parcela)
        return ref;
    const auto total = sys::Currency::parse(ref);
    if (!total)
        return ref;
    // The quantity works as the instalments left, this one included: REF 24 with quantity 20 gives
    // 24 - 20 + 1 = 5, printed "5/24". When the quantity exceeds the count the result is 0 or
    // less, and the REF prints as stored.
    const sys::Currency n = *total - l.quantidade.value_or(sys::Currency()) + sys::Currency::fromUnits(1);
    return n > sys::Currency() ? numeroCurto(n) + u'/' + ref : ref;
}

QString anosAquisicao(const std::pair<QDate, QDate>& f)
{
    // A period from 2023 to 2024 prints "23/24".
    return f.first.toString(QStringLiteral("yy")) + u'/' + f.second.toString(QStringLiteral("yy"));
}

// ------------------------------------------------------------- the listings' rule tables

// What a rule reads: the line, its context, and Q and B in their printed form.
struct Termos
{
    // Line and context are held by reference, so a Termos must not outlive the call that built it.
    const LinhaReferencia& l;
    const ContextoReferencia& c;
    // A null quantity or base is an empty text here but counts as 0 in q() and QxB(): the product
    // prints "0" where Q prints nothing.
    QString Q, B;

    sys::Currency q() const { return l.quantidade.value_or(sys::Currency()); }
    QString QxB() const { return numeroCurto(q() * l.base.value_or(sys::Currency())); }
};

using Regra = QString (*)(const Termos&);

// One rule: the categories it names (blank-separated) and the text it gives them.
struct Passo
{
    const char* categorias;
    // A plain function pointer, so the lambdas of the tables can capture nothing; whatever a rule
    // needs has to come through Termos.
    Regra regra;
};

// Splitting on blanks makes the match one of whole codes. It is exact as to case and blanks, so
// `cprov` must come trimmed.
bool nomeia(const char* categorias, const QString& cprov)
{
    for (const QString& c : QString::fromLatin1(categorias).split(u' ', Qt::SkipEmptyParts))
        if (c == cprov)
            return true;
    return false;
}

QString adicionalNoturno(const Termos& t)
{
    // Codes 05 and 06 print like 01 and 02: quantity 30 with code "06" gives "30h/20%". An
    // unlisted code prints nothing.
    static const char* const textos[][2] = {{"01", "h/25%"}, {"02", "h/20%"}, {"03", "d/25%"},
                                            {"04", "d/20%"}, {"05", "h/25%"}, {"06", "h/20%"}};
    for (const auto& x : textos)
        if (t.c.adicionalNoturno == QLatin1String(x[0]))
            return t.Q + QLatin1String(x[1]);
    return {};
}

QString porOperacao(const Termos& t)
{
    // The operation decides which figure means something: M prints the quantity, P the base as a
    // percentage, another value nothing.
    if (t.l.operacao == u"M")
        return t.Q;
    if (t.l.operacao == u"P")
        return t.B + u'%';
    return {};
}

// The night allowance in hours for the codes 01 to 06 of ADCIONAL_NOTURNO; nothing otherwise.
QString noturnoEmHoras(const Termos& t)
{
    static const char* const codigos[] = {"01", "02", "03", "04", "05", "06"};
    for (const char* c : codigos)
        if (t.c.adicionalNoturno == QLatin1String(c))
            return t.Q + QStringLiteral("h(s)");
    return QString();
}

// Absences by the FALTA code: days, hours, or the row's own kind; nothing for other codes.
QString faltaPorCodigo(const Termos& t)
{
    if (t.c.falta == u"01")
        return t.Q + u'd';
    if (t.c.falta == u"02")
        return t.Q + u'h';
    if (t.c.falta == u"03")
        return t.Q + t.l.tipoFalta.trimmed().toLower();
    return QString();
}

// The listing by sector; a later rule naming the category replaces the text of an earlier one
// (FE ends with its quantity alone, DA with its quantity instead of "1").
const Passo kListagemSetor[] = {
    {"AE",
     [](const Termos& t) {
         // Bond types with `tipoAts` 4 go without the word for years: quantity 5 and base 2 give
         // "10%/5" there and "10%/5 Anos" elsewhere. The singular holds up to 1.
         if (t.c.tipoAts.trimmed() == u"4")
             return t.QxB() + QStringLiteral("%/") + t.Q;
         return t.QxB() + QStringLiteral("%/") + t.Q
                + (t.q() > sys::Currency::fromUnits(1) ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
     }},
    {"QE TR DE", [](const Termos& t) { return t.QxB() + QStringLiteral("%/") + t.Q; }},
    {"DA DF RF", [](const Termos&) { return QStringLiteral("1"); }},
    {"SB CS", [](const Termos& t) { return t.Q + u'd'; }},
    {"AN", adicionalNoturno},
    {"HE HD", [](const Termos& t) { return t.Q + QStringLiteral("h/50%"); }},
    {"HS", [](const Termos& t) { return t.Q + QStringLiteral("h/75%"); }},
    {"HC", [](const Termos& t) { return t.Q + QStringLiteral("h/100%"); }},
    {"UT SP", [](const Termos&) { return QStringLiteral("1"); }},
    {"DS",
     [](const Termos& t) {
         if (t.c.d13Salario == u"03")
             return QStringLiteral("1");
         // Seven months print as "07/12". Any code but 03 takes this path, so precisaMesesDecimo
         // has to answer true for it.
         return QString::number(t.c.mesesDecimo).rightJustified(2, u'0') + QStringLiteral("/12");
     }},
    {"LM XD", [](const Termos& t) { return t.Q + u'd'; }},
    {"SF", [](const Termos& t) { return t.Q; }},
    {"FE", [](const Termos& t) { return t.Q + u'd'; }},
    {"HP", [](const Termos& t) { return t.l.ref ? *t.l.ref : t.Q + QStringLiteral("h/60%"); }},
    {"GR", [](const Termos&) { return QStringLiteral("1"); }},
    {"FP DP", [](const Termos& t) { return t.Q + QStringLiteral("/12"); }},
    {"TP", [](const Termos& t) { return t.Q; }},
    {"FA", faltaPorCodigo},
    {"IS", [](const Termos& t) { return t.B + u'%'; }},
    {"FE", [](const Termos& t) { return t.Q; }},
    {"CA CF CC", [](const Termos&) { return QString(); }},
    {"PD EC HL", porOperacao},
    {"PM", [](const Termos& t) { return t.B + u'%'; }},
    {"DA", [](const Termos& t) { return t.Q; }},
    {"AV", [](const Termos& t) { return t.Q; }},
    {"FI DI", [](const Termos& t) { return t.Q + QStringLiteral("/12"); }},
    {"IN ID PS RD", [](const Termos& t) { return t.B + u'%'; }},
    {"IR",
     [](const Termos& t) {
         return t.c.dependentesIr > 0 ? t.B + QStringLiteral("%/") + QString::number(t.c.dependentesIr) : t.B + u'%';
     }},
};

// The listing by posting.
const Passo kListagemLotacao[] = {
    {"AE QE TR DE",
     [](const Termos& t) {
         const QString texto = t.QxB() + QStringLiteral("%/") + t.Q;
         // Unlike the listing by sector, the years also follow QE, TR and DE here, and type 4
         // drops them for all four.
         if (t.c.tipoAts.trimmed() == u"4")
             return texto;
         return texto + (t.q() > sys::Currency::fromUnits(1) ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
     }},
    {"DA DF UT DS LM LP GR", [](const Termos&) { return QStringLiteral("1"); }},
    {"SB", [](const Termos& t) { return t.Q + u'd'; }},
    {"AN",
     [](const Termos& t) {
         // Codes 05 and 06 are not in this listing's table, so they print nothing.
         static const char* const textos[][2] = {{"01", "h/25%"}, {"02", "h/20%"}, {"03", "d/25%"}, {"04", "d/20%"}};
         for (const auto& x : textos)
             if (t.c.adicionalNoturno == QLatin1String(x[0]))
                 return t.Q + QLatin1String(x[1]);
         return QString();
     }},
    {"HE", [](const Termos& t) { return t.Q + QStringLiteral("h/50%"); }},
    {"HS", [](const Termos& t) { return t.Q + QStringLiteral("h/75%"); }},
    {"HC", [](const Termos& t) { return t.Q + QStringLiteral("h/100%"); }},
    {"SF FE", [](const Termos& t) { return t.Q; }},
    {"FA", [](const Termos& t) { return t.c.falta == u"01" ? t.Q + u'd' : t.Q + u'h'; }},
    {"IS IN ID PS PM IR", [](const Termos& t) { return t.B + u'%'; }},
    {"CS CA CF CC", [](const Termos&) { return QString(); }},
    {"PD EC HL", porOperacao},
};

// The listing by event: one rule per category; the categories it does not name print nothing.
const Passo kListagemEvento[] = {
    {"AE QE DE", [](const Termos& t) { return t.QxB() + u'%'; }},
    {"SB CS", [](const Termos& t) { return t.Q + u'd'; }},
    {"AN", noturnoEmHoras},
    {"HE HD HS HC", [](const Termos& t) { return t.Q + QStringLiteral("h(s)"); }},
    {"FP DP", [](const Termos& t) { return t.Q + QStringLiteral("/12"); }},
    {"FA", faltaPorCodigo},
    {"DF RF UT SP DS GR", [](const Termos&) { return QStringLiteral("1"); }},
    {"DA LM XD SF TP FE", [](const Termos& t) { return t.Q; }},
    {"IS PM IN ID IR", [](const Termos& t) { return t.B + u'%'; }},
    {"PD EC HL", porOperacao},
};

// The listing with a chosen grouping: one rule per category; the categories it does not name
// print nothing.
const Passo kListagemAgrupamento[] = {
    {"AE QE TR DE", [](const Termos& t) { return t.QxB() + u'%'; }},
    {"DF RF UT SP DS GR", [](const Termos&) { return QStringLiteral("1"); }},
    {"DA SF TP FE", [](const Termos& t) { return t.Q; }},
    {"SB CS LM XD", [](const Termos& t) { return t.Q + u'd'; }},
    {"AN", noturnoEmHoras},
    {"HE HD HS HC", [](const Termos& t) { return t.Q + QStringLiteral("h(s)"); }},
    {"FP DP", [](const Termos& t) { return t.Q + QStringLiteral("/12"); }},
    {"FA", faltaPorCodigo},
    {"IS PM IN ID PS RD IR", [](const Termos& t) { return t.B + u'%'; }},
    {"CA CF CC", [](const Termos&) { return QString(); }},
    {"PD EC HL", porOperacao},
};

// A REF the listing's row carries: as stored; for a loan instalment (EC, digits only) the
// instalment in course over the count when it is positive ("10/12").
QString referenciaListagem(const LinhaReferencia& l, const QString& ref)
{
    const QString t = ref.trimmed();
    // The limit of 12 digits keeps the number, once scaled to four decimals, well within 64 bits.
    // A longer REF prints as stored.
    if (l.cprov != u"EC" || !soDigitos(t) || t.size() > 12)
        return ref;
    const std::int64_t n = t.toLongLong();
    // REF 12 with quantity 3 gives 12 - 3 + 1 = 10, printed "10/12". The count is printed from the
    // number, so "012" loses its zero.
    const sys::Currency resto = sys::Currency::fromUnits(n) - l.quantidade.value_or(sys::Currency())
                                + sys::Currency::fromUnits(1);
    return resto > sys::Currency() ? numeroCurto(resto) + u'/' + QString::number(n) : ref;
}

QString textoPorTabela(const LinhaReferencia& l, const ContextoReferencia& c, const Passo* passos, std::size_t n)
{
    // A REF of blanks alone counts as none, and the text is then made from the rules.
    if (l.ref && !l.ref->trimmed().isEmpty())
        return referenciaListagem(l, *l.ref);
    const Termos t{l, c, l.quantidade ? numeroCurto(*l.quantidade) : QString(),
                   l.base ? numeroCurto(*l.base) : QString()};
    QString texto;
    // Goes through the whole table without stopping, as the last rule that names the category
    // wins. Leaving at the first match would bring back "1" for DA and "30d" instead of "30" for
    // FE in the listing by sector. A category no rule names keeps the empty text.
    for (std::size_t i = 0; i < n; ++i)
        if (nomeia(passos[i].categorias, l.cprov))
            texto = passos[i].regra(t);
    return texto;
}

QString textoListagemVinculo(const LinhaReferencia& l, const ContextoReferencia& c)
{
    // Not trimmed, unlike the other listings: a REF of blanks prints as those blanks here and
    // never reaches the rules.
    if (l.ref && !l.ref->isEmpty())
        return referenciaListagem(l, *l.ref);
    // These three have rules in the sector table but print nothing in this listing, so they must
    // leave before it is consulted.
    if (l.cprov == u"DE" || l.cprov == u"HP" || l.cprov == u"RD")
        return QString();
    ContextoReferencia semTipo = c;
    // With the type cleared in this copy, the test for type 4 fails and AE always ends in "Ano" or
    // "Anos".
    semTipo.tipoAts.clear();
    return textoPorTabela(l, semTipo, kListagemSetor, std::size(kListagemSetor));
}

// Declared ahead because textoReferencia calls it and its body comes further down, in the same
// unnamed namespace opened again.
QString textoContraChequeBB(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v);

} // namespace

QString numeroCurto(sys::Currency n)
{
    const bool negativo = n < sys::Currency();
    // The sign is taken off first and put back at the end: for -0,5 the whole part is 0 and would
    // lose it, and the remainder would be negative.
    const std::int64_t raw = negativo ? -n.raw() : n.raw();
    QString s = QString::number(raw / sys::Currency::Scale);
    std::int64_t frac = raw % sys::Currency::Scale;
    if (frac != 0) {
        // The padding keeps the zeros after the comma: 1,05 leaves a fraction of 500, made "0500"
        // and cut to "05". The loop below ends because the fraction is not 0.
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u',' + f;
    }
    return negativo ? u'-' + s : s;
}

// Follows the DS texts that print `mesesDecimo`; the listings by posting, event and grouping print
// "1" for DS and need no months. A change to a DS text must be made here too.
bool precisaMesesDecimo(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v)
{
    if (v == V::ContraChequeBB || v == V::ContraChequeBBAntigo)
        return l.cprov == u"DS" && c.d13Salario != u"03" && (!l.ref || l.ref->trimmed().isEmpty());
    if (v == V::ListagemSetor || v == V::ListagemVinculo)
        return l.cprov == u"DS" && c.d13Salario != u"03" && (!l.ref || l.ref->trimmed().isEmpty());
    // The band models print months only for a DS row of `tipoDecimo` F; other kinds print nothing.
    return bandas(v) && l.cprov == u"DS" && l.tipoDecimo == u"F" && c.d13Salario != u"03"
        && (!l.ref || l.ref->trimmed().isEmpty());
}

bool precisaDependentes(const LinhaReferencia& l)
{
    // Asks nothing about the variant, so it is also true where the income-tax text is the
    // percentage alone.
    return l.cprov == u"IR" && (!l.ref || l.ref->trimmed().isEmpty());
}

QString textoReferencia(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v)
{
    // The vacation due of a period: its twelfths ("12/12", "24/12" in double, "16/12" for 20 days
    // owed in double) in every variant; its REF names the period, which its caption prints.
    if (l.quantidade && leave::linhaFeriasVencidas(l.cprov, *l.quantidade, l.ref))
        return numeroCurto(*l.quantidade) + QStringLiteral("/12");
    // The listings and the BB variants leave before the REF test below because each treats a
    // stored REF in its own way.
    if (v == V::ListagemSetor)
        return textoPorTabela(l, c, kListagemSetor, std::size(kListagemSetor));
    if (v == V::ListagemVinculo)
        return textoListagemVinculo(l, c);
    if (v == V::ListagemLotacao)
        return textoPorTabela(l, c, kListagemLotacao, std::size(kListagemLotacao));
    if (v == V::ListagemEvento)
        return textoPorTabela(l, c, kListagemEvento, std::size(kListagemEvento));
    if (v == V::ListagemAgrupamento)
        return textoPorTabela(l, c, kListagemAgrupamento, std::size(kListagemAgrupamento));
    if (v == V::ContraChequeBB || v == V::ContraChequeBBAntigo)
        return textoContraChequeBB(l, c, v);
    // What is left are the two band models, the three text variants and the file. The last of each
    // kind, TextoFuncionario and Arquivo, print a REF as it is; the others may read it as an
    // instalment.
    const QString ref = l.ref ? l.ref->trimmed() : QString();
    if (!ref.isEmpty())
        return v == V::TextoFuncionario || v == V::Arquivo ? ref : referenciaGravada(l, ref, v);

    const QString& cp = l.cprov;
    const QString Q = l.quantidade ? numeroCurto(*l.quantidade) : QString();
    const QString B = l.base ? numeroCurto(*l.base) : QString();
    auto QxB = [&] { return numeroCurto(l.quantidade.value_or(sys::Currency()) * l.base.value_or(sys::Currency())); };
    auto um = [](bool sim) { return sim ? QStringLiteral("1") : QString(); };

    // With quantity 5 and base 2, the file prints "10%", Modelo6 "10%/5A" and the others "10%/5
    // Anos".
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
        // TR has no text in the text variants; the file already returned its percentage above.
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
    // Codes 05 and 06 print nothing here, while the BB variants and the listing by sector know
    // them.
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
    if (cp == u"FI" || cp == u"DI")   // the twelfths the row pays
        return bandas(v) ? Q + QStringLiteral("/12") : QString();
    if (cp == u"UT") {
        // Without a vacation period in the context the row prints "1". With one from 2023 to 2024,
        // the band models print "Ano 23/24" and the others "23/24".
        if (!c.ferias)
            return QStringLiteral("1");
        return bandas(v) ? QStringLiteral("Ano ") + anosAquisicao(*c.ferias) : anosAquisicao(*c.ferias);
    }
    if (cp == u"DS") {
        if (!bandas(v))
            return QStringLiteral("1");
        // The order of these tests matters: outside the band models DS is "1" whatever its kind,
        // and within them a kind other than F prints nothing even when the code is 03.
        if (l.tipoDecimo != u"F")
            return {};
        if (c.d13Salario == u"03")
            return QStringLiteral("1");
        return QString::number(c.mesesDecimo).rightJustified(2, u'0') + QStringLiteral("/12");
    }
    if (cp == u"LM")
        return bandas(v) ? Q + u'd' : QStringLiteral("1");
    // Three outcomes: days in the band models, "1" in the file, nothing in the text variants.
    if (cp == u"XD")
        return bandas(v) ? Q + u'd' : um(v == V::Arquivo);
    if (cp == u"FA") {
        if (c.falta == u"01")
            return Q + u'd';
        if (c.falta == u"02")
            return Q + u'h';
        // Any code but 01 and 02 falls back on the row's own kind, where faltaPorCodigo accepts
        // only 03 for that.
        return Q + l.tipoFalta.trimmed().toLower();
    }
    if (cp == u"IS" || cp == u"PM" || cp == u"IN" || cp == u"ID" || cp == u"PS" || cp == u"RD")
        return B + u'%';
    if (cp == u"IR") {
        // Only the band models add the dependants: base 15 with two of them gives "15%/2", with
        // none "15%".
        if (bandas(v) && c.dependentesIr >= 1)
            return B + QStringLiteral("%/") + QString::number(c.dependentesIr);
        return B + u'%';
    }
    // HL outside the band models fails this test and ends at the empty text at the bottom.
    if (cp == u"PD" || (cp == u"HL" && bandas(v))) {
        if (l.operacao == u"M")
            return Q;
        if (l.operacao == u"P")
            return B + u'%';
        return {};
    }
    // Reached only without a REF, so there is no count to set the instalment against: Modelo6
    // prints the bare quantity.
    if (cp == u"EC")
        return v == V::Modelo6 ? Q : QString();
    // Tests for a null REF, not a blank one: a REF stored as blanks prints nothing here.
    if (cp == u"HP")
        return v == V::Modelo6 && !l.ref ? Q + QStringLiteral("h/60%") : QString();
    return {};
}

namespace {

QString textoContraChequeBB(const LinhaReferencia& l, const ContextoReferencia& c, VarianteReferencia v)
{
    // A stored REF with text prints as stored, leading blanks included.
    if (l.ref && !l.ref->trimmed().isEmpty())
        return *l.ref;
    const QString& cp = l.cprov;
    const QString Q = l.quantidade ? numeroCurto(*l.quantidade) : QString();
    const QString B = l.base ? numeroCurto(*l.base) : QString();
    // Tests whether the category is one of those given; the `um` of textoReferencia does something
    // else, turning a condition into "1".
    const auto um = [&cp](std::initializer_list<const char16_t*> cats) {
        for (const char16_t* k : cats)
            if (cp == QStringView(k))
                return true;
        return false;
    };
    const bool antigo = v == V::ContraChequeBBAntigo;
    // TR belongs here in the newer variant only; in the older one it matches no test and prints
    // nothing.
    if (um({u"AE", u"QE", u"DE"}) || (cp == u"TR" && !antigo))
        return numeroCurto(l.quantidade.value_or(sys::Currency()) * l.base.value_or(sys::Currency())) + QStringLiteral("%/")
             + Q + u'A';
    if (um({u"DA", u"DF", u"UT", u"SP", u"LM", u"GR"}))
        return QStringLiteral("1");
    if (cp == u"SB")
        return Q + u'd';
    if (cp == u"AN") {
        const QString& a = c.adicionalNoturno;
        // Codes 05 and 06 share the texts of 01 and 02.
        if (a == u"01" || a == u"05")
            return Q + QStringLiteral("h/25%");
        if (a == u"02" || a == u"06")
            return Q + QStringLiteral("h/20%");
        if (a == u"03")
            return Q + QStringLiteral("d/25%");
        if (a == u"04")
            return Q + QStringLiteral("d/20%");
        return {};
    }
    if (um({u"HE", u"HD"}))
        return Q + QStringLiteral("h/50%");
    if (cp == u"HS")
        return Q + QStringLiteral("h/75%");
    if (cp == u"HC")
        return Q + QStringLiteral("h/100%");
    if (cp == u"DS") {
        if (c.d13Salario == u"03")
            return QStringLiteral("1");
        // The months are set over the month of the competence, not over 12: seven months with "09"
        // print "07/09". `tipoDecimo` is not looked at.
        return QString::number(c.mesesDecimo).rightJustified(2, u'0') + u'/' + c.mesCompetencia;
    }
    if (um({u"SF", u"FE"}))
        return Q;
    if (cp == u"FA") {
        if (c.falta == u"01")
            return Q + u'd';
        if (c.falta == u"02")
            return Q + u'h';
        return Q + l.tipoFalta.trimmed().toLower();
    }
    // IR prints the percentage alone in both variants, without the dependants.
    if (um({u"IS", u"IN", u"IR"}))
        return B + u'%';
    // EC follows its operation in the older variant only; in the newer one an EC row without REF
    // prints nothing.
    if (um({u"PD", u"HL"}) || (cp == u"EC" && antigo)) {
        if (l.operacao == u"M")
            return Q;
        if (l.operacao == u"P")
            return B + u'%';
        return {};
    }
    return {};
}

} // namespace

} // namespace payslips
