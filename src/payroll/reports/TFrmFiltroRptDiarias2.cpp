#include "payroll/reports/TFrmFiltroRptDiarias2.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payroll/reports/RelatoriosComuns.h"
#include "payroll/reports/TRptDiariasNovo.h"
#include "platform/report/PreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace payroll::reports {

TFrmFiltroRptDiarias2::TFrmFiltroRptDiarias2(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptDiarias2"));
    setWindowTitle(QStringLiteral("Relatório de Diárias"));
    EBanco = campoBanco(areaPropria());
    auto* row = qobject_cast<QHBoxLayout*>(areaPropria()->layout());
    CBValorUnit = new QCheckBox(QStringLiteral("Exibir Valor Unitário"), areaPropria());
    CBValorUnit->setObjectName(QStringLiteral("CBValorUnit"));
    CBObs = new QCheckBox(QStringLiteral("Exibir Observação"), areaPropria());
    CBObs->setObjectName(QStringLiteral("CBObs"));
    row->insertWidget(row->count() - 1, CBValorUnit);
    row->insertWidget(row->count() - 1, CBObs);
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula"), QStringLiteral("3 - Admissão"),
                        QStringLiteral("4 - Data Pgto")});
    CBBORDEM->setCurrentIndex(0);
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
}

void TFrmFiltroRptDiarias2::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    TRptDiariasNovo::Escolha e;
    e.base = escolhas();
    e.banco = EBanco->text();
    e.ordem = CBBORDEM->currentIndex();
    report::DataSource rows;
    try {
        rows = TRptDiariasNovo::linhas(db(), e);
    } catch (const data::FiltroBaseErro& erro) {
        aviso(erro.message());
        throw data::Abort();
    }
    if (rows.isEmpty()) {
        mensagem(kMsgConsultaVazia);
        return;
    }
    mostrarRelatorio(TRptDiariasNovo::definicao(data::entidadeRelatorio(db(), true), CBValorUnit->isChecked(),
                                                CBObs->isChecked()),
                     rows);
}

} // namespace payroll::reports
