/*
 * Prices hour-based payroll rows: a monthly remuneration is gathered from the bond's other rows,
 * divided by a workload into an hourly rate, and multiplied by the row's hours. Night work,
 * overtime, on-call and supplement rows share one remuneration routine and one rate table, while
 * special hours start from the event's simple base and class hours from the level's salary.
 * Results come back in a ResultadoItem whose unset fields mean that the row keeps its own value,
 * so amounts fall back to the row's base when no rate was set.
 */
#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace {

// Decides which events feed the remuneration of an item. The overtime kinds and on-call hours all
// share the hExtra flag through the default case.
bool flagDoItem(const EventoItem& e, ItemHora item)
{
    switch (item) {
    case ItemHora::AN:
    case ItemHora::AD: return e.acAdNoturno;
    case ItemHora::SC: return e.acSupCHoraria;
    default: return e.hExtra;
    }
}

// The time-of-service categories whose percentage rows add their amounts (A).
bool servicoDoItem(const QString& cprov, ItemHora item)
{
    switch (item) {
    case ItemHora::HE:
    case ItemHora::HC: return eh(cprov, "AE") || eh(cprov, "QE") || eh(cprov, "TR") || eh(cprov, "DE");
    case ItemHora::HS:
    case ItemHora::HD:
    case ItemHora::HA:
    case ItemHora::SC: return eh(cprov, "AE");
    default: return false;
    }
}

// rate = R × a / b, rounded once; 0 when b is not above 0.
Currency taxa(Currency r, std::int64_t a, std::int64_t b)
{
    // The product is widened before multiplying so it cannot overflow 64 bits, and dividing last
    // keeps the fraction exact until the one rounding: R 3000, a 3, b 400 gives 22.50.
    return b > 0 ? arredonda(__int128(r.raw()) * a, b) : Currency();
}

// Whole hours, with the cap rewriting the row's QUANTIDADE.
std::int64_t horasComTeto(const ItemContext& c, Currency quantidade, ResultadoItem& res)
{
    std::int64_t q = wholeQuantity(quantidade);
    const auto& teto = c.configuracao().maxHorasExtras;
    // The result's quantity is set only when the cap bites: with a cap of 40, 50 hours become 40
    // in both the return value and the row, while 30 hours leave the row's quantity alone.
    if (teto && q > *teto) {
        q = *teto;
        res.quantidade = Currency::fromUnits(q);
    }
    return q;
}

// Hours of a night-work mode: ×8 for the daily modes, 0 outside '01'..'07'.
std::int64_t horasNoturnas(const QString& modo, std::int64_t q)
{
    // Ten units in mode '03' count as 80 hours; in mode '05' they stay 10.
    if (eh(modo, "03") || eh(modo, "04"))
        return q * 8;
    for (const char* m : {"01", "02", "05", "06", "07"})
        if (eh(modo, m))
            return q;
    return 0;
}

} // namespace

Currency RemuneracaoHora(const ItemContext& c, const PayRow& linha, ItemHora item)
{
    const TabelasItens& t = c.tabelas;
    Currency s, m, p;
    // Percentage rows wait for a second pass because their base may be s, which is complete only
    // once every row has been seen.
    std::vector<const PayRow*> percentuais;
    for (const PayRow& r : c.linhas()) {
        // Leaving out the row being computed keeps its earlier result from feeding its own base on
        // a recalculation.
        if (!naCompetencia(r, c.ano, c.mes) || r.tipoFolha != c.tipoFolha || mesma(r, &linha))
            continue;
        const EventoItem* e = t.evento(r.cdProvento);
        if (!e || !flagDoItem(*e, item))
            continue;
        const bool valor = e->operacao == QLatin1Char(kOperacaoValor);
        const bool percentual = e->operacao == QLatin1Char(kOperacaoPercentual);
        // A base-salary row enters with its BASE_CALCULO rather than its amount, and the test
        // below keeps it out of m so it is not counted there too.
        if (valor && eh(e->cprov, "SB"))
            s += r.baseCalculo;
        const bool servicoAN = item == ItemHora::AN && (eh(r.cprov, "QE") || eh(r.cprov, "AE") || eh(r.cprov, "DE"));
        if ((valor || servicoAN) && !eh(e->cprov, "SB"))
            m += r.vlTotalPro.value_or(Currency());
        if (percentual && servicoDoItem(e->cprov, item))
            m += r.vlTotalPro.value_or(Currency());   // A, added to M
        if (percentual && !(item == ItemHora::HS && eh(e->cprov, "AE")))
            percentuais.push_back(&r);
    }
    for (const PayRow* r : percentuais) {
        const EventoItem* e = t.evento(r->cdProvento);
        const bool credito = r->tipoProv == QLatin1Char(kProvento);
        if (eh(e->tipoBase, "01")) {
            const bool simples = !e->fixo && !e->valorFixo;
            Currency base = s;
            // Only HE credits with a fixed-value event flagged for the minimum wage swap s for the
            // highest minimum wage. Without one registered the row adds nothing.
            if (item == ItemHora::HE && !simples && credito && e->baseSalmin == QLatin1Char('S')) {
                if (!t.maiorSalarioMinimo)
                    continue;
                base = *t.maiorSalarioMinimo;
            }
            // The simple form takes the row's base as a percentage: 10 over 2000 gives 200. The
            // fixed form also multiplies by the quantity, so 2 at 10 percent gives 400. Debits
            // enter p negatively.
            const Currency v = simples
                ? arredonda(__int128(r->baseCalculo.raw()) * base.raw(), __int128(S) * 100)
                : arredonda(__int128(r->quantidade.raw()) * r->baseCalculo.raw() * base.raw(), __int128(S) * S * 100);
            p += credito ? v : -v;
        } else if (eh(e->tipoBase, "02")) {
            p += perc_fixos(c, e->operacao, r->cdProvento, r->baseCalculo, r->quantidade);
        } else if (eh(e->tipoBase, "03") || (eh(e->tipoBase, "04") && eh(c.configuracao().tipoBaseOutra, "01"))) {
            // These rows contribute their stored totals, so their amounts must already be up to
            // date when this runs.
            if (credito)
                p += r->vlTotalPro.value_or(Currency());
            else
                p -= r->vlTotalDsp.value_or(Currency());
        }
    }
    return s + m + p;
}

