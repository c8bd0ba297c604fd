// Income tax withheld: bases, band, the monthly (IR) and thirteenth (RD)
// amounts, the payslip's deductions and the autonomous worker's tax.

#include "calculation/ImpostosApoio.h"
#include "data/SomasSinalizadas.h"

#include <algorithm>

namespace calculation {

namespace irrf_detail {

using namespace impostos_apoio;
using sys::Currency;



// Matches the payroll type exactly, unlike somasMensais, which accepts a whole group of types
// through mesmoGrupo. A bond with rows in a different type alone therefore counts as having none,
// both here and when DeducoesIRRF looks for the bond that carries the deductions.
bool temLinhas(const ImpostoContext& c, const QString& matricula)
{
    for (const PayRow& r : c.item.folhas.linhas(matricula))
        if (naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha)
            return true;
    return false;
}

// Another bond of the person taxes the gross of all and has rows in the payroll.
bool outroVinculoTributaBruto(const ImpostoContext& c)
{
    for (const QString& m : vinculosPessoa(c)) {
        if (m == c.item.vinculo.matricula)
            continue;
        const VinculoImposto* v = c.dados.vinculo(m);
        // Both flags must hold. A bond with "S" that also deducts other bonds' tax does not take
        // the taxation away from this one, nor does a bond without rows in this payroll.
        if (v && v->irrfBruto2Vinculos == QLatin1String("S") && v->deduzirIrOutroVinc == QLatin1String("N")
            && temLinhas(c, m))
            return true;
    }
    return false;
}

// VL_TOTAL_DSP (or VL_TOTAL_PRO) of the rows of category `cprov` of `matriculas` passing `filtro`.
template <class F>
Currency soma(const ImpostoContext& c, const std::vector<QString>& matriculas, const char* cprov, bool credito,
              const PayRow* atual, F filtro)
{
    // Applies no test of competence or payroll type itself, so the filter must bound the rows. An
    // absent amount counts as zero.
    Currency s;
    for (const QString& m : matriculas)
        for (const PayRow& r : c.item.folhas.linhas(m))
            if (!mesmaLinha(r, atual) && cprovDe(c.item, r) == QLatin1String(cprov) && filtro(r))
                s += credito ? r.vlTotalPro.value_or(Currency()) : r.vlTotalDsp.value_or(Currency());
    return s;
}

std::vector<QString> outrosVinculos(const ImpostoContext& c)
{
    std::vector<QString> r;
    for (const QString& m : vinculosPessoa(c))
        if (m != c.item.vinculo.matricula)
            r.push_back(m);
    return r;
}

// The advance's contribution or tax (category `cprov`) of the thirteenth
// payroll in every competence before the current one, on the final.
Currency decimoParc1(const ImpostoContext& c, const char* cprov, TTipoDecimo td, const PayRow* atual)
{
    if (c.item.tipoFolha != QLatin1Char(kFolhaDecimo) || td != tdFinal)
        return Currency();
    const QString comp = c.item.ano + c.item.mes;
    // Year and month are joined as fixed-width text, so text order is date order: "202411" sorts
    // before "202412".
    return soma(c, {c.item.vinculo.matricula}, cprov, false, atual, [&](const PayRow& r) {
        return r.tipoFolha == QLatin1Char(kFolhaDecimo) && r.tipoDecimo == QLatin1Char(kDecimoAdiantamento)
            && r.anoRef + r.mesRef < comp;
    });
}

// Yields zero when no table version is in force. The amount per dependant and the count use the
// same table month, so they cannot come from different months.
Currency deducaoDependentes(const ImpostoContext& c, const IrrfVigente& tab)
{
    return tab.versao
        ? tab.versao->dedDep * NumDepend(c.dados, c.vinculo().cdFunciona, mesTabela(c.item.mes), c.item.ano, "S")
        : Currency();
}

// Steps shared by both bases: minus the dependants, the retiree's portion and
// the thirteenth advance's contribution; never below 0. With the simplified
// discount, `deducoesEventos` (the legal-deduction debits inside `salIr`), the
// dependants and the advance's contribution give way to the discount where it
// is greater.
Currency baseLiquida(const ImpostoContext& c, Currency salIr, TTipoDecimo td, const PayRow* atual,
                     std::optional<Currency> deducoesEventos = std::nullopt)
{
    const IrrfVigente tab = TabelaVigente(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes));
    // The retiree's portion stays out of this sum because the simplified discount does not replace
    // it; both branches below subtract it separately.
    const Currency legais = deducaoDependentes(c, tab) + decimoParc1(c, "IN", td, atual);
    Currency base = salIr - legais - DedAposentado(c, tab);
    if (deducoesEventos) {
        const Currency simplificado = DescontoSimplificado(tab);
        // salIr already has the event deductions taken out, so they are added back before the
        // discount is applied. With salIr 2700, event deductions 300 and dependants 100, a
        // discount of 500 beats 400 and the base is 2700 + 300 - 500 = 2500 instead of 2600.
        if (simplificado > *deducoesEventos + legais)
            base = salIr + *deducoesEventos - simplificado - DedAposentado(c, tab);
    }
    return std::max(base, Currency());
}

// A debit of an income-tax event that is a legal deduction (INSS, own scheme,
// alimony ...), not a reduction of the income itself.
Currency deducaoLegal(const ImpostoContext& c, const PayRow& r)
{
    // A debit that reduces the income yields zero here, so it stays subtracted in salIr and is
    // never added back for the discount or the reduction's income.
    return data::reduzRendimentoIrrf(cprovDe(c.item, r)) ? Currency() : r.vlTotalDsp.value_or(Currency());
}

// For an income-tax row baseCalculo holds a rate in percent, not an amount. A row whose action is
// not the calculated one keeps its stored rate, while deducaoDaBanda still picks the deduction
// from the base.
Currency taxaDaLinha(const ImpostoContext& c, const PayRow& linha, Currency base)
{
    if (linha.acao == QLatin1Char(kAcaoCalculada))
        return Faixa_IRRF(c.dados.tabelas, c.item.mes, c.item.ano, base);
    return linha.baseCalculo;
}

// The rate is applied to the whole base, and this amount takes back what the lower bands should
// not pay. With 0% up to 2000 and 10% above, the deduction is 200, so a base of 3000 gives 300 -
// 200 = 100.
Currency deducaoDaBanda(const ImpostoContext& c, Currency base)
{
    const IrrfVigente tab = TabelaVigente(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes));
    const FaixaIrrf* b = BandaIrrf(tab, base);
    return b ? b->deducao : Currency();
}

