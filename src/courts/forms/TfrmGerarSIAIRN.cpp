#include "courts/forms/TfrmGerarSIAIRN.h"

#include "courts/reports/TrptErroSiai.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "platform/report/PreviewDialog.h"
#include "ui/ProgressWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

namespace courts::forms {

namespace siai_form {

const char* const kMesesSiai[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                              "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                              "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

// Typed in upper case, as the boxes of the window are.
class MaiusculasSiai : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* caixaSiai(QWidget* pai, const char* nome, bool maiusculas)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maiusculas)
        e->setValidator(new MaiusculasSiai(e));
    return e;
}

QLineEdit* telefoneSiai(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Two digits, a hyphen, four digits, a hyphen, four digits, kept with the hyphens.
    e->setInputMask(QStringLiteral("99-0000-0000;_"));
    return e;
}

// A telephone box holds nothing but its hyphens when nothing was typed.
bool telefoneVazioSiai(const QLineEdit* e)
{
    QString t = e->text();
    t.remove(u'-');
    return t.trimmed().isEmpty();
}

} // namespace siai_form

using namespace siai_form;

class TfrmGerarSIAIRN::Andamento : public data::AndamentoExportacao
{
public:
    explicit Andamento(TfrmGerarSIAIRN& f) : m_f(f) {}
    void passo(const QString& texto, qint64 n, qint64 m) override
    {
        m_f.GProg->setMaximum(int(std::min<qint64>(m, INT_MAX)));
        m_f.GProg->setValue(int(std::min<qint64>(n, INT_MAX)));
        m_f.LProgresso->setText(data::textoPasso(texto, n, m));
        ui::ProgressWindow::letEventsThrough();
    }
    void maximo(qint64 m) override { m_f.GProg->setMaximum(int(std::min<qint64>(m, INT_MAX))); }

private:
    TfrmGerarSIAIRN& m_f;
};

