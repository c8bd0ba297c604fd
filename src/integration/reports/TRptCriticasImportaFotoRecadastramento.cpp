#include "integration/reports/TRptCriticasImportaFotoRecadastramento.h"

#include "platform/report/PageFrame.h"

namespace integration::reports {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

report::Report TRptCriticasImportaFotoRecadastramento(const report::EntityInfo& entidade)
{
    report::Report r;
    r.title = QStringLiteral("CRÍTICAS IMPORTAÇÃO RECADASTRAMENTO");
    r.page = report::PageSetup::a4().margins(10, 8, 10, 8);
    report::FrameOptions fo;
    fo.title = QStringLiteral("CRÍTICAS IMPORTAÇÃO RECADASTRAMENTO");
    report::addPageFrame(r, entidade, fo);
    const double w = r.width();
    report::Group g;
    g.name = QStringLiteral("pessoa");
    g.fields = {QStringLiteral("MATRICULA"), QStringLiteral("NOME")};
    r.groups << g;
    Band cab(QStringLiteral("pessoa"), BandKind::GroupHeader, 6, 0);
    cab.add(Element::column(QStringLiteral("ERRO"), QRectF(0, 1, w, 5)).withFont(Font::arial(9, true)));
    r.addBand(cab);
    Band det(QStringLiteral("problema"), BandKind::Detail, 5);
    det.add(Element::column(QStringLiteral("DESC_ERRO"), QRectF(6, 0.5, w - 6, 4.5)).withFont(Font::arial(9)));
    r.addBand(det);
    return r;
}

report::DataSource dadosCriticasFotos(const std::vector<CriticaFoto>& criticas)
{
    report::DataSource d({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("ERRO"),
                          QStringLiteral("DESC_ERRO")});
    for (const CriticaFoto& c : criticas)
        d.appendRow({report::Value(c.matricula), report::Value(c.nome), report::Value(c.erro), report::Value(c.descErro)});
    return d;
}

} // namespace integration::reports
