/*
 * Computes the pay rows of one bond for one month and payroll type, working on rows held in memory
 * and returning the changes. CalcularFolhaNova builds an Execucao whose steps run in a fixed
 * order: the years-of-service row, earnings, deductions, then the benefit and tax rows the payroll
 * still lacks, the thirteenth's rows and a cleanup. The earnings walk leaves valor_dp for the
 * thirteenth's contributions. The deductions walk sets the possui flags that tell later steps
 * whether to add a row or just check the ones present. Calcula hands this engine to
 * calcularVinculo as a callback.
 */
#include "calculation/UCalculadorFolha.h"

#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "data/FuncaoGeral.h"

#include <algorithm>

namespace calculation {

using sys::Currency;

// The text carries its own line break as a carriage return. inss() passes it to novaFixa, which
// reports it when the category has no event, so the run goes on without the row instead of
// failing.
QString mensagemSemEventoInss()
{
    return QStringLiteral("Não foi possível calcular o INSS \rpois não há nenhum evento cadastrado com essa característica");
}
QString mensagemSemEventoSalarioFamilia()
{
    return QStringLiteral(
        "Não foi possível calcular o Salário Família \rpois não há nenhum evento cadastrado com essa característica");
}
QString mensagemSemEventoPrevidencia()
{
    return QStringLiteral(
        "Não foi possível calcular a Previdência Municipal \rpois não há nenhum evento cadastrado com essa característica");
}
QString mensagemSemEventoIrrf()
{
    return QStringLiteral("Não foi possível calcular o IRRF \rpois não há nenhum evento cadastrado com essa característica");
}
// Reported by decimoFinal itself rather than through novaFixa, because the row it adds is not a
// fixed one.
QString mensagemSemEventoDescontoDecimo()
{
    return QStringLiteral("Não foi possível acrescentar o \"DESCONTO DE ADIANTAMENTO DE DÉCIMO TERCEIRO SALÁRIO\" "
                          "\rpois não há nenhum evento cadastrado com essa característica");
}

namespace {

// Exact, case-sensitive comparison; an empty setting matches none of the codes tested here and so
// takes the same path as an unknown value.
bool eh(const QString& s, const char* v) { return s == QLatin1String(v); }
bool tipoEh(QChar c, char v) { return c == QLatin1Char(v); }

// The earnings and deductions each walk selects (by the row's CPROV copy).
const QStringList kCategoriasProventos = {
    QStringLiteral("SB"), QStringLiteral("CS"), QStringLiteral("PD"), QStringLiteral("LM"), QStringLiteral("GR"),
    QStringLiteral("AI"), QStringLiteral("AN"), QStringLiteral("HE"), QStringLiteral("HC"), QStringLiteral("HP"),
    QStringLiteral("HS"), QStringLiteral("AE"), QStringLiteral("QE"), QStringLiteral("TR"), QStringLiteral("FE"),
    QStringLiteral("UT"), QStringLiteral("DS"), QStringLiteral("FP"), QStringLiteral("TP"), QStringLiteral("DP"),
    QStringLiteral("FI"), QStringLiteral("DI"), QStringLiteral("AV"), QStringLiteral("AS"), QStringLiteral("HD"),
    QStringLiteral("XD"), QStringLiteral("HL"), QStringLiteral("LP"), QStringLiteral("DE")};
// PD is in both lists, so the category alone does not place a row: each walk also tests TIPO_PROV.
// SF is in neither list because salarioFamilia() computes it after both walks.
const QStringList kCategoriasDescontos = {
    QStringLiteral("PS"), QStringLiteral("PD"), QStringLiteral("EC"), QStringLiteral("DF"),
    QStringLiteral("ID"), QStringLiteral("RD"), QStringLiteral("FA"), QStringLiteral("PM"),
    QStringLiteral("IN"), QStringLiteral("IR"), QStringLiteral("DT"), QStringLiteral("DA")};

// One run of the engine over one bond.
class Execucao
{
public:
    Execucao(const ContextoMotor& c, FolhaMemoria& m)
        : ctx(c), mem(m), cfg(c.configuracao()), reg(c.registros), args(c.argumentos), vItem(c.vinculoItem()),
          item{reg.itens, mem.folhas(), vItem, args.ano, args.mes, args.tipoFolha, c.usuario, c.hoje},
          imposto{item, reg.impostos}, licenca{item, c.competencia.licencas}, rescisao{item, c.competencia.rescisao}
    {
        // The post's type overrides the bond's unless it is empty or "1". With "3" on the bond and
        // "4" on the post the run uses "4"; with "1" on the post it stays "3".
        vATS = c.vinculo.tipoAts;
        if (!c.vinculo.tipoAtsCargo.isEmpty() && c.vinculo.tipoAtsCargo != QLatin1String("1"))
            vATS = c.vinculo.tipoAtsCargo;
    }

    // The order is part of the calculation. The years-of-service row is inserted without an amount
    // for proventos() to compute, descontos() needs valor_dp from the earnings, and irrf() must
    // follow inss() and previdencia() because it computes the income tax again after their rows.
    // The cleanup comes last so that it sees the rows of the earlier steps.
    AlteracoesFolha executar()
    {
        servicoAdicional();
        proventos();
        descontos();
        descontoAdiantamento();
        salarioFamilia();
        inss();
        previdencia();
        irrf();
        decimoFinal();
        contribuicoesDecimo();
        limpeza();
        // The row changes are taken after limpeza(), so they reflect its removals. Vacation
        // records, tax bases and messages are not rows and travel in extras; moving them out
        // leaves extras spent, so an Execucao serves one run.
        AlteracoesFolha a = mem.alteracoes();
        a.ferias = std::move(extras.ferias);
        a.bases = std::move(extras.bases);
        a.mensagens = extras.mensagens;
        return a;
    }

