/*
 * Builds the landscape payroll listing as a report definition and runs it. The run's constructor
 * reads the charges, the lists and the event summary into members and opens the row cursor last;
 * its documento() then turns the options into bands and hands definition and rows to the layout.
 * The definition holds pointers to those members, not copies, and its closures run during layout,
 * so the run object has to stay alive until layout returns. Bands and child reports refer to
 * groups by position: 0 is the chosen grouping, 1 the employee.
 */
#include "reports/listings/reports/TRptFolhaOrgaSetorLota.h"

#include "reports/listings/reports/LegendaColuna.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeral.h"
#include "data/reports/BlocoFechamento.h"
#include "platform/report/Format.h"

namespace listings::reports {

namespace {
namespace orgasetorlota_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;

// This mask has a single section, so a zero amount still prints its digits, where the
// three-section mask below prints nothing for it.
const QString kMascaraValor = QStringLiteral("###,###,###,##0.00");
// The summary's event lines: a zero total prints empty.
const QString kMascaraResumo = QStringLiteral("###,###,##0.00;-###,###,##0.00;''");

// Columns (mm) of A4 landscape.
constexpr double kXProvCod = 82, kXProvNome = 91, kXProvRef = 133, kXProvValor = 146;
// Each side of the page is code, name, reference and value. Credits end at 146 + 24 = 170 and
// debits begin at 172; debits end at 234 + 24 = 258 and the net column begins at 259. Moving one
// position means checking its neighbour.
constexpr double kXDescCod = 172, kXDescNome = 181, kXDescRef = 221, kXDescValor = 234, kXLiquido = 259;
constexpr double kWValor = 24;

QString textoAg(const PrintContext& ctx, const char* coluna) { return report::keyText(ctx.value(QString::fromLatin1(coluna))); }

// The left part of a line by its number: the cells and their texts.
struct CelulaEsquerda
{
    // The element's name in the detail band. The band's closure finds the cell again by it, so it
    // must be unique within the band.
    const char* nome;
    double x, w;
};
// Cell i takes text i of esquerda(), so the order and the count of seven have to match the array
// there. The cells join edge to edge from 0 to 67 + 14 = 81 mm, just short of the credits at 82.
const CelulaEsquerda kEsquerda[] = {
    {"e0", 0, 16}, {"e1", 16, 8}, {"e2", 24, 14}, {"e3", 38, 8}, {"e4", 46, 12}, {"e5", 58, 9}, {"e6", 67, 14},
};

// The texts of the left cells for line `indice` (empty cells print nothing).
std::array<QString, 7> esquerda(const PrintContext& ctx)
{
    // The array starts with seven null strings, so a cell that the chosen case does not set comes
    // out empty.
    std::array<QString, 7> t;
    const int indice = int(report::keyText(ctx.value(QStringLiteral("INDICE"))).toInt());
    const QString inf1 = textoAg(ctx, "INF1"), inf2 = textoAg(ctx, "INF2"), inf3 = textoAg(ctx, "INF3");
    switch (indice) {
    case 0: t[0] = textoAg(ctx, "MATRICULA"); t[1] = textoAg(ctx, "NOME"); break;
    case 1: t[0] = inf1; t[4] = QStringLiteral("CH:"); t[5] = inf2; break;
    case 2: t[0] = inf1; t[2] = inf2.left(25); break;
    case 3:
        t[0] = QStringLiteral("Dep.: ") + inf1;
        t[1] = QStringLiteral("Fil: ") + inf2.left(16);
        t[3] = QStringLiteral("Nív.:");
        t[4] = inf3.left(20);
        break;
    case 4: t[0] = QStringLiteral("AG.: ") + inf1; t[2] = QStringLiteral("C\\C: ") + inf2.left(30); break;
    default: break;
    }
    return t;
}

} // namespace orgasetorlota_impl
} // namespace

