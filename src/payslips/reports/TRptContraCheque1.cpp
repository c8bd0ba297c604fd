#include "payslips/reports/TRptContraCheque1.h"

#include "payslips/reports/ContraChequeComum.h"
#include "payslips/reports/ModeloDerivado.h"
#include "platform/report/Format.h"

#include <memory>

namespace payslips::reports {

// Its own namespace: the models' sources may be compiled together.
namespace modelo3 {

using report::Align;
using report::Element;
using report::pxRect;

constexpr int kLargura = 624; // the sheet, in pixels
constexpr int kAltura = 767;
constexpr int kAlturaLinha = 19;
constexpr int kBranco = 374;
// The form's header (279), column header (32), message (20) and totals (71) with the
// whole filler come to 776 pixels, 9 more than the sheet: the filler gives them up, so
// a payslip of up to eleven lines stays on its sheet.
constexpr int kExcesso = 279 + 32 + 20 + 71 + kBranco - kAltura;

const QString kCabecalho = QStringLiteral("RLBand1");
const QString kEventos = QStringLiteral("RLBEventos");
const QString kBranco_ = QStringLiteral("RLBBranco");
const QString kMensagem = QStringLiteral("RLBMensagem");
const QString kTotais = QStringLiteral("RLBand5");
const QString kBases = QStringLiteral("RLBand2");

report::Font fonte(double pt = 10) { return report::Font::courier(pt); }

Element texto(const QString& nome, double left, double top, double width, Align a = Align::Left)
{
    return Element::label(QString(), pxRect(left, top, width, 16), a).named(nome).withFont(fonte());
}

struct Estado
{
    int linhas = 0;
};

int alturaBranco(int linhas) { return std::max(0, kBranco - kExcesso - kAlturaLinha * linhas); }

report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                         const OpcoesContraCheque& opcoes);

} // namespace modelo3

int TRptContraCheque1::alturaBranco(int linhas) { return modelo3::alturaBranco(linhas); }

QStringList TRptContraCheque1::colunas()
{
    return TRptContraCheque::colunas() << QStringLiteral("CD_ORGAO") << QStringLiteral("TIPOPROV");
}

report::Report TRptContraCheque1::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                            const OpcoesContraCheque& opcoes)
{
    return modelo3::definicao(figuras, entidade, opcoes);
}

