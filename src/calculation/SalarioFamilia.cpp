// The family allowance: qualifying dependants, the amount per dependant of
// the band in force and the SF row's base.

#include "calculation/ItensApoio.h"
#include "calculation/TabelasImpostos.h"

#include <stdexcept>

namespace calculation {

namespace salfam_detail {

// `anos` years after `d` as if added one at a time: 29 February becomes 28 at the first year
// and stays 28, even in a leap year.
QDate somaAnos(QDate d, int anos)
{
    if (anos <= 0)
        return d;
    const QDate r = d.addYears(anos);
    return d.month() == 2 && d.day() == 29 ? QDate(r.year(), 2, 28) : r;
}

bool mesmoMes(const QDate& a, const QDate& b) { return a.isValid() && a.year() == b.year() && a.month() == b.month(); }

} // namespace salfam_detail

using namespace salfam_detail;
using sys::Currency;

int NumDepend(const std::vector<DependenteImposto>& dependentes, const QString& mes, const QString& ano,
              const QString& ir)
{
    if (ir != QLatin1String("S") && ir != QLatin1String("N"))
        return 0;
    bool okMes = false, okAno = false;
    const int m = mes.toInt(&okMes);
    const int a = ano.toInt(&okAno);
    if (!okMes || !okAno || m < 1 || m > 12)
        throw std::invalid_argument(
            QStringLiteral("Competência inválida para contar dependentes: %1/%2.").arg(mes, ano).toStdString());
    const QDate primeiro(a, m, 1);
    const QDate D(a, m, primeiro.daysInMonth());
    int n = 0;
    for (const DependenteImposto& dep : dependentes) {
        const QDate& nasc = dep.datNasc;
        if (ir == QLatin1String("S")) {
            if (dep.irrf && dep.idadeIrrf) {
                const QDate eir = *dep.idadeIrrf >= 1 ? somaAnos(nasc, *dep.idadeIrrf) : nasc;
                if ((D < eir && nasc < D) || mesmoMes(eir, D))
                    ++n;
            } else if (dep.irrf) {
                ++n;
            }
        } else if (dep.depSf) {
            QDate esf = somaAnos(nasc, 14);
            if (dep.dtaVencSf.isValid() && dep.dtaVencSf < esf)
                esf = dep.dtaVencSf;
            if ((D < esf && nasc < D) || dep.tipoDep == QLatin1String("05") || mesmoMes(esf, D))
                ++n;
        }
    }
    return n;
}

int NumDepend(const DadosImpostos& d, std::int64_t cd_funciona, const QString& mes, const QString& ano,
              const QString& ir)
{
    auto it = d.dependentes.constFind(cd_funciona);
    static const std::vector<DependenteImposto> nenhum;
    return NumDepend(it == d.dependentes.cend() ? nenhum : *it, mes, ano, ir);
}

Currency FaixaSalarioFamilia(const ImpostoContext& c)
{
    const ItemContext& ic = c.item;
    std::vector<QString> matriculas{ic.vinculo.matricula};
    if (c.dados.configuracao.salarioFamilia == QLatin1String("03")) {
        auto it = c.dados.porPessoa.constFind(c.vinculo().cdFunciona);
        if (it != c.dados.porPessoa.cend())
            matriculas = *it;
    }
    const bool ferias = ic.tipoFolha == QLatin1Char(kFolhaAdiantamentoFerias);
    Currency R;
    for (const QString& m : matriculas)
        for (const PayRow& r : ic.folhas.linhas(m)) {
            if (r.anoRef != ic.ano || r.mesRef != ic.mes || !c.dados.eventosAcumFamilia.count(r.cdProvento))
                continue;
            if (ferias ? r.tipoFolha != QLatin1Char(kFolhaAdiantamentoFerias) : QStringLiteral("DAFP").contains(r.tipoFolha))
                continue;
            R += r.vlTotalPro.value_or(Currency()) - r.vlTotalDsp.value_or(Currency());
        }
    Currency valor;
    if (R <= Currency())
        return valor;
    for (const LinhaSalarioFamilia& l : TabelaVigente(c.dados.tabelas.salarioFamilia, ic.ano, ic.mes))
        if (l.minimo <= R && R <= l.maximo)
            valor = l.valor.value_or(Currency());
    return valor;
}

BaseSalarioFamilia BaseCalculoSalarioFamilia(const ImpostoContext& c, const PayRow& linha, const QDate& dta_admiss,
                                             const QDate& dta_deslig)
{
    const ConfiguracaoImpostos& cfg = c.dados.configuracao;
    BaseSalarioFamilia r;
    r.base = linha.baseCalculo;
    const QString& modo = cfg.salarioFamilia;
    if (linha.acao == QLatin1Char(kAcaoCalculada)
        && (modo == QLatin1String("01") || modo == QLatin1String("03") || modo == QLatin1String("04")))
        r.quantidade = Currency::fromUnits(NumDepend(c.dados, c.vinculo().cdFunciona, c.item.mes, c.item.ano, "N"));
    if (c.vinculo().regPrev == QLatin1Char('1') || cfg.tabInssSfPm) {
        r.base = FaixaSalarioFamilia(c);
        const QDate primeiro(c.item.ano.toInt(), c.item.mes.toInt(), 1);
        const int a = mesmoMes(dta_admiss, primeiro) ? dta_admiss.day() : 0;
        const int d = mesmoMes(dta_deslig, primeiro) ? dta_deslig.day() : 0;
        if (cfg.calcSfProporcional && (a || d)) {
            const int M = primeiro.daysInMonth() == 31 ? 31 : 30;
            int dias = a && !d ? M - a : (d && !a ? d - 1 : d - a);
            if (dias < 0) // -1 (dismissed the day after admission); never a negative allowance
                dias = 0;
            if (dias > 30)
                dias = 30;
            r.base = r.base * dias / 30;
        }
        return r;
    }
    // The own scheme: the value of the first SF event, not prorated.
    const EventoItem* primeiro = apoio::primeiroEventoDe(c.item.tabelas, QLatin1String("SF"));
    r.base = primeiro ? primeiro->valor.value_or(Currency()) : Currency();
    return r;
}

} // namespace calculation