// Turns the options into groups, bands and child reports. Which bands and elements exist is
// decided here, once, while texts that depend on a row are written later by the beforePrint
// closures. Such an element is created empty with a name, and its closure looks it up by that
// name.
report::Report TRptFolhaOrgaSetorLota::definicao(const OpcoesFolhaAgrupamento& o, bool numerado,
                                                 const ListasAgrupamento& listas,
                                                 const EncargosFolhaAgrupamento& encargos,
                                                 const report::EntityInfo& entidade)
{
    using namespace orgasetorlota_impl;
    report::Report r;
    r.title = titulo();
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    r.operatorName = o.usuario;
    r.pageOfPagesText = QStringLiteral("PÁGINA %1 DE %2");
    const double W = r.width();
    const Font normal = Font::arial(7.5), negrito = Font::arial(7.5, true);
    // Line height in mm. The band heights are built from it: the group heading, for one, is 3 × 4
    // + 1.5 = 13.5.
    constexpr double h = 4;

    const auto rotulo = [&](const QString& t, double x, double y, double w, Align a = Align::Left) {
        return Element::label(t, QRectF(x, y, w, h), a).withFont(negrito);
    };
    const auto fixo = [&](const QString& t, double x, double y, double w, Align a = Align::Left) {
        return Element::label(t, QRectF(x, y, w, h), a).withFont(normal);
    };
    const auto coluna = [&](const char* campo, double x, double y, double w, const QString& mascara = {},
                            Align a = Align::Left) {
        return Element::column(QString::fromLatin1(campo), QRectF(x, y, w, h), mascara, a).withFont(normal);
    };

    report::FrameOptions fo;
    fo.title = titulo();
    fo.dateTime = false;
    fo.showOperator = true;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    fo.info = o.informacoes.trimmed();
    report::addPageFrame(r, entidade, fo);

    // ---- groups: the chosen grouping (a new page each), the employee
    const QStringList campos = camposAgrupamento(o.agrupamento);
    // The same list of fields later links the event summary and picks the group's charges, so all
    // of them change group at the same row. An empty list leaves out the organ and sector
    // headings.
    report::Group grupo;
    grupo.name = QStringLiteral("grupo");
    grupo.fields = campos;
    grupo.pageBreakBefore = true;
    report::Group funcionario;
    funcionario.name = QStringLiteral("funcionario");
    funcionario.fields = {QStringLiteral("MATRICULA")};
    r.groups << grupo << funcionario;

    // ---- the group's heading
    {
        Band b(QStringLiteral("cabGrupo"), BandKind::GroupHeader, 3 * h + 1.5, 0);
        b.add(rotulo(QStringLiteral("Cnpj:"), 0, 0.5, 10));
        b.add(fixo(report::formatCnpj(entidade.cnpj), 10, 0.5, 40).named(QStringLiteral("cnpj")));
        b.add(rotulo(QStringLiteral("Referência:"), 55, 0.5, 20));
        // Year before month: "2024" and "03" are joined into "202403" before being written out in
        // words.
        b.add(fixo(FuncaoGeral::Comp_Extenso(o.escolhas.ano + o.escolhas.mes), 75, 0.5, 50)
                  .named(QStringLiteral("referencia")));
        b.add(rotulo(QStringLiteral("Tipo:"), 128, 0.5, 10));
        b.add(fixo(o.tipoFolha, 138, 0.5, 60).named(QStringLiteral("tipo")));
        b.add(rotulo(QStringLiteral("Emissão:"), 200, 0.5, 16));
        b.add(fixo(o.emissao, 216, 0.5, W - 216).named(QStringLiteral("emissao")));
        // Organ, sector (or SIOPE modality) and posting of the group's first employee.
        const bool comOrgao = !campos.isEmpty();
        // The posting goes with two of the groupings only. Both flags are captured by the closure
        // below, which may look up just the elements that were added here.
        const bool comLotacao = o.agrupamento == AgrupamentoFlexivel::OrgaoSetorLotacao
                                || o.agrupamento == AgrupamentoFlexivel::ModalidadeSiope;
        const double y = 0.5 + h;
        if (comOrgao) {
            b.add(rotulo(QStringLiteral("Órgão:"), 0, y, 12));
            b.add(fixo(QString(), 12, y, 12).named(QStringLiteral("codOrgao")));
            b.add(fixo(QString(), 24, y, 70).named(QStringLiteral("orgao")));
            b.add(rotulo(QStringLiteral("Setor:"), 96, y, 12));
            b.add(fixo(QString(), 108, y, 16).named(QStringLiteral("codSetor")));
            b.add(fixo(QString(), 124, y, 70).named(QStringLiteral("setor")));
        }
        if (comLotacao) {
            b.add(rotulo(QStringLiteral("Lotação:"), 196, y, 16));
            b.add(fixo(QString(), 212, y, 12).named(QStringLiteral("codLotacao")));
            b.add(fixo(QString(), 224, y, W - 224).named(QStringLiteral("lotacao")));
        }
        const AgrupamentoFlexivel ag = o.agrupamento;
        // Runs while pages are made, after this function has returned, so its flags are captured
        // by value.
        b.beforePrint = [comOrgao, comLotacao, numerado, ag](PrintContext& ctx) {
            if (comOrgao) {
                QString codOrgao = textoAg(ctx, "CD_ORGAO"), codSetor = textoAg(ctx, "CD_SETOR");
                QString setor = textoAg(ctx, "SNOME");
                // By SIOPE modality the sector's place shows MOD_SIOPE without a code. This test
                // comes first, so even an entity that numbers its organs gets CD_ORGAO here.
                if (ag == AgrupamentoFlexivel::ModalidadeSiope) {
                    codSetor.clear();
                    setor = textoAg(ctx, "MOD_SIOPE");
                } else if (numerado) {
                    // With numbered organs the sector's code is the whole path joined without
                    // separators: organ "02", unit "05" and sector "010" print as organ 02 and
                    // sector 0205010. Trimming each part keeps padding out of the middle.
                    codOrgao = textoAg(ctx, "NUM_ORGAO").trimmed();
                    codSetor = codOrgao + textoAg(ctx, "NUM_UO").trimmed() + textoAg(ctx, "NUM_SETOR").trimmed();
                }
                ctx.band->element(QStringLiteral("codOrgao"))->text = codOrgao;
                ctx.band->element(QStringLiteral("orgao"))->text = textoAg(ctx, "ONOME");
                ctx.band->element(QStringLiteral("codSetor"))->text = codSetor;
                ctx.band->element(QStringLiteral("setor"))->text = setor;
            }
            if (comLotacao) {
                ctx.band->element(QStringLiteral("codLotacao"))->text = textoAg(ctx, "CD_LOTA");
                ctx.band->element(QStringLiteral("lotacao"))->text = textoAg(ctx, "LNOME");
            }
        };
        // Two rules frame the caption line, at 2 × 4 + 1 = 9 mm and at 3 × 4 + 1.3 = 13.3 mm, the
        // second just inside the band's 13.5.
        b.add(Element::hline(0, 2 * h + 1, W, 0.2));
        b.add(rotulo(QStringLiteral("Matrícula"), 0, 2 * h + 1.3, 16));
        b.add(rotulo(QStringLiteral("Nome do Funcionário"), 16, 2 * h + 1.3, 60));
        b.add(rotulo(QStringLiteral("Proventos"), kXProvCod, 2 * h + 1.3, kXProvValor - kXProvCod));
        b.add(rotulo(QStringLiteral("Valor"), kXProvValor, 2 * h + 1.3, kWValor, Align::Right));
        b.add(rotulo(QStringLiteral("Descontos"), kXDescCod, 2 * h + 1.3, kXDescValor - kXDescCod));
        b.add(rotulo(QStringLiteral("Valor"), kXDescValor, 2 * h + 1.3, kWValor, Align::Right));
        b.add(rotulo(QStringLiteral("Vl. Líquido"), kXLiquido, 2 * h + 1.3, W - kXLiquido, Align::Right));
        b.add(Element::hline(0, 3 * h + 1.3, W, 0.2));
        r.addBand(b);
    }

    // ---- the employee's lines
    {
        // One band serves each line of an employee's block. The left cells are added empty because
        // their text depends on the line number, while codes, references and values bind straight
        // to their columns.
        Band b(QStringLiteral("linha"), BandKind::Detail, h);
        for (const CelulaEsquerda& c : kEsquerda)
            b.add(fixo(QString(), c.x, 0, c.w).named(QString::fromLatin1(c.nome)));
        b.add(coluna("PROV_COD", kXProvCod, 0, kXProvNome - kXProvCod).named(QStringLiteral("provCod")));
        // Full boxes of the two captions, 133 - 91 - 1 = 41 mm and 221 - 181 - 1 = 39 mm wide.
        // Each row passes the same box again, whatever the row before did to the element.
        const QRectF caixaProv(kXProvNome, 0, kXProvRef - kXProvNome - 1, h);
        const QRectF caixaDesc(kXDescNome, 0, kXDescRef - kXDescNome - 1, h);
        b.add(fixo(QString(), caixaProv.x(), 0, caixaProv.width()).named(QStringLiteral("provNome")));
        b.add(coluna("PROV_REF", kXProvRef, 0, kXProvValor - kXProvRef).named(QStringLiteral("provRef")));
        b.add(coluna("PROV_VALOR", kXProvValor, 0, kWValor, kMascaraValor, Align::Right).named(QStringLiteral("provValor")));
        b.add(coluna("DESC_COD", kXDescCod, 0, kXDescNome - kXDescCod).named(QStringLiteral("descCod")));
        b.add(fixo(QString(), caixaDesc.x(), 0, caixaDesc.width()).named(QStringLiteral("descNome")));
        b.add(coluna("DESC_REF", kXDescRef, 0, kXDescValor - kXDescRef).named(QStringLiteral("descRef")));
        b.add(coluna("DESC_VALOR", kXDescValor, 0, kWValor, kMascaraValor, Align::Right).named(QStringLiteral("descValor")));
        // Line 0 has the registration and the name: the name takes the whole left part.
        b.beforePrint = [caixaProv, caixaDesc](PrintContext& ctx) {
            // The events' captions within their columns (a vacation period's is longer than them).
            legendaNaColuna(*ctx.band->element(QStringLiteral("provNome")), caixaProv, textoAg(ctx, "PROV_NOME"));
            legendaNaColuna(*ctx.band->element(QStringLiteral("descNome")), caixaDesc, textoAg(ctx, "DESC_NOME"));
            const auto t = esquerda(ctx);
            // All seven cells are written, the blank ones too, since the band object is reused and
            // would keep the text of an earlier row.
            for (size_t i = 0; i < t.size(); ++i)
                ctx.band->element(QString::fromLatin1(kEsquerda[i].nome))->text = t[i];
            const bool zero = report::keyText(ctx.value(QStringLiteral("INDICE"))).toInt() == 0;
            ctx.band->element(QStringLiteral("e1"))->rect.setWidth(zero ? kXProvCod - 17 : kEsquerda[1].w);
            ctx.band->element(QStringLiteral("e0"))->font.bold = zero;
        };
        r.addBand(b);

        Band t(QStringLiteral("totaisFuncionario"), BandKind::Detail, h);
        t.add(rotulo(QStringLiteral("Total do Funcionário:"), 40, 0, kXProvCod - 40));
        // The text comes ready made, so there is no mask. The box runs from the code column to the
        // right edge of the values, 82 to 170 mm, which puts the total under the amounts.
        t.add(Element::column(QStringLiteral("INF3"), QRectF(kXProvCod, 0, kXProvValor + kWValor - kXProvCod, h), {},
                              Align::Right)
                  .withFont(normal)
                  .named(QStringLiteral("totalProventos")));
        // Keeps the first 16 characters, and the net below the first 21, so a longer text loses
        // its right end.
        t.add(Element::expr([](const DataSource& d, int row) -> Value {
                  return report::keyText(d.value(row, QStringLiteral("INF4"))).left(16);
              },
                            QRectF(kXDescCod, 0, kXDescValor + kWValor - kXDescCod, h), {}, Align::Right)
                  .withFont(normal)
                  .named(QStringLiteral("totalDescontos")));
        t.add(Element::expr([](const DataSource& d, int row) -> Value {
                  return report::keyText(d.value(row, QStringLiteral("INF5"))).left(21);
              },
                            QRectF(kXLiquido, 0, W - kXLiquido, h), {}, Align::Right)
                  .withFont(negrito)
                  .named(QStringLiteral("liquido")));
        // Set on each row, both ways, so a row without totals drops the band instead of printing
        // its caption alone.
        t.beforePrint = [](PrintContext& ctx) { ctx.print = !textoAg(ctx, "INF4").isEmpty(); };
        r.addBand(t);

        Band f(QStringLiteral("fimFuncionario"), BandKind::GroupFooter, 1, 1);
        f.add(Element::hline(0, 0.5, W, 0.2));
        r.addBand(f);
    }

    // ---- at the foot of each group: the lists, then the summary
    const QStringList camposVinculo = camposVinculoAgrupamento(o.agrupamento);
    // Builds one of the two employee lists as a child of the chosen grouping. The list is kept by
    // address, so `dados` must be a member of listas and not a temporary. Only the second line of
    // an entry differs: reason and period of the leave, or date and type of the dismissal.
    const auto lista = [&](const QString& nome, const QString& tituloLista, const char* cabVinculo,
                           const DataSource& dados, bool desligados) {
        report::ChildReport c;
        c.name = nome;
        c.data = &dados;
        // The two field lists pair by position: the first grouping column of the main row is
        // matched with the first bond column of the list, and so on, whatever their names.
        c.masterFields = campos;
        c.childFields = camposVinculo;
        c.attachGroup = 0;
        Band hd(nome + QStringLiteral("Cab"), BandKind::ChildHeader, 2 * h + 2.5);
        hd.add(rotulo(tituloLista, 0, 1, W));
        hd.add(rotulo(QStringLiteral("Matrícula"), 0, 1 + h, 20));
        hd.add(rotulo(QStringLiteral("Nome"), 21, 1 + h, 60));
        hd.add(rotulo(QStringLiteral("Cargo"), 110, 1 + h, 60));
        // fromUtf8 and not fromLatin1: the caption has an accented letter, which takes two bytes
        // in UTF-8 and would otherwise print as two characters.
        hd.add(rotulo(QString::fromUtf8(cabVinculo), 190, 1 + h, 60));
        hd.add(Element::hline(0, 2 * h + 1.5, W, 0.2));
        c.bands << hd;
        Band d(nome + QStringLiteral("Linha"), BandKind::ChildDetail, 2 * h + 0.5);
        d.add(coluna("MATRICULA", 0, 0, 20));
        d.add(coluna("NOME", 21, 0, 88));
        // Makes a row function that prints code and name, such as 12-MOTORISTA. It keeps the two
        // pointers and not copies, which works because string literals last for the whole program.
        const auto par = [](const char* codigo, const char* nome) {
            return [codigo, nome](const DataSource& s, int row) -> Value {
                return report::keyText(s.value(row, QString::fromLatin1(codigo))) + u'-'
                       + report::keyText(s.value(row, QString::fromLatin1(nome)));
            };
        };
        d.add(Element::expr(par("CCOD", "CNOME"), QRectF(110, 0, 78, h)).withFont(normal));
        d.add(Element::expr(par("VCOD", "VNOME"), QRectF(190, 0, W - 190, h)).withFont(normal));
        if (!desligados) {
            d.add(rotulo(QStringLiteral("Motivo:"), 21, h, 16));
            d.add(coluna("T_AFAST", 37, h, 80));
            d.add(rotulo(QStringLiteral("Período:"), 120, h, 18));
            d.add(Element::expr(
                      [](const DataSource& s, int row) -> Value {
                          const auto data = [&](const char* c) {
                              return report::formatValue(s.value(row, QString::fromLatin1(c)), QStringLiteral("dd/mm/yyyy"));
                          };
                          return data("DATA_INICIAL") + QStringLiteral(" a ") + data("DATA_FINAL");
                      },
                      QRectF(138, h, W - 138, h))
                      .withFont(normal));
        } else {
            d.add(rotulo(QStringLiteral("Data:"), 21, h, 12));
            d.add(coluna("DATA_DESLIG", 33, h, 22, QStringLiteral("dd/mm/yyyy")));
            d.add(rotulo(QStringLiteral("TIPO:"), 57, h, 12));
            d.add(Element::memo(QString(), QRectF(69, h, W - 69, h), QStringLiteral("MOTIVO")).withFont(normal));
        }
        c.bands << d;
        r.children << c;
    };
    // The constructor reads the two lists under this same option; without it they stay empty and
    // no child report is added.
    if (o.funcSemProc) {
        lista(QStringLiteral("afastados"), QStringLiteral("Funcionários Afastados"), "VÍNCULO", listas.afastados, false);
        lista(QStringLiteral("desligados"), QStringLiteral("Funcionários Desligados"), "Vínculo", listas.desligados, true);
    }

    {
        // The summary's rows carry the grouping's own column names, so one list serves as master
        // and child key, unlike the employee lists above.
        report::ChildReport c;
        c.name = QStringLiteral("resumo");
        c.data = &listas.eventos;
        c.masterFields = campos;
        c.childFields = campos;
        c.attachGroup = 0;
        // The amounts are 35 mm wide: credits 150 to 185, debits 185 to 220, totals 225 to 260.
        // The totals column stays blank on the event lines and takes the values of the closing
        // lines.
        constexpr double xQtde = 120, xPro = 150, xDsp = 185, xTot = 225, wV = 35;
        Band hd(QStringLiteral("resumoCab"), BandKind::ChildHeader, 2 * h + 2.5);
        hd.add(rotulo(QStringLiteral("RESUMO DO SETOR"), 0, 1, W, Align::Center));
        hd.add(rotulo(QStringLiteral("Cód."), 0, 1 + h, 12));
        hd.add(rotulo(QStringLiteral("Descrição"), 13, 1 + h, 80));
        hd.add(rotulo(QStringLiteral("Qtde."), xQtde, 1 + h, 20, Align::Right));
        hd.add(rotulo(QStringLiteral("Proventos"), xPro, 1 + h, wV, Align::Right));
        hd.add(rotulo(QStringLiteral("Descontos"), xDsp, 1 + h, wV, Align::Right));
        hd.add(rotulo(QStringLiteral("Totais"), xTot, 1 + h, wV, Align::Right));
        hd.add(Element::hline(0, 2 * h + 1.5, W, 0.2));
        c.bands << hd;
        Band d(QStringLiteral("resumoLinha"), BandKind::ChildDetail, h);
        d.add(coluna("CD_PROVENTO", 0, 0, 12));
        const QRectF caixaNome(13, 0, 100, h);
        d.add(fixo(QString(), caixaNome.x(), 0, caixaNome.width()).named(QStringLiteral("nome")));
        // The box ends at 13 + 100 = 113, before the quantity at 120. It is captured by value
        // because the closure outlives this scope.
        d.beforePrint = [caixaNome](PrintContext& ctx) {
            legendaNaColuna(*ctx.band->element(QStringLiteral("nome")), caixaNome, textoAg(ctx, "NOME"));
        };
        d.add(coluna("QTDE_FUNC", xQtde, 0, 20, QString(), Align::Right));
        d.add(coluna("TOTAL_PRO", xPro, 0, wV, kMascaraResumo, Align::Right));
        d.add(coluna("TOTAL_DSP", xDsp, 0, wV, kMascaraResumo, Align::Right));
        c.bands << d;

        data::LayoutFechamento lf;
        lf.xRotulo = 13;
        lf.larguraRotulo = 100;
        lf.xValor = xTot;
        lf.larguraValor = wV;
        lf.alturaLinha = h;
        lf.fonte = negrito;
        const EncargosFolhaAgrupamento* e = &encargos;
        // Closes each group with its charge lines. The closure rebuilds the group's key from the
        // row, its parts in the order of `campos`, and looks the figures up by it: two grouping
        // columns holding 1 and 5 give {"1", "5"}. It returns an address, so the figures have to
        // stay in `encargos` until layout ends.
        c.bands << data::bandaFechamento(QStringLiteral("resumoEncargos"), BandKind::ChildFooter, -1, encargos.linhas(),
                                         lf, [e, campos](const PrintContext& ctx) {
                                             QStringList chave;
                                             for (const QString& f : campos)
                                                 chave << report::keyText(ctx.value(f));
                                             return &e->grupo(chave);
                                         });
        r.children << c;
    }
    return r;
}

