#include "calculation/Rescisao.h"

#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "calculation/MesesAnteriores.h"
#include "calculation/NovaLinha.h"
#include "data/FuncaoGeral.h"
#include "data/MesesServico.h"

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

MesesSupridos mesBaseSuprido(const RescisaoContext& c, const QString& comp, const PayRow* atual)
{
    if (comp.isEmpty() || !linhasDoMesRescisao(c, comp).empty())
        return {};
    return suprirMesesNaoGuardados(c.item, comp, comp, false, c.dataDeslig(), atual);
}

// The rows base_rescisao reads: the month before the dismissal, supplied when the database does not hold it.
struct LinhasBaseRescisao
{
    MesesSupridos supridos;
    std::vector<const PayRow*> linhas;
};

void linhasBaseRescisao(const RescisaoContext& c, const QString& comp, const PayRow* atual, LinhasBaseRescisao& b)
{
    b.linhas = linhasDoMesRescisao(c, comp);
    if (b.linhas.empty()) {
        b.supridos = mesBaseSuprido(c, comp, atual);
        for (const PayRow& r : b.supridos.linhas)
            b.linhas.push_back(&r);
    }
}

} // namespace rescisao_detail

using namespace rescisao_detail;

QString CompetenciaBaseRescisao(const QDate& deslig)
{
    if (!deslig.isValid())
        return {};
    return FuncaoGeral::CompAnterior(deslig.toString(QStringLiteral("yyyyMM")));
}

QString AvisoBaseRescisao(const RescisaoContext& c)
{
    const MesesSupridos s = mesBaseSuprido(c, CompetenciaBaseRescisao(c.dataDeslig()), nullptr);
    return s.vazio() ? QString() : mensagemMesesSupridos(s.origem);
}

