#include "bank/forms/TFrmFiltroContraChequeBB.h"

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
    dbDataCC = new ui::CampoData(grupo);
    dbDataCC->setObjectName(QStringLiteral("dbDataCC"));
    ERemessa = new QLineEdit(grupo);
    ERemessa->setObjectName(QStringLiteral("ERemessa"));
    ERemessa->setMaxLength(6);
    EContrato = new QLineEdit(grupo);
    EContrato->setObjectName(QStringLiteral("EContrato"));
    EContrato->setMaxLength(12);
    Eagencia = new QLineEdit(grupo);
    Eagencia->setObjectName(QStringLiteral("Eagencia"));
    Eagencia->setMaxLength(5); // the picker puts agency and check digit; the file takes the first 4
    Econta = new QLineEdit(grupo);
    Econta->setObjectName(QStringLiteral("Econta"));
    Econta->setMaxLength(12);
    for (QLineEdit* e : {Eagencia, Econta})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    BtnSElConta = new QPushButton(QStringLiteral("..."), grupo);
    BtnSElConta->setObjectName(QStringLiteral("BtnSElConta"));
    BtnSElConta->setToolTip(QStringLiteral("Contas do BB"));
    ECCBB = new QLineEdit(grupo);
    ECCBB->setObjectName(QStringLiteral("ECCBB"));
    BtnProcurar = new QPushButton(QStringLiteral("Pro&curar ..."), grupo);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    LProg = new QLabel(QStringLiteral("Progresso"), grupo);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(grupo);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);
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
    escolherConta = [this] {
        ui::ReceptorPorNome receptor(this);
        ui::TFArvore::Contexto c;
        c.varvore = ui::codelists::kContaBB;
        c.nomeform = ui::codelists::kFormContraChequeBB;
        c.receptor = &receptor;
        c.dm = this->context().dm;
        c.env = this->context().env;
        ui::TFArvore::mostrar(c, this);
    };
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
    const auto progresso = [this](qint64 feito, qint64 total) {
        if (feito % 50 == 0 || feito + 1 == total) {
            GProg->setRange(0, int(std::max<qint64>(total, 1)));
            GProg->setValue(int(feito));
            LProg->setText(QStringLiteral("Funcionario %1 de %2").arg(feito + 1).arg(total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    };
    ResultadoContraChequeBB r;
    try {
        r = gerarContraChequeBB(db(), e, data::filtroBase(esc, data::FiltroSobre::Folha, true), ECCBB->text().trimmed(),
                                payslips::VarianteReferencia::ContraChequeBB, progresso, renomear);
    } catch (const textfile::Error& x) {
        sink().show(QStringLiteral("Erro"), QStringLiteral("Erro ao tentar gerar o arquivo\r\r") + x.message(),
                    data::MessageSink::Icon::Error);
        return;
    }
    if (r.destinatarios == 0) {
        sink().show(data::kAttentionTitle, QStringLiteral("Nenhum registro encontrado com esses critérios"),
                    data::MessageSink::Icon::Warning);
        return;
    }
    GProg->setValue(GProg->maximum());
    sink().show(data::kAppTitle, QStringLiteral("Operação completada com sucesso."), data::MessageSink::Icon::Information);
}

} // namespace bank::forms
