#include "pension/forms/TFrmFiltroRptContribIPM.h"

#include "pension/ContribuicaoIPM.h"
#include "pension/reports/TRptContribIPM.h"

#include "data/AppErrors.h"

#include <QComboBox>
#include <QLineEdit>

namespace pension::forms {

TFrmFiltroRptContribIPM::TFrmFiltroRptContribIPM(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptContribIPM"));
    setWindowTitle(QStringLiteral("Relação de Contribuição ao IPM"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
}

void TFrmFiltroRptContribIPM::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    report::DataSource linhas;
    try {
        linhas = ipm::linhas(db().tx, e);
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    }
    if (linhas.isEmpty()) {
        aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
        throw data::Abort();
    }
    const QString competencia = CBMes_ref->currentText().left(2) + u'/' + EAno->text();
    mostrarRelatorio(reports::TRptContribIPM::definicao(ipm::entidade(db()), competencia), linhas);
}

} // namespace pension::forms
