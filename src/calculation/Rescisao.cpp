#include "calculation/Rescisao.h"

#include "calculation/ItensApoio.h"
#include "calculation/NovaLinha.h"
#include "data/FuncaoGeral.h"

#include <algorithm>

namespace calculation {

using sys::Currency;

namespace rescisao_detail {

bool categoriaFpDp(const QString& cprov)
{
    return cprov == QLatin1String("FP") || cprov == QLatin1String("DP");
}

// The rows of the bond in competence `comp` ("YYYYMM"): those of the item
// routines' loads when they hold that month for the bond (they hold whole
// months), else those the rescission loads read for the month before the dismissal.
std::vector<const PayRow*> linhasDoMesRescisao(const RescisaoContext& c, const QString& comp)
{
    std::vector<const PayRow*> r;
    for (const PayRow& l : c.item.linhas())
        if (l.anoRef + l.mesRef == comp)
            r.push_back(&l);
    if (r.empty())
        for (const PayRow& l : c.dados.mesAnteriorDeslig.value(c.item.vinculo.matricula))
            if (l.anoRef + l.mesRef == comp)
                r.push_back(&l);
    return r;
}

// Credits minus debits, nulls as 0.
Currency saldoLinha(const PayRow& r)
{
    return r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
}

std::optional<PayRow> linhaDecimoRescisao(const ImpostoContext& c, const char* cprov, Currency salario)
{
    const EventoItem* ev = apoio::primeiroEventoDe(c.item.tabelas, QLatin1String(cprov));
    if (!ev)
        return std::nullopt;
    const ItemContext& i = c.item;
    PayRow r = novaLinhaDoVinculo(i, *ev);
    r.baseCalculo = FaixaInss(c.dados.tabelas, i.mes, i.ano, i.vinculo.matricula, i.tipoFolha, salario);
    r.tipoProv = QChar(kDesconto);
    r.vlTotalDsp = Currency();
    r.operacao = QChar(kOperacaoPercentual);
    r.fixo = QChar(kFixo);
    return r;
}

} // namespace rescisao_detail

using namespace rescisao_detail;

QString CompetenciaBaseRescisao(const QDate& deslig)
{
    if (!deslig.isValid())
        return {};
    return FuncaoGeral::CompAnterior(deslig.toString(QStringLiteral("yyyyMM")));
}

Currency base_rescisao(const RescisaoContext& c, QChar regPrev, bool ferias, bool s13, const PayRow* atual)
{
    const QString comp = CompetenciaBaseRescisao(c.dataDeslig());
    if (comp.isEmpty())
        return {};
    // The general regime is 'G' for some callers and the bond type's '1' for others.
    const bool geral = regPrev == QLatin1Char('G') || regPrev == QLatin1Char('1');
    Currency total;
    for (const PayRow* r : linhasDoMesRescisao(c, comp)) {
        if (r->tipoFolha != c.item.tipoFolha || apoio::mesma(*r, atual))
            continue;
        const EventoItem* e = c.item.tabelas.evento(r->cdProvento);
        if (!e || categoriaFpDp(e->cprov))
            continue;
        if (!ferias && !s13 && !(geral ? e->inss : e->acPmss))
            continue;
        if (ferias && !c.dados.eventosAcum3Ferias.count(e->codigo))
            continue;
        if (s13 && !e->acum13)
            continue;
        total += saldoLinha(*r);
    }
    return total;
}

Currency base_terco_prop(const ItemContext& c, const PayRow* atual)
{
    Currency total;
    for (const PayRow& r : c.linhas())
        if (apoio::naCompetencia(r, c.ano, c.mes) && r.tipoFolha == c.tipoFolha && r.cprov == QLatin1String("FP")
            && !apoio::mesma(r, atual))
            total += r.vlTotalPro.value_or(Currency());
    return total;
}

Currency base_terco_ferias(const ItemContext& c, const PayRow* atual)
{
    bool temTerco = false;
    for (const PayRow& r : c.linhas())
        if (apoio::naCompetencia(r, c.ano, c.mes) && r.tipoFolha == c.tipoFolha && r.cprov == QLatin1String("UT"))
            temTerco = true;
    Currency total;
    for (const PayRow& r : c.linhas()) {
        if (!apoio::naCompetencia(r, c.ano, c.mes) || r.tipoFolha != c.tipoFolha || apoio::mesma(r, atual))
            continue;
        const bool ferias = r.cprov == QLatin1String("FP") || r.cprov == QLatin1String("FI")
                            || (!temTerco && r.cprov == QLatin1String("FE"));
        if (ferias)
            total += r.vlTotalPro.value_or(Currency());
    }
    return total;
}

int anosCompletosServico(const QDate& admissao, const QDate& deslig)
{
    if (!admissao.isValid() || !deslig.isValid() || deslig < admissao)
        return 0;
    // The day after the last day worked closes the year that began on the admission's day.
    const QDate fim = deslig.addDays(1);
    int anos = fim.year() - admissao.year();
    while (anos > 0 && admissao.addYears(anos) > fim)
        --anos;
    return anos;
}

int diasAvisoPrevio(const QString& tipoRescisao, const QDate& admissao, const QDate& deslig)
{
    if (tipoRescisao.trimmed() != QLatin1String("2"))
        return 30;
    return std::min(30 + 3 * anosCompletosServico(admissao, deslig), 90);
}

ResultadoItem calcula_aviso_previo(const RescisaoContext& c, Currency salario, const QDate& admissao,
                                   const QDate& deslig)
{
    ResultadoItem res;
    const int dias = diasAvisoPrevio(c.tipoRescisao(), admissao, deslig);
    res.quantidade = Currency::fromUnits(dias);
    res.valor = salario * sys::Rate::ratio(dias, 30);
    return res;
}

Currency calcula_terco_prop(Currency salario)
{
    return salario / 3;
}

Currency calcula_ferias_indenizadas(Currency salario)
{
    return salario / 12;
}

Currency calcula_ferias_indenizadas(Currency salario, std::int64_t meses)
{
    if (meses <= 1)
        return calcula_ferias_indenizadas(salario);
    return salario * sys::Rate::ratio(meses, 12);
}

Currency calcula_13_indenizado(Currency salario)
{
    return salario / 12;
}

QDate inicioPeriodoAtual(const QDate& admissao, const QDate& deslig)
{
    if (!admissao.isValid() || !deslig.isValid() || deslig < admissao)
        return admissao;
    const QDate fim = deslig.addDays(1);
    QDate inicio = admissao;
    // addYears turns 29 February into 28 February, which then stays.
    while (inicio.addYears(1) <= fim)
        inicio = inicio.addYears(1);
    return inicio;
}

ResultadoItem calcula_ferias_prop(const ItemContext&, Currency salario, const QDate& dta_admiss,
                                  const QDate& dta_deslig)
{
    ResultadoItem res;
    int meses = 0;
    if (dta_admiss.isValid() && dta_deslig.isValid()) {
        const QDate inicio = inicioPeriodoAtual(dta_admiss, dta_deslig);
        // The dismissal on the period's last day completes it: nothing proportional is left.
        if (inicio <= dta_deslig)
            meses = FuncaoGeral::MesesEntreDatasCLT(inicio, dta_deslig);
    }
    res.quantidade = Currency::fromUnits(meses);
    res.valor = salario * sys::Rate::ratio(meses, 12);
    return res;
}

ResultadoItem calcula_dec_prop(const RescisaoContext& c, Currency salario, const QDate& dta_admissao,
                               const QDate& dta_deslig, const PayRow* atual)
{
    ResultadoItem res;
    if (c.dados.decProporcional == QLatin1String("01")) {
        int meses = 0;
        if (dta_admissao.isValid() && dta_deslig.isValid()) {
            const QDate inicio = std::max(dta_admissao, QDate(dta_deslig.year(), 1, 1));
            meses = std::min(FuncaoGeral::MesesEntreDatasCLT(inicio, dta_deslig), 12);
        }
        res.quantidade = Currency::fromUnits(meses);
        res.valor = salario * sys::Rate::ratio(meses, 12);
        return res;
    }
    Currency base;
    std::set<QString> competencias;
    for (const PayRow& r : c.item.linhas()) {
        if (r.anoRef != c.item.ano || QStringLiteral("PAF").contains(r.tipoFolha) || apoio::mesma(r, atual))
            continue;
        const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
        if (!e || !e->acum13 || categoriaFpDp(e->cprov))
            continue;
        competencias.insert(r.anoRef + r.mesRef);
        if (e->inss)
            base += saldoLinha(r);
    }
    res.base = base;
    res.quantidade = Currency::fromUnits(std::int64_t(competencias.size()));
    res.valor = base / 12;
    return res;
}

std::optional<PayRow> insere_inss_dec(const ImpostoContext& c, Currency salario)
{
    return linhaDecimoRescisao(c, "ID", salario);
}

std::optional<PayRow> insere_pm_dec(const ImpostoContext& c, Currency salario)
{
    return linhaDecimoRescisao(c, "PS", salario);
}

std::optional<LinhaIrrfRescisao> insere_irrf_dec(const ImpostoContext& c, Currency salario)
{
    std::optional<PayRow> linha = linhaDecimoRescisao(c, "RD", salario);
    if (!linha)
        return std::nullopt;
    const ResultadoIrrf13 r = CalculaIRRF13(c, *linha, tdNone);
    if (r.linha.base)
        linha->baseCalculo = *r.linha.base;
    linha->vlTotalDsp = r.linha.valor;
    return LinhaIrrfRescisao{*linha, r.bases};
}

} // namespace calculation
