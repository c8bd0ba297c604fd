/*
 * Computes the amounts of single pay items from data already in memory: base salaries, percentage
 * and fixed-value items, absences, the salary advance and some deductions. The routines pick rows
 * of the bond by competence, payroll type and event category, and those that take the first match
 * count on the rows being in CODIGO order. Nothing is written to the database here: values,
 * messages and pay rows to add or update go back to the caller. Products are built as 128-bit
 * integers from raw amounts, so each divisor also removes the extra factors of S. The absence base
 * reuses perc_fixos, and the advance runs CalculaProvDspSimples on the month before.
 */
#include "calculation/ItensFolha.h"

#include "calculation/ItensApoio.h"
#include "data/FuncaoGeral.h"

namespace calculation {

namespace {

using sys::Currency;

using namespace apoio;

// Returns one "YYYYMM" text; callers cut it with left(4) for the year and mid(4, 2) for the month.
QString anterior(const QString& ano, const QString& mes) { return FuncaoGeral::CompAnterior(ano + mes); }

// Credits minus debits of the rows that pass `filtro`.
template <class F>
Currency creditosMenosDebitos(const std::vector<PayRow>& linhas, F filtro)
{
    Currency t;
    for (const PayRow& r : linhas)
        if (filtro(r)) {
            // Both columns are read whatever the type of the row, a null counting as zero: a
            // credit row of 100 and a debit row of 30 give 70.
            t += r.vlTotalPro.value_or(Currency());
            t -= r.vlTotalDsp.value_or(Currency());
        }
    return t;
}

template <class F>
Currency creditos(const std::vector<PayRow>& linhas, F filtro)
{
    // Debits are not subtracted here, even from a row that has them.
    Currency t;
    for (const PayRow& r : linhas)
        if (filtro(r))
            t += r.vlTotalPro.value_or(Currency());
    return t;
}

// The first SB row (lowest CODIGO) of the competence in any payroll type.
const PayRow* primeiraSb(const ItemContext& c)
{
    // The first match is the lowest CODIGO only because the rows come in that order. The category
    // comes from the event register; primeira(), further down, reads the one stored in the row.
    for (const PayRow& r : c.linhas()) {
        const EventoItem* e = c.tabelas.evento(r.cdProvento);
        if (e && eh(e->cprov, "SB") && naCompetencia(r, c.ano, c.mes))
            return &r;
    }
    return nullptr;
}

// A percentage P of the minimum wage, prorated by the days of the SB row.
Currency percentualSalarioMinimo(const ItemContext& c, Currency p, bool usarBase, ResultadoItem& res)
{
    // Without a registered minimum wage the item is worth zero and the message tells the user why;
    // the calculation goes on.
    if (!c.tabelas.salarioMinimo) {
        res.mensagens << mensagemSemSalarioMinimo();
        return {};
    }
    const Currency m = *c.tabelas.salarioMinimo;
    // The caller wants the base itself: the full wage, without percentage or days.
    if (usarBase)
        return m;
    // Three raw factors carry S three times; dividing by S twice leaves a raw Currency, 100 undoes
    // the percentage and 30 turns days into a share of the month. A wage of 1500, P of 20 and 15
    // days give 150.
    if (const PayRow* sb = primeiraSb(c))
        return arredonda(__int128(m.raw()) * p.raw() * sb->quantidade.raw(), __int128(S) * S * 100 * 30);
    // With no SB row there are no days to prorate by: the same 20 per cent of 1500 gives the full
    // 300.
    return arredonda(__int128(m.raw()) * p.raw(), __int128(S) * 100);
}

} // namespace

QString mensagemSemSalarioMinimo()
{
    return QStringLiteral("Não há registros na no cadastro de salários mínimos");
}

// ---------------------------------------------------------------- base salary

Currency BaseCalculoSalBase(const ItemContext& c, const PayRow& linha)
{
    // Only rows marked as calculated are worked out again; any other keeps the base it already
    // has.
    if (linha.acao != QLatin1Char(kAcaoCalculada))
        return linha.baseCalculo;
    const QString& modo = c.configuracao().salBase;
    const auto& nivsal = c.vinculo.cdNivsal;
    // With a salary level in modes "01" and "03", the level alone decides: if it is missing or has
    // no positive salary, the row keeps its base and the post's salary is not tried.
    if ((eh(modo, "01") || eh(modo, "03")) && nivsal) {
        auto it = c.tabelas.niveis.constFind(*nivsal);
        if (it == c.tabelas.niveis.cend() || it->salario <= Currency())
            return linha.baseCalculo;
        // The base salary is what the CS events leave of the level's salary. A level of 2000 with
        // CS shares of 30 and 10 leaves 60 per cent, or 1200; BaseCalculoCompSal gives the other
        // parts.
        Currency perc = Currency::fromUnits(100);
        for (const auto& [evento, p] : it->percentualCs)
            perc -= p;
        // Shares that add up to more than 100 give a base of zero, not a negative one.
        if (perc < Currency())
            perc = Currency();
        const std::int64_t ch = it->cargaHoraria;
        // Both modes rule out zero hours, which would divide by zero below; mode "01" also rules
        // out negative ones. Without proration the bond gets the full share.
        const bool proporcional = c.vinculo.salPropCh && (eh(modo, "03") ? ch != 0 : ch > 0);
        // Everything is multiplied first and rounded once. The 1200 of a 2000 level at 60 per cent
        // becomes 600 for a bond of 20 hours on a level of 40.
        if (proporcional)
            return arredonda(__int128(c.vinculo.horasTrab) * it->salario.raw() * perc.raw(), __int128(100) * ch * S);
        return arredonda(__int128(it->salario.raw()) * perc.raw(), __int128(100) * S);
    }
    // Without a level, mode "01" takes the salary of the row's post, if it is positive; mode "03"
    // has no such fallback and keeps the row's base.
    if (eh(modo, "01") && !nivsal) {
        auto it = c.tabelas.salarioCargo.constFind(linha.cdCargo);
        if (it != c.tabelas.salarioCargo.cend() && *it > Currency())
            return *it;
    }
    return linha.baseCalculo;
}

// The counterpart of BaseCalculoSalBase for one CS event: it takes that event's own percentage of
// the level's salary, so a share of 30 on 2000 gives 600. Hours are not prorated here, and the
// post comes from the argument instead of the row.
Currency BaseCalculoCompSal(const ItemContext& c, const PayRow& linha, std::int64_t cd_cargo)
{
    if (linha.acao != QLatin1Char(kAcaoCalculada))
        return linha.baseCalculo;
    const QString& modo = c.configuracao().salBase;
    const auto& nivsal = c.vinculo.cdNivsal;
    if ((eh(modo, "01") || eh(modo, "03")) && nivsal) {
        auto it = c.tabelas.niveis.constFind(*nivsal);
        if (it == c.tabelas.niveis.cend() || it->salario <= Currency())
            return linha.baseCalculo;
        auto p = it->percentualCs.find(linha.cdProvento);
        // An event with no share in this level yields zero, not the base of the row.
        const Currency perc = p == it->percentualCs.end() ? Currency() : p->second;
        return arredonda(__int128(it->salario.raw()) * perc.raw(), __int128(100) * S);
    }
    if (eh(modo, "01") && !nivsal) {
        auto it = c.tabelas.salarioCargo.constFind(cd_cargo);
        if (it != c.tabelas.salarioCargo.cend() && *it > Currency())
            return *it;
    }
    return linha.baseCalculo;
}

// ---------------------------------------------------------------- simple items

ResultadoItem CalculaProvDspSimples(const ItemContext& c, const PayRow& linha, QChar tipoCalc, bool usar_base)
{
    // Works in three steps: `p`, the rate or unit value, starts as the row's base and may be
    // replaced by the event's; `valor` is then worked out by operation and base type; last come
    // the optional factor and the pensioner's credit. An unknown event returns early with the
    // row's base and no value worked out.
    ResultadoItem res;
    Currency p = linha.baseCalculo;
    res.base = p;
    const EventoItem* ev = c.tabelas.evento(linha.cdProvento);
    if (!ev)
        return res;
    const TabelasItens& t = c.tabelas;
    const VinculoItem& v = c.vinculo;
    const std::vector<PayRow>& linhas = c.linhas();
    // Replaces `p` with the event's registered value, null counting as zero. It has to run before
    // `percentual`, which holds `p` by reference and uses whatever it contains at that moment.
    auto valorFixo = [&](bool qualquerAcao) {
        if (ev->valorFixo && (qualquerAcao || linha.acao == QLatin1Char(kAcaoCalculada)))
            p = ev->valor.value_or(Currency());
    };
    auto cprov = [&](const PayRow& r) -> const QString* {
        const EventoItem* e = t.evento(r.cdProvento);
        return e ? &e->cprov : nullptr;
    };
    auto contribui = [&](const PayRow& r) {  // INSS or own scheme, by the bond's regime
        const EventoItem* e = t.evento(r.cdProvento);
        return e && (v.regPrev == QLatin1Char('1') ? e->inss : e->acPmss);
    };
    // Leaves out every row of the same event, not just the current one, so an item never feeds its
    // own base.
    auto outro = [&](const PayRow& r) { return r.cdProvento != linha.cdProvento && !mesma(r, &linha); };
    auto estaFolha = [&](const PayRow& r) { return naCompetencia(r, c.ano, c.mes) && r.tipoFolha == c.tipoFolha; };
    auto normal = [&](const PayRow& r) {
        return naCompetencia(r, c.ano, c.mes) && r.tipoFolha == QLatin1Char(kFolhaNormal);
    };
    const QString ant = anterior(c.ano, c.mes);
    // Looks at the competence alone, so rows of every payroll type of that month take part.
    auto mesAnterior = [&](const PayRow& r) { return naCompetencia(r, ant.left(4), ant.mid(4, 2)); };
    auto liquido = [&](const PayRow& r) {
        const EventoItem* e = t.evento(r.cdProvento);
        return e && e->acumLiquido && !e->consignacao && !eh(e->cprov, "SF");
    };
    auto ehCprov = [&](const PayRow& r, const char* x) {
        const QString* s = cprov(r);
        return s && eh(*s, x);
    };
    auto ehIr = [&](const PayRow& r) {
        const EventoItem* e = t.evento(r.cdProvento);
        return e && e->ir;
    };

    Currency valor;
    if (tipoCalc == QLatin1Char(kOperacaoPercentual)) {
        const std::int64_t q = wholeQuantity(linha.quantidade);
        auto percentual = [&](Currency b) {
            if (usar_base)
                return b;
            // Rounded twice, first the product to four places and then the division by 100;
            // joining the two could change the last digit. A rate of 5 on a base of 1000 with
            // quantity 2 gives 10000, then 100.
            return arredonda(arredonda(__int128(p.raw()) * b.raw() * q, S).raw(), 100);
        };
        // 'S' takes the minimum wage as base and 'N' one of the base types below. Any other letter
        // leaves the value at its initial zero.
        if (ev->baseSalmin == QLatin1Char('S')) {
            valorFixo(false);
            valor = percentualSalarioMinimo(c, p, usar_base, res);
        } else if (ev->baseSalmin == QLatin1Char('N')) {
            // A grant made to this registration for this event overrides the event's base type,
            // but only when its own type is not empty.
            auto conc = t.tipoBaseConcessao.find({v.matricula, ev->codigo});
            const bool daConcessao = conc != t.tipoBaseConcessao.end() && !conc->second.isEmpty();
            const QString tipo = daConcessao ? conc->second : ev->tipoBase;
            // For type "03" outside regime '1', the event's fixed value replaces the rate even in
            // rows not marked as calculated. It therefore has to wait until `tipo` is known.
            valorFixo(eh(tipo, "03") && v.regPrev != QLatin1Char('1'));
            // Type "01": the credit of the first SB row of this payroll. The loop stops there, so
            // further SB rows are not added.
            if (eh(tipo, "01")) {
                Currency b;
                for (const PayRow& r : linhas)
                    if (estaFolha(r) && ehCprov(r, "SB") && !mesma(r, &linha)) {
                        b = r.vlTotalPro.value_or(Currency());
                        break;
                    }
                valor = percentual(b);
            } else if (eh(tipo, "02")) {
                Currency b;
                for (const PayRow& r : linhas)
                    if (estaFolha(r) && !mesma(r, &linha) && t.basePares.count({ev->codigo, r.cdProvento})) {
                        if (r.tipoProv == QLatin1Char(kProvento))
                            b += r.vlTotalPro.value_or(Currency());
                        else
                            b -= r.vlTotalDsp.value_or(Currency());
                    }
                // Debits larger than the credits give a base of zero, so this type cannot turn the
                // item negative.
                valor = percentual(std::max(b, Currency()));
            } else if (eh(tipo, "03")) {
                valor = percentual(creditosMenosDebitos(linhas, [&](const PayRow& r) {
                    return estaFolha(r) && outro(r) && contribui(r);
                }));
            } else if (eh(tipo, "04")) {
                // Type "04" depends on the settings: "01" nets the contributing rows of the month
                // before, "02" adds up its SB credits, and any other setting leaves the base at
                // zero.
                Currency b;
                if (eh(c.configuracao().tipoBaseOutra, "01"))
                    b = creditosMenosDebitos(linhas, [&](const PayRow& r) {
                        return mesAnterior(r) && contribui(r) && !mesma(r, &linha);
                    });
                else if (eh(c.configuracao().tipoBaseOutra, "02"))
                    b = creditos(linhas, [&](const PayRow& r) { return mesAnterior(r) && ehCprov(r, "SB"); });
                valor = percentual(b);
            } else if (eh(tipo, "05")) {
                // Same rule as type "03", but read from the normal payroll even when another
                // payroll is being computed.
                valor = percentual(creditosMenosDebitos(linhas, [&](const PayRow& r) {
                    return normal(r) && outro(r) && contribui(r);
                }));
            } else if (eh(tipo, "06")) {
                valor = percentual(creditosMenosDebitos(linhas, [&](const PayRow& r) {
                    return normal(r) && outro(r) && ehIr(r);
                }));
            } else if (eh(tipo, "07")) {
                valor = percentual(creditosMenosDebitos(linhas, [&](const PayRow& r) {
                    return mesAnterior(r) && outro(r) && ehIr(r);
                }));
            } else if (eh(tipo, "08")) {
                Currency b;
                // Adds the debit column, since the amounts of the IR category are taken here as
                // deductions.
                for (const PayRow& r : linhas)
                    if (mesAnterior(r) && ehCprov(r, "IR"))
                        b += r.vlTotalDsp.value_or(Currency());
                valor = percentual(b);
            } else if (eh(tipo, "09")) {
                valor = percentual(creditos(linhas, [&](const PayRow& r) { return normal(r) && ehCprov(r, "SB"); }));
            } else if (eh(tipo, "10")) {
                valor = percentual(creditosMenosDebitos(linhas, [&](const PayRow& r) {
                    return estaFolha(r) && outro(r) && liquido(r);
                }));
            } else if (eh(tipo, "11")) {
                // Type "11" changes meaning with its origin: from a grant it is a percentage of
                // the minimum wage, from the event a percentage of its registered fixed base. The
                // quantity does not enter the second: 10 per cent of 800 is 80.
                if (daConcessao) {
                    valor = percentualSalarioMinimo(c, p, usar_base, res);
                } else {
                    const Currency b = ev->vlrBaseFixa.value_or(Currency());
                    valor = usar_base ? b : arredonda(__int128(b.raw()) * p.raw(), __int128(100) * S);
                }
            } else if (eh(tipo, "12")) {
                valor = percentual(creditos(linhas, [&](const PayRow& r) {
                    return estaFolha(r) && outro(r) && liquido(r);
                }));
            }
        }
    } else if (tipoCalc == QLatin1Char(kOperacaoValor)) {
        // A fixed item multiplies its unit value by the full quantity, decimals included: 50 with
        // 1.5 gives 75. Otherwise `p` already is the final amount and stays 50.
        valorFixo(false);
        valor = (linha.fixo == QLatin1Char(kFixo) || ev->valorFixo) ? p * linha.quantidade : p;
    }
    // The factor; a factor of 0 divides by nothing, as an empty one.
    if ((linha.fixo == QLatin1Char(kFixo) || ev->valorFixo) && ev->usarFatorPerc && ev->fatorPerc
        && !ev->fatorPerc->isZero())
        valor = valor / *ev->fatorPerc;
    // The base returned is the rate or unit value really used, after any replacement by the
    // event's, and not the amount it was applied to.
    res.base = p;
    res.valor = valor;

    // The alimony pensioner's credit follows the deduction, on the normal payroll.
    if (ev->tipo == QLatin1Char('-') && c.tipoFolha == QLatin1Char(kFolhaNormal)) {
        const PensionistaItem* pens = nullptr;
        for (const PensionistaItem& x : t.pensionistas.value(v.cdFunciona))
            if (x.cdDesconto == ev->codigo) {
                pens = &x;
                break;
            }
        const EventoItem* evp = pens ? t.evento(pens->cdProvento) : nullptr;
        if (evp && evp->tipo == QLatin1Char('+')) {
            // The credit is the deduction after statementAmount, and the same figure goes to both
            // base and total, so the two agree.
            const Currency gravado = statementAmount(valor);
            for (const PayRow& r : c.folhas.linhas(pens->matriculaPensionista))
                if (naCompetencia(r, c.ano, c.mes) && r.tipoFolha == c.tipoFolha && r.cdProvento == evp->codigo) {
                    // Works on a copy with new amounts and hands it back in res.atualizar; the
                    // loaded rows stay as they were.
                    PayRow u = r;
                    u.baseCalculo = gravado;
                    u.vlTotalPro = gravado;
                    res.atualizar.push_back(u);
                }
            const VinculoItem* vp = t.vinculo(pens->matriculaPensionista);
            // A new row is built only when there was none to update, so computing again does not
            // add a second credit, and only if the pensioner's bond is loaded.
            if (res.atualizar.empty() && vp) {
                PayRow n;
                n.datGerar = c.hoje;
                n.anoRef = c.ano;
                n.mesRef = c.mes;
                n.usuario = c.usuario;
                // Person, post, units and registration all come from the pensioner's bond, not
                // from that of the person paying.
                n.cdFunciona = vp->cdFunciona;
                n.cdProvento = evp->codigo;
                n.cdDepto = vp->departamento;
                n.cdSetor = vp->setor;
                n.cdOrgao = vp->orgao;
                n.cdLota = vp->lotacao;
                n.cdFonte = vp->fonte;
                n.vinculo = vp->vinculo;
                n.tipoCalculo = QLatin1Char(kTipoCalculoEngine);
                n.quantidade = Currency::fromUnits(1);
                n.baseCalculo = gravado;
                n.vlTotalPro = gravado;
                // Left null, not zero: the row is a pure credit.
                n.vlTotalDsp.reset();
                n.operacao = evp->operacao;
                n.fixo = evp->valorFixo ? QChar(kFixo) : QChar(kNaoFixo);
                n.tipoProv = QLatin1Char(kProvento);
                n.cdCargo = vp->cargo;
                n.cdUnidOrc = vp->unidOrc;
                n.cprov = evp->cprov;
                n.tipoFolha = QLatin1Char(kFolhaNormal);
                n.acao = QLatin1Char(kAcaoCalculada);
                n.matricula = vp->matricula;
                n.tipoDecimo = QLatin1Char(kDecimoNenhum);
                res.incluir.push_back(n);
            }
        }
    }
    return res;
}

// The value of a percentage over the events paired with it, as base type "02" above, with two
// differences: SB rows count by their base instead of their total, and the quantity keeps its
// decimals.
Currency perc_fixos(const ItemContext& c, QChar tipoCalc, std::int64_t cd_provento, Currency valor_base,
                    Currency quantidade)
{
    if (tipoCalc != QLatin1Char(kOperacaoPercentual))
        return {};
    const EventoItem* ev = c.tabelas.evento(cd_provento);
    Currency base;
    if (ev && ev->baseSalmin == QLatin1Char('N')) {
        for (const PayRow& r : c.linhas()) {
            if (!naCompetencia(r, c.ano, c.mes) || r.tipoFolha != c.tipoFolha
                || !c.tabelas.basePares.count({cd_provento, r.cdProvento}))
                continue;
            const EventoItem* e = c.tabelas.evento(r.cdProvento);
            // The debit test comes first, so only credit rows can reach the SB case.
            if (r.tipoProv != QLatin1Char(kProvento))
                base -= r.vlTotalDsp.value_or(Currency());
            else if (e && eh(e->cprov, "SB"))
                base += r.baseCalculo;
            else
                base += r.vlTotalPro.value_or(Currency());
        }
        base = std::max(base, Currency());
    }
    // Three raw factors divided by S twice leave a raw amount; the percentage is undone in the
    // next line. A rate of 10 on 1000 with quantity 1.5 gives 15000, then 150.
    const Currency produto = arredonda(__int128(valor_base.raw()) * base.raw() * quantidade.raw(), __int128(S) * S);
    return produto / 100;
}

// ---------------------------------------------------------------- absences

Currency BasecalculoFaltas(const ItemContext& c, const QString& modo, std::optional<QChar> tipoFalta)
{
    // Builds the pay that one absence is measured against, from this payroll's rows whose event
    // has the `faltas` flag, then divides it by days or hours. Three sums are kept: base salary,
    // amounts in money and percentages. Percentage rows are only collected in the first loop,
    // because their value needs the complete base salary.
    const TabelasItens& t = c.tabelas;
    Currency salariobase, salFAmoeda, salFaPerc;
    __int128 taxaVezesQuantidade = 0;  // Σ BASE_CALCULO × QUANTIDADE of the service-time rows, scale S²
    std::vector<const PayRow*> percentuais;
    for (const PayRow& r : c.linhas()) {
        if (!naCompetencia(r, c.ano, c.mes) || r.tipoFolha != c.tipoFolha)
            continue;
        const EventoItem* e = t.evento(r.cdProvento);
        if (!e || !e->faltas)
            continue;
        if (e->operacao == QLatin1Char(kOperacaoValor)) {
            // An SB row counts by its base and not by the total it paid; other money items count
            // by their credit.
            if (eh(e->cprov, "SB"))
                salariobase += r.baseCalculo;
            else
                salFAmoeda += r.vlTotalPro.value_or(Currency());
        } else if (e->operacao == QLatin1Char(kOperacaoPercentual)) {
            if (eh(e->cprov, "AE") || eh(e->cprov, "QE") || eh(e->cprov, "TR") || eh(e->cprov, "DE"))
                taxaVezesQuantidade += __int128(r.baseCalculo.raw()) * r.quantidade.raw();
            percentuais.push_back(&r);
        }
    }
    // Service-time percentages of the base salary at two places, the cents half-even.
    const Currency sal2 = statementAmount(salariobase);
    // The percentage's 100 and the conversion to cents cancel out, so the divisor only removes the
    // scales: S twice and 100 * 100 for the four places of sal2. A rate of 5 with quantity 2 on
    // 1000.00 gives 10000 cents, or 100.00.
    salFAmoeda += Currency::fromCents(sys::divRoundHalfEven(taxaVezesQuantidade * sal2.raw(), __int128(S) * S * 100 * 100));

    // Looks for an SB row in any payroll type of the competence, a wider search than the loop
    // above.
    bool temSb = false;
    for (const PayRow& r : c.linhas()) {
        const EventoItem* e = t.evento(r.cdProvento);
        if (e && eh(e->cprov, "SB") && naCompetencia(r, c.ano, c.mes))
            temSb = true;
    }
    for (const PayRow* r : percentuais) {
        const EventoItem* e = t.evento(r->cdProvento);
        const bool credito = r->tipoProv == QLatin1Char(kProvento);
        // Debit rows lower the sum: a deduction of 50 enters as -50.
        auto soma = [&](Currency x) { salFaPerc += credito ? x : -x; };
        // A percentage of the base salary summed above; the row's quantity is not applied.
        if (eh(e->tipoBase, "01") && e->baseSalmin != QLatin1Char('S')) {
            soma(arredonda(__int128(r->baseCalculo.raw()) * salariobase.raw(), __int128(S) * 100));
        } else if (eh(e->tipoBase, "01")) {
            // The minimum wage needs both a registered value and an SB row in the competence;
            // without either, the row adds nothing.
            if (t.salarioMinimo && temSb)
                soma(arredonda(__int128(r->baseCalculo.raw()) * t.salarioMinimo->raw(), __int128(S) * 100));
        } else if (eh(e->tipoBase, "02")) {
            salFaPerc += perc_fixos(c, r->operacao, r->cdProvento, r->baseCalculo, r->quantidade);
        } else if (eh(e->tipoBase, "03") || (eh(e->tipoBase, "04") && eh(c.configuracao().tipoBaseOutra, "01"))) {
            // For these types the amount already in the row is used, not worked out again.
            if (credito)
                salFaPerc += r->vlTotalPro.value_or(Currency());
            else
                salFaPerc -= r->vlTotalDsp.value_or(Currency());
        }
    }
    const Currency salFaltas = salariobase + salFaPerc + salFAmoeda;
    const std::int64_t horas = c.vinculo.horasTrab;
    // A bond without registered hours gets zero instead of a division by zero.
    auto porHora = [&] { return horas == 0 ? Currency() : salFaltas / horas; };
    // Mode "01" is always by day and "02" by hour: 3000 gives 100 a day, or 15 an hour for 200
    // hours.
    if (eh(modo, "01"))
        return salFaltas / 30;
    if (eh(modo, "02"))
        return porHora();
    // Mode "03" follows the kind of absence: 'H' is by hour, and everything else, an empty kind
    // included, by day.
    if (eh(modo, "03"))
        return tipoFalta == QChar('H') ? porHora() : salFaltas / 30;
    // An unknown mode gives zero, and with it an absence without value.
    return {};
}

ResultadoItem CalculaFaltas(const ItemContext& c, const PayRow& linha)
{
    ResultadoItem res;
    // A row not marked as calculated keeps its amount: the base serves as value too, and the
    // quantity is not applied.
    if (linha.acao != QLatin1Char(kAcaoCalculada)) {
        res.base = linha.baseCalculo;
        res.valor = linha.baseCalculo;
        return res;
    }
    const Currency base = BasecalculoFaltas(c, c.configuracao().falta, linha.tipoFalta);
    res.base = base;
    // The quantity is in the unit chosen by the mode: 2 days at 100 give 200.
    res.valor = linha.quantidade * base;
    return res;
}

// ---------------------------------------------------------------- advance

ResultadoItem CalculaAdiantamentoSalario(const ItemContext& c, const PayRow& linha)
{
    // The advance is computed as if the normal payroll of the month before were open. Base types
    // that look at the previous month thus reach back two: for 202403, this payroll is 202402 and
    // the previous month 202401. CargaItens::folhas loads both.
    const QString ant = anterior(c.ano, c.mes);
    return CalculaProvDspSimples(c.em(ant.left(4), ant.mid(4, 2), QChar(kFolhaNormal)), linha,
                                 QChar(kOperacaoPercentual), false);
}

namespace {

// The first row (lowest CODIGO) of category `cprov` in the competence and payroll type.
const PayRow* primeira(const ItemContext& c, const char* cprov, QChar folha)
{
    // Uses the category stored in the row, so it needs no event register, and relies on the CODIGO
    // order of the rows.
    for (const PayRow& r : c.linhas())
        if (naCompetencia(r, c.ano, c.mes) && r.tipoFolha == folha && eh(r.cprov, cprov))
            return &r;
    return nullptr;
}

// An empty `folha` adds up every payroll type of the month, while a given one restricts the sum to
// it. Null debits count as zero.
Currency irrfRetido(const ItemContext& c, const QString& ano, const QString& mes, std::optional<QChar> folha)
{
    Currency t;
    for (const PayRow& r : c.linhas())
        if (naCompetencia(r, ano, mes) && (!folha || r.tipoFolha == *folha) && eh(r.cprov, "IR"))
            t += r.vlTotalDsp.value_or(Currency());
    return t;
}

} // namespace

Currency CalculaSextaParte(const ItemContext& c)
{
    // One sixth of the credit of the first SB row in the current payroll: 1800 gives 300. With no
    // such row the result is zero.
    const PayRow* sb = primeira(c, "SB", c.tipoFolha);
    return sb ? sb->vlTotalPro.value_or(Currency()) / 6 : Currency();
}

Currency CalculaDescAdiantamentoSalario(const ItemContext& c)
{
    // Reads the advance payroll of the same competence, whatever payroll is being computed, and
    // returns the whole amount credited there so that it can be deducted.
    const PayRow* as = primeira(c, "AS", QChar(kFolhaAdiantamento));
    return as ? as->vlTotalPro.value_or(Currency()) : Currency();
}

Currency AbatIRRF_FolNormal(const ItemContext& c)
{
    // Fixed to the normal payroll, so another payroll of the same month can take into account what
    // that one withheld.
    return irrfRetido(c, c.ano, c.mes, QChar(kFolhaNormal));
}

Currency AbatIRRF_FolMesAnt(const ItemContext& c)
{
    // Unlike the sum above, this covers all payrolls of the month before: 100 on the normal one
    // and 40 on another give 140.
    const QString ant = anterior(c.ano, c.mes);
    return irrfRetido(c, ant.left(4), ant.mid(4, 2), std::nullopt);
}

} // namespace calculation
