/*
 * Edits the pay rows of one bond in one payroll, through a dataset shared with the data module.
 * The state of that dataset (browsing, editing or inserting) decides which buttons, searches and
 * loads may act. A registration typed or searched for opens the bond's rows, and the display
 * methods then fill the screen; while an item is pending, the same methods also write the bond's
 * codes and the proposed amounts into it. Saving, deleting and calculating are delegated to the
 * rules object, after which the rows are read again. Two flags keep text set by code and
 * half-reloaded rows from setting off those reactions.
 */
#include "payroll/forms/TfManuProve.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "leave/forms/TFrmInsereFerias.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/report/Format.h"
#include "ui/DBEdit.h"
#include "ui/DataSource.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmCalculadora.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payroll::forms {

using calculation::PayRow;
using Icon = data::MessageSink::Icon;

namespace {

// The bond's rows of the payroll. ("+ 0": sorting the few rows found, rather than walking the
// whole key index of the pay rows in order.)
const QString kSqlItens = QStringLiteral(
    "SELECT * FROM FOLHA WHERE MATRICULA = :MATRICULA AND MES_REF = :MES_REF AND ANO_REF = :ANO_REF "
    "AND TIPOFOLHA = :TIPOFOLHA ORDER BY CODIGO + 0");

// The bond's names shown beside their captions (code, " - ", name).
const QStringList kRotulosNomes = {QStringLiteral("LOrgao"), QStringLiteral("LUnidOrc"), QStringLiteral("LSetor"),
                                   QStringLiteral("LLotacao"), QStringLiteral("LDepto"),   QStringLiteral("LFonte"),
                                   QStringLiteral("LCargo"),   QStringLiteral("LVinculo")};

// A missing column, a NULL and a text of blanks all come back as an empty string, so callers can
// compare without first checking that the column is in the current query.
QString campoTexto(const ds::Dataset& d, const char* nome)
{
    const ds::Field* f = d.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->value().toString().trimmed() : QString();
}

// Zero stands for both a missing column and NULL. Callers such as pessoaAtual and eventoAtual rely
// on that and treat a code of 0 as "none".
std::int64_t campoInteiro(const ds::Dataset& d, const char* nome)
{
    const ds::Field* f = d.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->asInt() : 0;
}

// Keeps NULL apart from a stored 0, for columns where the two differ. CD_FUNCAO is one:
// gravarLinha writes an unset value back as NULL and a stored 0 as 0.
std::optional<std::int64_t> campoOpcional(const ds::Dataset& d, const char* nome)
{
    const ds::Field* f = d.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? std::optional<std::int64_t>(f->asInt()) : std::nullopt;
}

// NULL becomes a zero amount here. mostrarItem therefore tests QUANTIDADE on the field itself,
// because after this conversion an unfilled quantity can no longer be told from 0.
sys::Currency campoValor(const ds::Dataset& d, const char* nome)
{
    const ds::Field* f = d.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->asCurrency() : sys::Currency();
}

// Takes the first character only, and the default when the text is empty. Since campoTexto trims
// first, a column holding only blanks also gets the default.
QChar letra(const QString& s, char padrao)
{
    return s.isEmpty() ? QChar(QLatin1Char(padrao)) : s.at(0);
}

} // namespace

// The order in here matters: the message and question fallbacks must exist before the rules object
// is given its callbacks, and the widgets before the dataset is attached and its signal connected.
// The fallbacks are owned by this form, while m_ctx only holds plain pointers to them.
TfManuProve::TfManuProve(ManuProveContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfManuProve"));
    setWindowTitle(QStringLiteral("Folha"));
    // The data module is the one part without a fallback. The check comes before its first use
    // further down, where it is dereferenced without a test.
    if (!m_ctx.dm)
        throw std::invalid_argument("TfManuProve: data module missing");
    if (!m_ctx.mensagens) {
        m_mensagensPadrao = std::make_unique<ui::MessageBoxSink>(this);
        m_ctx.mensagens = m_mensagensPadrao.get();
    }
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }

    // The two empty braces at the end are the callbacks assigned just below. They have to be set
    // before amb is moved into the rules object, and they capture this form, so the rules object
    // must not outlive it.
    payroll::AmbienteManutencao amb{FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env), m_ctx.motores,
                                    m_ctx.usuario, m_ctx.operadorReservado, m_ctx.mensagens, {}, {}};
    amb.db.dm = nullptr;   // the engine leaves the shared datasets alone: the form reloads them itself
    // With nobody to ask, the answer counts as "no", so a rule that needs a confirmation does not
    // go ahead.
    amb.perguntar = [this](const QString& titulo, const QString& texto) {
        return m_ctx.pergunta && m_ctx.pergunta->askYesNo(titulo, texto);
    };
    amb.inserirFerias = [this](const QString& matricula, std::int64_t pessoa) {
        if (m_ctx.inserirFerias) {
            m_ctx.inserirFerias(matricula, pessoa);
            return;
        }
        // Used when the caller supplied no vacation callback: the dialog opens modally on the
        // year, month and type of the payroll this form works on, and sends its messages to the
        // same sink.
        leave::RegistroFerias r{matricula, pessoa, m_ctx.folha.compano, m_ctx.folha.compmes, m_ctx.folha.tipofolha};
        leave::forms::TFrmInsereFerias dialogo(*m_ctx.dm, r, this);
        dialogo.setMessages(m_ctx.mensagens);
        dialogo.exec();
    };
    m_regras = std::make_unique<payroll::ManutencaoProventos>(std::move(amb), m_ctx.folha);

    // The dataset belongs to the data module; the form only borrows the pointer. Whatever SQL it
    // held before is replaced by abrirVazio at the end of the constructor.
    m_item = &m_ctx.dm->tblManProv();
    m_fonte = new ui::DataSource(this);
    montarTela();
    m_fonte->setDataset(m_item);
    // Connected only after montarTela, because atualizarBotoes finds the buttons by name and uses
    // them without a null test.
    connect(m_item, &ds::Dataset::stateChanged, this, [this] { atualizarBotoes(); });

    if (m_ctx.nomeform)
        *m_ctx.nomeform = kNomeformManutencao;
    if (m_ctx.menusPrincipal)
        m_ctx.menusPrincipal(true);
    // Goes through run so that a database failure while opening reaches the error handler instead
    // of leaving the constructor as an exception.
    run([this] { abrirVazio(); });
}

TfManuProve::~TfManuProve()
{
    // The children are deleted after this form's members: none may call back into it then
    // (an edit losing the focus while the window goes away).
    for (QWidget* w : findChildren<QWidget*>()) {
        // Both links are cut: the event filter, which would call eventFilter, and the signals,
        // whose lambdas use members of this form.
        w->removeEventFilter(this);
        w->disconnect(this);
    }
    // The dataset lives on in the data module. Qt would drop this connection by itself only in the
    // QObject base destructor, after the members that atualizarBotoes reads are already gone.
    m_item->disconnect(this);
}

// Wraps the slots and event reactions, since Qt does not support exceptions passing through its
// event loop. Whatever is thrown, of any type, goes to the caller's handler, or to ui::runGuarded
// when there is none. The rest of f is skipped, so f should do its checks before it changes
// anything.
void TfManuProve::run(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        if (m_ctx.errorHandler)
            m_ctx.errorHandler(std::current_exception());
        else
            ui::runGuarded([e = std::current_exception()] { std::rethrow_exception(e); });
    }
}

// ---------------------------------------------------------------- the screen

QLabel* TfManuProve::rotulo(const QString& nome) const
{
    // Searches the whole widget tree by object name and gives null when nothing matches. Most
    // callers use the result directly, so a label renamed in montarTela must be renamed in every
    // list of names as well.
    return findChild<QLabel*>(nome);
}

// Same lookup as rotulo: the names are those in the button table of montarTela.
QPushButton* TfManuProve::botao(const QString& nome) const
{
    return findChild<QPushButton*>(nome);
}