    // Adds the thirteenth income-tax row (SalIrrf13); its code, none without an RD event.
    std::optional<std::int64_t> salIrrf13()
    {
        // Marked as belonging to no thirteenth type, whatever type the run has, unlike the rows
        // made by the one-argument nova. The amount stays zero here; contribuicoesDecimo()
        // computes it once the row is stored.
        auto linha = nova(QStringLiteral("RD"), QChar(kDecimoNenhum));
        if (!linha)
            return std::nullopt;
        linha->baseCalculo = Currency();
        linha->tipoProv = QChar(kDesconto);
        linha->vlTotalDsp = Currency();
        linha->operacao = QChar(kOperacaoPercentual);
        linha->fixo = QChar(kFixo);
        return mem.inserir(*linha);
    }

private:
    // Members are initialised in the order they are declared here, not in the order of the
    // constructor's list. The contexts below are built from reg, mem, args and vItem, and the last
    // three also from item, so moving a declaration can make a context read a member that is not
    // yet initialised.
    const ContextoMotor& ctx;
    FolhaMemoria& mem;
    const ConfiguracaoCalculo& cfg;
    const RegistrosMotor& reg;
    const ArgumentosCalculo& args;
    const VinculoItem vItem;
    const ItemContext item;
    const ImpostoContext imposto;
    const LicencaContext licenca;
    const RescisaoContext rescisao;
    AlteracoesFolha extras;

    QString vATS;
    Currency CSALBASE;
    // Amount of the DP row, left by proventos(). It is the amount ps() applies its percentage to
    // and is also passed to insere_pm_dec. It stays zero when no DP row is walked, and with
    // several the last one counts.
    Currency valor_dp;
    // Raised when a walk or step meets a row of the category, even one whose amount was typed in.
    // The later step then leaves the category's amount alone or removes it, and does not add a
    // second row.
    bool possuiDA = false, possui_in = false, possui_pm = false, possui_ir = false, possui_sf = false;
    Currency SINSS, SalPMSS, SALIR;

    const VinculoMotor& vinculo() const { return ctx.vinculo; }
    // A blank stands for an unset scheme, since at(0) on an empty string would read out of range.
    QChar regPrev() const { return vinculo().regPrev.isEmpty() ? QChar(' ') : vinculo().regPrev.at(0); }
    bool tipo(char t) const { return args.tipoFolha == QLatin1Char(t); }
    bool digitaImpostos() const { return eh(cfg.DIG_PM_INSS_IR, "S"); }

    // A new row of the category, as an engine adds it; none without an event.
    std::optional<PayRow> nova(const QString& cprov, QChar tipoDecimo)
    {
        const auto evento = reg.eventoDaCategoria(cprov);
        if (!evento)
            return std::nullopt;
        // The row takes the employee code from the run's arguments, overriding whatever the bond's
        // own data holds.
        BondOfRow b = vinculo().linha();
        b.cdFunciona = args.cdFunciona;
        return newPayRow(args.chave(), tipoDecimo, b, *evento, cprov, ctx.usuario, ctx.hoje);
    }
    // Uses the thirteenth type of the run. The at(0) relies on TipoDecimoString returning at least
    // one character.
    std::optional<PayRow> nova(const QString& cprov) { return nova(cprov, TipoDecimoString(args.tipoDecimo).at(0)); }

    // A fixed row the engine adds to the category (a credit or a debit, its
    // amount column zero until computed); without an event, `semEvento` (when
    // given) goes to the run's messages and there is no row.
    std::optional<PayRow> novaFixa(const QString& cprov, char tipoProv, char operacao, const QString& semEvento = {})
    {
        auto l = nova(cprov);
        if (!l) {
            if (!semEvento.isEmpty())
                extras.mensagem(semEvento);
            return std::nullopt;
        }
        l->tipoProv = QChar(tipoProv);
        l->operacao = QChar(operacao);
        l->fixo = QChar(kFixo);
        l->baseCalculo = Currency();
        // Only the column of the row's own kind is set to zero; the other one keeps what newPayRow
        // gave it. A caller that needs both set must do the second itself, as
        // descontoAdiantamento() does.
        if (tipoProv == kDesconto)
            l->vlTotalDsp = Currency();
        else
            l->vlTotalPro = Currency();
        return l;
    }

    // What a routine returns besides the amount: base, quantity, REF,
    // messages and the rows of other bonds.
    void aplicar(PayRow& linha, const ResultadoItem& r) { aplicarResultado(linha, r, mem, extras); }
    // The routine writes the row: its amount into the column of the row's kind.
    void escrever(PayRow& linha, const ResultadoItem& r)
    {
        aplicar(linha, r);
        linha.setValor(r.valor);
    }
    // A simple item: the amount into VL_TOTAL_DSP unless the event's TIPO is '+'.
    void simples(PayRow& linha, const EventoItem* e)
    {
        // The event's operation wins over the row's copy; the row's own is used only when the
        // event is not found. In that case the amount also goes to the deduction column, even for
        // an earning row.
        const ResultadoItem r = CalculaProvDspSimples(item, linha, e ? e->operacao : linha.operacao, false);
        aplicar(linha, r);
        if (e && e->tipo == QLatin1Char('+'))
            linha.vlTotalPro = r.valor;
        else
            linha.vlTotalDsp = r.valor;
    }

    // Any action other than "calculated" counts as typed. Some branches test kAcaoDigitada
    // directly instead, so a row holding neither value is typed here but not there; keep each
    // branch's own test.
    bool digitada(const PayRow& l) const { return !tipoEh(l.acao, kAcaoCalculada); }
    // For taxes a typed row is respected only while DIG_PM_INSS_IR is "S". With any other setting
    // the tax is computed over it.
    bool digitadaImposto(const PayRow& l) const { return digitada(l) && digitaImpostos(); }

    // ------------------------------------------------------------ step 2

