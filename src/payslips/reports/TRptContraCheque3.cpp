/*
 * Lays out a payslip as a report definition and fills it in while it prints. definicao adds the
 * bands and hangs callbacks on the report, the group, the header, the detail lines and some
 * footers, which work on one shared Estado. The report callback settles what the options show or
 * hide, inicio fills the texts of a payslip, linha counts its lines, and the filler band turns
 * that count into a height. Callbacks reach bands and elements by name, so the names given when
 * adding them and when looking them up must agree.
 */
#include "payslips/reports/TRptContraCheque3.h"

#include "payslips/reports/ContraChequeComum.h"

namespace payslips::reports {

namespace modelo6_detail {

using report::Align;
using report::BandKind;
using report::Element;
using report::pxRect;
using report::pxToMm;

const QString kMascaraLinha = QStringLiteral("###,###,#00.00");
const QString kMascaraBase = QStringLiteral("###,###,###,##0.00");
const QString kMascaraMargem = QStringLiteral("##,#0.00");
// 210 - 6 leaves 204 mm, which at 96 pixels per inch makes 771; the other pixel measures here are
// on the same scale.
constexpr double kLargura = 771; // A4 less 2 mm left and 4 mm right, in pixels
// Sets both the height of the detail band and the amount alturaBranco takes off per line, so the
// filler stays in step with the printed lines.
constexpr int kAlturaLinha = 19;

// These names are the keys by which the callbacks find a band again after definicao has added it.
const QString kCabecalho = QStringLiteral("RLBand1");
const QString kTitulos = QStringLiteral("RLBand3");
const QString kEventos = QStringLiteral("RLBEventos");
const QString kBranco = QStringLiteral("RLBBranco");
const QString kMensagemBase = QStringLiteral("RLBMensagem");
const QString kTotais = QStringLiteral("RLBand5");
const QString kRodape = QStringLiteral("RLBand2");

// code, description, reference, earnings, deductions
const double kColunas[] = {0, 50, 430, 510, 640, kLargura};

// What the callbacks share during printing. figuras is a reference, so the object behind it must
// outlive the report; the options are a copy, and linhas belongs to the payslip being printed.
struct Estado
{
    FigurasContraCheque& figuras;
    OpcoesModelo opcoes;
    int linhas = 0;
};

QString base(sys::Currency c) { return report::formatNumber(c, kMascaraBase); }

// Runs before each payslip group and writes into the header, totals and footer bands before they
// print. Texts stay in the report from one payslip to the next, so a field without a value is
// written as empty rather than skipped.
void inicio(Estado& e, report::PrintContext& ctx)
{
    // Without this reset the lines of earlier payslips would count too, and the filler would
    // shrink to nothing.
    e.linhas = 0;
    report::Report& r = ctx.report;
    FigurasContraCheque& f = e.figuras;
    const LinhaCC l{*ctx.data, ctx.row};
    const QString ano = l.t("ANO"), mes = l.t("MES"), tipo = l.t("TIPOFOLHA");

    // Documents and bank data of the person and bond.
    const std::optional<DadosPessoa> p = l.i("CD_FUNCIONA") ? f.pessoa(*l.i("CD_FUNCIONA")) : std::nullopt;
    // With no employee code or no person found, an empty string goes to the formatter, so the
    // previous payslip's number is still replaced.
    definirTexto(r, kCabecalho, QStringLiteral("RLLCPF"),
                 report::formatCpf(p ? p->cpf : QString()));
    definirTexto(r, kCabecalho, QStringLiteral("RLLPIS"),
                 report::formatPis(p ? p->pisPasep : QString()));
    const QDate admissao = l.data("DAT_ADMISS");
    definirTexto(r, kCabecalho, QStringLiteral("RLLAdmissao"), admissao.isValid() ? report::formatDate(admissao) : QString());
    // linha writes this field only when it meets an "SB" line. Clearing it here keeps a payslip
    // without one from showing the salary of the payslip before.
    definirTexto(r, kTotais, QStringLiteral("RllSalBase4"), QString());

    const QString classe = textoClasseNivel(f, l);
    // Caption and value share one condition, so an empty class leaves no lone caption behind.
    definirTexto(r, kCabecalho, QStringLiteral("RLLClasseNivelTit"), QStringLiteral("Classe/Nível"), !classe.isEmpty());
    definirTexto(r, kCabecalho, QStringLiteral("RLLClasseNivel"), classe, !classe.isEmpty());
    definirTexto(r, kCabecalho, QStringLiteral("RLLDep"), textoDependentes(f, l));

    // Address lines.
    definirTexto(r, kTotais, QStringLiteral("RLLRUA"),
                 l.t("RUA").left(20) + QStringLiteral(" - ") + l.t("NRUA") + QStringLiteral(" , ") + l.t("BAIRRO"));
    definirTexto(r, kTotais, QStringLiteral("RLLMUNICIPIO"),
                 l.t("NOME_MUNICIPIO") + QStringLiteral(" - ") + l.t("COD_UF") + QStringLiteral(" , ") + l.t("CEP"));

    // The message: personal, sector or organ, the general line; birthday, then the observation, replace it.
    const QStringList msg = mensagemModelo6(f.mensagens(ano, mes, tipo), e.opcoes.mensagemCorrente, alvoMensagem(f, l),
                                            e.opcoes.observacao);
    definirTexto(r, kTotais, QStringLiteral("RLMMensagemCC"), textoMemo(msg));

    const auto funcao = l.i("FUNCAO");
    definirTexto(r, kCabecalho, QStringLiteral("rllccomissionado"), funcao ? f.nomeCargo(*funcao) : QString());

    // The bases (after September 2009), the own-scheme or INSS base by the bond type's regime.
    const auto b = basesDaLinha(f, l, QStringLiteral("200909"));
    // The two base pairs occupy the same place in the footer, so exactly one may be visible:
    // regime "2" shows "Base Prev.", any other shows "Base INSS". A row without VINCULO is looked
    // up as bond type 0.
    const bool proprio = f.regimePrevidencia(l.i("VINCULO").value_or(0)) == u"2";
    definirTexto(r, kRodape, QStringLiteral("RLLabel55"), QStringLiteral("Base Prev."), proprio);
    definirTexto(r, kRodape, QStringLiteral("RLLTotalPM2"), b ? base(b->pm) : QString(), proprio);
    definirTexto(r, kRodape, QStringLiteral("RLLabel22"), QStringLiteral("Base INSS"), !proprio);
    definirTexto(r, kRodape, QStringLiteral("RLLSalINSS2"), b ? base(b->inss) : QString(), !proprio);
    definirTexto(r, kRodape, QStringLiteral("RLLSalBase"), b ? base(b->salario) : QString());
    // Two kinds of absence differ here: with no bases at all the field is blank, while bases whose
    // fgts flag is off print a zero amount.
    definirTexto(r, kRodape, QStringLiteral("RLLBaseFgts2"), b ? base(b->fgts ? b->baseFgts : sys::Currency()) : QString());
    definirTexto(r, kRodape, QStringLiteral("RLLTotFGTS2"), b ? base(b->fgts ? b->valorFgts : sys::Currency()) : QString());
    definirTexto(r, kRodape, QStringLiteral("RLLSalIRRF2"), b ? base(b->irrf) : QString());

    // The margin of the run's payroll (a run by employee: the payslip's own).
    if (e.opcoes.exibirMargem) {
        const OpcoesModelo& o = e.opcoes;
        // One empty reference is enough to take year, month and type all from the payslip's own
        // row; the two sources are never mixed. With year 2020 and month 05 but no type, the year
        // and month of the options are ignored as well.
        const bool propria = o.anoRef.isEmpty() || o.mesRef.isEmpty() || o.tipoFolhaRef.isEmpty();
        const sys::Currency m = f.margemConsignavel(propria ? ano : o.anoRef, propria ? mes : o.mesRef,
                                                    propria ? tipo : o.tipoFolhaRef, l.t("MATRICULA"));
        definirTexto(r, kRodape, QStringLiteral("RLLMargemCon"), report::formatNumber(m, kMascaraMargem));
    }
}

// Writes the competence and the payroll type into the header. The lookups are dereferenced without
// a test, so cabecalhoBanda must keep adding both names.
void cabecalho(Estado& e, report::PrintContext& ctx)
{
    report::Band& b = *ctx.band;
    const LinhaCC l{*ctx.data, ctx.row};
    b.element(QStringLiteral("RLLCOMP"))->text = textoCompetencia(l.t("ANO"), l.t("MES"));
    b.element(QStringLiteral("RLLTIPOFOLHA"))->text = textoTipoFolha(e.figuras, l.t("TIPOFOLHA"), l.t("TIPODECIMO"));
}

// Runs before each detail line prints. The count it keeps is read by the filler band, which comes
// after the lines.
void linha(Estado& e, report::PrintContext& ctx)
{
    ++e.linhas;
    const LinhaCC l{*ctx.data, ctx.row};
    ctx.band->element(QStringLiteral("LRef"))->text = referenciaDaLinha(e.figuras, l, VarianteReferencia::Modelo6);
    // The base salary shown in the totals is picked up from the line whose CPROV is "SB"; the
    // totals band prints later, so the value is there in time. If several lines carry the code,
    // the last one stands, and a null amount counts as zero.
    if (l.t("CPROV") == u"SB")
        definirTexto(ctx.report, kTotais, QStringLiteral("RllSalBase4"), base(l.m("TOTAL_PRO").value_or(sys::Currency())));
}

// One captioned cell of the header, in pixels; top is that of the caption, and the value goes
// below it.
struct Celula
{
    const char* legenda;
    const char* nome; // a column of the row, or a named text ("RLL...", "rll...")
    double left, top, width;
    // Given only where the report callback or inicio must find the caption again to show or hide
    // it.
    const char* nomeLegenda = nullptr;
};

// Adds the fixed part of the header: logo, entity, title box and the grid of cells. The entity's
// data is placed once, here, while the cells get their contents during printing.
void cabecalhoBanda(report::Band& cab, const EntidadeContraCheque& ent)
{
    cab.add(caixaPx(0, 4, 560, 70));
    // The entity's name starts at 72 either way, so leaving out the logo does not move the texts.
    if (!ent.logo.isEmpty())
        cab.add(Element::image(pxRect(4, 8, 62, 62), ent.logo).named(QStringLiteral("RLImageLogo")));
    cab.add(rotuloPx(ent.razaoSocial, 72, 12, 484, 12, true))
        .add(rotuloPx(report::formatInscricao(ent.inscricao), 72, 40, 300, 15))
        .add(caixaPx(564, 4, kLargura - 564, 70))
        .add(rotuloPx(QStringLiteral("Comprovante "), 564, 8, kLargura - 564, 13, true, Align::Center))
        .add(rotuloPx(QStringLiteral("de "), 564, 29, kLargura - 564, 13, true, Align::Center))
        .add(rotuloPx(QStringLiteral("Pagamento"), 564, 50, kLargura - 564, 13, true, Align::Center));
    const Celula celulas[] = {
        {"Matrícula", "MATRICULA1", 4, 80, 80},
        {"Nome", "NFUNC", 88, 80, 300},
        {"Dependentes:", "RLLDep", 650, 80, 117},
        {"Cargo", "CNOME", 4, 110, 300},
        {"Cargo 2", "rllccomissionado", 308, 110, 200, "RLLCargo2"},
        {"Classe/Nível", "RLLClasseNivel", 512, 110, 255, "RLLClasseNivelTit"},
        {"Órgão", "ONOME", 4, 140, 250},
        {"Setor", "NSETOR", 258, 140, 250},
        {"Lotação", "LNOME", 512, 140, 255},
        {"Vínculo", "VNOME", 4, 170, 150},
        {"CPF", "RLLCPF", 158, 170, 100},
        {"PIS/PASEP", "RLLPIS", 262, 170, 100},
        {"Identidade", "RG", 366, 170, 100},
        {"Admissão", "RLLAdmissao", 470, 170, 70},
        {"Banco", "BANCO", 544, 170, 50, "BANCO_T1"},
        {"Agência", "AGENCIA", 598, 170, 60, "BANCO_T2"},
        {"Conta Corrente", "CONTA", 662, 170, 105, "BANCO_T3"},
    };
    cab.add(caixaPx(0, 78, kLargura, 128));
    for (const Celula& c : celulas) {
        const QString nome = QString::fromLatin1(c.nome);
        Element tit = rotuloPx(QString::fromUtf8(c.legenda), c.left, c.top, c.width);
        if (c.nomeLegenda)
            tit.named(QString::fromLatin1(c.nomeLegenda));
        cab.add(tit);
        // The name's prefix decides the kind of element: "RLL" in either case makes a text that
        // callbacks fill in, anything else a field bound to that column. So "NFUNC", caption at
        // 80, is read from the row and printed at 93, while "rllccomissionado" waits for inicio.
        Element v = nome.startsWith(u"RLL", Qt::CaseInsensitive) ? valorPx(nome, c.left, c.top + 13, c.width)
                                 : campoPx(nome, c.left, c.top + 13, c.width);
        // The cells sit side by side: a long bond type or name stops at its cell, before the next one.
        v.cutToWidth = true;
        cab.add(v);
    }
    // Fills the gap in the first row of cells: "Nome" ends at 388 and "Dependentes:" begins at
    // 650, while these two values run from 392 to 648.
    cab.add(rotuloPx(QStringLiteral("Pagamento referente à:"), 392, 80, 250))
        .add(valorPx(QStringLiteral("RLLCOMP"), 392, 93, 80))
        .add(valorPx(QStringLiteral("RLLTIPOFOLHA"), 472, 93, 176));
}

report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& ent, const OpcoesModelo& o)
{
    // Each callback holds a copy of this pointer, so the state lives on after definicao returns,
    // for as long as the callbacks do.
    auto estado = std::make_shared<Estado>(Estado{figuras, o});
    report::Report r;
    r.title = QStringLiteral("Comprovante de Pagamento");
    r.page = report::PageSetup::a4().margins(2, 0, 4, 10);

    report::Group g;
    g.name = QStringLiteral("RLG");
    // This choice decides what counts as one payslip: a competence, or a MATRICULA_NOME value.
    g.fields = {o.base.porCompetencia ? QStringLiteral("COMP") : QStringLiteral("MATRICULA_NOME")};
    // A payslip split over two sheets is of no use: one that does not fit the rest of a sheet starts the next.
    g.keepTogether = true;
    g.beforePrint = [estado](report::PrintContext& ctx) { inicio(*estado, ctx); };
    r.groups << g;

    // Settles the options on the finished report. It is assigned before the bands are added, but
    // looks them up only when printing starts, by which time they exist.
    r.beforePrint = [estado](report::PrintContext& ctx) {
        report::Report& rr = ctx.report;
        const OpcoesModelo& op = estado->opcoes;
        // Bank data: the run by payroll shows it as the filter says.
        const bool banco = !op.porFolha || op.dadosBancarios;
        for (const char* n : {"BANCO_T1", "BANCO", "BANCO_T2", "AGENCIA", "BANCO_T3", "CONTA"})
            if (Element* el = rr.element(kCabecalho, QString::fromLatin1(n)))
                el->visible = banco;
        // Replaces the height of 34 given when the footer band was added.
        rr.band(kRodape)->height = pxToMm(TRptContraCheque3::alturaRodape(op));
        mensagemDaFolha(ctx, estado->figuras, kMensagemBase, op.mensagemBase);
        // The second position only when asked and the run's first row has one.
        const bool cargo2 = op.base.exibirCargoComissionado && primeiraLinhaComFuncao(ctx);
        definirTexto(rr, kCabecalho, QStringLiteral("RLLCargo2"), QStringLiteral("Cargo 2"), cargo2);
        // inicio supplies the text for each payslip; this call is made for its visibility flag.
        definirTexto(rr, kCabecalho, QStringLiteral("rllccomissionado"), QString(), cargo2);
        definirTexto(rr, kTotais, QStringLiteral("RLLRUA"), QString(), op.exibirEndereco);
        definirTexto(rr, kTotais, QStringLiteral("RLLMUNICIPIO"), QString(), op.exibirEndereco);
        // The margin's column, and the narrower footer that makes room for it.
        definirTexto(rr, kRodape, QStringLiteral("RLLMargemConTit"), QStringLiteral("Margem"), op.exibirMargem);
        definirTexto(rr, kRodape, QStringLiteral("RLLMargemCon"), QString(), op.exibirMargem);
        if (op.exibirMargem) {
            // Pixels each element moves to the left. The two margin entries stay where they are
            // and are listed only to get the smaller font.
            const std::pair<const char*, double> desvios[] = {
                {"RLLSalBase", 10},  {"RLLSalINSS2", 10}, {"RLLTotalPM2", 10}, {"RLLabel16", 10},
                {"RLLabel22", 10},   {"RLLabel55", 10},   {"RLLBaseFgts2", 12}, {"RLLTotFGTS2", 15},
                {"RLLabel47", 15},   {"RLLabel46", 15},   {"RLLSalIRRF2", 17}, {"RLLabel48", 17},
                {"RLLMargemConTit", 0}, {"RLLMargemCon", 0}};
            for (const auto& [n, dx] : desvios)
                if (Element* el = rr.element(kRodape, QString::fromLatin1(n))) {
                    // Makes room before the margin column at 434: the IRRF value goes from 348 to
                    // 331, so its right edge falls from 428 to 411.
                    el->rect.translate(-pxToMm(dx), 0);
                    el->font.pointSize = 8;
                }
            if (Element* el = rr.element(kTotais, QStringLiteral("RllSalBase4")))
                el->rect.translate(-pxToMm(1), 0);
        }
    };

    report::Band& cab = r.addBand({kCabecalho, BandKind::GroupHeader, pxToMm(210), 0});
    cabecalhoBanda(cab, ent);
    cab.beforePrint = [estado](report::PrintContext& ctx) { cabecalho(*estado, ctx); };

    report::Band& tit = r.addBand({kTitulos, BandKind::ColumnHeader, pxToMm(18), 0});
    const char* titulos[] = {"CÓD.", "DESCRIÇÃO", "REF.", "PROVENTOS", "DESCONTOS"};
    for (int i = 0; i < 5; ++i)
        tit.add(caixaPx(kColunas[i], 0, kColunas[i + 1] - kColunas[i], 18))
            .add(rotuloPx(QString::fromUtf8(titulos[i]), kColunas[i] + 2, 3, kColunas[i + 1] - kColunas[i] - 4, 8, true,
                          i == 1 ? Align::Left : Align::Center));

    report::Band& ev = r.addBand({kEventos, BandKind::Detail, pxToMm(kAlturaLinha)});
    // Six edges give five columns. The line has vertical rules only, which the filler's boxes
    // continue down to the totals.
    for (double x : kColunas)
        ev.add(Element::vline(pxToMm(x), 0, pxToMm(kAlturaLinha)));
    ev.add(campoPx(QStringLiteral("COD_PROV"), 4, 3, 44))
        .add(campoPx(QStringLiteral("NPROV"), 54, 3, 372))
        .add(valorPx(QStringLiteral("LRef"), 432, 3, 76, 8, Align::Right))
        .add(campoPx(QStringLiteral("TOTAL_PRO"), 512, 3, 124, 8, kMascaraLinha, Align::Right))
        .add(campoPx(QStringLiteral("TOTAL_DSP"), 642, 3, 125, 8, kMascaraLinha, Align::Right));
    ev.beforePrint = [estado](report::PrintContext& ctx) { linha(*estado, ctx); };

    // The filler and its five column-rule boxes, as high as the room the lines left.
    report::Band& branco = r.addBand({kBranco, BandKind::GroupFooter, pxToMm(175), 0});
    for (int i = 0; i < 5; ++i)
        branco.add(caixaPx(kColunas[i], 0, kColunas[i + 1] - kColunas[i], 175).named(QStringLiteral("RLDraw%1").arg(i)));
    branco.beforePrint = [estado](report::PrintContext& ctx) {
        // The count is final here, since this footer follows the detail lines. At zero height the
        // boxes are hidden, otherwise they would still draw as a line.
        const double h = TRptContraCheque3::alturaBranco(estado->opcoes.porFolha, estado->linhas);
        ctx.band->height = pxToMm(h);
        for (Element& el : ctx.band->elements) {
            el.rect.setHeight(pxToMm(h));
            el.visible = h > 0;
        }
    };

    report::Band& msgBase = r.addBand({kMensagemBase, BandKind::GroupFooter, pxToMm(20), 0});
    msgBase.add(Element::memo(QString(), pxRect(7, 2, 750, 16))
                    .named(QStringLiteral("RLMessage"))
                    .withFont(report::Font::arial(8)));

    agregadosContraCheque(r);
    report::Band& tot = r.addBand({kTotais, BandKind::GroupFooter, pxToMm(96), 0});
    // The name serves both as the source of the sum and as the name of the element.
    auto soma = [](const QString& nome, double left) {
        return Element::sum(nome, pxRect(left, 18, 88, 15), kMascaraLinha, Align::Right)
            .named(nome)
            .withFont(report::Font::arial(8, true));
    };
    tot.add(caixaPx(0, 0, 400, 40))
        .add(valorPx(QStringLiteral("RLLRUA"), 4, 4, 392))
        .add(valorPx(QStringLiteral("RLLMUNICIPIO"), 4, 20, 392))
        .add(caixaPx(400, 0, kLargura - 400, 40))
        .add(rotuloPx(QStringLiteral("PROVENTOS"), 404, 3, 88, 7, false, Align::Right))
        .add(soma(QStringLiteral("SOMA_PRO"), 404))
        .add(rotuloPx(QStringLiteral("SAL. BASE"), 496, 3, 88, 7, false, Align::Right))
        .add(valorPx(QStringLiteral("RllSalBase4"), 496, 18, 88, 8, Align::Right))
        .add(rotuloPx(QStringLiteral("DESCONTOS"), 588, 3, 88, 7, false, Align::Right))
        .add(soma(QStringLiteral("SOMA_DSP"), 588))
        .add(rotuloPx(QStringLiteral("LÍQUIDO"), 680, 3, 87, 7, true, Align::Right))
        .add(soma(QStringLiteral("SOMA_LIQUIDO"), 679))
        .add(caixaPx(0, 44, kLargura, 50).named(QStringLiteral("RLDrawMensagem")))
        .add(rotuloPx(QStringLiteral("MENSAGEM"), 4, 46, 200, 8, true))
        .add(Element::memo(QString(), pxRect(4, 60, kLargura - 8, 15))
                 .named(QStringLiteral("RLMMensagemCC"))
                 .withFont(report::Font::arial(8)));

    // The message box grows with the text.
    tot.beforePrint = [](report::PrintContext& ctx) {
        // Needs the text that inicio put in the memo at the start of the payslip.
        ajustarCaixaMensagem(*ctx.band, QStringLiteral("RLMMensagemCC"), QStringLiteral("RLDrawMensagem"), 30);
    };

    report::Band& rod = r.addBand({kRodape, BandKind::GroupFooter, pxToMm(34), 0});
    struct Coluna
    {
        const char* legenda;
        const char* nomeLegenda;
        const char* valor;
        double left, width;
    };
    // "Base INSS" and "Base Prev." share left 90 on purpose, as inicio shows only one of them.
    const Coluna colunas[] = {
        {"Sal. Base", "RLLabel16", "RLLSalBase", 4, 80},     {"Base INSS", "RLLabel22", "RLLSalINSS2", 90, 80},
        {"Base Prev.", "RLLabel55", "RLLTotalPM2", 90, 80},    {"Base FGTS", "RLLabel46", "RLLBaseFgts2", 176, 80},
        {"Total FGTS", "RLLabel47", "RLLTotFGTS2", 262, 80}, {"Base IRRF", "RLLabel48", "RLLSalIRRF2", 348, 80},
        {"Margem", "RLLMargemConTit", "RLLMargemCon", 434, 76},
    };
    rod.add(caixaPx(0, 1, kLargura, 31));
    for (const Coluna& c : colunas)
        rod.add(rotuloPx(QString::fromUtf8(c.legenda), c.left, 3, c.width, 9, false, Align::Right)
                    .named(QString::fromLatin1(c.nomeLegenda)))
            .add(valorPx(QString::fromLatin1(c.valor), c.left, 16, c.width, 9, Align::Right));
    // The signature starts at 520, clear of the margin column, which ends at 510.
    rod.add(rotuloPx(QStringLiteral("Assinatura"), 520, 3, 160, 8))
        .add(rotuloPx(QStringLiteral("____________________________"), 520, 16, 166, 8))
        .add(rotuloPx(QStringLiteral("Data"), 690, 3, 78, 8))
        .add(rotuloPx(QStringLiteral("___/___/____"), 690, 16, 78, 8));

    r.addBand({QStringLiteral("RLBand6"), BandKind::PageFooter, pxToMm(17)});
    return r;
}

} // namespace modelo6_detail