// Builds every widget in code. The object names given here are how the other methods find labels
// and buttons. Signals are connected after the texts of the payroll are filled in, and the event
// filter goes on last, when all the children exist.
void TfManuProve::montarTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto valor = [this](const char* nome, QWidget* pai) {
        auto* l = new QLabel(pai);
        l->setObjectName(QString::fromLatin1(nome));
        l->setMinimumWidth(60);
        return l;
    };

    // The bond.
    auto* gFunc = new QGroupBox(QStringLiteral("Dados do Funcionário - (No campo Funcionário use F2 para pesquisar) "), this);
    auto* gf = new QGridLayout(gFunc);
    m_func = new QLineEdit(gFunc);
    m_func->setObjectName(QStringLiteral("DBEFunc"));
    m_func->setMaxLength(8);
    // Digits only, up to eight, and the empty text is accepted so that the field can be cleared.
    // The form in which the registration is looked up is produced later by MatriculaTela.
    m_func->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), m_func));
    m_func->setMaximumWidth(110);
    gf->addWidget(new QLabel(QStringLiteral("Funcionário:"), gFunc), 0, 0);
    // Aligned, its narrow edit does not narrow the column of names below it (organ, posting, post).
    gf->addWidget(m_func, 0, 1, Qt::AlignLeft);
    gf->addWidget(valor("LNome", gFunc), 0, 2, 1, 3);
    const std::pair<const char*, const char*> linhas[] = {
        {"Órgão:", "LOrgao"},       {"Unid. Orç.:", "LUnidOrc"}, {"Setor:", "LSetor"},
        {"Lotação:", "LLotacao"},   {"Departamento:", "LDepto"}, {"Fonte:", "LFonte"},
        {"Cargo:", "LCargo"},       {"CBO:", "LCBO"},            {"Vínculo:", "LVinculo"},
        {"Admissão:", "LAdmissao"}, {"Ch:", "LCh"},              {"Vínc.:", "LVinc"},
        {"S. Família", "LSFamilia"}, {"IRRF", "LIRRF"}};
    int i = 0;
    for (const auto& [titulo, nome] : linhas) {
        const int l = 1 + i / 3, c = (i % 3) * 2;
        gf->addWidget(new QLabel(QString::fromUtf8(titulo), gFunc), l, c);
        QLabel* v = valor(nome, gFunc);
        if (kRotulosNomes.contains(QString::fromLatin1(nome))) {
            // A long name wraps inside its column (a 1366-pixel screen included) instead of being cut.
            v->setWordWrap(true);
        }
        gf->addWidget(v, l, c + 1);
        ++i;
    }
    // The names take the room the form has ("1 - SECRETARIA DE ADMINISTRAÇÃO" whole).
    for (int c : {1, 3, 5})
        gf->setColumnStretch(c, 1);
    auto* gFolha = new QGroupBox(QStringLiteral(" Dados da Folha "), gFunc);
    auto* gfl = new QHBoxLayout(gFolha);
    gfl->addWidget(valor("LAno", gFolha));
    gfl->addWidget(valor("LMes", gFolha));
    gfl->addWidget(valor("LTipoFolha", gFolha));
    gf->addWidget(gFolha, 0, 6, 3, 1, Qt::AlignTop);
    raiz->addWidget(gFunc);

    // The item.
    auto* meio = new QHBoxLayout;
    m_grupoItem = new QGroupBox(QStringLiteral("Descrição do Item "), this);
    auto* gi = new QGridLayout(m_grupoItem);
    m_prov = new ui::DBEdit(m_fonte, QStringLiteral("CD_PROVENTO"), m_grupoItem);
    m_prov->setObjectName(QStringLiteral("DBEProv"));
    gi->addWidget(new QLabel(QStringLiteral("Evento (Pressione F2 para pesquisar)"), m_grupoItem), 0, 0, 1, 2);
    gi->addWidget(m_prov, 1, 0);
    gi->addWidget(valor("LEvento", m_grupoItem), 1, 1, 1, 3);
    gi->addWidget(new QLabel(QStringLiteral("Modo de Calcular:"), m_grupoItem), 2, 0);
    gi->addWidget(valor("LModo", m_grupoItem), 2, 1);
    gi->addWidget(new QLabel(QStringLiteral("Tipo:"), m_grupoItem), 3, 0);
    gi->addWidget(valor("LTipo", m_grupoItem), 3, 1);
    gi->addWidget(new QLabel(QStringLiteral("Fixo:"), m_grupoItem), 4, 0);
    gi->addWidget(valor("LFixo", m_grupoItem), 4, 1);
    auto* lchdif = new QLabel(QStringLiteral("CH Dif:"), m_grupoItem);
    lchdif->setObjectName(QStringLiteral("LCHDif"));
    // This edit serves two columns. It starts on CH_DIF, and mostrarItem may rebind it to
    // TIPOFALTA, changing its caption to match.
    m_chdif = new ui::DBEdit(m_fonte, QStringLiteral("CH_DIF"), m_grupoItem);
    m_chdif->setObjectName(QStringLiteral("DBECHDIF"));
    gi->addWidget(lchdif, 2, 2);
    gi->addWidget(m_chdif, 2, 3);
    auto* lhd = new QLabel(QStringLiteral("H/D"), m_grupoItem);
    lhd->setObjectName(QStringLiteral("LHD"));
    m_falta = new ui::DBEdit(m_fonte, QStringLiteral("TIPOFALTA"), m_grupoItem);
    m_falta->setObjectName(QStringLiteral("DBEFalta"));
    gi->addWidget(lhd, 3, 2);
    gi->addWidget(m_falta, 3, 3);
    // Both pairs start hidden. mostrarItem shows them when the event and the configuration call
    // for them.
    lchdif->hide();
    m_chdif->setVisible(false);
    lhd->hide();
    m_falta->setVisible(false);
    meio->addWidget(m_grupoItem);

    auto* gBasicos = new QGroupBox(QStringLiteral(" Dados Básicos do Evento "), this);
    auto* gb = new QGridLayout(gBasicos);
    m_valor = new ui::DBEdit(m_fonte, QStringLiteral("BASE_CALCULO"), gBasicos);
    m_valor->setObjectName(QStringLiteral("DBEValor"));
    auto* pprov = new QWidget(gBasicos);
    pprov->setObjectName(QStringLiteral("Pprovdados"));
    auto* pl = new QHBoxLayout(pprov);
    pl->setContentsMargins(0, 0, 0, 0);
    m_qtde = new ui::DBEdit(m_fonte, QStringLiteral("QUANTIDADE"), pprov);
    m_qtde->setObjectName(QStringLiteral("DBEQtdeProv"));
    pl->addWidget(new QLabel(QStringLiteral("Quantidade:"), pprov));
    pl->addWidget(m_qtde);
    m_ref = new ui::DBEdit(m_fonte, QStringLiteral("REF"), gBasicos);
    m_ref->setObjectName(QStringLiteral("DBEREF"));
    gb->addWidget(new QLabel(QStringLiteral("Valor Base:"), gBasicos), 0, 0);
    gb->addWidget(m_valor, 0, 1);
    gb->addWidget(pprov, 1, 0, 1, 2);
    gb->addWidget(new QLabel(QStringLiteral("Referência :"), gBasicos), 2, 0);
    gb->addWidget(m_ref, 2, 1);
    auto* rgAcao = new QGroupBox(QStringLiteral("Ação"), gBasicos);
    rgAcao->setObjectName(QStringLiteral("RGACAO"));
    auto* rl = new QHBoxLayout(rgAcao);
    m_digitar = new QRadioButton(QStringLiteral("Digitar"), rgAcao);
    m_calcular = new QRadioButton(QStringLiteral("Calcular"), rgAcao);
    m_calcular->setChecked(true);
    rl->addWidget(m_digitar);
    rl->addWidget(m_calcular);
    gb->addWidget(rgAcao, 3, 0, 1, 2);
    meio->addWidget(gBasicos);

    auto* gInc = new QGroupBox(QStringLiteral(" Incidências do Evento"), this);
    auto* gil = new QGridLayout(gInc);
    int k = 0;
    for (const QString& t : payroll::RotulosIncidencias()) {
        auto* cb = new QCheckBox(t, gInc);
        // The boxes only display the event's incidences. Ignoring the mouse and refusing the focus
        // stops the operator from ticking them, without the greyed look a disabled box would have.
        cb->setAttribute(Qt::WA_TransparentForMouseEvents);
        cb->setFocusPolicy(Qt::NoFocus);
        // Three to a line: the list below keeps more rows on a 768-pixel screen.
        gil->addWidget(cb, k / 3, k % 3);
        m_incidencias.push_back(cb);
        ++k;
    }
    meio->addWidget(gInc);
    raiz->addLayout(meio);

    // The list and totals.
    auto* gLista = new QGroupBox(QStringLiteral("Proventos e Descontos "), this);
    auto* gl = new QGridLayout(gLista);
    m_grade = new QTableWidget(0, 5, gLista);
    m_grade->setObjectName(QStringLiteral("DBGProv"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Provento ou despesa"), QStringLiteral("Tipo"),
                                        QStringLiteral("Valor"), QStringLiteral("Total do Provento"),
                                        QStringLiteral("Total do Desconto")});
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int col = 2; col < 5; ++col)
        m_grade->setColumnWidth(col, 130);
    m_grade->horizontalHeaderItem(4)->setTextAlignment(Qt::AlignCenter);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    gl->addWidget(m_grade, 0, 0, 1, 8);
    const std::pair<const char*, const char*> totais[] = {{"Proventos:", "LProventos"},
                                                          {"Descontos:", "LDescontos"},
                                                          {"Total a Receber:", "LLiquido"},
                                                          {"Remuneração:", "LRemuneracao"}};
    // Each total takes two columns, so c runs 0, 2, 4, 6 and the last value lands in column 7.
    // That matches the eight columns the table above spans.
    int c = 0;
    for (const auto& [titulo, nome] : totais) {
        gl->addWidget(new QLabel(QString::fromUtf8(titulo), gLista), 1, c);
        gl->addWidget(valor(nome, gLista), 1, c + 1);
        c += 2;
    }
    auto* lobsT = new QLabel(QStringLiteral("Obs.:"), gLista);
    lobsT->setObjectName(QStringLiteral("LObsTitulo"));
    auto* lobs = valor("LObs", gLista);
    lobs->setAutoFillBackground(true);
    QPalette p = lobs->palette();
    p.setColor(QPalette::Window, Qt::white);
    lobs->setPalette(p);
    auto* liniT = new QLabel(QStringLiteral("Início:"), gLista);
    liniT->setObjectName(QStringLiteral("LInicioTitulo"));
    auto* lfimT = new QLabel(QStringLiteral("Fim:"), gLista);
    lfimT->setObjectName(QStringLiteral("LFimTitulo"));
    gl->addWidget(lobsT, 2, 0);
    gl->addWidget(lobs, 2, 1, 1, 3);
    gl->addWidget(liniT, 2, 4);
    gl->addWidget(valor("LInicio", gLista), 2, 5);
    gl->addWidget(lfimT, 2, 6);
    gl->addWidget(valor("LFim", gLista), 2, 7);
    raiz->addWidget(gLista, 1);

    // The status line: why a row the calculation left at zero is zero.
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("LStatus"));
    status->setWordWrap(true);
    status->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Shown only while it has something to say: the form keeps its height within the main window.
    status->hide();
    raiz->addWidget(status);

    // The buttons.
    auto* bl = new QHBoxLayout;
    const std::pair<const char*, const char*> botoes[] = {
        {"&Novo", "BTNNovo"},       {"&Editar", "BTNEditar"},         {"&Salvar", "BTNSalvar"},
        {"&Cancelar", "BTNCancelar"}, {"E&xcluir", "BTNExcluir"},     {"Calcular", "BTNCalcular"},
        {"Calculadora", "BTNCalculadora"}, {"Localizar (F3)", "BTNLocalizar"}, {"Sai&r", "BTNSair"}};
    for (const auto& [titulo, nome] : botoes) {
        auto* b = new QPushButton(QString::fromUtf8(titulo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default, so Enter in an edit could press one of them.
        // Here Enter moves to the next field instead, which eventFilter does.
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    raiz->addLayout(bl);
    connect(botao("BTNNovo"), &QPushButton::clicked, this, [this] { BTNNovoClick(); });
    connect(botao("BTNEditar"), &QPushButton::clicked, this, [this] { BTNEditarClick(); });
    connect(botao("BTNSalvar"), &QPushButton::clicked, this, [this] { BTNSalvarClick(); });
    connect(botao("BTNCancelar"), &QPushButton::clicked, this, [this] { BTNCancelarClick(); });
    connect(botao("BTNExcluir"), &QPushButton::clicked, this, [this] { BTNExcluirClick(); });
    connect(botao("BTNCalcular"), &QPushButton::clicked, this, [this] { BTNCalcularClick(); });
    connect(botao("BTNCalculadora"), &QPushButton::clicked, this, [this] { BTNCalculadoraClick(); });
    connect(botao("BTNLocalizar"), &QPushButton::clicked, this, [this] { BTNLocalizarClick(); });
    connect(botao("BTNSair"), &QPushButton::clicked, this, [this] { close(); });

    // Tab order along the groups.
    QWidget* ordem[] = {m_func,   m_prov,     m_chdif,   m_falta,   m_valor,   m_qtde,   m_ref,
                        m_digitar, m_calcular, m_grade,  botao("BTNNovo"), botao("BTNEditar"),
                        botao("BTNSalvar"), botao("BTNCancelar"), botao("BTNExcluir"), botao("BTNCalcular"),
                        botao("BTNCalculadora"), botao("BTNLocalizar"), botao("BTNSair")};
    for (std::size_t n = 1; n < std::size(ordem); ++n)
        setTabOrder(ordem[n - 1], ordem[n]);

    rotulo(QStringLiteral("LAno"))->setText(m_ctx.folha.compano);
    rotulo(QStringLiteral("LMes"))->setText(payroll::MesCompetencia(m_ctx.folha.compmes));
    // The thirteenth's two payroll types share their letter: the kind handed over picks the name.
    const QString nomeTipo =
        db::scalar(m_ctx.dm->VADIravid,
                   QStringLiteral("SELECT FIRST 1 NOME FROM TIPOS_FOLHA WHERE COD_TIPO = :T "
                                  "ORDER BY IIF(TIPO_DECIMO = :TD, 0, 1), CODIGO"),
                   {{QStringLiteral("T"), m_ctx.folha.tipofolha},
                    {QStringLiteral("TD"), calculation::TipoDecimoString(m_ctx.folha.TipoDecimo)}})
            .toString()
            .trimmed();
    rotulo(QStringLiteral("LTipoFolha"))->setText(nomeTipo);

    // textChanged fires for typing and for setText alike. Code that sets the registration without
    // wanting a reload must raise m_carregando around the call.
    connect(m_func, &QLineEdit::textChanged, this, [this] {
        if (!m_carregando)
            run([this] { funcAlterado(); });
    });
    connect(m_func, &QLineEdit::editingFinished, this, [this] { run([this] { funcSaiu(); }); });
    // textEdited, unlike textChanged, is not emitted by setText. The event number the dataset puts
    // into the edit therefore does not come back here as if the operator had typed it.
    connect(m_prov, &QLineEdit::textEdited, this, [this] { run([this] { eventoDigitado(); }); });
    connect(m_prov, &QLineEdit::editingFinished, this, [this] { run([this] { eventoSaiu(); }); });
    // The value just left may change the proposal, so the item is shown again, which also
    // recomputes it. While browsing there is nothing to propose and the call is skipped.
    connect(m_chdif, &QLineEdit::editingFinished, this, [this] {
        run([this] {
            if (editando())
                mostrarItem();
        });
    });
    connect(m_grade, &QTableWidget::cellClicked, this, [this](int linha, int) { run([this, linha] { linhaEscolhida(linha); }); });

    // Covers the children that exist at this moment, the table's viewport included. A widget added
    // to the form later needs its own installEventFilter to get the shortcut keys.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(980, 680);
}

void TfManuProve::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_func->setFocus();
}

void TfManuProve::abrirVazio()
{
    // The form always starts with no bond.
    m_item->close();
    // Asking for rows without a registration opens the dataset on all the columns of FOLHA with no
    // bond loaded. The bound edits then have their fields, and novoItem can append at once.
    m_item->setSql(QStringLiteral("SELECT * FROM FOLHA WHERE MES_REF = :MES_REF AND ANO_REF = :ANO_REF AND "
                                  "TIPOFOLHA = :TIPOFOLHA AND MATRICULA IS NULL "));
    m_item->setParam(QStringLiteral("MES_REF"), m_ctx.folha.compmes);
    m_item->setParam(QStringLiteral("ANO_REF"), m_ctx.folha.compano);
    m_item->setParam(QStringLiteral("TIPOFOLHA"), m_ctx.folha.tipofolha);
    m_item->open();
    limparTela();
    atualizarBotoes();
}

// Tells whether an item is pending. Nearly every action tests this first, because reopening the
// dataset or starting another item would disturb the one being typed.
bool TfManuProve::editando() const
{
    return m_item->state() == ds::DatasetState::Edit || m_item->state() == ds::DatasetState::Insert;
}

void TfManuProve::descartarEdicao()
{
    // As a "Sim" to the close question would: the row never posted.
    if (editando())
        m_item->cancel();
}

bool TfManuProve::inserindo() const
{
    return m_item->state() == ds::DatasetState::Insert;
}

// The screen has two modes that exclude each other: with an item pending only "Salvar" and
// "Cancelar" of the buttons handled here are enabled, without one the others are. Editing,
// deleting and calculating also need a row. It runs on each state change, and is called directly
// after a reopen, when the number of rows may have changed.
void TfManuProve::atualizarBotoes()
{
    const bool ed = editando();
    const bool tem = m_item->isActive() && !m_item->isEmpty();
    botao(QStringLiteral("BTNNovo"))->setEnabled(!ed);
    botao(QStringLiteral("BTNEditar"))->setEnabled(!ed && tem);
    botao(QStringLiteral("BTNExcluir"))->setEnabled(!ed && tem);
    botao(QStringLiteral("BTNCalcular"))->setEnabled(!ed && tem);
    botao(QStringLiteral("BTNLocalizar"))->setEnabled(!ed);
    botao(QStringLiteral("BTNSair"))->setEnabled(!ed);
    botao(QStringLiteral("BTNSalvar"))->setEnabled(ed);
    botao(QStringLiteral("BTNCancelar"))->setEnabled(ed);
    m_digitar->setEnabled(ed);
    m_calcular->setEnabled(ed);
}

// Copies the dataset's current row, pending changes included, into a PayRow, the type the rules
// work on. The result is a snapshot: changing it does nothing to the dataset until gravarLinha is
// called.
PayRow TfManuProve::linhaAtual() const
{
    const ds::Dataset& d = *m_item;
    PayRow r;
    // A closed dataset, or an empty one while browsing, gives a default PayRow with no
    // registration and no codes. During an insert the pending row is read even if the dataset
    // still counts as empty.
    if (!d.isActive() || (d.isEmpty() && !editando()))
        return r;
    if (const auto c = campoOpcional(d, "CODIGO"))
        r.codigo = *c;
    if (const ds::Field* f = d.findField(QStringLiteral("DAT_GERAR")); f && !f->isNull())
        r.datGerar = f->asDate();
    r.anoRef = campoTexto(d, "ANO_REF");
    r.mesRef = campoTexto(d, "MES_REF");
    r.usuario = campoTexto(d, "USUARIO");
    r.cdFunciona = campoInteiro(d, "CD_FUNCIONA");
    r.matricula = campoTexto(d, "MATRICULA");
    r.cdProvento = campoInteiro(d, "CD_PROVENTO");
    r.cprov = campoTexto(d, "CPROV");
    // Letter columns left NULL, as in a row just appended, take the neutral constants given here,
    // so that the rules do not receive a blank letter.
    r.tipoProv = letra(campoTexto(d, "TIPOPROV"), calculation::kProvento);
    r.operacao = letra(campoTexto(d, "OPERACAO"), calculation::kOperacaoValor);
    r.fixo = letra(campoTexto(d, "FIXO"), calculation::kNaoFixo);
    r.quantidade = campoValor(d, "QUANTIDADE");
    r.baseCalculo = campoValor(d, "BASE_CALCULO");
    // Assigned only when the column has a value. A NULL leaves the default of PayRow in place
    // instead of being turned into a zero amount as campoValor would do.
    if (const ds::Field* f = d.findField(QStringLiteral("VL_TOTAL_PRO")); f && !f->isNull())
        r.vlTotalPro = f->asCurrency();
    if (const ds::Field* f = d.findField(QStringLiteral("VL_TOTAL_DSP")); f && !f->isNull())
        r.vlTotalDsp = f->asCurrency();
    r.acao = letra(campoTexto(d, "ACAO"), calculation::kAcaoCalculada);
    r.tipoFolha = letra(campoTexto(d, "TIPOFOLHA"), calculation::kFolhaNormal);
    r.tipoDecimo = letra(campoTexto(d, "TIPODECIMO"), calculation::kDecimoNenhum);
    r.tipoCalculo = letra(campoTexto(d, "TIPO_CALCULO"), calculation::kTipoCalculoEngine);
    r.cdOrgao = campoInteiro(d, "CD_ORGAO");
    r.cdUnidOrc = campoInteiro(d, "CD_UNID_ORC");
    r.cdSetor = campoInteiro(d, "CD_SETOR");
    r.cdLota = campoInteiro(d, "CD_LOTA");
    r.cdFonte = campoInteiro(d, "CD_FONTE");
    r.cdDepto = campoInteiro(d, "CD_DEPTO");
    r.cdCargo = campoInteiro(d, "CD_CARGO");
    r.vinculo = campoInteiro(d, "VINCULO");
    // Read without trimming and with NULL kept apart from an empty text, so that gravarLinha puts
    // the reference back just as it was.
    if (const ds::Field* f = d.findField(QStringLiteral("REF")); f && !f->isNull())
        r.ref = f->value().toString();
    r.depIr = campoOpcional(d, "DEP_IR");
    if (const QString t = campoTexto(d, "TIPOFALTA"); !t.isEmpty())
        r.tipoFalta = t.at(0);
    r.cdLota2 = campoOpcional(d, "CD_LOTA2");
    r.chDif = campoOpcional(d, "CH_DIF");
    if (const ds::Field* f = d.findField(QStringLiteral("BASE_PM")); f && !f->isNull())
        r.basePm = f->asCurrency();
    r.cdFuncao = campoOpcional(d, "CD_FUNCAO");
    return r;
}

void TfManuProve::gravarLinha(const PayRow& r)
{
    // The columns the bond and the proposal set on the item being typed.
    ds::Dataset& d = *m_item;
    // Needs the dataset in edit or insert; the callers check editando() first. Nothing is posted
    // here. An empty registration and a person code of 0 go in as NULL, while the organisation
    // codes are written as they are, 0 included. Other PayRow fields, such as the totals, do not
    // get back to the dataset this way.
    d.fieldByName(QStringLiteral("MATRICULA")).setValue(r.matricula.isEmpty() ? db::Value() : db::Value(r.matricula));
    d.fieldByName(QStringLiteral("CD_FUNCIONA")).setValue(r.cdFunciona ? db::Value(r.cdFunciona) : db::Value());
    d.fieldByName(QStringLiteral("CD_CARGO")).setAsInt(r.cdCargo);
    d.fieldByName(QStringLiteral("CD_ORGAO")).setAsInt(r.cdOrgao);
    d.fieldByName(QStringLiteral("CD_LOTA")).setAsInt(r.cdLota);
    d.fieldByName(QStringLiteral("CD_FONTE")).setAsInt(r.cdFonte);
    d.fieldByName(QStringLiteral("CD_DEPTO")).setAsInt(r.cdDepto);
    d.fieldByName(QStringLiteral("CD_SETOR")).setAsInt(r.cdSetor);
    d.fieldByName(QStringLiteral("CD_UNID_ORC")).setAsInt(r.cdUnidOrc);
    d.fieldByName(QStringLiteral("VINCULO")).setAsInt(r.vinculo);
    d.fieldByName(QStringLiteral("CD_FUNCAO")).setValue(r.cdFuncao ? db::Value(*r.cdFuncao) : db::Value());
    // An empty CPROV is skipped, so that a row which already has one does not lose it.
    if (!r.cprov.isEmpty())
        d.fieldByName(QStringLiteral("CPROV")).setValue(r.cprov);
    d.fieldByName(QStringLiteral("BASE_CALCULO")).setAsCurrency(r.baseCalculo);
    d.fieldByName(QStringLiteral("QUANTIDADE")).setAsCurrency(r.quantidade);
    d.fieldByName(QStringLiteral("REF")).setValue(r.ref ? db::Value(*r.ref) : db::Value());
}

// linhaAtual reports a missing person as 0, which is turned back into "no value" here. eventoAtual
// does the same for the event code.
std::optional<std::int64_t> TfManuProve::pessoaAtual() const
{
    const PayRow r = linhaAtual();
    return r.cdFunciona ? std::optional<std::int64_t>(r.cdFunciona) : std::nullopt;
}

QString TfManuProve::matriculaAtual() const
{
    return linhaAtual().matricula;
}

std::optional<std::int64_t> TfManuProve::eventoAtual() const
{
    const PayRow r = linhaAtual();
    return r.cdProvento ? std::optional<std::int64_t>(r.cdProvento) : std::nullopt;
}

// Clears what is displayed together with the cached list and bond, so that mostrarLista cannot
// draw the rows of an earlier bond. The registration typed and the dataset are left alone; callers
// deal with those themselves.
void TfManuProve::limparTela()
{
    for (const char* nome : {"LNome", "LOrgao", "LUnidOrc", "LSetor", "LLotacao", "LDepto", "LFonte", "LCargo", "LCBO",
                             "LVinculo", "LAdmissao", "LCh", "LVinc", "LSFamilia", "LIRRF", "LEvento", "LModo", "LTipo",
                             "LFixo", "LObs", "LInicio", "LFim", "LStatus"})
        rotulo(QString::fromLatin1(nome))->clear();
    // No word left over from the bond shown before (the line shows only while it has one).
    rotulo(QStringLiteral("LStatus"))->hide();
    for (const char* nome : {"LProventos", "LDescontos", "LLiquido", "LRemuneracao"})
        rotulo(QString::fromLatin1(nome))->setText(QStringLiteral("0,00"));
    for (std::size_t i = 0; i + 1 < m_incidencias.size(); ++i)
        m_incidencias[i]->setChecked(false);
    m_grade->setRowCount(0);
    m_lista.clear();
    m_vinculo.reset();
}

// Sets the SQL again each time, because abrirVazio and linhaEscolhida leave other queries in the
// same dataset. Call it with no item pending: BTNSalvarClick cancels first for that reason. The
// result tells whether the bond has rows in this payroll, and the caller then chooses the row to
// stand on.
bool TfManuProve::abrirItens(const QString& matricula)
{
    m_item->close();
    m_item->setSql(kSqlItens);
    m_item->setParam(QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(matricula, 8));
    m_item->setParam(QStringLiteral("MES_REF"), m_ctx.folha.compmes);
    m_item->setParam(QStringLiteral("ANO_REF"), m_ctx.folha.compano);
    m_item->setParam(QStringLiteral("TIPOFOLHA"), m_ctx.folha.tipofolha);
    m_item->open();
    atualizarBotoes();
    return !m_item->isEmpty();
}

void TfManuProve::mostrarTudo()
{
    // mostrarVinculo must come before mostrarLista, because it loads m_lista, which the list and
    // its totals are made from.
    mostrarItem();
    mostrarVinculo();
    mostrarLista();
}

void TfManuProve::funcAlterado()
{
    // Runs at every change of the text, so the registration may still be incomplete. It only
    // looks: finding no rows clears the screen, and starting a first item for the bond is left to
    // funcSaiu. With an item pending, the dataset is not reopened; the item is moved to the bond
    // typed.
    const QString texto = m_func->text().trimmed();
    if (editando()) {
        if (!texto.isEmpty())
            mostrarVinculo();
        return;
    }
    if (!texto.isEmpty() && abrirItens(payroll::MatriculaTela(texto))) {
        m_item->first();
        mostrarTudo();
        return;
    }
    limparTela();
}

void TfManuProve::alertaUmaVez(const QString& matricula)
{
    // Only the last registration is remembered. Leaving the field twice on the same bond alerts
    // once, while going to another bond and back alerts again.
    if (matricula.isEmpty() || matricula == m_alertado)
        return;
    m_alertado = matricula;
    FuncaoGeral::VerificaAlertaOcorrencia(FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env), matricula,
                                          QStringLiteral("2"));
}

