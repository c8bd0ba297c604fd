/*
 * Derives a payslip report from model 1's by editing its bands and chaining handlers after the
 * existing ones. The definition first gets the base report, then strips, moves and adds elements,
 * so the element names used here must match the base's. At print time the handlers share one
 * Estado: the start of a payslip resets its event count, each event raises it, and the blank band
 * turns it into a height. The entity's texts are fixed when the report is defined, while person
 * and bank data are filled in for each payslip.
 */
#include "payslips/reports/TContraChequeMod8.h"

#include "payslips/reports/ContraChequeComum.h"
#include "payslips/reports/ModeloDerivado.h"
#include "platform/report/Format.h"

#include <memory>

namespace payslips::reports {

// Its own namespace: the models' sources may be compiled together.
namespace modelo8 {

using report::Align;
using report::Element;
using report::pxRect;

constexpr int kAlturaLinha = 14;
// Pixels shared by the events and the blank band below them.
constexpr int kBranco = 180;

const QString kCabecalho = QStringLiteral("RLBand1");
const QString kEventos = QStringLiteral("RLBEventos");
const QString kBranco_ = QStringLiteral("RLBBranco");
const QString kTotais = QStringLiteral("RLBand5");

report::Font fonte() { return report::Font::courier(10); }

// Starts empty; the payslip-start handler finds the element by name and fills it.
Element texto(const QString& nome, double left, double top, double width, Align a = Align::Left)
{
    return Element::label(QString(), pxRect(left, top, width, 16), a).named(nome).withFont(fonte());
}

// Its text is fixed at definition; an empty name serves for captions no handler needs to find.
Element legenda(const QString& nome, const QString& t, double left, double top, double width)
{
    return Element::label(t, pxRect(left, top, width, 16)).named(nome).withFont(fonte());
}

// State shared by the report's handlers. `figuras` is held by reference and must outlive the
// layout, not just the definition.
struct Estado
{
    FigurasContraCheque& figuras;
    int linhas = 0;
};

// Keeps events plus blank at 180 pixels: 5 events leave 180 - 70 = 110, 12 leave 12. From 13
// events (182) the result is held at 0, and the totals move down.
int alturaBranco(int linhas) { return std::max(0, kBranco - kAlturaLinha * linhas); }

report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                         const OpcoesContraCheque& opcoes)
{
    // Just the run by competence is passed on; the base's other options keep their defaults,
    // whatever the caller set.
    OpcoesContraCheque base;
    base.porCompetencia = opcoes.porCompetencia;
    report::Report r = TRptContraCheque::definicao(figuras, entidade, base);
    // Owned jointly by the handlers, which run after this function has returned.
    auto estado = std::make_shared<Estado>(Estado{figuras});

    // Payslip start: model 1's, then the admission, PIS/PASEP and bank code at this form's places.
    depoisDe(r.groups[0].beforePrint, [estado](report::PrintContext& ctx) {
        // Must happen before the payslip's first event, or the blank band would also count the
        // events of the previous payslip.
        estado->linhas = 0;
        const LinhaCC l{*ctx.data, ctx.row};
        const QDate admissao = l.data("DAT_ADMISS");
        // An invalid admission date writes an empty text, so the previous payslip's date doesn't
        // remain.
        definirTexto(ctx.report, kCabecalho, QStringLiteral("DAT_ADMISS"),
                     admissao.isValid() ? report::formatDate(admissao) : QString());
        const auto pessoa = l.i("CD_FUNCIONA");
        // Without a person code, or with an unknown person, an empty PIS/PASEP goes to the
        // formatter.
        const std::optional<DadosPessoa> p = pessoa ? estado->figuras.pessoa(*pessoa) : std::nullopt;
        definirTexto(ctx.report, kCabecalho, QStringLiteral("PIS_PASEP"), report::formatPis(p ? p->pisPasep : QString()));
        definirTexto(ctx.report, kTotais, QStringLiteral("BANCO"), l.t("BANCO"));
    });

    const auto [endereco1, endereco2] = TContraChequeMod8::linhasEndereco(entidade);
    report::Band& cab = *r.band(kCabecalho);
    // Has to come before the additions below: it removes every element not listed, which would
    // include the new unnamed captions.
    manterElementos(cab, {QStringLiteral("RLLCOMP"), QStringLiteral("RLLTIPOFOLHA"), QStringLiteral("RLLSITUACAO"),
                          QStringLiteral("RLLCComiss"), QStringLiteral("MATRICULA1"), QStringLiteral("NFUNC"),
                          QStringLiteral("CNOME"), QStringLiteral("ONOME"), QStringLiteral("VNOME"),
                          QStringLiteral("NSETOR")});
    // Model 1's handler fills the leave and the second position: this form has neither.
    cab.element(QStringLiteral("RLLSITUACAO"))->visible = false;
    cab.element(QStringLiteral("RLLCComiss"))->visible = false;
    cab.add(legenda(QStringLiteral("RAZAO_SOCIAL"), entidade.razaoSocial, 27, 39, 638))
        .add(legenda(QStringLiteral("ENDERECO1"), endereco1, 27, 51, 638))
        .add(legenda(QStringLiteral("ENDERECO2"), endereco2, 28, 63, 273))
        .add(legenda(QString(), QStringLiteral("CNPJ:"), 27, 75, 44))
        .add(legenda(QStringLiteral("INSCRICAO"), report::formatInscricao(entidade.inscricao), 71, 75, 200))
        .add(legenda(QString(), QStringLiteral("PIS/PASEP:"), 443, 75, 88))
        .add(texto(QStringLiteral("PIS_PASEP"), 532, 75, 133))
        .add(texto(QStringLiteral("DAT_ADMISS"), 378, 103, 100));
    // Positions are in pixels, and a name missing from the band throws std::logic_error. The
    // fields of this line adjoin: 301 + 64 = 365, 365 + 70 = 435, and 435 + 230 = 665, the right
    // edge that the company name also reaches (27 + 638).
    colocar(cab, QStringLiteral("RLLCOMP"), 301, 63, 64);
    colocar(cab, QStringLiteral("RLLTIPOFOLHA"), 365, 63, 70);
    colocar(cab, QStringLiteral("CNOME"), 435, 63, 230);
    colocar(cab, QStringLiteral("MATRICULA1"), 25, 103, 70);
    colocar(cab, QStringLiteral("NFUNC"), 96, 103, 281);
    colocar(cab, QStringLiteral("VNOME"), 479, 103, 186);
    colocar(cab, QStringLiteral("NSETOR"), 27, 118, 270);
    colocar(cab, QStringLiteral("ONOME"), 299, 118, 366);
    // Runs after the base handler, so this payroll text replaces whatever that one set.
    depoisDe(cab.beforePrint, [](report::PrintContext& ctx) {
        const LinhaCC l{*ctx.data, ctx.row};
        report::Element* tipo = ctx.band->element(QStringLiteral("RLLTIPOFOLHA"));
        tipo->text = TContraChequeMod8::textoTipoFolha(l.t("TIPOFOLHA"), l.t("TIPODECIMO"));
        // Puts the left edge back at its place on each print, keeping the width.
        tipo->rect.moveLeft(report::pxToMm(365));
    });

    r.band(QStringLiteral("RLBand3"))->height = report::pxToMm(27);

    report::Band& ev = *r.band(kEventos);
    ev.height = report::pxToMm(kAlturaLinha);
    colocar(ev, QStringLiteral("LRef"), 380, 0, 40);
    colocar(ev, QStringLiteral("TOTAL_PRO"), 466, 0, 80);
    colocar(ev, QStringLiteral("TOTAL_DSP"), 595, 0, 80);
    // Counts event bands as they print, so the blank band, which reads the count, must come after
    // them.
    depoisDe(ev.beforePrint, [estado](report::PrintContext&) { ++estado->linhas; });

    // Chained after the base handler, so the height set here is the one that holds.
    depoisDe(r.band(kBranco_)->beforePrint, [estado](report::PrintContext& ctx) {
        ctx.band->height = report::pxToMm(alturaBranco(estado->linhas));
    });

    report::Band& tot = *r.band(kTotais);
    tot.height = report::pxToMm(115);
    // As in the heading, the unlisted elements go before the bank captions are added.
    manterElementos(tot, {QStringLiteral("SOMA_PRO"), QStringLiteral("SOMA_DSP"), QStringLiteral("SOMA_LIQUIDO"),
                          QStringLiteral("AGENCIA"), QStringLiteral("CONTA"), QStringLiteral("RLLAniversario")});
    colocar(tot, QStringLiteral("SOMA_PRO"), 399, 40, 128);
    colocar(tot, QStringLiteral("SOMA_DSP"), 542, 40, 128);
    colocar(tot, QStringLiteral("SOMA_LIQUIDO"), 510, 78, 160);
    colocar(tot, QStringLiteral("AGENCIA"), 150, 74, 50);
    colocar(tot, QStringLiteral("CONTA"), 253, 74, 130);
    // The birthday is set but not printed on this form.
    tot.element(QStringLiteral("RLLAniversario"))->visible = false;
    // Captions and values alternate on one line: "Banco:" ends at 70 and its value starts at 71,
    // "- AG:" ends at 149 and AGENCIA starts at 150, "- C/C:" ends at 252 and CONTA starts at 253.
    tot.add(legenda(QString(), QStringLiteral("Banco:"), 18, 74, 52))
        .add(texto(QStringLiteral("BANCO"), 71, 74, 32))
        .add(legenda(QString(), QStringLiteral("- AG:"), 103, 74, 46))
        .add(legenda(QString(), QStringLiteral("- C/C:"), 200, 74, 52));
    return r;
}

} // namespace modelo8

