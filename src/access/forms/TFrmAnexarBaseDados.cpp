#include "access/forms/TFrmAnexarBaseDados.h"

#include "access/forms/MessageBoxSink.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/DBGrid.h"
#include "ui/IPermissionGate.h"
#include "ui/DataSource.h"
#include "ui/TFrmPesquisa.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace acesso {

namespace anexar_form_impl {

const QString kAtencao = QStringLiteral("Atenção");
// The permission code of "Anexar Base".
const QString kCodigoForm = QStringLiteral("U000061S");
const QString kIndisponivel = QStringLiteral("Recurso ainda não disponível nesta versão.");

// The search list of this database's register of each kind.
QString listaPesquisa(Vinculacao v)
{
    switch (v) {
    case Vinculacao::Orgaos: return QStringLiteral("cdsFindOrgao");
    case Vinculacao::UO: return QStringLiteral("cdsFindUnidOrc");
    case Vinculacao::Setores: return QStringLiteral("cdsFindSetor");
    case Vinculacao::Lotacoes: return QStringLiteral("cdsFindLotacao");
    case Vinculacao::Departamentos: return QStringLiteral("cdsFindDepto");
    case Vinculacao::Cargos: return QStringLiteral("cdsFindCargo");
    case Vinculacao::NiveisSalariais: return QStringLiteral("cdsFindNivSal");
    case Vinculacao::Eventos: return QStringLiteral("cdsFindProventos");
    }
    return {};
}

} // namespace anexar_form_impl