// The flagged sums of the month's rows SalIRRF reads: the income less every
// flagged debit, and the legal-deduction debits among those debits. None when
// another bond of the person takes the tax on the gross of all.
struct SomasMensais
{
    // For credits of 3000, a legal deduction of 300 and an income-reducing debit of 200, salIr is
    // 2500, deducoes is 300 and rendimento() gives 2800.
    Currency salIr;
    Currency deducoes;
    // The income before the legal deductions: the reduction's R.
    Currency rendimento() const { return salIr + deducoes; }
};

// An empty result means the tax belongs to another bond, which differs from sums that happen to be
// zero. Callers must test it before reading the sums.
std::optional<SomasMensais> somasMensais(const ImpostoContext& c, const PayRow* atual)
{
    if (outroVinculoTributaBruto(c))
        return std::nullopt;
    const VinculoImposto& v = c.vinculo();
    // Either the global setting or this bond's own flag is enough to widen the sums to all the
    // person's bonds.
    const bool todos = c.dados.configuracao.calcIrrfIndiv == QLatin1String("N") || v.irrfBruto2Vinculos == QLatin1String("S");
    const std::vector<QString> mats = todos ? vinculosPessoa(c) : std::vector<QString>{v.matricula};
    SomasMensais s;
    for (const QString& m : mats)
        for (const PayRow& r : c.item.folhas.linhas(m)) {
            const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
            // Thirteenth amounts are left out even when their event is flagged for income tax,
            // because somas13 collects them for separate taxation. The row being computed is
            // skipped so that a recalculation does not feed on its own earlier result.
            if (e && e->ir && !decimoRescisao(e->cprov) && !mesmaLinha(r, atual) && naCompetencia(r, c.item)
                && mesmoGrupo(r.tipoFolha, c.item.tipoFolha)) {
                s.salIr += r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
                s.deducoes += deducaoLegal(c, r);
            }
        }
    return s;
}

