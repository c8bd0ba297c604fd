#include "app/TfFolha.h"

#include "calculation/ManutencaoFolha.h"

#include "access/AccessSettings.h"

#include "app/CommandTable.h"
#include "app/FormRegistry.h"
#include "app/IRightsStore.h"
#include "app/Session.h"
#include "app/StateMenus.h"
#include "data/AppErrors.h"
#include "data/DmCipher.h"
#include "data/LeituraSagresPB.h"
#include "platform/system/Folders.h"
#include "platform/system/PrivateFile.h"
#include "ui/AjusteTela.h"
#include "ui/TfrmBase.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QIcon>
#include <QKeyEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTimer>
#include <QToolBar>

#include <exception>
#include <stdexcept>

namespace app {

namespace {
namespace main_window_impl {

QString chaveCaminho(const QStringList& caminho)
{
    return caminho.join(QChar(0x1F));
}

const QString kAutoAtualiza = QStringLiteral("AutoAtualiza");
const QString kFotoDigital = QStringLiteral("DigitalFoto");

// The button bar's pictures, drawn flat in the colours of the background so that they look
// alike on every desktop.
enum class Figura { Pessoa, Folha, Engrenagem, Pessoas, Desligar };

void desenharPessoa(QPainter& p, QPointF centro, qreal escala)
{
    p.drawEllipse(centro + QPointF(0, -7 * escala), 5.5 * escala, 5.5 * escala);
    QPainterPath corpo;
    corpo.moveTo(centro + QPointF(-10 * escala, 13 * escala));
    corpo.cubicTo(centro + QPointF(-10 * escala, -1 * escala), centro + QPointF(10 * escala, -1 * escala),
                  centro + QPointF(10 * escala, 13 * escala));
    corpo.closeSubpath();
    p.drawPath(corpo);
}

QIcon iconeDe(Figura figura)
{
    const QColor tinta(0x2F, 0x5A, 0x8A);
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2.0, 2.0); // drawn on a 32 x 32 grid
    p.setPen(Qt::NoPen);
    p.setBrush(tinta);
    switch (figura) {
    case Figura::Pessoa:
        desenharPessoa(p, QPointF(16, 16), 1.0);
        break;
    case Figura::Pessoas:
        p.setBrush(tinta.lighter(150));
        desenharPessoa(p, QPointF(21, 15), 0.85);
        p.setBrush(tinta);
        desenharPessoa(p, QPointF(12, 18), 0.9);
        break;
    case Figura::Folha: {
        p.setPen(QPen(tinta, 1.6));
        p.setBrush(Qt::white);
        QPolygonF pagina({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}});
        p.drawPolygon(pagina);
        p.drawPolyline(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
        for (int y : {11, 15, 19})
            p.drawLine(QPointF(10, y), QPointF(y == 11 ? 17 : 23, y));
        QFont f;
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(12, 20, 13, 8), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("R$"));
        break;
    }
    case Figura::Engrenagem: {
        p.translate(16, 16);
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-3, -14, 6, 8), 1.2, 1.2);
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 9.5, 9.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 4, 4);
        break;
    }
    case Figura::Desligar: {
        QPen caneta(tinta, 3.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(caneta);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, -300 * 16);
        p.drawLine(QPointF(16, 3), QPointF(16, 15));
        break;
    }
    }
    return QIcon(pm);
}

// The background of the main window: the area that holds the maintenance form, painted with
// the program's name over a quiet gradient.
class PainelPrincipal final : public QMdiArea {
public:
    PainelPrincipal(QMenuBar* barra, QWidget* parent) : QMdiArea(parent), barra_(barra)
    {
        setObjectName(QStringLiteral("pnPrincipal"));
        setFrameShape(QFrame::NoFrame);
    }

protected:
    bool event(QEvent* evento) override
    {
        // An Alt key typed in a form of this area belongs to the form: the menu bar's letters
        // share the window with it and would otherwise answer too (the form's "&Salvar" against
        // the menu's "&Sair", which ends the program). The bar is switched off only while the
        // key is dispatched and comes back as soon as the event loop runs again.
        if (evento->type() == QEvent::ShortcutOverride && barra_ && barra_->isEnabled()
            && (static_cast<QKeyEvent*>(evento)->modifiers() & Qt::AltModifier) && focoNumaJanela()) {
            barra_->setEnabled(false);
            QMetaObject::invokeMethod(
                barra_, [b = barra_] { if (b) b->setEnabled(true); }, Qt::QueuedConnection);
        }
        return QMdiArea::event(evento);
    }

