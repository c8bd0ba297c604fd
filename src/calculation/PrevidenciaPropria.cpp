// The own pension scheme: rate, monthly and thirteenth bases, contribution.

#include "calculation/ImpostosApoio.h"
#include "calculation/ItensFolha.h"

#include <algorithm>
#include <functional>

namespace calculation {

namespace pm_detail {

using namespace impostos_apoio;
using sys::Currency;

// Another bond of the person flagged INSS_BRUTO_2VINCULOS 'S' has rows in
// the payroll (of a bond type in `tipos`, any when empty).
bool outroBrutoComLinhas(const ImpostoContext& c, const QStringList& tipos = {})
{
    for (const QString& m : vinculosPessoa(c)) {
        if (m == c.item.vinculo.matricula)
            continue;
        const VinculoImposto* v = c.dados.vinculo(m);
        if (!v || v->inssBruto2Vinculos != QLatin1String("S") || (!tipos.isEmpty() && !tipos.contains(v->tipoVinculo)))
            continue;
        for (const PayRow& r : c.item.folhas.linhas(m))
            if (naCompetencia(r, c.item) && r.tipoFolha == c.item.tipoFolha)
                return true;
    }
    return false;
}

bool regular(QChar t) { return !QStringLiteral("DAFP").contains(t); }
bool normalOuComplementar(QChar t) { return t == QLatin1Char(kFolhaNormal) || t == QLatin1Char(kFolhaComplementar); }

// Credits minus debits of the bond's own-scheme thirteenth events in the rows passing `filtro`.
Currency totS13(const ImpostoContext& c, const std::function<bool(const PayRow&)>& filtro)
{
    Currency s;
    for (const PayRow& r : c.item.linhas()) {
        const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
        if (e && e->acPmss && e->acum13 && filtro(r))
            s += r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
    }
    return s;
}

// The bond's latest competence ("YYYYMM") among its rows passing `filtro`; empty when none.
QString ultimaCompetencia(const ImpostoContext& c, const std::function<bool(const PayRow&)>& filtro)
{
    QString u;
    for (const PayRow& r : c.item.linhas())
        if (filtro(r) && r.anoRef + r.mesRef > u)
            u = r.anoRef + r.mesRef;
    return u;
}

// The competences of the year up to the month with rows of a regular
// payroll of any bond, in order.
std::vector<QString> competenciasDoAno(const ImpostoContext& c)
{
    std::vector<QString> r;
    for (const QString& comp : c.item.folhas.competenciasRegulares)
        if (comp.left(4) == c.item.ano && comp.mid(4) <= c.item.mes)
            r.push_back(comp);
    return r;
}

// The bond's credits of regular payrolls in a competence.
Currency creditosRegulares(const ImpostoContext& c, const QString& comp, bool soPm)
{
    Currency s;
    for (const PayRow& r : c.item.linhas()) {
        if (r.anoRef + r.mesRef != comp || !regular(r.tipoFolha))
            continue;
        if (soPm) {
            const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
            if (!e || !e->acPmss)
                continue;
        }
        s += r.vlTotalPro.value_or(Currency());
    }
    return s;
}

int mesesContados(const ImpostoContext& c, bool soPm = false)
{
    int n = 0;
    for (const QString& comp : competenciasDoAno(c))
        if (creditosRegulares(c, comp, soPm) > Currency())
            ++n;
    return n;
}

// The database's exact division of an amount by a whole number, cut to the amount's two places.
Currency divisaoExata(Currency v, std::int64_t n) { return Currency::fromRaw(v.raw() / n).truncatedTo(2); }

} // namespace pm_detail

using namespace pm_detail;
using sys::Currency;

Currency BasePMSS(const TabelasItens& t)
{
    const EventoItem* primeiro = nullptr;
    for (const EventoItem& e : t.eventos)
        if (e.cprov == QLatin1String("PM") && (!primeiro || e.codigo < primeiro->codigo))
            primeiro = &e;
    return primeiro ? primeiro->valor.value_or(Currency()) : Currency();
}

Currency Calcula_PMSS(const ImpostoContext& c, Currency valor_base, Currency base_calc)
{
    Currency valor = base_calc * sys::Rate::percent(valor_base);
    if (c.dados.configuracao.tetoPm) {
        const Currency teto = TetoMaximoINSS(c.dados.tabelas, c.item.ano, mesTabela(c.item.mes));
        if (valor > teto)
            valor = teto;
    }
    return std::max(valor, Currency());
}

Currency BaseCalculoPMSS(const ImpostoContext& c, TTipoDecimo TipoDecimo_in)
{
    Currency acumulado;
    if (TipoDecimo_in == tdFinal && c.item.tipoFolha == QLatin1Char(kFolhaDecimo) && c.dados.configuracao.basePmss13) {
        QString ref;
        acumulado = S13VALORACUM(c.item, TipoDecimo_in, ref, true);
    }
    return BaseCalculoPMSS(c, TipoDecimo_in, acumulado);
}

Currency BaseCalculoPMSS(const ImpostoContext& c, TTipoDecimo TipoDecimo_in, Currency s13ValorAcum)
{
    const VinculoImposto& v = c.vinculo();
    if (v.pinss)
        return Currency();
    if (outroBrutoComLinhas(c, {QStringLiteral("2"), QStringLiteral("3")}))
        return Currency();
    const std::optional<Currency> fixa = v.fixarBasePm ? std::optional(v.basePm.value_or(Currency())) : std::nullopt;
    if (TipoDecimo_in == tdFinal && c.item.tipoFolha == QLatin1Char(kFolhaDecimo) && c.dados.configuracao.basePmss13)
        return (fixa ? *fixa : s13ValorAcum).truncatedTo(2);

    std::vector<QString> mats;
    bool soRegimeProprio = false;
    if (v.inssBruto2Vinculos != QLatin1String("N")) {
        mats = vinculosPessoa(c);
        soRegimeProprio = true;
    } else if (!outroBrutoComLinhas(c)) {
        mats = {v.matricula};
    }
    Currency bruto, descontos;
    for (const QString& m : mats) {
        const VinculoImposto* vm = c.dados.vinculo(m);
        if (soRegimeProprio && (!vm || vm->regPrev != QLatin1Char('2')))
            continue;
        for (const PayRow& r : c.item.folhas.linhas(m)) {
            const EventoItem* e = c.item.tabelas.evento(r.cdProvento);
            if (e && e->acPmss && e->cprov != QLatin1String("DP") && naCompetencia(r, c.item)
                && r.tipoFolha == c.item.tipoFolha) {
                bruto += r.vlTotalPro.value_or(Currency());
                descontos += r.vlTotalDsp.value_or(Currency());
            }
        }
    }
    Currency base;
    if (bruto - descontos > Currency()) {
        const auto& minimo = c.item.tabelas.salarioMinimo;
        if (c.dados.configuracao.pisoPmSm && minimo && bruto < *minimo)
            bruto = *minimo;
        base = bruto - descontos;
    }
    if (!fixa) {
        if (v.aposentado) {
            std::optional<Currency> maiorMinimo;
            for (const LinhaInss& l : TabelaVigente(c.dados.tabelas.inss, c.item.ano, c.item.mes))
                if (!maiorMinimo || l.minimo > *maiorMinimo)
                    maiorMinimo = l.minimo;
            base = std::max(base - maiorMinimo.value_or(Currency()), Currency());
        }
    } else {
        base = base.isZero() ? Currency() : *fixa;
    }
    return base.truncatedTo(2);
}

Currency BaseCalculoPMSS13(const ImpostoContext& c, TTipoDecimo TipoDecimo)
{
    if (outroBrutoComLinhas(c))
        return Currency();
    const VinculoImposto& v = c.vinculo();
    const ConfiguracaoItens& cfg = c.item.configuracao();
    const std::int64_t numMes = c.item.mes.toInt();
    const QString atual = c.item.ano + c.item.mes;
    const auto doAnoRegular = [&](const PayRow& r) {
        return r.anoRef == c.item.ano && regular(r.tipoFolha);
    };
    const auto antesDeQualquer = [&](const PayRow& r) { return r.anoRef + r.mesRef < atual; };
    const auto ncAteAtual = [&](const PayRow& r) { return normalOuComplementar(r.tipoFolha) && r.anoRef + r.mesRef <= atual; };
    const auto naComp = [](const QString& comp, auto filtroTipo) {
        return [comp, filtroTipo](const PayRow& r) { return r.anoRef + r.mesRef == comp && filtroTipo(r); };
    };
    const auto todos = [](const PayRow&) { return true; };
    const auto nc = [](const PayRow& r) { return normalOuComplementar(r.tipoFolha); };
    Currency base;
    if (TipoDecimo == tdFinal) {
        const QString& modo = cfg.d13Salario;
        if (modo == QLatin1String("01")) {
            base = v.fixarBasePm ? v.basePm.value_or(Currency()) : divisaoExata(totS13(c, doAnoRegular), numMes);
        } else if (modo == QLatin1String("02")) {
            bool todosAcima = true;
            for (const QString& comp : competenciasDoAno(c))
                if (!(creditosRegulares(c, comp, false) > Currency())) {
                    todosAcima = false;
                    break;
                }
            if (todosAcima) {
                const QString u = ultimaCompetencia(c, antesDeQualquer);
                base = u.isEmpty() ? Currency() : totS13(c, naComp(u, todos));
            } else {
                base = divisaoExata(totS13(c, doAnoRegular), numMes);
            }
        } else if (modo == QLatin1String("03")) {
            const QString u = ultimaCompetencia(c, antesDeQualquer);
            base = u.isEmpty() ? Currency() : totS13(c, naComp(u, todos));
        } else if (modo == QLatin1String("04")) {
            const int meses = mesesContados(c, true);
            const QString u = ultimaCompetencia(
                c, [&](const PayRow& r) { return r.tipoFolha != QLatin1Char(kFolhaDecimo) && r.anoRef + r.mesRef <= atual; });
            const auto naoDecimo = [](const PayRow& r) { return r.tipoFolha != QLatin1Char(kFolhaDecimo); };
            base = u.isEmpty() ? Currency() : totS13(c, naComp(u, naoDecimo)) * (meses - numMes + 12) / 12;
        } else if (modo == QLatin1String("05")) {
            const QString u = ultimaCompetencia(c, ncAteAtual);
            base = u.isEmpty() ? Currency() : totS13(c, naComp(u, nc)) * mesesContados(c) / numMes;
        }
    } else if (TipoDecimo == tdAdiantamento) {
        const QString& modo = cfg.adiantDecimo;
        if (modo == QLatin1String("01")) {
            const QString u = ultimaCompetencia(c, ncAteAtual);
            base = u.isEmpty() ? Currency() : totS13(c, naComp(u, nc)) * mesesContados(c) / (numMes * 2);
        } else if (modo == QLatin1String("02")) {
            base = totS13(c, naComp(atual, nc)) * mesesContados(c) / (numMes * 2);
        } else if (modo == QLatin1String("03")) {
            base = totS13(c, [&](const PayRow& r) { return nc(r) && antesDeQualquer(r); }) * (mesesContados(c) + 1)
                / (numMes * 2);
        }
    }
    return base.truncatedTo(2);
}

} // namespace calculation