void TfManuProve::funcSaiu()
{
    // Settles the registration once the field is left. With an item pending, only its bond is
    // refreshed. Otherwise there are three outcomes: a bond with rows is shown from its first one,
    // an unknown bond clears the screen, and a known bond without rows goes straight to a new
    // item.
    const QString texto = m_func->text().trimmed();
    if (texto.isEmpty())
        return;
    const QString mat = payroll::MatriculaTela(texto);
    // Compared with the untrimmed text, so stray blanks are replaced too. The flag stops setText
    // from running funcAlterado, which would open the same rows that are opened a few lines below.
    if (mat != m_func->text()) {
        m_carregando = true;
        m_func->setText(mat);
        m_carregando = false;
    }
    if (editando()) {
        mostrarVinculo();
        return;
    }
    if (abrirItens(mat)) {
        m_item->first();
        mostrarTudo();
        alertaUmaVez(mat);
        return;
    }
    if (!m_regras->carga().existeVinculo(mat)) {
        limparTela();
        return;
    }
    alertaUmaVez(mat);
    novoAutomatico();
}

void TfManuProve::marcarFormulario(bool comCodigo)
{
    // The strings belong to the caller and may be absent. Calculating passes false, which marks
    // the name but leaves the code as it was.
    if (m_ctx.nomeform)
        *m_ctx.nomeform = kNomeformManutencao;
    if (comCodigo && m_ctx.codigoform)
        *m_ctx.codigoform = kCodigoManutencao;
}