report::Report modelo3::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                  const OpcoesContraCheque& opcoes)
{
    report::Report r = TRptContraCheque::definicao(figuras, entidade, opcoes);
    r.page = report::PageSetup::custom(165, 203).margins(0, 0, 0, 0);
    auto estado = std::make_shared<Estado>();

    depoisDe(r.groups[0].beforePrint, [estado](report::PrintContext&) { estado->linhas = 0; });

    // Header: the entity, the bond type and the dependants lie outside this form's band.
    report::Band& cab = *r.band(kCabecalho);
    cab.height = report::pxToMm(279);
    manterElementos(cab, {QStringLiteral("RLLCOMP"), QStringLiteral("RLLTIPOFOLHA"), QStringLiteral("RLLSITUACAO"),
                          QStringLiteral("RLLCComiss"), QStringLiteral("MATRICULA1"), QStringLiteral("NFUNC"), QStringLiteral("CNOME"),
                          QStringLiteral("RLLNivSal"), QStringLiteral("ONOME"), QStringLiteral("LNOME")});
    // Model 1's handler fills the second position: hidden on this form.
    cab.element(QStringLiteral("RLLCComiss"))->visible = false;
    cab.add(Element::column(QStringLiteral("CD_ORGAO"), pxRect(76, 123, 66, 16)).named(QStringLiteral("CD_ORGAO"))
                .withFont(fonte()))
        .add(texto(QStringLiteral("DAT_ADMISS"), 368, 123, 74, Align::Right))
        .add(texto(QStringLiteral("RG"), 368, 162, 74, Align::Right))
        .add(texto(QStringLiteral("AGENCIA"), 21, 224, 120))
        .add(texto(QStringLiteral("CONTA"), 334, 224, 120));
    colocar(cab, QStringLiteral("MATRICULA1"), 145, 123, 66);
    colocar(cab, QStringLiteral("RLLCOMP"), 259, 123, 72).align = Align::Right;
    colocar(cab, QStringLiteral("NFUNC"), 21, 162, 324);
    colocar(cab, QStringLiteral("LNOME"), 21, 192, 421);
    colocar(cab, QStringLiteral("CNOME"), 22, 252, 208).font = fonte(8);
    colocar(cab, QStringLiteral("ONOME"), 233, 252, 209).font = fonte(8);
    // The payroll type and the leave keep model 1's places, as far as the sheet goes.
    colocar(cab, QStringLiteral("RLLTIPOFOLHA"), 482, 59, kLargura - 482);
    colocar(cab, QStringLiteral("RLLSITUACAO"), 408, 76, kLargura - 408);
    // Model 1's place of the salary level (617) is past this sheet's edge: it ends at the edge.
    colocar(cab, QStringLiteral("RLLNivSal"), kLargura - 4 - 190, 94, 190).align = Align::Right;
    depoisDe(cab.beforePrint, [](report::PrintContext& ctx) {
        const LinhaCC l{*ctx.data, ctx.row};
        report::Band& b = *ctx.band;
        // Model 1 moves a long competence's payroll type; here the competence is elsewhere.
        b.element(QStringLiteral("RLLTIPOFOLHA"))->rect.moveLeft(report::pxToMm(482));
        b.element(QStringLiteral("AGENCIA"))->text = l.t("AGENCIA");
        b.element(QStringLiteral("CONTA"))->text = l.t("CONTA");
        b.element(QStringLiteral("RG"))->text = l.t("RG");
        const QDate admissao = l.data("DAT_ADMISS");
        b.element(QStringLiteral("DAT_ADMISS"))->text = admissao.isValid() ? report::formatDate(admissao) : QString();
    });

    r.band(QStringLiteral("RLBand3"))->height = report::pxToMm(32);

    // One amount column: the credit of a credit row, the debit of any other.
    report::Band& ev = *r.band(kEventos);
    manterElementos(ev, {QStringLiteral("COD_PROV"), QStringLiteral("NPROV"), QStringLiteral("LRef")});
    colocar(ev, QStringLiteral("COD_PROV"), 21, 0, 42);
    colocar(ev, QStringLiteral("NPROV"), 66, 0, 184);
    colocar(ev, QStringLiteral("LRef"), 253, 0, 60);
    ev.add(texto(QStringLiteral("VALOR"), 333, 0, 109, Align::Right));
    depoisDe(ev.beforePrint, [estado](report::PrintContext& ctx) {
        ++estado->linhas;
        const LinhaCC l{*ctx.data, ctx.row};
        const bool credito = l.t("TIPOPROV") == u"P";
        ctx.band->element(QStringLiteral("VALOR"))->text = report::formatNumber(
            l.m(credito ? "TOTAL_PRO" : "TOTAL_DSP").value_or(sys::Currency()), QStringLiteral("###,###,##0.00"));
    });

    depoisDe(r.band(kBranco_)->beforePrint, [estado](report::PrintContext& ctx) {
        ctx.band->height = report::pxToMm(alturaBranco(estado->linhas));
    });

    // The message wraps within the sheet.
    colocar(*r.band(kMensagem), QStringLiteral("RLMessage"), 7, 0, kLargura - 14);

    // Totals on one line, the public-health line and the birthday; the bank panel lies outside.
    report::Band& tot = *r.band(kTotais);
    tot.height = report::pxToMm(71);
    manterElementos(tot, {QStringLiteral("SOMA_PRO"), QStringLiteral("SOMA_DSP"), QStringLiteral("SOMA_LIQUIDO"),
                          QStringLiteral("RLLAniversario")});
    colocar(tot, QStringLiteral("SOMA_PRO"), 22, 1, 128);
    colocar(tot, QStringLiteral("SOMA_DSP"), 169, 1, 128);
    colocar(tot, QStringLiteral("SOMA_LIQUIDO"), 337, 1, 160);
    colocar(tot, QStringLiteral("RLLAniversario"), 22, 51, 419).align = Align::Center;
    tot.add(Element::label(QStringLiteral("Dengue! Se você agir, podemos evitar."), pxRect(22, 29, 418, 16),
                           Align::Center)
                .named(QStringLiteral("RLLDengue"))
                .withFont(fonte()));

    r.band(kBases)->visible = false;
    return r;
}

} // namespace payslips::reports
