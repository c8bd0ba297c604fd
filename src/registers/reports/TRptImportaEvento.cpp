#include "registers/reports/TRptImportaEvento.h"

#include "data/reports/EntidadeRelatorio.h"

namespace registers::reports {

namespace {

QString texto(const report::Value& v)
{
    const QString* s = std::get_if<QString>(&v);
    return s ? *s : QString();
}

} // namespace

report::DataSource TRptImportaEvento::linhas(const std::vector<EntradaImportacao>& entradas)
{
    report::DataSource rows({QStringLiteral("EVENTO"), QStringLiteral("MATRICULA"), QStringLiteral("NOME"),
                             QStringLiteral("CPF"), QStringLiteral("VALOR"), QStringLiteral("VALOR_IMPORTADO"),
                             QStringLiteral("STATUS"), QStringLiteral("REF")});
    for (const EntradaImportacao& e : entradas)
        rows.appendRow(std::vector<report::Value>{
            report::Value(e.evento), report::Value(e.matricula), report::Value(e.nome), report::Value(e.cpf),
            report::Value(e.valor), e.valorImportado ? report::Value(*e.valorImportado) : report::Value(),
            report::Value(e.status), report::Value(e.ref)});
    return rows;
}

report::Report TRptImportaEvento::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("IMPORTAÇÃO DE EVENTOS");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font negrito = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    Band folha(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 6);
    folha.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(0, 1, w, 4), Align::Center).withFont(negrito));
    r.addBand(folha);

    Group g;
    g.name = QStringLiteral("evento");
    g.fields = {QStringLiteral("EVENTO")};
    r.groups << g;
    Band gh(QStringLiteral("groupHeader"), BandKind::GroupHeader, 12, 0);
    gh.add(Element::box(QRectF(0, 0.8, w, 5), 0.2, QColor(225, 225, 225)));
    gh.add(Element::column(QStringLiteral("EVENTO"), QRectF(1, 1.3, w - 2, 4)).withFont(negrito));
    const double xValor = w - 110, xSit = w - 80, xCpf = w - 48, xRef = w - 20;
    gh.add(Element::label(QStringLiteral("Matrícula - Nome"), QRectF(1, 7, xValor - 30, 4)).withFont(negrito));
    gh.add(Element::label(QStringLiteral("Valor"), QRectF(xValor - 25, 7, 25, 4), Align::Right).withFont(negrito));
    gh.add(Element::label(QStringLiteral("Situação"), QRectF(xSit, 7, 30, 4)).withFont(negrito));
    gh.add(Element::label(QStringLiteral("CPF"), QRectF(xCpf, 7, 26, 4)).withFont(negrito));
    gh.add(Element::label(QStringLiteral("Ref"), QRectF(xRef, 7, 20, 4)).withFont(negrito));
    r.addBand(gh);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::expr(
                [](const DataSource& d, int row) {
                    return Value(texto(d.value(row, QStringLiteral("MATRICULA"))) + QStringLiteral("-")
                                 + texto(d.value(row, QStringLiteral("NOME"))));
                },
                QRectF(1, 0.3, xValor - 30, 4))
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("VALOR"), QRectF(xValor - 25, 0.3, 25, 4), QStringLiteral("###,##0.00"),
                            Align::Right)
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("STATUS"), QRectF(xSit, 0.3, 32, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("CPF"), QRectF(xCpf, 0.3, 26, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("REF"), QRectF(xRef, 0.3, 20, 4)).withFont(corpo));
    r.addBand(det);

    auto total = [](const QString& nome, const QString& campo) {
        Aggregate a;
        a.name = nome;
        a.expression = [campo](const DataSource& d, int row) {
            const Value& v = d.value(row, campo);
            return isNull(v) ? Value(sys::Currency()) : v;
        };
        return a;
    };
    r.aggregates << total(QStringLiteral("importado"), QStringLiteral("VALOR_IMPORTADO"))
                 << total(QStringLiteral("arquivo"), QStringLiteral("VALOR"));
    Band tot(QStringLiteral("summary"), BandKind::Summary, 12);
    tot.add(Element::hline(0, 0.8, w, 0.4));
    tot.add(Element::label(QStringLiteral("Total Importado :"), QRectF(xValor - 70, 2, 40, 4.5)).withFont(negrito));
    tot.add(Element::sum(QStringLiteral("importado"), QRectF(xValor - 35, 2, 35, 4.5), QStringLiteral("###,##0.00"))
                .withFont(negrito));
    tot.add(Element::label(QStringLiteral("Total Arquivo :"), QRectF(xValor - 70, 7, 40, 4.5)).withFont(negrito));
    tot.add(Element::sum(QStringLiteral("arquivo"), QRectF(xValor - 35, 7, 35, 4.5), QStringLiteral("###,##0.00"))
                .withFont(negrito));
    r.addBand(tot);
    return r;
}

report::Document TRptImportaEvento::documento(const FuncaoGeral::DbCtx& c, const std::vector<EntradaImportacao>& entradas)
{
    return report::layout(definicao(data::entidadeRelatorio(c, false)), linhas(entradas));
}

} // namespace registers::reports