TFrmAnexarBaseDados::TFrmAnexarBaseDados(TDm& dm, AnexarFormServices servicos, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_servicos(std::move(servicos))
{
    if (!m_servicos.mensagens)
        m_ownSink = std::make_unique<MessageBoxSink>(this);
    m_mensagens = m_servicos.mensagens ? m_servicos.mensagens : m_ownSink.get();
    auto parametros = m_servicos.parametros;
    if (!parametros)
        parametros = [](const QString& caminho) {
            db::ConnectParams p;
            p.database = caminho;
            return p;
        };
    m_regras = std::make_unique<AnexarBaseDados>(dm, *m_mensagens, std::move(parametros));
    m_pesquisaAnexada = std::make_unique<TDmPesquisa>(dm);
    setWindowTitle(QStringLiteral("Anexar Base de Dados"));
    setModal(true);
    buildUi();
}

TFrmAnexarBaseDados::~TFrmAnexarBaseDados() = default;

void TFrmAnexarBaseDados::guarded(const std::function<void()>& work)
{
    ui::runGuarded(work, m_servicos.tratarExcecao);
}

void TFrmAnexarBaseDados::buildUi()
{
    auto* raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    raiz->addWidget(paginas);

    // ---- "Dados da Anexação"
    auto* dados = new QWidget;
    auto* ld = new QVBoxLayout(dados);
    auto* linhaArq = new QHBoxLayout;
    linhaArq->addWidget(new QLabel(QStringLiteral("Anexar Base de dados")));
    EArquivo = new QLineEdit;
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    // Double quotes typed or pasted into the path go at once.
    connect(EArquivo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.contains(QLatin1Char('"')))
            EArquivo->setText(QString(t).remove(QLatin1Char('"')));
    });
    linhaArq->addWidget(EArquivo, 1);
    BtnConectar = new QPushButton(QStringLiteral("Conectar"));
    connect(BtnConectar, &QPushButton::clicked, this, [this] { BtnConectarClick(); });
    linhaArq->addWidget(BtnConectar);
    ld->addLayout(linhaArq);

    auto* filtros = new QGroupBox(QStringLiteral("Informar filtros para banco a anexar (F2 para pesquisar)"));
    auto* lf = new QGridLayout(filtros);
    lf->addWidget(new QLabel(QStringLiteral("Órgão")), 0, 0);
    EdNumOrgao = new QLineEdit;
    EdNumOrgao->setObjectName(QStringLiteral("EdNumOrgao"));
    EdNumOrgao->setMaxLength(2);
    connect(EdNumOrgao, &QLineEdit::textChanged, this, [this] { EdNumOrgaoChange(); });
    EdNumOrgao->installEventFilter(this);
    lf->addWidget(EdNumOrgao, 0, 1);
    EdCodOrgao = new QLineEdit;
    EdCodOrgao->setObjectName(QStringLiteral("EdCodOrgao"));
    EdCodOrgao->setReadOnly(true);
    lf->addWidget(EdCodOrgao, 0, 2);
    LNomeOrgao = new QLabel;
    lf->addWidget(LNomeOrgao, 0, 3);
    const char* outros[] = {"Fonte", "Cargo", "Setor", "Depto", "Lotação", "Matrícula", "Funcionário", "Unid. Orç."};
    int linha = 1;
    for (const char* rotulo : outros) {
        lf->addWidget(new QLabel(QString::fromUtf8(rotulo)), linha, 0);
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("EdFiltro%1").arg(linha));
        lf->addWidget(e, linha, 1);
        m_filtros.push_back(e);
        ++linha;
    }
    BtnFiltrar = new QPushButton(QStringLiteral("Filtrar"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    lf->addWidget(BtnFiltrar, linha, 1);
    ld->addWidget(filtros);
    CBGeraNovas = new QCheckBox(QStringLiteral("Gera Novas Matrículas"));
    CBGeraNovas->setObjectName(QStringLiteral("CBGeraNovas"));
    CBEditarMesmoCpf = new QCheckBox(QStringLiteral("Editar Matrículas iguais com mesmo CPF."));
    CBEditarMesmoCpf->setObjectName(QStringLiteral("CBEditarMesmoCpf"));
    CBEditarDadosPessoais = new QCheckBox(QStringLiteral("Editar Dados Pessoais"));
    CBEditarDadosPessoais->setObjectName(QStringLiteral("CBEditarDadosPessoais"));
    ld->addWidget(CBGeraNovas);
    ld->addWidget(CBEditarMesmoCpf);
    ld->addWidget(CBEditarDadosPessoais);
    auto* linhaAno = new QHBoxLayout;
    linhaAno->addWidget(new QLabel(QStringLiteral("Ano das folhas a importar")));
    EdAnoFolhas = new QLineEdit(QString::number(QDate::currentDate().year()));
    EdAnoFolhas->setObjectName(QStringLiteral("EdAnoFolhas"));
    EdAnoFolhas->setMaxLength(4);
    EdAnoFolhas->setInputMask(QStringLiteral("9999"));
    linhaAno->addWidget(EdAnoFolhas);
    linhaAno->addStretch();
    ld->addLayout(linhaAno);
    ld->addStretch();
    paginas->addTab(dados, QStringLiteral("Dados da Anexação"));

    // ---- the mapping tabs
    const struct
    {
        Vinculacao v;
        const char* aba;
        const char* rotulo;
    } abas[] = {
        {Vinculacao::Orgaos, "Vinculação de Órgãos", "Órgão do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::UO, "Vinculação de Unidades Orçamentárias",
            "Unidade Orçamentária do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::Setores, "Vinculação de Setores", "Setor do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::Lotacoes, "Vinculação de Lotações", "Lotação do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::Departamentos, "Vinculação de Departamentos", "Departamentos do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::Cargos, "Vinculação de Cargos", "Cargos do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::NiveisSalariais, "Vinculação de Níveis Salariais",
            "Níveis Salariais do Banco atual (F2 - para pesquisar)"},
        {Vinculacao::Eventos, "Vinculação de Eventos", "Eventos do Banco atual (F2 - para pesquisar)"},
    };
    for (const auto& a : abas)
        paginas->addTab(buildAbaVinculacao(a.v, QString::fromUtf8(a.rotulo)), QString::fromUtf8(a.aba));

    // ---- "Importar Funcionários"
    auto* imp = new QWidget;
    auto* li = new QVBoxLayout(imp);
    auto* fonteMat = new ui::DataSource(this);
    fonteMat->setDataset(&m_regras->cdsMatriculas);
    GridMatriculas = new ui::DBGrid(fonteMat);
    GridMatriculas->setObjectName(QStringLiteral("GridMatriculas"));
    li->addWidget(GridMatriculas, 1);
    auto* linhaMat = new QHBoxLayout;
    linhaMat->addWidget(new QLabel(QStringLiteral("Matrícula do banco atual")));
    auto* edMat = new QLineEdit;
    edMat->setObjectName(QStringLiteral("EdMatriculaAtual"));
    edMat->setMaxLength(8);
    linhaMat->addWidget(edMat);
    BtnPreencher = new QPushButton(QStringLiteral("Preencher"));
    BtnLimpaMatricula = new QPushButton(QStringLiteral("Limpa cdsMatricula"));
    connect(BtnPreencher, &QPushButton::clicked, this, [this] { BtnPreencherClick(); });
    connect(BtnLimpaMatricula, &QPushButton::clicked, this, [this] { BtnLimpaMatriculaClick(); });
    linhaMat->addWidget(BtnPreencher);
    linhaMat->addWidget(BtnLimpaMatricula);
    li->addLayout(linhaMat);
    ds::ClientDataset& mats = m_regras->cdsMatriculas;
    const auto mostrarMat = [edMat, &mats] {
        edMat->setText(mats.isEmpty() ? QString() : mats.fieldByName("MATRICULA_BANCO_ATUAL").asString());
    };
    connect(&mats, &ds::Dataset::currentRowChanged, edMat, mostrarMat);
    connect(&mats, &ds::Dataset::dataChanged, edMat, mostrarMat);
    connect(edMat, &QLineEdit::editingFinished, this, [this, edMat, &mats] {
        if (mats.isEmpty() || edMat->text().trimmed() == mats.fieldByName("MATRICULA_BANCO_ATUAL").asString())
            return;
        guarded([&] {
            mats.edit();
            mats.fieldByName("MATRICULA_BANCO_ATUAL").setValue(edMat->text().trimmed());
            mats.post();
        });
    });
    paginas->addTab(imp, QStringLiteral("Importar Funcionários"));

    // ---- buttons below the tabs
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* texto, void (TFrmAnexarBaseDados::*acao)()) {
        b = new QPushButton(QString::fromUtf8(texto));
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
        botoes->addWidget(b);
    };
    botao(BtnSalvar, "Salvar Configurações", &TFrmAnexarBaseDados::BtnSalvarClick);
    botao(BtnCarregar, "Carregar Configurações", &TFrmAnexarBaseDados::BtnCarregarClick);
    botao(BtnImportarFuncionarios, "Importar Funcionários", &TFrmAnexarBaseDados::BtnImportarFuncionariosClick);
    botao(BtnImportarVinculos, "Importar Vinc Func", &TFrmAnexarBaseDados::BtnImportarVinculosClick);
    botao(BtnImportarFolhas, "Importar Folhas", &TFrmAnexarBaseDados::BtnImportarFolhasClick);
    botao(BtnImportarDependentes, "Importar Dependentes", &TFrmAnexarBaseDados::BtnImportarDependentesClick);
    raiz->addLayout(botoes);

    // ---- pop-up menu
    PopupMenu = new QMenu(this);
    const struct
    {
        const char* texto;
        QKeySequence atalho;
        void (TFrmAnexarBaseDados::*acao)();
    } entradas[] = {
        {"Cadastrar Lotação", QKeySequence(Qt::SHIFT | Qt::Key_F1), nullptr},
        {"Cadastra Órgão", QKeySequence(Qt::SHIFT | Qt::Key_F2), &TFrmAnexarBaseDados::CadastrarOrgao},
        {"Cadastrar Unidade Orçamentária", QKeySequence(Qt::SHIFT | Qt::Key_F3), &TFrmAnexarBaseDados::CadastrarUnidOrc},
        {"Cadastrar Cargo", QKeySequence(Qt::SHIFT | Qt::Key_F4), nullptr},
        {"Cadastrar Departamento", QKeySequence(Qt::SHIFT | Qt::Key_F5), nullptr},
        {"Cadastrar Vínculo", QKeySequence(Qt::SHIFT | Qt::Key_F6), nullptr},
        {"Cadastrar Nível Salarial", QKeySequence(Qt::SHIFT | Qt::Key_F7), nullptr},
        {"Cadastrar Setor", QKeySequence(Qt::SHIFT | Qt::Key_F8), &TFrmAnexarBaseDados::CadastrarSetor},
        {"Cadastrar Fonte", QKeySequence(Qt::SHIFT | Qt::Key_F9), nullptr},
    };
    for (const auto& e : entradas) {
        QAction* a = PopupMenu->addAction(QString::fromUtf8(e.texto));
        a->setShortcut(e.atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        if (e.acao) {
            const auto acao = e.acao;
            connect(a, &QAction::triggered, this, [this, acao] { (this->*acao)(); });
        } else {
            a->setEnabled(false);
        }
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(mapToGlobal(p)); });
    resize(900, 600);
}