    void servicoAdicional()
    {
        // Text comparison: an empty type and "1" both sort before "2" and leave at once. Types
        // above "5" pass this test but find no entry in the table below.
        if (vATS < QLatin1String("2"))
            return;
        struct Tipo
        {
            const char* ats;
            const char* cprov;
            int minimo;
            // Pointer to the EventoItem flag that marks an event as part of this kind's base, so
            // one loop below serves all four kinds.
            bool EventoItem::*flag;
        };
        static const Tipo tipos[] = {{"2", "AE", 1, &EventoItem::acAnuenio},
                                     {"3", "QE", 5, &EventoItem::acQuiquenio},
                                     {"4", "TR", 3, &EventoItem::acTrienio},
                                     {"5", "DE", 2, &EventoItem::acDuenio}};
        const Tipo* t = nullptr;
        for (const Tipo& x : tipos)
            if (vATS == QLatin1String(x.ats))
                t = &x;
        if (!t)
            return;
        // Service is counted from the bond's own start date for this benefit when there is one,
        // and otherwise from the admission.
        const QDate inicio = vItem.anuenio.isValid() ? vItem.anuenio : vItem.datAdmiss;
        const int anos = FuncaoGeral::AnosAnuenio(inicio, vItem.anuenioFim, args.ano.toInt(), args.mes.toInt());
        // Both limits must be met. For type "3" the table asks for 5 years: with 4 the step stops,
        // and with 5 it still stops when the bond's waiting period is 6.
        if (anos < t->minimo || anos < vinculo().carenciaAts)
            return;
        const QString cprov = QString::fromLatin1(t->cprov);
        // 1. an earning row of the category (joined with its event) is computed by the walk
        for (const PayRow* l : mem.linhas())
            if (l->cprov == cprov && tipoEh(l->tipoProv, kProvento) && reg.evento(l->cdProvento))
                return;
        // 2. the category's event
        const auto evento = reg.eventoDaCategoria(cprov);
        if (!evento)
            return;
        // 3. a base: some row whose event carries the kind's flag
        bool temBase = false;
        for (const PayRow* l : mem.linhas()) {
            const EventoItem* e = reg.evento(l->cdProvento);
            if (e && e->*(t->flag))
                temBase = true;
        }
        // Without a base the benefit has nothing to apply to, so rows of that event are deleted.
        // They are matched by event code, not by category copy, which also catches a row whose
        // copy differs.
        if (!temBase) {
            for (std::int64_t c : mem.codigos([&](const PayRow& l) { return l.cdProvento == *evento; }))
                mem.remover(c);
            return;
        }
        // 4. only in the normal and complementary payrolls
        if (!(tipo(kFolhaNormal) || tipo(kFolhaComplementar) || tipo(kFolhaComplementar2)))
            return;
        // The row needs no check because the same category lookup succeeded just above. It is
        // stored without an amount: the earnings walk starts afterwards, finds the row and
        // computes it.
        auto linha = nova(cprov);
        const EventoItem* e = reg.evento(*evento);
        linha->tipoProv = QChar(kProvento);
        linha->baseCalculo = Currency();
        linha->vlTotalDsp = Currency();
        linha->operacao = e->operacao;
        linha->fixo = QChar(e->fixo ? kFixo : kNaoFixo);
        mem.inserir(*linha);
    }

    // ------------------------------------------------------------ step 3

    void proventos()
    {
        const auto caminhada = mem.porOrdem(reg.itens, [](const PayRow& l) {
            return kCategoriasProventos.contains(l.cprov) && tipoEh(l.tipoProv, kProvento);
        });
        // The third of the rescission's vacation (TP) once every vacation row of the month has its amount,
        // whatever the events' order.
        std::vector<std::int64_t> tercos;
        // The walk goes over a list of row codes, so each row is looked up again when its turn
        // comes and a code whose row is gone is skipped.
        for (std::int64_t codigo : caminhada) {
            const PayRow* atual = mem.linha(codigo);
            if (!atual)
                continue;
            if (eh(atual->cprov, "TP")) {
                tercos.push_back(codigo);
                continue;
            }
            // The routine works on a copy, and nothing it changes reaches the stored rows until
            // postar. feriasAutomaticas then reads the posted row, not the copy.
            PayRow l = *atual;
            const bool ut = provento(l);
            mem.postar(l);
            if (ut)
                feriasAutomaticas(*mem.linha(codigo));
        }
        for (std::int64_t codigo : tercos) {
            PayRow l = *mem.linha(codigo);
            provento(l);
            mem.postar(l);
        }
    }

