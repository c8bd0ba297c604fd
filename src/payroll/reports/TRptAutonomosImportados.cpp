#include "payroll/reports/TRptAutonomosImportados.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

namespace payroll::reports {

report::DataSource TRptAutonomosImportados::linhas(const FuncaoGeral::DbCtx& c)
{
    report::DataSource rows({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("PIS"),
                             QStringLiteral("CATEGORIA"), QStringLiteral("CBO"), QStringLiteral("REMUNERACAO")});
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT CODIGO, SUBSTRING(NOME FROM 1 FOR 36) AS NOME, PIS, CASE WHEN "
                                          "CATEGORIA = 0 THEN '00' ELSE CAST(CATEGORIA AS VARCHAR(11)) END AS CATEGORIA, "
                                          "CBO, REMUNERACAO FROM AUTONOMOS_IMPORTADOS ORDER BY CODIGO"),
                           {}, true, c.env);
    while (q.next()) {
        std::vector<report::Value> v;
        for (const QString& col : rows.columns())
            v.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(v));
    }
    q.close();
    return rows;
}

TRptAutonomosImportados::Assinaturas TRptAutonomosImportados::assinaturas(const FuncaoGeral::DbCtx& c)
{
    Assinaturas a;
    db::Query q(c.tx, QStringLiteral("SELECT FIRST 1 ASS_RESP_FOLHA, CARGO_RESP_FOLHA, ASS_RESP_CONTABIL, "
                                     "CARGO_RESP_CONTABIL FROM PARAMS_SYSTEM"));
    q.execute();
    if (q.next()) {
        a.folha = q.value(0).toString().trimmed();
        a.cargoFolha = q.value(1).toString().trimmed();
        a.contabil = q.value(2).toString().trimmed();
        a.cargoContabil = q.value(3).toString().trimmed();
    }
    q.close();
    return a;
}

report::DataSource TRptAutonomosImportados::lista(const QStringList& mensagens)
{
    report::DataSource rows({QStringLiteral("TEXTO")});
    for (const QString& m : mensagens)
        rows.appendRow(std::vector<report::Value>{report::Value(m)});
    return rows;
}

namespace {

// A child list under its heading, attached before the summary.
report::ChildReport listaFilha(const QString& nome, const QString& titulo, const report::DataSource* dados, double w)
{
    using namespace report;
    ChildReport c;
    c.name = nome;
    c.data = dados;
    c.attachGroup = -2;
    c.visible = dados && !dados->isEmpty();
    Band cab(nome + QStringLiteral("Cab"), BandKind::ChildHeader, 9);
    cab.add(Element::label(titulo, QRectF(0, 3, w, 5), Align::Center).withFont(Font::arial(9, true)));
    Band det(nome + QStringLiteral("Det"), BandKind::ChildDetail, 4.4);
    Element e = Element::memo(QString(), QRectF(1, 0.2, w - 2, 4), QStringLiteral("TEXTO"));
    det.add(e.withFont(Font::arial(8)));
    c.bands = {cab, det};
    return c;
}

} // namespace

