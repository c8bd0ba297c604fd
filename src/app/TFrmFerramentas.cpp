#include "app/TFrmFerramentas.h"

#include "app/QtMessageSink.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "ui/TFormSearch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace ferramentas_form_impl {

const QString kAtencao = QStringLiteral("Atenção");
const QString kSucesso = QStringLiteral("Operação Completada com sucesso");

// Receives the registration the keyed search chose, for the edit that asked.
class DestinoMatricula : public ui::SearchWriteBackTarget
{
public:
    explicit DestinoMatricula(QLineEdit* edit) : m_edit(edit) {}
    void setFieldValue(const QString&, const QString&, const db::Value&) override {}
    void setWidgetText(const QString& objectName, const QString& text) override
    {
        if (objectName == m_edit->objectName())
            m_edit->setText(text);
    }
    bool widgetHasFocus(const QString& objectName) const override { return objectName == m_edit->objectName(); }
    void reselect(const QString&, const QString&, const FuncaoGeral::SqlParams&) override {}
    void callRoutine(const QString&, const db::Value&) override {}

private:
    QLineEdit* m_edit;
};

QString resumo(const ferramentas::Resultado& r)
{
    return QStringLiteral("%1\r%2 linha(s) lida(s), %3 registro(s) gravado(s), %4 sem correspondência.")
        .arg(kSucesso)
        .arg(r.linhas)
        .arg(r.gravadas)
        .arg(r.ignoradas);
}

} // namespace ferramentas_form_impl


