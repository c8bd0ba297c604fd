#include "sim/forms/TFrmTesteSIM.h"

#include "data/MessageSink.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"
#include "sim/IntegridadeSIM.h"
#include "sim/reports/TRptTesteSim.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace sim::forms {

namespace {

class ProgressoTeste : public ProgressoSIM
{
public:
    ProgressoTeste(QLabel* rotulo, QProgressBar* barra) : m_rotulo(rotulo), m_barra(barra) {}
    void status(const QString& texto) override
    {
        if (m_rotulo->text() != texto)
            m_rotulo->setText(texto);
    }
    void posicao(int atual, int maximo) override
    {
        m_barra->setMaximum(std::max(0, maximo));
        m_barra->setValue(atual);
        QApplication::processEvents();
    }

private:
    QLabel* m_rotulo;
    QProgressBar* m_barra;
};

} // namespace

TFrmTesteSIM::TFrmTesteSIM(TesteSIMContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmTesteSIM"));
    setWindowTitle(QStringLiteral("Formulário de Teste de Arquivos do SIM"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(420, 210);
    const auto rotulo = [this](const QString& t, int x, int y) {
        auto* l = new QLabel(t, this);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    rotulo(QStringLiteral("Mês"), 8, 8)->setObjectName(QStringLiteral("Label1"));
    CBBMes = new QComboBox(this);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    CBBMes->setEditable(true);
    CBBMes->addItems({QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                      QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                      QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                      QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")});
    CBBMes->setCurrentIndex(-1);
    CBBMes->setGeometry(8, 24, 160, 24);
    rotulo(QStringLiteral("Ano"), 176, 8)->setObjectName(QStringLiteral("Label2"));
    EANo = new QLineEdit(this);
    EANo->setObjectName(QStringLiteral("EANo"));
    EANo->setMaxLength(4);
    EANo->setGeometry(176, 24, 70, 24);
    rotulo(QStringLiteral("Pasta dos arquivos"), 8, 56)->setObjectName(QStringLiteral("Label3"));
    Ecaminho = new QLineEdit(this);
    Ecaminho->setObjectName(QStringLiteral("Ecaminho"));
    Ecaminho->setGeometry(8, 72, 310, 24);
    Button1 = new QPushButton(QStringLiteral("&Procurar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(326, 72, 86, 24);
    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    LProg->setGeometry(8, 106, 404, 18);
    GPROG = new QProgressBar(this);
    GPROG->setObjectName(QStringLiteral("GPROG"));
    GPROG->setGeometry(8, 128, 404, 16);
    GPROG->setValue(0);
    BtnExec = new QPushButton(QStringLiteral("&Executar"), this);
    BtnExec->setObjectName(QStringLiteral("BtnExec"));
    BtnExec->setGeometry(234, 174, 86, 28);
    BTNCancelar = new QPushButton(QStringLiteral("Sai&r"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setGeometry(326, 174, 86, 28);
    for (QPushButton* b : {Button1, BtnExec, BTNCancelar})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TFrmTesteSIM::Button1Click);
    connect(BtnExec, &QPushButton::clicked, this, &TFrmTesteSIM::BtnExecClick);
    connect(BTNCancelar, &QPushButton::clicked, this, &TFrmTesteSIM::BTNCancelarClick);

    escolherArquivo = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Arquivo")); };
    mostrarRelatorio = [this](report::Document doc) {
        report::PreviewDialog previa(std::move(doc), this);
        previa.exec();
    };
    imprimir = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(doc, this));
        previa->exec();
    };
}

TFrmTesteSIM::~TFrmTesteSIM() = default;

void TFrmTesteSIM::Button1Click()
{
    const QString arquivo = escolherArquivo ? escolherArquivo() : QString();
    if (!arquivo.isEmpty())
        Ecaminho->setText(QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()) + QDir::separator());
}

void TFrmTesteSIM::BtnExecClick()
{
    if (m_rodando)
        return;
    m_rodando = true;
    BtnExec->setEnabled(false);
    const QString mes = CBBMes->currentText().left(2);
    const QString ano = EANo->text();
    const QString pasta = Ecaminho->text();
    const auto fim = [this] {
        m_rodando = false;
        BtnExec->setEnabled(true);
    };
    try {
        ProgressoTeste progresso(LProg, GPROG);
        TesteSIM teste(*m_ctx.tx, m_ctx.env, &progresso);
        const ResultadoTesteSIM r = teste.executar(pasta, ano, mes);
        if (r.parado) {
            fim();
            return;
        }
        if (r.achados) {
            if (mostrarRelatorio)
                mostrarRelatorio(reports::TRptTesteSim::documento(FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}));
            fim();
            return;
        }
        m_ctx.env.mensagens->show(data::kAttentionTitle,
                                  QStringLiteral("Não foram encontrados erros nos arquivos de Pessoal e Folha da "
                                                 "Pagamento do SIM"),
                                  data::MessageSink::Icon::Information);
        // The summary prints nothing, and says nothing, without its file.
        const QString fp = arquivoTesteSIM(pasta, QStringLiteral("FP"), ano, mes);
        if (QFileInfo(fp).isFile()) {
            const QString cliente = data::entidadeEmUso(FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}).razaoSocial;
            try {
                const textprint::TextDocument doc = reports::resumoFolhaSIM(cliente, lerArquivoSIM(fp));
                if (imprimir)
                    imprimir(doc);
            } catch (const ErroConversaoSIM&) {
                m_ctx.env.mensagens->show(data::kAttentionTitle, kMsgConversaoSIM, data::MessageSink::Icon::Warning);
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

} // namespace sim::forms
