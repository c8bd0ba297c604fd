#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace {


bool regular(const PayRow& r) { return !QStringLiteral("DAFP").contains(r.tipoFolha); }
QString competencia(const PayRow& r) { return r.anoRef + r.mesRef; }

// An average divided inside the database: cents, the rest truncated.
Currency mediaTruncada(Currency total, int m)
{
    return Currency::fromCents(total.raw() / (std::int64_t(100) * m));
}

struct Decimo
{
    const ItemContext& c;
    const PayRow* atual;
    bool basePM;
    const std::vector<PayRow>& linhas = c.linhas();
    QString cur = c.ano + c.mes;
    int m = c.mes.toInt();

    const EventoItem* evento(const PayRow& r) const { return c.tabelas.evento(r.cdProvento); }
    bool acum(const PayRow& r, bool pm) const
    {
        const EventoItem* e = evento(r);
        return e && e->acum13 && (!pm || e->acPmss) && !mesma(r, atual);
    }
    template <class F>
    Currency soma(F filtro) const
    {
        Currency t;
        for (const PayRow& r : linhas)
            if (filtro(r)) {
                t += r.vlTotalPro.value_or(Currency());
                t -= r.vlTotalDsp.value_or(Currency());
            }
        return t;
    }
    // The latest competence of the bond before (or up to) this one, of rows passing `filtro`.
    template <class F>
    QString ultima(bool inclusive, F filtro) const
    {
        QString u;
        for (const PayRow& r : linhas) {
            const QString k = competencia(r);
            if ((inclusive ? k <= cur : k < cur) && filtro(r) && k > u)
                u = k;
        }
        return u;
    }
    int mesesTrabalhados() const  // W: months of the year with 13th credits in regular payrolls
    {
        std::set<QString> meses;
        QHash<QString, Currency> creditos;
        for (const PayRow& r : linhas)
            if (r.anoRef == c.ano && regular(r) && acum(r, false))
                creditos[r.mesRef] += r.vlTotalPro.value_or(Currency());
        int w = 0;
        for (auto it = creditos.cbegin(); it != creditos.cend(); ++it)
            if (it.value() > Currency() && it.key().toInt() >= 1 && it.key().toInt() <= 12)
                ++w;
        return w;
    }
    Currency somaDe(const QString& comp, bool pm) const
    {
        return soma([&](const PayRow& r) { return competencia(r) == comp && acum(r, pm); });
    }
};

} // namespace

Currency S13VALORACUM(const ItemContext& c, TTipoDecimo TipoDecimo_In, QString& REF, bool BasePM, const PayRow* atual)
{
    Decimo d{c, atual, BasePM};
    if (d.m < 1)
        return {};
    const int n = d.mesesTrabalhados() + 12 - d.m;
    const QString refN = QStringLiteral("%1/12").arg(n, 2, 10, QLatin1Char('0'));
    const ConfiguracaoItens& cfg = c.configuracao();
    auto doAno = [&](const PayRow& r) { return r.anoRef == c.ano && regular(r); };
    auto ateAqui = [&](const PayRow& r) { return doAno(r) && competencia(r) <= d.cur; };
    const QString ultimaRegular = d.ultima(true, regular);

    if (TipoDecimo_In == tdFinal) {
        const QString& regra = cfg.d13Salario;
        if (eh(regra, "01")) {
            REF = refN;
            return mediaTruncada(d.soma([&](const PayRow& r) { return doAno(r) && d.acum(r, BasePM); }), d.m);
        }
        if (eh(regra, "02")) {
            bool todas = false;
            for (const QString& k : c.folhas.competenciasRegulares) {
                if (k.left(4) != c.ano || k.mid(4, 2) >= c.mes)
                    continue;
                todas = true;
                Currency creditos;
                for (const PayRow& r : d.linhas) {
                    const EventoItem* e = d.evento(r);
                    if (competencia(r) == k && regular(r) && (!BasePM || (e && e->acPmss)) && !mesma(r, atual))
                        creditos += r.vlTotalPro.value_or(Currency());
                }
                if (!(creditos > Currency())) {
                    todas = false;
                    break;
                }
            }
            if (todas)
                return d.somaDe(d.ultima(false, regular), BasePM);
            return d.soma([&](const PayRow& r) { return ateAqui(r) && d.acum(r, BasePM); }) / d.m;
        }
        if (eh(regra, "03")) {
            REF = QStringLiteral("12/12");
            return d.somaDe(d.ultima(true, [](const PayRow&) { return true; }), BasePM);
        }
        if (eh(regra, "04")) {
            REF = refN;
            const Currency l = d.soma([&](const PayRow& r) {
                return competencia(r) == ultimaRegular && d.acum(r, BasePM) && !d.evento(r)->media13;
            });
            const Currency a = mediaTruncada(d.soma([&](const PayRow& r) {
                return ateAqui(r) && d.acum(r, BasePM) && d.evento(r)->media13;
            }), d.m);
            return arredonda(__int128(l.raw()) * n, 12) + a;
        }
        if (eh(regra, "05")) {
            auto hora = [&](const PayRow& r) {
                if (!d.acum(r, BasePM))
                    return false;
                const QString& k = d.evento(r)->cprov;
                return eh(k, "HE") || eh(k, "HC") || eh(k, "AN") || eh(k, "HS") || eh(k, "HD");
            };
            return d.soma([&](const PayRow& r) { return doAno(r) && hora(r); }) / d.m
                 + d.soma([&](const PayRow& r) { return competencia(r) == ultimaRegular && hora(r); });
        }
        return {};
    }
    if (TipoDecimo_In == tdAdiantamento) {
        const QString& regra = cfg.adiantDecimo;
        const Currency p = cfg.percAdDec;
        auto tipos = [](const PayRow& r, const char* letras) { return QString::fromLatin1(letras).contains(r.tipoFolha); };
        const QString anteriorQualquer = d.ultima(false, [](const PayRow&) { return true; });
        if (eh(regra, "01") || eh(regra, "02")) {
            const QString k = eh(regra, "01") ? anteriorQualquer : d.cur;
            const Currency x = d.soma([&](const PayRow& r) {
                return competencia(r) == k && tipos(r, "NC") && d.acum(r, false);
            });
            return arredonda(__int128(x.raw()) * p.raw(), __int128(S) * 100);
        }
        if (eh(regra, "03")) {
            const Currency x = d.soma([&](const PayRow& r) {
                return r.anoRef == c.ano && competencia(r) <= d.cur && tipos(r, "NCOG") && d.acum(r, false);
            });
            return arredonda(__int128(x.raw()) * p.raw(), __int128(S) * 100 * d.m);
        }
        if (eh(regra, "04")) {
            return d.soma([&](const PayRow& r) {
                return competencia(r) == anteriorQualquer && tipos(r, "NCO") && d.acum(r, false);
            }) / 2;
        }
        if (eh(regra, "05")) {
            REF = refN;
            const Currency l = d.somaDe(ultimaRegular, BasePM);
            return arredonda(__int128(l.raw()) * n * p.raw(), __int128(12) * 100 * S);
        }
        return {};
    }
    return {};
}

