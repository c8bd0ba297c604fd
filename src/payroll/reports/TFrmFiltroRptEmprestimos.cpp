#include "payroll/reports/TFrmFiltroRptEmprestimos.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payroll/reports/RelatoriosComuns.h"
#include "payroll/reports/TRptEmprestimosServidor.h"
#include "platform/report/PreviewDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace payroll::reports {

TFrmFiltroRptEmprestimos::TFrmFiltroRptEmprestimos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptEmprestimos"));
    setWindowTitle(QStringLiteral("Relatório de Empréstimos ao servidor"));
    EBanco = campoBanco(areaPropria());
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
}

void TFrmFiltroRptEmprestimos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    report::DataSource rows;
    try {
        rows = TRptEmprestimosServidor::linhas(db(), escolhas(), EBanco->text());
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }
    if (rows.isEmpty()) {
        mensagem(kMsgConsultaVazia);
        return;
    }
    mostrarRelatorio(TRptEmprestimosServidor::definicao(data::entidadeRelatorio(db(), true)), rows);
}

} // namespace payroll::reports
