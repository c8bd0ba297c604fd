/*
 * Runs one bond's payroll through a fixed sequence of blocks, each picking the rows of its
 * categories out of the payroll in memory, valuing them and writing them back. Calcula turns its
 * arguments into a key, fetches the bond types and running loans, and hands calcularVinculo a
 * callback that ends in Blocos::executar. The blocks depend on their order: later ones work on
 * rows already posted and on a few members left by earlier ones, such as the leave days and the
 * contribution bases. The last blocks add the tax, contribution and allowance rows that are due
 * and remove those that are not. The result is the memory's change set plus the run's messages,
 * BASES rows and loan instalments.
 */
#include "calculation/UCalculosFolha.h"

#include "calculation/UCalculadorFolha.h"

#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "calculation/MotorFolhaCarga.h"
#include "calculation/TabelasImpostos.h"

#include <algorithm>

namespace calculation {

// In a named namespace: unity builds join this file with the other engine's.
namespace calculos_folha {

using sys::Currency;
using apoio::eh;

// One run of the blocks over one bond's payroll.
class Blocos
{
public:
    // Members are initialised in declaration order, so item must stay declared before the tax,
    // leave and dismissal contexts built from it. The context, the payroll and the extra data are
    // held by reference and must outlive the run.
    Blocos(const ContextoMotor& c, FolhaMemoria& m, const DadosAntigo& d)
        : ctx(c), memoria(m), dados(d), vinculoItem(c.vinculoItem()),
          item{c.registros.itens, m.folhas(), vinculoItem, c.argumentos.ano, c.argumentos.mes,
               c.argumentos.tipoFolha, c.usuario, c.hoje},
          imposto{item, c.registros.impostos}, licenca{item, c.competencia.licencas},
          rescisaoCtx{item, c.competencia.rescisao},
          ano(c.argumentos.ano), mes(c.argumentos.mes), tipoFolha(c.argumentos.tipoFolha),
          tipoDecimo(c.argumentos.tipoDecimo)
    {
    }

    // Several steps feed later ones through members: block 2 sets possuiLm for block 4, block 14
    // sets valor_dp for block 17 and possuiDp for block 28, block 22 sets regPrev and SalPMSS for
    // blocks 23 and 26, and block 26 sets v_inss for block 27. Moving a step before its source
    // makes it work with zeros or an empty scheme, without an error.
    AlteracoesFolha executar()
    {
        salarioBase();            // 1
        licencaMaternidade();     // 2
        sextaParte();             // 3
        auxilioDoenca();          // 4
        proventosSimples();       // 5
        adiantamento();           // 6
        abatimentoIrrf();         // 7
        horas();                  // 8
        tempoServico();           // 9
        ferias();                 // 10
        decimoTerceiro();         // 11
        salarioFamilia();         // 12
        abonoPecuniario();        // 13
        rescisao();               // 14
        descontosSimples();       // 15
        inssDecimo();             // 16
        previdenciaDecimo();      // 17
        irrfDecimo();             // 18
        consignados();            // 19
        faltas();                 // 20
        descontoAdiantamento();   // 21
        basesPrevidencia();       // 22
        previdenciaMunicipal();   // 23
        inssIrrf();               // 24
        salarioFamiliaIncluido(); // 25
        inssPrevidenciaIncluidos(); // 26
        irrfIncluido();           // 27
        descontoDecimo();         // 28
        // Taken only after block 28, because blocks 25 to 28 still insert and remove rows.
        AlteracoesFolha a = memoria.alteracoes();
        a.mensagens = extras.mensagens;
        a.bases = std::move(extras.bases);
        a.emprestimos = emprestimos(); // 29
        return a;
    }

private:
    const ContextoMotor& ctx;
    FolhaMemoria& memoria;
    const DadosAntigo& dados;
    const VinculoItem vinculoItem;
    const ItemContext item;
    const ImpostoContext imposto;
    const LicencaContext licenca;
    const RescisaoContext rescisaoCtx;
    const QString ano, mes;
    const QChar tipoFolha;
    const TTipoDecimo tipoDecimo;

    Currency CSALBASE;
    // Whole days of the last leave row valued by licencas; the re-division of the salary subtracts
    // them from 30 or from the row's quantity.
    int dias = 0;
    // possuiLm also counts typed maternity rows. possuiDp is set by any DP row in block 14 and
    // lets a normal payroll reach the thirteenth deduction in block 28.
    bool possuiLm = false, possuiDp = false;
    // valor_dp is the amount of the last DP row, zero when there is none. Block 22 fills either
    // SalPMSS or SINSS, by the bond's scheme, and the other stays at zero at that point. v_inss is
    // the INSS band's rate found in block 26.
    Currency valor_dp, SINSS, SalPMSS, SALIR, v_inss;
    QString regPrev; // of the bond type, read in block 22
    AlteracoesFolha extras; // messages and BASES rows of the run

    // ---------------------------------------------------------------- over the payroll in memory

    const TabelasItens& tabelas() const { return ctx.registros.itens; }
    const VinculoMotor& vinculo() const { return ctx.vinculo; }
    // Month "13" is tested apart from the payroll type: this looks at the competence's month, naoD
    // at the type of payroll, and a block may ask for either or both.
    bool mes13() const { return mes == QLatin1String("13"); }
    bool naoD() const { return tipoFolha != QLatin1Char(kFolhaDecimo); }
    // Whatever is not 'C' counts as typed here. licencas tests for 'D' instead, so an action that
    // is neither would be typed for this test and still get a new base there.
    static bool digitada(const PayRow& r) { return r.acao != QLatin1Char(kAcaoCalculada); }