ResultadoItem BAseCalculoS13SALARIO(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    ResultadoItem res;
    if (linha.acao != QLatin1Char(kAcaoCalculada))
        return res;
    QString ref;
    if (TipoDecimo == tdFinal) {
        res.base = S13VALORACUM(c, TipoDecimo, ref, false, &linha);
        if (!ref.isEmpty())
            res.ref = std::optional<QString>(ref);
    } else if (TipoDecimo == tdAdiantamento) {
        res.ref = std::optional<QString>();
        res.base = S13VALORACUM(c, TipoDecimo, ref, false, &linha);
        res.quantidade = Currency::fromUnits(1);
    }
    return res;
}

ResultadoItem CalculaS13Salario(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    ResultadoItem res = BAseCalculoS13SALARIO(c, linha, TipoDecimo);
    res.quantidade = Currency::fromUnits(1);
    res.valor = res.base.value_or(linha.baseCalculo);
    return res;
}

QString SemBaseS13Salario(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    if (!eh(linha.cprov, "DS") || linha.acao != QLatin1Char(kAcaoCalculada) || linha.baseCalculo > Currency()
        || (TipoDecimo != tdFinal && TipoDecimo != tdAdiantamento))
        return {};
    const QString item = TipoDecimo == tdFinal ? QStringLiteral("13º salário") : QStringLiteral("adiantamento do 13º salário");
    const QString& regra = TipoDecimo == tdFinal ? c.configuracao().d13Salario : c.configuracao().adiantDecimo;
    // Both settings have the rules "01" to "05"; any other gives no base.
    if (!QStringList{"01", "02", "03", "04", "05"}.contains(regra.trimmed()))
        return mensagemSemBase(c, linha, item,
                               QStringLiteral("a forma de cálculo do %1 não está escolhida nas configurações").arg(item));
    // Credits of the year up to this competence with the incidence, in the payrolls the rules read.
    Decimo d{c, &linha, false};
    const Currency creditos = d.soma([&](const PayRow& r) {
        return r.anoRef == c.ano && competencia(r) <= d.cur && !QStringLiteral("AFP").contains(r.tipoFolha)
               && d.acum(r, false) && r.vlTotalPro.value_or(Currency()) > Currency();
    });
    if (!(creditos > Currency()))
        return mensagemSemBase(c, linha, item,
                               QStringLiteral("nenhum provento do ano tem a incidência \"13° Salário\""));
    return mensagemSemBase(c, linha, item,
                           QStringLiteral("os proventos com a incidência \"13° Salário\" das folhas que a forma de "
                                          "cálculo %1 das configurações considera não somam valor positivo")
                               .arg(regra.trimmed()));
}

} // namespace calculation
