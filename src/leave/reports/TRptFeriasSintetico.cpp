#include "leave/reports/TRptFeriasSintetico.h"

namespace leave::reports {

namespace {
namespace sintetico_impl {

report::RowFunction periodo(const QString& a, const QString& b)
{
    return [a, b](const report::DataSource& d, int row) -> report::Value {
        const QString ini = report::formatValue(d.value(row, a), QStringLiteral("dd/mm/yyyy"));
        const QString fim = report::formatValue(d.value(row, b), QStringLiteral("dd/mm/yyyy"));
        if (ini.isEmpty() && fim.isEmpty())
            return QString();
        return ini + QStringLiteral(" a ") + fim;
    };
}

} // namespace sintetico_impl
} // namespace

report::Report TRptFeriasSintetico::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    using namespace sintetico_impl;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("FÉRIAS");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font cor = Font::arial(8);
    Group g;
    g.name = QStringLiteral("orgao");
    g.fields = {QStringLiteral("ONOME")};
    r.groups << g;
    const double xs[] = {1, 20, 95, 140, 205, 245};
    Band cab(QStringLiteral("cabOrgao"), BandKind::GroupHeader, 13, 0);
    cab.add(Element::label(QStringLiteral("ÓRGÃO:"), QRectF(1, 1, 16, 5)).withFont(Font::arial(9, true)));
    cab.add(Element::column(QStringLiteral("ONOME"), QRectF(18, 1, w - 20, 5)).withFont(Font::arial(9, true)));
    cab.add(Element::box(QRectF(0, 7, w, 5.5), 0.2, QColor(225, 225, 225)));
    const QString caps[] = {QStringLiteral("Matríc."), QStringLiteral("Nome"), QStringLiteral("Vínculo:"),
                            QStringLiteral("Cargo:"), QStringLiteral("Período Aquisitivo"), QStringLiteral("Período de Gozo")};
    for (int i = 0; i < 6; ++i)
        cab.add(Element::label(caps[i], QRectF(xs[i], 7.5, (i < 5 ? xs[i + 1] : w) - xs[i] - 1, 4.5)).withFont(rot));
    r.addBand(cab);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(xs[0], 0.3, xs[1] - xs[0] - 1, 4)).withFont(cor));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(xs[1], 0.3, xs[2] - xs[1] - 1, 4)).withFont(cor));
    det.add(Element::column(QStringLiteral("VNOME"), QRectF(xs[2], 0.3, xs[3] - xs[2] - 1, 4)).withFont(cor));
    det.add(Element::column(QStringLiteral("CNOME"), QRectF(xs[3], 0.3, xs[4] - xs[3] - 1, 4)).withFont(cor));
    det.add(Element::expr(periodo(QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI")), QRectF(xs[4], 0.3, 39, 4)).withFont(cor));
    det.add(Element::expr(periodo(QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM")), QRectF(xs[5], 0.3, w - xs[5], 4)).withFont(cor));
    r.addBand(det);
    return r;
}

} // namespace leave::reports