TFrmFerramentas::TFrmFerramentas(TDm& dm, FerramentasServices servicos, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_servicos(std::move(servicos))
{
    if (!m_servicos.mensagens)
        m_ownSink = std::make_unique<QtMessageSink>(this);
    m_mensagens = m_servicos.mensagens ? m_servicos.mensagens : m_ownSink.get();
    setWindowTitle(QStringLiteral("Ferramentas"));
    setModal(true);
    buildUi();
}

TFrmFerramentas::~TFrmFerramentas() = default;

void TFrmFerramentas::buildUi()
{
    auto* raiz = new QVBoxLayout(this);

    auto* sim = new QGroupBox(QStringLiteral("Importar SIM"));
    auto* ls = new QFormLayout(sim);
    auto* linhaArq = new QHBoxLayout;
    Ecaminho = new QLineEdit;
    Button2 = new QPushButton(QStringLiteral("Procurar"));
    linhaArq->addWidget(Ecaminho, 1);
    linhaArq->addWidget(Button2);
    ls->addRow(QStringLiteral("Arquivo"), linhaArq);
    CBBArquivo = new QComboBox;
    CBBArquivo->addItems({QStringLiteral("CR"), QStringLiteral("AP"), QStringLiteral("IR"), QStringLiteral("AF")});
    ls->addRow(QStringLiteral("Tipo"), CBBArquivo);
    CBBEMPRESA = new QComboBox;
    CBBEMPRESA->addItems({ferramentas::kLayoutPadrao, QStringLiteral("OUTRO SISTEMA")});
    ls->addRow(QStringLiteral("Layout"), CBBEMPRESA);
    EOrgaoAF = new QLineEdit;
    EOrgaoAF->setPlaceholderText(QStringLiteral("todos"));
    ls->addRow(QStringLiteral("Órgão (AF)"), EOrgaoAF);
    Button1 = new QPushButton(QStringLiteral("Importar SIM"));
    ls->addRow(Button1);
    raiz->addWidget(sim);

    auto* vinc = new QGroupBox(QStringLiteral("Vincular Matrícula"));
    auto* lv = new QFormLayout(vinc);
    EmatrPai = new QLineEdit;
    EmatrPai->setObjectName(QStringLiteral("EmatrPai"));
    EmatrPai->setMaxLength(8);
    EmatrPai->installEventFilter(this);
    EMatrFilha = new QLineEdit;
    EMatrFilha->setObjectName(QStringLiteral("EMatrFilha"));
    EMatrFilha->setMaxLength(8);
    EMatrFilha->installEventFilter(this);
    lv->addRow(QStringLiteral("Matrícula Pai"), EmatrPai);
    lv->addRow(QStringLiteral("Matrícula a filha"), EMatrFilha);
    Button4 = new QPushButton(QStringLiteral("Vincular Matrícula"));
    lv->addRow(Button4);
    auto* linhaDup = new QHBoxLayout;
    Edit1 = new QLineEdit;
    Button7 = new QPushButton(QStringLiteral("..."));
    Button6 = new QPushButton(QStringLiteral("Funcionário Duplica"));
    linhaDup->addWidget(Edit1, 1);
    linhaDup->addWidget(Button7);
    linhaDup->addWidget(Button6);
    lv->addRow(linhaDup);
    raiz->addWidget(vinc);

    auto* rep = new QGroupBox(QStringLiteral("Correções"));
    auto* lr = new QVBoxLayout(rep);
    auto* linhaRep = new QHBoxLayout;
    Button5 = new QPushButton(QStringLiteral("Corrigir DepIR"));
    Button8 = new QPushButton(QStringLiteral("Corrigir Contas"));
    BtnCBO = new QPushButton(QStringLiteral("Corrigir CBO"));
    linhaRep->addWidget(Button5);
    linhaRep->addWidget(Button8);
    linhaRep->addWidget(BtnCBO);
    lr->addLayout(linhaRep);
    GProg = new QProgressBar;
    GProg->setValue(0);
    lr->addWidget(GProg);
    raiz->addWidget(rep);

    LProg = new QLabel(QStringLiteral("Progresso"));
    raiz->addWidget(LProg);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(BtnCBO, &QPushButton::clicked, this, [this] { BtnCBOClick(); });
}

bool TFrmFerramentas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && (watched == EmatrPai || watched == EMatrFilha)) {
        pesquisarMatricula(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmFerramentas::pesquisarMatricula(QLineEdit* destino)
{
    if (!m_servicos.aux)
        return;
    ui::runGuarded(
        [&] {
            ui::FormSearchContext ctx;
            ctx.dm = &m_dm;
            ctx.aux = m_servicos.aux;
            ctx.env = m_servicos.env;
            ctx.nomeform = QStringLiteral("CONFIG");
            ctx.tabSearch = QStringLiteral("TBLVINCFUNC");
            ferramentas_form_impl::DestinoMatricula alvo(destino);
            ui::TFormSearch busca(ctx, &alvo, nullptr, this);
            busca.exec();
        },
        m_servicos.tratarExcecao);
}

bool TFrmFerramentas::autorizar(const QString& pergunta)
{
    if (!m_servicos.checarpermissoes || !m_servicos.checarpermissoes(kCodigoFerramentas, QStringLiteral("EDITAR")))
        return false;
    if (m_servicos.confirmar)
        return m_servicos.confirmar(pergunta);
    return QMessageBox::question(this, data::kAppTitle, pergunta, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void TFrmFerramentas::executar(const std::function<void()>& work)
{
    setEnabled(false);
    ui::runGuarded(work, m_servicos.tratarExcecao);
    setEnabled(true);
}

void TFrmFerramentas::progresso(const QString& texto)
{
    LProg->setText(texto);
    // A long run lets the window paint; the dialog is disabled meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TFrmFerramentas::escolher(const QString& titulo, const QString& filtro)
{
    if (m_servicos.escolherArquivo)
        return m_servicos.escolherArquivo(titulo, filtro);
    return QFileDialog::getOpenFileName(this, titulo, QString(), filtro);
}

void TFrmFerramentas::informar(const QString& texto)
{
    m_mensagens->show(ferramentas_form_impl::kAtencao, texto, data::MessageSink::Icon::Information);
}

void TFrmFerramentas::Button2Click()
{
    const QString f = escolher(QStringLiteral("Arquivo do SIM"), QStringLiteral("Arquivos do SIM (*.txt *.TXT);;Todos (*)"));
    if (!f.isEmpty())
        Ecaminho->setText(f);
}

void TFrmFerramentas::Button7Click()
{
    const QString f = escolher(QStringLiteral("Funcionários duplicados"), QStringLiteral("Todos (*)"));
    if (!f.isEmpty())
        Edit1->setText(f);
}

void TFrmFerramentas::Button1Click()
{
    const QString arquivo = Ecaminho->text().trimmed();
    if (arquivo.isEmpty()) {
        m_mensagens->show(ferramentas_form_impl::kAtencao, QStringLiteral("Informe o arquivo do SIM."), data::MessageSink::Icon::Warning);
        return;
    }
    const QString tipo = CBBArquivo->currentText();
    if (!autorizar(QStringLiteral("Importar o arquivo %1 do SIM para o banco de dados?").arg(tipo)))
        return;
    executar([&] {
        ferramentas::OpcoesSIM o;
        o.layout = CBBEMPRESA->currentText();
        o.orgaoAF = EOrgaoAF->text();
        o.usuario = m_servicos.usuario;
        const auto p = [this](const QString& t) { progresso(t); };
        db::Transaction& tx = m_dm.VADIravid;
        ferramentas::Resultado r;
        switch (CBBArquivo->currentIndex()) {
        case 0: r = ferramentas::ImportaCR(tx, arquivo, o, p); break;
        case 1: r = ferramentas::ImportaAP(tx, arquivo, o, p); break;
        case 2: r = ferramentas::ImportaIR(tx, arquivo, o, p); break;
        default: r = ferramentas::ImportaAF(tx, arquivo, o, p); break;
        }
        informar(ferramentas_form_impl::resumo(r));
    });
}

void TFrmFerramentas::Button4Click()
{
    const QString pai = EmatrPai->text().trimmed();
    const QString filha = EMatrFilha->text().trimmed();
    if (pai.isEmpty() || filha.isEmpty()) {
        m_mensagens->show(ferramentas_form_impl::kAtencao, QStringLiteral("Informe as duas matrículas."), data::MessageSink::Icon::Warning);
        return;
    }
    if (!autorizar(QStringLiteral("Passar a matrícula %1 para o funcionário da matrícula %2?").arg(filha, pai)))
        return;
    executar([&] {
        const auto r = ferramentas::VINCULA_MATRICULA(m_dm.VADIravid, pai, filha);
        m_mensagens->show(ferramentas_form_impl::kAtencao, ferramentas::mensagemVinculo(r, pai, filha),
                          r == ferramentas::ResultadoVinculo::Vinculado ? data::MessageSink::Icon::Information
                                                                        : data::MessageSink::Icon::Warning);
    });
}

void TFrmFerramentas::Button6Click()
{
    const QString arquivo = Edit1->text().trimmed();
    if (arquivo.isEmpty()) {
        m_mensagens->show(ferramentas_form_impl::kAtencao, QStringLiteral("Informe o arquivo de funcionários duplicados."),
                          data::MessageSink::Icon::Warning);
        return;
    }
    if (!autorizar(QStringLiteral("Unir os funcionários duplicados do arquivo?")))
        return;
    executar([&] {
        const auto r = ferramentas::FuncionarioDuplica(m_dm.VADIravid, arquivo, [this](const QString& t) { progresso(t); });
        QString texto = QStringLiteral("%1\r%2 matrícula(s) vinculada(s).").arg(ferramentas_form_impl::kSucesso).arg(r.vinculados);
        if (!r.avisos.isEmpty())
            texto += QLatin1Char('\r') + r.avisos.mid(0, 30).join(QLatin1Char('\r'));
        informar(texto);
    });
}

void TFrmFerramentas::Button5Click()
{
    if (!autorizar(QStringLiteral("Recalcular os dependentes de IR de todas as linhas de IR da folha?")))
        return;
    executar([&] {
        const auto r = ferramentas::CorrigirDepIR(m_dm.VADIravid, [this](int pos, int total) {
            GProg->setMaximum(total);
            GProg->setValue(pos);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        informar(ferramentas_form_impl::resumo(r));
    });
}

void TFrmFerramentas::Button8Click()
{
    if (!autorizar(QStringLiteral("Normalizar as contas bancárias de todos os vínculos?")))
        return;
    executar([&] {
        const auto r = ferramentas::CorrigirContas(m_dm.VADIravid);
        QString texto = ferramentas_form_impl::resumo(r);
        if (r.ignoradas > 0)
            texto += QStringLiteral("\rContas com mais de 12 dígitos ficaram como estavam.");
        informar(texto);
    });
}

void TFrmFerramentas::BtnCBOClick()
{
    const QString arquivo = escolher(QStringLiteral("Tabela de ocupações (tb8CBO.DB)"),
                                     QStringLiteral("Tabela Paradox (*.DB *.db);;Todos (*)"));
    if (arquivo.isEmpty())
        return;
    if (!autorizar(QStringLiteral("Incluir na tabela CBO as ocupações que faltam?")))
        return;
    executar([&] { informar(ferramentas_form_impl::resumo(ferramentas::CorrigirCBO(m_dm.VADIravid, arquivo))); });
}

} // namespace app
