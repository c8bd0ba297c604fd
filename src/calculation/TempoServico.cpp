#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"

#include "data/FuncaoGeral.h"

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace {

int anosPorPeriodo(TempoServico tipo)
{
    switch (tipo) {
    case TempoServico::Anuenio: return 1;
    case TempoServico::Duenio: return 2;
    case TempoServico::Trienio: return 3;
    case TempoServico::Quinquenio: return 5;
    }
    return 1;
}

bool marcado(const EventoItem& e, TempoServico tipo)
{
    switch (tipo) {
    case TempoServico::Anuenio: return e.acAnuenio;
    case TempoServico::Duenio: return e.acDuenio;
    case TempoServico::Trienio: return e.acTrienio;
    case TempoServico::Quinquenio: return e.acQuiquenio;
    }
    return false;
}

} // namespace

ResultadoItem BaseTempoServico(const ItemContext& c, const PayRow& linha, TempoServico tipo)
{
    ResultadoItem res;
    const VinculoItem& v = c.vinculo;
    const ConfiguracaoItens& cfg = c.configuracao();
    if (linha.acao == QLatin1Char(kAcaoCalculada)) {
        const QDate inicio = v.anuenio.isValid() ? v.anuenio : v.datAdmiss;
        const int n = anosPorPeriodo(tipo);
        std::int64_t periodos = 0;
        if (tipo == TempoServico::Anuenio) {
            periodos = FuncaoGeral::AnosAnuenio(inicio, v.anuenioFim, c.ano.toInt(), c.mes.toInt());
        } else {
            const QDate primeiro(c.ano.toInt(), c.mes.toInt(), 1);
            QDate fim = primeiro.isValid() ? QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth()) : QDate();
            if (v.anuenioFim.isValid() && v.anuenioFim < fim)
                fim = v.anuenioFim;
            periodos = FuncaoGeral::AnosCompletos(inicio, fim) / n;
        }
        if (cfg.limitaAnuenio && periodos > cfg.qtdeAts / n)
            periodos = cfg.qtdeAts / n;
        res.quantidade = Currency::fromUnits(periodos);
    }
    const EventoItem* ev = c.tabelas.evento(linha.cdProvento);
    if (ev && ev->valorFixo && ev->valor)
        res.base = *ev->valor;
    return res;
}

ResultadoItem CalculaTempoServico(const ItemContext& c, const PayRow& linha, TempoServico tipo)
{
    ResultadoItem res = BaseTempoServico(c, linha, tipo);
    const bool normal = tipo == TempoServico::Duenio || tipo == TempoServico::Quinquenio;
    const QChar folha = normal ? QChar(kFolhaNormal) : c.tipoFolha;
    const bool soAtivos = tipo != TempoServico::Trienio;
    Currency b;
    for (const PayRow& r : c.linhas()) {
        if (!naCompetencia(r, c.ano, c.mes) || r.tipoFolha != folha || mesma(r, &linha))
            continue;
        const EventoItem* e = c.tabelas.evento(r.cdProvento);
        if (!e || !marcado(*e, tipo) || (soAtivos && !e->ativo))
            continue;
        b += r.vlTotalPro.value_or(Currency());
        b -= r.vlTotalDsp.value_or(Currency());
    }
    const std::int64_t q = wholeQuantity(res.quantidade.value_or(linha.quantidade));
    const Currency perc = res.base.value_or(linha.baseCalculo);
    res.valor = arredonda(__int128(q) * b.raw() * perc.raw(), __int128(S) * 100);
    return res;
}

} // namespace calculation
