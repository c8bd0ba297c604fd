/*
 * Builds the bank payment listing in two stages: documento reads from the database what surrounds
 * the rows, and definicao turns that and the parameters into bands, groups and aggregates, running
 * no query of its own. The layout then walks the rows and calls the closures stored in the report
 * for group titles, colours and the authorization text. Those closures run after definicao has
 * returned, so they hold copies of what they need. The group titles query through the caller's
 * transaction, which must stay open until the layout ends. documentoRemessa supplies the rows from
 * a remittance query and hands over to documento.
 */
#include "bank/reports/TRptPagamento.h"

#include "bank/ContaConvenio.h"
#include "bank/RemessaPagamento.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace bank::reports {

namespace {
namespace rptpagamento_impl {

using namespace report;

const QString kMascaraValor = QStringLiteral("###,###,###,##0.00");
// textoAutorizacao finds each mark in angle brackets by its exact spelling, so a mark changed here
// must be changed there too, or it prints as it stands.
const QString kAutorizacao = QStringLiteral(
    "SOLICITAMOS E AUTORIZAMOS A LIBERAÇÃO PARA PROCESSAMENTO DO ARQUIVO GERADO PELO PROGRAMA, APLICATIVO, "
    "TRANSMITIDO ELETRONICAMENTE EM <DTAGER> CONTENDO <NUM_REG> LANÇAMENTOS, NO VALOR TOTAL DE <VLRPAG> COM DATA "
    "DE CRÉDITO EM <DTAPAG>, EM FAVOR DOS ACIMA RELACIONADOS.\n\nPREFIXO DA AGÊNCIA....: <AGFOPAG>\n"
    "CONTA CORRENTE DESTINADA : <CCFOPAG>");

// The band's rectangle in the report's design units (screen pixels).
QRectF px(double x, double y, double w, double h) { return pxRect(x, y, w, h); }

// Gives a cell as trimmed text, so that a code padded with blanks finds the same cached title and
// the same record as the bare one.
QString texto(const DataSource& d, int row, const QString& col) { return keyText(d.value(row, col)).trimmed(); }

// Where each column prints on the page: the block from the net pay on moves right on a landscape
// page, where the CPF and account-type columns find their room after the name.
struct Colunas
{
    // Positions and widths are in design pixels. The name starts at 58, so the default width of
    // 300 ends at 358, just before the amount at 362.
    double nomeW = 300;
    double valorX = 362, bancoX = 465, agX = 503, contaX = 556;
    double cpfX = -1, tipoX = -1; // -1: not printed
    double deslocamento = 0;

    explicit Colunas(const ParametrosPagamento& p)
    {
        if (!(p.mostraCpf || p.mostraTpConta))
            return; // portrait: the CPF and account-type columns lie beyond the printed width
        // The four columns from the net pay on move by the same 220, which keeps the gaps between
        // them: the amount goes from 362 to 582 and the account from 556 to 776. definicao uses
        // the same shift for the signatures.
        deslocamento = 220;
        valorX += deslocamento;
        bancoX += deslocamento;
        agX += deslocamento;
        contaX += deslocamento;
        if (p.mostraTpConta) {
            // The account type takes 500 to 580, next to the amount, and the CPF goes to its left;
            // when the CPF prints alone, it gets the place at 500.
            tipoX = 500;
            if (p.mostraCpf)
                cpfX = 400;
        } else {
            cpfX = 500;
        }
        // At least one of the two columns is set here, because of the early return above. The name
        // stops 3 pixels before the first of them: with both, 400 - 3 - 58 = 339 wide; with one,
        // 500 - 3 - 58 = 439.
        const double primeira = cpfX >= 0 ? cpfX : tipoX;
        nomeW = std::min(300 + deslocamento, primeira - 3 - 58);
    }
};

} // namespace rptpagamento_impl
} // namespace