bool TfManuProve::permitido(const QString& direito, const QString& titulo)
{
    // The right is tested first, and the rule about past payrolls is asked only if it is held.
    // Without a gate the right counts as granted, but the second test still applies.
    if (m_ctx.gate && !m_ctx.gate->checarpermissoes(kCodigoManutencao, direito))
        return false;
    return !m_regras->retroativoRecusado(titulo);
}

void TfManuProve::novoAutomatico()
{
    // A bond without items in this payroll: a new item for it, asked on the form's own code.
    if (!permitido(ui::kRightInsert, payroll::kTituloFuncionario))
        return;
    novoItem();
    // "C" is the action mostrarItem reads as "Calcular". It is set after the append, since before
    // that there is no pending row to receive it.
    m_item->fieldByName(QStringLiteral("ACAO")).setValue(QStringLiteral("C"));
    m_tipo = TipoOperacao::Insercao;
    m_prov->setFocus();
}

void TfManuProve::novoItem()
{
    // The screen is cleared before the append and the bond is shown after it: only with the
    // dataset inserting does mostrarVinculo copy the bond's codes into the new row. If the
    // registration is still empty, the row starts without a bond and funcAlterado fills it in as
    // the operator types.
    m_calcular->setChecked(true);
    limparTela();
    m_item->append();
    m_grade->setRowCount(0);
    if (!m_func->text().trimmed().isEmpty())
        mostrarVinculo();
}