    // Computes an earning row in edit; true for a vacation one-third row.
    bool provento(PayRow& l)
    {
        // This is a reference into the row being edited, so no branch may change the row's
        // category before the last comparison has been made.
        const QString& c = l.cprov;
        const std::int64_t Q = wholeQuantity(l.quantidade);
        const std::int64_t ch = l.chDif.value_or(0);
        // A typed row keeps its own base, but its amount is still prorated over a 30-day month: a
        // base of 3000.00 with quantity 10 gives 1000.00.
        if (eh(c, "XD") || eh(c, "LM") || eh(c, "LP")) {
            if (!tipoEh(l.acao, kAcaoDigitada))
                aplicar(l, eh(c, "XD") ? BaseCalculoAuxDoenca(licenca, l) : BaseCalculoLicencaMaternidade(licenca, l));
            l.vlTotalPro = apoio::fracao(l.baseCalculo, l.quantidade, 30);
        } else if (eh(c, "SB")) {
            // The days left after leave replace the quantity only when INS_EVE_LIC_MED is "S" and
            // they fit a 30-day month. With 12 days left the quantity becomes 12; with 31 the row
            // keeps its own. The cap that follows applies either way, so a quantity of 45 pays 30
            // days.
            const int dias = DiasRestantesLicencaComp(licenca);
            if (eh(cfg.INS_EVE_LIC_MED, "S") && dias <= 30)
                l.quantidade = Currency::fromUnits(dias);
            if (wholeQuantity(l.quantidade) > 30)
                l.quantidade = Currency::fromUnits(30);
            l.baseCalculo = BaseCalculoSalBase(item, l);
            l.vlTotalPro = apoio::fracao(l.baseCalculo, wholeQuantity(l.quantidade), 30);
            CSALBASE = *l.vlTotalPro;
        } else if (eh(c, "CS")) {
            l.baseCalculo = BaseCalculoCompSal(item, l, args.cdCargo);
            l.vlTotalPro = apoio::fracao(l.baseCalculo, Q, 30);
            CSALBASE = *l.vlTotalPro;
        } else if (eh(c, "PD") || (eh(c, "GR") && tipoEh(l.operacao, kOperacaoValor))) {
            simples(l, reg.evento(l.cdProvento));
        } else if (eh(c, "AS")) {
            // A typed row pays its base. A calculated one may first take the event's fixed value
            // as base, zero when the event has none, but gets a new amount only if the event's
            // TIPO is '+'; otherwise the amount stays as it was.
            if (digitada(l)) {
                l.vlTotalPro = l.baseCalculo;
            } else if (const EventoItem* e = reg.evento(l.cdProvento)) {
                if (e->valorFixo)
                    l.baseCalculo = e->valor.value_or(Currency());
                if (e->tipo == QLatin1Char('+')) {
                    const ResultadoItem r = CalculaAdiantamentoSalario(item, l);
                    aplicar(l, r);
                    l.vlTotalPro = r.valor;
                }
            }
        } else if (eh(c, "AI")) {
            // With ABAT_IRRF at "01" the row's own base is paid as it stands; with any other
            // setting the amount is worked out from the normal payroll.
            l.vlTotalPro = eh(cfg.ABAT_IRRF, "01") ? l.baseCalculo : AbatIRRF_FolNormal(item);
        } else if (eh(c, "AN")) {
            escrever(l, CalculaHora(item, l, ItemHora::AN, ch));
        } else if (eh(c, "HE")) {
            escrever(l, CalculaHora(item, l, ItemHora::HE, ch));
        } else if (eh(c, "HP")) {
            escrever(l, CalculaHEspeciais(item, l, ch));
        } else if (eh(c, "HC")) {
            escrever(l, CalculaHora(item, l, ItemHora::HC));
        } else if (eh(c, "HS")) {
            escrever(l, CalculaHora(item, l, ItemHora::HS));
        } else if (eh(c, "HL")) {
            escrever(l, CalculaHoraAulas(item, l));
        } else if (eh(c, "HD")) {
            escrever(l, CalculaHora(item, l, ItemHora::HD));
        } else if (eh(c, "AE")) {
            escrever(l, CalculaAnuenio(item, l));
        } else if (eh(c, "QE")) {
            escrever(l, CalculaQuinquenio(item, l));
        } else if (eh(c, "TR")) {
            escrever(l, CalculaTriquenio(item, l));
        } else if (eh(c, "DE")) {
            escrever(l, CalculaDuenio(item, l));
        } else if (eh(c, "FE")) {
            l.quantidade = Currency::fromUnits(1);
            // A typed base is kept and a calculated one is read from ValorFERIAS. Either way the
            // quantity is 1 and the whole base is paid.
            if (!digitada(l))
                l.baseCalculo = ValorFERIAS(licenca, &l);
            l.vlTotalPro = l.baseCalculo;
            semBase(SemBaseFerias(licenca, l));
        } else if (eh(c, "UT")) {
            l.quantidade = Currency::fromUnits(1);
            // A typed base is already the final amount, so it is not divided. A calculated base is
            // the full vacation value and one third of it is paid: 3000.00 gives 1000.00.
            if (digitada(l)) {
                l.vlTotalPro = l.baseCalculo;
            } else {
                l.baseCalculo = ValorS3FERIAS(licenca, &l);
                l.vlTotalPro = apoio::fracao(l.baseCalculo, l.quantidade, 3);
            }
            semBase(SemBaseFerias(licenca, l));
            // The only branch that returns true; it makes proventos() create the vacation record
            // once the row has been posted.
            return true;
        } else if (eh(c, "DS")) {
            escrever(l, CalculaS13Salario(item, l, args.tipoDecimo));
            semBase(SemBaseS13Salario(item, l, args.tipoDecimo));
        } else if (eh(c, "FP") || eh(c, "DP")) {
            // A typed row is prorated by twelfths: a base of 1200.00 with quantity 5 gives 500.00.
            // A calculated row gets its base from base_rescisao, where the two flags ask for the
            // vacation base (FP) or the thirteenth base (DP), exactly one of them being true.
            if (digitada(l)) {
                l.vlTotalPro = apoio::fracao(l.baseCalculo, Q, 12);
            } else {
                const bool ferias = eh(c, "FP");
                l.baseCalculo = base_rescisao(rescisao, regPrev(), ferias, !ferias, &l);
                const ResultadoItem r = ferias ? calcula_ferias_prop(item, l.baseCalculo, vinculo().datAdmiss,
                                                                     vinculo().dataDeslig)
                                               : calcula_dec_prop(rescisao, l.baseCalculo, vinculo().datAdmiss,
                                                                  vinculo().dataDeslig, &l);
                aplicar(l, r);
                l.vlTotalPro = r.valor;
            }
            // Kept for typed and calculated rows alike, because the own-scheme contribution on the
            // thirteenth is a percentage of this amount.
            if (eh(c, "DP"))
                valor_dp = *l.vlTotalPro;
            semBaseRescisao(l);
        } else if (eh(c, "TP")) {
            l.baseCalculo = base_terco_ferias(item, &l);
            l.vlTotalPro = calcula_terco_prop(l.baseCalculo);
            semBase(SemBaseRescisao(rescisao, l, regPrev()));
        } else if (eh(c, "FI") || eh(c, "DI") || eh(c, "AV")) {
            if (digitada(l)) {
                l.vlTotalPro = l.baseCalculo;
            } else {
                // FI asks for the vacation base and DI for the thirteenth base; AV sets neither
                // flag.
                l.baseCalculo = base_rescisao(rescisao, regPrev(), eh(c, "FI"), eh(c, "DI"), &l);
                if (eh(c, "AV"))
                    escrever(l, calcula_aviso_previo(rescisao, l.baseCalculo, vinculo().datAdmiss,
                                                     vinculo().dataDeslig));
                else if (eh(c, "DI"))
                    escrever(l, calcula_13_indenizado(rescisao, l.baseCalculo));
                else if (linhaPeriodoVencido(l.cprov, l.quantidade, l.ref))   // a period due, whole or in part
                    l.vlTotalPro = calcula_ferias_vencidas(l.baseCalculo, l.quantidade);
                else                                  // the months the notice projects
                    escrever(l, calcula_ferias_indenizadas(rescisao, l.baseCalculo));
                semBaseRescisao(l);
            }
        }
        // GR in percentage: posted as it is.
        return false;
    }

