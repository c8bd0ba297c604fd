#include "reports/employees/reports/TFrmFiltroRptGradeComissionados.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <map>

namespace reports_employees {

data::ConsultaSelecao consultaGradeComissionados(const data::FiltroBaseEscolhas& e)
{
    data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    c.append(data::filtroBanco(e));
    return {QStringLiteral("SELECT OC.QTDE, O.CODIGO CD_ORGAO, O.NOME NOME_ORGAO, FUNC.NOME NOME_FUNC, VF.MATRICULA, "
                           "V.NOME VINCULO_NOME, C.CODIGO CD_CARGO, C.NOME CARGO_NOME, NV.REF, VF.CD_NIVSAL "
                           "FROM ORGAO_COMISSIONADOS OC "
                           "LEFT JOIN CARGOS C ON OC.CD_CARGO = C.CODIGO "
                           "LEFT JOIN ORGAO O ON OC.CD_ORGAO = O.CODIGO "
                           "LEFT JOIN VINCULOS_FUNCIONARIO VF ON OC.CD_ORGAO = VF.ORGAO AND OC.CD_CARGO = VF.CARGO "
                           "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                           "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                           "LEFT JOIN NIVEL_SALARIO NV ON NV.CODIGO = VF.CD_NIVSAL "
                           "WHERE V.TIPO_VINCULO = '4' AND VF.ATIVO = 'S'") +
                c.sql + QStringLiteral(" ORDER BY O.CODIGO, C.NOME, C.CODIGO, NV.REF, VF.CD_NIVSAL, FUNC.NOME"),
            c.params};
}

report::DataSource linhasGradeComissionados(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e)
{
    db::Query q = abrirConsulta(c.tx, consultaGradeComissionados(e));
    QStringList colunas = data::colunasRelatorio(q);
    std::vector<std::vector<report::Value>> linhas;
    // Each organ's quotas, every post counted once however many occupants and levels it has.
    std::map<std::int64_t, std::int64_t> cotaOrgao;
    std::pair<std::int64_t, std::int64_t> postoAnterior{-1, -1};
    while (q.next()) {
        const std::int64_t orgao = q.value(QStringLiteral("CD_ORGAO")).toInt();
        const std::int64_t cargo = q.value(QStringLiteral("CD_CARGO")).toInt();
        if (std::pair{orgao, cargo} != postoAnterior)
            cotaOrgao[orgao] += q.value(QStringLiteral("QTDE")).toInt();
        postoAnterior = {orgao, cargo};
        linhas.push_back(data::linhaRelatorio(q));
    }
    q.close();
    const int posOrgao = int(colunas.indexOf(QStringLiteral("CD_ORGAO")));
    colunas << QStringLiteral("QTDE_ORGAO");
    report::DataSource rows(colunas);
    for (auto& l : linhas) {
        const auto* orgao = std::get_if<std::int64_t>(&l[std::size_t(posOrgao)]);
        l.emplace_back(orgao ? cotaOrgao[*orgao] : std::int64_t(0));
        rows.appendRow(l);
    }
    return rows;
}

report::Report definicaoGradeComissionados(const report::EntityInfo& entidade, const QString& operador)
{
    using report::Band;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(10, 8, 10, 8);
    r.operatorName = operador;
    report::FrameOptions fo;
    fo.title = QStringLiteral("GRADE DE COMISSIONADOS");
    fo.showOperator = true;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    report::Group orgao;
    orgao.name = QStringLiteral("orgao");
    orgao.fields = {QStringLiteral("CD_ORGAO")};
    orgao.pageBreakBefore = true;
    report::Group posto;
    posto.name = QStringLiteral("posto");
    posto.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_CARGO")};
    report::Group nivel;
    nivel.name = QStringLiteral("nivel");
    nivel.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_CARGO"), QStringLiteral("CD_NIVSAL")};
    r.groups << orgao << posto << nivel;

    Band cabOrgao(QStringLiteral("orgao"), BandKind::GroupHeader, 7, 0);
    cabOrgao.add(Element::label(QStringLiteral("Órgão:"), QRectF(0, 1, 14, 4.5)).withFont(Font::arial(9, true)));
    cabOrgao.add(Element::column(QStringLiteral("NOME_ORGAO"), QRectF(14, 1, w - 14, 4.5)).withFont(Font::arial(9, true)));
    r.addBand(cabOrgao);
    Band cabNivel(QStringLiteral("nivel"), BandKind::GroupHeader, 11, 2);
    cabNivel.add(Element::label(QStringLiteral("Cargo:"), QRectF(2, 0.5, 12, 4)).withFont(titulo));
    cabNivel.add(Element::column(QStringLiteral("CARGO_NOME"), QRectF(14, 0.5, w - 16, 4)).withFont(titulo));
    cabNivel.add(Element::box(QRectF(2, 5.5, w - 2, 5), 0.2, QColor(225, 225, 225)));
    cabNivel.add(Element::label(QStringLiteral("Matrícula"), QRectF(4, 6, 25, 4)).withFont(titulo));
    cabNivel.add(Element::label(QStringLiteral("Nome"), QRectF(32, 6, 100, 4)).withFont(titulo));
    cabNivel.add(Element::label(QStringLiteral("Vínculo"), QRectF(136, 6, w - 136, 4)).withFont(titulo));
    r.addBand(cabNivel);
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.4);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(4, 0.3, 25, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("NOME_FUNC"), QRectF(32, 0.3, 102, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("VINCULO_NOME"), QRectF(136, 0.3, w - 136, 4)).withFont(corpo));
    r.addBand(det);