    // The payroll's rows of the categories (their CPROV copy), optionally of
    // one TIPOPROV, as "ORDER BY CPROV" gives them: by category, then in the
    // order written.
    std::vector<std::int64_t> linhas(std::initializer_list<const char*> cprovs, std::optional<char> tipoProv = {})
    {
        // Returns codes instead of pointers, so a block can post rows while it goes through the
        // list. The list is a snapshot: a row inserted later is not visited.
        std::vector<std::pair<QString, std::int64_t>> r;
        for (const PayRow* l : memoria.linhas()) {
            if (tipoProv && l->tipoProv != QLatin1Char(*tipoProv))
                continue;
            for (const char* c : cprovs)
                if (eh(l->cprov, c)) {
                    // A row's code is read without a check, so the rows in memory must already
                    // have one.
                    r.emplace_back(l->cprov, *l->codigo);
                    break;
                }
        }
        // The sort must be stable, since it compares the category alone. Rows written as SB 5, CS
        // 7, SB 9 come back as CS 7, SB 5, SB 9.
        std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::int64_t> codigos;
        codigos.reserve(r.size());
        for (const auto& [c, codigo] : r)
            codigos.push_back(codigo);
        return codigos;
    }
    // Hands out a copy: changes to it count only once postar puts it back. The code must exist in
    // the payroll, as the result is dereferenced unchecked.
    PayRow linha(std::int64_t codigo) const { return *memoria.linha(codigo); }
    void postar(const PayRow& r) { memoria.postar(r); }
    // Decides with the help of the event tables, while linhas goes by the CPROV copy on the row.
    // The two answers can differ when an event's category no longer matches the copy, so a true
    // here does not promise that linhas finds something.
    bool tem(const char* cprov) const { return memoria.temPorEvento(tabelas(), QString::fromLatin1(cprov)); }
    void excluir(const char* cprov) { memoria.removerCategoria(QString::fromLatin1(cprov)); }
    void mensagem(const QString& m) { extras.mensagem(m); }
    // A row computed without a base is stored as computed, and said.
    void semBase(const QString& m)
    {
        // An empty text means there is nothing to report, so callers can pass the result of a
        // SemBase routine straight in.
        if (!m.isEmpty())
            mensagem(m);
    }

    // A row as the engine adds it (the category's first event, the bond's
    // structure codes), TIPOPROV, OPERACAO, FIXO, base and amount left to the
    // caller; none, with the message, when the category has no event.
    std::optional<PayRow> nova(const char* cprov, const QString& semEvento)
    {
        const QString categoria = QString::fromLatin1(cprov);
        const auto evento = ctx.registros.eventoDaCategoria(categoria);
        // With no event there is nothing to attach a row to; the message tells the user, and the
        // callers then leave without inserting.
        if (!evento) {
            mensagem(semEvento);
            return std::nullopt;
        }
        // The bond supplies the structure codes, but the employee code is the one given in the
        // call.
        BondOfRow b = vinculo().linha();
        b.cdFunciona = ctx.argumentos.cdFunciona;
        return newPayRow(ctx.argumentos.chave(), TipoDecimoString(tipoDecimo).at(0), b, *evento, categoria,
                         ctx.usuario, ctx.hoje);
    }
    static PayRow& desconto(PayRow& r, char fixo)
    {
        r.tipoProv = QLatin1Char(kDesconto);
        r.operacao = QLatin1Char(kOperacaoPercentual);
        r.fixo = QLatin1Char(fixo);
        return r;
    }

    // A routine's result in the row, the amount into `coluna` (kProvento:
    // VL_TOTAL_PRO, kDesconto: VL_TOTAL_DSP); its other effects kept.
    void aplicar(PayRow& r, const ResultadoItem& res, char coluna)
    {
        // The final assignment writes just the chosen amount column, so the caller must pick the
        // side that matches the row.
        aplicarResultado(r, res, memoria, extras);
        (coluna == kProvento ? r.vlTotalPro : r.vlTotalDsp) = res.valor;
    }

    // Month 13: a (13) block's row is valued as the thirteenth salary.
    void decimo(std::int64_t codigo)
    {
        PayRow r = linha(codigo);
        aplicar(r, CalculaS13Salario(item, r, tipoDecimo), kProvento);
        semBase(SemBaseS13Salario(item, r, tipoDecimo));
        postar(r);
    }
    // A simple item: the event's current OPERACAO, the amount by its TIPO.
    void simples(std::int64_t codigo)
    {
        // If the event is not in the tables, the row's own OPERACAO is used and the amount goes to
        // the deduction side, because only a known event of type '+' counts as an earning.
        PayRow r = linha(codigo);
        const EventoItem* ev = tabelas().evento(r.cdProvento);
        aplicar(r, CalculaProvDspSimples(item, r, ev ? ev->operacao : r.operacao, false),
                ev && ev->tipo == QLatin1Char('+') ? kProvento : kDesconto);
        postar(r);
    }
    // A block of rows: a (13) block values them as the thirteenth in month 13.
    template <class F>
    void bloco(std::initializer_list<const char*> cprovs, bool marca13, F calcula, std::optional<char> tipoProv = {})
    {
        // In month 13 a marked block bypasses `calcula` altogether, so whatever the callback does
        // besides valuing the row does not happen there.
        for (std::int64_t codigo : linhas(cprovs, tipoProv)) {
            if (marca13 && mes13())
                decimo(codigo);
            else
                calcula(codigo);
        }
    }

