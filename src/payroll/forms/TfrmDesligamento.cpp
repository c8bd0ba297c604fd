/*
 * Collective dismissal: the operator enters the dismissal data, gathers registrations through one
 * or more filtered searches, and runs the dismissal over the whole list. The constructor builds
 * both pages, then adapts the visible fields to the system parameters. A search copies the filter
 * fields into a FiltroDesligamento and adds the rows found to m_lista, which the grid mirrors row
 * by row. The run takes the registrations from m_lista and reports progress through a callback
 * that also lets window events through. Because of that, m_rodando has to block searching, list
 * changes, a second run and closing until it ends, while m_cancelar carries the cancel request.
 */
#include "payroll/forms/TfrmDesligamento.h"

#include "data/AppErrors.h"
#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "payroll/forms/FiltrosMovimento.h"
#include "ui/TeclaEnter.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/ProgressWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace payroll::forms {

namespace {

// The dismissal codes of this form: the register's list up to code 80.
QStringList codigosDoDesligamento()
{
    // The empty first entry lets the operator go back to no code. The comparison below is between
    // texts, not numbers: an entry starting with "80" stays, one starting with "81" is dropped,
    // and one starting with a letter is dropped too, since letters sort after digits.
    QStringList r{QString()};
    for (const QString& c : ui::codelists::codigosDesligamento())
        if (c.left(2) <= QLatin1String("80"))
            r << c;
    return r;
}

QLineEdit* editNomeado(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// Adding items to an empty combo selects the first one, so the index goes back to -1 afterwards.
// An untouched combo then yields an empty text instead of a choice nobody made; a caller that
// needs a default must set it itself.
QComboBox* comboNomeado(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

// The code is the first character of the entry, so entries must begin with it. With nothing
// selected the result is empty.
QString letra(const QComboBox* c) { return c->currentText().left(1).trimmed(); }

} // namespace

// The order matters. The environment is moved in first because everything else reads it, m_campos
// must exist before the filter pages register their fields in it, and the pages must be built
// before the connections and the parameter query use their controls.
TfrmDesligamento::TfrmDesligamento(registers::forms::RegisterEnv env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmDesligamento"));
    setWindowTitle(QStringLiteral("Desligamento Coletivo"));
    if (m_env.context.nomeform)
        *m_env.context.nomeform = QStringLiteral("DESLIGCOLETIVO");
    m_campos = new CamposCodigo(this, pesquisaDoAmbiente(m_env, this), m_env.context.errorHandler);
    auto* raiz = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montarDados(), QStringLiteral("Dados Básicos"));
    PageControl->addTab(montarFiltros(), QStringLiteral("Filtros"));
    raiz->addWidget(PageControl);

    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("Setor"),
                                        QStringLiteral("Órgão")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 260);
    DBGrid1->setColumnWidth(2, 200);
    DBGrid1->setMinimumHeight(180);
    raiz->addWidget(DBGrid1, 1);
    auto* linhaLista = new QHBoxLayout;
    LTotReg = new QLabel(this);
    LTotReg->setObjectName(QStringLiteral("LTotReg"));
    // Stays hidden until mostrarLista has rows to count.
    LTotReg->setVisible(false);
    BtnPesquisar = new QPushButton(QStringLiteral("E&fetuar pesquisa"), this);
    BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
    BtnExcluir = new QPushButton(QStringLiteral("E&xcluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar tabela"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    linhaLista->addWidget(LTotReg);
    linhaLista->addStretch(1);
    linhaLista->addWidget(BtnPesquisar);
    linhaLista->addWidget(BtnExcluir);
    linhaLista->addWidget(BtnLimpar);
    raiz->addLayout(linhaLista);
    auto* linhaProg = new QHBoxLayout;
    LProg = new QLabel(QStringLiteral("Processo"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    BtnExec = new QPushButton(QStringLiteral("&Executar"), this);
    BtnExec->setObjectName(QStringLiteral("BtnExec"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // Enabled by BtnExecClick only for the duration of a run.
    BtnCancelar->setEnabled(false);
    linhaProg->addWidget(LProg);
    linhaProg->addWidget(Gauge, 1);
    linhaProg->addWidget(BtnExec);
    linhaProg->addWidget(BtnCancelar);
    raiz->addLayout(linhaProg);
    // Buttons in a dialog are auto-default in Qt, so Enter could press one of them. Here Enter
    // moves the focus instead, see keyPressEvent.
    for (QPushButton* b : {BtnPesquisar, BtnExcluir, BtnLimpar, BtnExec, BtnCancelar})
        b->setAutoDefault(false);

    connect(BtnPesquisar, &QPushButton::clicked, this, &TfrmDesligamento::TBXButton1Click);
    connect(BtnExcluir, &QPushButton::clicked, this, &TfrmDesligamento::excluirLinha);
    connect(BtnLimpar, &QPushButton::clicked, this, &TfrmDesligamento::limparTabela);
    connect(BtnExec, &QPushButton::clicked, this, &TfrmDesligamento::BtnExecClick);
    // Only raises the flag. The run notices it at its next progress callback, so the registration
    // in hand is not interrupted by the click.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
    // The check box that decides this sits on the filter page and the number field on the data
    // page. Refreshing at each page change is enough, as the two are not on the same page.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { ajustarNumeroExpediente(); });
    // The indexes follow the order of the addTab calls in montarFiltros: 0 basic, 1 advanced.
    // Choosing a tab by hand does not change the check box, and the search goes by the check box.
    connect(CBF_AVANC, &QCheckBox::toggled, this, [this](bool avancado) { PCFiltros->setCurrentIndex(avancado ? 1 : 0); });

    // These steps query the database, so their errors go to the form's handler.
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_env.dm->VADIravid;
            const db::Value rel = db::scalar(tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"));
            // A null or 0 parameter means that bodies and sectors are entered by code; another
            // value means by number. Just one field of each pair is shown, and the payroll
            // situation group appears only in code mode.
            m_numerado = !rel.isNull() && rel.toInt() != 0;
            EOrg->setVisible(!m_numerado);
            ESetor->setVisible(!m_numerado);
            ENUM_ORGAO->setVisible(m_numerado);
            ENUM_SETOR->setVisible(m_numerado);
            GBSituacao->setVisible(!m_numerado);
            // The TCM group disappears only when numbering is on and the state is not CE. The
            // short circuit also spares the state query when numbering is off.
            if (m_numerado && !ce())
                GBTcm->setVisible(false);
            ligarListaVinculos(tx, CLBVinculo, ComboBox1);
        },
        m_env.context.errorHandler);
    PageControl->setCurrentIndex(0);
}

TfrmDesligamento::~TfrmDesligamento() = default;

// Builds every group regardless of the configuration; the constructor hides those that do not
// apply once it has read the parameters.
QWidget* TfrmDesligamento::montarDados()
{
    auto* pagina = new QWidget(this);
    auto* l = new QVBoxLayout(pagina);
    GBDados = new QGroupBox(QStringLiteral(" Dados do Desligamento "), pagina);
    GBDados->setObjectName(QStringLiteral("GBDados"));
    auto* f = new QFormLayout(GBDados);
    DBEDataDeslig = new ui::CampoData(GBDados);
    DBEDataDeslig->setObjectName(QStringLiteral("DBEDataDeslig"));
    DBCBBCODDESLIG = comboNomeado(GBDados, "DBCBBCODDESLIG", codigosDoDesligamento());
    DBCBBCODDESLIG->setMaximumWidth(520);
    f->addRow(QStringLiteral("Data"), DBEDataDeslig);
    f->addRow(QStringLiteral("Cód. Deslig."), DBCBBCODDESLIG);
    l->addWidget(GBDados);

    GBSituacao = new QGroupBox(QStringLiteral(" Situação na Folha "), pagina);
    GBSituacao->setObjectName(QStringLiteral("GBSituacao"));
    auto* fs = new QFormLayout(GBSituacao);
    DBEMotivo = editNomeado(GBSituacao, "DBEMotivo");
    DBEMotivo->setMaxLength(30);
    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the saved position: typing "a" between "B" and
    // "C" leaves the cursor at 2, and it is still at 2 after the text becomes "BAC".
    connect(DBEMotivo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = DBEMotivo->cursorPosition();
        DBEMotivo->setText(t.toUpper());
        DBEMotivo->setCursorPosition(pos);
    });
    fs->addRow(QStringLiteral("Motivo"), DBEMotivo);
    l->addWidget(GBSituacao);

    GBTcm = new QGroupBox(QStringLiteral(" Dados do TCM "), pagina);
    GBTcm->setObjectName(QStringLiteral("GBTcm"));
    auto* g = new QGridLayout(GBTcm);
    LNumExpDeslig = new QLabel(QStringLiteral("Núm. Exped."), GBTcm);
    DBENumExpDeslig = editNomeado(GBTcm, "DBENumExpDeslig");
    DBENumExpDeslig->setMaxLength(10);
    DBCBBTipoDeslig = comboNomeado(GBTcm, "DBCBBTipoDeslig", tiposDesligamento());
    DBCBBTipoExpDeslig = comboNomeado(GBTcm, "DBCBBTipoExpDeslig", tiposExpediente());
    DBEDataExpDelisg = new ui::CampoData(GBTcm);
    DBEDataExpDelisg->setObjectName(QStringLiteral("DBEDataExpDelisg"));
    DBEDataPubliDeslig = new ui::CampoData(GBTcm);
    DBEDataPubliDeslig->setObjectName(QStringLiteral("DBEDataPubliDeslig"));
    g->addWidget(LNumExpDeslig, 0, 0);
    g->addWidget(DBENumExpDeslig, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Desligamento:"), GBTcm), 1, 0);
    g->addWidget(DBCBBTipoDeslig, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Expediente"), GBTcm), 2, 0);
    g->addWidget(DBCBBTipoExpDeslig, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Dta. Exped. :"), GBTcm), 3, 0);
    g->addWidget(DBEDataExpDelisg, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Dta. Public.:"), GBTcm), 4, 0);
    g->addWidget(DBEDataPubliDeslig, 4, 1);
    g->setColumnStretch(2, 1);
    l->addWidget(GBTcm);
    l->addStretch(1);
    return pagina;
}

// Builds the basic filters from a table, one grid row per entry, and places the advanced lists in
// a second tab. It creates ComboBox1, CLBVinculo, CBF_AVANC and the number fields, which the
// constructor uses right after.
QWidget* TfrmDesligamento::montarFiltros()
{
    auto* pagina = new QWidget(this);
    auto* l = new QHBoxLayout(pagina);
    auto* esquerda = new QVBoxLayout;
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), pagina));
    // Only the first letter is used by the search and the run, so a new entry needs a distinct
    // one. The blank entry gives an empty type, as does no selection.
    CBBTIPOFOLHA = comboNomeado(pagina, "CBBTIPOFOLHA",
                                {QString(), QStringLiteral("N-Normal"), QStringLiteral("C-Complementar"),
                                 QStringLiteral("D-Décimo Terceiro "), QStringLiteral("P -Pagamento Pasep")});
    tipo->addWidget(CBBTIPOFOLHA, 1);
    esquerda->addLayout(tipo);
    auto* gVinc = new QGroupBox(QStringLiteral("Selecione os Vínculos "), pagina);
    auto* lv = new QVBoxLayout(gVinc);
    ComboBox1 = new QComboBox(gVinc);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CLBVinculo = new QListWidget(gVinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    lv->addWidget(ComboBox1);
    lv->addWidget(CLBVinculo);
    esquerda->addWidget(gVinc);
    cbbexcluireventos = new QCheckBox(QStringLiteral("Excluir os Eventos da Folha ?"), pagina);
    cbbexcluireventos->setObjectName(QStringLiteral("cbbexcluireventos"));
    cbBuscaNumExped = new QCheckBox(QStringLiteral("Buscar Núm. Exped. automático ?"), pagina);
    cbBuscaNumExped->setObjectName(QStringLiteral("cbBuscaNumExped"));
    CBF_AVANC = new QCheckBox(QStringLiteral("Utilizar Filtro Avançado "), pagina);
    CBF_AVANC->setObjectName(QStringLiteral("CBF_AVANC"));
    esquerda->addWidget(cbbexcluireventos);
    esquerda->addWidget(cbBuscaNumExped);
    esquerda->addWidget(CBF_AVANC);
    l->addLayout(esquerda);

    PCFiltros = new QTabWidget(pagina);
    PCFiltros->setObjectName(QStringLiteral("PCFiltros"));
    auto* basico = new QGroupBox(QStringLiteral(" Filtros básicos (Nos campos abaixo use F2 para pesquisar) "), pagina);
    auto* g = new QGridLayout(basico);
    // The lookups below capture this context by value, since they are called long after this
    // method has returned.
    const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
    using Nome = std::function<QString(const QString&)>;
    const auto porSql = [ctx](const char* sql) { return nomePorSql(ctx, sql); };
    struct Def
    {
        // Address of the form's own pointer, which the loop fills with the field it creates. The
        // other methods then reach the field by its member.
        QLineEdit** edit;
        const char* nome;
        const char* titulo;
        const char* lista;
        const char* coluna;
        Nome nomeDe;
        // Second field, for entry by number; null when the row has only a code.
        QLineEdit** numero = nullptr;
        const char* nomeNumero = nullptr;
    };
    // EdtCargo and ECComiss share the same search list and name query, but the search puts them in
    // different filter fields, so they are not interchangeable.
    const Def defs[] = {
        {&EFunc, "EFunc", "Funcionário", "cdsFindVincFunc", "MATRICULA",
         [ctx](const QString& c) { return FuncaoGeral::MostrarVincFunc(ctx, data::matriculaSete(c)); }},
        {&EOrg, "EOrg", "Órgão", "cdsFindOrgao", "CODIGO", porSql("SELECT NOME FROM ORGAO WHERE CODIGO = :C"), &ENUM_ORGAO,
         "ENUM_ORGAO"},
        {&ESetor, "ESetor", "Setor", "cdsFindSetor", "CODIGO", porSql("SELECT NOME FROM SETOR WHERE CODIGO = :C"),
         &ENUM_SETOR, "ENUM_SETOR"},
        {&EdtLotacao, "EdtLotacao", "Lotação", "cdsFindLotacao", "CODIGO", porSql("SELECT NOME FROM LOTACAO WHERE CODIGO = :C")},
        {&EDepto, "EDepto", "Depto.", "cdsFindDepto", "CODIGO", porSql("SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C")},
        {&EdtCargo, "EdtCargo", "Cargo", "cdsFindCargo", "CODIGO", porSql("SELECT NOME FROM CARGOS WHERE CODIGO = :C")},
        {&ECComiss, "ECComiss", "C. Comiss", "cdsFindCargo", "CODIGO", porSql("SELECT NOME FROM CARGOS WHERE CODIGO = :C")},
        {&EFonte, "EFonte", "Fonte", "cdsFindFonte", "CODIGO", porSql("SELECT NOME FROM FONTE WHERE CODIGO = :C")},
        {&Eeve, "Eeve", "Evento", "cdsFindProventos", "CODIGO", porSql("SELECT NOME FROM PROVENTOS WHERE CODIGO = :C")},
        {&ENivSal, "ENivSal", "Nív. Sal.", "cdsFindNivSal", "CODIGO",
         [ctx](const QString& c) { return FuncaoGeral::MostrarNivelSalarial(ctx, c, QString()); }},
    };
    int linha = 0;
    for (const Def& d : defs) {
        g->addWidget(new QLabel(QString::fromUtf8(d.titulo), basico), linha, 0);
        *d.edit = editNomeado(basico, d.nome);
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(*d.edit);
        if (d.numero) {
            *d.numero = editNomeado(basico, d.nomeNumero);
            caixa->addWidget(*d.numero);
        }
        g->addLayout(caixa, linha, 1);
        auto* nome = new QLabel(basico);
        // The label takes the field's name with an L in front, so the one for EOrg is LEOrg.
        nome->setObjectName(QStringLiteral("L") + QString::fromLatin1(d.nome));
        g->addWidget(nome, linha, 2);
        m_campos->adicionar(*d.edit, nome, QString::fromLatin1(d.lista), QString::fromLatin1(d.coluna), d.nomeDe);
        ++linha;
    }
    g->setColumnStretch(2, 1);
    // Registered after the loop because the loop creates these two fields. They have no name label
    // and no name lookup of their own.
    m_campos->adicionar(ENUM_ORGAO, nullptr, QStringLiteral("cdsFindOrgaoNUM"), QStringLiteral("NUM_ORGAO"), {});
    m_campos->adicionar(ENUM_SETOR, nullptr, QStringLiteral("cdsFindSetorNUM"), QStringLiteral("NUM_SETOR"), {});
    // The search reads only EOrg and ESetor, never the number fields. In numbered mode those code
    // fields are hidden, so this link is what ties a typed number to the filter.
    ligarNumeros(ctx, ENUM_ORGAO, EOrg, ENUM_SETOR, ESetor, m_env.context.errorHandler);
    // Brings the registration to the form that matriculaSete gives before the search reads it.
    // setText does not emit editingFinished, so this does not repeat itself.
    connect(EFunc, &QLineEdit::editingFinished, this, [this] { EFunc->setText(data::matriculaSete(EFunc->text())); });
    PCFiltros->addTab(basico, QStringLiteral("Básicos"));
    PCFiltros->addTab(montarAvancado(), QStringLiteral("Avançados"));
    l->addWidget(PCFiltros, 1);
    return pagina;
}

// Builds one tab for each advanced list from a table and keeps its controls in listas[i]. The
// index i is the shared key: it selects the table row here, the Lista value in adicionarNaLista
// and the target in TBXButton1Click.
QWidget* TfrmDesligamento::montarAvancado()
{
    auto* pagina = new QTabWidget(this);
    pagina->setObjectName(QStringLiteral("PCAvancado"));
    const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
    struct Def
    {
        const char* aba;
        const char* entrada;
        const char* lista;
        const char* tipo;
        const char* pesquisa;   // empty: no search
        const char* coluna;
        const char* sqlNome;    // the name by code (:C); null: the registration's person
    };
    // The order must match the Lista enumeration and the alvo array in TBXButton1Click. Swapping
    // two rows here alone would send, for instance, funding source codes to the sector filter.
    const Def defs[kListas] = {
        {"Selecionar Funcionários", "ESelFunc", "LVFunc", "CBBFUN", "cdsFindVincFunc", "MATRICULA", nullptr},
        {"Selecionar órgãos", "ESelOrgao", "LVOrg", "CBBORG", "cdsFindOrgao", "CODIGO", "SELECT NOME FROM ORGAO WHERE CODIGO = :C"},
        {"Selecionar Unidade Orçamentária", "ESelUO", "LvUO", "CBBSelUO", "cdsFindUnidOrc", "CODIGO",
         "SELECT NOME FROM UNID_ORC WHERE CODIGO = :C"},
        {"Selecionar Setores", "ESelSetor", "LVSet", "CBBSET", "", "", "SELECT NOME FROM SETOR WHERE CODIGO = :C"},
        {"Selecionar Fontes", "ESelFonte", "LVFON", "CBBFON", "cdsFindFonte", "CODIGO", "SELECT NOME FROM FONTE WHERE CODIGO = :C"},
        {"Selecionar lotações", "ESelLota", "LVLOT", "CBBLOT", "cdsFindLotacao", "CODIGO",
         "SELECT NOME FROM LOTACAO WHERE CODIGO = :C"},
        {"Selecionar departamentos", "ESelDepto", "LVDEP", "CBBDEP", "cdsFindDepto", "CODIGO",
         "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C"},
        {"Selecionar cargos", "ESelCargo", "LVCar", "CBBCAR", "cdsFindCargo", "CODIGO", "SELECT NOME FROM CARGOS WHERE CODIGO = :C"},
    };
    for (int i = 0; i < kListas; ++i) {
        const Def& d = defs[i];
        ListaAvancada& la = listas[i];
        auto* aba = new QWidget(pagina);
        auto* g = new QGridLayout(aba);
        la.entrada = editNomeado(aba, d.entrada);
        la.nome = new QLabel(aba);
        la.lista = new QTreeWidget(aba);
        la.lista->setObjectName(QString::fromLatin1(d.lista));
        la.lista->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
        la.lista->setRootIsDecorated(false);
        la.lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
        la.tipo = comboNomeado(aba, d.tipo, {QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
        // comboNomeado leaves the index at -1, and the search treats an index other than 0 as
        // exclusion. Without this line an untouched list would exclude its codes instead of
        // selecting them.
        la.tipo->setCurrentIndex(0);
        la.adicionar = new QPushButton(QStringLiteral("Adicionar"), aba);
        la.excluir = new QPushButton(QStringLiteral("Excluir"), aba);
        la.limpar = new QPushButton(QStringLiteral("Limpar"), aba);
        for (QPushButton* b : {la.adicionar, la.excluir, la.limpar})
            b->setAutoDefault(false);
        g->addWidget(la.entrada, 0, 0);
        g->addWidget(la.nome, 0, 1);
        g->addWidget(la.tipo, 0, 2);
        g->addWidget(la.lista, 1, 0, 1, 2);
        auto* botoes = new QVBoxLayout;
        botoes->addWidget(la.adicionar);
        botoes->addWidget(la.excluir);
        botoes->addWidget(la.limpar);
        botoes->addStretch(1);
        g->addLayout(botoes, 1, 2);
        // Without a name query the code is a registration, so it is normalised and the name comes
        // from the person's bond.
        m_campos->adicionar(la.entrada, la.nome, QString::fromLatin1(d.pesquisa), QString::fromLatin1(d.coluna),
                            d.sqlNome ? nomePorSql(ctx, d.sqlNome)
                                      : std::function<QString(const QString&)>([ctx](const QString& c) {
                                            return FuncaoGeral::MostrarVincFunc(ctx, data::matriculaSete(c));
                                        }));
        connect(la.adicionar, &QPushButton::clicked, this, [this, i] { adicionarNaLista(Lista(i)); });
        // The reference is to an element of listas, not to a local object, so it stays valid after
        // the loop. Deleting an item also takes it out of the tree, and selectedItems returns a
        // separate list, so the deletion does not disturb the iteration.
        connect(la.excluir, &QPushButton::clicked, this, [&la] { qDeleteAll(la.lista->selectedItems()); });
        connect(la.limpar, &QPushButton::clicked, this, [&la] { la.lista->clear(); });
        pagina->addTab(aba, QString::fromUtf8(d.aba));
    }
    return pagina;
}

// Adds the typed code with the name currently shown beside it. A blank entry is ignored, and only
// registrations are normalised, so that they match the form used in the basic filter.
void TfrmDesligamento::adicionarNaLista(Lista l)
{
    ListaAvancada& la = listas[l];
    QString codigo = la.entrada->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (l == LFunc)
        codigo = data::matriculaSete(codigo);
    // Constructing the item with the tree as parent appends it and gives the tree ownership.
    auto* item = new QTreeWidgetItem(la.lista);
    item->setText(0, codigo);
    item->setText(1, la.nome->text());
}

data::MessageSink& TfrmDesligamento::mensagens() { return mensagensDe(m_env, m_sinkPadrao, this); }

void TfrmDesligamento::aviso(const QString& texto, data::MessageSink::Icon icone)
{
    mensagens().show(QStringLiteral("Atenção"), texto, icone);
}

bool TfrmDesligamento::ce()
{
    // The state as the configuration row holds it now.
    const db::Value uf = db::scalar(m_env.dm->VADIravid, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM"));
    // Padding and case do not matter, so "ce " counts as CE; a null state counts as another state.
    return !uf.isNull() && uf.toString().trimmed().toUpper() == QLatin1String("CE");
}

// Hides the number and its label when the number is to be fetched automatically. Text already
// typed is kept, and dados() still reads it; the run learns of the automatic choice through its
// options.
void TfrmDesligamento::ajustarNumeroExpediente()
{
    const bool automatico = cbBuscaNumExped->isChecked();
    LNumExpDeslig->setVisible(!automatico);
    DBENumExpDeslig->setVisible(!automatico);
}

// Takes a snapshot of the data page. Coded combos are cut to their code, two characters for the
// dismissal code and one for the types: an entry starting with "12" gives "12". Combos with no
// selection give empty texts, and nothing is validated here.
DadosDesligamento TfrmDesligamento::dados() const
{
    DadosDesligamento d;
    d.dataDeslig = DBEDataDeslig->data();
    d.codDeslig = DBCBBCODDESLIG->currentText().left(2).trimmed();
    d.motivo = DBEMotivo->text().trimmed().toUpper();
    d.numExped = DBENumExpDeslig->text().trimmed();
    d.tipoDeslig = letra(DBCBBTipoDeslig);
    d.tipoExped = letra(DBCBBTipoExpDeslig);
    d.dataExped = DBEDataExpDelisg->data();
    d.dataPubli = DBEDataPubliDeslig->data();
    return d;
}

// Collects both the basic fields and the advanced lists whatever tab is showing; e.avancado tells
// the search which mode was chosen.
void TfrmDesligamento::TBXButton1Click()
{
    // The search button stays enabled during a run, and the run lets clicks through, so the flag
    // has to stop them here.
    if (m_rodando)
        return;
    ui::runGuarded(
        [&] {
            FiltroDesligamento f;
            f.tipoFolha = CBBTIPOFOLHA->currentText().left(1).trimmed();
            f.ce = ce();
            data::FiltroBaseEscolhas& e = f.escolhas;
            e.vinculos = vinculosMarcados(CLBVinculo);
            e.avancado = CBF_AVANC->isChecked();
            e.matricula = EFunc->text().trimmed();
            e.orgao = EOrg->text().trimmed();
            e.setor = ESetor->text().trimmed();
            e.lotacao = EdtLotacao->text().trimmed();
            e.depto = EDepto->text().trimmed();
            e.cargo = EdtCargo->text().trimmed();
            e.fonte = EFonte->text().trimmed();
            f.cargoComissionado = ECComiss->text().trimmed();
            f.evento = Eeve->text().trimmed();
            f.nivelSalarial = ENivSal->text().trimmed();
            // Same order as the table in montarAvancado; listas[i] feeds alvo[i].
            data::FiltroLista* alvo[kListas] = {&e.listaFunc, &e.listaOrgao, &e.listaUO,   &e.listaSetor,
                                                &e.listaFonte, &e.listaLota,  &e.listaDepto, &e.listaCargo};
            for (int i = 0; i < kListas; ++i) {
                alvo[i]->excluir = listas[i].tipo->currentIndex() != 0;
                for (int r = 0; r < listas[i].lista->topLevelItemCount(); ++r)
                    alvo[i]->codigos << listas[i].lista->topLevelItem(r)->text(0);
            }
            std::vector<LinhaDesligamento> novas;
            // A filter error is shown as a warning and ends the search before m_lista is touched.
            // Other errors go on to the guard's handler.
            try {
                novas = pesquisarDesligamento(m_env.dm->VADIravid, f);
            } catch (const data::FiltroBaseErro& erro) {
                aviso(erro.message());
                return;
            }
            // The current list is passed along rather than cleared, so the operator can build it
            // up from several searches.
            acumularDesligamento(m_lista, novas);
            mostrarLista();
            // Looks at this search's result, not at the list, which may still hold rows from
            // earlier searches.
            if (novas.empty())
                aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
        },
        m_env.context.errorHandler);
}

// Rebuilds the grid from m_lista. Grid row r must show m_lista[r], because excluirLinha uses the
// row number as the index into the list; letting the grid sort itself would break that. setItem
// takes ownership of the new cell and deletes the one it replaces.
void TfrmDesligamento::mostrarLista()
{
    DBGrid1->setRowCount(int(m_lista.size()));
    for (int r = 0; r < int(m_lista.size()); ++r) {
        const LinhaDesligamento& l = m_lista[std::size_t(r)];
        const QString colunas[] = {l.matricula, l.nome, l.setor, l.orgao};
        for (int c = 0; c < 4; ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(colunas[c]));
    }
    LTotReg->setText(QStringLiteral("Total de Registros: %1").arg(m_lista.size()));
    LTotReg->setVisible(!m_lista.empty());
}

void TfrmDesligamento::excluirLinha()
{
    const int r = DBGrid1->currentRow();
    // currentRow is -1 when no row is current, so an empty grid or no selection does nothing. The
    // upper bound protects the erase below.
    if (m_rodando || r < 0 || r >= int(m_lista.size()))
        return;
    m_lista.erase(m_lista.begin() + r);
    mostrarLista();
}

void TfrmDesligamento::limparTabela()
{
    if (m_rodando)
        return;
    m_lista.clear();
    mostrarLista();
}

// Runs the dismissal for the registrations in the list. The state flags and buttons are set before
// the guarded block and restored after it, so that the form becomes usable again when the run is
// refused or fails too.
void TfrmDesligamento::BtnExecClick()
{
    if (m_rodando)
        return;
    // A separate copy of the registrations, so the run does not depend on the rows of m_lista.
    std::vector<QString> matriculas;
    for (const LinhaDesligamento& l : m_lista)
        matriculas.push_back(l.matricula);
    OpcoesDesligamento o;
    o.tipoFolha = CBBTIPOFOLHA->currentText().left(1).trimmed();
    o.excluirEventos = cbbexcluireventos->isChecked();
    o.numeroAutomatico = cbBuscaNumExped->isChecked();
    m_rodando = true;
    // Clears a cancel request left from an earlier run, which would otherwise stop this one at its
    // first callback.
    m_cancelar = false;
    BtnExec->setEnabled(false);
    BtnCancelar->setEnabled(true);
    // A progress bar with the range 0 to 0 shows an endless busy animation. The minimum of 1
    // avoids that: an empty list gives 0 to 1, and 25 registrations give 0 to 25.
    Gauge->setRange(0, std::max(1, int(matriculas.size())));
    Gauge->setValue(0);
    ResultadoDesligamento r;
    // Tells a refusal, already shown to the operator in the catch below, from a completed run; the
    // exception is handled inside the block, so the guard's result alone does not reveal it.
    bool recusado = false;
    const bool feito = ui::runGuarded(
        [&] {
            // Read inside the guard because it queries the database.
            o.ce = ce();
            try {
                // dados() is evaluated once, before the first registration, so edits made on the
                // page during the run do not reach it.
                r = executarDesligamento(m_env.dm->VADIravid, dados(), o, matriculas, [this](int n, int total) {
                    Gauge->setValue(n);
                    LProg->setText(QStringLiteral("Desligando registro %1 de %2").arg(n).arg(total));
                    // The run occupies the interface thread. Without this call the bar would not
                    // repaint and the click on Cancelar would not arrive; the flag is read just
                    // after it, so a click handled here takes effect in this same callback.
                    ui::ProgressWindow::letEventsThrough();
                    return !m_cancelar;
                });
            } catch (const data::FiltroBaseErro& e) {
                recusado = true;
                aviso(e.message());
            }
        },
        m_env.context.errorHandler);
    m_rodando = false;
    BtnExec->setEnabled(true);
    BtnCancelar->setEnabled(false);
    // The summary appears only when the run neither failed nor was refused. Otherwise the operator
    // has already been told why, and the bar just returns to the start.
    if (feito && !recusado)
        mensagens().show(data::kAppTitle, mensagemDesligamento(r), data::MessageSink::Icon::Information);
    else
        Gauge->setValue(0);
}

// Esc and the window's close button both come through here in a QDialog. Ignoring them during a
// run keeps the form from closing while the progress callback is still using its controls.
void TfrmDesligamento::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

// Enter moves to the next field when enterAvanca accepts the key for the focused control. Other
// keys, or an Enter with nowhere to move, get the dialog's usual handling, which includes Esc.
void TfrmDesligamento::keyPressEvent(QKeyEvent* e)
{
    if (!ui::enterAvanca(e, focusWidget()) || !focusNextChild())
        QDialog::keyPressEvent(e);
}

} // namespace payroll::forms
