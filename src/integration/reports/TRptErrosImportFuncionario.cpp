#include "integration/reports/TRptErrosImportFuncionario.h"

namespace integration::reports {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

report::Report TRptErrosImportFuncionario()
{
    report::Report r;
    r.title = QStringLiteral("Relatório de Erros");
    r.page = report::PageSetup::a4().margins(10, 10, 10, 10);
    const double w = r.width();
    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 12);
    cab.add(Element::label(QStringLiteral("Relatório de Erros"), QRectF(0, 2, w, 8), report::Align::Center)
                .withFont(Font::arial(14, true)));
    r.addBand(cab);
    Band func(QStringLiteral("funcionario"), BandKind::Detail, 6);
    func.add(Element::label(QStringLiteral("Funcionário:"), QRectF(0, 1, 24, 5)).withFont(Font::arial(9, true)));
    func.add(Element::column(QStringLiteral("FUNCIONARIO"), QRectF(25, 1, w - 85, 5)).withFont(Font::arial(9)));
    func.add(Element::label(QStringLiteral("Matrícula:"), QRectF(w - 55, 1, 20, 5)).withFont(Font::arial(9, true)));
    func.add(Element::column(QStringLiteral("MATRICULA"), QRectF(w - 34, 1, 34, 5)).withFont(Font::arial(9)));
    r.addBand(func);
    Band msg(QStringLiteral("mensagem"), BandKind::Detail, 6);
    msg.add(Element::label(QStringLiteral("Mensagem:"), QRectF(0, 0.5, 24, 5)).withFont(Font::arial(9, true)));
    msg.add(Element::memo(QString(), QRectF(25, 0.5, w - 25, 5), QStringLiteral("MENSAGEM")).withFont(Font::arial(9)));
    r.addBand(msg);
    return r;
}

report::DataSource dadosErrosImportFuncionario(const std::vector<ErroImportacao>& erros)
{
    report::DataSource d({QStringLiteral("MATRICULA"), QStringLiteral("FUNCIONARIO"), QStringLiteral("MENSAGEM")});
    for (const ErroImportacao& e : erros)
        d.appendRow({report::Value(e.matricula), report::Value(e.funcionario), report::Value(e.mensagem)});
    return d;
}

} // namespace integration::reports