    report::Aggregate ocupNivel;
    ocupNivel.name = QStringLiteral("OCUP_NIVEL");
    ocupNivel.kind = report::AggregateKind::Count;
    ocupNivel.resetGroup = 2;
    report::Aggregate ocupOrgao;
    ocupOrgao.name = QStringLiteral("OCUP_ORGAO");
    ocupOrgao.kind = report::AggregateKind::Count;
    ocupOrgao.resetGroup = 0;
    r.aggregates << ocupNivel << ocupOrgao;

    auto fechamento = [&](Band& b, const QString& ocupadas, const QString& coluna, double x) {
        b.add(Element::label(QStringLiteral("Vagas Ocupadas:"), QRectF(x, 1, 28, 4)).withFont(titulo));
        b.add(Element::sum(ocupadas, QRectF(x + 28, 1, 12, 4), {}, report::Align::Left).withFont(titulo));
        b.add(Element::label(QStringLiteral("Total de vagas:"), QRectF(x + 50, 1, 28, 4)).withFont(titulo));
        b.add(Element::column(coluna, QRectF(x + 78, 1, 12, 4)).withFont(titulo));
    };
    Band peNivel(QStringLiteral("nivelFim"), BandKind::GroupFooter, 7, 2);
    fechamento(peNivel, QStringLiteral("OCUP_NIVEL"), QStringLiteral("QTDE"), 4);
    r.addBand(peNivel);
    Band peOrgao(QStringLiteral("orgaoFim"), BandKind::GroupFooter, 8, 0);
    peOrgao.add(Element::hline(0, 0.5, w));
    fechamento(peOrgao, QStringLiteral("OCUP_ORGAO"), QStringLiteral("QTDE_ORGAO"), 0);
    r.addBand(peOrgao);
    return r;
}

report::Document documentoGradeComissionados(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                             const QString& operador)
{
    const report::DataSource linhas = linhasGradeComissionados(c, e);
    return report::layout(definicaoGradeComissionados(data::entidadeRelatorio(c, true), operador), linhas);
}

TFrmFiltroRptGradeComissionadosAnalitico::TFrmFiltroRptGradeComissionadosAnalitico(ui::FiltroBaseContext context,
                                                                                   QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptGradeComissionadosAnalitico"));
    setWindowTitle(QStringLiteral("Grade de Comissionados Analítica"));
    // No competence and no ordering here.
    for (QWidget* w : {static_cast<QWidget*>(EAno->parentWidget()), static_cast<QWidget*>(CBBORDEM->parentWidget())})
        if (qobject_cast<QGroupBox*>(w))
            w->hide();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

void TFrmFiltroRptGradeComissionadosAnalitico::BTNOKClick()
{
    data::FiltroBaseEscolhas e = escolhas();
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    report::DataSource linhas;
    try {
        linhas = linhasGradeComissionados(db(), e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (linhas.rowCount() == 0) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    const report::Document doc =
        report::layout(definicaoGradeComissionados(data::entidadeRelatorio(db(), true), operador), linhas);
    mostrarDocumento(doc);
}

} // namespace reports_employees