// documentoRemessa builds its cursor with these names, so a field that definicao or a group title
// asks for has to be in the list. It is built once and stays valid for the whole run, hence the
// reference.
const QStringList& TRptPagamento::colunas()
{
    static const QStringList c = {
        QStringLiteral("NOME"),     QStringLiteral("MATRICULA"), QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("AGENCIA"),
        QStringLiteral("CONTA"),    QStringLiteral("BANCO"),     QStringLiteral("CPF"),           QStringLiteral("TIPO_CONTA"),
        QStringLiteral("CD_ORGAO"), QStringLiteral("CD_FONTE"),  QStringLiteral("LOTACAO"),       QStringLiteral("SETOR"),
        QStringLiteral("CD_CARGO"), QStringLiteral("NUM_ORGAO"), QStringLiteral("NUM_SETOR")};
    return c;
}

QString TRptPagamento::tipoConta(const QString& codigo)
{
    // Blanks are dropped first, so " 2 " gives "Poupança" and a code made of blanks counts as not
    // filled in.
    const QString c = codigo.trimmed();
    if (c == u"1")
        return QStringLiteral("Conta Corrente");
    if (c == u"2")
        return QStringLiteral("Poupança");
    if (c == u"3")
        return QStringLiteral("Conta Salário");
    if (c.isEmpty())
        return QStringLiteral("Não Preenchido");
    return c;
}

QString TRptPagamento::textoAutorizacao(const QString& dataPagamento, const QDate& geracao, qint64 lancamentos,
                                        sys::Currency valor, const QString& agContaFopag)
{
    // A copy is edited, so the template keeps its marks for the next call.
    QString t = rptpagamento_impl::kAutorizacao;
    t.replace(QStringLiteral("<DTAPAG>"), dataPagamento);
    t.replace(QStringLiteral("<DTAGER>"), geracao.toString(QStringLiteral("dd/MM/yyyy")));
    t.replace(QStringLiteral("<NUM_REG>"), QString::number(lancamentos));
    t.replace(QStringLiteral("<VLRPAG>"), report::formatNumber(valor, QStringLiteral("###,###,###,##.00")));
    // Each with its check digit, as the bank prints them ("1234-5", "12345-6").
    // The branch is four digits and its check character, or four alone: split at the "/".
    t.replace(QStringLiteral("<AGFOPAG>"), agenciaComDigito(agContaFopag.section(u'/', 0, 0)));
    // Without a "/" this section is empty, and contaComDigito receives an empty string.
    t.replace(QStringLiteral("<CCFOPAG>"), contaComDigito(agContaFopag.section(u'/', 1, 1)));
    return t;
}

// Each cell takes 21 characters, a blank and 20 of text, so a full line has 63. The cells align
// only in a fixed-width font, and definicao sets Courier for them. Seven types give lines of
// three, three and one; an empty list gives no line.
QStringList TRptPagamento::linhasVinculos(const QStringList& vinculos)
{
    QStringList linhas;
    QString linha;
    for (int i = 0; i < vinculos.size(); ++i) {
        linha += u' ' + vinculos.at(i).left(20).leftJustified(20, u' ');
        if (i % 3 == 2) {
            linhas << linha;
            linha.clear();
        }
    }
    // The loop stores a line at every third cell, so a last line of one or two cells is still
    // pending here.
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}