    // A row computed without a base is stored as computed, and said.
    void semBase(const QString& mensagem)
    {
        if (!mensagem.isEmpty())
            extras.mensagem(mensagem);
    }
    // A calculated rescission row read the month before the dismissal: said when that month was supplied, or
    // why the row has no base.
    void semBaseRescisao(const PayRow& l)
    {
        if (digitada(l))
            return;
        semBase(AvisoBaseRescisao(rescisao));
        semBase(SemBaseRescisao(rescisao, l, regPrev()));
    }

    // The automatic vacation record after a UT row.
    void feriasAutomaticas(const PayRow& ut)
    {
        // The record is made only for someone hired in an earlier year than the payroll's, since
        // before that the anniversary used below would not close a full year. One record per bond
        // is enough: those already in the competence and those made earlier in this run both stop
        // it.
        if (!eh(cfg.CAD_FERIAS_AUTOMATICO, "S"))
            return;
        const int ano = args.ano.toInt();
        const int mes = args.mes.toInt();
        const QDate adm = vinculo().datAdmiss;
        if (!adm.isValid() || adm.year() >= ano || mes < 1 || mes > 12)
            return;
        if (ctx.competencia.comFerias.contains(args.matricula))
            return;
        for (const RegistroFerias& f : extras.ferias)
            if (f.matricula == args.matricula)
                return;
        RegistroFerias f;
        f.matricula = ut.matricula;
        f.cdFunciona = ut.cdFunciona;
        // The leave covers the whole calendar month. Adding a month and taking off a day finds the
        // last day whatever its length, so February 2023 runs from the 1st to the 28th.
        f.gozoIni = QDate(ano, mes, 1);
        f.gozoFim = f.gozoIni.addMonths(1).addDays(-1);
        f.ano = args.ano;
        f.mes = args.mes;
        f.tipoFolha = args.tipoFolha;
        // The acquisition period ends on this year's anniversary of the admission and starts a
        // year before. An admission on 10 May 2020 and a 2023 payroll give 10 May 2022 to 10 May
        // 2023. For 29 February 2020 the end becomes 1 March 2023 and the start 1 March 2022.
        QDate fim(ano, adm.month(), adm.day());
        if (!fim.isValid()) // 29 February in a common year
            fim = QDate(ano, 3, 1);
        f.fimAquisi = fim;
        f.iniAquis = fim.addYears(-1);
        extras.ferias.push_back(f);
    }

    // ------------------------------------------------------------ step 4

    void descontos()
    {
        const auto caminhada = mem.porOrdem(reg.itens, [](const PayRow& l) {
            return kCategoriasDescontos.contains(l.cprov) && tipoEh(l.tipoProv, kDesconto);
        });
        for (std::int64_t codigo : caminhada) {
            const PayRow* atual = mem.linha(codigo);
            if (!atual)
                continue;
            PayRow l = *atual;
            // As in the earnings walk, a copy is computed and then posted, so a later deduction is
            // worked out after the earlier ones are stored. The walk also leaves the possui flags
            // for the steps that follow.
            desconto(l);
            mem.postar(l);
        }
    }

    // The base of the own scheme: of the thirteenth in a final thirteenth payroll under BASE_PMSS13.
    Currency basePrevidencia() const
    {
        if (args.tipoDecimo == tdFinal && tipo(kFolhaDecimo) && eh(cfg.BASE_PMSS13, "S"))
            return BaseCalculoPMSS13(imposto, args.tipoDecimo);
        return BaseCalculoPMSS(imposto, args.tipoDecimo);
    }

    // Computes the own-scheme contribution on the thirteenth. It reads valor_dp, so it must run
    // after the earnings walk; with no DP row a calculated amount comes out as zero. Without a PS
    // event the row is left untouched.
    void ps(PayRow& l)
    {
        const auto evento = reg.eventoDaCategoria(QStringLiteral("PS"));
        if (!evento)
            return;
        if (tipoEh(l.acao, kAcaoDigitada) && digitaImpostos()) {
            l.vlTotalDsp = l.baseCalculo;
            return;
        }
        // The base column holds the event's percentage, not money. With 11 in the event and a
        // valor_dp of 1000.00, the base is 11 and the deduction 110.00.
        l.baseCalculo = reg.evento(*evento)->valor.value_or(Currency());
        l.vlTotalDsp = l.baseCalculo * sys::Rate::percent(valor_dp);
    }

    void ir(PayRow& l)
    {
        // Shared by the deductions walk and by irrf(), which calls it a second time. A typed tax
        // therefore comes out the same both times, while a calculated one follows the rows as they
        // stand at each call.
        if (digitadaImposto(l)) {
            l.vlTotalDsp = l.baseCalculo;
            return;
        }
        // CalculaIRRF takes the row's base (SalIRRF) itself.
        escrever(l, CalculaIRRF(imposto, l, args.tipoDecimo));
    }