    void paintEvent(QPaintEvent* evento) override
    {
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        QLinearGradient fundo(r.topLeft(), r.bottomRight());
        fundo.setColorAt(0.0, QColor(0x2F, 0x5A, 0x8A));
        fundo.setColorAt(1.0, QColor(0x14, 0x2B, 0x47));
        p.fillRect(evento->rect(), fundo);

        p.setRenderHint(QPainter::TextAntialiasing);
        QFont titulo = font();
        titulo.setPointSize(36);
        titulo.setBold(true);
        p.setFont(titulo);
        p.setPen(QColor(255, 255, 255, 70));
        const int meio = r.height() / 2;
        p.drawText(QRect(r.left(), meio - 70, r.width(), 60), Qt::AlignHCenter | Qt::AlignBottom,
                   data::kAppTitle);
        QFont sub = font();
        sub.setPointSize(14);
        p.setFont(sub);
        p.setPen(QColor(255, 255, 255, 60));
        p.drawText(QRect(r.left(), meio, r.width(), 30), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Sistema de Folha de Pagamento"));
    }

private:
    // The focus is in one of the area's windows (not on the area itself).
    bool focoNumaJanela() const
    {
        for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
            if (auto* janela = qobject_cast<QMdiSubWindow*>(w))
                return janela->mdiArea() == this;
        return false;
    }

    QPointer<QMenuBar> barra_;
};

} // namespace main_window_impl
} // namespace

