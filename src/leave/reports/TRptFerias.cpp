#include "leave/reports/TRptFerias.h"

namespace leave::reports {

report::Report TRptFerias::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    EntityInfo semLogo = entidade;
    semLogo.logo.clear();
    FrameOptions fo;
    fo.title = QStringLiteral("ESTATÍSTICA DE FÉRIAS");
    addPageFrame(r, semLogo, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font cor = Font::arial(8);
    const Font mono = Font::courier(8);
    const double xs[] = {2, 40, 80, 120};
    const QString caps[] = {QStringLiteral("Início P/Aquisitivo"), QStringLiteral("Fim P/Aquisitivo"),
                            QStringLiteral("Início P/Gozo"), QStringLiteral("Fim P/Gozo")};

    Group lot;
    lot.name = QStringLiteral("lotacao");
    lot.fields = {QStringLiteral("LNOME")};
    Group vin;
    vin.name = QStringLiteral("vinculo");
    vin.fields = {QStringLiteral("MATRICULA")};
    r.groups << lot << vin;

    Band cabLot(QStringLiteral("cabLotacao"), BandKind::GroupHeader, 8, 0);
    cabLot.add(Element::box(QRectF(0, 1, w, 6), 0.2, QColor(225, 225, 225)));
    cabLot.add(Element::label(QStringLiteral("ÓRGÃO:"), QRectF(1, 1.7, 15, 4.5)).withFont(rot));
    cabLot.add(Element::expr([](const DataSource& d, int row) -> Value {
                   return formatValue(d.value(row, QStringLiteral("ONOME"))) + QStringLiteral(" - ")
                          + formatValue(d.value(row, QStringLiteral("LNOME")));
               }, QRectF(16, 1.7, w - 17, 4.5)).withFont(rot));
    r.addBand(cabLot);

    Band cabVin(QStringLiteral("cabVinculo"), BandKind::GroupHeader, 21, 1);
    cabVin.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 1, 18, 4.5)).withFont(rot));
    cabVin.add(Element::column(QStringLiteral("NOME"), QRectF(19, 1, 90, 4.5)).withFont(rot));
    cabVin.add(Element::label(QStringLiteral("Cargo:"), QRectF(0, 5.5, 12, 4.5)).withFont(rot));
    cabVin.add(Element::column(QStringLiteral("CNOME"), QRectF(12, 5.5, 70, 4.5)).withFont(cor));
    cabVin.add(Element::label(QStringLiteral("Vínculo:"), QRectF(84, 5.5, 14, 4.5)).withFont(rot));
    cabVin.add(Element::column(QStringLiteral("VNOME"), QRectF(98, 5.5, 40, 4.5)).withFont(cor));
    cabVin.add(Element::label(QStringLiteral("Fonte:"), QRectF(140, 5.5, 12, 4.5)).withFont(rot));
    cabVin.add(Element::column(QStringLiteral("NFONTE"), QRectF(152, 5.5, w - 152, 4.5)).withFont(cor));
    cabVin.add(Element::label(QStringLiteral("Férias Gozadas"), QRectF(0, 11, 60, 4.5)).withFont(rot));
    for (int i = 0; i < 4; ++i)
        cabVin.add(Element::label(caps[i], QRectF(xs[i], 16, 38, 4.5)).withFont(rot));
    r.addBand(cabVin);

    // One line per vacation on record; a bond without records has a row with none.
    Band det(QStringLiteral("gozadas"), BandKind::Detail, 4.5);
    const QString colunas[] = {QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI"), QStringLiteral("GOZOINI"),
                               QStringLiteral("GOZOFIM")};
    for (int i = 0; i < 4; ++i)
        det.add(Element::column(colunas[i], QRectF(xs[i], 0.2, 38, 4), QStringLiteral("dd/mm/yyyy")).withFont(cor));
    det.beforePrint = [](PrintContext& ctx) { ctx.print = !isNull(ctx.value(QStringLiteral("CODIGO"))); };
    r.addBand(det);

    Band aGozar(QStringLiteral("aGozar"), BandKind::GroupFooter, 16, 1);
    aGozar.add(Element::label(QStringLiteral("Férias a Gozar"), QRectF(0, 1, 60, 4.5)).withFont(rot));
    for (int i = 0; i < 4; ++i)
        aGozar.add(Element::label(caps[i], QRectF(xs[i], 5.5, 38, 4.5)).withFont(rot));
    aGozar.add(Element::memo(QString(), QRectF(xs[0], 10.5, w - xs[0], 4), QStringLiteral("A_GOZAR")).withFont(mono));
    r.addBand(aGozar);

    Band afast(QStringLiteral("afastamentos"), BandKind::GroupFooter, 16, 1);
    afast.add(Element::label(QStringLiteral("Afastamentos s/direito a Férias"), QRectF(0, 1, 80, 4.5)).withFont(rot));
    afast.add(Element::label(QStringLiteral("Data Inicial"), QRectF(xs[0], 5.5, 38, 4.5)).withFont(rot));
    afast.add(Element::label(QStringLiteral("Data Final"), QRectF(xs[1], 5.5, 38, 4.5)).withFont(rot));
    afast.add(Element::label(QStringLiteral("Descrição"), QRectF(xs[2], 5.5, 60, 4.5)).withFont(rot));
    afast.add(Element::memo(QString(), QRectF(xs[0], 10.5, w - xs[0], 4), QStringLiteral("AFASTAMENTOS")).withFont(mono));
    afast.borderBottom = true;
    r.addBand(afast);
    return r;
}

} // namespace leave::reports