TfrmGerarSIAIRN::TfrmGerarSIAIRN(GerarSIAIRNContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfrmGerarSIAIRN"));
    setWindowTitle(QStringLiteral("Gerar SIAI-RN"));
    const QDate hoje = m_ctx.env.dataDeHoje();

    auto* grupo = new QGroupBox(this);
    Cbmes = new QComboBox(grupo);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    for (const char* m : kMesesSiai)
        Cbmes->addItem(QString::fromUtf8(m));
    Cbmes->setCurrentIndex(-1);
    Cbano = new QComboBox(grupo);
    Cbano->setObjectName(QStringLiteral("Cbano"));
    for (int a = 2008; a <= hoje.year(); ++a)
        Cbano->addItem(QString::number(a));
    Cbano->setCurrentIndex(-1);
    dtageracao = new QDateEdit(hoje, grupo);
    dtageracao->setObjectName(QStringLiteral("dtageracao"));
    dtageracao->setCalendarPopup(true);
    dtageracao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Edit1 = caixaSiai(grupo, "Edit1", true);
    cbretificacao = new QCheckBox(QStringLiteral("&Retificação"), grupo);
    cbretificacao->setObjectName(QStringLiteral("cbretificacao"));

    auto* geral = new QGroupBox(QStringLiteral("Responsável Geral"), grupo);
    edtNomeGeral = caixaSiai(geral, "edtNomeGeral", true);
    edtCpfgeral = caixaSiai(geral, "edtCpfgeral", true);
    edtEmailGeral = caixaSiai(geral, "edtEmailGeral", true);
    MaskEdit1 = telefoneSiai(geral, "MaskEdit1");
    auto* envio = new QGroupBox(QStringLiteral("Responsável pelo Envio"), grupo);
    edtNomeEnvio = caixaSiai(envio, "edtNomeEnvio", true);
    edtCpfEnvio = caixaSiai(envio, "edtCpfEnvio", true);
    edtEmailEnvio = caixaSiai(envio, "edtEmailEnvio", true);
    MaskEdit2 = telefoneSiai(envio, "MaskEdit2");

    ECaminho = new QLineEdit(grupo);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    ECaminho->setReadOnly(true);
    LProgresso = new QLabel(QStringLiteral("Status:"), grupo);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    GProg = new QProgressBar(grupo);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    BTNOK = new QPushButton(QStringLiteral("&OK"), grupo);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));

    auto rotulo = [](const QString& texto, QWidget* buddy, QWidget* pai) {
        auto* l = new QLabel(texto, pai);
        l->setBuddy(buddy);
        return l;
    };
    auto* topo = new QGridLayout;
    topo->addWidget(rotulo(QStringLiteral("&Mês"), Cbmes, grupo), 0, 0);
    topo->addWidget(Cbmes, 0, 1);
    topo->addWidget(rotulo(QStringLiteral("&Ano"), Cbano, grupo), 0, 2);
    topo->addWidget(Cbano, 0, 3);
    // The date's caption stays hidden, as the window was drawn.
    auto* lData = rotulo(QStringLiteral("Dta. Geração"), dtageracao, grupo);
    lData->setVisible(false);
    topo->addWidget(lData, 1, 0);
    topo->addWidget(dtageracao, 1, 1);
    topo->addWidget(rotulo(QStringLiteral("&Seq"), Edit1, grupo), 1, 2);
    topo->addWidget(Edit1, 1, 3);
    topo->addWidget(cbretificacao, 1, 4);

    auto pessoa = [&rotulo](QGroupBox* g, QLineEdit* nome, QLineEdit* cpf, QLineEdit* email, QLineEdit* fone,
                            const QStringList& legendas) {
        auto* l = new QGridLayout(g);
        l->addWidget(rotulo(legendas[0], nome, g), 0, 0);
        l->addWidget(nome, 0, 1, 1, 3);
        l->addWidget(rotulo(legendas[1], cpf, g), 1, 0);
        l->addWidget(cpf, 1, 1);
        l->addWidget(rotulo(legendas[3], fone, g), 1, 2);
        l->addWidget(fone, 1, 3);
        l->addWidget(rotulo(legendas[2], email, g), 2, 0);
        l->addWidget(email, 2, 1, 1, 3);
    };
    pessoa(geral, edtNomeGeral, edtCpfgeral, edtEmailGeral, MaskEdit1,
           {QStringLiteral("Nom&e"), QStringLiteral("&CPF.:"), QStringLiteral("Ema&il"), QStringLiteral("&Telefone:")});
    pessoa(envio, edtNomeEnvio, edtCpfEnvio, edtEmailEnvio, MaskEdit2,
           {QStringLiteral("&Nome"), QStringLiteral("C&PF.:"), QStringLiteral("Emai&l"), QStringLiteral("Tele&fone:")});

    auto* caminho = new QHBoxLayout;
    caminho->addWidget(new QLabel(QStringLiteral("Salvar em:"), grupo));
    caminho->addWidget(ECaminho, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    auto* corpo = new QVBoxLayout(grupo);
    corpo->addLayout(topo);
    corpo->addWidget(geral);
    corpo->addWidget(envio);
    corpo->addLayout(caminho);
    corpo->addWidget(LProgresso);
    corpo->addWidget(new QLabel(QStringLiteral("Progresso:"), grupo));
    corpo->addWidget(GProg);
    corpo->addLayout(botoes);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    resize(620, 520);

    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    const siairn::Configuracao cfg = siairn::lerConfiguracao(c);
    m_codigoConfig = cfg.codigo;
    m_cdUG = cfg.unidade;
    Edit1->setText(siairn::seqTexto(cfg.seq));
    edtNomeGeral->setText(cfg.geral.nome);
    edtCpfgeral->setText(cfg.geral.cpf);
    edtEmailGeral->setText(cfg.geral.email);
    MaskEdit1->setText(cfg.geral.telefone);
    edtNomeEnvio->setText(cfg.envio.nome);
    edtCpfEnvio->setText(cfg.envio.cpf);
    edtEmailEnvio->setText(cfg.envio.email);
    MaskEdit2->setText(cfg.envio.telefone);
    ECaminho->setText(siairn::pastaSaida(m_ctx.env.root, m_cdUG));

    edtCpfgeral->installEventFilter(this);
    edtCpfEnvio->installEventFilter(this);
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
}

TfrmGerarSIAIRN::~TfrmGerarSIAIRN() = default;

