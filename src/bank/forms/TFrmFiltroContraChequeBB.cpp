#include "bank/forms/TFrmFiltroContraChequeBB.h"

#include "bank/forms/CamposConta.h"
#include "bank/forms/GeracaoContraChequeBB.h"

#include "data/AppErrors.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/TFArvore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bank::forms {

TFrmFiltroContraChequeBB::TFrmFiltroContraChequeBB(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroContraChequeBB"));
    setWindowTitle(QStringLiteral("Contracheque BB"));
    CBBORDEM->parentWidget()->hide(); // the order is not applied

    QWidget* area = areaPropria();
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QGroupBox(QStringLiteral(" Dados da Geração "), area);
    auto* g = new QGridLayout(grupo);
    const auto rotulo = [grupo](const QString& t, QWidget* b) {
        auto* l = new QLabel(t, grupo);
        l->setBuddy(b);
        return l;
    };
    static_cast<ControlesGeracaoCC&>(*this) = criarControlesGeracaoCC(grupo, QStringLiteral("Pro&curar ..."));
    g->addWidget(rotulo(QStringLiteral("&Data"), dbDataCC), 0, 0);
    g->addWidget(dbDataCC, 0, 1);
    g->addWidget(rotulo(QStringLiteral("R&emessa "), ERemessa), 0, 2);
    g->addWidget(ERemessa, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Co&ntrato"), EContrato), 0, 4);
    g->addWidget(EContrato, 0, 5);
    g->addWidget(rotulo(QStringLiteral("A&gência"), Eagencia), 1, 0);
    g->addWidget(Eagencia, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Con&ta"), Econta), 1, 2);
    g->addWidget(Econta, 1, 3);
    g->addWidget(BtnSElConta, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Sal&var em:"), ECCBB), 2, 0);
    g->addWidget(ECCBB, 2, 1, 1, 4);
    g->addWidget(BtnProcurar, 2, 5);
    g->addWidget(LProg, 3, 0);
    g->addWidget(GProg, 3, 1, 1, 5);
    g->setColumnStretch(3, 1);
    v->addWidget(grupo);

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    escolherConta = [this] { escolherContaBB(this, this->context().dm, this->context().env); };
    connect(BtnSElConta, &QPushButton::clicked, this, [this] {
        if (escolherConta)
            guarded(escolherConta);
    });
    connect(BtnProcurar, &QPushButton::clicked, this, [this] { guarded([this] { BtnProcurarClick(); }); });
}

void TFrmFiltroContraChequeBB::BtnProcurarClick()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("EDO0001.TXT")) : QString();
    if (!nome.isEmpty())
        ECCBB->setText(nome);
}

void TFrmFiltroContraChequeBB::BTNOKClick()
{
    if (m_rodando)
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    // The date and the file are needed before anything is read.
    if (!dbDataCC->valida())
        recusar(QStringLiteral("A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão "
                               "dentro da faixa permitida"));
    if (ECCBB->text().trimmed().isEmpty())
        recusar(QStringLiteral("Informe o arquivo em que o contracheque será salvo."));
    if (const QString pasta = recusaPastaArquivo(ECCBB->text()); !pasta.isEmpty())
        recusar(pasta);
    const data::FiltroBaseEscolhas esc = escolhas();
    EntradaContraChequeBB e;
    e.ano = EAno->text().trimmed();
    e.mes = CBMes_ref->currentText().left(2);
    e.mesCaption = CBMes_ref->currentText();
    e.tipoFolha = CBBTIPOFOLHA->currentText().left(1);
    e.agencia = Eagencia->text();
    e.conta = Econta->text();
    e.contrato = EContrato->text();
    e.remessa = ERemessa->text();
    e.data = dbDataCC->data();
    m_rodando = true;
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    const auto progresso = progressoContraChequeBB(LProg, GProg);
    ResultadoContraChequeBB r;
    try {
        r = gerarContraChequeBB(db(), e, data::filtroBase(esc, data::FiltroSobre::Folha, true), ECCBB->text().trimmed(),
                                payslips::VarianteReferencia::ContraChequeBB, progresso, renomear);
    } catch (const textfile::Error& x) {
        sink().show(QStringLiteral("Erro"), QStringLiteral("Erro ao tentar gerar o arquivo\r\r") + x.message(),
                    data::MessageSink::Icon::Error);
        return;
    }
    concluirContraChequeBB(sink(), r, GProg);
}

} // namespace bank::forms