    // SB and CS rows again with the quantity `quantidade(row)` and the base salary's base.
    template <class Q>
    void rediasSalario(Q quantidade)
    {
        for (std::int64_t codigo : linhas({"SB", "CS"})) {
            PayRow r = linha(codigo);
            // Leave longer than the month would give negative days; 30 - 35 = -5 becomes 0, and
            // the salary amount with it.
            r.quantidade = std::max(quantidade(r), Currency());
            r.baseCalculo = BaseCalculoSalBase(item, r);
            // With a base of 3000 and 20 days left, the row is worth 3000 x 20 / 30 = 2000.
            r.vlTotalPro = apoio::fracao(r.baseCalculo, r.quantidade, 30);
            CSALBASE = *r.vlTotalPro;
            postar(r);
        }
    }

    // Leave rows (LM and LP, or XD): base unless typed 'D', days, amount;
    // true when there was one and the last was computed ('C').
    template <class Base>
    bool licencas(std::initializer_list<const char*> cprovs, Base base)
    {
        bool ultimaCalculada = false;
        for (std::int64_t codigo : linhas(cprovs, kProvento)) {
            PayRow r = linha(codigo);
            // A typed row keeps its base. For the others, a routine that returns no base also
            // leaves the row's present one in place.
            if (r.acao != QLatin1Char(kAcaoDigitada))
                r.baseCalculo = base(r).base.value_or(r.baseCalculo);
            // Overwritten for each row, so with several leave rows only the last one's days reach
            // the re-division of the salary.
            dias = int(wholeQuantity(r.quantidade));
            r.vlTotalPro = apoio::fracao(r.baseCalculo, r.quantidade, 30);
            // Follows the order of linhas, LM before LP. A computed LM followed by a typed LP
            // gives false, and the caller then leaves the salary rows alone.
            ultimaCalculada = r.acao == QLatin1Char(kAcaoCalculada);
            postar(r);
        }
        return ultimaCalculada;
    }

    // ---------------------------------------------------------------- blocks 1 to 14

    void salarioBase()
    {
        if (!naoD())
            return;
        bloco({"SB", "CS"}, true, [&](std::int64_t codigo) {
            PayRow r = linha(codigo);
            // A CS row takes its base from the post given in the call, an SB row from the
            // base-salary routine. If a computed leave follows, rediasSalario replaces both with
            // the base-salary one.
            r.baseCalculo = eh(r.cprov, "CS") ? BaseCalculoCompSal(item, r, ctx.argumentos.cdCargo)
                                              : BaseCalculoSalBase(item, r);
            r.vlTotalPro = apoio::fracao(r.baseCalculo, wholeQuantity(r.quantidade), 30);
            CSALBASE = *r.vlTotalPro;
            postar(r);
        });
    }

    // Values the maternity rows, then cuts the salary to the days left: a computed leave of 20
    // days leaves SB and CS with 30 - 20 = 10. It has to follow block 1, whose full-quantity
    // amounts it replaces.
    void licencaMaternidade()
    {
        if (!naoD())
            return;
        // Noted before the rows are valued and whether typed or computed, because block 4 needs to
        // know that such leave exists, not how it was valued.
        possuiLm = !linhas({"LM", "LP"}, kProvento).empty();
        if (licencas({"LM", "LP"}, [&](const PayRow& r) { return BaseCalculoLicencaMaternidade(licenca, r); }))
            rediasSalario([&](const PayRow&) { return Currency::fromUnits(30 - dias); });
    }

    void sextaParte()
    {
        for (std::int64_t codigo : linhas({"SP"})) {
            PayRow r = linha(codigo);
            r.quantidade = Currency::fromUnits(1);
            r.baseCalculo = CalculaSextaParte(item);
            r.vlTotalDsp = r.baseCalculo;
            postar(r);
        }
    }

    // Does for XD rows what the maternity block does for LM and LP, taking into account days
    // already removed. With 10 computed days of maternity and 5 of sickness, the salary stands at
    // 20 days and goes to 20 - 5 = 15. Without maternity rows it is set outright to 30 - 5 = 25.
    void auxilioDoenca()
    {
        if (!naoD())
            return;
        if (!licencas({"XD"}, [&](const PayRow& r) { return BaseCalculoAuxDoenca(licenca, r); }))
            return;
        if (possuiLm)
            rediasSalario([&](const PayRow& r) { return r.quantidade - Currency::fromUnits(dias); });
        else
            rediasSalario([&](const PayRow&) { return Currency::fromUnits(30 - dias); });
    }

    void proventosSimples()
    {
        // Only the earning rows of these categories are taken here; their deduction rows are left
        // to block 15.
        bloco({"PD", "GR", "DA"}, true, [&](std::int64_t codigo) { simples(codigo); }, kProvento);
    }