QWidget* TFrmAnexarBaseDados::buildAbaVinculacao(Vinculacao v, const QString& rotulo)
{
    Aba aba;
    aba.tipo = v;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    aba.fonte = new ui::DataSource(this);
    aba.fonte->setDataset(m_regras->conjunto(v).cds);
    aba.grade = new ui::DBGrid(aba.fonte);
    l->addWidget(aba.grade, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(rotulo));
    aba.codigoLocal = new QLineEdit;
    aba.codigoLocal->setObjectName(QStringLiteral("EdLocal%1").arg(int(v)));
    aba.codigoLocal->installEventFilter(this);
    linha->addWidget(aba.codigoLocal);
    aba.nomeLocal = new QLabel;
    linha->addWidget(aba.nomeLocal, 1);
    l->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    if (v == Vinculacao::Setores) {
        BtnVincularSetores = new QPushButton(QStringLiteral("Vincular Setores"));
        BtnLimparSetor = new QPushButton(QStringLiteral("Limpar cdsSetor"));
        connect(BtnVincularSetores, &QPushButton::clicked, this, [this] { BtnVincularSetoresClick(); });
        connect(BtnLimparSetor, &QPushButton::clicked, this, [this] { BtnLimparSetorClick(); });
        botoes->addWidget(BtnVincularSetores);
        botoes->addWidget(BtnLimparSetor);
    } else if (v == Vinculacao::Cargos) {
        BtnVincularCargos = new QPushButton(QStringLiteral("Vincular Cargos"));
        connect(BtnVincularCargos, &QPushButton::clicked, this, [this] { BtnVincularCargosClick(); });
        botoes->addWidget(BtnVincularCargos);
    } else if (v == Vinculacao::Eventos) {
        BtnVincularEventos = new QPushButton(QStringLiteral("Vincular Eventos"));
        Button1 = new QPushButton(QStringLiteral("Button1"));
        connect(BtnVincularEventos, &QPushButton::clicked, this, [this] { BtnVincularEventosClick(); });
        connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
        botoes->addWidget(BtnVincularEventos);
        botoes->addWidget(Button1);
    }
    botoes->addStretch();
    l->addLayout(botoes);

    ds::ClientDataset* cds = m_regras->conjunto(v).cds;
    connect(cds, &ds::Dataset::currentRowChanged, this, [this, v] { mostrarLinhaAtual(v); });
    connect(cds, &ds::Dataset::dataChanged, this, [this, v] { mostrarLinhaAtual(v); });
    connect(aba.codigoLocal, &QLineEdit::editingFinished, this, [this, v] { codigoLocalEditado(v); });
    m_abas.push_back(aba);
    return w;
}

