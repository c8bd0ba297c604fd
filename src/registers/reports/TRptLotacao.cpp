#include "registers/reports/TRptLotacao.h"

#include "data/reports/EntidadeRelatorio.h"

namespace registers::reports {

report::DataSource TRptLotacao::linhas(const FuncaoGeral::DbCtx& c)
{
    report::DataSource rows({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TOTAL_FUNC")});
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT L.CODIGO,L.NOME,COUNT(VF.MATRICULA) TOTAL_FUNC  FROM LOTACAO L,"
                                          "VINCULOS_FUNCIONARIO VF WHERE VF.LOTACAO = L.CODIGO GROUP BY L.CODIGO,L.NOME "
                                          "ORDER BY L.CODIGO"),
                           {}, false, c.env);
    while (q.next())
        rows.appendRow(std::vector<report::Value>{report::Value(q.value(QStringLiteral("CODIGO")).toInt()),
                                                  report::Value(q.value(QStringLiteral("NOME")).toString().trimmed()),
                                                  report::Value(q.value(QStringLiteral("TOTAL_FUNC")).toInt())});
    q.close();
    return rows;
}

report::EntityInfo TRptLotacao::entidade(const FuncaoGeral::DbCtx& c)
{
    return data::entidadeRelatorio(c, false);
}

report::Report TRptLotacao::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("LISTAGEM DE LOTAÇÕES");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cab.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("CÓDIGO"), QRectF(1, 1.5, 20, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("DESCRIÇÃO"), QRectF(24, 1.5, w - 60, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Nº FUNCIONÁRIOS"), QRectF(w - 35, 1.5, 34, 4), Align::Right).withFont(titulo));
    r.addBand(cab);
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("CODIGO"), QRectF(1, 0.3, 20, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(24, 0.3, w - 60, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("TOTAL_FUNC"), QRectF(w - 35, 0.3, 34, 4), QStringLiteral("#,##0"), Align::Right)
                .withFont(corpo));
    r.addBand(det);
    return r;
}

report::Document TRptLotacao::documento(const FuncaoGeral::DbCtx& c)
{
    return report::layout(definicao(entidade(c)), linhas(c));
}

} // namespace registers::reports