    void adiantamento()
    {
        if (!naoD())
            return;
        for (std::int64_t codigo : linhas({"AS"})) {
            PayRow r = linha(codigo);
            const EventoItem* ev = tabelas().evento(r.cdProvento);
            // A computed row of a fixed-value event takes the event's current value again, or zero
            // if it has none; a typed row keeps the base entered.
            if (ev && ev->valorFixo && r.acao == QLatin1Char(kAcaoCalculada))
                r.baseCalculo = ev->valor.value_or(Currency());
            if (ev && ev->tipo == QLatin1Char('+'))
                aplicar(r, CalculaAdiantamentoSalario(item, r), kProvento);
            postar(r);
        }
    }

    void abatimentoIrrf()
    {
        if (!naoD())
            return;
        // "01" uses the row's base as the amount and "02" works it out from the normal payroll.
        // Every other setting, an empty one included, falls to the previous-month routine.
        const QString& modo = ctx.configuracao().ABAT_IRRF;
        for (std::int64_t codigo : linhas({"AI"})) {
            PayRow r = linha(codigo);
            if (modo == QLatin1String("01"))
                r.vlTotalPro = r.baseCalculo;
            else if (modo == QLatin1String("02"))
                r.vlTotalPro = AbatIRRF_FolNormal(item);
            else
                r.vlTotalPro = AbatIRRF_FolMesAnt(item);
            postar(r);
        }
    }

    void horas()
    {
        if (!naoD())
            return;
        // A table of separate categories and not one call to linhas, which would sort them by
        // name: here AN is finished before AD starts. The flag marks the categories valued as the
        // thirteenth in month 13; the other five use the hour calculation in that month too.
        const struct
        {
            const char* cprov;
            ItemHora tipo;
            bool marca13;
        } blocos[] = {{"AN", ItemHora::AN, true},  {"AD", ItemHora::AD, true},  {"HE", ItemHora::HE, true},
                      {"HA", ItemHora::HA, false}, {"HD", ItemHora::HD, false}, {"SC", ItemHora::SC, false},
                      {"HC", ItemHora::HC, false}, {"HS", ItemHora::HS, false}};
        for (const auto& b : blocos)
            bloco({b.cprov}, b.marca13, [&](std::int64_t codigo) {
                PayRow r = linha(codigo);
                aplicar(r, CalculaHora(item, r, b.tipo, 0), kProvento);
                postar(r);
            });
    }

    void tempoServico()
    {
        if (!naoD())
            return;
        // There are three cases here, so bloco does not fit: outside month 13 all three kinds are
        // computed, while in month 13 AE is valued as the thirteenth and QE and DE are posted back
        // with the amount they already hold.
        const struct
        {
            const char* cprov;
            TempoServico tipo;
            bool mantidaNo13;
        } blocos[] = {{"AE", TempoServico::Anuenio, false},
                      {"QE", TempoServico::Quinquenio, true},
                      {"DE", TempoServico::Duenio, true}};
        for (const auto& b : blocos)
            for (std::int64_t codigo : linhas({b.cprov})) {
                PayRow r = linha(codigo);
                if (!mes13())
                    aplicar(r, CalculaTempoServico(item, r, b.tipo), kProvento);
                else if (!b.mantidaNo13)
                    aplicar(r, CalculaS13Salario(item, r, tipoDecimo), kProvento);
                postar(r);
            }
    }

    void ferias()
    {
        if (!naoD())
            return;
        for (std::int64_t codigo : linhas({"FE", "UT"})) {
            PayRow r = linha(codigo);
            // The quantity is fixed at 1 so that the UT fraction below is exactly one third of the
            // base: 3000 x 1 / 3 = 1000. It is set for typed rows as well.
            r.quantidade = Currency::fromUnits(1);
            if (digitada(r)) {
                r.vlTotalPro = r.baseCalculo;
            } else if (eh(r.cprov, "UT")) {
                r.baseCalculo = ValorS3FERIAS(licenca, &r);
                r.vlTotalPro = apoio::fracao(r.baseCalculo, r.quantidade, 3);
            } else {
                r.baseCalculo = ValorFERIAS(licenca, &r);
                r.vlTotalPro = r.baseCalculo;
            }
            semBase(SemBaseFerias(licenca, r));
            postar(r);
        }
    }

    void decimoTerceiro()
    {
        // Has no test of month or payroll type: DS rows are valued as the thirteenth wherever they
        // appear, the thirteenth payroll included.
        for (std::int64_t codigo : linhas({"DS"}))
            decimo(codigo);
    }

    // An SF row: its base by the family-allowance bands, its amount as a simple item of its own OPERACAO.
    void valorSalarioFamilia(PayRow& r)
    {
        // Shared by block 12, for rows already there, and block 25, for the row it adds. Quantity
        // and base must be set before the amount, which is worked out from the row; the quantity
        // changes only when the band routine returns one.
        const BaseSalarioFamilia b = BaseCalculoSalarioFamilia(imposto, r, vinculo().datAdmiss, vinculo().dataDeslig);
        if (b.quantidade)
            r.quantidade = *b.quantidade;
        r.baseCalculo = b.base;
        aplicar(r, CalculaProvDspSimples(item, r, r.operacao, false), kProvento);
    }

    void salarioFamilia()
    {
        if (!naoD())
            return;
        bloco({"SF"}, true, [&](std::int64_t codigo) {
            PayRow r = linha(codigo);
            valorSalarioFamilia(r);
            postar(r);
        });
    }

