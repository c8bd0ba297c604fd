#include "federal/forms/TFrmFiltroRptComprovRend.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"
#include "federal/reports/TRptCompRend.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoBanco.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace federal::forms {

namespace {
namespace comprovrend_form {

void esconder(QWidget* controle)
{
    controle->hide();
    for (QLabel* l : controle->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == controle)
            l->hide();
}

} // namespace comprovrend_form
} // namespace

TFrmFiltroRptComprovRend::TFrmFiltroRptComprovRend(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // "FOLHA" in the name: OK asks for the year and checks the typed codes.
    setObjectName(QStringLiteral("FrmFiltroRptComprovRendFolha"));
    setWindowTitle(QStringLiteral("Comprovante de rendimentos"));
    // A calendar year: no month, no payroll type, no order.
    CBMes_ref->setProperty("tag", 1);
    CBBTIPOFOLHA->setProperty("tag", 1);
    comprovrend_form::esconder(CBMes_ref);
    comprovrend_form::esconder(CBBTIPOFOLHA);
    if (QWidget* ordem = CBBORDEM->parentWidget(); ordem && ordem != this)
        ordem->hide();

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    lay->addWidget(ui::grupoBanco(area, EBanco));
    lay->addStretch(1);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1000, 640);
}

ParametrosComprovanteRend TFrmFiltroRptComprovRend::parametros() const
{
    ParametrosComprovanteRend p;
    p.escolhas = escolhas();
    p.banco = EBanco->text().trimmed();
    return p;
}

void TFrmFiltroRptComprovRend::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosComprovanteRend p = parametros();
    const FuncaoGeral::DbCtx c = db();
    // The procedure's names have lost their column's order.
    p.colacaoNomes = data::colacaoNomes(c.tx);
    const data::CondicaoFiltro consulta = consultaComprovanteRend(p);
    db::Query q(c.tx, consulta.sql);
    for (const auto& [nome, valor] : consulta.params)
        q.bind(nome, valor);
    q.execute();
    // The rows are read as the pages are laid out, one statement at a time.
    const report::DataSource linhas = data::cursorRelatorio(std::move(q));
    if (linhas.isEmpty())
        recusar(QStringLiteral("Essa consulta não retornou nenhum registro."));
    mostrarDocumento(reports::TRptCompRend::documento(p.escolhas.ano, data::entidadeRelatorio(c, false), linhas));
}

} // namespace federal::forms
