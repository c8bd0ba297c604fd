/*
 * Builds the definition of a payslip report whose boxes are mostly empty texts, filled by handlers
 * while it prints. The handlers find bands and elements by name and share one Estado, which holds
 * the figures, the options and a count of lines. The start of a payslip resets the count and
 * writes the header, totals and bases texts that depend on its row. The header band then adds its
 * own texts, and each detail line raises the count. The filler band takes its height from that
 * count, so it has to come after the lines.
 */
#include "payslips/reports/TRptContraCheque.h"

#include "payslips/reports/ContraChequeComum.h"
#include "platform/report/Format.h"

namespace payslips::reports {

namespace {

using report::Align;
using report::BandKind;
using report::Element;
using report::pxRect;

const QString kMascaraLinha = QStringLiteral("###,###,#00.00");
const QString kMascaraBase = QStringLiteral("###,###,###,##0.00");
// Height of the detail band and also the step by which the filler shrinks for each line. The two
// uses have to stay equal, or the totals drift off their place on the form.
constexpr int kAlturaLinha = 19;
// Room for eleven lines: 11 × 19 = 209, with one pixel to spare.
constexpr int kBranco = 210;

// The handlers look bands up by these names, and model 3 reworks the bands of this report through
// its own copies of the same strings. A name changed here has to change there too.
const QString kCabecalho = QStringLiteral("RLBand1");
const QString kEventos = QStringLiteral("RLBEventos");
const QString kBranco_ = QStringLiteral("RLBBranco");
const QString kMensagem = QStringLiteral("RLBMensagem");
const QString kTotais = QStringLiteral("RLBand5");
const QString kBases = QStringLiteral("RLBand2");

report::Font fonte() { return report::Font::courier(10); }

// An empty label that a handler fills while printing. The name is the only way to reach it, so it
// has to match the string the handler uses.
Element texto(const QString& nome, double left, double top, double width, Align a = Align::Left)
{
    return Element::label(QString(), pxRect(left, top, width, 16), a).named(nome).withFont(fonte());
}

// Bound to a column of the row and named after that column, so the code that places or cuts it can
// find it as "NPROV" or "CNOME".
Element campo(const QString& coluna, double left, double top, double width, const QString& mascara = {},
              Align a = Align::Left)
{
    return Element::column(coluna, pxRect(left, top, width, 16), mascara, a).named(coluna).withFont(fonte());
}

// A fixed text settled when the report is built. It gets no name, since no handler changes it.
Element legenda(const QString& t, double left, double top, double width)
{
    return Element::label(t, pxRect(left, top, width, 16)).withFont(fonte());
}

using Linha = LinhaCC;

// What the handlers share while the report prints.
struct Estado
{
    // A reference, not a copy: the handlers read from the caller's object during printing, long
    // after definicao() has returned.
    FigurasContraCheque& figuras;
    OpcoesContraCheque opcoes;
    int linhas = 0; // lines of the payslip being printed
};

// Start of a payslip: the filler, bank data, birthday, salary level and bases.
void inicioContraCheque(Estado& e, report::PrintContext& ctx)
{
    // One Estado serves the whole run. Without this reset, a second payslip of 4 lines after one
    // of 5 would count 9 and get too short a filler.
    e.linhas = 0;
    report::Report& r = ctx.report;
    const Linha l{*ctx.data, ctx.row};
    // The filler's handler leaves the band at the height the last payslip needed, so every payslip
    // starts again from the full 210 pixels.
    r.band(kBranco_)->height = report::pxToMm(kBranco);

    // These texts belong to a footer but are written here, from the row at which the payslip
    // starts. The same elements serve each payslip, so a value has to be written even when it is
    // empty.
    definirTexto(r, kTotais, QStringLiteral("AGENCIA"), l.t("AGENCIA"));
    definirTexto(r, kTotais, QStringLiteral("CONTA"), l.t("CONTA"));
    definirTexto(r, kTotais, QStringLiteral("RG"), l.t("RG"));
    const QDate admissao = l.data("DAT_ADMISS");
    definirTexto(r, kTotais, QStringLiteral("DAT_ADMISS"), admissao.isValid() ? report::formatDate(admissao) : QString());

    const QString ano = l.t("ANO");
    const QString mes = l.t("MES");
    // With no employee code there is no lookup and p stays empty. The PIS is then formatted from
    // an empty string.
    const std::optional<DadosPessoa> p = l.i("CD_FUNCIONA") ? e.figuras.pessoa(*l.i("CD_FUNCIONA")) : std::nullopt;
    definirTexto(r, kTotais, QStringLiteral("PIS_PASEP"), report::formatPis(p ? p->pisPasep : QString()));
    const bool aniversario = aniversarioNoMes(p, mes);
    definirTexto(r, kTotais, QStringLiteral("RLLAniversario"),
                 aniversario ? QStringLiteral("Nós te desejamos um Feliz Aniversário") : QString());

    QString nivel;
    if (e.opcoes.exibirNivelSalarial)
        if (const auto cod = l.i("CD_NIVSAL"))
            nivel = e.figuras.refNivel(*cod);
    // Written even when the option is off or the row has no level code, so that the level of the
    // payslip before it does not remain.
    definirTexto(r, kCabecalho, QStringLiteral("RLLNivSal"), nivel);

    // The bases exist from October 2009 on; before, only an SB line prints one.
    if (const auto b = basesDaLinha(e.figuras, l, QStringLiteral("200909"))) {
        auto f = [](sys::Currency c) { return report::formatNumber(c, kMascaraBase); };
        definirTexto(r, kBases, QStringLiteral("RLLTotalPM"), f(b->pm));
        definirTexto(r, kBases, QStringLiteral("RLLSalINSS"), f(b->inss));
        // When b->fgts is false, the amounts become zero and the flag also goes in as the last
        // argument, which governs whether the element shows.
        definirTexto(r, kBases, QStringLiteral("RLLBaseFgts"), f(b->fgts ? b->baseFgts : sys::Currency()), b->fgts);
        definirTexto(r, kBases, QStringLiteral("RLLTotFGTS"), f(b->fgts ? b->valorFgts : sys::Currency()), b->fgts);
        definirTexto(r, kBases, QStringLiteral("RLLSalIRRF"), f(b->irrf));
        // Only a first value: linhaEvento() runs later and replaces it with the amount of an SB
        // line if the payslip has one.
        definirTexto(r, kBases, QStringLiteral("RLLSalBase"), f(b->salario));
    } else {
        // Clears what the payslip before it left in the shared elements. An SB line may still fill
        // RLLSalBase afterwards.
        for (const char* n : {"RLLTotalPM", "RLLSalINSS", "RLLSalIRRF", "RLLSalBase"})
            definirTexto(r, kBases, QString::fromLatin1(n), QString());
        definirTexto(r, kBases, QStringLiteral("RLLBaseFgts"), QString(), false);
        definirTexto(r, kBases, QStringLiteral("RLLTotFGTS"), QString(), false);
    }

    definirTexto(r, kCabecalho, QStringLiteral("RLLDep"), textoDependentes(e.figuras, l));
}

// The header band: competence, payroll type, commissioned position, leave.
void cabecalho(Estado& e, report::PrintContext& ctx)
{
    report::Band& b = *ctx.band;
    const Linha l{*ctx.data, ctx.row};
    const QString tipoTexto = textoTipoFolha(e.figuras, l.t("TIPOFOLHA"), l.t("TIPODECIMO"));
    const QString competencia = textoCompetencia(l.t("ANO"), l.t("MES"));
    b.element(QStringLiteral("RLLCOMP"))->text = competencia;
    Element* tipoFolha = b.element(QStringLiteral("RLLTIPOFOLHA"));
    tipoFolha->text = tipoTexto;
    // "13ºSALARIO/2026" is longer than its place: the payroll type then follows it
    // after a blank instead of printing over it.
    const double fimCompetencia
        = report::pxToMm(408) + report::textWidthMm(competencia + u' ', fonte());
    // A competence of 15 characters and the blank take about 16 × 8 = 128 pixels in Courier 10, so
    // the type moves from 482 to about 536. A short one ends before 482 and the type keeps its
    // place. The place is worked out afresh for each header, so a long competence does not shift
    // the payslips after it.
    tipoFolha->rect.moveLeft(std::max(report::pxToMm(482), fimCompetencia));
    const auto funcao = l.i("FUNCAO");
    b.element(QStringLiteral("RLLCComiss"))->text = funcao ? e.figuras.nomeCargo(*funcao) : QString();
    const OpcoesContraCheque& o = e.opcoes;
    // One part that is not blank is enough to turn the search for a leave on. The bounds are year
    // and month joined, as "202401" and "202403". In a run by payroll all four are empty and the
    // text is cleared.
    const bool intervalo = !(o.anoIni + o.mesIni + o.anoFim + o.mesFim).trimmed().isEmpty();
    b.element(QStringLiteral("RLLSITUACAO"))->text
        = intervalo ? e.figuras.afastamento(l.t("MATRICULA1"), o.anoIni + o.mesIni, o.anoFim + o.mesFim) : QString();
}

// Each line: the filler shrinks, the reference is set.
void linhaEvento(Estado& e, report::PrintContext& ctx)
{
    // Counts each detail row that prints, SB lines included, because each takes 19 pixels of the
    // form.
    ++e.linhas;
    const Linha l{*ctx.data, ctx.row};
    ctx.band->element(QStringLiteral("LRef"))->text = referenciaDaLinha(e.figuras, l, VarianteReferencia::Modelo1);
    if (l.t("CPROV") == u"SB")
        definirTexto(ctx.report, kBases, QStringLiteral("RLLSalBase"),
                     report::formatNumber(l.m("TOTAL_PRO").value_or(sys::Currency()), kMascaraBase));
}

} // namespace

// Three lines leave 210 - 57 = 153 pixels, eleven leave 1, and twelve would give -18, which
// becomes 0.
int TRptContraCheque::alturaBranco(int linhas) { return std::max(0, kBranco - kAlturaLinha * linhas); }

QStringList TRptContraCheque::colunas()
{
    // Models 2 and 3 append their own columns to this list, so a column dropped here is lost to
    // them too. COMP and MATRICULA_NOME are the grouping fields, and CPROV is what marks an SB
    // line.
    return {QStringLiteral("MATRICULA_NOME"), QStringLiteral("COMP"), QStringLiteral("MATRICULA"),
            QStringLiteral("MATRICULA1"), QStringLiteral("NFUNC"), QStringLiteral("CD_FUNCIONA"),
            QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("TIPOFOLHA"), QStringLiteral("TIPODECIMO"),
            QStringLiteral("COD_PROV"), QStringLiteral("NPROV"), QStringLiteral("CPROV"), QStringLiteral("REF"),
            QStringLiteral("QUANTIDADE"), QStringLiteral("BASE_CALCULO"), QStringLiteral("TOTAL_PRO"),
            QStringLiteral("TOTAL_DSP"), QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("TIPOFALTA"),
            QStringLiteral("OPERACAO"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA"), QStringLiteral("RG"),
            QStringLiteral("DAT_ADMISS"), QStringLiteral("VINCULO"), QStringLiteral("FUNCAO"),
            QStringLiteral("CNOME"), QStringLiteral("ONOME"), QStringLiteral("LNOME"), QStringLiteral("VNOME"),
            QStringLiteral("NSETOR"), QStringLiteral("CD_NIVSAL"), QStringLiteral("FIXAR_BASE_PM"),
            QStringLiteral("BASE_PM")};
}

report::Report TRptContraCheque::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                           const OpcoesContraCheque& opcoes)
{
    // The handlers capture the pointer by value, so the state lives as long as any of them does,
    // after this function has returned.
    auto estado = std::make_shared<Estado>(Estado{figuras, opcoes});
    report::Report r;
    r.title = QStringLiteral("Contracheque");
    r.page = report::PageSetup::letter().margins(0, 0, 0, 0);

    report::Group g;
    g.name = QStringLiteral("RLG");
    g.fields = {opcoes.porCompetencia ? QStringLiteral("COMP") : QStringLiteral("MATRICULA_NOME")};
    // A payslip is never split across sheets: one that does not fit the rest of a sheet starts the next.
    g.keepTogether = true;
    // Has to run before the header band is printed, as it writes the salary level and the
    // dependants there.
    g.beforePrint = [estado](report::PrintContext& ctx) { inicioContraCheque(*estado, ctx); };
    // The list keeps a copy, so the group has to be complete by now. Model 3 adds its own step to
    // groups[0].
    r.groups << g;

    // The run's message, read for the first row and printed on every payslip.
    r.beforePrint = [estado](report::PrintContext& ctx) { mensagemDaFolha(ctx, estado->figuras, kMensagem, true); };

    report::Band& cab = r.addBand({kCabecalho, BandKind::GroupHeader, report::pxToMm(144), 0});
    cab.add(legenda(entidade.razaoSocial, 27, 41, 560))
        .add(legenda(report::formatInscricao(entidade.inscricao), 27, 57, 300))
        .add(texto(QStringLiteral("RLLCOMP"), 408, 59, 72))
        .add(texto(QStringLiteral("RLLTIPOFOLHA"), 482, 59, 320))
        .add(texto(QStringLiteral("RLLSITUACAO"), 408, 76, 390))
        .add(campo(QStringLiteral("MATRICULA1"), 27, 95, 66))
        .add(campo(QStringLiteral("NFUNC"), 96, 95, 260))
        .add(campo(QStringLiteral("CNOME"), 359, 94, 242))
        .add(texto(QStringLiteral("RLLNivSal"), 617, 94, 190))
        .add(campo(QStringLiteral("ONOME"), 27, 110, 328))
        .add(texto(QStringLiteral("RLLCComiss"), 359, 110, 250))
        .add(campo(QStringLiteral("LNOME"), 616, 111, 192))
        .add(campo(QStringLiteral("VNOME"), 27, 126, 328))
        .add(campo(QStringLiteral("NSETOR"), 359, 126, 250))
        .add(legenda(QStringLiteral("Dependentes:"), 616, 127, 104))
        .add(texto(QStringLiteral("RLLDep"), 721, 127, 90));
    // Decided once for the whole report. The header handler sets the position's name all the same,
    // and the option only governs whether it is seen.
    cab.element(QStringLiteral("RLLCComiss"))->visible = opcoes.exibirCargoComissionado;
    // The form's boxes sit side by side: a long name stops at its box instead of running into the next.
    for (const char* nome : {"NFUNC", "CNOME", "RLLNivSal", "ONOME", "RLLCComiss", "LNOME", "VNOME", "NSETOR", "RLLDep"})
        cab.element(QString::fromLatin1(nome))->cutToWidth = true;
    cab.beforePrint = [estado](report::PrintContext& ctx) { cabecalho(*estado, ctx); };

    // The column titles are pre-printed.
    r.addBand({QStringLiteral("RLBand3"), BandKind::ColumnHeader, report::pxToMm(16), 0});

    report::Band& ev = r.addBand({kEventos, BandKind::Detail, report::pxToMm(kAlturaLinha)});
    // LRef is a text and not a column, because the reference is worked out for each row by
    // linhaEvento().
    ev.add(campo(QStringLiteral("COD_PROV"), 27, 0, 30))
        .add(campo(QStringLiteral("NPROV"), 59, 0, 300))
        .add(texto(QStringLiteral("LRef"), 368, 0, 41, Align::Right))
        .add(campo(QStringLiteral("TOTAL_PRO"), 446, 0, 80, kMascaraLinha, Align::Right))
        .add(campo(QStringLiteral("TOTAL_DSP"), 589, 0, 80, kMascaraLinha, Align::Right));
    ev.element(QStringLiteral("NPROV"))->cutToWidth = true;
    ev.beforePrint = [estado](report::PrintContext& ctx) { linhaEvento(*estado, ctx); };

    // Keeps the payslip at the form's length: the room of eleven lines less the lines printed.
    report::Band& branco = r.addBand({kBranco_, BandKind::GroupFooter, report::pxToMm(kBranco), 0});
    // Needs the final count, so it can only be right after the last line of the payslip.
    branco.beforePrint = [estado](report::PrintContext& ctx) {
        ctx.band->height = report::pxToMm(alturaBranco(estado->linhas));
    };

    report::Band& msg = r.addBand({kMensagem, BandKind::GroupFooter, report::pxToMm(20), 0});
    msg.add(Element::memo(QString(), pxRect(7, 0, 783, 16)).named(QStringLiteral("RLMessage")).withFont(fonte()));

    agregadosContraCheque(r);
    report::Band& tot = r.addBand({kTotais, BandKind::GroupFooter, report::pxToMm(113), 0});
    // The same name goes to the sum and to its element. Model 3 finds the three sums by these
    // names to move them.
    tot.add(Element::sum(QStringLiteral("SOMA_PRO"), pxRect(399, 6, 128, 16), kMascaraLinha)
                .named(QStringLiteral("SOMA_PRO")).withFont(fonte()))
        .add(Element::sum(QStringLiteral("SOMA_DSP"), pxRect(542, 6, 128, 16), kMascaraLinha)
                 .named(QStringLiteral("SOMA_DSP")).withFont(fonte()))
        .add(Element::sum(QStringLiteral("SOMA_LIQUIDO"), pxRect(510, 42, 160, 16), kMascaraLinha)
                 .named(QStringLiteral("SOMA_LIQUIDO")).withFont(fonte()))
        .add(legenda(QStringLiteral("AG:"), 27, 6, 32))
        .add(texto(QStringLiteral("AGENCIA"), 60, 6, 52))
        .add(legenda(QStringLiteral("C/C:"), 114, 6, 46))
        .add(texto(QStringLiteral("CONTA"), 161, 6, 130))
        .add(legenda(QStringLiteral("ADMISSÃO:"), 27, 22, 86))
        .add(texto(QStringLiteral("DAT_ADMISS"), 114, 22, 100))
        .add(legenda(QStringLiteral("RG:"), 27, 38, 32))
        .add(texto(QStringLiteral("RG"), 60, 38, 200))
        .add(legenda(QStringLiteral("PIS/PASEP:"), 27, 54, 88))
        .add(texto(QStringLiteral("PIS_PASEP"), 116, 54, 130))
        .add(texto(QStringLiteral("RLLAniversario"), 27, 74, 400));

    report::Band& bases = r.addBand({kBases, BandKind::GroupFooter, report::pxToMm(16), 0});
    // inicioContraCheque() writes these six texts by name, and linhaEvento() may write RLLSalBase
    // again, so both have to follow a renamed box.
    bases.add(texto(QStringLiteral("RLLSalBase"), 9, 0, 88, Align::Right))
        .add(texto(QStringLiteral("RLLSalINSS"), 112, 0, 88, Align::Right).hidden())
        .add(texto(QStringLiteral("RLLBaseFgts"), 208, 0, 96, Align::Right))
        .add(texto(QStringLiteral("RLLTotFGTS"), 320, 0, 88, Align::Right))
        .add(texto(QStringLiteral("RLLSalIRRF"), 433, 0, 88, Align::Right).hidden())
        .add(texto(QStringLiteral("RLLTotalPM"), 553, 0, 88, Align::Right));
    return r;
}

} // namespace payslips::reports
