#include "bank/forms/TFrmFiltroPasepFopag.h"

#include "bank/forms/CamposConta.h"
#include "data/AppErrors.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bank::forms {

bool mostrarResultadoPasepFop(data::MessageSink& sink, const ResultadoPasepFop& r)
{
    if (!r.invalidos.isEmpty()) {
        QStringList l = r.invalidos.mid(0, 20);
        if (r.invalidos.size() > 20)
            l << QStringLiteral("... e mais %1.").arg(r.invalidos.size() - 20);
        sink.show(QStringLiteral("Erro"),
                  QStringLiteral("Nenhum arquivo foi gerado. Corrija o cadastro destes participantes:\r") + l.join(u'\r'),
                  data::MessageSink::Icon::Error);
        return false;
    }
    if (r.parado) {
        sink.show(data::kAttentionTitle, QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado."),
                  data::MessageSink::Icon::Warning);
        return false;
    }
    if (r.detalhes == 0) {
        sink.show(data::kAttentionTitle, QStringLiteral("Nenhum registro encontrado com esses critérios"),
                  data::MessageSink::Icon::Warning);
        return false;
    }
    sink.show(data::kAppTitle, QStringLiteral("Operação Finalizada com Sucesso"), data::MessageSink::Icon::Information);
    return true;
}

TFrmFiltroPasepFopag::TFrmFiltroPasepFopag(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroPasepFopag"));
    setWindowTitle(QStringLiteral("Pasep fopag"));
    // The competence is the base year alone.
    for (QWidget* w : {static_cast<QWidget*>(CBMes_ref), static_cast<QWidget*>(CBBTIPOFOLHA)}) {
        w->setProperty("tag", 1);
        w->hide();
    }
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->buddy() == CBMes_ref || l->buddy() == CBBTIPOFOLHA)
            l->hide();
        else if (l->buddy() == EAno)
            l->setText(QStringLiteral("Ano Base:"));
    }
    if (auto* g = qobject_cast<QGroupBox*>(EAno->parentWidget()))
        g->setTitle(QStringLiteral("Ano Base"));
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    const auto rotulo = [area](const QString& t, QWidget* b) {
        auto* l = new QLabel(t, area);
        l->setBuddy(b);
        return l;
    };
    EcodRep = new QLineEdit(area);
    EcodRep->setObjectName(QStringLiteral("EcodRep"));
    EcodRep->setMaxLength(1);
    Erem = new QLineEdit(area);
    Erem->setObjectName(QStringLiteral("Erem"));
    Erem->setMaxLength(6);
    deData = new ui::CampoData(area);
    deData->setObjectName(QStringLiteral("deData"));
    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    BtnCaminho = new QPushButton(QStringLiteral("Pro&curar..."), area);
    BtnCaminho->setObjectName(QStringLiteral("BtnCaminho"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);
    g->addWidget(rotulo(QStringLiteral("Código do &Repasse"), EcodRep), 0, 0);
    g->addWidget(EcodRep, 0, 1);
    g->addWidget(rotulo(QStringLiteral("R&emessa"), Erem), 0, 2);
    g->addWidget(Erem, 0, 3);
    g->addWidget(rotulo(QStringLiteral("&Data do Pagamento"), deData), 0, 4);
    g->addWidget(deData, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Sal&var em:"), ECaminho), 1, 0);
    g->addWidget(ECaminho, 1, 1, 1, 4);
    g->addWidget(BtnCaminho, 1, 5);
    g->addWidget(GProg, 2, 0, 1, 6);
    g->setColumnStretch(3, 1);

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    connect(BtnCaminho, &QPushButton::clicked, this, [this] { guarded([this] { BtnCaminhoClick(); }); });
}

void TFrmFiltroPasepFopag::BtnCaminhoClick()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("FPSF900.REM")) : QString();
    if (!nome.isEmpty())
        ECaminho->setText(nome);
}

void TFrmFiltroPasepFopag::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    if (EAno->text().trimmed().size() != 4)
        recusar(QStringLiteral("Informe o ano base."));
    if (ECaminho->text().trimmed().isEmpty())
        recusar(QStringLiteral("Informe o arquivo em que a remessa será salva."));
    if (const QString pasta = recusaPastaArquivo(ECaminho->text()); !pasta.isEmpty())
        recusar(pasta);
    EntradaPasepFop e;
    e.remessa = Erem->text();
    e.codRepasse = EcodRep->text();
    e.dataPagamento = deData->data();
    e.anoBase = EAno->text().trimmed();
    e.hoje = hoje.isValid() ? hoje : context().env.dataDeHoje();
    const auto progresso = [this](qint64 feito, qint64 total) {
        GProg->setRange(0, int(std::max<qint64>(total, 1)));
        GProg->setValue(int(feito));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    ResultadoPasepFop r;
    try {
        r = processaPasepFoP(db(), escolhas(), e, ECaminho->text().trimmed(), progresso, renomear);
    } catch (const textfile::Error& x) {
        sink().show(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
        return;
    }
    if (mostrarResultadoPasepFop(sink(), r))
        GProg->setValue(GProg->maximum());
}

} // namespace bank::forms