bool TfrmGerarSIAIRN::eventFilter(QObject* o, QEvent* e)
{
    // The exit runs once the focus has moved: the box can then take it back.
    if (e->type() == QEvent::FocusOut && !m_avisandoCpf) {
        if (o == edtCpfgeral)
            QMetaObject::invokeMethod(this, [this] { edtCpfgeralExit(); }, Qt::QueuedConnection);
        else if (o == edtCpfEnvio)
            QMetaObject::invokeMethod(this, [this] { edtCpfEnvioExit(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
}

void TfrmGerarSIAIRN::sairCpf(QLineEdit* box)
{
    if (box->text().isEmpty() || siairn::cpfValido(box->text()))
        return;
    // The message window takes the focus itself: its own focus change is no second exit.
    m_avisandoCpf = true;
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(data::kAttentionTitle, siairn::kCpfInvalido, data::MessageSink::Icon::Warning);
    m_avisandoCpf = false;
    box->setFocus();
}

void TfrmGerarSIAIRN::edtCpfgeralExit() { sairCpf(edtCpfgeral); }
void TfrmGerarSIAIRN::edtCpfEnvioExit() { sairCpf(edtCpfEnvio); }

void TfrmGerarSIAIRN::Timer1Timer()
{
    // ".", "..", "...", then nothing, over and over.
    m_sLoad = m_sLoad.size() >= 3 ? QString() : m_sLoad + u'.';
    LProgresso->setText(LProgresso->text() + m_sLoad);
}

bool TfrmGerarSIAIRN::obrigatorios()
{
    struct Teste
    {
        bool falhou;
        const QString& mensagem;
        QWidget* foco;
    };
    const Teste testes[] = {
        {edtNomeGeral->text().isEmpty(), siairn::kNomeGeral, edtNomeGeral},
        {edtNomeEnvio->text().isEmpty(), siairn::kNomeEnvio, edtNomeEnvio},
        {edtCpfgeral->text().isEmpty() || !siairn::cpfValido(edtCpfgeral->text()), siairn::kCpfGeral, edtCpfgeral},
        {edtCpfEnvio->text().isEmpty() || !siairn::cpfValido(edtCpfEnvio->text()), siairn::kCpfEnvio, edtCpfEnvio},
        {edtEmailGeral->text().isEmpty(), siairn::kEmailGeral, edtEmailGeral},
        {edtEmailEnvio->text().isEmpty(), siairn::kEmailEnvio, edtEmailEnvio},
        {telefoneVazioSiai(MaskEdit1), siairn::kTelefoneGeral, MaskEdit1},
        {telefoneVazioSiai(MaskEdit2), siairn::kTelefoneEnvio, MaskEdit2},
        {Cbano->currentIndex() < 0 || Cbmes->currentIndex() < 0, siairn::kAnoMes, Cbano},
    };
    for (const Teste& t : testes)
        if (t.falhou) {
            m_avisandoCpf = true; // the message's focus change is no exit of a CPF box
            if (m_ctx.env.mensagens)
                m_ctx.env.mensagens->show(data::kAttentionTitle, t.mensagem, data::MessageSink::Icon::Warning);
            m_avisandoCpf = false;
            t.foco->setFocus();
            return false;
        }
    return true;
}

void TfrmGerarSIAIRN::BTNOKClick()
{
    if (m_rodando)
        return;
    m_saida = {};
    if (!obrigatorios())
        return;

    siairn::Parametros p;
    p.ano = Cbano->currentText();
    p.mes = Cbmes->currentText().left(2);
    p.unidade = m_cdUG;
    p.seq = Edit1->text();
    p.retificacao = cbretificacao->isChecked();
    p.dataCriacao = dtageracao->date();
    p.geral = {edtNomeGeral->text(), edtCpfgeral->text(), edtEmailGeral->text(), MaskEdit1->text()};
    p.envio = {edtNomeEnvio->text(), edtCpfEnvio->text(), edtEmailEnvio->text(), MaskEdit2->text()};
    p.pasta = siairn::pastaSaida(m_ctx.env.root, m_cdUG);
    p.codigoConfig = m_codigoConfig;
    p.agora = m_ctx.agora;
    ECaminho->setText(p.pasta);

    auto mostrar = m_ctx.mostrarErros;
    if (!mostrar)
        mostrar = [this](const data::ErrosExportacao& erros) {
            report::PreviewDialog::preview(reports::TrptErroSiai::definicao(),
                                           data::reports::TRptErrosSagresPI::dados(erros), this);
        };
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    const data::ExportacaoTribunal e = siairn::exportacao(c, p, std::move(mostrar));
    m_rodando = true;
    Andamento andamento(*this);
    m_saida = data::executarExportacao(*m_ctx.tx, e, andamento, m_ctx.env.mensagens);
    m_rodando = false;
}

} // namespace courts::forms