    void desconto(PayRow& l)
    {
        const QString& c = l.cprov;
        if (eh(c, "FA")) {
            escrever(l, CalculaFaltas(item, l));
        } else if (eh(c, "PD") || eh(c, "EC")) {
            simples(l, reg.evento(l.cdProvento));
        } else if (eh(c, "DA")) {
            // Tells descontoAdiantamento() that the payroll already deducts the advance, which
            // would otherwise be taken off twice.
            possuiDA = true;
            l.quantidade = Currency::fromUnits(1);
            l.baseCalculo = CalculaDescAdiantamentoSalario(item);
            l.vlTotalDsp = l.baseCalculo;
        } else if (eh(c, "DT")) {
            // A calculated DT row passes through unchanged; in a final thirteenth payroll
            // decimoFinal() decides whether it stays.
            if (tipoEh(l.acao, kAcaoDigitada)) {
                l.quantidade = Currency::fromUnits(1);
                l.vlTotalDsp = l.baseCalculo;
            }
        } else if (eh(c, "ID")) {
            escrever(l, calculaINSS13(imposto, l, args.tipoDecimo));
        } else if (eh(c, "PS")) {
            ps(l);
        } else if (eh(c, "RD")) {
            const ResultadoIrrf13 r = CalculaIRRF13(imposto, l, args.tipoDecimo);
            escrever(l, r.linha);
            // The thirteenth's tax bases are not part of the row, so they are collected separately
            // and leave with the run's result.
            extras.bases.push_back(r.bases);
        } else if (eh(c, "PM")) {
            possui_pm = true;
            SalPMSS = basePrevidencia();
            l.basePm = SalPMSS;
            // Three cases meet here. A calculated row takes its base from BasePMSS; a typed row
            // keeps its own. That typed base is the final amount only when typed taxes are
            // accepted; otherwise Calcula_PMSS works from it.
            if (tipoEh(l.acao, kAcaoCalculada))
                l.baseCalculo = BasePMSS(reg.itens);
            l.vlTotalDsp = digitadaImposto(l) ? l.baseCalculo : Calcula_PMSS(imposto, l.baseCalculo, SalPMSS);
        } else if (eh(c, "IN")) {
            // Set before the typed test, so a typed row also keeps inss() from adding another.
            possui_in = true;
            if (digitadaImposto(l)) {
                l.vlTotalDsp = l.baseCalculo;
            } else {
                SINSS = SalInss(imposto);
                escrever(l, calculaINSS(imposto, l, args.tipoDecimo));
            }
        } else if (eh(c, "IR")) {
            possui_ir = true;
            ir(l);
        }
        // DF: posted as it is.
    }

    // ------------------------------------------------------------ steps 5 to 9

    // Posts a row being added when its amount passes `minimo` (above it);
    // otherwise it is never stored.
    void inserirAcima(PayRow& l, Currency minimo)
    {
        // The limit itself does not pass. With a limit of zero, a zero or negative amount is
        // dropped, and since nothing was stored beforehand there is nothing to undo.
        if (l.valor() > minimo)
            mem.inserir(l);
    }

    void descontoAdiantamento()
    {
        // Applies to the normal payroll alone, and only when the competence has an advance that
        // the walk did not already deduct. If no DA event exists the step ends silently, because
        // novaFixa is given no message.
        if (!tipo(kFolhaNormal) || !ctx.competencia.temAdiantamento || possuiDA)
            return;
        auto l = novaFixa(QStringLiteral("DA"), kDesconto, kOperacaoValor);
        if (!l)
            return;
        l->vlTotalPro = Currency();
        l->baseCalculo = CalculaDescAdiantamentoSalario(item);
        l->vlTotalDsp = l->baseCalculo;
        inserirAcima(*l, Currency());
    }

    void valorSalarioFamilia(PayRow& l)
    {
        // The routine may also return a quantity, which replaces the row's only when present. Base
        // and quantity must both be in the row before the simple calculation, which works from the
        // row.
        const BaseSalarioFamilia b = BaseCalculoSalarioFamilia(imposto, l, vinculo().datAdmiss, vinculo().dataDeslig);
        if (b.quantidade)
            l.quantidade = *b.quantidade;
        l.baseCalculo = b.base;
        const ResultadoItem r = CalculaProvDspSimples(item, l, l.operacao, false);
        aplicar(l, r);
        l.vlTotalPro = r.valor;
    }

    void salarioFamilia()
    {
        const auto sf = mem.codigos([](const PayRow& l) { return eh(l.cprov, "SF"); });
        for (std::int64_t codigo : sf) {
            possui_sf = true;
            PayRow l = *mem.linha(codigo);
            valorSalarioFamilia(l);
            mem.postar(l);
        }
        // The level "S" rules the benefit out. Existing rows are computed first and then deleted
        // as a group, so none is left in the payroll.
        const bool semSalarioFamilia = eh(vinculo().nivel, "S");
        if (possui_sf) {
            if (semSalarioFamilia)
                mem.removerCategoria(QStringLiteral("SF"));
            return;
        }
        if (!eh(cfg.SALARIO_FAMILIA, "01") && !eh(cfg.SALARIO_FAMILIA, "03"))
            return;
        if (semSalarioFamilia) {
            mem.removerCategoria(QStringLiteral("SF"));
            return;
        }
        const Currency v_salfam = FaixaSalarioFamilia(imposto);
        // Two ways to qualify: a non-zero bracket together with at least one dependant, or scheme
        // "2" with TABINSS_SFPM at "N", which needs neither.
        const bool qualifica =
            (!v_salfam.isZero() && NumDepend(reg.impostos, args.cdFunciona, args.mes, args.ano, QStringLiteral("N")) != 0)
            || (eh(vinculo().regPrev, "2") && eh(cfg.TABINSS_SFPM, "N"));
        if (!qualifica || !tipo(kFolhaNormal))
            return;
        // any SF row of the competence, in any payroll type (by the event's category)
        for (const PayRow& r : mem.folhas().linhas(args.matricula)) {
            const EventoItem* e = reg.evento(r.cdProvento);
            if (r.anoRef == args.ano && r.mesRef == args.mes && e && eh(e->cprov, "SF"))
                return;
        }
        auto l = novaFixa(QStringLiteral("SF"), kProvento, kOperacaoValor, mensagemSemEventoSalarioFamilia());
        if (!l)
            return;
        // The bracket value is set before the call because the routine receives the row;
        // valorSalarioFamilia then replaces it with the base the routine returns.
        l->baseCalculo = v_salfam;
        valorSalarioFamilia(*l);
        inserirAcima(*l, Currency());
    }

    // Raw units are ten-thousandths, so 90 lies just under one cent: a tax of 0.01 is stored,
    // while 0.009 or less is not.
    static Currency limiteImposto() { return Currency::fromRaw(90); } // 0.009