int TRptContraCheque3::alturaBranco(bool porFolha, int linhas)
{
    // Keeps lines plus filler at a constant height while they fit. With 175, 5 lines leave 80
    // pixels and 9 leave 4; from 10 lines on the result is 0 and the payslip grows. With 160 that
    // point comes at 9 lines.
    return std::max(0, (porFolha ? 175 : 160) - modelo6_detail::kAlturaLinha * linhas);
}

// The tall footer gives each payslip its own sheet. Without the message band, 210 + 18 + 175 + 96
// + 500 makes 999 of the roughly 1085 pixels between the margins, so the next payslip, kept
// together, no longer fits. With 34 the sum is 533, which leaves room for a second one.
int TRptContraCheque3::alturaRodape(const OpcoesModelo& o) { return o.porFolha && o.folhaIndividual ? 500 : 34; }

QStringList TRptContraCheque3::colunas()
{
    // Extends the columns of the base model with those this layout adds, among them BANCO and the
    // address parts read by inicio.
    QStringList c = TRptContraCheque::colunas();
    c << QStringLiteral("SETOR") << QStringLiteral("ORGAO") << QStringLiteral("BANCO") << QStringLiteral("RUA")
      << QStringLiteral("NRUA") << QStringLiteral("BAIRRO") << QStringLiteral("CEP") << QStringLiteral("NOME_MUNICIPIO")
      << QStringLiteral("COD_UF");
    return c;
}

report::Report TRptContraCheque3::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                            const OpcoesModelo& opcoes)
{
    return modelo6_detail::definicao(figuras, entidade, opcoes);
}

} // namespace payslips::reports