TfFolha::TfFolha(Session& sessao, TfFolhaServices servicos, QWidget* parent)
    : QMainWindow(parent),
      sessao_(sessao),
      servicos_(std::move(servicos)),
      sinkPadrao_(servicos_.mensagens == nullptr ? std::make_unique<QtMessageSink>(this) : nullptr),
      mensagens_(servicos_.mensagens != nullptr ? servicos_.mensagens : sinkPadrao_.get()),
      gate_(sessao_, servicos_.direitos, *mensagens_)
{
    setObjectName(QStringLiteral("fFolha"));
    setWindowTitle(data::kAppTitle);
    resize(1024, 700);

    raiz_ = servicos_.raizInstalacao;
    if (raiz_.isEmpty()) {
        QDir dir(QCoreApplication::applicationDirPath());
        if (dir.dirName() == QLatin1String("bin"))
            dir.cdUp();
        raiz_ = dir.absolutePath();
    }

    montarMenus();
    montarBotoes();
    montarStatus();

    pnPrincipal_ = new main_window_impl::PainelPrincipal(menuBar(), this);
    setCentralWidget(pnPrincipal_);

    // On each tick the timer only lets pending events through.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
    timer1_->start();

    // Nothing state-bound shows before a login told us the state.
    aplicarMenusEstado(sessao_.COD_UF_ENTIDADE);

    iniciarAutoAtualiza();
    sessao_.nomeform = kNomeformPrincipal;
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfFolha::~TfFolha() = default;

// ---------------------------------------------------------------- building

QMenu* TfFolha::submenu(const QStringList& caminho)
{
    const QString chave = main_window_impl::chaveCaminho(caminho);
    if (QMenu* m = submenus_.value(chave))
        return m;
    QMenu* menu = nullptr;
    if (caminho.size() == 1)
        menu = menuBar()->addMenu(caminho.constFirst());
    else
        menu = submenu(caminho.mid(0, caminho.size() - 1))->addMenu(caminho.constLast());
    submenus_.insert(chave, menu);
    acoes_.insert(chave, menu->menuAction());
    return menu;
}

void TfFolha::montarMenus()
{
    menuBar()->setObjectName(QStringLiteral("JvMainMenu1"));
    for (const Command& c : tabelaComandos()) {
        QAction* a = nullptr;
        if (c.caminho.size() == 1) {
            a = menuBar()->addAction(c.caminho.constFirst());
        } else {
            a = submenu(c.caminho.mid(0, c.caminho.size() - 1))->addAction(c.caminho.constLast());
        }
        a->setVisible(!c.ocultoNoInicio);
        const Command* cmd = &c; // the table lives for the whole run
        connect(a, &QAction::triggered, this, [this, cmd] { executarComando(*cmd); });
        acoes_.insert(main_window_impl::chaveCaminho(c.caminho), a);
    }
}

void TfFolha::montarBotoes()
{
    bsSkinButtonsBar1_ = addToolBar(QStringLiteral("Botões"));
    bsSkinButtonsBar1_->setObjectName(QStringLiteral("bsSkinButtonsBar1"));
    bsSkinButtonsBar1_->setMovable(false);
    bsSkinButtonsBar1_->setFloatable(false);
    bsSkinButtonsBar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bsSkinButtonsBar1_->setIconSize(QSize(32, 32));
    bsSkinButtonsBar1_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    using main_window_impl::Figura;
    const Figura figuras[] = {Figura::Pessoa, Figura::Folha, Figura::Engrenagem, Figura::Pessoas, Figura::Desligar};
    int i = 0;
    for (const Botao& b : botoesPrincipais()) {
        QAction* a = bsSkinButtonsBar1_->addAction(main_window_impl::iconeDe(figuras[i++]), b.texto);
        if (b.caminho.isEmpty()) {
            connect(a, &QAction::triggered, this, &TfFolha::Logoff);
        } else if (const Command* cmd = comandoEm(b.caminho)) {
            connect(a, &QAction::triggered, this, [this, cmd] { executarComando(*cmd); });
        }
    }
}

void TfFolha::montarStatus()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("SBfolha"));
    sb->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* painel = new QLabel(sb);
        painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        painel->setFixedWidth(kLargurasPaineis[i]);
        painel->setContentsMargins(4, 0, 4, 0);
        sb->addWidget(painel);
        paineis_[i] = painel;
    }
    paineis_[1]->setText(QStringLiteral("Dodid"));
}

// ---------------------------------------------------------------- gate and dispatch

bool TfFolha::checarpermissoes(const QString& codigotab, const QString& tipoacao)
{
    return gate_.checarpermissoes(codigotab, tipoacao);
}

bool TfFolha::ChecarPermissoesScript(const QString& codigotab, const QString& tipoacao)
{
    return gate_.ChecarPermissoesScript(codigotab, tipoacao);
}

bool TfFolha::concedido(const Command& comando)
{
    if (comando.direitos.isEmpty())
        return true;
    if (comando.dispensaPerfilAdmin && sessao_.NOME_U != kOperadorReservado && servicos_.direitos != nullptr
        && servicos_.direitos->perfilOperador(sessao_.NOME_U) == kPerfilAdmin)
        return true;
    // One right after the other: the operator sees one refusal at most.
    for (const QString& direito : comando.direitos)
        if (!gate_.checarpermissoes(comando.codigo, direito))
            return false;
    return true;
}

int TfFolha::escolherVariante(const Command& comando)
{
    switch (comando.variante) {
    case Variante::CadastroNovo: {
        const int rel = servicos_.configuracao != nullptr ? servicos_.configuracao->relOrgUoFonSet() : 0;
        return rel != 0 ? 0 : 1;
    }
    case Variante::PagamentoCaixa: {
        const QString padrao =
            servicos_.configuracao != nullptr ? servicos_.configuracao->padraoPagamentoCaixa().trimmed() : QString();
        return padrao == QLatin1String("02") ? 0 : 1;
    }
    case Variante::Unica:
        break;
    }
    return 0;
}