// Returns a description that holds no rows. The source given to the layout with it must already be
// ordered by the grouping field, since group headers, footers and totals follow the changes
// between consecutive rows.
report::Report TRptPagamento::definicao(const ParametrosPagamento& p, const DadosPagamento& d)
{
    using namespace report;
    using namespace rptpagamento_impl;
    // This must stay the same condition that Colunas tests, or the columns would be placed for the
    // other orientation.
    const bool paisagem = p.mostraCpf || p.mostraTpConta;
    const Colunas col(p);
    Report r;
    r.title = QStringLiteral("Pagamentos dos Funcionários");
    r.page = PageSetup::a4(paisagem ? Orientation::Landscape : Orientation::Portrait);
    FrameOptions fo;
    fo.title = QStringLiteral("PAGAMENTO EM BANCO");
    addPageFrame(r, d.entidade, fo);
    // Set again after addPageFrame, so that this title stands whatever that call leaves in it.
    r.title = QStringLiteral("Pagamentos dos Funcionários");
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);

    // What was paid and how it was chosen.
    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, pxToMm(62));
    cab.add(Element::label(QStringLiteral("Competência:"), px(0, 2, 80, 15)).withFont(rot));
    cab.add(Element::label(p.comp.isEmpty() ? QString() : FuncaoGeral::Comp_Extenso(p.comp), px(82, 2, 200, 15))
                .withFont(txt)
                .named(QStringLiteral("LCompetencia")));
    cab.add(Element::label(QStringLiteral("Tipo de Folha:"), px(300, 2, 85, 15)).withFont(rot));
    cab.add(Element::label(p.tipoFolha, px(387, 2, 250, 15)).withFont(txt).named(QStringLiteral("LTipoFolha")));
    // The paying account prints only when the payment date does not.
    const bool fopag = !p.agContaFopag.isEmpty() && p.dataPagamento.isEmpty();
    Element lFopag = Element::label(QStringLiteral("Agência/Conta Fopag:"), px(0, 18, 120, 15)).withFont(rot);
    // The agency is the part before the "/" and the account the part after it, the same split as
    // in textoAutorizacao.
    const QString contaFopag
        = agenciaComDigito(p.agContaFopag.section(u'/', 0, 0)) + u'/' + contaComDigito(p.agContaFopag.section(u'/', 1, 1));
    Element vFopag = Element::label(contaFopag, px(122, 18, 200, 15)).withFont(txt).named(QStringLiteral("LContaFopag"));
    // Both elements stay in the band and only their visibility changes: they show with an account
    // and no date, and are hidden in the other cases.
    lFopag.visible = vFopag.visible = fopag;
    cab.add(lFopag);
    cab.add(vFopag);
    // The selection's names beside their titles (titles blank when the selection is not printed).
    const std::pair<const char*, QString> selecao[] = {{"Órgão:", p.orgao},   {"Setor:", p.setor},
                                                       {"Fonte:", p.fonte},   {"Lotação:", p.lotacao},
                                                       {"Departamento:", p.depto}, {"Cargo:", p.cargo}};
    for (int i = 0; i < 6; ++i) {
        // Six names go in two rows of three. Index 4 falls in the second column of the second row,
        // at y = 34 + 14 = 48, and its 13 pixels end at 61, inside the band's 62. The column step
        // is 350 on a page wider than 200 mm and 240 otherwise; both leave room for the 235 that a
        // title and its name take.
        const double x = (i % 3) * (w > 200 ? 350 : 240);
        const double y = 34 + (i / 3) * 14;
        const auto& [titulo, nome] = selecao[i];
        cab.add(Element::label(p.filtros ? QString::fromUtf8(titulo) : QString(), px(x, y, 80, 13)).withFont(rot));
        cab.add(Element::label(p.filtros ? nome : QString(), px(x + 80, y, 155, 13)).withFont(txt));
    }
    r.addBand(cab);

    // The bond types and the filters, on the first page.
    if (p.filtros) {
        const QStringList linhas = linhasVinculos(d.vinculos);
        Band vinc(QStringLiteral("vinculos"), BandKind::Title, pxToMm(18));
        vinc.add(Element::label(QStringLiteral("Vínculos:"), px(0, 2, 70, 14)).withFont(rot));
        vinc.add(Element::memo(linhas.join(u'\n'), QRectF(pxToMm(72), pxToMm(2), w - pxToMm(72), pxToMm(14)))
                     .withFont(Font::courier(8))
                     .named(QStringLiteral("MVinculos")));
        r.addBand(vinc);
        // The filter lines depend on p.filtros as well as on the list: with the selection switched
        // off they are left out even when filled, and an empty list adds no band.
        if (!p.slFiltros.isEmpty()) {
            Band filt(QStringLiteral("filtros"), BandKind::Title, pxToMm(18));
            filt.add(Element::label(QStringLiteral("Filtros:"), px(0, 2, 70, 14)).withFont(rot));
            filt.add(Element::memo(p.slFiltros.join(u'\n'), QRectF(pxToMm(72), pxToMm(2), w - pxToMm(72), pxToMm(14)))
                         .withFont(Font::courier(8))
                         .named(QStringLiteral("MFiltros")));
            r.addBand(filt);
        }
    }

    Band tit(QStringLiteral("titulos"), BandKind::ColumnHeader, pxToMm(20));
    tit.add(Element::box(QRectF(0, pxToMm(2), w, pxToMm(16)), 0.2, QColor(225, 225, 225)));
    Band det(QStringLiteral("detalhe"), BandKind::Detail, pxToMm(16));
    // Adds a column to the title band and the detail band together. Both get the same x, width and
    // alignment, so a title cannot drift from its field. The field arrives with an empty rectangle
    // because its place is set here.
    const auto coluna = [&](const QString& titulo, Element campo, double x, double largura, Align a) {
        tit.add(Element::label(titulo, px(x, 4, largura, 13), a).withFont(rot));
        campo.rect = px(x, 1, largura, 14);
        campo.align = a;
        det.add(campo.withFont(txt));
    };
    coluna(QStringLiteral("Matríc."), Element::column(QStringLiteral("MATRICULA"), {}), 0, 55, Align::Left);
    coluna(QStringLiteral("Nome"), Element::column(QStringLiteral("NOME"), {}), 58, col.nomeW, Align::Left);
    coluna(QStringLiteral("Valor Líquido"), Element::column(QStringLiteral("VALOR_LIQUIDO"), {}, kMascaraValor).named(QStringLiteral("VALOR")),
           col.valorX, 95, Align::Right);
    coluna(QStringLiteral("Banco"), Element::column(QStringLiteral("BANCO"), {}), col.bancoX, 35, Align::Left);
    // The branch and the account with their check digits, as the bank prints them.
    const auto comDigito = [](const char* coluna, QString (*mostrar)(const QString&)) {
        // The column name is captured as a pointer. That holds because the callers pass string
        // literals, which outlive this function, while the expression is evaluated later, during
        // the layout.
        return Element::expr([coluna, mostrar](const DataSource& dd, int row) {
            return Value(mostrar(texto(dd, row, QString::fromLatin1(coluna))));
        }, {});
    };
    coluna(QStringLiteral("AG"), comDigito("AGENCIA", agenciaComDigito), col.agX, 50, Align::Left);
    coluna(QStringLiteral("Conta"), comDigito("CONTA", contaComDigito), col.contaX, 100, Align::Left);
    if (col.cpfX >= 0)
        coluna(QStringLiteral("CPF"), Element::column(QStringLiteral("CPF"), {}), col.cpfX, 95, Align::Left);
    if (col.tipoX >= 0)
        coluna(QStringLiteral("Tipo de Conta"),
               Element::expr([](const DataSource& dd, int row) { return Value(tipoConta(texto(dd, row, QStringLiteral("TIPO_CONTA")))); }, {}),
               col.tipoX, 80, Align::Left);
    // Net pay of zero or below prints in red.
    det.beforePrint = [](PrintContext& ctx) {
        // The element is found by the name given to it with its column above. A value that is not
        // a Currency, such as null, prints in red too. Black is set as explicitly as red, so a
        // row's colour does not depend on the row before it.
        Element* v = ctx.band->element(QStringLiteral("VALOR"));
        const Value valor = ctx.value(QStringLiteral("VALOR_LIQUIDO"));
        const bool positivo = std::holds_alternative<sys::Currency>(valor) && std::get<sys::Currency>(valor) > sys::Currency();
        v->color = positivo ? QColor(Qt::black) : QColor(Qt::red);
    };
    r.addBand(tit);

    // One group per value of the grouping field, or one group of every row.
    const bool agrupado = !p.campoAgrupamento.isEmpty();
    // The group is added even without a grouping field. With no fields its value cannot change, so
    // all rows form one group, and the footer and aggregates tied to group 0 still have a group to
    // refer to.
    Group g;
    g.name = QStringLiteral("grupo");
    // "NUM_ORGAO;NUM_SETOR" gives two fields, so a change in either number starts a new group, and
    // equal sector numbers in two organs stay apart.
    if (agrupado)
        g.fields = p.campoAgrupamento.split(u';', Qt::SkipEmptyParts);
    g.pageBreakBefore = agrupado && p.quebra;
    r.groups.append(g);
    if (agrupado) {
        Band gh(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, pxToMm(18), 0);
        gh.add(Element::label(QString(), px(0, 2, w > 200 ? 900 : 700, 14)).withFont(rot).named(QStringLiteral("LGrupo")));
        // These are copies because d and p may be gone when the layout calls the closure. Without
        // a title function the label is left empty.
        const auto titulo = d.tituloGrupo;
        const QString campo = p.campoAgrupamento;
        gh.beforePrint = [titulo, campo](PrintContext& ctx) {
            ctx.band->element(QStringLiteral("LGrupo"))->text = titulo ? titulo(campo, *ctx.data, ctx.row) : QString();
        };
        r.addBand(gh);
    }
    r.addBand(det);

    // The kind is left at the default of Aggregate, while conta below sets Count.
    const auto soma = [&r](const QString& nome, int reset) {
        Aggregate a;
        a.name = nome;
        a.field = QStringLiteral("VALOR_LIQUIDO");
        a.resetGroup = reset;
        r.aggregates.append(a);
    };
    const auto conta = [&r](const QString& nome, int reset) {
        Aggregate a;
        a.name = nome;
        a.kind = AggregateKind::Count;
        a.field = QStringLiteral("MATRICULA");
        a.resetGroup = reset;
        r.aggregates.append(a);
    };
    // A reset of 0 restarts the figure with each group, and -1 runs it over the whole report. The
    // overall pair is needed even without grouping, because the authorization text reads it.
    soma(QStringLiteral("VLR_GRUPO"), 0);
    conta(QStringLiteral("QTD_GRUPO"), 0);
    soma(QStringLiteral("VLR_GERAL"), -1);
    conta(QStringLiteral("QTD_GERAL"), -1);

    // Shared by the group's and the overall totals. The rule starts 150 before the amount and is
    // 245 long, so it ends at the right edge of the amount column: 212 to 457 in portrait. vlr and
    // qtd are aggregate names and must match those added above.
    const auto totais = [&](Band& b, const QString& liquido, const QString& vinculos, const QString& vlr,
                            const QString& qtd) {
        b.add(Element::hline(pxToMm(col.valorX - 150), pxToMm(1), pxToMm(150 + 95)));
        b.add(Element::label(liquido, px(col.valorX - 160, 4, 158, 14), Align::Right).withFont(rot));
        b.add(Element::sum(vlr, px(col.valorX, 4, 95, 14), kMascaraValor).withFont(rot).named(vlr));
        b.add(Element::label(vinculos, px(col.bancoX, 4, 150, 14)).withFont(rot));
        b.add(Element::sum(qtd, px(col.bancoX + 152, 4, 50, 14), QStringLiteral("0")).withFont(rot).named(qtd));
    };
    Band gf(QStringLiteral("totalGrupo"), BandKind::GroupFooter, pxToMm(22), 0);
    totais(gf, QStringLiteral("Líquido Total :"), QStringLiteral("Total de Vínculos:"), QStringLiteral("VLR_GRUPO"),
           QStringLiteral("QTD_GRUPO"));
    r.addBand(gf);
    // Without grouping, the footer of the single group already covers every row, and an overall
    // line would repeat it.
    if (agrupado) {
        Band tg(QStringLiteral("totalGeral"), BandKind::Summary, pxToMm(22));
        totais(tg, QStringLiteral("Líquido Geral :"), QStringLiteral("Total de Vínculos Geral:"),
               QStringLiteral("VLR_GERAL"), QStringLiteral("QTD_GERAL"));
        r.addBand(tg);
    }

    // The bank's authorization, with the paying account, or the date of payment alone.
    const bool memo = !p.agContaFopag.isEmpty();
    // The height goes with the place of the payment line below. With the memo, which ends at 6 +
    // 150 = 156, the line stands at 170 in a band of 204; without it, at 20 in a band of 47.
    Band aut(QStringLiteral("autorizacao"), BandKind::Summary, pxToMm(memo ? 204 : 47));
    if (memo) {
        aut.add(Element::memo(QString(), QRectF(0, pxToMm(6), w, pxToMm(150))).withFont(txt).named(QStringLiteral("MAutorizacao")));
        // Copied for the closure, which the layout calls after this function has returned.
        const ParametrosPagamento pp = p;
        aut.beforePrint = [pp](PrintContext& ctx) {
            // The overall figures are complete only after the last row, so the text is filled in
            // when this summary band prints and not while the report is being defined. A figure of
            // another type than expected counts as zero. The generation date is the day on which
            // the layout runs.
            const Value qtd = ctx.aggregate(QStringLiteral("QTD_GERAL"));
            const Value vlr = ctx.aggregate(QStringLiteral("VLR_GERAL"));
            const qint64 n = std::holds_alternative<std::int64_t>(qtd) ? std::get<std::int64_t>(qtd) : 0;
            const sys::Currency v = std::holds_alternative<sys::Currency>(vlr) ? std::get<sys::Currency>(vlr) : sys::Currency();
            ctx.band->element(QStringLiteral("MAutorizacao"))->text
                = textoAutorizacao(pp.dataPagamento, QDate::currentDate(), n, v, pp.agContaFopag);
        };
    }
    aut.add(Element::label(p.dataPagamento.isEmpty() ? QStringLiteral("Pague-se em ____ / ____ / ____")
                                                     : QStringLiteral("Pague-se em : ") + p.dataPagamento,
                           px(0, memo ? 170 : 20, 400, 15))
                .withFont(rot)
                .named(QStringLiteral("LPagueSe")));
    r.addBand(aut);

    // Signatures: the three of the configuration, or the organ's responsible (the entity's
    // manager when the organ has none).
    const bool semAssinaturas = d.assinaturas[0].trimmed().isEmpty() && d.assinaturas[1].trimmed().isEmpty()
                                && d.assinaturas[2].trimmed().isEmpty();
    // One configured name is enough to take the other branch; a name made of blanks does not
    // count.
    if (semAssinaturas) {
        const QString invalidos[] = {QStringLiteral("INDETERMINADO"), QStringLiteral("INDEFINIDO"), QStringLiteral("NULO")};
        const QString resp = d.responsavelOrgao.trimmed();
        // Placeholder words in the organ's record count as no name. They are compared whole, in
        // capitals and after trimming, so "NULO " also leads to the entity's manager.
        const bool doOrgao = !resp.isEmpty() && std::find(std::begin(invalidos), std::end(invalidos), resp) == std::end(invalidos);
        // Name and post are chosen by the same test, so the manager's name cannot print above the
        // post of the organ's responsible.
        const QString nome = doOrgao ? d.responsavelOrgao : d.gestor;
        const QString cargo = doOrgao ? d.cargoResponsavel : d.cargoGestor;
        Band ass(QStringLiteral("assinaturaResponsavel"), BandKind::Summary, pxToMm(70));
        const double x = (w - pxToMm(300)) / 2;
        ass.add(Element::hline(x, pxToMm(30), pxToMm(300)));
        ass.add(Element::label(QStringLiteral("   ") + nome + QStringLiteral("   "), QRectF(x, pxToMm(33), pxToMm(300), pxToMm(14)), Align::Center)
                    .withFont(txt)
                    .named(QStringLiteral("MResponsavel")));
        ass.add(Element::label(QStringLiteral("   ") + cargo + QStringLiteral("   "), QRectF(x, pxToMm(48), pxToMm(300), pxToMm(14)), Align::Center)
                    .withFont(txt)
                    .named(QStringLiteral("MCargoResponsavel")));
        r.addBand(ass);
    } else {
        Band ass(QStringLiteral("assinaturas"), BandKind::Summary, pxToMm(70));
        // With a first signature set, the places without a name are hidden. With the first one
        // blank, all three lines are drawn, so a lone second name prints between two unnamed
        // lines.
        const bool primeira = !d.assinaturas[0].trimmed().isEmpty();
        for (int i = 0; i < 3; ++i) {
            // Each place is 210 wide and they stand 240 apart: at 20, 260 and 500 in portrait, and
            // at 240, 480 and 720 after the landscape shift.
            const double x = 20 + col.deslocamento + i * 240;
            const bool visivel = !primeira || !d.assinaturas[std::size_t(i)].trimmed().isEmpty();
            Element linha = Element::hline(pxToMm(x), pxToMm(30), pxToMm(210));
            Element nome = Element::label(d.assinaturas[std::size_t(i)], px(x, 33, 210, 14), Align::Center).withFont(txt);
            Element cargo = Element::label(d.cargos[std::size_t(i)], px(x, 48, 210, 14), Align::Center).withFont(txt);
            nome.named(QStringLiteral("LAss%1").arg(i + 1));
            linha.visible = nome.visible = cargo.visible = visivel;
            ass.add(linha);
            ass.add(nome);
            ass.add(cargo);
        }
        r.addBand(ass);
    }
    return r;
}

