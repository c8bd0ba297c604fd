#include "reports/summaries/reports/TRptResumoSint.h"

#include "data/reports/EntidadeRelatorio.h"

namespace summaries::reports {

namespace {
namespace resumo_sint_impl {

using namespace report;

const QString kDetalhe = QStringLiteral("###,###,#0.00");
const QString kTotal = QStringLiteral("###,###,##0.00");

struct Coluna
{
    const char* campo;
    double x, w;
    int linha; // 0 the first row of a line, 1 the second
};

// The design both reports share: frame, competence and type, organ group, detail,
// totals and the bond types; `colunas` are the money columns with FUNC.
Report desenho(const EntityInfo& entidade, const ConteudoSintetico& c, bool completo, const QList<Coluna>& colunas,
               const QList<std::pair<QStringList, Coluna>>& titulos, double larguraNome, int letrasNome)
{
    const ParametrosResumoSintetico& p = c.parametros;
    Report r;
    r.page = PageSetup::letter(Orientation::Landscape).margins(10, 8, 10, 8);
    r.operatorName = p.usuario;
    FrameOptions fo;
    fo.title = p.TipoRes;
    fo.info = p.informacao;
    fo.headerHeight = pxToMm(p.informacao.isEmpty() ? 51 : 68);
    fo.showOperator = completo;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    fo.dateTime = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(7);
    const Font negrito = Font::arial(7, true);
    const int linhas = completo ? 2 : 1;

    Band comp(QStringLiteral("competencia"), BandKind::PageHeader, 5);
    const auto [rotulo, texto] = competenciaSintetico(p.ano, p.mes);
    comp.add(Element::label(rotulo, QRectF(0, 0.5, 22, 4)).withFont(negrito).named(QStringLiteral("rotuloCompetencia")));
    comp.add(Element::label(texto, QRectF(22, 0.5, 80, 4)).withFont(corpo).named(QStringLiteral("competencia")));
    comp.add(Element::label(QStringLiteral("Tipo de folha:"), QRectF(110, 0.5, 22, 4)).withFont(negrito));
    comp.add(Element::label(c.tipoFolha, QRectF(132, 0.5, 80, 4)).withFont(corpo).named(QStringLiteral("tipoFolha")));
    r.addBand(comp);

    Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, 4.2 * linhas + 1);
    cab.add(Element::label(QStringLiteral("Cód."), QRectF(0, 0.3, 18, 4)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Nome"), QRectF(19, 0.3, larguraNome, 4)).withFont(negrito));
    for (const auto& [t, col] : titulos)
        for (int i = 0; i < t.size(); ++i)
            cab.add(Element::label(t[i], QRectF(col.x, 0.3 + 4.2 * i, col.w, 4), Align::Right).withFont(negrito));
    cab.add(Element::hline(0, cab.height - 0.4, w));
    r.addBand(cab);

    Group g;
    g.name = QStringLiteral("orgao");
    if (p.grupoOrgao)
        g.fields = {QStringLiteral("CD_ORGAO")};
    r.groups << g;
    if (p.grupoOrgao) {
        Band bo(QStringLiteral("cabecalhoOrgao"), BandKind::GroupHeader, 5, 0);
        bo.add(Element::column(QStringLiteral("CD_ORGAO"), QRectF(0, 0.5, 18, 4)).withFont(negrito));
        bo.add(Element::column(QStringLiteral("ONOME"), QRectF(19, 0.5, 150, 4)).withFont(negrito));
        r.addBand(bo);
    }

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.2 * linhas);
    // The item's code as its text: a numbered sector keeps its leading zeros.
    det.add(Element::column(QStringLiteral("SAIDACOD"), QRectF(0, 0.2, 18, 4)).withFont(corpo));
    det.add(Element::expr(
                [letrasNome](const DataSource& d, int row) -> Value {
                    return keyText(d.value(row, QStringLiteral("SAIDANOME"))).left(letrasNome);
                },
                QRectF(19, 0.2, larguraNome, 4))
                .withFont(corpo));
    for (const Coluna& col : colunas) {
        const QString campo = QString::fromLatin1(col.campo);
        const bool func = campo == u"FUNC";
        det.add(Element::column(campo, QRectF(col.x, 0.2 + 4.2 * col.linha, col.w, 4), func ? QString() : kDetalhe,
                                Align::Right)
                    .withFont(corpo));
        for (int nivel : {0, -1}) {
            Aggregate a;
            a.name = (nivel == 0 ? QStringLiteral("G_") : QStringLiteral("T_")) + campo;
            a.field = campo;
            a.resetGroup = nivel;
            r.aggregates.append(a);
        }
    }
    r.addBand(det);

    const auto totais = [&](Band b, const QString& titulo, const QString& prefixo) {
        b.add(Element::hline(0, 0.3, w));
        b.add(Element::label(titulo, QRectF(19, 0.8, 60, 4)).withFont(negrito));
        for (const Coluna& col : colunas) {
            const QString campo = QString::fromLatin1(col.campo);
            b.add(Element::sum(prefixo + campo, QRectF(col.x - 6, 0.8 + 4.2 * col.linha, col.w + 6, 4),
                               campo == u"FUNC" ? QStringLiteral("0") : kTotal)
                      .withFont(negrito));
        }
        return b;
    };
    r.addBand(totais(Band(QStringLiteral("totais"), BandKind::GroupFooter, 4.2 * linhas + 1.5, 0),
                     QStringLiteral("Totais"), QStringLiteral("G_")));
    if (p.grupoOrgao)
        r.addBand(totais(Band(QStringLiteral("totaisGerais"), BandKind::Summary, 4.2 * linhas + 1.5),
                         QStringLiteral("Totais Gerais"), QStringLiteral("T_")));

    Band vinc(QStringLiteral("vinculos"), BandKind::Summary, 9);
    vinc.add(Element::label(QStringLiteral("VÍNCULOS SELECIONADOS:"), QRectF(0, 1.5, 60, 4)).withFont(negrito));
    Element memo = Element::memo(c.vinculos.join(u'\n'), QRectF(0, 5.5, w, 3.5)).withFont(Font::courier(7));
    vinc.add(memo.named(QStringLiteral("memoVinculos")));
    r.addBand(vinc);
    return r;
}

} // namespace resumo_sint_impl
} // namespace

using namespace resumo_sint_impl;

report::Report TRptResumoSint::definicao(const report::EntityInfo& entidade, const ConteudoSintetico& c)
{
    const Coluna qtde{"FUNC", 150, 14, 0};
    const QList<Coluna> colunas = {qtde,
                                   {"VENCIMENTOS", 165, 18, 0},
                                   {"OUTROS_PROV", 165, 18, 1},
                                   {"SAL_FAM", 184, 18, 0},
                                   {"SAL_MAT", 184, 18, 1},
                                   {"INSS", 203, 18, 0},
                                   {"PREV_MUN", 203, 18, 1},
                                   {"IRRF", 222, 18, 0},
                                   {"SAL_BRUTO", 222, 18, 1},
                                   {"DESCTO", 241, 18, 0},
                                   {"LIQUIDO", 241, 18, 1}};
    const QList<std::pair<QStringList, Coluna>> titulos = {
        {{QStringLiteral("Qtde.")}, qtde},
        {{QStringLiteral("S. Base"), QStringLiteral("Proventos")}, colunas[1]},
        {{QStringLiteral("Sal. Fam."), QStringLiteral("Sal. Mat.")}, colunas[3]},
        {{QStringLiteral("INSS"), QStringLiteral("IPM")}, colunas[5]},
        {{QStringLiteral("IRRF"), QStringLiteral("Bruto")}, colunas[7]},
        {{QStringLiteral("Descontos"), QStringLiteral("Líquido")}, colunas[9]}};
    return desenho(entidade, c, true, colunas, titulos, 130, 60);
}

report::Document TRptResumoSint::documento(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p,
                                           const report::DataSource& linhas)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), conteudoSintetico(c, p)), linhas);
}

report::Report TRptResumoSint1::definicao(const report::EntityInfo& entidade, const ConteudoSintetico& c)
{
    const QList<Coluna> colunas = {{"FUNC", 110, 20, 0}, {"SAL_BRUTO", 140, 35, 0}, {"LIQUIDO", 180, 35, 0}};
    const QList<std::pair<QStringList, Coluna>> titulos = {{{QStringLiteral("Qtde.")}, colunas[0]},
                                                           {{QStringLiteral("Bruto")}, colunas[1]},
                                                           {{QStringLiteral("Líquido")}, colunas[2]}};
    return desenho(entidade, c, false, colunas, titulos, 85, 30);
}

report::Document TRptResumoSint1::documento(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p,
                                            const report::DataSource& linhas)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), conteudoSintetico(c, p)), linhas);
}

} // namespace summaries::reports
