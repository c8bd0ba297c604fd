/*
 * Turns a list of SEFIP findings into a laid-out report: dados reduces each finding to a row of
 * four text columns, definicao describes the page and the bands that print those columns, and
 * documento joins the two through report::layout. Rows and bands are tied together by column name
 * alone, so a rename has to be made in both methods.
 */
#include "federal/reports/TRptErrosSefip.h"

#include "data/reports/EntidadeRelatorio.h"

namespace federal::reports {

report::Report TRptErrosSefip::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO DE ERROS E AVISOS DO SEFIP");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    r.title = QStringLiteral("Relatório de Erros");
    // The frame's elements exist only once addPageFrame has run, so the system line can be
    // replaced from here on; when the frame has no such element, nothing changes.
    if (Element* s = r.element(kFrameHeader, QStringLiteral("frameSystem")))
        s->text = QStringLiteral("ZEVOROZOZE - FOLHA DE PAGAMENTO");
    const double w = r.width();
    const Font negrito = Font::arial(9, true);
    const Font corpo = Font::arial(8);

    Group g;
    g.name = QStringLiteral("matricula");
    // A new group starts when MATRICULA differs from the row before, and dados does not sort: rows
    // in the order A, B, A give three headed groups, not two.
    g.fields = {QStringLiteral("MATRICULA")};
    r.groups << g;

    Band cab(QStringLiteral("matriculaHeader"), BandKind::GroupHeader, 12, 0);
    cab.add(Element::column(QStringLiteral("ROTULO"), QRectF(0, 1, 22, 5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("MATRICULA"), QRectF(23, 1, 25, 5)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("NOME:"), QRectF(50, 1, 14, 5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("NOME"), QRectF(64, 1, w - 64, 5)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Erro(s)/Aviso(s):"), QRectF(0, 6.5, 60, 5)).withFont(negrito));
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::memo(QString(), QRectF(8, 0.3, w - 8, 4), QStringLiteral("MENSAGEM")).withFont(corpo));
    r.addBand(det);

    Band rod(QStringLiteral("matriculaFooter"), BandKind::GroupFooter, 2, 0);
    rod.add(Element::hline(0, 1, w));
    r.addBand(rod);
    return r;
}

report::DataSource TRptErrosSefip::dados(const std::vector<ErroSefip>& erros)
{
    report::DataSource d({QStringLiteral("ROTULO"), QStringLiteral("MATRICULA"), QStringLiteral("NOME"),
                          QStringLiteral("MENSAGEM")});
    for (const ErroSefip& e : erros) {
        if (e.matricula.isEmpty() && e.nome.isEmpty() && e.mensagem.isEmpty())
            continue;
        // Only these two exact values get a header label; an entry with a message but no
        // registration still prints "Matrícula".
        const QString rotulo = e.matricula == QLatin1String("HE00001")   ? QStringLiteral("Header 2")
                               : e.matricula == QLatin1String("HA00001") ? QStringLiteral("Header 1")
                                                                          : QStringLiteral("Matrícula");
        QString mensagem = e.mensagem;
        mensagem.replace(QChar(13), QChar(10));
        d.appendRow({report::Value(rotulo), report::Value(e.matricula), report::Value(e.nome), report::Value(mensagem)});
    }
    return d;
}

report::Document TRptErrosSefip::documento(const FuncaoGeral::DbCtx& c, const std::vector<ErroSefip>& erros)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true)), dados(erros));
}

} // namespace federal::reports
