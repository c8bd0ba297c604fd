#include "courts/reports/TRptEContas.h"

#include "data/reports/EntidadeRelatorio.h"

#include <memory>

namespace courts::econtas::reports {

QString TRptEContas::titulo(const QString& tipoReg, const QString& anterior)
{
    bool ok = false;
    switch (tipoReg.trimmed().toInt(&ok)) {
    case 10:
        return QStringLiteral("Unidade Gestora");
    case 20:
        return QStringLiteral("Unidade Orçamentária");
    case 30:
        return QStringLiteral("Lotaciograma");
    case 40:
        return QStringLiteral("Funcionário");
    case 41:
        return QStringLiteral("Pagamentos");
    case 42:
        return QStringLiteral("Diárias");
    case 43:
        return QStringLiteral("Detalhamento das gratificações");
    default:
        return anterior;
    }
}

report::Report TRptEContas::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO CONSOLIDADO DA GERAÇÃO DO ECONTAS");
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();

    Group tipo;
    tipo.name = QStringLiteral("tiporeg");
    tipo.fields = {QStringLiteral("TIPOREG")};
    r.groups << tipo;

    Band cab(QStringLiteral("RLBand1"), BandKind::GroupHeader, 7, 0);
    cab.add(Element::column(QStringLiteral("TITULO"), QRectF(0, 1.5, w, 5)).withFont(Font::courier(10, true)));
    cab.add(Element::hline(0, 6.5, w));
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.2);
    det.add(Element::memo(QString(), QRectF(0, 0.2, w, 3.8), QStringLiteral("LINHA")).withFont(Font::courier(8)));
    r.addBand(det);
    return r;
}

report::DataSource TRptEContas::dados(LeitorResumo leitor, int esperadas)
{
    auto anterior = std::make_shared<QString>();
    return report::DataSource::cursor(
        {QStringLiteral("TIPOREG"), QStringLiteral("LINHA"), QStringLiteral("TITULO")},
        [leitor = std::move(leitor), anterior](std::vector<report::Value>& row) {
            LinhaResumo l;
            if (!leitor(l))
                return false;
            *anterior = titulo(l.tipoReg, *anterior);
            QString texto = l.linha;
            texto.replace(u'\r', u'\n');
            row = {report::Value(l.tipoReg), report::Value(texto), report::Value(*anterior)};
            return true;
        },
        esperadas);
}

report::Document TRptEContas::documento(const FuncaoGeral::DbCtx& c, LeitorResumo leitor, int esperadas)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true)), dados(std::move(leitor), esperadas));
}

} // namespace courts::econtas::reports