// The order matters: definicao copies texts and the title function out of d, so d has to be
// complete before it is called, and the operator's name has to be set before the layout.
report::Document TRptPagamento::documento(const FuncaoGeral::DbCtx& c, const QString& operador,
                                          const ParametrosPagamento& p, const report::DataSource& linhas,
                                          report::PageStorage armazenamento, const report::Progress* progresso)
{
    DadosPagamento d;
    d.entidade = data::entidadeRelatorio(c, true);
    {
        // One query object serves the reads of this block. Each SelectSQL replaces the previous
        // result, so its values are taken before the next call, and the block closes before the
        // layout starts.
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT GESTOR, CARGO_GEST FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {},
                               false, c.env);
        // With no default entity, the manager's name and post stay empty.
        if (q.next()) {
            d.gestor = q.value(0).toString();
            d.cargoGestor = q.value(1).toString();
        }
        FuncaoGeral::SelectSQL(q,
                               QStringLiteral("SELECT FIRST 1 ASS1, ASS2, ASS3, CARGOASS1, CARGOASS2, CARGOASS3 "
                                              "FROM PARAMS_SYSTEM ORDER BY CODIGO"),
                               {}, false, c.env);
        if (q.next())
            for (int i = 0; i < 3; ++i) {
                // The names come first in the query and the posts after them, so the post of
                // signature i is column i + 3: the third name is column 2 and its post column 5.
                d.assinaturas[std::size_t(i)] = q.value(i).toString();
                d.cargos[std::size_t(i)] = q.value(i + 3).toString();
            }
        // The organ of the first row signs when the configuration names nobody.
        if (linhas.hasRow(0)) {
            const report::Value orgao = linhas.value(0, QStringLiteral("CD_ORGAO"));
            const QString codigo = report::keyText(orgao).trimmed();
            // An empty code or 0 points to no organ. The responsible then stays empty, and
            // definicao falls back to the manager.
            if (!codigo.isEmpty() && codigo != u"0") {
                FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT RESPONSAVEL, CARGO_RESP FROM ORGAO WHERE CODIGO = :C"),
                                       {{QStringLiteral("C"), FuncaoGeral::ParamInteiro(codigo)}}, false, c.env);
                if (q.next()) {
                    d.responsavelOrgao = q.value(0).toString();
                    d.cargoResponsavel = q.value(1).toString();
                }
            }
        }
        if (p.filtros) {
            // Pieces that are not whole numbers are dropped: "1, 3,x" keeps 1 and 3. If none is
            // left, the test below lets every type through, as it does for an empty list.
            QList<qint64> codigos;
            for (const QString& v : p.vinculos.split(u',', Qt::SkipEmptyParts))
                if (const std::optional<qint64> n = db::Value(v.trimmed()).toIntChecked())
                    codigos << *n;
            FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {}, false, c.env);
            while (q.next())
                if (codigos.isEmpty() || codigos.contains(q.value(0).toInt()))
                    d.vinculos << q.value(0).toString() + u'-' + q.value(1).toString();
        }
    }
    // Group titles, each read once.
    auto nomes = std::make_shared<QHash<QString, QString>>();
    // The closure keeps a pointer to the transaction and a shared cache. Copying a std::function
    // copies what it captured, and the title function is copied on its way into the band, so a
    // cache held by value would be split among the copies.
    db::Transaction* tx = &c.tx;
    d.tituloGrupo = [tx, nomes](const QString& campo, const report::DataSource& dd, int row) -> QString {
        // The double grouping field is not a column name, so the code is read from SETOR instead;
        // the sector's record leads to its organ in the query below.
        const QString codigo = rptpagamento_impl::texto(dd, row, campo == u"NUM_ORGAO;NUM_SETOR" ? QStringLiteral("SETOR") : campo);
        const QString chave = campo + u'|' + codigo;
        if (const auto it = nomes->constFind(chave); it != nomes->constEnd())
            return *it;
        // A table name cannot be a bound parameter, so it is put into the SQL text from this fixed
        // list, while the code is bound. A field outside the list gets an empty title.
        struct Titulo { const char* campo; const char* tabela; const char* texto; };
        static const Titulo titulos[] = {{"CD_ORGAO", "ORGAO", "Órgão : "}, {"CD_FONTE", "FONTE", "Fonte : "},
                                         {"LOTACAO", "LOTACAO", "Lotação : "}, {"SETOR", "SETOR", "Setor : "},
                                         {"CD_CARGO", "CARGOS", "Cargo : "}};
        QString t;
        if (campo == u"NUM_ORGAO;NUM_SETOR") {
            db::Query q(*tx, QStringLiteral("SELECT O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR AS CODIGO, S.NOME, O.NUM_ORGAO, "
                                            "O.NOME ONOME FROM SETOR S, ORGAO O, UNID_ORC UO WHERE UO.CODIGO = S.CD_UNID_ORC "
                                            "AND O.CODIGO = S.CD_ORGAO AND S.CODIGO = :C"));
            q.bind(QStringLiteral("C"), FuncaoGeral::ParamInteiro(codigo));
            q.execute();
            // The number after the "/" joins NUM_ORGAO, NUM_UO and NUM_SETOR: 02, 01 and 005 read
            // 0201005. Both names are cut to 30 characters to bound the length of the line. A
            // sector that is not found leaves the heading alone.
            if (q.next())
                t = QStringLiteral("Órgão/Setor : ") + q.value(2).toString() + QStringLiteral(" - ")
                    + q.value(3).toString().left(30) + u'/' + q.value(0).toString() + QStringLiteral(" - ")
                    + q.value(1).toString().left(30);
            else
                t = QStringLiteral("Órgão/Setor : ");
        } else {
            for (const Titulo& ti : titulos)
                if (campo == QLatin1String(ti.campo)) {
                    db::Query q(*tx, QStringLiteral("SELECT NOME FROM %1 WHERE CODIGO = :C").arg(QLatin1String(ti.tabela)));
                    q.bind(QStringLiteral("C"), FuncaoGeral::ParamInteiro(codigo));
                    q.execute();
                    // A code without a record is still shown: 12 under CD_FONTE gives "Fonte : 12
                    // - " with nothing after the dash.
                    t = QString::fromUtf8(ti.texto) + codigo + QStringLiteral(" - ") + (q.next() ? q.value(0).toString() : QString());
                }
        }
        // Titles without a record are stored as well, so a missing code is looked up once and not
        // at each of its groups.
        nomes->insert(chave, t);
        return t;
    };
    // The emission is counted before the layout begins, on the same transaction as the reads.
    FuncaoGeral::addatividade(c.tx, operador, QStringLiteral("EMISSAO"), p.tipocont);
    report::Report r = definicao(p, d);
    r.operatorName = operador;
    return report::layout(r, linhas, progresso, armazenamento);
}

report::Document TRptPagamento::documentoRemessa(const FuncaoGeral::DbCtx& c, const QString& operador,
                                                 const ParametrosPagamento& p, const SelecaoRemessa& s)
{
    const data::CondicaoFiltro consulta = consultaRemessa(s);
    db::Query q(c.tx, consulta.sql);
    for (const auto& [nome, valor] : consulta.params)
        q.bind(nome, valor);
    q.execute();
    // The source takes over the query, so q must not be used after this line. Rows are fetched
    // while the layout runs, with the title queries going through the same transaction; linhas
    // outlives that, as documento returns after the layout.
    const report::DataSource linhas = data::cursorRelatorio(std::move(q), colunas());
    return documento(c, operador, p, linhas);
}

} // namespace bank::reports