    void abonoPecuniario()
    {
        if (!naoD())
            return;
        for (std::int64_t codigo : linhas({"AP"})) {
            PayRow r = linha(codigo);
            aplicar(r, calcula_Abono_Pecuniario(licenca, r), kProvento);
            postar(r);
        }
    }

    // Values the dismissal rows category by category and posts each at once. A typed row, TP
    // apart, keeps its base and gets its amount from that base alone; a computed one first gets a
    // base from base_rescisao, whose two flags tell the vacation kinds (FP, FI), the thirteenth
    // kinds (DP, DI) and the notice (AV) apart.
    void rescisao()
    {
        if (!naoD())
            return;
        const QChar G = QLatin1Char('G'); // every event of the kind, whatever the bond's regime
        const QDate admissao = vinculo().datAdmiss;
        const QDate deslig = rescisaoCtx.dataDeslig();
        // TP last: the third of every vacation row of the month, once each has its amount.
        for (const char* cprov : {"FP", "DP", "FI", "DI", "AV", "TP"})
            for (std::int64_t codigo : linhas({cprov})) {
                PayRow r = linha(codigo);
                const bool calculada = !digitada(r);
                if (eh(cprov, "FP") || eh(cprov, "DP")) {
                    const bool fp = eh(cprov, "FP");
                    if (!calculada) {
                        // A typed proportional row counts twelfths: a base of 2400 with quantity 5
                        // gives 2400 x 5 / 12 = 1000.
                        r.vlTotalPro = apoio::fracao(r.baseCalculo, wholeQuantity(r.quantidade), 12);
                    } else {
                        r.baseCalculo = base_rescisao(rescisaoCtx, G, fp, !fp, &r);
                        aplicar(r,
                                fp ? calcula_ferias_prop(item, r.baseCalculo, admissao, deslig)
                                   : calcula_dec_prop(rescisaoCtx, r.baseCalculo, admissao, deslig, &r),
                                kProvento);
                    }
                    if (!fp) {
                        // Set for typed and computed rows alike. With more than one DP row the
                        // last amount stays, and block 17 takes its percentage from that one.
                        possuiDp = true;
                        valor_dp = *r.vlTotalPro;
                    }
                } else if (eh(cprov, "TP")) {
                    // TP is recomputed even when typed: its branch comes before the test for typed
                    // rows, as its base is derived from the other rows.
                    r.baseCalculo = base_terco_ferias(item, &r);
                    r.vlTotalPro = calcula_terco_prop(r.baseCalculo);
                } else if (!calculada) {
                    r.vlTotalPro = r.baseCalculo;
                } else if (eh(cprov, "AV")) {
                    r.baseCalculo = base_rescisao(rescisaoCtx, G, false, false, &r);
                    aplicar(r, calcula_aviso_previo(rescisaoCtx, r.baseCalculo, admissao, deslig), kProvento);
                } else {
                    const bool fi = eh(cprov, "FI");
                    r.baseCalculo = base_rescisao(rescisaoCtx, G, fi, !fi, &r);
                    if (!fi)
                        aplicar(r, calcula_13_indenizado(rescisaoCtx, r.baseCalculo), kProvento);
                    else if (linhaPeriodoVencido(r.cprov, r.quantidade, r.ref))   // a period due, whole or in part
                        r.vlTotalPro = calcula_ferias_vencidas(r.baseCalculo, r.quantidade);
                    else                                      // the months the notice projects
                        aplicar(r, calcula_ferias_indenizadas(rescisaoCtx, r.baseCalculo), kProvento);
                }
                // Typed rows bring their own base, so a notice about a missing or substituted one
                // would be out of place. TP skips the first notice because its base does not come
                // from base_rescisao.
                if (calculada) {
                    // The month before the dismissal supplied, or why the row has no base.
                    if (!eh(cprov, "TP"))
                        semBase(AvisoBaseRescisao(rescisaoCtx));
                    semBase(SemBaseRescisao(rescisaoCtx, r, G));
                }
                postar(r);
            }
    }

    // ---------------------------------------------------------------- blocks 15 to 29

    void descontosSimples()
    {
        // LM and LP appear here only as deductions; block 2 took the earning rows. The DA rows
        // valued here get a new base and amount in block 21.
        bloco({"PD", "LM", "LP", "GR", "DA", "DF"}, true, [&](std::int64_t codigo) { simples(codigo); }, kDesconto);
    }

    // The payroll has `cprov` rows whose own bond type (the row's VINCULO copy) is of the own scheme.
    bool linhasRegimeProprio(const char* cprov)
    {
        for (std::int64_t codigo : linhas({cprov})) {
            // A bond type that is not in the table gives an empty scheme and so does not count.
            // One matching row is enough to decide for the whole category.
            const QString rp = dados.regPrevTipos.value(linha(codigo).vinculo);
            if (rp == QLatin1String("2") || rp == QLatin1String("3"))
                return true;
        }
        return false;
    }

    // Thirteenth INSS and the own scheme exclude each other: if an ID row belongs to an own-scheme
    // bond type, all ID rows go. Otherwise existing rows are recalculated, or one is inserted when
    // there is none.
    void inssDecimo()
    {
        if (linhasRegimeProprio("ID")) {
            excluir("ID");
            return;
        }
        const Currency vbase_inss_dec = SalInss13(imposto);
        // Without a positive base the block stops and leaves any ID rows as they are, whereas the
        // income-tax block removes its RD rows in the same situation.
        if (vbase_inss_dec <= Currency())
            return;
        if (!tem("ID")) {
            if (std::optional<PayRow> r = insere_inss_dec(imposto, vbase_inss_dec))
                memoria.inserir(*r);
            return;
        }
        for (std::int64_t codigo : linhas({"ID"})) {
            PayRow r = linha(codigo);
            aplicar(r, calculaINSS13(imposto, r, tipoDecimo), kDesconto);
            postar(r);
        }
    }

