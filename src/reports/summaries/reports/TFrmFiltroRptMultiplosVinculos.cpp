#include "reports/summaries/reports/TFrmFiltroRptMultiplosVinculos.h"

#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptMultiplosVinculos.h"
#include "ui/CampoBanco.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace summaries::reports {

TFrmFiltroRptMultiplosVinculos::TFrmFiltroRptMultiplosVinculos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // "FOLHA" in the name: OK asks for the whole competence and checks the typed codes.
    setObjectName(QStringLiteral("FrmFiltroRptMultiplosVinculosFolha"));
    setWindowTitle(QStringLiteral("Relatório de funcionários com múltiplos vínculos"));
    if (QWidget* ordem = CBBORDEM->parentWidget(); ordem && ordem != this)
        ordem->hide();
    // The bank beside the competence.
    QWidget* comp = CBBTIPOFOLHA->parentWidget();
    EBanco = ui::campoBanco(comp);
    auto* lBanco = new QLabel(QStringLiteral("Banco"), comp);
    lBanco->setBuddy(EBanco);
    if (auto* l = qobject_cast<QBoxLayout*>(comp->layout())) {
        l->addWidget(lBanco);
        l->addWidget(EBanco);
    }
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1000, 640);
}

ParametrosMultiplosVinculos TFrmFiltroRptMultiplosVinculos::parametros() const
{
    ParametrosMultiplosVinculos p;
    p.escolhas = escolhas();
    p.banco = EBanco->text().trimmed();
    return p;
}

void TFrmFiltroRptMultiplosVinculos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::CondicaoFiltro consulta = consultaMultiplosVinculos(parametros());
    const FuncaoGeral::DbCtx c = db();
    db::Query q(c.tx, consulta.sql);
    for (const auto& [nome, valor] : consulta.params)
        q.bind(nome, valor);
    q.execute();
    // The rows are read as the pages are laid out.
    const report::DataSource linhas = data::cursorRelatorio(std::move(q));
    if (linhas.isEmpty())
        recusar(QStringLiteral("Essa consulta não retornou nenhum registro."));
    mostrarDocumento(TRptMultiplosVinculos::documento(data::entidadeRelatorio(c, true),
                                                      context().dm ? context().dm->operatorName() : QString(), linhas));
}

} // namespace summaries::reports
