#include "pension/forms/TFrmFiltroCalculaAtuarial.h"

#include "data/AppErrors.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace pension::forms {

TFrmFiltroCalculaAtuarial::TFrmFiltroCalculaAtuarial(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroCalculaAtuarial"));
    setWindowTitle(QStringLiteral("Cálculo Atuarial"));
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    auto* lPens = new QLabel(QStringLiteral("Códigos dos Vínculos dos Pensionistas\r\n(Separado por vírgulas)"), area);
    EPensionistas = new QLineEdit(area);
    EPensionistas->setObjectName(QStringLiteral("EPensionistas"));
    lPens->setBuddy(EPensionistas);
    auto* lApos = new QLabel(QStringLiteral("Códigos dos Vínculos dos Aposentados\r\n(Separado por vírgulas)"), area);
    EAposentados = new QLineEdit(area);
    EAposentados->setObjectName(QStringLiteral("EAposentados"));
    lApos->setBuddy(EAposentados);
    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    BitBtn1 = new QPushButton(QStringLiteral("Procurar ..."), area);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    LProg = new QLabel(QStringLiteral("Progresso"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));

    g->addWidget(lPens, 0, 0);
    g->addWidget(EPensionistas, 0, 1, 1, 2);
    g->addWidget(lApos, 1, 0);
    g->addWidget(EAposentados, 1, 1, 1, 2);
    g->addWidget(ECaminho, 2, 0, 1, 2);
    g->addWidget(BitBtn1, 2, 2);
    g->addWidget(LProg, 3, 0, 1, 3);
    g->addWidget(GProg, 4, 0, 1, 3);

    escolherArquivo = [this](const QString& atual) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Arquivo"), atual);
    };
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (escolherArquivo)
            ECaminho->setText(escolherArquivo(ECaminho->text()));
    });
}

void TFrmFiltroCalculaAtuarial::BTNOKClick()
{
    // The base checks nothing here (the form's name has no "FOLHA"); the choices are
    // checked with the typed lists before any file is written.
    ui::TFrmFiltroBase::BTNOKClick();
    resultado = {};
    atuarial::Opcoes o;
    o.escolhas = escolhas();
    o.aposentados = EAposentados->text();
    o.pensionistas = EPensionistas->text();
    const QString raiz = context().env.root.isEmpty() ? sys::installationRoot() : context().env.root;
    o.pasta = atuarial::pastaArquivos(ECaminho->text(), raiz);
    o.progresso = [this](const QString& texto, int atual, int total) {
        LProg->setText(texto);
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(std::min(atual, std::max(total, 1)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        resultado = atuarial::gerar(db().tx, o, sink());
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    } catch (const db::Error& e) {
        // The statement's own error first, then the run's message; the files written so far stay.
        sink().show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
        sink().show(data::kAppTitle,
                    QStringLiteral("Erro ao tentar gerar , tente mais tarde. \r Se o erro persistir contate o suporte. "),
                    data::MessageSink::Icon::Information);
        LProg->setText(QStringLiteral("Progresso"));
        throw data::Abort();
    }
    LProg->setText(QStringLiteral("Progresso"));
    if (!resultado.falhas.isEmpty()) {
        aviso(QStringLiteral("Não foi possível gerar: %1.").arg(resultado.falhas.join(QStringLiteral(", "))),
              data::MessageSink::Icon::Error);
        throw data::Abort();
    }
    sink().show(data::kAppTitle, QStringLiteral("Arquivos gerados com sucesso."), data::MessageSink::Icon::Information);
}

} // namespace pension::forms