    // The reverse of the ID rule: PS rows stay only if one of them belongs to an own-scheme bond
    // type. This block values or removes rows and does not add one.
    void previdenciaDecimo()
    {
        if (!linhasRegimeProprio("PS")) {
            excluir("PS");
            return;
        }
        const auto evento = ctx.registros.eventoDaCategoria(QStringLiteral("PS"));
        const EventoItem* ps = evento ? tabelas().evento(*evento) : nullptr;
        if (!ps)
            return;
        for (std::int64_t codigo : linhas({"PS"})) {
            PayRow r = linha(codigo);
            r.baseCalculo = ps->valor.value_or(Currency());
            // The event's value serves as a percentage of the DP amount from block 14: 2000 at 11
            // gives 220. Without a DP row the result is zero.
            r.vlTotalDsp = apoio::fracao(valor_dp, r.baseCalculo, 100);
            postar(r);
        }
    }

    void irrfDecimo()
    {
        const Currency vbase_iRRF_dec = SalIRRF13(imposto, tipoDecimo);
        if (vbase_iRRF_dec <= Currency()) {
            excluir("RD");
            return;
        }
        if (!tem("RD")) {
            // The new row and its BASES row come back together and are kept together; when the
            // routine returns none, neither is recorded.
            if (std::optional<LinhaIrrfRescisao> r = insere_irrf_dec(imposto, vbase_iRRF_dec)) {
                extras.bases.push_back(r->bases);
                memoria.inserir(r->linha);
            }
            return;
        }
        for (std::int64_t codigo : linhas({"RD"})) {
            PayRow r = linha(codigo);
            const ResultadoIrrf13 res = CalculaIRRF13(imposto, r, tipoDecimo);
            aplicar(r, res.linha, kDesconto);
            extras.bases.push_back(res.bases);
            postar(r);
        }
    }

    void consignados()
    {
        // Goes straight to simples, so these rows are valued the same way in month 13 and in every
        // payroll type.
        for (std::int64_t codigo : linhas({"EC"}))
            simples(codigo);
    }

    void faltas()
    {
        bloco({"FA"}, true, [&](std::int64_t codigo) {
            PayRow r = linha(codigo);
            aplicar(r, CalculaFaltas(item, r), kDesconto);
            postar(r);
        });
    }

    void descontoAdiantamento()
    {
        for (std::int64_t codigo : linhas({"DA"})) {
            PayRow r = linha(codigo);
            r.quantidade = Currency::fromUnits(1);
            // Replaces whatever block 15 put in these rows, so the two blocks must keep their
            // order.
            r.baseCalculo = CalculaDescAdiantamentoSalario(item);
            r.vlTotalDsp = r.baseCalculo;
            postar(r);
        }
    }

    void basesPrevidencia()
    {
        const VinculoMotor& v = vinculo();
        if (v.semVinculo)
            mensagem(v.matricula);
        // A bond without a type gets an empty scheme. That is not "1", so it takes the PMSS branch
        // below, and later it fails both scheme tests of block 26.
        regPrev = v.semVinculo ? QString() : v.regPrev;
        if (regPrev != QLatin1String("1"))
            SalPMSS = BaseCalculoPMSS(imposto, tipoDecimo);
        else
            SINSS = SalInss(imposto);
    }
    void previdenciaMunicipal()
    {
        for (std::int64_t codigo : linhas({"PM"})) {
            PayRow r = linha(codigo);
            r.baseCalculo = BasePMSS(tabelas());
            r.vlTotalDsp = Calcula_PMSS(imposto, r.baseCalculo, SalPMSS);
            postar(r);
        }
    }

    // Values the INSS rows already in the payroll, then the income tax. INSS is deductible from
    // the tax base, so its rows have to be posted before the tax is calculated.
    void inssIrrf()
    {
        for (std::int64_t codigo : linhas({"IN"})) {
            PayRow r = linha(codigo);
            aplicar(r, calculaINSS(imposto, r, tipoDecimo), kDesconto);
            postar(r);
        }
        SALIR = SalIRRF(imposto, tipoDecimo);
        for (std::int64_t codigo : linhas({"IR"})) {
            PayRow r = linha(codigo);
            aplicar(r, CalculaIRRF(imposto, r, tipoDecimo), kDesconto);
            postar(r);
        }
    }

    // The bond has a row of the category in the competence, in any payroll type.
    bool temNaCompetencia(const char* cprov) const
    {
        // Looks beyond the payroll being computed, at all the bond's rows in the context, and
        // judges by the event's category. It keeps the allowance from being added twice in a
        // month, once in each of two payroll types.
        for (const PayRow& r : item.linhas()) {
            const EventoItem* e = tabelas().evento(r.cdProvento);
            if (r.anoRef == ano && r.mesRef == mes && e && eh(e->cprov, cprov))
                return true;
        }
        return false;
    }

