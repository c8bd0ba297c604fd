#include "loans/reports/TRptComparativoValoresConsig.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"

namespace loans::reports {

namespace {
namespace rpt_comparativo_consig_impl {

const QString kMascara = QStringLiteral("###,###,##0.00");

QRectF px(double x, double y, double w, double h) { return report::pxRect(x, y, w, h); }

} // namespace rpt_comparativo_consig_impl
} // namespace

report::Report TRptComparativoValoresConsig::definicao(const report::EntityInfo& entidade, const QDateTime& quando)
{
    using namespace report;
    using namespace rpt_comparativo_consig_impl;
    Report r;
    r.page = PageSetup::letter();
    if (quando.isValid())
        r.printedAt = quando;
    FrameOptions fo;
    fo.title = QStringLiteral("COMPARATIVO DE VALORES CONSIGNADOS");
    fo.showOperator = true;
    addPageFrame(r, entidade, fo);
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);

    // The filter captions this report shares with the filtered ones: nothing filters it.
    Band filtros(QStringLiteral("filtros"), BandKind::PageHeader, pxToMm(66));
    const char* titulos[] = {"ÓRGÃO:", "FONTE:", "SETOR:", "LOTAÇÃO:", "CARGO:", "DEPTO:"};
    for (int i = 0; i < 6; ++i)
        filtros.add(Element::label(QString::fromUtf8(titulos[i]), px((i % 2) * 360, 2 + (i / 2) * 14, 80, 14)).withFont(rot));
    filtros.add(Element::hline(0, pxToMm(46), r.width()));
    filtros.add(Element::label(QStringLiteral("MATRÍCULA"), px(0, 48, 70, 14)).withFont(rot));
    filtros.add(Element::label(QStringLiteral("NOME"), px(72, 48, 250, 14)).withFont(rot));
    filtros.add(Element::label(QStringLiteral("CPF"), px(326, 48, 90, 14)).withFont(rot));
    filtros.add(Element::label(QStringLiteral("VALOR CSV"), px(420, 48, 150, 14), Align::Right).withFont(rot));
    filtros.add(Element::label(QStringLiteral("VALOR TXT"), px(575, 48, 150, 14), Align::Right).withFont(rot));
    r.addBand(filtros);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, pxToMm(16));
    det.add(Element::column(QStringLiteral("MATRICULA"), px(0, 1, 70, 14)).withFont(txt));
    det.add(Element::column(QStringLiteral("NOME"), px(72, 1, 250, 14)).withFont(txt));
    det.add(Element::column(QStringLiteral("CPF"), px(326, 1, 90, 14)).withFont(txt));
    det.add(Element::column(QStringLiteral("VALOR_CSV"), px(420, 1, 150, 14), kMascara, Align::Right).withFont(txt));
    det.add(Element::column(QStringLiteral("VALOR_TXT"), px(575, 1, 150, 14), kMascara, Align::Right).withFont(txt));
    r.addBand(det);

    for (const char* campo : {"VALOR_CSV", "VALOR_TXT"}) {
        Aggregate a;
        a.name = QStringLiteral("SOMA_") + QString::fromLatin1(campo);
        a.field = QString::fromLatin1(campo);
        r.aggregates.append(a);
    }
    Band total(QStringLiteral("total"), BandKind::Summary, pxToMm(22));
    total.add(Element::hline(pxToMm(420), pxToMm(1), pxToMm(305)));
    total.add(Element::label(QStringLiteral("TOTAL"), px(326, 4, 90, 14)).withFont(rot));
    total.add(Element::sum(QStringLiteral("SOMA_VALOR_CSV"), px(420, 4, 150, 14), kMascara).withFont(rot));
    total.add(Element::sum(QStringLiteral("SOMA_VALOR_TXT"), px(575, 4, 150, 14), kMascara).withFont(rot));
    r.addBand(total);
    return r;
}

report::Document TRptComparativoValoresConsig::documento(const report::EntityInfo& entidade,
                                                         const std::vector<ComparacaoConsig>& linhas,
                                                         const QDateTime& quando, report::PageStorage armazenamento)
{
    using report::Value;
    report::DataSource d({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CPF"),
                          QStringLiteral("VALOR_CSV"), QStringLiteral("VALOR_TXT")});
    for (const ComparacaoConsig& l : linhas)
        d.appendRow({Value(l.matricula), Value(l.nome), Value(l.cpf), Value(l.valorCsv), Value(l.valorTxt)});
    return report::layout(definicao(entidade, quando), d, nullptr, armazenamento);
}

report::Document TRptComparativoValoresConsig::documento(const FuncaoGeral::DbCtx& c,
                                                         const std::vector<ComparacaoConsig>& linhas)
{
    return documento(data::entidadeRelatorio(c, true), linhas);
}

} // namespace loans::reports
