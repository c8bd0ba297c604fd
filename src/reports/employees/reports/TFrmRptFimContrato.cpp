#include "reports/employees/reports/TFrmRptFimContrato.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"

#include <QDate>

namespace reports_employees {

report::DataSource TFrmRptFimContrato::linhas(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes)
{
    report::DataSource rows({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("DTA_INI_CONTR_TEMP"),
                             QStringLiteral("DTA_FIM_CONTR_TEMP")});
    const QDate inicio(ano.toInt(), mes.toInt(), 1);
    if (!inicio.isValid())
        return rows;
    // The month as a range of dates: the same bonds as comparing year and
    // month, with the competence bound.
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT VF.MATRICULA, F.NOME, VF.DTA_INI_CONTR_TEMP, VF.DTA_FIM_CONTR_TEMP "
                                          "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                          "WHERE VF.DTA_FIM_CONTR_TEMP BETWEEN :INI AND :FIM ORDER BY VF.MATRICULA"),
                           {{QStringLiteral("INI"), db::Value(inicio)},
                            {QStringLiteral("FIM"), db::Value(inicio.addMonths(1).addDays(-1))}},
                           false, c.env);
    while (q.next())
        rows.appendRow(std::vector<report::Value>{data::valorRelatorio(q.value(QStringLiteral("MATRICULA"))),
                                                  data::valorRelatorio(q.value(QStringLiteral("NOME"))),
                                                  data::valorRelatorio(q.value(QStringLiteral("DTA_INI_CONTR_TEMP"))),
                                                  data::valorRelatorio(q.value(QStringLiteral("DTA_FIM_CONTR_TEMP")))});
    q.close();
    return rows;
}

report::Report TFrmRptFimContrato::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("FUNCIONÁRIOS EM FIM DE CONTRATO");
    fo.showCnpjInFooter = false;
    // The footer prints the entity's name; its address line stays blank.
    EntityInfo semEndereco = entidade;
    semEndereco.address.clear();
    addPageFrame(r, semEndereco, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    const double xNome = 25, xIni = w - 64, xFim = w - 32;
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cab.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("Matrícula"), QRectF(1, 1.5, 22, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Funcionário"), QRectF(xNome, 1.5, xIni - xNome - 2, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Início de Contrato"), QRectF(xIni, 1.5, 30, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Fim de Contrato"), QRectF(xFim, 1.5, 30, 4)).withFont(titulo));
    r.addBand(cab);
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 0.3, 22, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(xNome, 0.3, xIni - xNome - 2, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("DTA_INI_CONTR_TEMP"), QRectF(xIni, 0.3, 30, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("DTA_FIM_CONTR_TEMP"), QRectF(xFim, 0.3, 30, 4)).withFont(corpo));
    r.addBand(det);
    Aggregate total;
    total.name = QStringLiteral("TOTAL");
    total.kind = AggregateKind::Count;
    r.aggregates.append(total);
    Band soma(QStringLiteral("summary"), BandKind::Summary, 8);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("Total de Vínculos Geral :"), QRectF(1, 2, 45, 4)).withFont(titulo));
    soma.add(Element::sum(QStringLiteral("TOTAL"), QRectF(40, 2, 20, 4)).withFont(titulo));
    r.addBand(soma);
    return r;
}

report::Document TFrmRptFimContrato::documento(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true)), linhas(c, ano, mes));
}

bool TFrmRptFimContrato::mostrar(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes, QWidget* parent)
{
    const report::DataSource rows = linhas(c, ano, mes);
    if (rows.rowCount() == 0)
        return false;
    report::PreviewDialog::preview(definicao(data::entidadeRelatorio(c, true)), rows, parent);
    return true;
}

void TFrmRptFimContrato::registrarPorNome(ui::NamedForms& formas, std::function<FuncaoGeral::DbCtx()> contexto)
{
    formas.registrar(QStringLiteral("TFrmRptFimContrato"),
                     [contexto = std::move(contexto)](QWidget* parent,
                                                      const ui::FormValues& entrada) -> std::optional<ui::FormValues> {
                         mostrar(contexto(), entrada.value(QStringLiteral("ano")).toString(),
                                 entrada.value(QStringLiteral("mes")).toString(), parent);
                         return ui::FormValues{};
                     });
}

} // namespace reports_employees
