#include "reports/summaries/reports/TFrmFiltroRptInconsistencias.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptInconsistencias.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/Inconsistencias.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace inconsistencias_form {

const QString kSemInconsistencias = QStringLiteral("Não foram encontradas inconsistências");
const QString kSemCompetencia = QStringLiteral("Não há competência aberta.");

} // namespace inconsistencias_form
} // namespace

TFrmFiltroRptInconsistencias::TFrmFiltroRptInconsistencias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptInconsistencias"));
    setWindowTitle(QStringLiteral("Relatório de inconsistências da folha"));
    // Only the payroll type and the bond types are read: the rest of the base stays out of view.
    for (QWidget* w : {static_cast<QWidget*>(EAno), static_cast<QWidget*>(CBMes_ref)}) {
        w->hide();
        for (QLabel* l : w->parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == w)
                l->hide();
    }
    CBBORDEM->parentWidget()->hide();
    CBF_AVANC->hide();
    PCFiltros->hide();
    if (auto* grupo = qobject_cast<QGroupBox*>(CLBVinculo->parentWidget()))
        grupo->setTitle(QStringLiteral("Marque os vínculos que não permitem repetição"));
    CLBVinculo->setToolTip(QStringLiteral("Marque os vínculos que não podem se repetir para um só funcionário."));

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    LProg = new QLabel(QStringLiteral("Progresso"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    lay->addWidget(LProg);
    lay->addWidget(GProg);
    lay->addStretch(1);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(640, 420);
}

void TFrmFiltroRptInconsistencias::BTNOKClick()
{
    using namespace inconsistencias_form;
    const QString comp = context().comp_aberta;
    if (comp.size() < 6) {
        aviso(kSemCompetencia);
        throw data::Abort();
    }
    Ano = comp.mid(0, 4);
    Mes = comp.mid(4, 2);
    ParametrosInconsistencias p;
    p.ano = Ano;
    p.mes = Mes;
    p.tipoFolha = CBBTIPOFOLHA->currentText().left(1).trimmed();
    p.vinculosSemRepeticao = vinculosMarcados();

    FuncaoGeral::DbCtx c = db();
    GProg->setValue(0);
    const VerificacaoInconsistencias v(c, p, [this](int n, int total) {
        GProg->setMaximum(total);
        GProg->setValue(n);
        LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
        QApplication::processEvents();
        return true;
    });
    m_comandos = v.comandos();
    if (v.vazia()) {
        mensagem(kSemInconsistencias);
        return;
    }
    const report::Report r = data::reports::TRptInconsistencias::definicao(data::entidadeRelatorio(c, true), QString());
    mostrarDocumento(report::layout(r, v.linhas(), nullptr, report::PageStorage::TemporaryFile));
}

} // namespace summaries::reports