Currency base_rescisao(const RescisaoContext& c, QChar regPrev, bool ferias, bool s13, const PayRow* atual)
{
    const QString comp = CompetenciaBaseRescisao(c.dataDeslig());
    if (comp.isEmpty())
        return {};
    // The general regime is 'G' for some callers and the bond type's '1' for others.
    const bool geral = regPrev == QLatin1Char('G') || regPrev == QLatin1Char('1');
    Currency total;
    LinhasBaseRescisao base;
    linhasBaseRescisao(c, comp, atual, base);
    for (const PayRow* r : base.linhas) {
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

QString SemBaseRescisao(const RescisaoContext& c, const PayRow& linha, QChar regPrev)
{
    static const QHash<QString, QString> itens{
        {QStringLiteral("AV"), QStringLiteral("aviso prévio")},
        {QStringLiteral("FI"), QStringLiteral("férias indenizadas")},
        {QStringLiteral("DI"), QStringLiteral("13º salário indenizado")},
        {QStringLiteral("DP"), QStringLiteral("13º salário proporcional")},
        {QStringLiteral("FP"), QStringLiteral("férias proporcionais")},
        {QStringLiteral("TP"), QStringLiteral("1/3 de férias da rescisão")}};
    const QString cp = linha.cprov.trimmed();
    if (!itens.contains(cp) || linha.acao != QLatin1Char(kAcaoCalculada) || linha.baseCalculo > Currency())
        return {};
    auto motivo = [&](const QString& m) { return mensagemSemBase(c.item, linha, itens.value(cp), m); };
    const QString marcar = QStringLiteral("marque-a nos eventos da remuneração em Cadastros > Eventos");
    if (cp == QLatin1String("TP"))
        return motivo(QStringLiteral("a rescisão não tem férias proporcionais nem indenizadas com valor nesta folha"));
    if (cp == QLatin1String("DP") && c.dados.decProporcional != QLatin1String("01"))
        return motivo(QStringLiteral("nenhum provento do vínculo no ano tem as incidências \"INSS\" e \"13º Salário\", "
                                     "que a forma %1 de Utilitários > Configurações, \"Décimo Terceiro Proporcional\", "
                                     "soma: marque-as nos eventos da remuneração em Cadastros > Eventos")
                          .arg(c.dados.decProporcional));
    const QDate deslig = c.dataDeslig();
    if (!deslig.isValid())
        return motivo(QStringLiteral("o vínculo não tem data de desligamento: informe-a na rescisão em Movimentação > "
                                     "Rescisão de Contrato"));
    const QString comp = CompetenciaBaseRescisao(deslig);
    const QString mesBase = QStringLiteral("%1/%2").arg(comp.mid(4, 2), comp.left(4));
    LinhasBaseRescisao b;
    linhasBaseRescisao(c, comp, &linha, b);
    std::vector<const PayRow*> doTipo;
    for (const PayRow* r : b.linhas)
        if (r->tipoFolha == c.item.tipoFolha)
            doTipo.push_back(r);
    if (doTipo.empty())
        return motivo(QStringLiteral("o vínculo não tem lançamentos na folha normal de %1, o mês anterior ao "
                                     "desligamento, de que a rescisão toma a remuneração, nem outra folha normal "
                                     "calculada no sistema: calcule a folha normal com o salário base do vínculo")
                          .arg(mesBase));
    const bool ferias = cp == QLatin1String("FP") || cp == QLatin1String("FI");
    const bool s13 = cp == QLatin1String("DP") || cp == QLatin1String("DI");
    const bool geral = regPrev == QLatin1Char('G') || regPrev == QLatin1Char('1');
    const QString incidencia = ferias ? QStringLiteral("\"1/3 de Férias\"")
                               : s13  ? QStringLiteral("\"13º Salário\"")
                               : geral ? QStringLiteral("\"INSS\"")
                                       : QStringLiteral("\"Prev. Municipal\"");
    Currency creditos;
    for (const PayRow* r : doTipo) {
        const EventoItem* e = c.item.tabelas.evento(r->cdProvento);
        if (!e || categoriaFpDp(e->cprov))
            continue;
        const bool marcado = ferias ? c.dados.eventosAcum3Ferias.count(e->codigo) > 0
                             : s13  ? e->acum13
                                    : (geral ? e->inss : e->acPmss);
        if (marcado)
            creditos += r->vlTotalPro.value_or(Currency());
    }
    const QString qual = b.supridos.vazio()
        ? QStringLiteral("da folha normal de %1, o mês anterior ao desligamento,").arg(mesBase)
        : QStringLiteral("da folha de %1, considerada para %2 (o mês anterior ao desligamento, anterior à primeira "
                         "folha do sistema),")
              .arg(QStringLiteral("%1/%2").arg(b.supridos.origem.mid(4, 2), b.supridos.origem.left(4)), mesBase);
    if (!(creditos > Currency()))
        return motivo(QStringLiteral("nenhum provento do vínculo %1 tem a incidência %2: %3").arg(qual, incidencia, marcar));
    return motivo(QStringLiteral("os proventos com a incidência %1 %2 não somam valor positivo").arg(incidencia, qual.chopped(1)));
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
    return FuncaoGeral::AnosServicoCompletos(admissao, deslig);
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

Currency calcula_ferias_vencidas(Currency salario, Currency dozeAvos)
{
    return salario * sys::Rate::ratio(dozeAvos.raw(), 12 * Currency::Scale);
}

QDate inicioPeriodoAtual(const QDate& admissao, const QDate& deslig)
{
    if (!admissao.isValid() || !deslig.isValid() || deslig < admissao)
        return admissao;
    return FuncaoGeral::AniversarioServico(admissao, 12 * anosCompletosServico(admissao, deslig));
}

MesesRescisao mesesRescisao(const QDate& admissao, const QDate& deslig, int diasAviso)
{
    MesesRescisao m;
    if (!admissao.isValid() || !deslig.isValid() || deslig < admissao)
        return m;
    m.fimProjetado = deslig.addDays(std::max(diasAviso, 0));
    const QDate inicioAno = std::max(admissao, QDate(deslig.year(), 1, 1));
    m.decimo = FuncaoGeral::MesesDecimoTerceiro(inicioAno, deslig);
    m.decimoAviso = FuncaoGeral::MesesDecimoTerceiro(inicioAno, m.fimProjetado) - m.decimo;
    // The dismissal on the period's last day completes it: the current period
    // then starts the next day and nothing of it is proportional.
    m.inicioPeriodo = inicioPeriodoAtual(admissao, deslig);
    // The months are counted from the admission, as the periods are: a period
    // of an admission on 29/02 starting on 01/03 keeps day 29 for its months.
    const int mesesPeriodo = 12 * anosCompletosServico(admissao, deslig);
    const int mesesDeslig = FuncaoGeral::MesesServicoFerias(admissao, deslig);
    m.ferias = mesesDeslig - mesesPeriodo;
    m.feriasAviso = FuncaoGeral::MesesServicoFerias(admissao, m.fimProjetado) - mesesDeslig;
    return m;
}

MesesRescisao mesesAvisoIndenizado(const RescisaoContext& c)
{
    const QDate admissao = c.item.vinculo.datAdmiss;
    const QDate deslig = c.dataDeslig();
    return mesesRescisao(admissao, deslig, diasAvisoPrevio(c.tipoRescisao(), admissao, deslig));
}

namespace {

ResultadoItem dozeAvos(Currency salario, int meses)
{
    ResultadoItem res;
    res.quantidade = Currency::fromUnits(meses);
    res.valor = salario * sys::Rate::ratio(meses, 12);
    return res;
}

} // namespace

ResultadoItem calcula_13_indenizado(const RescisaoContext& c, Currency salario)
{
    return dozeAvos(salario, mesesAvisoIndenizado(c).decimoAviso);
}

ResultadoItem calcula_ferias_indenizadas(const RescisaoContext& c, Currency salario)
{
    return dozeAvos(salario, mesesAvisoIndenizado(c).feriasAviso);
}

ResultadoItem calcula_ferias_prop(const ItemContext&, Currency salario, const QDate& dta_admiss,
                                  const QDate& dta_deslig)
{
    return dozeAvos(salario, mesesRescisao(dta_admiss, dta_deslig, 0).ferias);
}

ResultadoItem calcula_dec_prop(const RescisaoContext& c, Currency salario, const QDate& dta_admissao,
                               const QDate& dta_deslig, const PayRow* atual)
{
    ResultadoItem res;
    if (c.dados.decProporcional == QLatin1String("01")) {
        return dozeAvos(salario, mesesRescisao(dta_admissao, dta_deslig, 0).decimo);
    }
    Currency base;
    std::set<QString> competencias;
    // The year's months before this competence that the database does not hold count as held.
    const QString ate = std::min(FuncaoGeral::CompAnterior(c.item.ano + c.item.mes), c.item.ano + QStringLiteral("12"));
    const MesesSupridos supridos =
        suprirMesesNaoGuardados(c.item, c.item.ano + QStringLiteral("01"), ate, true, dta_deslig, atual);
    std::vector<PayRow> linhas = c.item.linhas();
    linhas.insert(linhas.end(), supridos.linhas.begin(), supridos.linhas.end());
    if (!supridos.vazio())
        res.mensagens << mensagemMesesSupridos(supridos.origem);
    for (const PayRow& r : linhas) {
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