// The thirteenth's rows SalIRRF13 reads: the thirteenth (DP, DI) less its
// contributions (ID, PS), and the thirteenth alone (the reduction's R).
struct Somas13
{
    Currency salIr;
    Currency rendimento;
};

// Rows are chosen by category alone, without reading the event's income-tax flag.
Somas13 somas13(const ImpostoContext& c, const PayRow* atual)
{
    const VinculoImposto& v = c.vinculo();
    std::vector<QString> mats;
    // A flag that is neither "S" nor "N" leaves the list empty, and both sums are then zero.
    if (v.irrfBruto2Vinculos == QLatin1String("S"))
        mats = vinculosPessoa(c);
    else if (v.irrfBruto2Vinculos == QLatin1String("N"))
        mats = {v.matricula};
    Somas13 s;
    for (const QString& m : mats)
        for (const PayRow& r : c.item.folhas.linhas(m)) {
            const QString cp = cprovDe(c.item, r);
            const bool decimo = decimoRescisao(cp);
            if ((decimo || cp == QLatin1String("ID") || cp == QLatin1String("PS")) && !mesmaLinha(r, atual)
                && naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha) {
                // Credits count as positive and debits as negative, so the contributions lower
                // salIr through their sign. They do not enter rendimento, which must stay before
                // contributions.
                const Currency valor = r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
                s.salIr += valor;
                if (decimo)
                    s.rendimento += valor;
            }
        }
    return s;
}

// Reads the credit column of category AI on this bond alone; the callers subtract the result from
// the tax.
Currency abatimento(const ImpostoContext& c, const PayRow* atual)
{
    return soma(c, {c.item.vinculo.matricula}, "AI", true, atual,
                [&](const PayRow& r) { return naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha; });
}

} // namespace irrf_detail

using namespace irrf_detail;
using sys::Currency;

// Returns null when no band holds the base. The pointer refers into the table passed in, so that
// table must outlive its use.
const FaixaIrrf* BandaIrrf(const IrrfVigente& tabela, Currency base)
{
    const FaixaIrrf* achada = nullptr;
    for (const FaixaIrrf& f : tabela.faixas)
        if (f.valorMin <= base && base <= f.valorMax)
            achada = &f;
    return achada;
}

// The thirteenth never gets the simplified discount. For other payrolls the start is inclusive,
// and the text comparison needs a four-digit year and a two-digit month.
bool IrrfComDescontoSimplificado(const QString& ano, const QString& mes, QChar tipoFolha)
{
    return tipoFolha != QLatin1Char(kFolhaDecimo) && ano + mesTabela(mes) >= QLatin1String("202305");
}

// Takes a quarter of the highest ceiling among the zero-rate bands: a ceiling of 2000 gives 500. A
// table without such a band gives zero.
Currency DescontoSimplificado(const IrrfVigente& tabela)
{
    Currency limite;
    for (const FaixaIrrf& f : tabela.faixas)
        if (f.aliquota.isZero())
            limite = std::max(limite, f.valorMax);
    return limite * sys::Rate::ratio(1, 4);
}