    // Adds the family allowance when the configuration is "01", a band applies, the employee has
    // dependants and the competence has no SF row yet. Under any other setting the rows valued in
    // block 12 stay untouched.
    void salarioFamiliaIncluido()
    {
        if (ctx.configuracao().SALARIO_FAMILIA != QLatin1String("01"))
            return;
        const VinculoMotor& v = vinculo();
        // Level "S" and payroll types D, P and A do not carry the allowance, so rows already there
        // are removed and not just left out.
        if (v.nivel == QLatin1String("S") || QStringLiteral("DPA").contains(tipoFolha)) {
            excluir("SF");
            return;
        }
        const Currency v_salfam = FaixaSalarioFamilia(imposto);
        if (v_salfam.isZero())
            return;
        // The dependants of the month; month 13 counts as December, as the tables read it.
        const QString mesDependentes = mes13() ? QStringLiteral("12") : mes;
        if (NumDepend(ctx.registros.impostos, v.cdFunciona, mesDependentes, ano, QStringLiteral("N")) == 0
            || temNaCompetencia("SF"))
            return;
        std::optional<PayRow> r = nova("SF", mensagemSemEventoSalarioFamilia());
        if (!r)
            return;
        r->tipoProv = QLatin1Char(kProvento);
        r->operacao = QLatin1Char(kOperacaoValor);
        r->fixo = QLatin1Char(kFixo);
        r->vlTotalPro = Currency();
        r->baseCalculo = Currency();
        valorSalarioFamilia(*r);
        memoria.inserir(*r);
    }

    // Leaves the payroll with INSS, with the own-scheme contribution, or with neither. INSS needs
    // a band rate, scheme "1", the approval of verifica_inssvinc and the bond's flag at "N";
    // failing any of these, the IN rows are removed and the own scheme is considered.
    void inssPrevidenciaIncluidos()
    {
        const VinculoMotor& v = vinculo();
        const bool contribui = v.pinss == QLatin1String("N");
        v_inss = FaixaInss(ctx.registros.impostos.tabelas, mes, ano, v.matricula, tipoFolha, SINSS);
        SINSS = SalInss(imposto);
        // The comparison with "1" comes before regPrev.at(0), so an empty scheme is never indexed.
        if (!v_inss.isZero() && regPrev == QLatin1String("1")
            && verifica_inssvinc(imposto, regPrev.at(0)) && contribui) {
            if (tem("IN"))
                return;
            std::optional<PayRow> r = nova("IN", mensagemSemEventoInss());
            if (!r)
                return;
            desconto(*r, kFixo);
            r->vlTotalDsp = Currency();
            r->baseCalculo = v_inss;
            aplicar(*r, calculaINSS(imposto, *r, tipoDecimo), kDesconto);
            memoria.inserir(*r);
            return;
        }
        excluir("IN");
        // Only scheme "2" goes on to the PM row. For "3", or for a bond that does not contribute,
        // both IN and PM end up removed.
        if (!contribui || regPrev != QLatin1String("2")) {
            excluir("PM");
            return;
        }
        if (tem("PM"))
            return;
        std::optional<PayRow> r = nova("PM", mensagemSemEventoPrevidencia());
        if (!r)
            return;
        desconto(*r, kFixo);
        r->baseCalculo = BasePMSS(tabelas());
        r->vlTotalDsp = Calcula_PMSS(imposto, r->baseCalculo, SalPMSS);
        // A zero rate would produce an empty contribution row, so nothing is inserted.
        if (!r->baseCalculo.isZero())
            memoria.inserir(*r);
    }

    // Settles the income tax once block 26 has added or removed the contribution rows. With no
    // band rate, or a flag other than "N", the IR rows go, including those valued in block 24;
    // otherwise the first row is recalculated or a new one added.
    void irrfIncluido()
    {
        SALIR = SalIRRF(imposto, tipoDecimo);
        const Currency v_irrf = Faixa_IRRF(ctx.registros.impostos.tabelas, mes, ano, SALIR);
        if (v_irrf.isZero() || vinculo().pirrf != QLatin1String("N")) {
            excluir("IR");
            return;
        }
        if (tem("IR")) {
            const auto irs = memoria.porOrdem(tabelas(), [](const PayRow& r) {
                return eh(r.cprov, "IR") && r.tipoProv == QLatin1Char(kDesconto);
            });
            // tem can find a row that this filter rejects, for example one whose own CPROV copy
            // differs or that is not a deduction, so the list may still be empty.
            if (irs.empty())
                return;
            SALIR = SalIRRF(imposto, tipoDecimo);
            PayRow r = linha(irs.front());
            aplicar(r, CalculaIRRF(imposto, r, tipoDecimo), kDesconto);
            postar(r);
            return;
        }
        std::optional<PayRow> r = nova("IR", mensagemSemEventoIrrf());
        if (!r)
            return;
        desconto(*r, kFixo);
        r->vlTotalDsp = Currency();
        r->baseCalculo = v_inss; // as written: the INSS band's rate, replaced by the tax's
        aplicar(*r, CalculaIRRF(imposto, *r, tipoDecimo), kDesconto);
        memoria.inserir(*r);
    }