ResultadoItem BaseCalculoHora(const ItemContext& c, const PayRow& linha, ItemHora item, std::int64_t ch)
{
    ResultadoItem res;
    const Currency r = RemuneracaoHora(c, linha, item);
    const std::int64_t h = c.vinculo.horasTrab;
    // The row's own workload replaces the bond's only through w, which AN and HE use; the other
    // kinds read h or hd. A divisor below 1 gives a base of 0, which still overwrites the row's
    // base, unlike an unset one.
    const std::int64_t w = ch != 0 ? ch : h;
    const std::int64_t hd = c.vinculo.horasDia;
    auto pos = [](std::int64_t x) { return x >= 1; };
    switch (item) {
    case ItemHora::AN: {
        const QString& modo = c.configuracao().adicionalNoturno;
        // The divisor carries the percentage: with R 3000 and w 200 the plain hour is 15.00, so 4
        // * w gives 3.75 (25 percent) and 5 * w gives 3.00 (20 percent). Modes '05' and '06' take
        // the month as 30 days of hd hours instead.
        if (eh(modo, "01") || eh(modo, "03"))
            res.base = pos(w) ? taxa(r, 1, 4 * w) : Currency();
        else if (eh(modo, "02") || eh(modo, "04"))
            res.base = pos(w) ? taxa(r, 1, 5 * w) : Currency();
        else if (eh(modo, "05"))
            res.base = pos(hd) ? taxa(r, 1, 30 * hd * 4) : Currency();
        else if (eh(modo, "06"))
            res.base = pos(hd) ? taxa(r, 1, 30 * hd * 5) : Currency();   // 20 %, as its caption says
        else if (eh(modo, "07"))
            res.base = pos(w) ? taxa(r, 1, 2 * w) : Currency();
        break;
    }
    case ItemHora::AD: res.base = pos(h) ? taxa(r, 1, 5 * h) : Currency(); break;
    case ItemHora::HE: res.base = pos(w) ? taxa(r, 3, 2 * w) : Currency(); break;
    case ItemHora::HS: res.base = pos(h) ? taxa(r, 7, 4 * h) : Currency(); break;
    case ItemHora::HC: res.base = pos(h) ? taxa(r, 2, h) : Currency(); break;
    // An hour here is R / (30 * hd), paid at one and a half: R 3000 and hd 8 give 9000 / 480 =
    // 18.75.
    case ItemHora::HD: res.base = pos(hd) ? taxa(r, 3, 60 * hd) : Currency(); break;
    case ItemHora::HA: res.base = pos(h) ? taxa(r, 1, 3 * h) : Currency(); break;
    case ItemHora::SC: res.base = pos(h) ? taxa(r, 1, h) : Currency(); break;
    }
    return res;
}