Currency Faixa_IRRF(const TabelasImpostos& t, const QString& mes, const QString& ano, Currency salIr)
{
    const IrrfVigente tab = TabelaVigente(t, ano, mesTabela(mes));
    const FaixaIrrf* b = BandaIrrf(tab, salIr);
    return b ? b->aliquota : Currency();
}

int AnosCompletos(const QDate& nascimento, const QDate& fim)
{
    int anos = fim.year() - nascimento.year();
    // Takes off the year whose birthday has not yet come: from 15 June 1959 to 1 June 2024 is 65 -
    // 1 = 64.
    if (fim.month() < nascimento.month() || (fim.month() == nascimento.month() && fim.day() < nascimento.day()))
        --anos;
    return anos;
}

Currency DedAposentado(const ImpostoContext& c, const IrrfVigente& tabela)
{
    const VinculoImposto& v = c.vinculo();
    if (!tabela.versao || !v.aposentado || !v.dataNasc.isValid())
        return Currency();
    const QDate primeiro(c.item.ano.toInt(), mesTabela(c.item.mes).toInt(), 1);
    // Age is measured on the first day after the competence. For June 2024 that is 1 July 2024, so
    // a birth on 1 July 1959 gives 65 and earns the portion, while 2 July 1959 gives 64 and does
    // not.
    const QDate diaSeguinte = primeiro.addMonths(1);
    return AnosCompletos(v.dataNasc, diaSeguinte) > 64 ? tabela.versao->depApon : Currency();
}

Currency SalIRRF(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual)
{
    const std::optional<SomasMensais> s = somasMensais(c, atual);
    if (!s)
        return Currency();
    if (!IrrfComDescontoSimplificado(c.item.ano, c.item.mes, c.item.tipoFolha))
        return baseLiquida(c, s->salIr, TipoDecimo, atual);
    // Passing the event deductions is what switches on the comparison with the simplified discount
    // in baseLiquida; the call above omits them and keeps the legal deductions.
    return baseLiquida(c, s->salIr, TipoDecimo, atual, s->deducoes);
}

// Uses the same rows as SalIRRF, so income and base always describe the same bonds and payrolls.
// Pass the same excluded row to both.
Currency RendimentoIRRF(const ImpostoContext& c, const PayRow* atual)
{
    const std::optional<SomasMensais> s = somasMensais(c, atual);
    return s ? s->rendimento() : Currency();
}

// Passes no event deductions, so the thirteenth's base is always built from the legal deductions.
Currency SalIRRF13(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual)
{
    return baseLiquida(c, somas13(c, atual).salIr, TipoDecimo, atual);
}

Currency RendimentoIRRF13(const ImpostoContext& c, const PayRow* atual)
{
    return somas13(c, atual).rendimento;
}

Currency ReducaoIRRF(const TabelasImpostos& t, const QString& ano, const QString& mes, Currency rendimento,
                     Currency imposto)
{
    // Besides having nothing to reduce, a negative tax must not reach std::clamp below, whose
    // upper bound may not be less than its lower bound.
    if (imposto <= Currency())
        return Currency();
    const std::optional<VersaoReducaoIrrf> v = ReducaoVigente(t, ano, mes);
    if (!v)
        return Currency();
    // At or below this limit the reduction is the full maximum, capped at the tax so that the
    // result cannot go negative.
    if (rendimento <= v->limiteIsencao)
        return std::min(imposto, v->reducaoMaxima);
    if (rendimento > v->limiteSuperior)
        return Currency();
    // Between the limits the reduction shrinks as income grows. With a fixed part of 900 and 10%,
    // an income of 6000 gives 900 - 600 = 300; a tax of 250 caps it at 250.
    const Currency formula = v->parcelaFixa - rendimento * sys::Rate::percent(v->percentual);
    return std::clamp(formula, Currency(), imposto);
}