    // Deducts the thirteenth already paid in other months. It applies to the final payment in a
    // thirteenth payroll, or to a normal payroll with a DP row and no thirteenth type; T is the
    // payroll type in which the month's own thirteenth is looked for. Other combinations leave the
    // rows alone.
    void descontoDecimo()
    {
        QChar T;
        if (tipoDecimo == tdFinal && tipoFolha == QLatin1Char(kFolhaDecimo))
            T = QLatin1Char(kFolhaDecimo);
        else if (tipoDecimo == tdNone && possuiDp)
            T = QLatin1Char(kFolhaNormal);
        else
            return;
        const PayRow* decimo = nullptr; // the first DS or DP row of the month in T (lowest CODIGO)
        bool temDt = false;
        Currency parcela_decimo;        // DS of the other months of the year, payroll types 'D' and 'N'
        for (const PayRow& r : item.linhas()) {
            if (r.anoRef != ano)
                continue;
            if (r.mesRef == mes && r.tipoFolha == T) {
                if (!decimo && (eh(r.cprov, "DS") || eh(r.cprov, "DP")))
                    decimo = &r;
                temDt = temDt || eh(r.cprov, "DT");
            }
            if (r.mesRef != mes && eh(r.cprov, "DS")
                && (r.tipoFolha == QLatin1Char(kFolhaDecimo) || r.tipoFolha == QLatin1Char(kFolhaNormal)))
                parcela_decimo += r.vlTotalPro.value_or(Currency());
        }
        // With no thirteenth amount this month there is nothing to deduct from, so a DT row left
        // in the payroll is removed.
        if (!decimo || decimo->vlTotalPro.value_or(Currency()) <= Currency()) {
            excluir("DT");
            return;
        }
        // An existing DT row is kept as it stands, a typed one too, and without earlier
        // instalments no row is added.
        if (temDt || parcela_decimo <= Currency())
            return;
        std::optional<PayRow> r = nova("DT", mensagemSemEventoDescontoDecimo());
        if (!r)
            return;
        desconto(*r, kNaoFixo);
        // If 1500 was paid as DS in another month of the year, the new row has a base of 1500 and
        // deducts 1500.
        r->baseCalculo = parcela_decimo;
        r->vlTotalDsp = parcela_decimo;
        memoria.inserir(*r);
    }

    std::vector<ParcelaEmprestimo> emprestimos()
    {
        // The loan list is filled only for a normal payroll; for the other types it arrives here
        // empty.
        return AdicionaEmprestimo(item, dados.emprestimos);
    }
};

} // namespace calculos_folha

// Builds new Blocos for each call, because the leave days, DP amount and scheme kept in its
// members belong to one bond and must not carry over to the next. The payroll passed in is changed
// in place as well as described by the returned change set.
AlteracoesFolha CalcularFolhaAntiga(const ContextoMotor& contexto, FolhaMemoria& memoria, const DadosAntigo& dados)
{
    return calculos_folha::Blocos(contexto, memoria, dados).executar();
}

// ---------------------------------------------------------------- Calcula

struct UCalculosFolha::Impl
{
    // Kept by reference, so the shared context must outlive the calculator. Both loaders work on
    // that context's transaction.
    ContextoCalculo& contexto;
    CargaVinculo carga;
    CargaEmprestimos emprestimos;
    std::optional<QHash<std::int64_t, QString>> regPrevTipos;

    explicit Impl(ContextoCalculo& c) : contexto(c), carga(c.db.tx), emprestimos(c.db.tx) {}

    // What the blocks read besides the shared context: the bond types once,
    // the bond's running loans (a normal payroll only).
    DadosAntigo dados(const ArgumentosCalculo& a)
    {
        // Read on first use and kept for the life of the object, so a run over many bonds queries
        // the table once; later changes to VINCULOS are not seen by the same calculator.
        if (!regPrevTipos) {
            regPrevTipos.emplace();
            db::Query q(contexto.db.tx, QStringLiteral("SELECT CODIGO, REG_PREV FROM VINCULOS"));
            q.execute();
            // Trimmed because the scheme is compared exactly with "2" and "3", and a padded column
            // value would match neither.
            while (q.next())
                regPrevTipos->insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        }
        DadosAntigo d;
        if (a.tipoFolha == QLatin1Char(kFolhaNormal))
            d.emprestimos = emprestimos.doVinculo(a.matricula, a.ano, a.mes);
        d.regPrevTipos = *regPrevTipos;
        return d;
    }
};

UCalculosFolha::UCalculosFolha(ContextoCalculo& contexto) : d(std::make_unique<Impl>(contexto)) {}
// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
UCalculosFolha::~UCalculosFolha() = default;

void UCalculosFolha::Calcula(const QString& ano, const QString& mes, const QString& cd_funciona,
                             const QString& matricula, const QString& NIVSAL, const QString& cd_cargo,
                             const QString& sTipoFolha, TTipoDecimo TipoDecimo)
{
    const ArgumentosCalculo argumentos =
        ArgumentosCalculo::de(ano, mes, cd_funciona, matricula, NIVSAL, cd_cargo, sTipoFolha, TipoDecimo);
    // Fetched before the callback is built and held in a local, as the callback and Blocos refer
    // to it without copying.
    const DadosAntigo dados = d->dados(argumentos);
    calcularVinculo(d->contexto, d->carga, argumentos, [&](const ContextoMotor& c, FolhaMemoria& m) {
        return CalcularFolhaAntiga(c, m, dados);
    });
}

std::unique_ptr<CalculoFolha> criarUCalculosFolha(ContextoCalculo& contexto)
{
    return std::make_unique<UCalculosFolha>(contexto);
}

} // namespace calculation