ResultadoItem CalculaHora(const ItemContext& c, const PayRow& linha, ItemHora item, std::int64_t ch)
{
    const bool calculada = linha.acao == QLatin1Char(kAcaoCalculada);
    ResultadoItem res;
    switch (item) {
    case ItemHora::AN:
    case ItemHora::AD: {
        // A typed night-work row is paid exactly its base, with no rate or hours worked out.
        if (item == ItemHora::AN && !calculada) {
            res.valor = linha.baseCalculo;
            return res;
        }
        const QString& modo = c.configuracao().adicionalNoturno;
        std::int64_t q = wholeQuantity(linha.quantidade);
        // AD converts hours only in modes '01' to '04'; in any other mode q is 0 and so is the
        // amount, though the base is still written.
        q = item == ItemHora::AN ? horasNoturnas(modo, q)
                                 : (eh(modo, "01") || eh(modo, "02")) ? q
                                 : (eh(modo, "03") || eh(modo, "04")) ? q * 8 : 0;
        res = BaseCalculoHora(c, linha, item, ch);
        res.valor = res.base.value_or(linha.baseCalculo) * q;
        return res;
    }
    case ItemHora::HE: {
        if (calculada)
            res = BaseCalculoHora(c, linha, item, ch);
        // The cap must come after the rate, since assigning the whole result would erase the
        // capped quantity. It also applies to a typed row, whose amount nevertheless stays its
        // base.
        const std::int64_t q = horasComTeto(c, linha.quantidade, res);
        res.valor = calculada ? res.base.value_or(linha.baseCalculo) * q : linha.baseCalculo;
        return res;
    }
    case ItemHora::SC: {
        // The rate is refreshed even on a typed row, which is then paid a single unit of it
        // whatever its quantity. No overtime cap applies here.
        res = BaseCalculoHora(c, linha, item, ch);
        const Currency taxa = res.base.value_or(linha.baseCalculo);
        res.valor = calculada ? taxa * wholeQuantity(linha.quantidade) : taxa;
        return res;
    }
    default: {
        // HS, HC, HD and HA recompute rate and amount whether the row is typed or calculated.
        res = BaseCalculoHora(c, linha, item, ch);
        const std::int64_t q = horasComTeto(c, linha.quantidade, res);
        res.valor = res.base.value_or(linha.baseCalculo) * q;
        return res;
    }
    }
}

ResultadoItem BaseCalculoHoraEspeciais(const ItemContext& c, const PayRow& linha, std::int64_t ch)
{
    const std::int64_t w = ch >= 1 ? ch : c.vinculo.horasTrab;
    const EventoItem* ev = c.tabelas.evento(linha.cdProvento);
    const Currency perc = ev ? ev->valor.value_or(Currency()) : Currency();
    // With the last argument true, valor holds the base rather than an amount. Only that and the
    // messages are carried over; the other fields of this result are dropped.
    ResultadoItem simples = CalculaProvDspSimples(c, linha, QChar(kOperacaoPercentual), true);
    ResultadoItem res;
    res.mensagens = simples.mensagens;
    // A base of 2000, a workload of 200 and an event percentage of 50 give 2000 × 150 / (100 ×
    // 200) = 15.00 per hour. An event that is not found counts as 0 percent, leaving the plain
    // hour.
    const Currency b = simples.valor;
    // B / W + (B / W) × VALOR / 100, rounded once
    res.base = w >= 1 ? arredonda(__int128(b.raw()) * (__int128(100) * S + perc.raw()), __int128(100) * S * w) : Currency();
    return res;
}

ResultadoItem CalculaHEspeciais(const ItemContext& c, const PayRow& linha, std::int64_t ch)
{
    const bool calculada = linha.acao == QLatin1Char(kAcaoCalculada);
    ResultadoItem res;
    if (calculada)
        res = BaseCalculoHoraEspeciais(c, linha, ch);
    // Runs after the base routine, whose result would otherwise replace the capped quantity; typed
    // rows are capped too but keep their base as amount.
    const std::int64_t q = horasComTeto(c, linha.quantidade, res);
    res.valor = calculada ? res.base.value_or(linha.baseCalculo) * q : linha.baseCalculo;
    return res;
}

ResultadoItem BaseCalculoHoraAula(const ItemContext& c, const PayRow& linha, std::optional<Currency>* valor)
{
    (void)linha;
    ResultadoItem res;
    const VinculoItem& v = c.vinculo;
    // Cleared first so that the early returns leave 0 in the caller's variable instead of an old
    // value.
    if (valor)
        *valor = Currency();
    if (!v.cdNivsal)
        return res;
    const auto it = c.tabelas.niveis.constFind(*v.cdNivsal);
    // A level code absent from the table reads as salary 0 and ends like a bond without a level:
    // no base is set, so the row keeps its own.
    const Currency salario = it == c.tabelas.niveis.cend() ? Currency() : it->salario;
    if (!(salario > Currency()))
        return res;
    const Currency hora = v.horasTrab >= 1 ? salario / v.horasTrab : Currency();
    res.base = hora;
    if (valor)
        *valor = hora;
    return res;
}

ResultadoItem CalculaHoraAulas(const ItemContext& c, const PayRow& linha)
{
    ResultadoItem res = BaseCalculoHoraAula(c, linha);
    // Called only for the capped quantity it may store; the whole-hour count is ignored because
    // class hours are paid with their decimals.
    horasComTeto(c, linha.quantidade, res);
    const Currency quantidade = res.quantidade.value_or(linha.quantidade);
    // QUANTIDADE with its decimals × the exact hourly value (salary / workload), rounded once
    const VinculoItem& v = c.vinculo;
    res.valor = Currency();
    // A base is set only when the bond has a level, so cdNivsal holds a value here. Working from
    // the salary avoids multiplying an already divided rate: 10.5 hours at 2000 over 200 give
    // 105.00. Without a base the amount stays 0.
    if (res.base && v.horasTrab >= 1) {
        const Currency salario = c.tabelas.niveis.value(*v.cdNivsal).salario;
        res.valor = arredonda(__int128(quantidade.raw()) * salario.raw(), __int128(S) * v.horasTrab);
    }
    return res;
}

} // namespace calculation
