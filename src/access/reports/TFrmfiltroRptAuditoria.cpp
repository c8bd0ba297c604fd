#include "access/reports/TFrmfiltroRptAuditoria.h"

#include "access/reports/TRptAlteracoesFolha.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"
#include "ui/TFrmMemoEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace acesso {

namespace {
namespace filtroauditoria_impl {

const QString kSemDatas = QStringLiteral("Preencha os campos data inicial e final");
const QString kSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");

} // namespace filtroauditoria_impl
} // namespace

TFrmfiltroRptAuditoria::TFrmfiltroRptAuditoria(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmfiltroRptAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria da Folha de Pagamento"));
    cdsRelatorio.setColumns(AlteracoesFolha::colunas());
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this, mostrarTextoDoLog);
    };

    auto* periodo = new QGroupBox(QStringLiteral("Período das alterações"), this);
    deInicio = new ui::CampoData(periodo);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(periodo);
    deFim->setObjectName(QStringLiteral("deFim"));
    GProg = new QProgressBar(periodo);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);
    LProgresso = new QLabel(periodo);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    auto* g = new QGridLayout(periodo);
    auto* lInicio = new QLabel(QStringLiteral("Início"), periodo);
    lInicio->setBuddy(deInicio);
    auto* lFim = new QLabel(QStringLiteral("Fim"), periodo);
    lFim->setBuddy(deFim);
    g->addWidget(lInicio, 0, 0);
    g->addWidget(deInicio, 0, 1);
    g->addWidget(lFim, 0, 2);
    g->addWidget(deFim, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Progresso:"), periodo), 1, 0);
    g->addWidget(GProg, 1, 1, 1, 4);
    g->addWidget(LProgresso, 2, 1, 1, 4);
    g->setColumnStretch(4, 1);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        lay->insertWidget(lay->count() - 1, periodo);

    ocultarFiltrosSemUso();
    resize(760, 440);
}

TFrmfiltroRptAuditoria::~TFrmfiltroRptAuditoria() = default;

void TFrmfiltroRptAuditoria::mostrarTextoDoLog(const report::PlacedElement& texto)
{
    ui::TFrmMemoEditor::mostrar(texto.text);
}

void TFrmfiltroRptAuditoria::ocultarFiltrosSemUso()
{
    // Only the competence, the registration and the person restrict this report.
    CBF_AVANC->setChecked(false);
    CBF_AVANC->hide();
    CBBORDEM->parentWidget()->hide();
    CLBVinculo->parentWidget()->hide();
    PCFiltros->setTabVisible(PCFiltros->indexOf(TsFiltroAvancado), false);
    const QList<QWidget*> semUso{EOrg, ENumOrg, Lorgao, EUnidOrc, ENUM_UO, LUnidOrc, ESetor, ENum_Setor, LSetor,
                                 ELotacao, LLotacao, EDepto, LDepto, Efonte, LFonte, ECargo, LCargo};
    for (QWidget* w : semUso)
        w->hide();
    for (QLabel* rot : TsFiltroBasico->findChildren<QLabel*>())
        if (rot->buddy() && semUso.contains(rot->buddy()))
            rot->hide();
}

AlteracoesFolha::Escolha TFrmfiltroRptAuditoria::filtro() const
{
    const data::FiltroBaseEscolhas e = escolhas();
    AlteracoesFolha::Escolha f;
    f.ano = e.ano;
    f.mes = e.mes;
    f.tipoFolha = e.tipoFolha.left(1);
    f.matricula = data::matriculaSete(EMatricula->text().trimmed());
    f.funcionario = EFuncionario->text().trimmed();
    return f;
}

void TFrmfiltroRptAuditoria::BTNOKClick()
{
    using namespace filtroauditoria_impl;
    ui::TFrmFiltroBase::BTNOKClick();

    if (deInicio->vazio() && deFim->vazio()) {
        aviso(kSemDatas);
        throw data::Abort();
    }
    for (ui::CampoData* campo : {deInicio, deFim}) {
        if (!campo->vazio() && !campo->valida()) {
            aviso(QStringLiteral("'%1' não é uma data válida.").arg(campo->displayText()));
            campo->setFocus();
            throw data::Abort();
        }
    }
    // An empty date is the zero date: an end alone covers everything up to
    // it, a start alone nothing.
    const QDate inicio = deInicio->vazio() ? AlteracoesFolha::dataZero() : deInicio->data();
    const QDate fim = deFim->vazio() ? AlteracoesFolha::dataZero() : deFim->data();

    TDm* dm = context().dm;
    if (!dm || !dm->IBDAuditoria.isConnected())
        throw std::logic_error("audit report without the audit database");
    // What was committed and not yet moved to the audit database goes first.
    dm->moveAuditRecords();
    AlteracoesFolha log(dm->IBTAuditoria, db(), numerado());

    const std::int64_t total = log.contar(inicio, fim);
    GProg->setRange(0, int(std::max<std::int64_t>(total, 1)));
    GProg->setValue(0);
    LProgresso->clear();
    cdsRelatorio = log.ler(inicio, fim, [this, total](int n) {
        GProg->setValue(std::min<int>(n, GProg->maximum()));
        LProgresso->setText(QStringLiteral(" Registro : %1 de %2").arg(n).arg(total));
        QApplication::processEvents();
    });

    const report::DataSource linhas = AlteracoesFolha::daEscolha(cdsRelatorio, filtro());
    if (linhas.isEmpty()) {
        mensagem(kSemRegistros);
        return;
    }
    report::Report r = TRptAlteracoesFolha::definicao(data::entidadeRelatorio(db(), false));
    mostrarRelatorio(r, linhas);
}

} // namespace acesso
