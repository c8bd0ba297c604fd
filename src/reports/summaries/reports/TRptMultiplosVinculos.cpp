#include "reports/summaries/reports/TRptMultiplosVinculos.h"

namespace summaries::reports {

report::Report TRptMultiplosVinculos::definicao(const report::EntityInfo& entidade, const QString& operador)
{
    using namespace report;
    const QString mascara = QStringLiteral("###,##0.00");
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(8, 8, 8, 8);
    r.operatorName = operador;
    FrameOptions fo;
    fo.title = QStringLiteral("FUNCIONÁRIOS COM MÚLTIPLOS VÍNCULOS");
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.showOperator = true;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(8);
    const Font negrito = Font::arial(8, true);
    const double h = 4.2;

    struct Coluna
    {
        const char* titulo;
        const char* campo;
        double x, largura;
        bool valor;
    };
    const double v = 24; // an amount's width
    const double x0 = w - 5 * v;
    const Coluna colunas[] = {
        {"Matrícula", "MATRICULA", 0, 18, false},   {"Nome", "NOME", 19, 70, false},
        {"Cargo", "CARGO", 90, 52, false},          {"Setor", "SETOR", 143, x0 - 144, false},
        {"Rem.", "REMUNERACAO", x0, v, true},       {"Inss", "INSS", x0 + v, v, true},
        {"Irrf", "IRRF", x0 + 2 * v, v, true},      {"Líquido", "LIQUIDO", x0 + 3 * v, v, true},
        {"PM", "PM", x0 + 4 * v, v, true}};

    Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, h + 1.2);
    for (const Coluna& c : colunas)
        cab.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x, 0.3, c.largura, h),
                               c.valor ? Align::Right : Align::Left)
                    .withFont(negrito));
    cab.add(Element::hline(0, h + 0.8, w));
    r.addBand(cab);

    Group pessoa;
    pessoa.name = QStringLiteral("pessoa");
    pessoa.fields = {QStringLiteral("CD_FUNCIONA")};
    r.groups << pessoa;

    Band det(QStringLiteral("detalhe"), BandKind::Detail, h);
    Band tot(QStringLiteral("totalPessoa"), BandKind::GroupFooter, h + 2, 0);
    tot.add(Element::label(QStringLiteral("Total"), QRectF(colunas[3].x, 0.6, 30, h)).withFont(negrito));
    for (const Coluna& c : colunas) {
        const QString campo = QString::fromLatin1(c.campo);
        if (!c.valor) {
            det.add(Element::column(campo, QRectF(c.x, 0, c.largura - 1, h)).withFont(corpo));
            continue;
        }
        det.add(Element::column(campo, QRectF(c.x, 0, c.largura, h), mascara, Align::Right).withFont(corpo));
        Aggregate a;
        a.name = QStringLiteral("T_") + campo;
        a.field = campo;
        a.resetGroup = 0;
        r.aggregates.append(a);
        tot.add(Element::hline(c.x + 2, 0.3, c.largura - 2, 0.1));
        tot.add(Element::sum(a.name, QRectF(c.x, 0.6, c.largura, h), mascara, Align::Right)
                    .withFont(negrito)
                    .named(a.name));
    }
    r.addBand(det);
    r.addBand(tot);
    return r;
}

report::Document TRptMultiplosVinculos::documento(const report::EntityInfo& entidade, const QString& operador,
                                                  const report::DataSource& linhas)
{
    // The pages go to a store on disk as they close, however many persons the list holds.
    return report::layout(definicao(entidade, operador), linhas, nullptr, report::PageStorage::TemporaryFile);
}

} // namespace summaries::reports