QString TFrmAnexarBaseDados::nomeLocal(Vinculacao v, const QString& codigo)
{
    const auto id = db::Value(codigo.trimmed()).toIntChecked();
    if (!id || !m_dm.isMainConnected())
        return {};
    const auto& c = m_regras->conjunto(v);
    // The register's name column of this database; the table is one of the class's own names.
    return db::scalar(m_dm.VADIravid,
                      QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :C").arg(c.colunaNome, c.tabela),
                      {{"C", *id}})
        .toString();
}

void TFrmAnexarBaseDados::mostrarLinhaAtual(Vinculacao v)
{
    const Aba& a = aba(v);
    const auto& c = m_regras->conjunto(v);
    const QString codigo = c.cds->isEmpty() ? QString() : c.cds->fieldByName(c.campoLocal).asString();
    if (!a.codigoLocal->hasFocus())
        a.codigoLocal->setText(codigo);
    guarded([&] { a.nomeLocal->setText(nomeLocal(v, codigo)); });
}

void TFrmAnexarBaseDados::codigoLocalEditado(Vinculacao v)
{
    const Aba& a = aba(v);
    const auto& c = m_regras->conjunto(v);
    if (c.cds->isEmpty())
        return;
    const QString texto = a.codigoLocal->text().trimmed();
    guarded([&] {
        if (texto == c.cds->fieldByName(c.campoLocal).asString())
            return;
        const auto id = db::Value(texto).toIntChecked();
        if (!texto.isEmpty() && !id) {
            m_mensagens->show(anexar_form_impl::kAtencao, QStringLiteral("Informe um código numérico."), data::MessageSink::Icon::Warning);
            return;
        }
        c.cds->edit();
        c.cds->fieldByName(c.campoLocal).setValue(id ? db::Value(*id) : db::Value());
        c.cds->post();
    });
}

