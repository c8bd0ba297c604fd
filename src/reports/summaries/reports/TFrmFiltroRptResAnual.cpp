#include "reports/summaries/reports/TFrmFiltroRptResAnual.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptResAnual.h"
#include "ui/CampoBanco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace resanual_form {

QLabel* rotuloDe(QWidget* controle)
{
    for (QLabel* l : controle->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == controle)
            return l;
    return nullptr;
}

} // namespace resanual_form
} // namespace

TFrmFiltroRptResAnual::TFrmFiltroRptResAnual(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace resanual_form;
    setObjectName(QStringLiteral("FrmFiltroRptResAnual"));
    setWindowTitle(QStringLiteral("Resumos Analítico"));
    vinculosOpcionais();
    // The year stands alone: no month; the payroll type may stay blank.
    CBMes_ref->setProperty("tag", 1);
    CBMes_ref->hide();
    if (QLabel* l = rotuloDe(CBMes_ref))
        l->hide();
    CBBTIPOFOLHA->setProperty("tag", 1);
    if (QLabel* l = rotuloDe(CBBTIPOFOLHA))
        l->setText(QStringLiteral("Tipo de Folha (Opcional)"));
    if (QWidget* ordem = CBBORDEM->parentWidget(); ordem && ordem != this)
        ordem->hide();

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    lay->addWidget(ui::grupoBanco(area, EBanco));
    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    CBFiltros = new QCheckBox(QStringLiteral("Filtros"), imprimir);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    auto* li = new QHBoxLayout(imprimir);
    li->addWidget(CBFiltros);
    li->addStretch(1);
    lay->addWidget(imprimir);
    lay->addStretch(1);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1000, 640);
}

ParametrosResumoAnual TFrmFiltroRptResAnual::parametros() const
{
    ParametrosResumoAnual p;
    p.escolhas = escolhas();
    p.banco = EBanco->text().trimmed();
    return p;
}

QString TFrmFiltroRptResAnual::textoTipoFolha() const
{
    return CBBTIPOFOLHA->currentIndex() < 0 ? QStringLiteral("Todos") : CBBTIPOFOLHA->currentText();
}

void TFrmFiltroRptResAnual::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::CondicaoFiltro consulta = consultaResumoAnual(parametros());
    OpcoesResumoAnual o;
    o.tipoFolha = textoTipoFolha();
    o.filtros = CBFiltros->isChecked();
    for (int i = 0; i < cdsFiltro.recordCount(); ++i)
        o.selecoes.push_back({cdsFiltro.valueAt(i, 1).toString(), cdsFiltro.valueAt(i, 0).toString()});
    const FuncaoGeral::DbCtx c = db();
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, consulta.sql, consulta.params, false, c.env);
    report::DataSource linhas(data::colunasRelatorio(q->query()));
    while (q->next())
        linhas.appendRow(data::linhaRelatorio(q->query()));
    // An empty result previews a report without lines.
    mostrarDocumento(TRptResAnual::documento(data::entidadeRelatorio(c, true), o, linhas));
}

} // namespace summaries::reports