void TfFolha::restaurarNomeform()
{
    // No key of a closed form may stay behind: the shared handlers act on the form it names.
    sessao_.nomeform = manutencaoAberta() ? kNomeformManutencao : QString();
}

void TfFolha::executarComando(const Command& comando)
{
    try {
        if (comando.acao == Acao::Sair) {
            close();
            return;
        }
        if (comando.acao == Acao::FotoDigital) {
            iniciarFotoDigital();
            return;
        }
        if (comando.limpaNomeformAntes)
            sessao_.nomeform.clear();
        if (!comando.codigo.isEmpty())
            sessao_.codigoform = comando.codigo;
        if (!concedido(comando))
            return;

        struct Restaura {
            TfFolha* f;
            ~Restaura() { f->restaurarNomeform(); }
        } restaura{this};

        const int indice = escolherVariante(comando);
        const QString chave = comando.chavePara(indice);
        if (!chave.isEmpty())
            sessao_.nomeform = chave;
        if (!comando.relfolha.isEmpty())
            sessao_.relfolha = comando.relfolha;
        if (!comando.relatorio.isEmpty())
            sessao_.relatorio = comando.relatorio;
        if (!comando.retorno.isEmpty())
            sessao_.retorno = comando.retorno;

        abrir(comando, comando.formularios.value(indice));
    } catch (...) {
        falhou(std::current_exception());
    }
}

bool TfFolha::executarComando(const QStringList& caminho)
{
    const Command* c = comandoEm(caminho);
    if (c == nullptr)
        return false;
    executarComando(*c);
    return true;
}