// The reading order counts: options are checked, charges and lists are read, and the row cursor is
// opened last, to be read while pages are made. An exception from a step leaves no object behind,
// so a constructed run has all its parts.
ExecucaoFolhaAgrupamento::ExecucaoFolhaAgrupamento(db::Transaction& tx, OpcoesFolhaAgrupamento opcoes)
    : m_opcoes(std::move(opcoes)), m_figuras(tx)
{
    // The parameter was moved from in the initialiser list; from here on only the member holds the
    // options.
    const OpcoesFolhaAgrupamento& o = m_opcoes;
    // The conditions are checked before anything is read.
    filtroPagamentosAgrupamento(o);
    // m_motor is declared before m_encargos, so it is destroyed after the charges it was handed
    // to.
    m_motor = std::make_unique<calculation::MotorImpostos>(tx);
    m_encargos.emplace(tx, o, *m_motor, m_figuras.contador());
    // The sector listing passes its choices for bases, vacations, appointment, benefit and
    // signatures in these five places; this one asks for none of them.
    m_figuras.preparar(o.escolhas.ano, o.escolhas.mes, o.escolhas.tipoFolha, false, false, false, false, false);
    if (o.funcSemProc) {
        m_listas.afastados = afastadosAgrupamento(tx, o, m_figuras.contador());
        m_listas.desligados = desligadosAgrupamento(tx, o, m_figuras.contador());
    }
    m_listas.eventos = resumoEventosAgrupamento(tx, o, m_figuras.contador());
    // Rows become lines as the layout reads them, with m_figuras at hand, so the figures must have
    // been prepared before this.
    m_linhas = cursorLinhasAgrupamento(tx, o, m_figuras, m_figuras.contador());
}

// Defined here because the header only forward-declares the engine's type, and unique_ptr needs
// the complete type to delete it.
ExecucaoFolhaAgrupamento::~ExecucaoFolhaAgrupamento() = default;

// Defines and lays out in one call, so the pointers that the local report holds into m_listas and
// m_encargos stay valid throughout. The layout reads through the forward cursor in m_linhas, so
// plan on one document per run.
report::Document ExecucaoFolhaAgrupamento::documento(const report::EntityInfo& entidade,
                                                     const report::Progress* progress, report::PageStorage storage)
{
    const report::Report r = TRptFolhaOrgaSetorLota::definicao(m_opcoes, m_figuras.numerado(), m_listas, *m_encargos,
                                                               entidade);
    return report::layout(r, m_linhas, progress, storage);
}

} // namespace listings::reports