void TfManuProve::mostrarVinculo()
{
    // Does two jobs. It shows the bond's data and, when an item is pending, also writes the bond's
    // codes into it. It also refreshes m_lista, so mostrarLista depends on an earlier call to
    // this.
    const QString mat = payroll::MatriculaTela(m_func->text());
    if ((m_item->isEmpty() && !editando()) || m_func->text().trimmed().isEmpty())
        return;
    const payroll::TelaVinculo t = m_regras->carga().vinculo(mat, m_ctx.folha);
    m_vinculo = t.vinculo;
    m_lista = t.itens;
    // An unknown registration clears only the admission date. The pending row is not touched, so
    // it keeps the codes it had.
    if (!t.vinculo) {
        rotulo(QStringLiteral("LAdmissao"))->clear();
        return;
    }
    const payroll::VinculoTela& v = *t.vinculo;
    rotulo(QStringLiteral("LAdmissao"))->setText(v.datAdmiss.toString(QStringLiteral("dd/MM/yyyy")));
    rotulo(QStringLiteral("LIRRF"))->setText(QString::number(t.depIrrf));
    rotulo(QStringLiteral("LSFamilia"))->setText(QString::number(t.depSalarioFamilia));
    QLabel* obs = rotulo(QStringLiteral("LObs"));
    obs->setText(t.observacao.visivel ? t.observacao.texto : QString());
    obs->setVisible(t.observacao.visivel);
    rotulo(QStringLiteral("LObsTitulo"))->setVisible(t.observacao.visivel);
    for (const char* n : {"LInicio", "LInicioTitulo", "LFim", "LFimTitulo"})
        rotulo(QString::fromLatin1(n))->setVisible(t.observacao.comDatas);
    rotulo(QStringLiteral("LInicio"))->setText(t.observacao.inicio.toString(QStringLiteral("dd/MM/yyyy")));
    rotulo(QStringLiteral("LFim"))->setText(t.observacao.fim.toString(QStringLiteral("dd/MM/yyyy")));

    if (editando()) {
        // A new item is refused for a bond whose "processa" is not "S": the person code is cleared
        // and the names are not filled in. An existing row of such a bond can still be edited,
        // because the test applies to inserts only.
        if (inserindo() && v.processa != QLatin1String("S")) {
            m_item->fieldByName(QStringLiteral("CD_FUNCIONA")).clear();
            if (m_ctx.mensagens)
                m_ctx.mensagens->show(data::kAppTitle, payroll::kMsgNaoProcessa, Icon::Error);
            return;
        }
        // Read, change and write back: gravarLinha also writes the base, quantity and reference,
        // so starting from the current row keeps what is already in them.
        PayRow r = linhaAtual();
        r.matricula = mat;
        r.cdFunciona = v.cdFunciona;
        r.cdCargo = v.cargo;
        r.cdOrgao = v.orgao;
        r.cdLota = v.lotacao;
        r.cdFonte = v.fonte;
        r.cdDepto = v.departamento;
        r.cdSetor = v.setor;
        r.cdUnidOrc = v.unidOrc;
        r.vinculo = v.vinculo;
        r.cdFuncao = v.funcao;
        gravarLinha(r);
    }
    rotulo(QStringLiteral("LNome"))->setText(v.nome);
    // Kept for saving: BTNSalvarClick hands the department of the bond to the rules along with the
    // item.
    m_wdpto = v.departamento;
    m_wsetor = v.setor;
    rotulo(QStringLiteral("LCh"))->setText(v.horasTrab + QStringLiteral(" horas"));
    const payroll::ConfiguracaoManutencao conf = payroll::LerConfiguracaoManutencao(m_ctx.dm->VADIravid);
    // The names come from the codes in the pay row, not from the bond. While browsing they show
    // what the row was recorded with; with an item pending the two agree, since gravarLinha has
    // just copied the bond's codes.
    const payroll::RotulosItem r =
        m_regras->carga().rotulos(linhaAtual(), conf.REL_ORG_UO_FON_SET == QLatin1String("1"));
    rotulo(QStringLiteral("LOrgao"))->setText(r.orgao);
    rotulo(QStringLiteral("LUnidOrc"))->setText(r.unidOrc);
    rotulo(QStringLiteral("LSetor"))->setText(r.setor);
    rotulo(QStringLiteral("LLotacao"))->setText(r.lotacao);
    rotulo(QStringLiteral("LFonte"))->setText(r.fonte);
    rotulo(QStringLiteral("LCargo"))->setText(r.cargo);
    rotulo(QStringLiteral("LCBO"))->setText(r.cbo);
    rotulo(QStringLiteral("LVinculo"))->setText(r.vinculo);
    rotulo(QStringLiteral("LDepto"))->setText(r.departamento);
    rotulo(QStringLiteral("LVinc"))->setText(QString::number(v.vinculos));
    // The full name stays readable in the tip even where the column is narrow.
    for (const QString& nome : kRotulosNomes)
        if (QLabel* l = rotulo(nome))
            l->setToolTip(l->text());
    rotulo(QStringLiteral("LRemuneracao"))->setText(payroll::ValorTela(t.remuneracao));
}