void TfFolha::abrir(const Command& comando, const QString& classe)
{
    const FormRequest pedido{*this, sessao_, comando, classe};
    const FormRegistry* registro = servicos_.formularios;

    if (comando.acao == Acao::Executar) {
        const CommandAction* acao = registro != nullptr ? registro->acao(classe) : nullptr;
        if (acao == nullptr) {
            mensagem(kMsgRecursoIndisponivel);
            return;
        }
        (*acao)(pedido);
        return;
    }

    const FormFactory* fabrica = registro != nullptr ? registro->fabrica(classe) : nullptr;
    if (fabrica == nullptr) {
        mensagem(kMsgRecursoIndisponivel);
        return;
    }
    QPointer<QDialog> form = (*fabrica)(pedido);
    if (form.isNull()) {
        mensagem(QStringLiteral("Não foi possível abrir o formulário."));
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
    // The form run is the main window's to free, once closed (ui::TfrmBase).
    if (!form.isNull())
        delete form.data();
    // The entity registered or renamed shows in the title at once, not at the next login.
    if (servicos_.legenda)
        if (const QString titulo = servicos_.legenda(); !titulo.isEmpty())
            setWindowTitle(titulo);
}

// ---------------------------------------------------------------- maintenance form

bool TfFolha::abrirManutencao(QWidget* formulario)
{
    if (formulario == nullptr)
        return false;
    if (manutencaoAberta() && !fManuProve_->close()) {
        // The one in front refused to close (it still holds work): keep it.
        delete formulario;
        fManuProve_->setFocus();
        return false;
    }
    formulario->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* janela = pnPrincipal_->addSubWindow(formulario);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    fManuProve_ = janela;
    janela->show();
    // The form takes the whole area, so that long names show whole, and never more than it.
    const QSize espaco = pnPrincipal_->viewport()->size();
    if (!espaco.isEmpty()) {
        janela->resize(espaco);
        ui::caberEm(janela, espaco);
        janela->move(0, 0);
    }
    return true;
}

bool TfFolha::abrirManutencao(const calculation::FolhaManutencao& folha)
{
    const FormRegistry* registro = servicos_.formularios;
    const FormFactory* fabrica = registro != nullptr ? registro->fabrica(calculation::kClasseManutencao) : nullptr;
    if (fabrica == nullptr) {
        mensagem(kMsgRecursoIndisponivel);
        return false;
    }
    Command comando;
    comando.formularios = QStringList{calculation::kClasseManutencao};
    FormRequest pedido{*this, sessao_, comando, calculation::kClasseManutencao};
    pedido.folha = &folha;
    QDialog* form = (*fabrica)(pedido);
    if (form == nullptr) {
        mensagem(QStringLiteral("Não foi possível abrir o formulário."));
        return false;
    }
    return abrirManutencao(static_cast<QWidget*>(form));
}

calculation::ManutencaoFolha* TfFolha::manutencao() const
{
    if (!manutencaoAberta())
        return nullptr;
    return dynamic_cast<calculation::ManutencaoFolha*>(fManuProve_->widget());
}

bool TfFolha::manutencaoAberta() const
{
    // A closed child is hidden at once and deleted a moment later.
    return !fManuProve_.isNull() && !fManuProve_->isHidden();
}

// ---------------------------------------------------------------- menus, activation, logoff

QAction* TfFolha::acao(const QStringList& caminho) const
{
    return acoes_.value(main_window_impl::chaveCaminho(caminho));
}

QLabel* TfFolha::painelStatus(int indice) const
{
    return indice >= 0 && indice < 4 ? paineis_[indice] : nullptr;
}

void TfFolha::definirPainelStatus(int indice, const QString& texto)
{
    if (QLabel* p = painelStatus(indice))
        p->setText(texto);
}

void TfFolha::aplicarMenusEstado(const QString& uf)
{
    aplicarMenusDeEstado(uf, [this](const QStringList& caminho) { return acao(caminho); });
}

QString TfFolha::ufConfigurada()
{
    return servicos_.configuracao != nullptr ? servicos_.configuracao->uf() : sessao_.COD_UF_ENTIDADE;
}

bool TfFolha::conectarSagresPB()
{
    const QString caminho =
        servicos_.configuracao != nullptr ? servicos_.configuracao->caminhoSim().trimmed() : QString();
    if (caminho.isEmpty()) {
        aviso(kMsgSagresNaoInformada);
        return true;
    }
    if (!QFileInfo(caminho).isFile()) {
        aviso(kMsgSagresNaoExiste);
        return false;
    }
    if (servicos_.conectarSagresPB) {
        try {
            servicos_.conectarSagresPB(caminho);
        } catch (const data::sagrespb::BaseSagresRecusada& e) {
            // What is read of it would run the file's own code: named, nothing read.
            aviso(e.message());
        } catch (...) {
            aviso(kMsgSagresErroConexao);
        }
    }
    return true;
}

void TfFolha::FormActivate()
{
    if (ativando_ || encerrando_)
        return;
    ativando_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{ativando_};

    try {
        if (!sessao_.fsenha) {
            sessao_.nomeform = kNomeformLogin;
            if (servicos_.login && !servicos_.login(*this)) {
                encerrarPrograma();
                return;
            }
            sessao_.fsenha = true;
            if (normalizarUf(ufConfigurada()) == QLatin1String("PB") && !conectarSagresPB())
                return; // the rest waits for the next activation
            if (servicos_.pedirUf && ufConfigurada().trimmed().isEmpty())
                servicos_.pedirUf(*this);
        }
        aplicarMenusEstado(ufConfigurada());
    } catch (...) {
        falhou(std::current_exception());
    }
}

void TfFolha::Logoff()
{
    if (!servicos_.login) {
        mensagem(kMsgRecursoIndisponivel);
        return;
    }
    ativando_ = true; // the activation that the login's closing brings must not open another one
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{ativando_};
    try {
        sessao_.fsenha = true;
        sessao_.nomeform = kNomeformLogin;
        if (!servicos_.login(*this)) {
            encerrarPrograma();
            return;
        }
        aplicarMenusEstado(ufConfigurada());
    } catch (...) {
        falhou(std::current_exception());
    }
}

void TfFolha::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !ativando_)
        QMetaObject::invokeMethod(this, &TfFolha::FormActivate, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- exits

void TfFolha::iniciarAutoAtualiza() const
{
    const QString bin = QDir(raiz_).filePath(QStringLiteral("bin"));
    const QString programa = QDir(bin).filePath(main_window_impl::kAutoAtualiza);
    const QFileInfo info(programa);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(programa, {}, bin); // not waited for; a failure is no error
}

void TfFolha::iniciarFotoDigital()
{
    const QString bin = QDir(raiz_).filePath(QStringLiteral("bin"));
    const QString programa = QDir(bin).filePath(main_window_impl::kFotoDigital);
    if (!QFileInfo(programa).isFile()) {
        mensagem(kMsgSemFotoDigital);
        return;
    }
    // The companion program knows by this file that the payroll program started it.
    const QString temp = QDir(raiz_).filePath(QStringLiteral("temp"));
    sys::createPrivateFolder(temp);
    QFile arquivo(QDir(temp).filePath(QStringLiteral("digitalfoto.txt")));
    // The token is an installation setting (config/seguranca.ini), never a literal here.
    const QByteArray token = DmCipher::EncryptSTR(acesso::AccessSettings::load(raiz_).companionToken().toUtf8(),
                                                  DmCipher::Keys::CompanionToken);
    if (!sys::openPrivate(arquivo) || arquivo.write(token) != token.size()
        || !arquivo.flush())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo.fileName()).toStdString());
    arquivo.close();
    if (!QProcess::startDetached(programa, {}, bin))
        throw std::runtime_error(
            QStringLiteral("Não foi possível iniciar o gerenciador de Digital/Foto.").toStdString());
}

