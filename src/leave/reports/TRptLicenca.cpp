#include "leave/reports/TRptLicenca.h"

#include "leave/RelatorioAfastamentos.h"

#include "data/reports/EntidadeRelatorio.h"

namespace leave::reports {

namespace {

QString textoLicenca(const report::Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return report::keyText(v);
}

} // namespace

report::DataSource TRptLicenca::linhas(FuncaoGeral::QryTemp& q)
{
    const QStringList colunas = colunasAfastamentos();
    report::DataSource rows(colunas);
    while (q.next()) {
        std::vector<report::Value> v;
        for (const QString& c : colunas)
            v.push_back(data::valorRelatorio(q.value(c)));
        rows.appendRow(std::move(v));
    }
    return rows;
}

report::Report TRptLicenca::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("LICENÇAS");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);

    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    struct Coluna
    {
        const char* titulo;
        double x;
        double largura;
    };
    const Coluna cols[] = {{"MATRÍCULA", 1, 20}, {"NOME", 22, 62}, {"CARGO", 85, 62}, {"Dta. INÍCIO", 149, 20},
                           {"Dta. FIM", 170, 20}};

    Group tipo;
    tipo.name = QStringLiteral("tipo");
    tipo.fields = QStringList{QStringLiteral("COD_AFAST")};
    r.groups << tipo;

    Band gh(QStringLiteral("tipoHeader"), BandKind::GroupHeader, 12, 0);
    gh.repeatOnNewPage = true;
    gh.add(Element::label(QStringLiteral("TIPO:"), QRectF(1, 1.5, 12, 4.5)).withFont(Font::arial(9, true)));
    gh.add(Element::column(QStringLiteral("T_AFAST"), QRectF(14, 1.5, w - 15, 4.5)).withFont(Font::arial(9, true)));
    gh.add(Element::box(QRectF(0, 6.5, w, 5), 0.2, QColor(225, 225, 225)));
    for (const Coluna& c : cols)
        gh.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x, 7, c.largura, 4)).withFont(titulo));
    r.addBand(gh);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(cols[0].x, 0.3, cols[0].largura, 4)).withFont(corpo));
    det.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    return textoLicenca(d.value(row, QStringLiteral("NOME"))).left(30);
                },
                QRectF(cols[1].x, 0.3, cols[1].largura, 4))
                .withFont(corpo)
                .named(QStringLiteral("nome")));
    det.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    return (textoLicenca(d.value(row, QStringLiteral("CCARGO"))) + QLatin1Char('-')
                            + textoLicenca(d.value(row, QStringLiteral("CNOME"))))
                        .left(30);
                },
                QRectF(cols[2].x, 0.3, cols[2].largura, 4))
                .withFont(corpo)
                .named(QStringLiteral("cargo")));
    det.add(Element::column(QStringLiteral("DATA_INICIAL"), QRectF(cols[3].x, 0.3, cols[3].largura, 4),
                            QStringLiteral("dd/mm/yyyy"))
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("DATA_FINAL"), QRectF(cols[4].x, 0.3, cols[4].largura, 4),
                            QStringLiteral("dd/mm/yyyy"))
                .withFont(corpo));
    r.addBand(det);
    return r;
}

} // namespace leave::reports
