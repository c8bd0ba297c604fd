#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "calculation/MesesAnteriores.h"
#include "data/FuncaoGeral.h"

#include <algorithm>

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
    // The bond's rows, with the months the database does not hold supplied where the rule reads them.
    const std::vector<PayRow>& linhas = c.linhas();
    bool suprido = false;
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
    // An average of the year over m months: divided as the database divides
    // (cents, the rest truncated) where the database holds every month read;
    // with months supplied (none of them the database's), rounded like every
    // computed amount.
    Currency media(Currency total) const { return suprido ? total / m : mediaTruncada(total, m); }
};

} // namespace

Currency S13VALORACUM(const ItemContext& c, TTipoDecimo TipoDecimo_In, QString& REF, bool BasePM, const PayRow* atual,
                      QString* aviso)
{
    if (c.mes.toInt() < 1)
        return {};
    // The months of the year before this competence that the database does not hold.
    const QString ate = std::min(FuncaoGeral::CompAnterior(c.ano + c.mes), c.ano + QStringLiteral("12"));
    const MesesSupridos supridos =
        suprirMesesNaoGuardados(c, c.ano + QStringLiteral("01"), ate, true, c.vinculo.dataDeslig, atual);
    std::vector<PayRow> comSupridos;
    if (!supridos.vazio()) {
        comSupridos = c.linhas();
        comSupridos.insert(comSupridos.end(), supridos.linhas.begin(), supridos.linhas.end());
        if (aviso)
            *aviso = mensagemMesesSupridos(supridos.origem);
    }
    Decimo d{c, atual, BasePM, supridos.vazio() ? c.linhas() : comSupridos, !supridos.vazio()};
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
            return d.media(d.soma([&](const PayRow& r) { return doAno(r) && d.acum(r, BasePM); }));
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
            const Currency a = d.media(d.soma([&](const PayRow& r) {
                return ateAqui(r) && d.acum(r, BasePM) && d.evento(r)->media13;
            }));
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
    QString aviso;
    if (TipoDecimo == tdFinal) {
        res.base = S13VALORACUM(c, TipoDecimo, ref, false, &linha, &aviso);
        if (!ref.isEmpty())
            res.ref = std::optional<QString>(ref);
    } else if (TipoDecimo == tdAdiantamento) {
        res.ref = std::optional<QString>();
        res.base = S13VALORACUM(c, TipoDecimo, ref, false, &linha, &aviso);
        res.quantidade = Currency::fromUnits(1);
    }
    if (!aviso.isEmpty())
        res.mensagens << aviso;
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
    const bool final = TipoDecimo == tdFinal;
    const QString item = final ? QStringLiteral("13º salário") : QStringLiteral("adiantamento do 13º salário");
    const QString regra = (final ? c.configuracao().d13Salario : c.configuracao().adiantDecimo).trimmed();
    auto motivo = [&](const QString& m) { return mensagemSemBase(c, linha, item, m); };
    // Where the clerk chooses the rule, and what a row without base can always be: typed.
    const QString campo = QStringLiteral("Utilitários > Configurações, \"%1\"")
                              .arg(final ? QStringLiteral("Décimo Terceiro (Parcela Final)")
                                         : QStringLiteral("Décimo Terceiro (Adiantamento)"));
    const QString marcar = QStringLiteral("marque-a nos eventos da remuneração em Cadastros > Eventos");
    // Both settings have the rules "01" to "05"; any other gives no base.
    if (!QStringList{"01", "02", "03", "04", "05"}.contains(regra))
        return motivo(QStringLiteral("a forma de cálculo do %1 não está escolhida: escolha-a em %2").arg(item, campo));
    if (!final && !eh(regra, "04") && !(c.configuracao().percAdDec > Currency()))
        return motivo(QStringLiteral("o percentual do adiantamento é zero: informe-o em Utilitários > Configurações, "
                                     "\"Perc. Adiant. Décimo\""));
    // The rules of one month: the month before (advance "01" and "04") or this one (advance "02").
    if (!final && (eh(regra, "01") || eh(regra, "02") || eh(regra, "04"))) {
        const bool anterior = !eh(regra, "02");
        // The months the rule reads, with those the database does not hold supplied as the calculation supplies them.
        const QString ate = std::min(FuncaoGeral::CompAnterior(c.ano + c.mes), c.ano + QStringLiteral("12"));
        const MesesSupridos sup = suprirMesesNaoGuardados(c, c.ano + QStringLiteral("01"), ate, true,
                                                          c.vinculo.dataDeslig, &linha);
        std::vector<PayRow> todas = c.linhas();
        todas.insert(todas.end(), sup.linhas.begin(), sup.linhas.end());
        Decimo ds{c, &linha, false, todas, !sup.vazio()};
        const QString k = anterior ? ds.ultima(false, [](const PayRow&) { return true; }) : ds.cur;
        const QString forma = QStringLiteral("%1 (remuneração do mês %2)")
                                  .arg(regra, anterior ? QStringLiteral("anterior") : QStringLiteral("atual"));
        if (k.isEmpty())
            return motivo(QStringLiteral("o vínculo não tem folha anterior a esta, que a forma %1 lê: escolha outra "
                                         "forma em %2 ou digite o valor nesta folha")
                              .arg(forma, campo));
        const QString mes = QStringLiteral("%1/%2").arg(k.mid(4, 2), k.left(4));
        const Currency creditos = ds.soma([&](const PayRow& r) {
            return competencia(r) == k && QStringLiteral("NCO").contains(r.tipoFolha) && ds.acum(r, false)
                   && r.vlTotalPro.value_or(Currency()) > Currency();
        });
        if (!(creditos > Currency()))
            return motivo(QStringLiteral("nenhum provento do vínculo na folha de %1, que a forma %2 lê, tem a "
                                         "incidência \"13º Salário\": %3 e calcule aquela folha, ou digite o valor "
                                         "nesta")
                              .arg(mes, forma, marcar));
        return motivo(QStringLiteral("os proventos com a incidência \"13º Salário\" do vínculo na folha de %1 não "
                                     "somam valor positivo (descontos com a incidência superam os créditos)")
                          .arg(mes));
    }
    // Credits of the year up to this competence with the incidence, in the payrolls the rules read.
    Decimo d{c, &linha, false};
    const Currency creditos = d.soma([&](const PayRow& r) {
        return r.anoRef == c.ano && competencia(r) <= d.cur && !QStringLiteral("AFP").contains(r.tipoFolha)
               && d.acum(r, false) && r.vlTotalPro.value_or(Currency()) > Currency();
    });
    if (!(creditos > Currency()))
        return motivo(QStringLiteral("nenhum provento do ano tem a incidência \"13º Salário\": %1").arg(marcar));
    return motivo(QStringLiteral("os proventos com a incidência \"13º Salário\" das folhas do ano que a forma de "
                                 "cálculo %1 (%2) considera não somam valor positivo")
                      .arg(regra, campo));
}

} // namespace calculation