report::Report TRptAutonomosImportados::definicao(const report::EntityInfo& entidade, const ResultadoImportacao& r,
                                                  const Assinaturas& a, const report::DataSource& erros,
                                                  const report::DataSource& avisos)
{
    using namespace report;
    Report rep;
    rep.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("RELATÓRIO DE AUTÔNOMOS IMPORTADOS");
    addPageFrame(rep, entidade, fo);
    const double w = rep.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    const QString mascara = QStringLiteral("##,#0.00");

    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cab.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("PIS/PASEP"), QRectF(1, 1.5, 28, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("Nome do Autônomo"), QRectF(31, 1.5, 80, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("Categoria"), QRectF(113, 1.5, 20, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("CBO"), QRectF(135, 1.5, 18, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("Remuneração"), QRectF(w - 36, 1.5, 35, 4), Align::Right).withFont(rot));
    rep.addBand(cab);
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("PIS"), QRectF(1, 0.3, 28, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(31, 0.3, 80, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("CATEGORIA"), QRectF(113, 0.3, 20, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("CBO"), QRectF(135, 0.3, 18, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("REMUNERACAO"), QRectF(w - 36, 0.3, 35, 4), mascara, Align::Right)
                .withFont(txt));
    rep.addBand(det);

    // Totals, declaration and signatures close the imported rows (a group over all of them),
    // before the lists of errors and warnings.
    Group todos;
    todos.name = QStringLiteral("todos");
    rep.groups.append(todos);
    Band tot(QStringLiteral("totais"), BandKind::GroupFooter, 92, 0);
    tot.add(Element::hline(0, 0.5, w));
    const std::pair<const char*, sys::Currency> totais[] = {
        {"TOTAL REMUNERAÇÃO:", r.totalRemuneracao}, {"BASE DE CÁLCULO:", r.baseCalculo},
        {"PATRONAL(20%):", r.patronal()},         {"SEGURADO(11%):", r.segurado()},
        {"TOTAL A RECEBER:", r.totalReceber()}};
    double y = 2;
    for (const auto& [titulo, valor] : totais) {
        tot.add(Element::label(QString::fromUtf8(titulo), QRectF(w - 100, y, 60, 4), Align::Right).withFont(rot));
        tot.add(Element::label(formatNumber(valor, mascara), QRectF(w - 36, y, 35, 4), Align::Right).withFont(txt));
        y += 5;
    }
    y += 4;
    const char* const declaracao[] = {
        "Declaramos para os devidos fins que as informações importadas do sistema de",
        "contabilidade para a geração da GFIP são verdadeiras e autênticas.", "",
        "Nada mais a declarar, e ciente das responsabilidades pelas informações ", "prestadas, firmamos a presente."};
    for (const char* linha : declaracao) {
        tot.add(Element::label(QString::fromUtf8(linha), QRectF(10, y, w - 20, 4)).withFont(txt));
        y += 5;
    }
    y += 14;
    auto assinatura = [&](double x, const QString& nome, const QString& cargo) {
        if (nome.isEmpty() || cargo.isEmpty())
            return;
        tot.add(Element::hline(x, y, 75));
        tot.add(Element::label(nome, QRectF(x, y + 1, 75, 4), Align::Center).withFont(txt));
        tot.add(Element::label(cargo, QRectF(x, y + 5, 75, 4), Align::Center).withFont(txt));
    };
    assinatura(10, a.folha, a.cargoFolha);
    assinatura(w - 85, a.contabil, a.cargoContabil);
    rep.addBand(tot);

    rep.children.append(listaFilha(QStringLiteral("erros"), QStringLiteral("RELATÓRIO DE ERROS"), &erros, w));
    rep.children.append(listaFilha(QStringLiteral("avisos"), QStringLiteral("RELATÓRIO DE AVISOS"), &avisos, w));
    return rep;
}

report::Report TRptAutonomosImportados::definicaoErros(const report::EntityInfo& entidade)
{
    using namespace report;
    Report rep;
    rep.title = QStringLiteral("Relatório de erros nos autônomos");
    rep.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("ERROS AO IMPORTAR AUTÔNOMOS");
    addPageFrame(rep, entidade, fo);
    const double w = rep.width();
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 9);
    cab.add(Element::label(QStringLiteral("ERROS OCORRIDOS DURANTE A IMPORTAÇÃO"), QRectF(0, 2, w, 5), Align::Center)
                .withFont(Font::arial(9, true)));
    rep.addBand(cab);
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.4);
    Element e = Element::memo(QString(), QRectF(1, 0.2, w - 2, 4), QStringLiteral("TEXTO"));
    det.add(e.withFont(Font::arial(8)));
    rep.addBand(det);
    return rep;
}

} // namespace payroll::reports
