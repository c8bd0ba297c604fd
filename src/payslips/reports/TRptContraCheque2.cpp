/*
 * Builds two payslip layouts on A4 from one definition, with a flag that selects the header and
 * the place of the bank data. Frames, titles and captions are drawn by the report itself, and the
 * texts that vary are filled by handlers sharing one Estado. The start of a payslip resets the
 * line count and writes the header, totals and message texts. The header and each line then add
 * their own, and the filler takes its height from the count. The message box is fitted last, once
 * its text is known.
 */
#include "payslips/reports/TRptContraCheque2.h"

#include "payslips/reports/ContraChequeComum.h"

namespace payslips::reports {

namespace modelo2_detail {

using report::Align;
using report::BandKind;
using report::Element;
using report::pxRect;
using report::pxToMm;

const QString kMascaraLinha = QStringLiteral("###,###,#00.00");
const QString kMascaraBase = QStringLiteral("###,###,###,##0.00");
// 210 - 8 = 202 mm, which at 96 pixels to the inch is about 763.5, rounded up.
constexpr double kLargura = 764; // A4 less 4 mm each side, in pixels
constexpr double kAlturaLinha = 19;

const QString kCabecalho = QStringLiteral("RLBand1");
const QString kTitulos = QStringLiteral("RLBand3");
const QString kEventos = QStringLiteral("RLBEventos");
const QString kBranco = QStringLiteral("RLBBranco");
// Two message bands exist: this one takes the run's message, set once before printing, while
// RLBand4 is the framed box whose text is composed for each payslip.
const QString kMensagemBase = QStringLiteral("RLBMensagem");
const QString kTotais = QStringLiteral("RLBand5");
const QString kCaixaMensagem = QStringLiteral("RLBand4");

// The column rules: code, event, reference, earnings, deductions.
const double kColunas[] = {0, 46, 410, 500, 630, kLargura};

struct Estado
{
    // Held by reference, so the caller's object has to outlive the printing. The options beside it
    // are a copy and may go away.
    FigurasContraCheque& figuras;
    OpcoesModelo opcoes;
    // Tells the handlers which header was built. The two headers do not have the same elements, so
    // the flag has to agree with the one definicao() used to build them.
    bool modelo7 = false;
    int linhas = 0;
};

QString basesTexto(sys::Currency c) { return report::formatNumber(c, kMascaraBase); }

void inicio(Estado& e, report::PrintContext& ctx)
{
    // The state is shared by the whole run. A count left from the last payslip would make an empty
    // one get the filler of a payslip with lines.
    e.linhas = 0;
    report::Report& r = ctx.report;
    FigurasContraCheque& f = e.figuras;
    const LinhaCC l{*ctx.data, ctx.row};
    const QString mes = l.t("MES");

    const QDate admissao = l.data("DAT_ADMISS");
    const QString textoAdmissao = admissao.isValid() ? report::formatDate(admissao) : QString();
    // An absent employee code skips the lookup, and PIS and CPF are then formatted from empty
    // strings. Both texts are worked out once because the bank box and model 7's header each use
    // them.
    const std::optional<DadosPessoa> p = l.i("CD_FUNCIONA") ? f.pessoa(*l.i("CD_FUNCIONA")) : std::nullopt;
    const QString pis = report::formatPis(p ? p->pisPasep : QString());
    const QString cpf = report::formatCpf(p ? p->cpf : QString());

    // The box of bank data.
    const bool banco = !e.opcoes.ocultarDadosBancarios;
    // The prefix ties the box together: the frame, captions and values all carry it and take their
    // visibility from one option. A new element of the box needs the prefix to follow them. Model
    // 7's "BANCO" column has no underscore and sits in the header, so it is not touched.
    for (report::Element& el : r.band(kTotais)->elements)
        if (el.name.startsWith(u"BANCO_"))
            el.visible = banco;
    // Model 7 has only the frame and the deposit text of this box, its bank data being in header
    // cells. These calls therefore also run with names that its totals band does not hold, and
    // definirTexto() has to accept that.
    definirTexto(r, kTotais, QStringLiteral("BANCO_AGENCIA"), l.t("AGENCIA"));
    definirTexto(r, kTotais, QStringLiteral("BANCO_CONTA"), l.t("CONTA"));
    definirTexto(r, kTotais, QStringLiteral("BANCO_ADMISSAO"), textoAdmissao);
    definirTexto(r, kTotais, QStringLiteral("BANCO_RG"), l.t("RG"));
    definirTexto(r, kTotais, QStringLiteral("BANCO_PIS"), pis);
    definirTexto(r, kTotais, QStringLiteral("BANCO_CPF"), cpf);
    // An account of eleven zeros is no deposit.
    definirTexto(r, kTotais, QStringLiteral("BANCO_DEPOSITO"),
                 l.t("CONTA").trimmed() == u"00000000000" ? QString() : QStringLiteral("DEPÓSITO EM CONTA"));

    // Bases from December 2009 on; the salary base comes from an SB line.
    const auto b = basesDaLinha(f, l, QStringLiteral("200911"));
    // Blanked for each payslip and filled by linha() when an SB row comes. Unlike model 1, the
    // salary of the computed bases is not used, so a payslip without an SB row leaves the box
    // empty.
    definirTexto(r, kTotais, QStringLiteral("RLLSalBase"), QString());
    definirTexto(r, kTotais, QStringLiteral("RLLSalINSS"), b ? basesTexto(b->inss) : QString());
    // Two cases look different on paper: with no bases at all the box is blank, while bases
    // without FGTS print a zero amount. Model 1 passes the FGTS flag on to its boxes instead.
    definirTexto(r, kTotais, QStringLiteral("RLLBaseFgts"), b ? basesTexto(b->fgts ? b->baseFgts : sys::Currency()) : QString());
    definirTexto(r, kTotais, QStringLiteral("RLLTotFGTS"), b ? basesTexto(b->fgts ? b->valorFgts : sys::Currency()) : QString());
    definirTexto(r, kTotais, QStringLiteral("RLLSalIRRF"), b ? basesTexto(b->irrf) : QString());

    // Header texts.
    definirTexto(r, kCabecalho, QStringLiteral("RLLDep"), textoDependentes(f, l));
    if (e.modelo7) {
        const QString classe = textoClasseNivel(f, l);
        // The title is written along with the value so that both disappear when there is no class
        // or level, instead of leaving a caption over an empty cell.
        definirTexto(r, kCabecalho, QStringLiteral("RLLClasseNivelTit"), QStringLiteral("Classe/Nível"), !classe.isEmpty());
        definirTexto(r, kCabecalho, QStringLiteral("RLLClasseNivel"), classe, !classe.isEmpty());
        definirTexto(r, kCabecalho, QStringLiteral("RLLCPF"), cpf);
        definirTexto(r, kCabecalho, QStringLiteral("RLLPIS"), pis);
        definirTexto(r, kCabecalho, QStringLiteral("RLLAdmissao"), textoAdmissao);
    } else {
        // Stays empty unless the option is on and the row has a level code. It is written either
        // way, to replace the level of the payslip before.
        QString nivel;
        if (e.opcoes.base.exibirNivelSalarial)
            if (const auto cod = l.i("CD_NIVSAL"))
                nivel = f.refNivel(*cod);
        definirTexto(r, kCabecalho, QStringLiteral("RLLNivSal"), nivel);
    }

    // The message, composed whether or not its box prints.
    const QStringList msg = mensagemModelo2(f.mensagens(l.t("ANO"), mes, l.t("TIPOFOLHA")), e.opcoes.mensagemCorrente,
                                            alvoMensagem(f, l));
    // Has to be in place before the message band prints, since that band's handler fits the frame
    // to this text.
    definirTexto(r, kCaixaMensagem, QStringLiteral("RLMMensagemCC"), textoMemo(msg));
}

void cabecalho(Estado& e, report::PrintContext& ctx)
{
    report::Band& b = *ctx.band;
    const LinhaCC l{*ctx.data, ctx.row};
    FigurasContraCheque& f = e.figuras;
    b.element(QStringLiteral("RLLCOMP"))->text = textoCompetencia(l.t("ANO"), l.t("MES"));
    b.element(QStringLiteral("RLLTIPOFOLHA"))->text = textoTipoFolha(f, l.t("TIPOFOLHA"), l.t("TIPODECIMO"));
    const auto funcao = l.i("FUNCAO");
    b.element(QStringLiteral("RLLCComiss"))->text = funcao ? f.nomeCargo(*funcao) : QString();
    // RLLCD_CARGO2 and RLLSITUACAO exist only in model 2's header. The results of element() are
    // used directly here, so model 7 must not reach these lines.
    if (!e.modelo7) {
        b.element(QStringLiteral("RLLCD_CARGO2"))->text = funcao ? QString::number(*funcao) : QString();
        const OpcoesContraCheque& o = e.opcoes.base;
        // Any part of the interval that is not blank starts the search for a leave, with bounds
        // such as "202401" and "202403". With all four empty the text is cleared.
        const bool intervalo = !(o.anoIni + o.mesIni + o.anoFim + o.mesFim).trimmed().isEmpty();
        b.element(QStringLiteral("RLLSITUACAO"))->text
            = intervalo ? f.afastamento(l.t("MATRICULA1"), o.anoIni + o.mesIni, o.anoFim + o.mesFim) : QString();
    }
}

void linha(Estado& e, report::PrintContext& ctx)
{
    // The count is read by the filler after the last line. That handler only asks whether it is
    // zero.
    ++e.linhas;
    const LinhaCC l{*ctx.data, ctx.row};
    ctx.band->element(QStringLiteral("LRef"))->text = referenciaDaLinha(e.figuras, l, VarianteReferencia::Modelo1);
    if (l.t("CPROV") == u"SB")
        definirTexto(ctx.report, kTotais, QStringLiteral("RLLSalBase"),
                     basesTexto(l.m("TOTAL_PRO").value_or(sys::Currency())));
}

void cabecalhoModelo2(report::Band& cab, const EntidadeContraCheque& ent, const OpcoesModelo& o)
{
    // The frame runs from 88 to 192 and the band is 196 high, so four pixels stay free before the
    // column titles. A further row of data needs both numbers raised.
    cab.add(caixaPx(0, 88, kLargura, 104))
        .add(rotuloPx(QStringLiteral("Matrícula"), 4, 90, 80))
        .add(rotuloPx(QStringLiteral("Nome"), 90, 90, 300))
        .add(rotuloPx(QStringLiteral("Vínculo"), 470, 90, 200))
        .add(campoPx(QStringLiteral("MATRICULA1"), 4, 103, 84))
        .add(campoPx(QStringLiteral("NFUNC"), 90, 103, 376))
        .add(campoPx(QStringLiteral("VINCULO"), 470, 103, 26))
        .add(campoPx(QStringLiteral("VNOME"), 498, 103, 262))
        .add(rotuloPx(QStringLiteral("Cargo -"), 4, 122, 44))
        .add(campoPx(QStringLiteral("CD_CARGO"), 48, 121, 40))
        .add(campoPx(QStringLiteral("CNOME"), 90, 121, 300))
        .add(valorPx(QStringLiteral("RLLNivSal"), 400, 121, 150))
        .add(rotuloPx(QStringLiteral("Dependentes:"), 560, 122, 70))
        .add(valorPx(QStringLiteral("RLLDep"), 632, 121, 128))
        .add(rotuloPx(QStringLiteral("Cargo 2 -"), 4, 140, 50).named(QStringLiteral("RLLabel24")))
        .add(valorPx(QStringLiteral("RLLCD_CARGO2"), 56, 139, 34))
        .add(valorPx(QStringLiteral("RLLCComiss"), 90, 139, 300))
        .add(campoPx(QStringLiteral("ONOME"), 400, 139, 360))
        .add(campoPx(QStringLiteral("LNOME"), 4, 157, 392))
        .add(valorPx(QStringLiteral("RLLCOMP"), 400, 157, 90))
        .add(valorPx(QStringLiteral("RLLTIPOFOLHA"), 492, 157, 268))
        .add(valorPx(QStringLiteral("RLLSITUACAO"), 4, 174, 756));
    // The caption, code and name of the second position go together. The option alone decides
    // here, for the whole report, whereas model 7 also looks at the run's first row before
    // printing.
    for (const char* n : {"RLLabel24", "RLLCD_CARGO2", "RLLCComiss"})
        cab.element(QString::fromLatin1(n))->visible = o.base.exibirCargoComissionado;
    // The posting code of the bond, in the entity's box.
    cab.add(rotuloPx(QStringLiteral("Lotação"), 660, 8, 96, 7, false, Align::Right))
        .add(campoPx(QStringLiteral("LOTACAO"), 660, 22, 96, 8, {}, Align::Right));
    (void)ent;
}

void cabecalhoModelo7(report::Band& cab)
{
    struct Celula
    {
        const char* legenda;
        const char* nome; // a column of the row, or a named text ("RLL...")
        double left, top, width;
    };
    // Four rows of cells, 30 pixels apart, starting at 90. The widths stop short of the next cell:
    // "Matrícula" covers 4 to 88 and "Nome" starts at 90.
    const Celula celulas[] = {
        {"Matrícula", "MATRICULA1", 4, 90, 84},     {"Nome", "NFUNC", 90, 90, 290},
        {"Cargo", "CNOME", 384, 90, 200},           {"Cargo 2", "RLLCComiss", 588, 90, 172},
        {"Classe/Nível", "RLLClasseNivel", 4, 120, 150}, {"Órgão", "ONOME", 158, 120, 220},
        {"Setor", "NSETOR", 384, 120, 200},         {"Lotação", "LNOME", 588, 120, 172},
        {"Vínculo", "VNOME", 4, 150, 190},          {"CPF", "RLLCPF", 198, 150, 110},
        {"PIS/PASEP", "RLLPIS", 312, 150, 110},     {"Identidade", "RG", 426, 150, 130},
        {"Admissão", "RLLAdmissao", 560, 150, 80},  {"Banco", "BANCO", 4, 180, 60},
        {"Agência", "AGENCIA", 68, 180, 80},        {"Conta", "CONTA", 152, 180, 120},
    };
    cab.add(caixaPx(0, 88, kLargura, 120));
    for (const Celula& c : celulas) {
        const QString nome = QString::fromLatin1(c.nome);
        Element tit = rotuloPx(QString::fromUtf8(c.legenda), c.left, c.top, c.width);
        // Captions normally need no name. This one gets it because inicio() hides it together with
        // an empty class or level.
        if (nome == u"RLLClasseNivel")
            tit.named(QStringLiteral("RLLClasseNivelTit"));
        // Named so that the step before printing can show or hide the caption with the second
        // position.
        if (nome == u"RLLCComiss")
            tit.named(QStringLiteral("RLLabel24"));
        cab.add(tit);
        // The prefix decides the kind of element: "RLLCPF" is a text filled by a handler, while
        // "NFUNC" is read from the row. A column whose name began with RLL would be taken for a
        // text and stay empty. The value sits 13 pixels under its caption, so a cell at 90 has its
        // value at 103.
        Element v = nome.startsWith(u"RLL") ? valorPx(nome, c.left, c.top + 13, c.width)
                                 : campoPx(nome, c.left, c.top + 13, c.width);
        // The cells sit side by side: a long bond type or name stops at its cell, before the next one.
        v.cutToWidth = true;
        cab.add(v);
    }
    // These fill the room the cells leave: the payment reference starts at 276, after the account
    // cell ends at 272, and the dependants at 644, after the admission cell ends at 640.
    cab.add(rotuloPx(QStringLiteral("Pagamento referente à:"), 276, 180, 200))
        .add(valorPx(QStringLiteral("RLLCOMP"), 276, 193, 90))
        .add(valorPx(QStringLiteral("RLLTIPOFOLHA"), 368, 193, 230))
        .add(rotuloPx(QStringLiteral("Dependentes:"), 644, 150, 116))
        .add(valorPx(QStringLiteral("RLLDep"), 644, 163, 116));
}

report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& ent, const OpcoesModelo& o,
                         bool modelo7)
{
    // Captured by value in the handlers, so the state outlives this function and all of them see
    // the same line count.
    auto estado = std::make_shared<Estado>(Estado{figuras, o, modelo7});
    report::Report r;
    r.title = QStringLiteral("Recibo de Pagamento de Salário");
    r.page = report::PageSetup::a4().margins(4, 0, 4, 0);

    report::Group g;
    g.name = QStringLiteral("RLG");
    // By employee, a change of competence starts a new payslip; by payroll, a change of
    // MATRICULA_NOME does.
    g.fields = {o.base.porCompetencia ? QStringLiteral("COMP") : QStringLiteral("MATRICULA_NOME")};
    g.pageBreakAfter = true; // a page per payslip
    g.beforePrint = [estado](report::PrintContext& ctx) { inicio(*estado, ctx); };
    r.groups << g;

    r.beforePrint = [estado](report::PrintContext& ctx) {
        // The handler works on the report being printed, reached through the context, since the
        // local r is gone by then.
        report::Report& rr = ctx.report;
        rr.band(kCaixaMensagem)->visible = estado->opcoes.exibirMensagens;
        mensagemDaFolha(ctx, estado->figuras, kMensagemBase, estado->opcoes.mensagemBase);
        // Model 7 shows the second position only when asked and the run's first row has one.
        if (estado->modelo7) {
            // Decided once for the run. If the first row has no second position, the cell stays
            // hidden for later payslips too, even where cabecalho() writes a name into it.
            const bool ver = estado->opcoes.base.exibirCargoComissionado && primeiraLinhaComFuncao(ctx);
            definirTexto(rr, kCabecalho, QStringLiteral("RLLCComiss"), QString(), ver);
            definirTexto(rr, kCabecalho, QStringLiteral("RLLabel24"), QStringLiteral("Cargo 2"), ver);
        }
    };

    // The heights follow the data frames, which end at 208 in model 7 and 192 in model 2, plus
    // four pixels.
    report::Band& cab = r.addBand({kCabecalho, BandKind::GroupHeader, pxToMm(modelo7 ? 212 : 196), 0});
    cab.add(caixaPx(0, 4, kLargura, 58));
    // Without a logo no image is added, but the entity's name still starts at 64, so the layout
    // does not shift.
    if (!ent.logo.isEmpty())
        cab.add(Element::image(pxRect(4, 7, 52, 52), ent.logo).named(QStringLiteral("RLImageLogo")));
    cab.add(rotuloPx(ent.razaoSocial, 64, 10, 590, 11, true))
        .add(rotuloPx(QStringLiteral("CNPJ"), 64, 34, 36))
        .add(rotuloPx(report::formatInscricao(ent.inscricao), 100, 33, 200, 9))
        .add(rotuloPx(QStringLiteral("Recibo de Pagamento de Salário"), 0, 66, kLargura, 12, true, Align::Center));
    if (modelo7)
        cabecalhoModelo7(cab);
    else
        cabecalhoModelo2(cab, ent, o);
    cab.beforePrint = [estado](report::PrintContext& ctx) { cabecalho(*estado, ctx); };

    report::Band& tit = r.addBand({kTitulos, BandKind::ColumnHeader, pxToMm(20), 0});
    const char* titulos[] = {"COD.", "Evento", "Referência", "Vencimentos", "Descontos"};
    // Six edges give five columns, so i + 1 stays within the array. For i = 1 the box starts at 46
    // and is 364 wide, with its title from 48. The last three titles, over the numeric columns,
    // are centred.
    for (int i = 0; i < 5; ++i) {
        tit.add(caixaPx(kColunas[i], 0, kColunas[i + 1] - kColunas[i], 20));
        tit.add(rotuloPx(QString::fromUtf8(titulos[i]), kColunas[i] + 2, 3, kColunas[i + 1] - kColunas[i] - 4, 8, true,
                         i >= 2 ? Align::Center : Align::Left));
    }

    report::Band& ev = r.addBand({kEventos, BandKind::Detail, pxToMm(kAlturaLinha)});
    // Draws all six edges, the outer ones included, at the full height of the row, so that the
    // rules of successive rows join into unbroken lines.
    for (double x : kColunas)
        ev.add(Element::vline(pxToMm(x), 0, pxToMm(kAlturaLinha)));
    // The places follow kColunas by hand: the earnings run from 502 to 626 inside the column from
    // 500 to 630. Moving an edge means moving these too.
    ev.add(campoPx(QStringLiteral("COD_PROV"), 4, 2, 40))
        .add(campoPx(QStringLiteral("NPROV"), 50, 2, 356))
        .add(valorPx(QStringLiteral("LRef"), 412, 2, 84, 8, Align::Right))
        .add(campoPx(QStringLiteral("TOTAL_PRO"), 502, 2, 124, 8, kMascaraLinha, Align::Right))
        .add(campoPx(QStringLiteral("TOTAL_DSP"), 632, 2, 128, 8, kMascaraLinha, Align::Right));
    ev.beforePrint = [estado](report::PrintContext& ctx) { linha(*estado, ctx); };

    // Five empty boxes continue the column rules.
    report::Band& branco = r.addBand({kBranco, BandKind::GroupFooter, pxToMm(600), 0});
    for (int i = 0; i < 5; ++i)
        branco.add(caixaPx(kColunas[i], 0, kColunas[i + 1] - kColunas[i], 600).named(QStringLiteral("RLDraw%1").arg(i)));
    branco.beforePrint = [estado](report::PrintContext& ctx) {
        // The band and its five boxes have to get the same height, or the rules would stop short
        // of the totals or run over them. Both are set for each payslip, so nothing is carried
        // over from the last.
        const double h = TRptContraCheque2::alturaBranco(estado->linhas);
        ctx.band->height = pxToMm(h);
        for (report::Element& el : ctx.band->elements)
            el.rect.setHeight(pxToMm(h));
    };

    report::Band& msgBase = r.addBand({kMensagemBase, BandKind::GroupFooter, pxToMm(20), 0});
    msgBase.add(Element::memo(QString(), pxRect(7, 2, 750, 16))
                    .named(QStringLiteral("RLMessage"))
                    .withFont(report::Font::arial(8)));

    agregadosContraCheque(r);
    report::Band& tot = r.addBand({kTotais, BandKind::GroupFooter, pxToMm(128), 0});
    // The name given to the sum is also the element's name, so the two cannot drift apart.
    auto soma = [](const QString& nome, double left, double top, double width) {
        return Element::sum(nome, pxRect(left, top, width, 15), kMascaraLinha, Align::Right)
            .named(nome)
            .withFont(report::Font::arial(8, true));
    };
    tot.add(caixaPx(0, 0, 410, 84).named(QStringLiteral("BANCO_RLPanel1")));
    // Only model 2 lists the bank data here, since model 7 shows it in header cells. The captions
    // carry the prefix too, so inicio() switches them along with the values.
    if (!modelo7)
        tot.add(rotuloPx(QStringLiteral("AG:"), 4, 4, 30).named(QStringLiteral("BANCO_AG")))
            .add(valorPx(QStringLiteral("BANCO_AGENCIA"), 36, 4, 70))
            .add(rotuloPx(QStringLiteral("C/C:"), 110, 4, 30).named(QStringLiteral("BANCO_CC")))
            .add(valorPx(QStringLiteral("BANCO_CONTA"), 142, 4, 120))
            .add(rotuloPx(QStringLiteral("ADMISSÃO:"), 4, 20, 60).named(QStringLiteral("BANCO_ADM")))
            .add(valorPx(QStringLiteral("BANCO_ADMISSAO"), 66, 20, 90))
            .add(rotuloPx(QStringLiteral("RG:"), 160, 20, 24).named(QStringLiteral("BANCO_RGT")))
            .add(valorPx(QStringLiteral("BANCO_RG"), 186, 20, 200))
            .add(rotuloPx(QStringLiteral("PIS/PASEP:"), 4, 36, 60).named(QStringLiteral("BANCO_PIST")))
            .add(valorPx(QStringLiteral("BANCO_PIS"), 66, 36, 110))
            .add(rotuloPx(QStringLiteral("CPF:"), 180, 36, 30).named(QStringLiteral("BANCO_CPFT")))
            .add(valorPx(QStringLiteral("BANCO_CPF"), 212, 36, 110));
    tot.add(valorPx(QStringLiteral("BANCO_DEPOSITO"), 4, 60, 300, 9).bold())
        .add(caixaPx(410, 0, kLargura - 410, 84))
        .add(rotuloPx(QStringLiteral("Total de Proventos"), 416, 6, 150, 8))
        .add(soma(QStringLiteral("SOMA_PRO"), 600, 6, 156))
        .add(rotuloPx(QStringLiteral("Total de Descontos"), 416, 30, 150, 8))
        .add(soma(QStringLiteral("SOMA_DSP"), 600, 30, 156))
        .add(rotuloPx(QStringLiteral("Valor Líquido =>"), 416, 58, 150, 9, true))
        .add(soma(QStringLiteral("SOMA_LIQUIDO"), 600, 58, 156));
    // The second strings are the names inicio() and linha() write to, so a renamed box has to be
    // renamed there as well.
    const std::pair<const char*, const char*> bases[] = {{"Salário Base", "RLLSalBase"},
                                                         {"Base INSS", "RLLSalINSS"},
                                                         {"Base FGTS", "RLLBaseFgts"},
                                                         {"Total FGTS", "RLLTotFGTS"},
                                                         {"BaseIRRF", "RLLSalIRRF"}};
    // 764 / 5 = 152.8 pixels a box. The second one starts at 152.8 and its texts at 156.8, with a
    // width of 144.8, which leaves four pixels on each side.
    const double w = kLargura / 5;
    for (int i = 0; i < 5; ++i) {
        tot.add(caixaPx(i * w, 88, w, 36))
            .add(rotuloPx(QString::fromUtf8(bases[i].first), i * w + 4, 90, w - 8, 7, false, Align::Center))
            .add(valorPx(QString::fromLatin1(bases[i].second), i * w + 4, 105, w - 8, 8, Align::Center));
    }

    report::Band& msg = r.addBand({kCaixaMensagem, BandKind::GroupFooter, pxToMm(44), 0});
    msg.add(caixaPx(0, 4, kLargura, 38).named(QStringLiteral("RLDrawMensagem")))
        .add(rotuloPx(QStringLiteral("MENSAGEM"), 4, 6, 200, 8, true))
        .add(Element::memo(QString(), pxRect(4, 20, kLargura - 8, 16))
                 .named(QStringLiteral("RLMMensagemCC"))
                 .withFont(report::Font::arial(8)));

    // The box grows with the message.
    msg.beforePrint = [](report::PrintContext& ctx) {
        // Runs for each payslip, after inicio() has written the text. It finds the memo and the
        // frame by name, so both names have to match those given above.
        ajustarCaixaMensagem(*ctx.band, QStringLiteral("RLMMensagemCC"), QStringLiteral("RLDrawMensagem"), 18);
    };

    report::Band& rodape = r.addBand({QStringLiteral("RLBand6"), BandKind::PageFooter, pxToMm(12)});
    rodape.add(Element::hline(0, pxToMm(6), pxToMm(kLargura)));
    return r;
}

} // namespace modelo2_detail

// Only two heights exist: a payslip with no lines gets 600 pixels, and one with 1 or 30 lines gets
// 320. The filler does not shrink line by line as in model 1, so the totals move down as lines are
// added.
int TRptContraCheque2::alturaBranco(int linhas) { return linhas == 0 ? 600 : 320; }

QStringList TRptContraCheque2::colunas()
{
    // Starts from model 1's list, because the shared helpers and handlers read those columns as
    // well. Among the additions, CD_CARGO and LOTACAO are printed in model 2's header and BANCO in
    // model 7's.
    QStringList c = TRptContraCheque::colunas();
    c << QStringLiteral("CD_CARGO") << QStringLiteral("LOTACAO") << QStringLiteral("SETOR") << QStringLiteral("ORGAO")
      << QStringLiteral("BANCO");
    return c;
}

report::Report TRptContraCheque2::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                            const OpcoesModelo& opcoes)
{
    return modelo2_detail::definicao(figuras, entidade, opcoes, false);
}

report::Report TRptContraCheque7::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                            const OpcoesModelo& opcoes)
{
    // The flag is the only difference from model 2's call, so a change to the shared definition
    // reaches both layouts.
    return modelo2_detail::definicao(figuras, entidade, opcoes, true);
}

} // namespace payslips::reports