    void inss()
    {
        // A row already walked keeps its amount and is only checked for entitlement: it goes when
        // the bond is outside scheme "1" or is marked exempt with "S".
        if (possui_in) {
            if (!eh(vinculo().regPrev, "1") || eh(vinculo().pinss, "S"))
                mem.removerCategoria(QStringLiteral("IN"));
            return;
        }
        SINSS = SalInss(imposto);
        // Adding a row asks more than keeping one. The exemption flag must be exactly "N", so a
        // blank flag keeps an existing row but never creates a new one.
        const bool deve = !SINSS.isZero() && verifica_inssvinc(imposto, regPrev()) && eh(vinculo().pinss, "N")
                          && eh(vinculo().regPrev, "1");
        if (!deve) {
            mem.removerCategoria(QStringLiteral("IN"));
            return;
        }
        // The walk selects by the row's category copy, while this looks at the category of its
        // event. A row whose copy differs from its event would otherwise lead to a second IN row.
        if (mem.temPorEvento(reg.itens, QStringLiteral("IN")))
            return;
        auto l = novaFixa(QStringLiteral("IN"), kDesconto, kOperacaoPercentual, mensagemSemEventoInss());
        if (!l)
            return;
        escrever(*l, calculaINSS(imposto, *l, args.tipoDecimo));
        inserirAcima(*l, limiteImposto());
    }

    // Scheme "2" always contributes, scheme "3" only by option, and neither does unless the
    // exemption flag is "N". Both previdencia() and contribuicoesDecimo() rely on it, so a change
    // here affects the monthly and the thirteenth contributions.
    bool contribuiPrevidencia() const
    {
        return eh(vinculo().pinss, "N")
               && (eh(vinculo().regPrev, "2") || (eh(vinculo().regPrev, "3") && eh(vinculo().optPm, "S")));
    }

    void previdencia()
    {
        if (possui_pm) {
            // Near opposite of contribuiPrevidencia(), but not exact: a blank scheme or exemption
            // flag leaves an existing row in place, although no new one would be added.
            if (eh(vinculo().regPrev, "1") || (eh(vinculo().regPrev, "3") && !eh(vinculo().optPm, "S"))
                || eh(vinculo().pinss, "S"))
                mem.removerCategoria(QStringLiteral("PM"));
            return;
        }
        SalPMSS = basePrevidencia();
        // The base must be positive, so a negative one also removes the category and adds nothing.
        if (!contribuiPrevidencia() || !(SalPMSS > Currency())) {
            mem.removerCategoria(QStringLiteral("PM"));
            return;
        }
        if (mem.temPorEvento(reg.itens, QStringLiteral("PM")))
            return;
        auto l = novaFixa(QStringLiteral("PM"), kDesconto, kOperacaoPercentual, mensagemSemEventoPrevidencia());
        if (!l)
            return;
        l->baseCalculo = BasePMSS(reg.itens);
        l->vlTotalDsp = Calcula_PMSS(imposto, l->baseCalculo, SalPMSS);
        l->basePm = SalPMSS;
        inserirAcima(*l, limiteImposto());
    }

    void irrf()
    {
        if (possui_ir) {
            if (eh(vinculo().pirrf, "S")) {
                mem.removerCategoria(QStringLiteral("IR"));
                return;
            }
            // the first IR row again, after the INSS and own-scheme rows
            const auto linhas = mem.porOrdem(reg.itens, [](const PayRow& l) {
                return eh(l.cprov, "IR") && tipoEh(l.tipoProv, kDesconto);
            });
            // Only the first row in calculation order is refreshed. The walk computed it before
            // inss() and previdencia() could add or remove their rows, so its amount may be out of
            // date by now.
            if (!linhas.empty()) {
                PayRow l = *mem.linha(linhas.front());
                ir(l);
                mem.postar(l);
            }
            return;
        }
        SALIR = SalIRRF(imposto, args.tipoDecimo);
        // A zero bracket means the income is below taxation; then, or when the exemption flag is
        // not "N", the category is cleared instead of getting a row.
        const Currency v_irrf = Faixa_IRRF(reg.impostos.tabelas, args.mes, args.ano, SALIR);
        if (v_irrf.isZero() || !eh(vinculo().pirrf, "N")) {
            mem.removerCategoria(QStringLiteral("IR"));
            return;
        }
        if (mem.temPorEvento(reg.itens, QStringLiteral("IR")))
            return;
        auto l = novaFixa(QStringLiteral("IR"), kDesconto, kOperacaoPercentual, mensagemSemEventoIrrf());
        if (!l)
            return;
        escrever(*l, CalculaIRRF(imposto, *l, args.tipoDecimo));
        inserirAcima(*l, limiteImposto());
    }

    // ------------------------------------------------------------ steps 10 to 12

    void decimoFinal()
    {
        if (args.tipoDecimo != tdFinal || !tipo(kFolhaDecimo))
            return;
        const std::vector<PayRow>& todas = mem.folhas().linhas(args.matricula);
        // 1. the first (lowest CODIGO) thirteenth amount paid earlier in the year, any payroll type
        const PayRow* anterior = nullptr;
        // Months are compared as text, which orders them correctly only with two digits: "06"
        // sorts before "11", but "9" would not sort before "12".
        for (const PayRow& r : todas)
            if (r.anoRef == args.ano && (eh(r.cprov, "DS") || eh(r.cprov, "DP")) && r.mesRef < args.mes) {
                anterior = &r;
                break;
            }
        if (anterior && anterior->vlTotalPro.value_or(Currency()) > Currency()) {
            // 2. the advances already paid, unless the payroll has its DT row
            bool temDt = false;
            for (const PayRow& r : todas)
                if (r.anoRef == args.ano && r.mesRef == args.mes && eh(r.cprov, "DT") && tipoEh(r.tipoFolha, kFolhaDecimo))
                    temDt = true;
            // A DT row already in this payroll is kept as it is, typed amount included, and no
            // second one is added.
            if (temDt)
                return;
            // Sums the DS rows of the year outside the current month; DP rows can open this branch
            // but are not added up. DS rows of 800.00 in June and 200.00 in July give a deduction
            // of 1000.00. A total of zero adds no row.
            Currency parcela_decimo;
            for (const PayRow& r : todas)
                if (r.anoRef == args.ano && eh(r.cprov, "DS") && r.mesRef != args.mes)
                    parcela_decimo += r.vlTotalPro.value_or(Currency());
            if (!(parcela_decimo > Currency()))
                return;
            auto l = nova(QStringLiteral("DT"));
            if (!l) {
                extras.mensagem(mensagemSemEventoDescontoDecimo());
                return;
            }
            l->tipoProv = QChar(kDesconto);
            l->operacao = QChar(kOperacaoPercentual);
            l->fixo = QChar(kNaoFixo);
            l->baseCalculo = parcela_decimo;
            l->vlTotalDsp = parcela_decimo;
            mem.inserir(*l);
            return;
        }
        // 3.
        mem.removerCategoria(QStringLiteral("DT"));
        // 4. The ID and PS rows this step would add for a DP row are deleted
        // and added anew by the next step; it adds them once.
    }