int TContraChequeMod8::alturaBranco(int linhas) { return modelo8::alturaBranco(linhas); }

// BANCO is added because the payslip-start handler reads it for the totals band.
QStringList TContraChequeMod8::colunas() { return TRptContraCheque::colunas() << QStringLiteral("BANCO"); }

report::Report TContraChequeMod8::definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                            const OpcoesContraCheque& opcoes)
{
    return modelo8::definicao(figuras, entidade, opcoes);
}

// `tipoDecimo` matters just for type "D": "F" gives "Décimo", anything else the advance. An
// unknown type gives an empty text.
QString TContraChequeMod8::textoTipoFolha(const QString& tipo, const QString& tipoDecimo)
{
    if (tipo == u"N")
        return QStringLiteral("Normal");
    if (tipo == u"C")
        return QStringLiteral("Complementar");
    if (tipo == u"O")
        return QStringLiteral("Complementar 2");
    if (tipo == u"D")
        return tipoDecimo == u"F" ? QStringLiteral("Décimo") : QStringLiteral("Adiant. Décimo");
    return {};
}

// "Rua A", "10" and "Centro" give "Rua A, 10 - Centro". The separators are fixed, so an empty
// field leaves its comma or dash in place.
std::pair<QString, QString> TContraChequeMod8::linhasEndereco(const EntidadeContraCheque& e)
{
    return {e.endereco.trimmed() + QStringLiteral(", ") + e.nrua.trimmed() + QStringLiteral(" - ") + e.bairro.trimmed(),
            QStringLiteral("CEP: ") + e.cep.trimmed() + QStringLiteral(" - ") + e.municipio.trimmed()
                + QStringLiteral(" - ") + e.uf.trimmed()};
}

// Copies the entity in use into the form the payslip definitions take. The CEP is copied as it
// stands; linhasEndereco trims it when it builds the address.
EntidadeContraCheque entidadeContraCheque(const data::EntidadeEmUso& e)
{
    EntidadeContraCheque c;
    c.razaoSocial = e.razaoSocial;
    c.inscricao = e.inscricao;
    c.logo = e.logo;
    c.endereco = e.endereco.trimmed();
    c.nrua = e.nrua.trimmed();
    c.bairro = e.bairro.trimmed();
    c.cep = e.cep;
    c.municipio = e.municipio.trimmed();
    c.uf = e.uf.trimmed();
    return c;
}

} // namespace payslips::reports