void TfManuProve::mostrarItem(bool avisar)
{
    // Set while the rows are being reopened and positioned after a save or delete. Without this
    // test, a reaction to a passing row would show and propose for an item that is not the final
    // one.
    if (m_recalculando)
        return;
    if (m_item->isEmpty() && !editando())
        return;
    const ds::Field& fp = m_item->fieldByName(QStringLiteral("CD_PROVENTO"));
    bool ok = false;
    // The code in the field wins. The typed text is used only while the field is NULL, and if that
    // is no number there is no event to show.
    const std::int64_t codigo = fp.isNull() ? m_prov->text().trimmed().toLongLong(&ok) : fp.asInt();
    if (fp.isNull() && !ok)
        return;
    const std::optional<payroll::EventoTela> ev = m_regras->carga().evento(codigo);
    const payroll::ConfiguracaoManutencao conf = payroll::LerConfiguracaoManutencao(m_ctx.dm->VADIravid);
    QLabel* lchdif = rotulo(QStringLiteral("LCHDif"));
    const QString cprov = ev ? ev->cprov : QString();
    // One edit with two uses. Events AN and HE show it on CH_DIF when the configuration permits,
    // and FA shows it on TIPOFALTA when FALTA is "03". In other cases it is hidden. eventFilter
    // looks at the field name set here to decide whether only H and D may be typed.
    if ((cprov == QLatin1String("AN") || cprov == QLatin1String("HE")) && conf.PERMITIR_CH_DIF == QLatin1String("S")) {
        lchdif->setText(QStringLiteral("CH Dif:"));
        m_chdif->setFieldName(QStringLiteral("CH_DIF"));
        lchdif->show();
        m_chdif->setVisible(true);
    } else if (cprov == QLatin1String("FA") && conf.FALTA == QLatin1String("03")) {
        lchdif->setText(QStringLiteral("Tp. Falta:"));
        m_chdif->setFieldName(QStringLiteral("TIPOFALTA"));
        lchdif->show();
        m_chdif->setVisible(true);
    } else {
        lchdif->hide();
        m_chdif->setVisible(false);
    }
    // The bound check covers an event with fewer incidences than boxes: the remaining ones are
    // unticked. With no event found, all are.
    for (std::size_t i = 0; i < m_incidencias.size(); ++i)
        m_incidencias[i]->setChecked(ev && i < ev->incidencias.size() && ev->incidencias[i]);
    rotulo(QStringLiteral("LEvento"))->setText(ev ? ev->nome : QString());
    rotulo(QStringLiteral("LFixo"))->setText(ev ? ev->fixo : QString());
    rotulo(QStringLiteral("LTipo"))->setText(!ev ? QString()
                                             : ev->tipo == QLatin1String("+") ? QStringLiteral("Provento")
                                                                              : QStringLiteral("Desconto"));
    rotulo(QStringLiteral("LModo"))->setText(!ev ? QString()
                                             : ev->operacao == QLatin1String("P") ? QStringLiteral("Percentual")
                                                                                  : QStringLiteral("Moeda"));
    // Must come before the proposal below: linhaAtual turns a NULL quantity into 0, and the rules
    // would then work with 0 instead of 1. A quantity already typed, even 0, is kept.
    if (editando() && m_item->fieldByName(QStringLiteral("QUANTIDADE")).isNull())
        m_item->fieldByName(QStringLiteral("QUANTIDADE")).setAsCurrency(sys::Currency::fromUnits(1));
    // A row without an action counts as calculated. The button chosen here is what BTNSalvarClick
    // later passes on, so it decides whether the amount is calculated or taken as typed.
    const QString acao = campoTexto(*m_item, "ACAO");
    if (acao.isEmpty() || acao == QLatin1String("C"))
        m_calcular->setChecked(true);
    else
        m_digitar->setChecked(true);
    // propor changes the copy, and gravarLinha carries the result to the pending row. avisar is
    // false while the event is still being typed, so half a number does not raise messages.
    if (editando() && ev) {
        PayRow r = linhaAtual();
        m_regras->propor(r, *ev, inserindo(), avisar);
        gravarLinha(r);
    }
    // Tested after the proposal, which may just have written CPROV into the row. With another
    // FALTA setting the pair stays hidden, as montarTela left it.
    if (conf.FALTA == QLatin1String("03")) {
        const bool fa = campoTexto(*m_item, "CPROV") == QLatin1String("FA") || cprov == QLatin1String("FA");
        rotulo(QStringLiteral("LHD"))->setVisible(fa);
        m_falta->setVisible(fa);
    }
}

