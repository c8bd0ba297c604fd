#include "data/reports/TRptInconsistencias.h"

#include "data/reports/EntidadeRelatorio.h"

namespace data::reports {

report::Report TRptInconsistencias::definicao(const report::EntityInfo& entidade, const QString& tipo)
{
    using namespace report;
    const bool porCpf = tipo == QLatin1String("2");
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font negrito = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    if (!porCpf) {
        Group orgao;
        orgao.name = QStringLiteral("orgao");
        orgao.fields = {QStringLiteral("CD_ORGAO")};
        orgao.pageBreakBefore = true;
        r.groups << orgao;
        Group setor;
        setor.name = QStringLiteral("setor");
        setor.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
        r.groups << setor;
        Band bo(QStringLiteral("orgaoHeader"), BandKind::GroupHeader, 6, 0);
        bo.add(Element::column(QStringLiteral("CD_ORGAO"), QRectF(0, 1, 15, 4)).withFont(negrito));
        bo.add(Element::column(QStringLiteral("ORGAO"), QRectF(16, 1, w - 16, 4)).withFont(negrito));
        bo.add(Element::hline(0, 5.6, w));
        r.addBand(bo);
        Band bs(QStringLiteral("setorHeader"), BandKind::GroupHeader, 6, 1);
        bs.add(Element::column(QStringLiteral("CD_SETOR"), QRectF(0, 1, 15, 4)).withFont(negrito));
        bs.add(Element::column(QStringLiteral("SETOR"), QRectF(16, 1, w - 16, 4)).withFont(negrito));
        bs.add(Element::hline(0, 5.6, w));
        r.addBand(bs);
    }
    Group pessoa;
    pessoa.name = QStringLiteral("vinculo");
    pessoa.fields = porCpf ? QStringList{QStringLiteral("CPF")}
                           : QStringList{QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR"), QStringLiteral("MATRICULA")};
    r.groups << pessoa;
    const int nivel = int(r.groups.size()) - 1;
    Band bv(QStringLiteral("vinculoHeader"), BandKind::GroupHeader, 5, nivel);
    if (!porCpf)
        bv.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 0.5, 22, 4)).withFont(corpo));
    bv.add(Element::column(QStringLiteral("NOME"), QRectF(24, 0.5, w - 90, 4)).withFont(porCpf ? negrito : corpo));
    bv.add(Element::column(porCpf ? QStringLiteral("CPF") : QStringLiteral("CARGO"), QRectF(w - 64, 0.5, 64, 4))
               .withFont(corpo));
    r.addBand(bv);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    const QString campo = porCpf ? QStringLiteral("ERRO") : QStringLiteral("INCONSISTENCIA");
    det.add(Element::memo(QString(), QRectF(6, 0.3, w - 6, 4), campo).withFont(corpo));
    r.addBand(det);

    Band fim(QStringLiteral("vinculoFooter"), BandKind::GroupFooter, 2, nivel);
    fim.add(Element::hline(0, 1, w));
    r.addBand(fim);
    return r;
}

report::Document TRptInconsistencias::documento(const FuncaoGeral::DbCtx& c, const QString& tipo,
                                                const report::DataSource& rows)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), tipo), rows);
}

} // namespace data::reports