ResultadoItem CalculaIRRF(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    ResultadoItem r;
    // The row itself is passed to this and the sums below, so the amount it held before does not
    // count as tax already withheld.
    const Currency salir = SalIRRF(c, TipoDecimo, &linha);
    if (salir > Currency()) {
        const Currency taxa = taxaDaLinha(c, linha, salir);
        // The row's base receives the rate in percent. When the taxable base is zero this is not
        // reached and the result leaves the base unset.
        r.base = taxa;
        const bool conjunto = c.dados.configuracao.calcIrrfIndiv == QLatin1String("N");
        const QChar tipo = c.item.tipoFolha;
        const Currency outVinc = conjunto
            ? soma(c, outrosVinculos(c), "IR", false, &linha,
                   [&](const PayRow& x) { return naCompetencia(x, c.item) && x.tipoFolha == tipo; })
            : Currency();
        // The tax on the month's combined base, less the reduction on the combined income, before
        // what other bonds and payrolls of the month withheld.
        const Currency tabela = salir * sys::Rate::percent(taxa) - deducaoDaBanda(c, salir);
        // The reduction is gauged on the income before legal deductions, not on salir, and is
        // capped by the table tax before anything already withheld is subtracted.
        const Currency reducao
            = ReducaoIRRF(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes), RendimentoIRRF(c, &linha), tabela);
        const Currency total = (tabela - reducao) - outVinc - abatimento(c, &linha);
        const Currency parc1 = decimoParc1(c, "IR", TipoDecimo, &linha);
        const std::vector<QString> escopo = conjunto ? vinculosPessoa(c) : std::vector<QString>{c.item.vinculo.matricula};
        Currency outras;
        // An ordinary payroll subtracts the tax withheld by the month's other payroll types,
        // leaving out the thirteenth and the vacation advance. The vacation advance itself matches
        // neither branch, so outras stays zero for it.
        if (tipo != QLatin1Char(kFolhaDecimo) && tipo != QLatin1Char(kFolhaAdiantamentoFerias))
            outras = soma(c, escopo, "IR", false, &linha, [&](const PayRow& x) {
                return naCompetencia(x, c.item) && x.tipoFolha != tipo && x.tipoFolha != QLatin1Char(kFolhaDecimo)
                    && x.tipoFolha != QLatin1Char(kFolhaAdiantamentoFerias);
            });
        else if (tipo == QLatin1Char(kFolhaDecimo) && TipoDecimo == tdFinal)
            // The bond's own advance rows are subtracted once, as parc1 above.
            outras = soma(c, escopo, "IR", false, &linha, [&](const PayRow& x) {
                // Covers earlier months of the same year; the current month is excluded by the
                // strict comparison.
                return x.tipoFolha == QLatin1Char(kFolhaDecimo) && x.anoRef == c.item.ano && x.mesRef < c.item.mes
                    && !(x.matricula == c.item.vinculo.matricula && x.tipoDecimo == QLatin1Char(kDecimoAdiantamento));
            });
        // Earlier withholdings can bring the tax down to zero but never turn it into a refund: a
        // total of 350 against 400 already withheld gives 0.
        r.valor = total > Currency() ? std::max(total - parc1 - outras, Currency()) : Currency();
    }
    // Tested on what remains after all subtractions, with exactly 10 also dropped. The rate stored
    // in the base is kept.
    if (c.dados.configuracao.notDescIrrfMenos10 && r.valor <= Currency::fromUnits(10))
        r.valor = Currency();
    return r;
}