void TfManuProve::mostrarLista()
{
    // Draws m_lista as the last mostrarVinculo loaded it, without reading the rows again. After a
    // change to the rows, that method has to run first.
    if ((m_item->isEmpty() && !editando()) || m_func->text().trimmed().isEmpty())
        return;
    m_grade->setRowCount(0);
    const payroll::Totais t = payroll::TotaisLista(m_lista);
    m_grade->setRowCount(int(m_lista.size()));
    // A total that was not set leaves the cell blank, so a deduction does not show 0,00 in the
    // earnings column.
    auto opcional = [](const std::optional<sys::Currency>& v) {
        return v ? report::formatNumber(*v, QStringLiteral("###,##0.00")) : QString();
    };
    for (int i = 0; i < int(m_lista.size()); ++i) {
        const payroll::ItemLista& it = m_lista[std::size_t(i)];
        auto* nome = new QTableWidgetItem(it.nome);
        // The row's key travels in the hidden data of the first cell, where linhaEscolhida reads
        // it. The position in the table is not used as a key.
        nome->setData(Qt::UserRole, qlonglong(it.linha.codigo.value_or(0)));
        m_grade->setItem(i, 0, nome);
        m_grade->setItem(i, 1, new QTableWidgetItem(QString(it.linha.tipoProv)));
        m_grade->setItem(i, 2, new QTableWidgetItem(report::formatNumber(it.linha.baseCalculo, QStringLiteral("###,##0.00"))));
        m_grade->setItem(i, 3, new QTableWidgetItem(opcional(it.linha.vlTotalPro)));
        m_grade->setItem(i, 4, new QTableWidgetItem(opcional(it.linha.vlTotalDsp)));
        for (int c = 2; c < 5; ++c)
            m_grade->item(i, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    rotulo(QStringLiteral("LProventos"))->setText(payroll::ValorTela(t.proventos));
    rotulo(QStringLiteral("LDescontos"))->setText(payroll::ValorTela(t.descontos));
    rotulo(QStringLiteral("LLiquido"))->setText(payroll::ValorTela(t.liquido));
    // The warnings are built from the last line to the first, each new one put on top. With all
    // three present, the operator reads the negative net, then the vacation without its third,
    // then the base salary warning. Of that last kind only the first row that has one is reported.
    QString aviso;
    if (!m_lista.empty()) {
        const QString salBase = payroll::LerSalBase(m_ctx.dm->VADIravid);
        for (const payroll::ItemLista& it : m_lista)
            if (aviso = payroll::AvisoSalarioBase(it.linha, salBase); !aviso.isEmpty())
                break;
    }
    // A negative net, or a vacation paid without its third, is said beside any other warning, never silent.
    if (const QString semTerco = payroll::AvisoSemTercoFerias(m_ctx.dm->VADIravid, payroll::MatriculaTela(m_func->text()),
                                                              m_ctx.folha, m_lista);
        !semTerco.isEmpty())
        aviso = aviso.isEmpty() ? semTerco : semTerco + QLatin1Char('\n') + aviso;
    if (const QString negativo = payroll::AvisoLiquidoNegativo(t.liquido); !negativo.isEmpty())
        aviso = aviso.isEmpty() ? negativo : negativo + QLatin1Char('\n') + aviso;
    QLabel* status = rotulo(QStringLiteral("LStatus"));
    status->setText(aviso);
    status->setVisible(!aviso.isEmpty());
}

void TfManuProve::linhaEscolhida(int linha)
{
    // The table has no current row when it is empty, and the key release in the list then passes
    // -1, which ends here.
    if (editando() || linha < 0 || linha >= m_grade->rowCount())
        return;
    const qlonglong codigo = m_grade->item(linha, 0)->data(Qt::UserRole).toLongLong();
    // The dataset is reopened on the single row chosen, so that editing, deleting and calculating
    // act on it. The list and the bond's labels stay as they are, since the bond has not changed.
    m_item->close();
    m_item->setSql(QStringLiteral("SELECT * FROM FOLHA WHERE CODIGO = :CODIGO"));
    m_item->setParam(QStringLiteral("CODIGO"), codigo);
    m_item->open();
    mostrarItem();
    atualizarBotoes();
}

void TfManuProve::posicionar(std::optional<std::int64_t> codigo)
{
    // Expects abrirItens to have just run. If there is no code, or its row is gone, the last row
    // is taken, which in that query is the one with the highest CODIGO.
    if (codigo && m_item->locate(QStringLiteral("CODIGO"), db::Value(*codigo)))
        return;
    m_item->last();
}

// ---------------------------------------------------------------- the event field

void TfManuProve::eventoDigitado()
{
    if (!editando() || m_recalculando)
        return;
    const QString texto = m_prov->text().trimmed();
    // The same number typed again is no change. Without this test, the base and quantity already
    // entered would be cleared.
    if (texto == campoTexto(*m_item, "CD_PROVENTO"))
        return;
    bool ok = false;
    const qlonglong codigo = texto.toLongLong(&ok);
    // Text that is no number makes the event NULL. The base and quantity are then cleared because
    // they belonged to the previous event; for a valid code mostrarItem puts the quantity back to
    // 1 and proposes again.
    m_item->fieldByName(QStringLiteral("CD_PROVENTO")).setValue(ok ? db::Value(codigo) : db::Value());
    m_item->fieldByName(QStringLiteral("BASE_CALCULO")).clear();
    m_item->fieldByName(QStringLiteral("QUANTIDADE")).clear();
    if (ok)
        mostrarItem(false);   // the messages wait for the field to be left
    m_prov->setFocus();
}

void TfManuProve::eventoSaiu()
{
    // An event left blank is not an error: its labels are emptied and a pending item gets a base
    // of zero, with no message.
    if (m_item->fieldByName(QStringLiteral("CD_PROVENTO")).isNull() && m_prov->text().trimmed().isEmpty()) {
        for (const char* n : {"LEvento", "LModo", "LTipo", "LFixo"})
            rotulo(QString::fromLatin1(n))->clear();
        if (editando())
            m_item->fieldByName(QStringLiteral("BASE_CALCULO")).setAsCurrency(sys::Currency());
        return;
    }
    if (!editando())
        return;
    mostrarItem();
    // In month "13", an event that does not accumulate for the thirteenth brings an error message.
    // It does not undo the choice: the event stays in the item.
    if (m_ctx.folha.compmes == QLatin1String("13")) {
        const auto ev = m_regras->carga().evento(campoInteiro(*m_item, "CD_PROVENTO"));
        if (ev && !ev->acum13() && m_ctx.mensagens)
            m_ctx.mensagens->show(payroll::kTituloErro, payroll::kMsgNaoIncide13, Icon::Error);
    }
}

// ---------------------------------------------------------------- searches

void TfManuProve::pesquisarVinculo(const QString& lista)
{
    FuncaoGeral::SqlParams privados;
    // Only this list is narrowed to the current payroll. Other lists are opened without
    // parameters, so they can also offer bonds that have no rows in it yet.
    if (lista == QLatin1String("cdsFindVincFuncFolha"))
        privados = {{QStringLiteral("PRIV_MES"), m_ctx.folha.compmes},
                    {QStringLiteral("PRIV_ANO"), m_ctx.folha.compano},
                    {QStringLiteral("PRIV_TIPOFOLHA"), m_ctx.folha.tipofolha}};
    std::optional<QString> escolha;
    // The caller's own search comes first, then the search module. With neither, nothing is chosen
    // and the method ends without a message.
    if (m_ctx.pesquisar) {
        escolha = m_ctx.pesquisar(lista, privados, QStringLiteral("MATRICULA"));
    } else if (m_ctx.pesquisa) {
        TDmPesquisa::SearchList& l = m_ctx.pesquisa->list(lista);
        // Closed before the parameters are set, so that the list is not left showing the rows of
        // an earlier payroll.
        l.dataset->close();
        for (const auto& [nome, v] : privados)
            l.dataset->setParam(nome, v);
        if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes::doConfig(*m_ctx.dm),
                              m_ctx.env) == 1 &&
            l.dataset->isActive() && !l.dataset->isEmpty())
            escolha = l.dataset->fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
    }
    if (!escolha || escolha->isEmpty())
        return;
    // With an item pending, the text is set silently and the bond is applied once by the direct
    // call. Otherwise the change of text would apply it a second time.
    if (editando()) {
        m_carregando = true;
        m_func->setText(*escolha);
        m_carregando = false;
        mostrarVinculo();
        return;
    }
    m_func->setText(*escolha);   // loads the bond as typing does
    if (lista == QLatin1String("cdsFindVincFuncProcessa")) {
        // As leaving the field: a bond without items in this payroll starts its first one.
        funcSaiu();
        return;
    }
    alertaUmaVez(payroll::MatriculaTela(*escolha));
}

void TfManuProve::pesquisarEvento()
{
    // Outside an edit there is no pending row to receive the event.
    if (!editando())
        return;
    std::optional<QString> escolha;
    if (m_ctx.pesquisar) {
        escolha = m_ctx.pesquisar(QStringLiteral("cdsFindProventos"), {}, QStringLiteral("CODIGO"));
    } else if (m_ctx.pesquisa) {
        TDmPesquisa::SearchList& l = m_ctx.pesquisa->list(QStringLiteral("cdsFindProventos"));
        if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes::doConfig(*m_ctx.dm),
                              m_ctx.env) == 1 &&
            l.dataset->isActive() && !l.dataset->isEmpty())
            escolha = l.dataset->fieldByName(QStringLiteral("CODIGO")).asString().trimmed();
    }
    if (!escolha || escolha->isEmpty())
        return;
    bool ok = false;
    const qlonglong codigo = escolha->toLongLong(&ok);
    if (!ok)
        return;
    // The event goes straight into the field, as setting it does not raise textEdited. The base
    // and quantity are cleared for the same reason as in eventoDigitado, but here the choice is
    // final, so the messages are not held back.
    m_item->fieldByName(QStringLiteral("CD_PROVENTO")).setAsInt(codigo);
    m_item->fieldByName(QStringLiteral("BASE_CALCULO")).clear();
    m_item->fieldByName(QStringLiteral("QUANTIDADE")).clear();
    mostrarItem();
}

// ---------------------------------------------------------------- buttons

void TfManuProve::BTNNovoClick()
{
    run([this] {
        if (editando())
            return;
        marcarFormulario(true);
        if (!permitido(ui::kRightInsert, payroll::kTituloFuncionario))
            return;
        novoItem();
        // Follows novoItem, which creates the row this is written to. m_tipo then tells the save
        // that this is an insertion.
        m_item->fieldByName(QStringLiteral("ACAO")).setValue(QStringLiteral("C"));
        m_prov->setFocus();
        m_tipo = TipoOperacao::Insercao;
    });
}

void TfManuProve::BTNEditarClick()
{
    run([this] {
        if (editando())
            return;
        marcarFormulario(true);
        if (!permitido(ui::kRightEdit, payroll::kTituloFUNCIONARIO))
            return;
        // The right is checked before this, so an operator without it is refused whether or not a
        // row is loaded.
        if (m_item->isEmpty())
            return;
        m_item->edit();
        m_qtde->setFocus();
        m_tipo = TipoOperacao::Alteracao;
    });
}

