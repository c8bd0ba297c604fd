// The INSS contribution: bases, band rate, ceiling and the amount of the
// monthly (IN) and thirteenth-salary (ID) rows.

#include "calculation/ImpostosApoio.h"

#include <algorithm>

namespace calculation {

namespace inss_detail {

using namespace impostos_apoio;
using sys::Currency;



// Net amount of one row; a missing total counts as zero. Debit rows that enter a base therefore
// lower it: a credit of 1,000 and a debit of 200 add up to 800.
Currency credMenosDeb(const PayRow& r)
{
    return r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
}

// A registration without a loaded bond counts as outside the regime, so callers can pass any
// registration without checking it first.
bool regimeGeral(const ImpostoContext& c, const QString& matricula)
{
    const VinculoImposto* v = c.dados.vinculo(matricula);
    return v && v->regPrev == QLatin1Char('1');
}

// One row of any event is enough; the amounts are not looked at.
bool temLinhas(const ImpostoContext& c, const QString& matricula, QChar tipoFolha)
{
    for (const PayRow& r : c.item.folhas.linhas(matricula))
        if (naCompetencia(r, c.item) && r.tipoFolha == tipoFolha)
            return true;
    return false;
}

// VL_TOTAL_DSP of the IN rows of `matricula` passing `filtro`.
template <class F>
Currency somaIN(const ImpostoContext& c, const QString& matricula, const PayRow* atual, F filtro)
{
    Currency s;
    // `atual` is the row being calculated. Leaving it out keeps its stored amount from being
    // deducted from its own new value when a payroll is recalculated.
    for (const PayRow& r : c.item.folhas.linhas(matricula))
        if (!mesmaLinha(r, atual) && cprovDe(c.item, r) == QLatin1String("IN") && filtro(r))
            s += r.vlTotalDsp.value_or(Currency());
    return s;
}

Currency tetoVigente(const ImpostoContext& c)
{
    const auto t = TabelaVigente(c.dados.tabelas.inss, c.item.ano, mesTabela(c.item.mes));
    // The ceiling is read from the first band only. With no table in force, or no ceiling on that
    // band, it is zero, and aplicaTeto then lets no positive amount through.
    return t.empty() ? Currency() : t.front().tetoMax.value_or(Currency());
}

// The row's rate and the contribution on `base` before the ceiling: the
// table's on a calculated row (progressive from March 2020, its effective rate
// shown), the typed rate on the whole base otherwise; 11 % on the whole base
// for an autonomous worker's bond type in every case.
struct Contribuicao
{
    Currency taxa;
    Currency valor;
};

Contribuicao contribuicao(const ImpostoContext& c, const PayRow& linha, Currency base)
{
    if (c.vinculo().autonomo) {
        const Currency taxa = Currency::fromUnits(11);
        return {taxa, base * sys::Rate::percent(taxa)};
    }
    if (linha.acao == QLatin1Char(kAcaoCalculada)) {
        const TabelasImpostos& t = c.dados.tabelas;
        const Currency taxa = FaixaInss(t, c.item.mes, c.item.ano, c.item.vinculo.matricula, c.item.tipoFolha, base);
        // The amount comes from the bands themselves, not from `taxa`, which is already rounded to
        // three places and would give a slightly different contribution.
        if (InssProgressivo(c.item.ano, c.item.mes))
            return {taxa, ContribuicaoInss(t, c.item.mes, c.item.ano, base)};
        return {taxa, base * sys::Rate::percent(taxa)};
    }
    // On a typed row `baseCalculo` holds the percentage, not an amount; calculaINSS and
    // calculaINSS13 hand the rate back in the result's `base` in the same way.
    return {linha.baseCalculo, base * sys::Rate::percent(linha.baseCalculo)};
}

// The ceiling with what was contributed at another employer.
Currency aplicaTeto(Currency insslocal, Currency inssoutro, Currency teto, Currency outrasFolhas)
{
    if (!inssoutro.isZero()) {
        // With 500 here, 400 at the other employer, a ceiling of 800 and 100 in other payrolls,
        // 900 passes the ceiling and 800 - 400 - 100 = 300 is left. The result is negative when
        // the other employer alone exceeds the ceiling; both callers turn that into zero at the
        // end.
        const Currency total = insslocal + inssoutro > teto ? teto - inssoutro - outrasFolhas : insslocal;
        return std::min(total, teto);
    }
    return std::min(insslocal, teto);
}

// The contribution of the thirteenth advance of the bond in the
// competences before `antesDe` ("YYYYMM") and from `desde` ("YYYYMM").
Currency inssDecimoParc1(const ImpostoContext& c, const PayRow* atual, const QString& desde)
{
    // Competences are compared as text, which follows the calendar only while the year has four
    // digits and the month two. An advance in the current competence is not counted.
    const QString atualComp = c.item.ano + c.item.mes;
    return somaIN(c, c.item.vinculo.matricula, atual, [&](const PayRow& r) {
        const QString comp = r.anoRef + r.mesRef;
        return r.tipoFolha == QLatin1Char(kFolhaDecimo) && r.tipoDecimo == QLatin1Char(kDecimoAdiantamento)
            && comp < atualComp && comp >= desde;
    });
}

} // namespace inss_detail

using namespace inss_detail;
using sys::Currency;

// A text comparison of "YYYYMM": "202002" still uses a single rate on the whole base, "202003" is
// the first competence worked out band by band.
bool InssProgressivo(const QString& ano, const QString& mes)
{
    return ano + mesTabela(mes) >= QLatin1String("202003");
}

namespace inss_detail {

// Both limits of a band are inclusive, and if two bands match, the later one wins. A base outside
// every band gets a zero rate.
Currency taxaDaFaixa(const std::vector<LinhaInss>& tabela, Currency salinss)
{
    Currency taxa;
    for (const LinhaInss& l : tabela)
        if (l.minimo <= salinss && salinss <= l.maximo)
            taxa = l.servPerc;
    return taxa;
}

// Each band from the previous band's upper limit (0 for the first) to its own,
// summed exactly (amount x percent in units of 10^-10) and rounded once. A base
// below the first band's lower limit is in no band and pays nothing, as before.
Currency progressiva(const std::vector<LinhaInss>& tabela, Currency base)
{
    if (tabela.empty() || base < tabela.front().minimo)
        return Currency();
    __int128 soma = 0;
    Currency anterior;
    // The bands must come in ascending order. With 7.5% up to 1,000 and 9% up to 2,000, a base of
    // 1,500 pays 75 on the first 1,000 and 45 on the next 500, 120 in all. A base of 2,500 pays 75
    // + 90 = 165, since nothing above the last limit is charged.
    for (const LinhaInss& l : tabela) {
        const Currency ate = std::min(base, l.maximo);
        if (ate > anterior)
            soma += static_cast<__int128>((ate - anterior).raw()) * l.servPerc.raw();
        anterior = std::max(anterior, l.maximo);
        if (anterior >= base)
            break;
    }
    // Amount and rate each carry the factor Scale, so dividing by one Scale and by the 100 of the
    // percentage leaves a raw Currency. The 128-bit sum leaves room for these products before the
    // single rounding.
    return Currency::fromRaw(sys::divRoundHalfEven(soma, static_cast<__int128>(100) * Currency::Scale));
}

} // namespace inss_detail

Currency ContribuicaoInss(const TabelasImpostos& t, const QString& mes, const QString& ano, Currency base)
{
    if (!(base > Currency()))
        return Currency();
    const std::vector<LinhaInss> tabela = TabelaVigente(t.inss, ano, mesTabela(mes));
    if (!InssProgressivo(ano, mes))
        return base * sys::Rate::percent(taxaDaFaixa(tabela, base));
    return progressiva(tabela, base);
}

Currency FaixaInss(const TabelasImpostos& t, const QString& mes, const QString& ano, const QString&, QChar,
                   Currency salinss)
{
    const std::vector<LinhaInss> tabela = TabelaVigente(t.inss, ano, mesTabela(mes));
    // A zero or negative base takes the plain band lookup, which also keeps the division below
    // from dividing by zero.
    if (!InssProgressivo(ano, mes) || !(salinss > Currency()))
        return taxaDaFaixa(tabela, salinss);
    // contribution / base x 100 at three places
    const Currency valor = progressiva(tabela, salinss);
    // Continuing the example of 120 on a base of 1,500: 120 x 100 x 1,000 / 1,500 = 8,000
    // thousandths, an effective rate of 8.000%.
    const std::int64_t milesimos = sys::divRoundHalfEven(static_cast<__int128>(valor.raw()) * 100 * 1000, salinss.raw());
    return Currency::fromScaled(milesimos, 3);
}

Currency TetoMaximoINSS(const TabelasImpostos& t, const QString& ano, const QString& mes)
{
    const auto tab = TabelaVigente(t.inss, ano, mes);
    return tab.empty() ? Currency() : tab.front().tetoMax.value_or(Currency());
}

// False when another bond of the person is flagged 'S', belongs to `regime` and has rows in this
// same payroll type and competence. The current bond's own flag and regime play no part.
bool verifica_inssvinc(const ImpostoContext& c, QChar regime)
{
    for (const QString& m : vinculosPessoa(c)) {
        if (m == c.item.vinculo.matricula)
            continue;
        const VinculoImposto* v = c.dados.vinculo(m);
        if (v && v->inssBruto2Vinculos == QLatin1String("S") && v->regPrev == regime
            && temLinhas(c, m, c.item.tipoFolha))
            return false;
    }
    return true;
}

Currency SalInss(const ImpostoContext& c)
{
    // Outside the individual mode, a bond flagged 'S' or 'N' sums the pay of all the person's
    // bonds of regime '1'. Giving this bond a base next to such a flagged bond would charge the
    // same pay twice.
    if (!verifica_inssvinc(c, QChar('1')))
        return Currency();
    const VinculoImposto& v = c.vinculo();
    const auto entra = [&](const PayRow& r) {
        // Events that decimoRescisao recognises are left out here and are the only ones SalInss13
        // takes, so no row enters both bases.
        const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
        return e && e->inss && !decimoRescisao(e->cprov) && naCompetencia(r, c.item);
    };
    Currency base;
    // The individual mode looks only at the bond's own rows and the exact payroll type; the
    // person-wide sum further down accepts every type that mesmoGrupo puts together with the
    // current one.
    if (c.dados.configuracao.calcInssIndiv) {
        if (!regimeGeral(c, v.matricula))
            return base;
        for (const PayRow& r : c.item.linhas())
            if (entra(r) && r.tipoFolha == c.item.tipoFolha)
                base += credMenosDeb(r);
        return base;
    }
    if (v.inssBruto2Vinculos != QLatin1String("S") && v.inssBruto2Vinculos != QLatin1String("N"))
        return base;
    for (const QString& m : vinculosPessoa(c)) {
        if (!regimeGeral(c, m))
            continue;
        for (const PayRow& r : c.item.folhas.linhas(m))
            if (entra(r) && mesmoGrupo(r.tipoFolha, c.item.tipoFolha))
                base += credMenosDeb(r);
    }
    return base;
}

// Here the flag chooses the scope: 'S' sums all the person's bonds of regime '1', 'N' only this
// bond's rows without testing its regime, and any other value gives a zero base. Events need not
// be marked for INSS.
Currency SalInss13(const ImpostoContext& c)
{
    const VinculoImposto& v = c.vinculo();
    const auto entra = [&](const PayRow& r) {
        const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
        return e && decimoRescisao(e->cprov) && naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha;
    };
    Currency base;
    if (v.inssBruto2Vinculos == QLatin1String("S")) {
        for (const QString& m : vinculosPessoa(c)) {
            if (!regimeGeral(c, m))
                continue;
            for (const PayRow& r : c.item.folhas.linhas(m))
                if (entra(r))
                    base += credMenosDeb(r);
        }
    } else if (v.inssBruto2Vinculos == QLatin1String("N")) {
        for (const PayRow& r : c.item.linhas())
            if (entra(r))
                base += credMenosDeb(r);
    }
    return base;
}

// Contribution already withheld elsewhere that must share the ceiling with this row. What counts
// as elsewhere depends on the payroll type: nothing for a vacation advance or a thirteenth that is
// not final, other final thirteenths for a final one, and the competence's other payrolls for the
// rest.
Currency InssOutrasFolhas(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual)
{
    const QChar tipo = c.item.tipoFolha;
    const QString& mat = c.item.vinculo.matricula;
    Currency s;
    if (tipo == QLatin1Char(kFolhaAdiantamentoFerias))
        return s;
    if (tipo == QLatin1Char(kFolhaDecimo)) {
        if (TipoDecimo != tdFinal)
            return s;
        const auto decimoFinal = [](const PayRow& r) {
            return r.tipoFolha == QLatin1Char(kFolhaDecimo) && r.tipoDecimo == QLatin1Char(kDecimoFinal);
        };
        // The bond's own final thirteenths count only from earlier months of the same year, while
        // those of the person's other bonds count only from the current competence.
        if (regimeGeral(c, mat))
            s += somaIN(c, mat, atual, [&](const PayRow& r) {
                return decimoFinal(r) && r.anoRef == c.item.ano && r.mesRef < c.item.mes;
            });
        for (const QString& m : vinculosPessoa(c))
            if (m != mat && regimeGeral(c, m))
                s += somaIN(c, m, atual, [&](const PayRow& r) { return decimoFinal(r) && naCompetencia(r, c.item); });
        return s;
    }
    for (const QString& m : vinculosPessoa(c)) {
        if (!regimeGeral(c, m))
            continue;
        s += somaIN(c, m, atual, [&](const PayRow& r) {
            return naCompetencia(r, c.item) && r.tipoFolha != tipo && r.tipoFolha != QLatin1Char(kFolhaDecimo)
                && r.tipoFolha != QLatin1Char(kFolhaAdiantamentoFerias);
        });
        // Rows of the same payroll type count only from the other bonds; the current bond's own
        // belong to the payroll being calculated.
        if (m != mat)
            s += somaIN(c, m, atual, [&](const PayRow& r) { return naCompetencia(r, c.item) && r.tipoFolha == tipo; });
    }
    return s;
}

namespace inss_detail {

// VL_TOTAL_DSP of the IN rows of the person's other bonds in the payroll (any regime).
Currency inssTotalOutVinc(const ImpostoContext& c, const PayRow* atual)
{
    Currency s;
    for (const QString& m : vinculosPessoa(c))
        if (m != c.item.vinculo.matricula)
            s += somaIN(c, m, atual,
                        [&](const PayRow& r) { return naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha; });
    return s;
}

} // namespace inss_detail

// Order matters: the band contribution is first reduced by the other payrolls, then limited by the
// ceiling, then adjusted for the other bonds, and only at the end is the thirteenth's advance
// taken off.
ResultadoItem calculaINSS(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    const VinculoImposto& v = c.vinculo();
    const bool indiv = c.dados.configuracao.calcInssIndiv;
    const Currency sinss = SalInss(c);
    const auto [taxa, contribuido] = contribuicao(c, linha, sinss);
    Currency insslocal = contribuido;
    const Currency outras = InssOutrasFolhas(c, TipoDecimo, &linha);
    // In the individual mode the other payrolls are not deducted from the contribution, though
    // they still use up the ceiling below.
    if (!indiv)
        insslocal -= outras;
    const Currency totalOutVinc = inssTotalOutVinc(c, &linha);
    const Currency inssoutro = v.inssOutro.value_or(Currency());
    const Currency teto = tetoVigente(c);
    Currency valor = aplicaTeto(insslocal, inssoutro, teto, outras);
    if (!v.deduzirInssOutroVinc) {
        // With 900 due, 300 withheld in other payrolls and a ceiling of 800, the 600 left after
        // the deduction would bring the total to 900, so it is cut to 500.
        if (valor + outras > teto)
            valor = teto - outras;
    } else if (!indiv) {
        valor -= totalOutVinc;
    }
    Currency parc1;
    if (c.item.tipoFolha == QLatin1Char(kFolhaDecimo) && TipoDecimo == tdFinal)
        parc1 = inssDecimoParc1(c, &linha, c.item.ano + QStringLiteral("01"));
    ResultadoItem r;
    r.base = taxa;
    // The advance comes off after the ceiling: 500 less an advance of 300 leaves 200, and an
    // advance of 600 leaves zero, never a negative deduction.
    r.valor = valor > Currency() ? std::max(valor - parc1, Currency()) : Currency();
    return r;
}

// Unlike the monthly row, this one reads neither InssOutrasFolhas nor the individual mode; only
// the other bonds' IN rows in the same payroll compete for the ceiling.
ResultadoItem calculaINSS13(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    const VinculoImposto& v = c.vinculo();
    const Currency sinss = SalInss13(c);
    const auto [taxa, insslocal] = contribuicao(c, linha, sinss);
    const Currency totalOutVinc = inssTotalOutVinc(c, &linha);
    const Currency inssoutro = v.inssOutro.value_or(Currency());
    const Currency teto = tetoVigente(c);
    Currency valor = aplicaTeto(insslocal, inssoutro, teto, Currency());
    // The other bonds' contribution is either deducted in full or only kept within the ceiling.
    // With 600 here, 300 there and a ceiling of 800, the first way gives 300 and the second 500.
    if (v.deduzirInssOutroVinc)
        valor -= totalOutVinc;
    else if (valor + totalOutVinc > teto)
        valor = teto - totalOutVinc;
    Currency parc1;
    if (c.item.tipoFolha == QLatin1Char(kFolhaDecimo) && TipoDecimo == tdFinal)
        parc1 = inssDecimoParc1(c, &linha, QString());
    ResultadoItem r;
    r.base = taxa;
    // A larger advance would leave a negative deduction: floored at 0, as the monthly row.
    r.valor = valor > Currency() ? std::max(valor - parc1, Currency()) : Currency();
    return r;
}

} // namespace calculation
