#include "loans/reports/TRptMargemConsig.h"

#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"

namespace loans::reports {

QList<std::pair<QString, QString>> TRptMargemConsig::linhasFiltro(const ParametrosRptMargemConsig& p)
{
    const auto linha = [&p](const char* titulo, const QString& nome, const char* todos) {
        if (!p.exibirFiltros)
            return std::pair<QString, QString>{};
        return std::pair<QString, QString>{QString::fromUtf8(titulo),
                                           nome.trimmed().isEmpty() ? QString::fromLatin1(todos) : nome.trimmed()};
    };
    return {linha("ÓRGÃO:", p.orgao, "TODOS"),   linha("FONTE:", p.fonte, "TODAS"),
            linha("DEPTO:", p.depto, "TODOS"),   linha("SETOR:", p.setor, "TODOS"),
            linha("LOTAÇÃO:", p.lotacao, "TODAS"), linha("CARGO:", p.cargo, "TODOS")};
}

report::Report TRptMargemConsig::definicao(const report::EntityInfo& entidade, const ParametrosRptMargemConsig& p,
                                           const QDateTime& quando)
{
    using namespace report;
    Report r;
    r.title = kTitulo;
    r.page = PageSetup::letter(Orientation::Portrait).margins(10, 8, 10, 8);
    r.pageOfPagesText = QStringLiteral("Página %1 de %2");
    if (quando.isValid())
        r.printedAt = quando;
    FrameOptions fo;
    fo.title = QStringLiteral("MARGEM CONSIGNÁVEL");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);

    // Competence, type and, when asked, the filters; without them the band is shorter.
    Band cab(QStringLiteral("cabecalhoMargem"), BandKind::PageHeader, p.exibirFiltros ? 22 : 6);
    cab.add(Element::label(QStringLiteral("Competência:"), QRectF(0, 0.5, 22, 4)).withFont(rot));
    cab.add(Element::label(FuncaoGeral::Comp_Extenso(p.ano + p.mes), QRectF(23, 0.5, 60, 4)).withFont(txt));
    cab.add(Element::label(QStringLiteral("Tipo:"), QRectF(90, 0.5, 10, 4)).withFont(rot));
    cab.add(Element::label(p.tipoFolha, QRectF(101, 0.5, w - 101, 4)).withFont(txt));
    if (p.exibirFiltros) {
        const auto linhas = linhasFiltro(p);
        for (int i = 0; i < linhas.size(); ++i) {
            const double x = (i % 2) * (w / 2);
            const double y = 5.5 + (i / 2) * 5;
            cab.add(Element::label(linhas[i].first, QRectF(x, y, 18, 4)).withFont(rot));
            cab.add(Element::label(linhas[i].second, QRectF(x + 19, y, w / 2 - 20, 4)).withFont(txt));
        }
    }
    r.addBand(cab);

    const double xs[] = {0, 22, 120, w - 40};
    Band titulos(QStringLiteral("titulos"), BandKind::ColumnHeader, 6);
    titulos.add(Element::hline(0, 0.3, w));
    titulos.add(Element::label(QStringLiteral("Matríc."), QRectF(xs[0], 1, 20, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Nome"), QRectF(xs[1], 1, 95, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("CPF"), QRectF(xs[2], 1, 30, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Valor da Margem"), QRectF(xs[3], 1, 40, 4), Align::Right).withFont(rot));
    titulos.add(Element::hline(0, 5.5, w));
    r.addBand(titulos);

    const QString campo = campoGrupoMargem(p.agrupamento);
    if (!campo.isEmpty()) {
        Group g;
        g.name = QStringLiteral("grupo");
        g.fields = {campo};
        g.pageBreakBefore = p.quebra;
        r.groups.append(g);
        Band cg(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, 6, 0);
        cg.add(Element::column(QStringLiteral("GRUPO"), QRectF(0, 1, w, 4)).withFont(rot));
        r.addBand(cg);
    }

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(xs[0], 0.3, 20, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(xs[1], 0.3, 95, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("CPF"), QRectF(xs[2], 0.3, 30, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("MARGEM"), QRectF(xs[3], 0.3, 40, 4), QStringLiteral("###,###,###,##0.00"),
                            Align::Right)
                .withFont(txt));
    r.addBand(det);
    return r;
}

report::Document TRptMargemConsig::documento(const FuncaoGeral::DbCtx& c, std::shared_ptr<LeitorMargemConsig> leitor,
                                             const ParametrosRptMargemConsig& p, const QDateTime& quando,
                                             report::PageStorage armazenamento)
{
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    return report::layout(definicao(entidade, p, quando), cursorMargemConsig(std::move(leitor), p.agrupamento), nullptr, armazenamento);
}

} // namespace loans::reports