void TfManuProve::BTNSalvarClick()
{
    run([this] {
        if (m_ctx.nomeform)
            *m_ctx.nomeform = kNomeformManutencao;
        if (!editando())
            return;
        // Brings the text still waiting in the bound edits into the dataset. It has to precede
        // linhaAtual, or the last value typed would be missing from what is saved.
        m_fonte->updateRecord();
        PayRow item = linhaAtual();
        // Taken now, because the state of the dataset no longer tells after the cancel below.
        const bool ins = inserindo();
        const payroll::ResultadoSalvar res = m_regras->salvar(item, ins, m_tipo, m_calcular->isChecked(), m_wdpto);
        // A refused save leaves the item pending with everything typed, so the operator can
        // correct it and try again.
        if (!res.salvo) {
            if (res.foco == QLatin1String("REF"))
                m_ref->setFocus();
            return;
        }
        // The row is written; the pending change in the dataset is dropped and the bond read again.
        m_item->cancel();
        // The two flags cover different steps: this one silences mostrarItem while the rows are
        // reopened and positioned, and m_carregando silences the registration field. The screen is
        // then drawn once, by mostrarTudo, on the row just saved.
        m_recalculando = true;
        abrirItens(item.matricula);
        posicionar(res.codigo);
        m_recalculando = false;
        m_carregando = true;
        m_func->setText(item.matricula);
        m_carregando = false;
        mostrarTudo();
        botao(QStringLiteral("BTNNovo"))->setFocus();
    });
}

void TfManuProve::BTNCancelarClick()
{
    run([this] {
        if (editando())
            m_item->cancel();
        // The operator may have typed another registration during the insert. The field goes back
        // to the bond of the rows still loaded, so that the screen and the dataset agree again.
        if (!m_item->isEmpty()) {
            m_carregando = true;
            m_func->setText(campoTexto(*m_item, "MATRICULA"));
            m_carregando = false;
            mostrarTudo();
        } else {
            limparTela();
        }
        atualizarBotoes();
    });
}

void TfManuProve::BTNExcluirClick()
{
    run([this] {
        if (editando())
            return;
        marcarFormulario(true);
        if (!permitido(ui::kRightDelete, payroll::kTituloFuncionario))
            return;
        if (m_item->isEmpty())
            return;
        // Without an explicit yes, or with nobody to ask, nothing is deleted.
        if (!m_ctx.pergunta || !m_ctx.pergunta->askYesNo(payroll::kTituloFuncionario, payroll::kMsgExcluir))
            return;
        const PayRow item = linhaAtual();
        m_recalculando = true;
        // The rules return the registration to show next, if there is one; otherwise the same bond
        // is shown again. When the result has no rows, the screen is cleared, and the registration
        // field too unless a next one was named.
        const std::optional<QString> proximo = m_regras->excluir(item);
        const QString mostrar = proximo ? *proximo : item.matricula;
        m_carregando = true;
        m_func->setText(mostrar);
        m_carregando = false;
        const bool tem = !mostrar.isEmpty() && abrirItens(mostrar);
        m_recalculando = false;
        if (!tem) {
            limparTela();
            if (!proximo || proximo->isEmpty()) {
                m_carregando = true;
                m_func->clear();
                m_carregando = false;
            }
            return;
        }
        m_item->last();
        mostrarTudo();
    });
}

void TfManuProve::BTNCalcularClick()
{
    run([this] {
        if (editando())
            return;
        marcarFormulario(false);
        // It rewrites the bond's rows: the edit right.
        if (!permitido(ui::kRightEdit, payroll::kTituloFuncionario))
            return;
        if (m_item->isEmpty())
            return;
        // Copied before the calculation, because abrirItens closes the dataset and its
        // registration is needed to open the rows again.
        const PayRow item = linhaAtual();
        {
            // The block keeps this object alive through the calculation and the reopening, and
            // also ends it if either throws. The screen is drawn after it is gone.
            calculation::Ocupada ocupada(this);
            const auto r = m_regras->calcular(item);
            abrirItens(item.matricula);
            posicionar(r.codigo);
        }
        mostrarTudo();
    });
}

void TfManuProve::BTNLocalizarClick()
{
    run([this] {
        if (editando())
            return;
        pesquisarVinculo(QStringLiteral("cdsFindVincFuncFolha"));
    });
}

void TfManuProve::BTNCalculadoraClick()
{
    // Available with or without an item pending. Nothing is read from the calculator after it
    // closes, so the item does not change here.
    ui::TFrmCalculadora calc(this);
    calc.exec();
}

// ---------------------------------------------------------------- keys and lifetime

bool TfManuProve::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && !m_carregando) {
        // Entering the item with no registration goes back to the registration.
        auto* w = qobject_cast<QWidget*>(obj);
        // Applies to a row without a registration while the field is empty as well: an item cannot
        // be filled in before its bond is known. Returning false lets the focus event run its
        // course in the widget that got it.
        if (w && w != m_func && m_grupoItem->isAncestorOf(w) && m_func->text().trimmed().isEmpty() &&
            campoTexto(*m_item, "MATRICULA").isEmpty()) {
            m_func->setFocus();
            return false;
        }
    }
    if (e->type() == QEvent::KeyRelease && obj == m_grade && !editando()) {
        // Releasing a key in the list shows the row it is on.
        const int linha = m_grade->currentRow();
        run([this, linha] { linhaEscolhida(linha); });
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ed = editando();
    // Returning true consumes the key, so neither the widget nor the dialog acts on it as well.
    // These shortcuts do not pass through the buttons, which is why they test the pending item
    // themselves.
    switch (k->key()) {
    case Qt::Key_F3:
        if (!ed)
            BTNLocalizarClick();
        return true;
    case Qt::Key_Escape:
        // Steps back one level at a time: first the pending item is cancelled, then the focus
        // returns to the registration, and only from there does the key close the form. It goes
        // through close(), so closeEvent still applies.
        if (ed)
            BTNCancelarClick();
        else if (m_func->hasFocus())
            close();
        else
            m_func->setFocus();
        return true;
    case Qt::Key_Insert:
        if (!ed)
            BTNNovoClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From the list, Enter goes to "Novo"; elsewhere it moves on in the tab order, even from a
        // button, which is pressed with the space bar. The edits do not get the key, so their
        // editingFinished comes from losing the focus.
        if (obj == m_grade || obj == m_grade->viewport())
            botao(QStringLiteral("BTNNovo"))->setFocus();
        else
            focusNextChild();
        return true;
    case Qt::Key_F2:
        // The caption promises the search in "Funcionário": while inserting and while browsing
        // (a bond chosen there loads as if typed and left); not while an item is edited.
        if (obj == m_func && (inserindo() || !ed))
            run([this] { pesquisarVinculo(QStringLiteral("cdsFindVincFuncProcessa")); });
        else if (obj == m_prov)
            run([this] { pesquisarEvento(); });
        return true;
    default:
        break;
    }
    if ((obj == m_chdif && m_chdif->fieldName() == QLatin1String("TIPOFALTA")) || obj == m_falta) {
        // H or D only (either case, shown in capitals), backspace and Enter.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return false;
        const QString t = k->text().toUpper();
        if (t == QLatin1String("H") || t == QLatin1String("D")) {
            auto* ed2 = static_cast<QLineEdit*>(obj);
            // The letter replaces the whole content: typing "h" over "D" leaves "H". setText does
            // not emit textEdited, so it is emitted by hand for whatever listens for typed input.
            ed2->setText(t);
            emit ed2->textEdited(t);
            return true;
        }
        // Any other character is swallowed, while keys without text, such as the arrows, reach the
        // edit.
        return !k->text().isEmpty();
    }
    return QDialog::eventFilter(obj, e);
}

void TfManuProve::closeEvent(QCloseEvent* e)
{
    // An item in edit is dropped with the form only when the operator says so (leaving the
    // program closes this form first and stops when it stays open).
    if (editando()) {
        // With nobody to ask, the form stays open rather than lose the item.
        if (!m_ctx.pergunta || !m_ctx.pergunta->askYesNo(data::kAttentionTitle, ui::kPerguntaFecharEmEdicao)) {
            e->ignore();
            return;
        }
        m_item->cancel();
    }
    if (m_ctx.menusPrincipal)
        m_ctx.menusPrincipal(false);
    if (m_ctx.codigoform)
        *m_ctx.codigoform = QStringLiteral("P7820030");
    // Cleared only while it still holds this form's name, so that a name put there by another form
    // is not wiped.
    if (m_ctx.nomeform && *m_ctx.nomeform == kNomeformManutencao)
        m_ctx.nomeform->clear();
    QDialog::closeEvent(e);
    // In the main window's area the frame around the form closes with it.
    if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()); janela && !m_fechando) {
        // The frame is closed through the event queue, after this event has finished. Closing it
        // can bring another close event to this form, and the flag keeps that one from queueing
        // the frame again.
        m_fechando = true;
        QMetaObject::invokeMethod(janela, &QMdiSubWindow::close, Qt::QueuedConnection);
    }
}

} // namespace payroll::forms
