#include "access/forms/TFormPermissoes.h"

#include "access/forms/MessageBoxSink.h"
#include "access/forms/TFormUsuario.h"
#include "access/forms/TfrmMudarSenhaUsu2.h"
#include "data/DbErrorMessages.h"
#include "data/TDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace acesso {

namespace frm_permissoes_impl {

QPushButton* botaoPermissoes(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

QCheckBox* caixa(const QString& text, const QString& name, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace frm_permissoes_impl

TFormPermissoes::TFormPermissoes(TDm& dm, const QString& operador, PermissoesFormContext context, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_operador(operador.trimmed())
    , m_context(std::move(context))
    , m_permissoes(std::make_unique<Permissoes>(dm.VADIravid))
{
    if (!m_context.gate)
        throw std::invalid_argument("TFormPermissoes: the permission gate is required");
    if (!m_context.messages) {
        m_ownSink = std::make_unique<MessageBoxSink>(this);
        m_context.messages = m_ownSink.get();
    }
    if (!m_context.question) {
        m_ownQuestion = std::make_unique<PerguntaAviso>(this);
        m_context.question = m_ownQuestion.get();
    }
    setObjectName(QStringLiteral("FormPermissoes"));
    setWindowTitle(QStringLiteral("Permissões"));
    setModal(true);
    buildUi();
    aplicarEstado(Estado::Navegando);
    run([this] { carregarLista(); });
}

TFormPermissoes::~TFormPermissoes() = default;

void TFormPermissoes::buildUi()
{
    using frm_permissoes_impl::botaoPermissoes;
    using frm_permissoes_impl::caixa;
    auto* layout = new QVBoxLayout(this);

    auto* usuario = new QHBoxLayout;
    usuario->addWidget(new QLabel(QStringLiteral("Usuário"), this));
    LblUsuario = new QLabel(m_operador, this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    usuario->addWidget(LblUsuario, 1);
    layout->addLayout(usuario);

    GBPermissao = new QGroupBox(QStringLiteral("Permissões"), this);
    GBPermissao->setObjectName(QStringLiteral("GBPermissao"));
    auto* grade = new QGridLayout(GBPermissao);
    grade->addWidget(new QLabel(QStringLiteral("Formulário"), GBPermissao), 0, 0);
    CBBFormulario = new QComboBox(GBPermissao);
    CBBFormulario->setObjectName(QStringLiteral("CBBFormulario"));
    CBBFormulario->setEditable(false);
    for (const ItemPermissao& item : itensPermissao())
        CBBFormulario->addItem(item.legenda, item.codigo);
    // A drop-down list chosen with the mouse or the arrows; typed letters do nothing.
    CBBFormulario->installEventFilter(this);
    grade->addWidget(CBBFormulario, 1, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Permissão"), GBPermissao), 2, 0);
    CBLeitura = caixa(QStringLiteral("Leitura"), QStringLiteral("CBLeitura"), GBPermissao);
    CBInsercao = caixa(QStringLiteral("Inserção"), QStringLiteral("CBInsercao"), GBPermissao);
    CBAlteracao = caixa(QStringLiteral("Alteração"), QStringLiteral("CBAlteracao"), GBPermissao);
    CBExclusao = caixa(QStringLiteral("Exclusão"), QStringLiteral("CBExclusao"), GBPermissao);
    grade->addWidget(CBLeitura, 3, 0);
    grade->addWidget(CBInsercao, 3, 1);
    grade->addWidget(CBAlteracao, 3, 2);
    grade->addWidget(CBExclusao, 3, 3);
    CBMarcarTodas = caixa(QStringLiteral("Marcar todas"), QStringLiteral("CBMarcarTodas"), GBPermissao);
    CBDesmarcarTodas = caixa(QStringLiteral("Desmarcar Todas"), QStringLiteral("CBDesmarcarTodas"), GBPermissao);
    grade->addWidget(CBMarcarTodas, 4, 0);
    grade->addWidget(CBDesmarcarTodas, 4, 1);
    layout->addWidget(GBPermissao);

    GBLista = new QGroupBox(QStringLiteral(" Lista de formulários liberados para o usuário  "), this);
    GBLista->setObjectName(QStringLiteral("GBLista"));
    auto* lista = new QVBoxLayout(GBLista);
    LBFormularios = new QListWidget(GBLista);
    LBFormularios->setObjectName(QStringLiteral("LBFormularios"));
    LBFormularios->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->addWidget(LBFormularios);
    layout->addWidget(GBLista, 1);

    auto* botoes = new QHBoxLayout;
    BTNnovo = botaoPermissoes(QStringLiteral("&Novo"), QStringLiteral("BTNnovo"), this);
    BTNSalvar = botaoPermissoes(QStringLiteral("&Salvar"), QStringLiteral("BTNSalvar"), this);
    BTNeditar = botaoPermissoes(QStringLiteral("&Editar"), QStringLiteral("BTNeditar"), this);
    BTNCancelar = botaoPermissoes(QStringLiteral("&Cancelar"), QStringLiteral("BTNCancelar"), this);
    BTNExcluir = botaoPermissoes(QStringLiteral("E&xcluir"), QStringLiteral("BTNExcluir"), this);
    BTNSair = botaoPermissoes(QStringLiteral("Sai&r"), QStringLiteral("BTNSair"), this);
    for (QPushButton* b : {BTNnovo, BTNSalvar, BTNeditar, BTNCancelar, BTNExcluir, BTNSair})
        botoes->addWidget(b);
    layout->addLayout(botoes);

    connect(CBMarcarTodas, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!marcado)
            return;
        for (QCheckBox* c : {CBLeitura, CBInsercao, CBAlteracao, CBExclusao})
            c->setChecked(true);
        CBDesmarcarTodas->setChecked(false);
    });
    connect(CBDesmarcarTodas, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!marcado)
            return;
        for (QCheckBox* c : {CBLeitura, CBInsercao, CBAlteracao, CBExclusao})
            c->setChecked(false);
        CBMarcarTodas->setChecked(false);
    });
    connect(LBFormularios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selecionarLinha(LBFormularios->row(item)); });
    connect(LBFormularios, &QListWidget::currentRowChanged, this, [this](int linha) {
        if (m_estado == Estado::Navegando)
            selecionarLinha(linha);
    });
    connect(BTNnovo, &QPushButton::clicked, this, [this] { BTNnovoClick(); });
    connect(BTNSalvar, &QPushButton::clicked, this, [this] { BTNSalvarClick(); });
    connect(BTNeditar, &QPushButton::clicked, this, [this] { BTNeditarClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { BTNCancelarClick(); });
    connect(BTNExcluir, &QPushButton::clicked, this, [this] { BTNExcluirClick(); });
    connect(BTNSair, &QPushButton::clicked, this, [this] { close(); });
}

// ------------------------------------------------------------ helpers

bool TFormPermissoes::run(const std::function<void()>& work)
{
    return ui::runGuarded(work, [this](std::exception_ptr e) {
        ui::handleFormException(e, m_context.errorHandler, &m_dm.VADIravid, *m_context.messages);
    });
}

void TFormPermissoes::mostrar(const QString& texto)
{
    m_context.messages->show(data::kAppTitle, texto);
}

bool TFormPermissoes::pedir(const QString& direito)
{
    return m_context.gate->checarpermissoes(kCodigoPermissoes, direito);
}

void TFormPermissoes::aplicarEstado(Estado estado)
{
    m_estado = estado;
    const bool editando = estado != Estado::Navegando;
    GBPermissao->setEnabled(editando);
    BTNSalvar->setEnabled(editando);
    BTNCancelar->setEnabled(editando);
    for (QPushButton* b : {BTNnovo, BTNExcluir, BTNeditar, BTNSair})
        b->setEnabled(!editando);
    // The row being written stays the one chosen.
    LBFormularios->setEnabled(!editando);
}

void TFormPermissoes::desmarcarAtalhos()
{
    CBMarcarTodas->setChecked(false);
    CBDesmarcarTodas->setChecked(false);
}

void TFormPermissoes::limparEscolha()
{
    CBBFormulario->setCurrentIndex(-1);
    for (QCheckBox* c : {CBLeitura, CBInsercao, CBAlteracao, CBExclusao})
        c->setChecked(false);
}

void TFormPermissoes::mostrarDireitos(const LinhaPermissao& linha)
{
    CBBFormulario->setCurrentIndex(itemDoCodigo(linha.codigo));
    // Ticked for the granted word; a refused or unreadable flag grants nothing.
    const DireitosPermissao d = linha.direitos();
    CBLeitura->setChecked(d.ler);
    CBInsercao->setChecked(d.inserir);
    CBAlteracao->setChecked(d.alterar);
    CBExclusao->setChecked(d.excluir);
}

DireitosPermissao TFormPermissoes::direitosMarcados() const
{
    return {CBLeitura->isChecked(), CBInsercao->isChecked(), CBAlteracao->isChecked(), CBExclusao->isChecked()};
}

int TFormPermissoes::linhaSelecionada() const
{
    const int linha = LBFormularios->currentRow();
    if (linha < 0 || linha >= m_codigos.size() || !LBFormularios->item(linha)->isSelected())
        return -1;
    return linha;
}

void TFormPermissoes::carregarLista()
{
    m_codigos.clear();
    const QSignalBlocker bloqueio(LBFormularios);
    LBFormularios->clear();
    for (const LinhaPermissao& l : m_permissoes->linhas(m_operador)) {
        m_codigos << l.codigo;
        LBFormularios->addItem(legendaListaDoCodigo(l.codigo));
    }
}

void TFormPermissoes::selecionarLinha(int linha)
{
    if (linha < 0 || linha >= m_codigos.size()) {
        limparEscolha();
        return;
    }
    run([&] {
        const auto row = m_permissoes->linha(m_operador, m_codigos[linha]);
        if (row) {
            mostrarDireitos(*row);
        } else {
            // Deleted meanwhile: nothing to show.
            limparEscolha();
        }
    });
}

// ------------------------------------------------------------ buttons

void TFormPermissoes::BTNnovoClick()
{
    if (!pedir(ui::kRightInsert))
        return;
    m_codigoEditado.clear();
    aplicarEstado(Estado::Inserindo);
    limparEscolha();
    desmarcarAtalhos();
    CBBFormulario->setFocus();
}

void TFormPermissoes::BTNeditarClick()
{
    if (!pedir(ui::kRightEdit))
        return;
    const int linha = linhaSelecionada();
    if (linha < 0) {
        mostrar(kMsgSelecioneLinhaPermissao);
        return;
    }
    selecionarLinha(linha);
    m_codigoEditado = m_codigos[linha];
    aplicarEstado(Estado::Editando);
    desmarcarAtalhos();
    CBBFormulario->setFocus();
}

bool TFormPermissoes::BTNSalvarClick()
{
    if (m_estado == Estado::Navegando)
        return false;
    const int item = CBBFormulario->currentIndex();
    if (item < 0) {
        mostrar(kMsgSelecioneFormulario);
        CBBFormulario->setFocus();
        return false;
    }
    const ItemPermissao& escolhido = itensPermissao()[std::size_t(item)];
    if (escolhido.codigo.isEmpty()) {
        mostrar(kMsgFormularioSemCodigo);
        CBBFormulario->setFocus();
        return false;
    }
    const bool novo = m_estado == Estado::Inserindo;
    if (!run([&] { m_permissoes->gravar(m_operador, novo ? QString() : m_codigoEditado, escolhido.codigo,
                                        direitosMarcados()); }))
        return false;   // reported by the error handling; the row stays being written

    int linha = linhaSelecionada();
    if (novo) {
        m_codigos << escolhido.codigo;
        LBFormularios->addItem(escolhido.legenda);
        linha = m_codigos.size() - 1;
    } else {
        const int editada = int(m_codigos.indexOf(m_codigoEditado));
        if (editada >= 0) {
            m_codigos[editada] = escolhido.codigo;
            LBFormularios->item(editada)->setText(escolhido.legenda);
            linha = editada;
        }
    }
    m_codigoEditado.clear();
    aplicarEstado(Estado::Navegando);
    limparEscolha();
    desmarcarAtalhos();
    if (linha >= 0) {
        const QSignalBlocker bloqueio(LBFormularios);
        LBFormularios->setCurrentRow(linha);
    }
    selecionarLinha(linha);
    BTNnovo->setFocus();
    return true;
}

void TFormPermissoes::BTNCancelarClick()
{
    m_codigoEditado.clear();
    aplicarEstado(Estado::Navegando);
    limparEscolha();
    desmarcarAtalhos();
    BTNnovo->setFocus();
}

void TFormPermissoes::BTNExcluirClick()
{
    desmarcarAtalhos();
    if (!pedir(ui::kRightDelete))
        return;
    if (m_codigos.isEmpty())
        return;
    const int linha = linhaSelecionada();
    if (linha < 0) {
        mostrar(kMsgSelecioneLinhaPermissao);
        return;
    }
    if (!m_context.question->askYesNo(data::kAttentionTitle, kMsgDesejaExcluir))
        return;
    const QString codigo = m_codigos[linha];
    run([&] { m_permissoes->excluir(m_operador, codigo); });
    limparEscolha();
    run([this] { carregarLista(); });
}

// ------------------------------------------------------------ events

bool TFormPermissoes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CBBFormulario && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPermissoes::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        focusNextChild();
        e->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_estado != Estado::Navegando) {
        BTNCancelarClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormPermissoes::done(int result)
{
    if (m_estado != Estado::Navegando)
        BTNCancelarClick();
    if (m_context.nomeform)
        *m_context.nomeform = kNomeformUsuarios;
    QDialog::done(result);
}

} // namespace acesso
