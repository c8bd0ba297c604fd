#include "federal/forms/TFrmExportaComprovanteIR.h"

#include "federal/forms/ListaEventos.h"
#include "platform/textfile/Record.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace federal::forms {

TFrmExportaComprovanteIR::TFrmExportaComprovanteIR(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmExportaComprovanteIR"));
    setWindowTitle(QStringLiteral("Exportar comprovante de rendimentos"));
    // The base filters take no part: their pages, the order and the advanced switch are out of view.
    PCFiltros->setVisible(false);
    CBBORDEM->setVisible(false);
    CBF_AVANC->setVisible(false);

    auto* area = areaPropria();
    auto* v = new QVBoxLayout(area);

    auto* gPensao = new QGroupBox(QStringLiteral(" Informe o eventos usados para o desconto de pensão alimentícia "),
                                  area);
    auto* gp = new QGridLayout(gPensao);
    EDescPensao = new QLineEdit(gPensao);
    EDescPensao->setObjectName(QStringLiteral("EDescPensao"));
    EDescPensao->setMaximumWidth(110);
    LDescPensao = new QLabel(gPensao);
    LDescPensao->setObjectName(QStringLiteral("LDescPensao"));
    BtnAdicionarPensao = new QPushButton(QStringLiteral("A&dicionar"), gPensao);
    BtnAdicionarPensao->setObjectName(QStringLiteral("BtnAdicionarPensao"));
    BtnExcluirPensao = new QPushButton(QStringLiteral("E&xcluir"), gPensao);
    BtnExcluirPensao->setObjectName(QStringLiteral("BtnExcluirPensao"));
    LVDescPen = new QTreeWidget(gPensao);
    LVDescPen->setObjectName(QStringLiteral("LVDescPen"));
    LVDescPen->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    LVDescPen->setRootIsDecorated(false);
    LVDescPen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVDescPen->setMinimumHeight(90);
    gp->addWidget(new QLabel(QStringLiteral("Evento"), gPensao), 0, 0);
    gp->addWidget(EDescPensao, 1, 0);
    gp->addWidget(LDescPensao, 1, 1);
    gp->addWidget(BtnAdicionarPensao, 1, 2);
    gp->addWidget(BtnExcluirPensao, 1, 3);
    gp->addWidget(LVDescPen, 2, 0, 1, 4);
    gp->setColumnStretch(1, 1);
    v->addWidget(gPensao);

    auto* gRegra = new QGroupBox(area);
    auto* vr = new QVBoxLayout(gRegra);
    RBTODOS = new QRadioButton(QStringLiteral("Funcionários com remuneração anual maior que R$ 6000,00"), gRegra);
    RBTODOS->setObjectName(QStringLiteral("RBTODOS"));
    RBFUNC_IR = new QRadioButton(QStringLiteral("Somente Funcionários que descontaram IRRF"), gRegra);
    RBFUNC_IR->setObjectName(QStringLiteral("RBFUNC_IR"));
    RBTODOS->setChecked(true);
    vr->addWidget(RBTODOS);
    vr->addWidget(RBFUNC_IR);
    v->addWidget(gRegra);

    auto* hCam = new QHBoxLayout;
    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    BtnProcurar = new QPushButton(QStringLiteral("Procurar ..."), area);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    hCam->addWidget(new QLabel(QStringLiteral("Salvar em:"), area));
    hCam->addWidget(ECaminho, 1);
    hCam->addWidget(BtnProcurar);
    v->addLayout(hCam);

    auto* gResp = new QGroupBox(QStringLiteral("Responsável pelas informações"), area);
    auto* hr = new QHBoxLayout(gResp);
    EResponsavel = new QLineEdit(gResp);
    EResponsavel->setObjectName(QStringLiteral("EResponsavel"));
    hr->addWidget(EResponsavel);
    v->addWidget(gResp);

    auto* gProg = new QGroupBox(QStringLiteral("Progresso"), area);
    auto* vp = new QVBoxLayout(gProg);
    GProg = new QProgressBar(gProg);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    LProg = new QLabel(gProg);
    LProg->setObjectName(QStringLiteral("LProg"));
    vp->addWidget(GProg);
    vp->addWidget(LProg);
    v->addWidget(gProg);

    connect(EDescPensao, &QLineEdit::textChanged, this, [this](const QString& t) {
        QString nome;
        if (!t.trimmed().isEmpty()) {
            try {
                nome = FuncaoGeral::MostrarEvento(db(), t.trimmed());
            } catch (const std::exception&) {
                nome.clear();   // a code that is no number names nothing
            }
        }
        LDescPensao->setText(nome);
    });
    EDescPensao->installEventFilter(this);
    connect(BtnAdicionarPensao, &QPushButton::clicked, this, &TFrmExportaComprovanteIR::adicionarPensao);
    connect(BtnExcluirPensao, &QPushButton::clicked, this, &TFrmExportaComprovanteIR::excluirPensoes);
    connect(BtnProcurar, &QPushButton::clicked, this, [this] {
        const QString atual = ECaminho->text().isEmpty() ? QStringLiteral("COMPREND.TXT") : ECaminho->text();
        const QString f = escolherArquivo ? escolherArquivo(atual) : QFileDialog::getSaveFileName(this, QString(), atual);
        if (!f.isEmpty())
            ECaminho->setText(f);
    });
}

bool TFrmExportaComprovanteIR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDescPensao && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        abrirBusca(EDescPensao, QStringLiteral("tblProventos"), QStringLiteral("CODIGO"));
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TFrmExportaComprovanteIR::adicionarPensao()
{
    adicionarEvento(EDescPensao, LDescPensao, LVDescPen);
}

void TFrmExportaComprovanteIR::excluirPensoes()
{
    qDeleteAll(LVDescPen->selectedItems());
}

ParametrosComprovante TFrmExportaComprovanteIR::parametros() const
{
    ParametrosComprovante p;
    p.ano = EAno->text().trimmed();
    p.caminho = ECaminho->text().trimmed();
    for (int i = 0; i < LVDescPen->topLevelItemCount(); ++i)
        p.pensoes << LVDescPen->topLevelItem(i)->text(0);
    p.soIrrf = RBFUNC_IR->isChecked();
    p.responsavel = EResponsavel->text();
    p.hoje = context().env.dataDeHoje();
    return p;
}

void TFrmExportaComprovanteIR::BTNOKClick()
{
    try {
        exportaComprovanteIR(db().tx, parametros(), [this](const QString& texto, int posicao, int total) {
            GProg->setMaximum(total);
            GProg->setValue(posicao);
            LProg->setText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            QApplication::processEvents();
            return true;
        });
    } catch (const textfile::Error& e) {
        aviso(e.message());
    }
}

} // namespace federal::forms