    void contribuicoesDecimo()
    {
        // These contributions exist only alongside a DP row. The old rows are deleted and built
        // again from the current amounts, so a repeated calculation does not pile up duplicates.
        if (!mem.temPorCopia(QStringLiteral("DP")))
            return;
        // 1. every ID, RD and PS deduction row (they carry no VL_TOTAL_PRO)
        for (const char* c : {"ID", "RD", "PS"})
            mem.removerCategoria(QString::fromLatin1(c), [](const PayRow& l) {
                return tipoEh(l.tipoProv, kDesconto) && l.vlTotalPro.value_or(Currency()).isZero();
            });
        // 2., 3. a new RD row, computed
        if (const auto rd = salIrrf13()) {
            // The row is stored first, then a copy is computed and posted back, so CalculaIRRF13
            // runs with the row already among the payroll's rows. The ID and PS rows below follow
            // the same pattern.
            PayRow l = *mem.linha(*rd);
            const ResultadoIrrf13 r = CalculaIRRF13(imposto, l, args.tipoDecimo);
            escrever(l, r.linha);
            extras.bases.push_back(r.bases);
            mem.postar(l);
        }
        // Only the pension contributions depend on this flag; the income tax row above has already
        // been added whatever its value.
        if (!eh(vinculo().pinss, "N"))
            return;
        // 4. INSS on the thirteenth
        if (eh(vinculo().regPrev, "1")) {
            // Scheme "1" gets an ID row here, and contribuiPrevidencia() accepts only "2" or "3",
            // so a bond never receives both an ID and a PS row from this step. An empty result
            // from the insert routine simply adds nothing.
            const Currency vbase_inss_dec = SalInss13(imposto);
            if (auto id = insere_inss_dec(imposto, vbase_inss_dec)) {
                const std::int64_t codigo = mem.inserir(*id);
                PayRow l = *mem.linha(codigo);
                escrever(l, calculaINSS13(imposto, l, args.tipoDecimo));
                mem.postar(l);
            }
        }
        // 5. own scheme on the thirteenth
        if (contribuiPrevidencia()) {
            if (auto p = insere_pm_dec(imposto, valor_dp)) {
                const std::int64_t codigo = mem.inserir(*p);
                PayRow l = *mem.linha(codigo);
                // ps() computes from valor_dp. If no PS event is found it returns early and the
                // row is posted as insere_pm_dec built it.
                ps(l);
                mem.postar(l);
            }
        }
    }

    void limpeza()
    {
        // inserirAcima keeps worthless new rows out; this catches rows that were already in the
        // payroll and came out as zero. An amount never set counts as zero, and the kind is tested
        // so that only the column belonging to it decides.
        mem.removerCategoria(QStringLiteral("SF"), [](const PayRow& l) {
            return tipoEh(l.tipoProv, kProvento) && l.vlTotalPro.value_or(Currency()).isZero();
        });
        for (const char* c : {"IR", "IN", "PM"})
            mem.removerCategoria(QString::fromLatin1(c), [](const PayRow& l) {
                return tipoEh(l.tipoProv, kDesconto) && l.vlTotalDsp.value_or(Currency()).isZero();
            });
    }
};

} // namespace

// Each call builds its own Execucao, so flags, valor_dp and messages start empty and nothing
// carries over from one bond to the next.
AlteracoesFolha CalcularFolhaNova(const ContextoMotor& contexto, FolhaMemoria& memoria)
{
    return Execucao(contexto, memoria).executar();
}

// Builds the same engine but runs only the step that adds the row, with a zero amount. The steps
// of a full payroll are not triggered, and the caller gets the new row's code, or nothing without
// an RD event.
std::optional<std::int64_t> SalIrrf13(const ContextoMotor& contexto, FolhaMemoria& memoria)
{
    return Execucao(contexto, memoria).salIrrf13();
}

// The loader is created once on the context's transaction and shared by the Calcula calls of this
// object.
UCalculadorFolha::UCalculadorFolha(ContextoCalculo& contexto) : m_contexto(contexto), m_carga(contexto.db.tx) {}

// Does no arithmetic itself: it packs the arguments and passes the engine as a function pointer,
// so calcularVinculo decides when the engine runs and what becomes of its changes.
void UCalculadorFolha::Calcula(const QString& ano, const QString& mes, const QString& cd_funciona,
                               const QString& matricula, const QString& NIVSAL, const QString& cd_cargo,
                               const QString& sTipoFolha, TTipoDecimo TipoDecimo)
{
    calcularVinculo(m_contexto, m_carga,
                    ArgumentosCalculo::de(ano, mes, cd_funciona, matricula, NIVSAL, cd_cargo, sTipoFolha, TipoDecimo),
                    &CalcularFolhaNova);
}

// The caller owns the calculator through the base interface. The context is taken by reference,
// not handed over.
std::unique_ptr<CalculoFolha> criarCalculadorFolha(ContextoCalculo& contexto)
{
    return std::make_unique<UCalculadorFolha>(contexto);
}

} // namespace calculation