ResultadoIrrf13 CalculaIRRF13(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo)
{
    ResultadoIrrf13 r;
    const Currency base = SalIRRF13(c, TipoDecimo, &linha);
    // The thirteenth's base is returned with its bond and payroll even when it is zero.
    r.bases = BaseIrrf13{c.item.vinculo.matricula, c.item.ano, c.item.mes, c.item.tipoFolha, base};
    const Currency taxa = taxaDaLinha(c, linha, base);
    r.linha.base = taxa;
    // Here the bond's own flag decides whether other bonds' tax is subtracted, whereas CalculaIRRF
    // follows the global calcIrrfIndiv setting.
    const Currency outVinc = c.vinculo().deduzirIrOutroVinc == QLatin1String("S")
        ? soma(c, outrosVinculos(c), "IR", false, &linha,
               [&](const PayRow& x) { return naCompetencia(x, c.item) && x.tipoFolha == c.item.tipoFolha; })
        : Currency();
    const Currency tabela = base * sys::Rate::percent(taxa) - deducaoDaBanda(c, base);
    const Currency reducao
        = ReducaoIRRF(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes), RendimentoIRRF13(c, &linha), tabela);
    const Currency total = tabela - reducao - outVinc - abatimento(c, &linha);
    const Currency parc1 = decimoParc1(c, "IR", TipoDecimo, &linha);
    // A zero base can make the total negative through the band's deduction, so the amount is held
    // at zero here and again after the advance's tax.
    r.linha.valor = total > Currency() ? std::max(total - parc1, Currency()) : Currency();
    return r;
}

Currency DeducoesIRRF(const ImpostoContext& c, std::optional<Currency> deducoesEventos)
{
    if (outroVinculoTributaBruto(c))
        return Currency();
    // Gives the person's deductions to a single bond, so that they are not repeated on each
    // payslip. If no bond has rows, the loop ends without returning and this bond receives them.
    for (const QString& m : vinculosPessoa(c)) // registration order: the first with rows
        if (temLinhas(c, m)) {
            if (m != c.item.vinculo.matricula)
                return Currency();
            break;
        }
    const IrrfVigente tab = TabelaVigente(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes));
    if (!tab.versao)
        return Currency();
    const Currency dependentes = deducaoDependentes(c, tab);
    if (!IrrfComDescontoSimplificado(c.item.ano, c.item.mes, c.item.tipoFolha))
        return dependentes + DedAposentado(c, tab);
    // Without a sum from the caller, it is built from this bond's rows of exactly this payroll
    // type. With debits of 300, dependants 100 and a discount of 500, the result below is the
    // greater of 100 and 500 - 300, that is 200, before the retiree's portion.
    if (!deducoesEventos) {
        deducoesEventos = Currency();
        for (const PayRow& r : c.item.linhas()) {
            const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
            if (e && e->ir && naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha)
                *deducoesEventos += deducaoLegal(c, r);
        }
    }
    // The flagged sum already holds the legal-deduction debits: the discount
    // replaces them and the dependants where it is greater.
    return std::max(dependentes, DescontoSimplificado(tab) - *deducoesEventos) + DedAposentado(c, tab);
}

// Ano and mes go to the table lookup as given, without mesTabela, so the caller must pass a month
// the tables know.
Currency CalculaIRRF_Autonomo(const TabelasImpostos& t, const QString& Ano, const QString& mes, int Dependentes,
                              Currency Bruto, Currency Previdencia)
{
    const IrrfVigente tab = TabelaVigente(t, Ano, mes);
    const Currency dedDep = tab.versao ? tab.versao->dedDep : Currency();
    Currency deducoes = Previdencia + dedDep * Dependentes;
    // The discount replaces the contribution and the dependants together when it is greater; the
    // two are never added.
    if (IrrfComDescontoSimplificado(Ano, mes, QChar(kFolhaNormal)))
        deducoes = std::max(deducoes, DescontoSimplificado(tab));
    const Currency base = Bruto - deducoes;
    const FaixaIrrf* b = BandaIrrf(tab, base);
    // Deductions above the gross make the base negative; a base that no band holds yields no tax.
    if (!b)
        return Currency();
    const Currency imposto = base * sys::Rate::percent(b->aliquota) - b->deducao;
    // The reduction is measured on the gross, before deductions, and cannot exceed the tax.
    return imposto - ReducaoIRRF(t, Ano, mes, Bruto, imposto);
}

} // namespace calculation