bool TFrmAnexarBaseDados::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == EdNumOrgao) {
            pesquisarOrgaoAnexado();
            return true;
        }
        for (const Aba& a : m_abas)
            if (watched == a.codigoLocal) {
                pesquisarLocal(a.tipo);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAnexarBaseDados::pesquisarLocal(Vinculacao v)
{
    const auto& c = m_regras->conjunto(v);
    if (!m_servicos.pesquisa || c.cds->isEmpty())
        return;
    guarded([&] {
        std::int64_t codigo = -1;
        if (ui::AbrirPesquisa(*m_servicos.pesquisa, anexar_form_impl::listaPesquisa(v), nullptr, &codigo, this, QString(),
                              QStringLiteral("CODIGO"), m_servicos.env)
                != 1
            || codigo < 0)
            return;
        c.cds->edit();
        c.cds->fieldByName(c.campoLocal).setValue(codigo);
        c.cds->post();
    });
}

// ------------------------------------------------------------ first tab

void TFrmAnexarBaseDados::pesquisarOrgaoAnexado()
{
    if (!m_regras->conectado())
        return;
    guarded([&] {
        TDmPesquisa::SearchList& lista = m_pesquisaAnexada->list(QStringLiteral("cdsFindOrgaoNUM"));
        lista.dataset->close();
        lista.dataset->setTransaction(&m_dm.IBTBaseAnexar);
        if (ui::AbrirPesquisa(lista, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes {}, m_servicos.env)
                == 1
            && !lista.dataset->isEmpty())
            EdNumOrgao->setText(lista.dataset->fieldByName(QStringLiteral("NUM_ORGAO")).asString());
    });
}

void TFrmAnexarBaseDados::BtnConectarClick()
{
    guarded([&] { m_regras->conectar(EArquivo->text()); });
}

void TFrmAnexarBaseDados::EdNumOrgaoChange()
{
    guarded([&] {
        QString nome;
        const db::Value codigo = m_regras->conectado() ? m_regras->orgaoPorNumero(EdNumOrgao->text(), &nome) : db::Value();
        EdCodOrgao->setText(codigo.isNull() ? QString() : codigo.toString());
        LNomeOrgao->setText(nome);
    });
}

void TFrmAnexarBaseDados::BtnFiltrarClick()
{
    guarded([&] { m_regras->filtrar(EdNumOrgao->text()); });
}

// ------------------------------------------------------------ mapping

void TFrmAnexarBaseDados::mostrarResultado(const QString& titulo, const ResultadoAnexar& r)
{
    QString texto = QStringLiteral("%1: %2 registro(s) gravado(s), %3 já existente(s).")
                        .arg(titulo)
                        .arg(r.gravados)
                        .arg(r.ignorados);
    if (!r.avisos.isEmpty())
        texto += QStringLiteral("\rNão importados:\r") + r.avisos.mid(0, 30).join(QLatin1Char('\r'))
                 + (r.avisos.size() > 30 ? QStringLiteral("\r... e mais %1.").arg(r.avisos.size() - 30) : QString());
    m_mensagens->show(anexar_form_impl::kAtencao, texto,
                      r.avisos.isEmpty() ? data::MessageSink::Icon::Information : data::MessageSink::Icon::Warning);
}

bool TFrmAnexarBaseDados::podeGravar()
{
    // Whatever writes to this database (posts, sectors, registrations drawn,
    // imported rows) asks the change right of the form's code first.
    return m_servicos.checarpermissoes && m_servicos.checarpermissoes(anexar_form_impl::kCodigoForm, ui::kRightEdit);
}

void TFrmAnexarBaseDados::BtnVincularSetoresClick()
{
    if (!podeGravar())
        return;
    guarded([&] { mostrarResultado(QStringLiteral("Vincular Setores"), m_regras->vincularSetores()); });
}

void TFrmAnexarBaseDados::BtnLimparSetorClick()
{
    guarded([&] { m_regras->limparSetores(); });
}

void TFrmAnexarBaseDados::BtnVincularCargosClick()
{
    if (!podeGravar())
        return;
    guarded([&] { mostrarResultado(QStringLiteral("Vincular Cargos"), m_regras->vincularCargos()); });
}

void TFrmAnexarBaseDados::BtnVincularEventosClick()
{
    guarded([&] { m_regras->vincularEventos(); });
}

void TFrmAnexarBaseDados::Button1Click()
{
    guarded([&] { m_regras->vincularPorNome(); });
}

void TFrmAnexarBaseDados::BtnPreencherClick()
{
    if (!podeGravar())
        return;
    guarded([&] { m_regras->preencher(); });
}

void TFrmAnexarBaseDados::BtnLimpaMatriculaClick()
{
    guarded([&] { m_regras->limparMatriculas(); });
}

// ------------------------------------------------------------ imports

void TFrmAnexarBaseDados::BtnImportarFuncionariosClick()
{
    if (!podeGravar())
        return;
    guarded([&] { mostrarResultado(QStringLiteral("Importar Funcionários"), m_regras->importarFuncionarios()); });
}

void TFrmAnexarBaseDados::BtnImportarVinculosClick()
{
    if (!podeGravar())
        return;
    guarded([&] { mostrarResultado(QStringLiteral("Importar Vinc Func"), m_regras->importarVinculos()); });
}

void TFrmAnexarBaseDados::BtnImportarFolhasClick()
{
    if (!podeGravar())
        return;
    guarded([&] {
        const QString ano = EdAnoFolhas->text().trimmed();
        if (ano.size() != 4) {
            m_mensagens->show(anexar_form_impl::kAtencao, QStringLiteral("Informe o ano das folhas a importar (quatro dígitos)."),
                              data::MessageSink::Icon::Warning);
            return;
        }
        mostrarResultado(QStringLiteral("Importar Folhas"), m_regras->importarFolhas(ano));
    });
}

void TFrmAnexarBaseDados::BtnImportarDependentesClick()
{
    if (!podeGravar())
        return;
    guarded([&] { mostrarResultado(QStringLiteral("Importar Dependentes"), m_regras->importarDependentes()); });
}

// ------------------------------------------------------------ settings

QMap<QString, QString> TFrmAnexarBaseDados::valoresTela() const
{
    QMap<QString, QString> t;
    const auto texto = [&](QLineEdit* e) { t.insert(e->objectName().toUpper(), e->text()); };
    const auto marca = [&](QCheckBox* c) { t.insert(c->objectName().toUpper(), c->isChecked() ? "S" : "N"); };
    texto(EArquivo);
    texto(EdNumOrgao);
    texto(EdAnoFolhas);
    for (QLineEdit* e : m_filtros)
        texto(e);
    marca(CBGeraNovas);
    marca(CBEditarMesmoCpf);
    marca(CBEditarDadosPessoais);
    return t;
}

void TFrmAnexarBaseDados::aplicarTela(const QMap<QString, QString>& tela)
{
    const auto texto = [&](QLineEdit* e) {
        const QString k = e->objectName().toUpper();
        if (tela.contains(k))
            e->setText(tela.value(k));
    };
    const auto marca = [&](QCheckBox* c) {
        const QString k = c->objectName().toUpper();
        if (tela.contains(k))
            c->setChecked(tela.value(k) == QLatin1String("S"));
    };
    // The path stays the one connected: the settings were found beside it.
    texto(EdNumOrgao);
    texto(EdAnoFolhas);
    for (QLineEdit* e : m_filtros)
        texto(e);
    marca(CBGeraNovas);
    marca(CBEditarMesmoCpf);
    marca(CBEditarDadosPessoais);
}

void TFrmAnexarBaseDados::BtnSalvarClick()
{
    guarded([&] { m_regras->salvarConfiguracoes(valoresTela()); });
}

void TFrmAnexarBaseDados::BtnCarregarClick()
{
    guarded([&] {
        if (const auto tela = m_regras->carregarConfiguracoes())
            aplicarTela(*tela);
    });
}

// ------------------------------------------------------------ registers of other subsystems

void TFrmAnexarBaseDados::abrirCadastro(const QString& codigoPermissao, const QString& classe)
{
    guarded([&] {
        if (!m_servicos.checarpermissoes || !m_servicos.checarpermissoes(codigoPermissao, QStringLiteral("LER")))
            return;
        if (!m_servicos.abrirCadastro) {
            m_mensagens->show(anexar_form_impl::kAtencao, anexar_form_impl::kIndisponivel, data::MessageSink::Icon::Information);
            return;
        }
        m_servicos.abrirCadastro(classe);
    });
}

void TFrmAnexarBaseDados::CadastrarOrgao() { abrirCadastro(QStringLiteral("T2367601"), QStringLiteral("TfOrgao")); }

void TFrmAnexarBaseDados::CadastrarUnidOrc()
{
    abrirCadastro(QStringLiteral("T2368401"), QStringLiteral("TFrmUnidOrc"));
}

void TFrmAnexarBaseDados::CadastrarSetor()
{
    QString classe = QStringLiteral("TfSetor");
    guarded([&] {
        if (m_dm.isMainConnected()
            && db::scalar(m_dm.VADIravid, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM")).toInt() != 0)
            classe = QStringLiteral("TFrmSetores");
    });
    abrirCadastro(QStringLiteral("T2367101"), classe);
}

} // namespace acesso