bool TfFolha::FormAberto(const QString& NomeForm)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->objectName() == NomeForm && !w->isHidden()) {
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    for (QMdiSubWindow* janela : pnPrincipal_->subWindowList()) {
        if (janela->widget() != nullptr && janela->widget()->objectName() == NomeForm) {
            pnPrincipal_->setActiveSubWindow(janela);
            return true;
        }
    }
    return false;
}

void TfFolha::mensagem(const QString& texto)
{
    mensagens_->show(data::kAppTitle, texto);
}

void TfFolha::aviso(const QString& texto)
{
    mensagens_->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

void TfFolha::falhou(std::exception_ptr erro)
{
    if (servicos_.tratarExcecao) {
        servicos_.tratarExcecao(erro);
        return;
    }
    try {
        std::rethrow_exception(erro);
    } catch (const data::MessageShownError&) {
    } catch (const data::Abort&) {
    } catch (const std::exception& e) {
        mensagem(QString::fromUtf8(e.what()));
    } catch (...) {
        mensagem(QStringLiteral("Erro inesperado."));
    }
}

void TfFolha::encerrarPrograma()
{
    close();
}

void TfFolha::encerrarPorSinal()
{
    // Nobody is there to answer "leave with an item in edit?": the edits go, as a "Sim" would drop them.
    if (calculation::ManutencaoFolha* m = manutencao())
        m->descartarEdicao();
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<ui::TfrmBase*>(janela))
            form->descartarEdicoes();
        for (ui::TfrmBase* form : janela->findChildren<ui::TfrmBase*>())
            form->descartarEdicoes();
    }
    close();
}

void TfFolha::closeEvent(QCloseEvent* evento)
{
    if (encerrando_) {
        evento->accept();
        return;
    }
    // The maintenance form answers first: with an item in edit it asks, and a No keeps the program.
    if (manutencaoAberta() && !fManuProve_->close()) {
        evento->ignore();
        return;
    }
    encerrando_ = true;
    timer1_->stop();
    iniciarAutoAtualiza();
    evento->accept();
    if (servicos_.encerrar)
        servicos_.encerrar();
    else
        QCoreApplication::exit(0);
}

} // namespace app
