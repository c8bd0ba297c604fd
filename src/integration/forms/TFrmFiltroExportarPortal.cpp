#include "integration/forms/TFrmFiltroExportarPortal.h"

#include "data/AppErrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace integration::forms {

TFrmFiltroExportarPortal::TFrmFiltroExportarPortal(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroExportarPortal"));
    setWindowTitle(QStringLiteral("Portal do Servidor / Transparência"));
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    Label5 = new QLabel(QStringLiteral("Salvar em:"), area);
    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    Label5->setBuddy(ECaminho);
    BtnCaminho = new QPushButton(QStringLiteral("..."), area);
    BtnCaminho->setObjectName(QStringLiteral("BtnCaminho"));
    BtnCaminho->setToolTip(QStringLiteral("Salvar em:"));
    CBParcFinal = new QCheckBox(QStringLiteral("Parcela Final ?"), area);
    CBParcFinal->setObjectName(QStringLiteral("CBParcFinal"));
    CBParcFinal->hide();
    Lprog = new QLabel(QStringLiteral("Progresso"), area);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    g->addWidget(Label5, 0, 0);
    g->addWidget(ECaminho, 0, 1);
    g->addWidget(BtnCaminho, 0, 2);
    g->addWidget(CBParcFinal, 1, 0, 1, 3);
    g->addWidget(Lprog, 2, 0, 1, 3);
    g->addWidget(GProg, 3, 0, 1, 3);

    escolherArquivo = [this](const QString& atual) { return QFileDialog::getSaveFileName(this, QString(), atual); };
    connect(BtnCaminho, &QPushButton::clicked, this, [this] {
        const QString nome = escolherArquivo ? escolherArquivo(ECaminho->text()) : QString();
        if (!nome.isEmpty())
            ECaminho->setText(nome);
    });
    connect(ECaminho, &QLineEdit::textChanged, this, [this] { ECaminhoChange(); });
    connect(CBBTIPOFOLHA, &QComboBox::currentTextChanged, this, [this] { CBBTIPOFOLHAChange(); });
    CBBTIPOFOLHAChange();
}

void TFrmFiltroExportarPortal::CBBTIPOFOLHAChange()
{
    CBParcFinal->setVisible(CBBTIPOFOLHA->currentText().startsWith(u'D'));
}

void TFrmFiltroExportarPortal::ECaminhoChange()
{
    const QString t = ECaminho->text();
    if (t.contains(u'"')) {
        QString s = t;
        s.remove(u'"');
        ECaminho->setText(s);
    }
}

void TFrmFiltroExportarPortal::BTNOKClick()
{
    // The base form's checks of year, month and type are not made: an empty competence
    // gives the file of the fixed records. A run without a bond type is refused.
    const data::FiltroBaseEscolhas e = escolhas();
    OpcoesPortal o;
    try {
        o.filtro = filtroBase(data::FiltroSobre::Folha, true);
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    }
    o.ano = e.ano;
    o.mes = e.mes;
    o.tipoFolha = CBBTIPOFOLHA->currentText().left(1);
    o.vinculos = e.vinculos;
    o.numerado = numerado();
    o.caminho = ECaminho->text();
    o.hoje = hoje.isValid() ? hoje : context().env.dataDeHoje();
    o.renomear = renomear;
    o.progresso = [this](const QString& texto, int atual, int total) {
        Lprog->setText(texto);
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(atual);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        ultimo = exportarPortal(db().tx, o);
    } catch (const std::exception&) {
        Lprog->setText(QStringLiteral("Progresso"));
        aviso(QStringLiteral("Erro ao tentar gerar o arquivo"), data::MessageSink::Icon::Error);
        throw data::Abort();
    }
    mensagem(QStringLiteral("Arquivo gerado com sucesso"));
}

} // namespace integration::forms
