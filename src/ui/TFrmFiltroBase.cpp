/*
 * Builds the filter dialog on which other filter forms are based, and turns what the operator
 * enters into one data::FiltroBaseEscolhas value. The constructor creates the widgets, then
 * connects lookups to them, then loads configuration and lists, an order that matters because each
 * stage uses what the previous one made. Typing a code looks up its name, and the name label later
 * tells BTNOKClick whether the code exists. escolhas() takes a snapshot of the screen that feeds
 * the validation, the summary rows and the conditions built in the data layer. The nested counter
 * m_sincronizando keeps widget changes made by code from being handled as operator input. Work
 * that can fail runs through guarded(), where data::Abort means the operator has already been
 * told.
 */
#include "ui/TFrmFiltroBase.h"

#include "ui/AjusteTela.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "platform/system/Folders.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/SavedScreens.h"
#include "ui/TFrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ui {

namespace {
namespace filtrobaseform_impl {

const QString kSemVinculo = QStringLiteral("Selecione pelo menos um tipo de vínculo.");
const QString kInformeTitulo = QStringLiteral("Informe o título do relatório.");
const QString kNaoEncontrado = QStringLiteral("Não foram encontrados registros para serem alterados");

// An object without the property counts as tag 0, which BTNOKClick reads as "this field is
// required". A form relaxes the rule by setting a nonzero tag on CBMes_ref or CBBTIPOFOLHA.
int tagDe(const QObject* o)
{
    const QVariant v = o->property("tag");
    return v.isValid() ? v.toInt() : 0;
}

// A max of 0 keeps Qt's own length limit. The digit pattern also matches empty text, so
// editingFinished still fires when the operator leaves a blank field. The validator belongs to the
// edit and dies with it.
QLineEdit* novoEdit(QWidget* pai, const char* nome, int max = 0, bool digitos = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (max > 0)
        e->setMaxLength(max);
    if (digitos)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QLabel* novoNome(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setMinimumWidth(220);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Buttons in a QDialog are auto-default unless told otherwise, and Enter would then click the
// focused one. Switching that off lets Enter reach keyPressEvent, which moves the focus; Space
// still clicks.
QPushButton* novoBotao(const QString& texto, QWidget* pai, const char* nome = nullptr)
{
    auto* b = new QPushButton(texto, pai);
    if (nome)
        b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// Nine digits at most keep the value inside a 32-bit integer: 999999999 passes, 1234567890 does
// not. A leading minus is accepted, and surrounding blanks are ignored.
bool inteiroValido(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,9}$"));
    return re.match(t.trimmed()).hasMatch();
}

// Describes one page of the advanced filter. edit and label are null for the bank page, which
// takes its code from a combo box. pagina and rotulo hold accented text and are read as UTF-8; the
// other strings are object names.
struct ListaDef
{
    const char* pagina;
    const char* edit;
    const char* label;
    const char* lista;
    const char* combo;
    const char* rotulo;     // caption of the code
};

// The row position is the Lista value, because montarAvancado casts the loop index to Lista. A new
// row therefore has to sit at the place of its enumerator, and the bank row has to stay last,
// since ligarBuscas stops one short of NumListas to leave it out.
const ListaDef kListas[TFrmFiltroBase::NumListas] = {
    {"Funcionários", "ESelFunc", "LSelFunc", "LVFunc", "CBBFUN", "Matrícula:"},
    {"Órgãos", "ESelOrgao", "LSelOrgao", "LVOrg", "CBBORG", "Código:"},
    {"Unid. Orçamentárias", "ESelUO", "LSelUO", "LvUO", "CBBSelUO", "Código:"},
    {"Setores", "ESelSetor", "LSelSetor", "LVSet", "CBBSET", "Código:"},
    {"Fontes", "ESelFonte", "LSelFonte", "LVFON", "CBBFON", "Código:"},
    {"Lotações", "ESelLota", "LSelLota", "LVLOT", "CBBLOT", "Código:"},
    {"Departamentos", "ESelDepto", "LSelDepto", "LVDEP", "CBBDEP", "Código:"},
    {"Cargos", "ESelCargo", "LSelCargo", "LVCar", "CBBCAR", "Código:"},
    {"Bancos", nullptr, nullptr, "LVBanco", "CBBBANCO", "Banco:"},
};

} // namespace filtrobaseform_impl
} // namespace

// ---------------------------------------------------------------- creation

TFrmFiltroBase::TFrmFiltroBase(FiltroBaseContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    // folha() searches this object name for "FOLHA". The name given here does not contain it, so
    // the payroll checks stay off until a derived form renames itself to something that does.
    setObjectName(QStringLiteral("FrmFiltroBase"));
    setWindowTitle(QStringLiteral("Filtro"));

    cdsFiltro.setParent(this);
    cdsFiltro.setObjectName(QStringLiteral("cdsFiltro"));
    // The sizes 60 and 30 are the same limits to which BTNOKClick cuts the texts before posting a
    // summary row. Change them together.
    cdsFiltro.addField(QStringLiteral("DESCRICAO"), QString(), ds::FieldKind::Text, 60);
    cdsFiltro.addField(QStringLiteral("TIPO"), QString(), ds::FieldKind::Text, 30);
    cdsFiltro.createDataset();

    cdsRelatoriosSalvos.setParent(this);
    cdsRelatoriosSalvos.setObjectName(QStringLiteral("cdsRelatoriosSalvos"));
    // Only ID and NOME are copied into this dataset for the grid. The saved screen itself stays in
    // IBQRELATORIOS and is found again through ID.
    cdsRelatoriosSalvos.addField(QStringLiteral("ID"), QStringLiteral("Código"), ds::FieldKind::Integer);
    cdsRelatoriosSalvos.addField(QStringLiteral("NOME"), QStringLiteral("Nome"), ds::FieldKind::Text, 60);
    ds::FieldDef dir;
    dir.name = QStringLiteral("DIRETORIO");
    dir.kind = ds::FieldKind::Text;
    dir.size = 500;
    dir.visible = false;
    cdsRelatoriosSalvos.addField(dir);
    cdsRelatoriosSalvos.createDataset();

    cdsFiltrosCampos.setParent(this);
    cdsFiltrosCampos.setObjectName(QStringLiteral("cdsFiltrosCampos"));
    cdsFiltrosCampos.setProperty("tag", 1);
    cdsFiltrosCampos.addField(QStringLiteral("FILTRO_USUARIO"), QString(), ds::FieldKind::Text, 200);
    cdsFiltrosCampos.addField(QStringLiteral("FILTRO_SQL"), QString(), ds::FieldKind::Text, 100);
    cdsFiltrosCampos.addField(QStringLiteral("INDICE_CAMPO"), QString(), ds::FieldKind::Integer);
    cdsFiltrosCampos.addField(QStringLiteral("ORDENAR"), QString(), ds::FieldKind::Text, 1);
    cdsFiltrosCampos.addField(QStringLiteral("AND_OR"), QString(), ds::FieldKind::Text, 10);
    cdsFiltrosCampos.addField(QStringLiteral("TAMANHO"), QString(), ds::FieldKind::Integer);
    ds::FieldDef andOu;
    andOu.name = QStringLiteral("AND_OU_USUARIO");
    andOu.kind = ds::FieldKind::Text;
    andOu.size = 10;
    // A calculated field is filled by the hook below from AND_OR, so code should write AND_OR and
    // not this one.
    andOu.calculated = true;
    cdsFiltrosCampos.addField(andOu);
    // The joint as the operator reads it: "E" or "OU".
    cdsFiltrosCampos.hooks.onCalcFields = [](ds::Dataset& d) {
        // The text is trimmed and put in upper case first, so " or" gives "OU". A value other than
        // AND or OR, blank included, gives empty text.
        const QString j = d.fieldByName(QStringLiteral("AND_OR")).asString().trimmed().toUpper();
        d.fieldByName(QStringLiteral("AND_OU_USUARIO"))
            .setAsString(j == QLatin1String("OR") ? QStringLiteral("OU") : j == QLatin1String("AND") ? QStringLiteral("E") : QString());
    };
    cdsFiltrosCampos.createDataset();

    // montarTela has to come first: ligarBuscas connects to the edits and to the m_listas entries
    // that it creates.
    montarTela();
    ligarBuscas();

    // A failure while reading the database is reported, and the dialog is still constructed,
    // though its lists may be incomplete.
    guarded([this] {
        lerConfiguracao();
        carregarTipos();
    });
}

TFrmFiltroBase::~TFrmFiltroBase() = default;

// Creates the widgets and lays them out without touching the database. Rows, lists and the choice
// between number and code fields come later, from lerConfiguracao and carregarTipos.
void TFrmFiltroBase::montarTela()
{
    using namespace filtrobaseform_impl;

    // Competence.
    auto* comp = new QGroupBox(QStringLiteral("Competência"), this);
    EAno = novoEdit(comp, "EAno", 4, true);
    EAno->setMaximumWidth(60);
    CBMes_ref = new QComboBox(comp);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                           "Outubro", "Novembro", "Dezembro"};
    // The blank first entry makes the combo index equal the month number: index 3 is "03 - Março".
    // Index 0 means no month, and escolhas() relies on both facts.
    CBMes_ref->addItem(QString());
    for (int m = 0; m < 12; ++m)
        CBMes_ref->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[m])));
    CBBTIPOFOLHA = new QComboBox(comp);
    CBBTIPOFOLHA->setObjectName(QStringLiteral("CBBTIPOFOLHA"));
    CBBTIPOFOLHA->setMinimumWidth(200);
    auto* compLay = new QHBoxLayout(comp);
    // The base's labels and page buttons take no Alt letter: the derived forms' own captions
    // have them, and a letter answers one control of the window.
    auto* lAno = new QLabel(QStringLiteral("Ano:"), comp);
    lAno->setBuddy(EAno);
    auto* lMes = new QLabel(QStringLiteral("Mês:"), comp);
    lMes->setBuddy(CBMes_ref);
    auto* lTipo = new QLabel(QStringLiteral("Tipo de Folha:"), comp);
    lTipo->setBuddy(CBBTIPOFOLHA);
    compLay->addWidget(lAno);
    compLay->addWidget(EAno);
    compLay->addWidget(lMes);
    compLay->addWidget(CBMes_ref);
    compLay->addWidget(lTipo);
    compLay->addWidget(CBBTIPOFOLHA, 1);

    // Ordering.
    auto* ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    CBBORDEM = new QComboBox(ordem);
    CBBORDEM->setObjectName(QStringLiteral("CBBORDEM"));
    // The chosen order is not part of escolhas(), so it does not reach the conditions built from
    // that value.
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula"), QStringLiteral("3 - Admissão"),
                        QStringLiteral("4 - Nr. Contrato")});
    CBBORDEM->setCurrentIndex(0);
    auto* ordemLay = new QHBoxLayout(ordem);
    auto* lOrdem = new QLabel(QStringLiteral("Ordem:"), ordem);
    lOrdem->setBuddy(CBBORDEM);
    ordemLay->addWidget(lOrdem);
    ordemLay->addWidget(CBBORDEM, 1);

    // Bond types.
    auto* vinc = new QGroupBox(QStringLiteral("Vínculos"), this);
    ComboBox1 = new QComboBox(vinc);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    ComboBox1->setCurrentIndex(0);
    CLBVinculo = new QListWidget(vinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    CLBVinculo->setMinimumWidth(200);
    auto* vincLay = new QVBoxLayout(vinc);
    vincLay->addWidget(ComboBox1);
    vincLay->addWidget(CLBVinculo, 1);
    // activated is emitted only for a choice by the operator. CLBVinculoClickCheck can therefore
    // set the combo index without starting ComboBox1Change and overwriting the individual check
    // marks.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmFiltroBase::ComboBox1Change);
    // itemChanged also fires for changes made by code, once for each item touched. The counter
    // silences it during bulk updates, which call CLBVinculoClickCheck once at their end.
    connect(CLBVinculo, &QListWidget::itemChanged, this, [this] {
        if (m_sincronizando == 0)
            CLBVinculoClickCheck();
    });

    // Filters.
    CBF_AVANC = new QCheckBox(QStringLiteral("Utilizar Filtro Avançado "), this);
    CBF_AVANC->setObjectName(QStringLiteral("CBF_AVANC"));
    connect(CBF_AVANC, &QCheckBox::toggled, this, &TFrmFiltroBase::CBF_AVANCClick);
    PCFiltros = new QTabWidget(this);
    PCFiltros->setObjectName(QStringLiteral("PCFiltros"));
    // The tab positions matter: CBF_AVANCClick addresses the basic page as 0 and the advanced page
    // as 1.
    TsFiltroBasico = montarBasico();
    TsFiltroAvancado = montarAvancado();
    TSFiltrosSalvos = montarSalvos();
    PCFiltros->addTab(TsFiltroBasico, QStringLiteral("Filtros Básicos"));
    PCFiltros->addTab(TsFiltroAvancado, QStringLiteral("Filtros Avançados"));
    PCFiltros->addTab(TSFiltrosSalvos, QStringLiteral("Filtros Salvos"));

    BTNOK = novoBotao(QStringLiteral("&OK"), this, "BTNOK");
    connect(BTNOK, &QPushButton::clicked, this, [this] { executarOK(); });

    auto* topo = new QHBoxLayout;
    topo->addWidget(comp, 1);
    topo->addWidget(ordem);
    auto* direita = new QVBoxLayout;
    direita->addWidget(CBF_AVANC);
    direita->addWidget(PCFiltros, 1);
    auto* meio = new QHBoxLayout;
    meio->addWidget(vinc);
    meio->addLayout(direita, 1);
    // A filter's own controls scroll when the screen is short; OK stays in view.
    auto* rolagem = new AreaRolavel(this);
    rolagem->setObjectName(QStringLiteral("PnlFiltroRolagem"));
    m_areaPropria = new QWidget(rolagem);
    m_areaPropria->setObjectName(QStringLiteral("PnlFiltroProprio"));
    rolagem->setWidget(m_areaPropria);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(rolagem, 1);
    baixo->addWidget(BTNOK, 0, Qt::AlignBottom);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->addLayout(topo);
    main->addLayout(meio, 1);
    main->addLayout(baixo);

    // Without these calls the focus would follow the order in which the widgets were created.
    // Enter uses the same chain through focusNextChild.
    setTabOrder(EAno, CBMes_ref);
    setTabOrder(CBMes_ref, CBBTIPOFOLHA);
    setTabOrder(CBBTIPOFOLHA, CBBORDEM);
    setTabOrder(CBBORDEM, ComboBox1);
    setTabOrder(ComboBox1, CLBVinculo);
    setTabOrder(CLBVinculo, CBF_AVANC);
    setTabOrder(CBF_AVANC, PCFiltros);
    resize(860, 520);
}

// Builds the page of single codes. Órgão, Unid. Orçamentária and Setor get two edits in the same
// cell, one for the number and one for the code, and lerConfiguracao shows just one of them.
QWidget* TFrmFiltroBase::montarBasico()
{
    using namespace filtrobaseform_impl;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TsFiltroBasico"));
    EFuncionario = novoEdit(p, "EFuncionario", 9, true);
    EMatricula = novoEdit(p, "EMatricula", 8, true);
    ENumOrg = novoEdit(p, "ENumOrg", 2, true);
    EOrg = novoEdit(p, "EOrg", 9);
    ENUM_UO = novoEdit(p, "ENUM_UO", 4, true);
    EUnidOrc = novoEdit(p, "EUnidOrc", 9);
    ENum_Setor = novoEdit(p, "ENum_Setor", 7, true);
    ESetor = novoEdit(p, "ESetor", 9);
    ELotacao = novoEdit(p, "ELotacao", 9, true);
    EDepto = novoEdit(p, "EDepto", 9, true);
    Efonte = novoEdit(p, "Efonte", 9, true);
    ECargo = novoEdit(p, "ECargo", 9, true);
    LFuncionario = novoNome(p, "LFuncionario");
    LMatricula = novoNome(p, "LMatricula");
    Lorgao = novoNome(p, "Lorgao");
    LUnidOrc = novoNome(p, "LUnidOrc");
    LSetor = novoNome(p, "LSetor");
    LLotacao = novoNome(p, "LLotacao");
    LDepto = novoNome(p, "LDepto");
    LFonte = novoNome(p, "LFonte");
    LCargo = novoNome(p, "LCargo");

    // numero is null for rows that have no numbered key; the loop below skips it.
    struct Linha
    {
        const char* rotulo;
        QLineEdit* numero;
        QLineEdit* edit;
        QLabel* nome;
    };
    const Linha linhas[] = {
        {"Funcionário:", nullptr, EFuncionario, LFuncionario}, {"Matrícula:", nullptr, EMatricula, LMatricula},
        {"Órgão:", ENumOrg, EOrg, Lorgao},                     {"Unid. Orçamentária:", ENUM_UO, EUnidOrc, LUnidOrc},
        {"Setor:", ENum_Setor, ESetor, LSetor},                {"Lotação:", nullptr, ELotacao, LLotacao},
        {"Departamento:", nullptr, EDepto, LDepto},            {"Fonte:", nullptr, Efonte, LFonte},
        {"Cargo:", nullptr, ECargo, LCargo},
    };
    // Two columns of rows (the first five, then the other four): the page stays short enough for
    // a filter's own options to show beneath it on a 768-pixel screen.
    auto* grid = new QGridLayout(p);
    constexpr int kLinhasPorColuna = 5;
    int indice = 0;
    QWidget* anterior = nullptr;
    for (const Linha& l : linhas) {
        // Each block of rows takes three grid columns: caption, fields, name. Index 7 (Fonte)
        // gives row 7 % 5 = 2 and column (7 / 5) * 3 = 3, so its name lands in column 5, one of
        // the two that stretch.
        const int row = indice % kLinhasPorColuna;
        const int col = (indice / kLinhasPorColuna) * 3;
        ++indice;
        auto* rot = new QLabel(QString::fromUtf8(l.rotulo), p);
        auto* campos = new QHBoxLayout;
        campos->setContentsMargins(0, 0, 0, 0);
        for (QLineEdit* e : {l.numero, l.edit}) {
            if (!e)
                continue;
            e->setMinimumWidth(60);
            e->setMaximumWidth(90);
            campos->addWidget(e);
            // Chains the edits as they are placed, number before code, so Tab goes down the first
            // column before entering the second.
            if (anterior)
                setTabOrder(anterior, e);
            anterior = e;
        }
        rot->setBuddy(l.edit);
        grid->addWidget(rot, row, col);
        grid->addLayout(campos, row, col + 1);
        grid->addWidget(l.nome, row, col + 2);
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    // Rows 0 to 4 hold the fields. The empty row 5 absorbs the spare height and pushes the hint in
    // row 6 to the bottom.
    grid->setRowStretch(kLinhasPorColuna, 1);
    auto* dica = new QLabel(QStringLiteral("F2 nos códigos abre a pesquisa."), p);
    // Disabled only to draw the hint in grey.
    dica->setEnabled(false);
    grid->addWidget(dica, kLinhasPorColuna + 1, 0, 1, 6);
    // Leaving the registration completes it with zeros to seven digits.
    connect(EMatricula, &QLineEdit::editingFinished, this, [this] {
        // Blank text stays blank, and text of seven or eight characters is left as typed. Setting
        // the padded text fires textChanged, so the name is looked up once more.
        const QString t = EMatricula->text().trimmed();
        if (!t.isEmpty() && t.size() < 7)
            EMatricula->setText(data::matriculaSete(t));
    });
    return p;
}

// Builds one page for each Lista value and stores its widgets in m_listas, through which the other
// methods reach them. ligarBuscas needs these entries filled.
QWidget* TFrmFiltroBase::montarAvancado()
{
    using namespace filtrobaseform_impl;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TsFiltroAvancado"));
    PCAvancado = new QTabWidget(p);
    PCAvancado->setObjectName(QStringLiteral("PCAvancado"));
    for (int i = 0; i < NumListas; ++i) {
        const ListaDef& def = kListas[i];
        const Lista l = Lista(i);
        auto* page = new QWidget(PCAvancado);
        ListaUi ui;
        QWidget* codigo = nullptr;
        // ui.edit and ui.label stay unset on the bank page, so code that handles lists in general
        // must treat LBanco separately, as CriarLista does.
        if (l == LBanco) {
            CBBanco = new QComboBox(page);
            CBBanco->setObjectName(QStringLiteral("CBBanco"));
            CBBanco->setEditable(true);
            // CriarLista cuts these texts by position: three characters of code, then the name
            // from position 6. Entries added here must keep the "NNN - Name" shape.
            CBBanco->addItems({QStringLiteral("000 - Sem conta"), QStringLiteral("001 - Banco do Brasil"),
                               QStringLiteral("004 - Banco do Nordeste"), QStringLiteral("037 - Banco do Estado do Pará"),
                               QStringLiteral("104 - Caixa Econômica"), QStringLiteral("237 - Banco do Bradesco"),
                               QStringLiteral("399 - HSBC Bank S.A")});
            CBBanco->setCurrentIndex(-1);
            codigo = CBBanco;
        } else {
            // Eight characters for a registration match the pattern of one to eight digits in
            // CriarLista; the other codes get nine, the digit limit of inteiroValido.
            ui.edit = novoEdit(page, def.edit, l == LFunc ? 8 : 9);
            ui.edit->setMaximumWidth(90);
            ui.label = novoNome(page, def.label);
            codigo = ui.edit;
        }
        ui.lista = new QTreeWidget(page);
        ui.lista->setObjectName(QString::fromLatin1(def.lista));
        ui.lista->setRootIsDecorated(false);
        ui.lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ui.lista->setHeaderLabels(l == LFunc ? QStringList{QStringLiteral("Matrícula"), QStringLiteral("Nome")}
                                             : QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")});
        ui.tipo = new QComboBox(page);
        ui.tipo->setObjectName(QString::fromLatin1(def.combo));
        // The order is significant: escolhas() treats index 0 as a selection and the rest as an
        // exclusion.
        ui.tipo->addItems({QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
        ui.tipo->setCurrentIndex(-1);
        ui.adicionar = novoBotao(QStringLiteral("Adicionar"), page);
        ui.excluir = novoBotao(QStringLiteral("Excluir"), page);
        ui.limpar = novoBotao(QStringLiteral("Limpar"), page);

        auto* grid = new QGridLayout(page);
        auto* rot = new QLabel(QString::fromUtf8(def.rotulo), page);
        rot->setBuddy(codigo);
        grid->addWidget(rot, 0, 0);
        grid->addWidget(codigo, 0, 1);
        if (ui.label)
            grid->addWidget(ui.label, 0, 2, 1, 3);
        auto* rotTipo = new QLabel(QStringLiteral("Tipo de Seleção:"), page);
        rotTipo->setBuddy(ui.tipo);
        grid->addWidget(rotTipo, 1, 0);
        grid->addWidget(ui.tipo, 1, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(ui.adicionar);
        botoes->addWidget(ui.excluir);
        botoes->addWidget(ui.limpar);
        botoes->addStretch(1);
        grid->addLayout(botoes, 1, 2, 1, 3);
        // The sector page has two lists that describe the same choices, numbers on the left and
        // codes on the right. CriarLista, excluirSelecionados and limparLista change both so that
        // row i means the same sector in each.
        if (l == LSet) {
            // The numbered sector keys beside the sector list.
            ESelSetNumSetor = novoEdit(page, "ESelSetNumSetor", 7, true);
            ESelSetNumSetor->setMaximumWidth(90);
            LVSetNumSetor = new QTreeWidget(page);
            LVSetNumSetor->setObjectName(QStringLiteral("LVSetNumSetor"));
            LVSetNumSetor->setRootIsDecorated(false);
            LVSetNumSetor->setSelectionMode(QAbstractItemView::ExtendedSelection);
            LVSetNumSetor->setHeaderLabels({QStringLiteral("Número"), QStringLiteral("Descrição")});
            auto* rotNum = new QLabel(QStringLiteral("Número:"), page);
            rotNum->setObjectName(QStringLiteral("LRotSetNumSetor"));
            rotNum->setBuddy(ESelSetNumSetor);
            grid->addWidget(rotNum, 2, 0);
            grid->addWidget(ESelSetNumSetor, 2, 1);
            auto* listas = new QHBoxLayout;
            listas->addWidget(LVSetNumSetor);
            listas->addWidget(ui.lista);
            grid->addLayout(listas, 3, 0, 1, 5);
            // These edits were created in a different order from the one in which they appear, so
            // the focus chain is set by hand.
            setTabOrder(ui.edit, ESelSetNumSetor);
            setTabOrder(ESelSetNumSetor, ui.tipo);
        } else {
            grid->addWidget(ui.lista, 3, 0, 1, 5);
        }
        grid->setColumnStretch(2, 1);
        PCAvancado->addTab(page, QString::fromUtf8(def.pagina));

        // The lambdas capture the Lista value, not the local ui, which is gone once the loop moves
        // on. The widgets are looked up in m_listas at the time of the click.
        connect(ui.adicionar, &QPushButton::clicked, this, [this, l] { CriarLista(l); });
        connect(ui.excluir, &QPushButton::clicked, this, [this, l] { excluirSelecionados(l); });
        connect(ui.limpar, &QPushButton::clicked, this, [this, l] { limparLista(l); });
        m_listas[std::size_t(i)] = ui;
    }
    auto* lay = new QVBoxLayout(p);
    lay->addWidget(PCAvancado);
    return p;
}

// Builds the page where the operator stores the whole screen under a title and brings it back
// later. The grid only picks a row; the buttons work on IBQRELATORIOS through the ID of that row.
QWidget* TFrmFiltroBase::montarSalvos()
{
    using namespace filtrobaseform_impl;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TSFiltrosSalvos"));
    EdtTituloRel = novoEdit(p, "EdtTituloRel", 60);
    EdtTituloRel->setText(QStringLiteral("RELATÓRIO DE FILTROS PERSONALIZADO"));
    // textEdited is not emitted by setText, so rewriting the text here does not call this handler
    // again. setText moves the cursor to the end, hence the position is saved first and restored
    // afterwards; otherwise typing in the middle of a title would jump.
    connect(EdtTituloRel, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtTituloRel->cursorPosition();
        EdtTituloRel->setText(t.toUpper());
        EdtTituloRel->setCursorPosition(pos);
    });
    BTNInserirRpt = novoBotao(QStringLiteral("Inserir Filtros"), p, "BTNInserirRpt");
    BTNAlterarRpt = novoBotao(QStringLiteral("Alterar Filtros"), p, "BTNAlterarRpt");
    BtnExcluirRpt = novoBotao(QStringLiteral("Excluir Filtros"), p, "BtnExcluirRpt");
    // Stays disabled until carregarTelasSalvas finds at least one saved screen.
    BTNAlterarRpt->setEnabled(false);
    m_dsSalvos = new DataSource(this);
    m_dsSalvos->setDataset(&cdsRelatoriosSalvos);
    DBGRelSalvos = new DBGrid(m_dsSalvos, p);
    DBGRelSalvos->setObjectName(QStringLiteral("DBGRelSalvos"));
    DBGRelSalvos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGRelSalvos->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGRelSalvos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGRelSalvos->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see the key releases of the grid, so that moving through the rows by
    // keyboard restores a screen just as a click does.
    DBGRelSalvos->installEventFilter(this);

    auto* rotTitulo = new QLabel(QStringLiteral("Título para o relatório"), p);
    rotTitulo->setBuddy(EdtTituloRel);
    auto* rotGrade = new QLabel(QStringLiteral("Relatórios Salvos"), p);
    rotGrade->setBuddy(DBGRelSalvos);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BTNInserirRpt);
    botoes->addWidget(BTNAlterarRpt);
    botoes->addWidget(BtnExcluirRpt);
    botoes->addStretch(1);
    auto* lay = new QVBoxLayout(p);
    lay->addWidget(rotTitulo);
    lay->addWidget(EdtTituloRel);
    lay->addLayout(botoes);
    lay->addWidget(rotGrade);
    lay->addWidget(DBGRelSalvos, 1);

    connect(BTNInserirRpt, &QPushButton::clicked, this, [this] { BTNInserirRptClick(); });
    connect(BTNAlterarRpt, &QPushButton::clicked, this, [this] { BTNAlterarRptClick(); });
    connect(BtnExcluirRpt, &QPushButton::clicked, this, [this] { BtnExcluirRptClick(); });
    connect(DBGRelSalvos, &QAbstractItemView::clicked, this, [this] { CarregarTelaSalva(); });
    StatusBtnFiltrosSalvos();
    return p;
}

// Decides whether organ, budget unit and sector are entered by number or by code, and shows the
// matching fields. Without a connection, or with an empty configuration table, the flag stays
// false and the code fields are used.
void TFrmFiltroBase::lerConfiguracao()
{
    REL_ORG_UO_FON_SET = false;
    if (m_ctx.dm && m_ctx.dm->isMainConnected()) {
        ds::Dataset& config = m_ctx.dm->tblCOnfig();
        if (!config.isActive())
            m_ctx.dm->openConfig();
        if (config.isActive() && !config.isEmpty())
            REL_ORG_UO_FON_SET = config.fieldByName(QStringLiteral("REL_ORG_UO_FON_SET")).asInt() != 0;
    }
    const bool n = REL_ORG_UO_FON_SET;
    // The hidden code fields remain in use in numbered mode: the handlers in ligarBuscas fill them
    // from the number, and escolhas() reads only the codes.
    for (QWidget* w : std::initializer_list<QWidget*>{ENumOrg, ENUM_UO, ENum_Setor, LVSetNumSetor, ESelSetNumSetor})
        w->setVisible(n);
    // The caption has no member of its own, so it is found by the object name that montarAvancado
    // gives it.
    if (auto* rot = findChild<QLabel*>(QStringLiteral("LRotSetNumSetor")))
        rot->setVisible(n);
    for (QWidget* w : std::initializer_list<QWidget*>{EOrg, ESetor, EUnidOrc})
        w->setVisible(!n);
}

// Fills the payroll types, proposes the open competence and lists the bond types. Without a
// connection it leaves one blank payroll type and no bonds.
void TFrmFiltroBase::carregarTipos()
{
    CBBTIPOFOLHA->clear();
    if (!m_ctx.dm || !m_ctx.dm->isMainConnected()) {
        CBBTIPOFOLHA->addItem(QString(), QString());
        return;
    }
    for (const auto& item : FuncaoGeral::carregaCBBTipofolha(db()))
        CBBTIPOFOLHA->addItem(item.texto, item.valor);

    // The first four characters are the year and the next two the month: "202403" sets the year
    // 2024 and combo index 3. A month outside 1 to 12 leaves the combo as it is.
    if (!m_ctx.comp_aberta_normal.isEmpty() && m_ctx.comp_aberta.size() >= 6) {
        EAno->setText(m_ctx.comp_aberta.left(4));
        const int mes = m_ctx.comp_aberta.mid(4, 2).toInt();
        if (mes >= 1 && mes <= 12)
            CBMes_ref->setCurrentIndex(mes);
        if (CBBTIPOFOLHA->count() > 1)
            CBBTIPOFOLHA->setCurrentIndex(1);
    }

    // The items join the list as they are constructed, so each setData, setFlags and setCheckState
    // would emit itemChanged. With the counter raised the handler ignores them, and
    // CLBVinculoClickCheck runs once after the loop.
    ++m_sincronizando;
    CLBVinculo->clear();
    auto q = FuncaoGeral::fgdb::Abrir(db(), QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {});
    while (q->next()) {
        const std::int64_t codigo = q->value(QStringLiteral("CODIGO")).toInt();
        auto* item = new QListWidgetItem(data::textoVinculo(codigo, q->value(QStringLiteral("NOME")).toString().trimmed()),
                                         CLBVinculo);
        // The code travels in the item's user data, from where vinculosMarcados reads it. The
        // visible text is for display and for the summary rows.
        item->setData(Qt::UserRole, QVariant::fromValue<qint64>(codigo));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    --m_sincronizando;
    CLBVinculoClickCheck();
}

// Keeps a label showing the name that belongs to the code in an edit, at each change of the text
// and whether it was typed or set by code. BTNOKClick later takes an empty label beside a filled
// edit as an unknown code, so the label is more than decoration.
void TFrmFiltroBase::nomeDe(QLineEdit* edit, QLabel* label, const std::function<QString(const QString&)>& busca)
{
    // busca is captured by value because the caller's function object may be a temporary that is
    // gone when the signal arrives.
    connect(edit, &QLineEdit::textChanged, this, [this, label, busca](const QString& texto) {
        const QString t = texto.trimmed();
        if (t.isEmpty()) {
            label->clear();
            return;
        }
        if (!m_ctx.dm || !m_ctx.dm->isMainConnected())
            return;
        QString nome;
        // A failed lookup clears the label, so a name from an earlier code does not remain beside
        // the new one.
        if (guarded([&] { nome = busca(t); }))
            label->setText(nome);
        else
            label->clear();
    });
}

// Connects the edits to their lookups, links numbers to codes, and installs the F2 filter. It
// works on widgets that already exist, so it has to follow montarTela.
void TFrmFiltroBase::ligarBuscas()
{
    using namespace FuncaoGeral;
    nomeDe(EFuncionario, LFuncionario, [this](const QString& t) { return MostrarFuncionario(db(), t); });
    // The registration is padded before the lookup, so the name can appear while the operator is
    // still typing the short form.
    nomeDe(EMatricula, LMatricula, [this](const QString& t) { return MostrarVincFunc(db(), data::matriculaSete(t)); });
    nomeDe(EOrg, Lorgao, [this](const QString& t) { return MostrarOrgao(db(), t); });
    nomeDe(EUnidOrc, LUnidOrc, [this](const QString& t) { return MostrarUnidOrc(db(), t); });
    nomeDe(ESetor, LSetor, [this](const QString& t) { return MostrarSetor(db(), t); });
    nomeDe(ELotacao, LLotacao, [this](const QString& t) { return MostrarLotacao(db(), t); });
    nomeDe(EDepto, LDepto, [this](const QString& t) { return Mostrardepto(db(), t); });
    nomeDe(ECargo, LCargo, [this](const QString& t) { return MostrarCargo(db(), t); });
    nomeDe(Efonte, LFonte, [this](const QString& t) { return MostrarFonte(db(), t); });

    // Entry i serves the page with Lista value i, so the order must follow the enumeration. The
    // bank page has no edit or label and is left out by the size NumListas - 1.
    const std::function<QString(const QString&)> sel[NumListas - 1] = {
        [this](const QString& t) { return MostrarVincFunc(db(), data::matriculaSete(t)); },
        [this](const QString& t) { return MostrarOrgao(db(), t); },
        [this](const QString& t) { return MostrarUnidOrc(db(), t); },
        [this](const QString& t) { return MostrarSetor(db(), t); },
        [this](const QString& t) { return MostrarFonte(db(), t); },
        [this](const QString& t) { return MostrarLotacao(db(), t); },
        [this](const QString& t) { return Mostrardepto(db(), t); },
        [this](const QString& t) { return MostrarCargo(db(), t); },
    };
    for (int i = 0; i < NumListas - 1; ++i)
        nomeDe(m_listas[std::size_t(i)].edit, m_listas[std::size_t(i)].label, sel[i]);

    const auto conectado = [this] { return m_ctx.dm && m_ctx.dm->isMainConnected(); };

    // Numbered keys: the number gives the code; the organ's code gives its number back.
    connect(ENumOrg, &QLineEdit::textChanged, this, [this, conectado](const QString& texto) {
        // While the counter is raised, the textChanged handler of EOrg returns at once. Otherwise
        // it would write a number back into the field the operator is typing in.
        ++m_sincronizando;
        const QString t = texto.trimmed();
        if (t.isEmpty()) {
            EOrg->clear();
        } else if (conectado()) {
            // -1 stands for "no organ with this number". EOrg is then cleared, so a code from the
            // previous number is not carried into the filter.
            std::int64_t codigo = -1;
            if (guarded([&] { MostrarOrgaobyNum(db(), t, codigo); }) && codigo != -1)
                EOrg->setText(QString::number(codigo));
            else
                EOrg->clear();
        }
        --m_sincronizando;
    });
    // The opposite direction, for a code that arrives from elsewhere. It works only in numbered
    // mode and only for text that inteiroValido accepts.
    connect(EOrg, &QLineEdit::textChanged, this, [this, conectado](const QString& texto) {
        if (!REL_ORG_UO_FON_SET || m_sincronizando > 0 || !conectado())
            return;
        const QString t = texto.trimmed();
        if (t.isEmpty() || !filtrobaseform_impl::inteiroValido(t))
            return;
        ++m_sincronizando;
        QString numero;
        if (guarded([&] {
                // The handler of ENumOrg does not test the counter, so setting the number there
                // looks the code up again. When that yields the same code, setText changes nothing
                // and the exchange ends.
                numero = FindByField(db(), QStringLiteral("CODIGO"), t, QStringLiteral("ORGAO"), QStringLiteral("NUM_ORGAO"));
            }))
            ENumOrg->setText(numero);
        --m_sincronizando;
    });
    // Links a number field to its code field in one direction only; unlike the organ, the code
    // does not give the number back. When the lookup fails, codigo stays empty and the target is
    // cleared, and its name label follows through nomeDe.
    const auto porNumero = [this, conectado](QLineEdit* numero, QLineEdit* alvo, bool setor) {
        connect(numero, &QLineEdit::textChanged, this, [this, conectado, alvo, setor](const QString& texto) {
            const QString t = texto.trimmed();
            if (t.isEmpty()) {
                alvo->clear();
                return;
            }
            if (!conectado())
                return;
            QString codigo;
            guarded([&] { codigo = setor ? data::codigoSetorPorNumero(db(), t) : data::codigoUnidOrcPorNumero(db(), t); });
            alvo->setText(codigo);
        });
    };
    porNumero(ENUM_UO, EUnidOrc, false);
    porNumero(ENum_Setor, ESetor, true);
    porNumero(ESelSetNumSetor, m_listas[LSet].edit, true);

    // Only the edits that exist at this moment get the F2 filter. Those that a derived constructor
    // adds run later and have to install it themselves if they want the search.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
}

// ---------------------------------------------------------------- state

bool TFrmFiltroBase::folha() const
{
    // Tells whether the form reports on a payroll, in which case BTNOKClick demands the competence
    // and checks that the codes exist. The object name decides, in any letter case; the class name
    // is used only when the object name is empty.
    QString nome = objectName();
    if (nome.isEmpty())
        nome = nomeTela();
    return nome.toUpper().contains(QLatin1String("FOLHA"));
}

QString TFrmFiltroBase::nomeTela() const
{
    // Strips the namespace, so "ui::TFrmX" gives "TFrmX". The result is the key of the saved
    // screens in RELATORIOS and of the section in filtros.ini, so renaming a form class leaves its
    // stored data behind. In the base constructor metaObject() still describes the base class, so
    // the name is usable only after construction.
    return QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
}

FuncaoGeral::DbCtx TFrmFiltroBase::db() const
{
    // Throws when there is no data module, so callers either test m_ctx.dm first or run inside
    // guarded().
    if (!m_ctx.dm)
        throw std::logic_error("TFrmFiltroBase: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

data::MessageSink& TFrmFiltroBase::sink()
{
    // A sink supplied by the context wins. Otherwise a message box sink is created on first use
    // and kept by the dialog, so the returned reference stays valid as long as the dialog does.
    if (m_ctx.env.mensagens)
        return *m_ctx.env.mensagens;
    if (!m_ownSink)
        m_ownSink = std::make_unique<MessageBoxSink>(this);
    return *m_ownSink;
}

void TFrmFiltroBase::mensagem(const QString& texto)
{
    sink().show(data::kAppTitle, texto, data::MessageSink::Icon::None);
}

void TFrmFiltroBase::aviso(const QString& texto, data::MessageSink::Icon icon)
{
    sink().show(data::kAttentionTitle, texto, icon);
}

// Does not return: it shows the text and throws data::Abort. Call it only below guarded(), which
// swallows that exception without a second message.
void TFrmFiltroBase::recusar(const QString& texto)
{
    mensagem(texto);
    throw data::Abort();
}

// Runs work and returns true only if it finished. data::Abort is silent because the operator has
// already been informed or has declined; other exceptions go to the context's handler or to
// handleException. Slots use it because an exception must not travel out of a slot into Qt's event
// loop.
bool TFrmFiltroBase::guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const data::Abort&) {
        return false;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (m_ctx.errorHandler)
            m_ctx.errorHandler(e);
        else
            handleException(e);
        return false;
    }
}

QList<std::int64_t> TFrmFiltroBase::vinculosMarcados() const
{
    QList<std::int64_t> out;
    for (int i = 0; i < CLBVinculo->count(); ++i) {
        const QListWidgetItem* item = CLBVinculo->item(i);
        if (item->checkState() == Qt::Checked)
            out << item->data(Qt::UserRole).toLongLong();
    }
    return out;
}

// Reads the widgets into one value and changes nothing on screen. Both the basic codes and the
// advanced lists are always copied; the avancado flag tells the data layer which mode was chosen.
data::FiltroBaseEscolhas TFrmFiltroBase::escolhas() const
{
    data::FiltroBaseEscolhas e;
    e.ano = EAno->text().trimmed();
    // Index 0 is the blank entry and gives an empty month; "03 - Março" gives "03".
    e.mes = CBMes_ref->currentIndex() > 0 ? CBMes_ref->currentText().left(2) : QString();
    e.tipoFolha = CBBTIPOFOLHA->currentData().toString().trimmed();
    // An entry without item data falls back to the first character of its visible text.
    if (e.tipoFolha.isEmpty())
        e.tipoFolha = CBBTIPOFOLHA->currentText().trimmed().left(1);
    e.vinculos = vinculosMarcados();
    // A derived form that hides the bond types reports over every bond.
    e.filtrarVinculos = !CLBVinculo->parentWidget()->isHidden() && !(m_vinculosOpcionais && e.vinculos.isEmpty());
    e.avancado = CBF_AVANC->isChecked();
    e.funcionario = EFuncionario->text().trimmed();
    e.matricula = data::matriculaSete(EMatricula->text());
    e.orgao = EOrg->text().trimmed();
    e.lotacao = ELotacao->text().trimmed();
    e.cargo = ECargo->text().trimmed();
    e.depto = EDepto->text().trimmed();
    e.setor = ESetor->text().trimmed();
    e.fonte = Efonte->text().trimmed();
    e.unidOrc = EUnidOrc->text().trimmed();
    const auto lista = [this](Lista l) {
        data::FiltroLista fl;
        const ListaUi& ui = m_listas[std::size_t(l)];
        // Column 0 holds the code. For sectors this is the code list, not LVSetNumSetor, whose
        // column 0 holds numbers.
        for (int i = 0; i < ui.lista->topLevelItemCount(); ++i)
            fl.codigos << ui.lista->topLevelItem(i)->text(0);
        // Only index 0, "Seleção", makes the list a selection. The unselected state -1, in which
        // each page starts, counts as exclusion.
        fl.excluir = ui.tipo->currentIndex() != 0;
        return fl;
    };
    e.listaFunc = lista(LFunc);
    e.listaOrgao = lista(LOrg);
    e.listaUO = lista(LUO);
    e.listaSetor = lista(LSet);
    e.listaFonte = lista(LFon);
    e.listaLota = lista(LLot);
    e.listaDepto = lista(LDep);
    e.listaCargo = lista(LCar);
    e.listaBanco = lista(LBanco);
    return e;
}

data::CondicaoFiltro TFrmFiltroBase::filtroBase(data::FiltroSobre sobre, bool filtrarComp) const
{
    return data::filtroBase(escolhas(), sobre, filtrarComp);
}

// "1" asks for the conditions over the payroll; other values give the conditions over the bond.
data::CondicaoFiltro TFrmFiltroBase::filtroBase(const QString& tipo, bool filtrarComp) const
{
    return filtroBase(tipo == QLatin1String("1") ? data::FiltroSobre::Folha : data::FiltroSobre::Vinculo, filtrarComp);
}

data::CondicaoFiltro TFrmFiltroBase::filtroBanco(const QString& coluna) const
{
    return data::filtroBanco(escolhas(), coluna);
}

// ---------------------------------------------------------------- bond types and pages

void TFrmFiltroBase::CBF_AVANCClick()
{
    // Shows either the basic or the advanced page; the saved filters on tab 2 remain visible in
    // both modes. showEvent calls this too, since toggled does not fire for the box's initial
    // state.
    const bool avancado = CBF_AVANC->isChecked();
    PCFiltros->setTabVisible(0, !avancado);
    PCFiltros->setTabVisible(1, avancado);
    PCFiltros->setCurrentIndex(avancado ? 1 : 0);
}

void TFrmFiltroBase::ComboBox1Change(int index)
{
    // The counter holds back the itemChanged handler during the loop. Without it, the check after
    // the first item would already move the combo box to a mixed state.
    ++m_sincronizando;
    for (int i = 0; i < CLBVinculo->count(); ++i)
        CLBVinculo->item(i)->setCheckState(index == 0 ? Qt::Checked : Qt::Unchecked);
    --m_sincronizando;
    CLBVinculoClickCheck();
}

void TFrmFiltroBase::CLBVinculoClickCheck()
{
    // Summarises the marks in one pass. With checked, unchecked, checked, item 0 gives Marcados
    // and item 1 turns it into Branco, which nothing changes afterwards. A first mark found after
    // item 0 also gives Branco, because an unmarked item came before it.
    enum { Desmarcados, Marcados, Branco } estado = Desmarcados;
    for (int i = 0; i < CLBVinculo->count(); ++i) {
        const bool marcado = CLBVinculo->item(i)->checkState() == Qt::Checked;
        if (marcado && estado == Desmarcados)
            estado = i == 0 ? Marcados : Branco;
        else if (!marcado && estado == Marcados)
            estado = Branco;
    }
    ComboBox1->setCurrentIndex(estado == Marcados ? 0 : estado == Desmarcados ? 1 : -1);
}

// ---------------------------------------------------------------- advanced lists

bool TFrmFiltroBase::CriarLista(Lista l)
{
    // Adds the code on the page to its list, after checking its form. Returns false only when the
    // entry was refused with a message; a code that is already listed counts as success.
    const ListaUi& ui = m_listas[std::size_t(l)];
    QString codigo;
    QString nome;
    if (l == LBanco) {
        const QString texto = CBBanco->currentText();
        // "104 - Caixa Econômica" gives code "104" and name "Caixa Econômica": the separator fills
        // positions 3 to 5. The combo is editable, so free text also arrives here and the pattern
        // below has to check it.
        codigo = texto.left(3).trimmed();
        nome = texto.mid(6, 23);
        static const QRegularExpression banco(QStringLiteral("^[0-9]{1,3}$"));
        if (codigo.isEmpty()) {
            aviso(QStringLiteral("Informe o banco."));
            return false;
        }
        if (!banco.match(codigo).hasMatch()) {
            aviso(QStringLiteral("Código de banco inválido: %1").arg(codigo));
            return false;
        }
    } else {
        codigo = ui.edit->text().trimmed();
        nome = ui.label->text();
        static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,8}$"));
        if (codigo.isEmpty()) {
            aviso(l == LFunc ? QStringLiteral("Informe a matrícula.") : QStringLiteral("Informe o código."));
            return false;
        }
        const bool valido = l == LFunc ? digitos.match(codigo).hasMatch() : filtrobaseform_impl::inteiroValido(codigo);
        if (!valido) {
            aviso(l == LFunc ? QStringLiteral("Matrícula inválida: %1").arg(codigo)
                             : QStringLiteral("Código inválido: %1").arg(codigo));
            return false;
        }
        // Padding comes before the search for duplicates, so a short registration and its padded
        // form are recognised as the same entry.
        if (l == LFunc)
            codigo = data::matriculaSete(codigo);
    }
    for (int i = 0; i < ui.lista->topLevelItemCount(); ++i)
        if (ui.lista->topLevelItem(i)->text(0) == codigo)
            return true;   // already chosen
    auto* item = new QTreeWidgetItem(ui.lista);
    item->setText(0, codigo);
    item->setText(1, nome);
    // The twin row is appended at the same moment, which keeps both sector lists aligned. Its
    // number is empty when the sector was entered by code alone.
    if (l == LSet) {
        auto* num = new QTreeWidgetItem(LVSetNumSetor);
        num->setText(0, ESelSetNumSetor->text().trimmed());
        num->setText(1, nome);
    }
    return true;
}

void TFrmFiltroBase::excluirSelecionados(Lista l)
{
    if (l != LSet) {
        // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is
        // needed.
        qDeleteAll(m_listas[std::size_t(l)].lista->selectedItems());
        return;
    }
    // The two sector lists stay item for item side by side.
    QTreeWidget* origem = REL_ORG_UO_FON_SET ? LVSetNumSetor : m_listas[LSet].lista;
    QList<int> linhas;
    for (QTreeWidgetItem* item : origem->selectedItems())
        linhas << origem->indexOfTopLevelItem(item);
    // Removal runs from the last row to the first, so earlier removals do not shift later ones.
    // With rows 1 and 3 selected, 3 goes first and row 1 is still the right one.
    std::sort(linhas.begin(), linhas.end(), std::greater<int>());
    for (int linha : linhas) {
        for (QTreeWidget* w : {LVSetNumSetor, m_listas[LSet].lista})
            if (linha < w->topLevelItemCount())
                delete w->takeTopLevelItem(linha);
    }
}

void TFrmFiltroBase::limparLista(Lista l)
{
    m_listas[std::size_t(l)].lista->clear();
    if (l == LSet)
        LVSetNumSetor->clear();
}

// ---------------------------------------------------------------- searches

bool TFrmFiltroBase::abrirBusca(QLineEdit* edit)
{
    // Ties an edit to its search list and to the column whose value goes back into the edit.
    // Fields for numbers use lists of their own.
    struct Busca
    {
        QLineEdit* edit;
        const char* lista;
        const char* coluna;
    };
    const Busca buscas[] = {
        {EFuncionario, "cdsFindFuncionario", "MATRICULA"},
        {m_listas[LFunc].edit, "cdsFindVincFunc", "MATRICULA"},
        {EOrg, "cdsFindOrgao", "CODIGO"},
        {m_listas[LOrg].edit, "cdsFindOrgao", "CODIGO"},
        {EUnidOrc, "cdsFindUnidOrc", "CODIGO"},
        {m_listas[LUO].edit, "cdsFindUnidOrc", "CODIGO"},
        {ESetor, "cdsFindSetor", "CODIGO"},
        {m_listas[LSet].edit, "cdsFindSetor", "CODIGO"},
        {ELotacao, "cdsFindLotacao", "CODIGO"},
        {m_listas[LLot].edit, "cdsFindLotacao", "CODIGO"},
        {EDepto, "cdsFindDepto", "CODIGO"},
        {m_listas[LDep].edit, "cdsFindDepto", "CODIGO"},
        {ECargo, "cdsFindCargo", "CODIGO"},
        {m_listas[LCar].edit, "cdsFindCargo", "CODIGO"},
        {Efonte, "cdsFindFonte", "CODIGO"},
        {m_listas[LFon].edit, "cdsFindFonte", "CODIGO"},
        {ENumOrg, "cdsFindOrgaoNUM", "NUM_ORGAO"},
        {ENUM_UO, "cdsFindUnidOrcNUM", "CODIGO"},
        {ENum_Setor, "cdsFindSetorNUM", "CODIGO"},
        {ESelSetNumSetor, "cdsFindSetorNUM", "CODIGO"},
    };
    QString lista;
    QString coluna;
    FuncaoGeral::SqlParams privados;
    // The registration is kept out of the table because its list depends on the competence on
    // screen. With year, month and payroll type all given, the search is limited by those three
    // parameters; if one is missing, the general list is used.
    if (edit == EMatricula) {
        coluna = QStringLiteral("MATRICULA");
        const auto e = escolhas();
        if (!e.ano.isEmpty() && !e.mes.isEmpty() && !e.tipoFolha.isEmpty()) {
            // The bonds present in the chosen payroll.
            lista = QStringLiteral("cdsFindVincFuncFolha");
            privados = {{QStringLiteral("PRIV_MES"), db::Value(e.mes)},
                        {QStringLiteral("PRIV_ANO"), db::Value(e.ano)},
                        {QStringLiteral("PRIV_TIPOFOLHA"), db::Value(e.tipoFolha)}};
        } else {
            lista = QStringLiteral("cdsFindVincFunc");
        }
    } else {
        for (const Busca& b : buscas)
            if (b.edit == edit) {
                lista = QString::fromLatin1(b.lista);
                coluna = QString::fromLatin1(b.coluna);
            }
    }
    // The edit has no search, as with the year or the report title.
    if (lista.isEmpty())
        return false;
    return abrirBusca(edit, lista, coluna, privados);
}

bool TFrmFiltroBase::abrirBusca(QLineEdit* edit, const QString& lista, const QString& coluna,
                                const FuncaoGeral::SqlParams& privados)
{
    // The optional separates "nothing chosen" from a chosen row whose value is empty. Only the
    // first leaves the edit untouched.
    std::optional<QString> valor;
    const bool ok = guarded([&] {
        // A pesquisar function, when set, replaces the search window entirely and receives the
        // same list, parameters and column.
        if (pesquisar) {
            valor = pesquisar(lista, privados, coluna);
            return;
        }
        if (!m_ctx.pesquisa || !m_ctx.dm)
            return;
        TDmPesquisa::SearchList& l = m_ctx.pesquisa->list(lista);
        // The parameters have to be in place before AbrirPesquisa opens the list.
        for (const auto& [nome, v] : privados)
            l.dataset->setParam(nome, v);
        if (AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), PesquisaOpcoes::doConfig(*m_ctx.dm), m_ctx.env)
            != 1)
            return;
        if (l.dataset->isActive() && !l.dataset->isEmpty())
            valor = l.dataset->fieldByName(coluna).asString().trimmed();
    });
    if (!ok || !valor)
        return false;
    // Setting the text fires textChanged, so the name label and the linked number or code follow
    // as if the operator had typed the value.
    edit->setText(*valor);
    return true;
}

// ---------------------------------------------------------------- OK

bool TFrmFiltroBase::executarOK()
{
    // Returns true and emits okConfirmado only when BTNOKClick ran to its end. The remembered
    // boxes are saved first, so they are kept even when the choices are refused.
    salvarCaixas();
    bool feito = false;
    guarded([&] {
        BTNOKClick();
        feito = true;
    });
    if (feito)
        emit okConfirmado();
    return feito;
}

void TFrmFiltroBase::BTNOKClick()
{
    // Validates the choices, then rebuilds the summary dataset and the printed lines. Refusals
    // leave by exception before anything is cleared, so the results of an earlier OK survive them.
    // Call it through executarOK, which catches that exception.
    const data::FiltroBaseEscolhas e = escolhas();

    if (folha()) {
        const bool semAno = e.ano.isEmpty();
        const bool semMes = e.mes.isEmpty();
        const bool semTipo = e.tipoFolha.isEmpty();
        // The tags decide what is required. Month tag 0 demands year, month and type; a nonzero
        // month tag with type tag 0 demands year and type; with both nonzero only the year is
        // needed.
        if (filtrobaseform_impl::tagDe(CBMes_ref) == 0) {
            if (semAno || semMes || semTipo)
                recusar(QStringLiteral("Preencha o ano, mês e tipo de folha"));
        } else if (filtrobaseform_impl::tagDe(CBBTIPOFOLHA) == 0) {
            if (semAno || semTipo)
                recusar(QStringLiteral("Preencha o ano e tipo de folha"));
        } else if (semAno) {
            recusar(QStringLiteral("Preencha o ano"));
        }

        // Pairs a code field with its name label and, where one exists, with the number field that
        // stands in for it. No new query is made: the label filled by nomeDe is the evidence that
        // the code exists.
        struct Checagem
        {
            QLineEdit* edit;
            QLineEdit* gemeo;
            QLabel* nome;
            const char* mensagem;
        };
        const Checagem checagens[] = {
            {EOrg, ENumOrg, Lorgao, "O órgão informado não existe ou não está acessível"},
            {Efonte, nullptr, LFonte, "A fonte informada não existe ou não está acessível"},
            {ECargo, nullptr, LCargo, "O cargo informado não existe ou não está acessível"},
            {EDepto, nullptr, LDepto, "O departamento informado não existe ou não está acessível"},
            {ELotacao, nullptr, LLotacao, "O lotação informada não existe ou não está acessível"},
            {EMatricula, nullptr, LMatricula, "O matrícula informada não existe ou não está acessível"},
            {EFuncionario, nullptr, LFuncionario, "O funcionário informado não existe ou não está acessível"},
            {ESetor, ENum_Setor, LSetor, "O setor informado não existe ou não está acessível"},
            {EUnidOrc, ENUM_UO, LUnidOrc, "A unidade orçamentária informada não existe ou não está acessível"},
        };
        for (const Checagem& c : checagens) {
            // In numbered mode a number that matches nothing leaves the code field empty, so
            // looking at the code alone would let it pass as "no filter". Testing the number field
            // as well makes the form refuse it.
            const bool preenchido = !c.edit->text().trimmed().isEmpty()
                                    || (REL_ORG_UO_FON_SET && c.gemeo && !c.gemeo->text().trimmed().isEmpty());
            if (preenchido && c.nome->text().trimmed().isEmpty())
                recusar(QString::fromUtf8(c.mensagem));
        }
    }

    // No bond type, or a code that cannot be one, would make a statement the
    // database refuses: every form refuses them here.
    const QString erro = data::validarEscolhas(e);
    if (!erro.isEmpty())
        recusar(erro);

    // The summary rows.
    cdsFiltro.emptyDataset();
    const auto linha = [this](const QString& tipo, const QString& descricao) {
        cdsFiltro.append();
        // Cut to the field sizes declared in the constructor.
        cdsFiltro.fieldByName(QStringLiteral("TIPO")).setAsString(tipo.left(30));
        cdsFiltro.fieldByName(QStringLiteral("DESCRICAO")).setAsString(descricao.left(60));
        cdsFiltro.post();
    };
    if (e.avancado) {
        // The advanced summary needs the database. Without a connection only the bond rows below
        // are written.
        if (m_ctx.dm && m_ctx.dm->isMainConnected())
            for (const data::LinhaFiltro& l : data::resumoAvancado(db(), e))
                linha(l.tipo, l.descricao);
    } else {
        const std::pair<QLineEdit*, std::pair<QLabel*, const char*>> basicos[] = {
            {EFuncionario, {LFuncionario, "Funcionários:"}}, {EMatricula, {LMatricula, "Vínculos dos Funcionários"}},
            {ELotacao, {LLotacao, "Lotações"}},              {EOrg, {Lorgao, "Órgãos"}},
            {ESetor, {LSetor, "Setores"}},                   {Efonte, {LFonte, "Fontes"}},
            {EDepto, {LDepto, "Departamentos"}},             {ECargo, {LCargo, "Cargos"}},
        };
        for (const auto& [edit, rot] : basicos) {
            const QString t = edit->text().trimmed();
            if (!t.isEmpty())
                linha(QString::fromUtf8(rot.second), t + QStringLiteral(" - ") + rot.first->text());
        }
    }
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            linha(QStringLiteral("Vínculos"), CLBVinculo->item(i)->text());
    // Back to the first row, so a reader of the dataset starts at the top.
    cdsFiltro.first();

    // The printed lines of the basic filters (also with the advanced ones on).
    LimpaFiltros();
    // The code decides whether a line appears, while the text shows what the operator sees. In
    // numbered mode a sector typed as number 12 with the name SAUDE prints the value "12-SAUDE",
    // whatever its code is.
    const auto adiciona = [this](const QString& titulo, QLineEdit* mostrado, QLineEdit* codigo, QLabel* nome) {
        if (!codigo->text().trimmed().isEmpty())
            AdicionaFiltro(titulo, mostrado->text().trimmed() + QLatin1Char('-') + nome->text());
    };
    const bool n = REL_ORG_UO_FON_SET;
    adiciona(QStringLiteral("Func."), EFuncionario, EFuncionario, LFuncionario);
    adiciona(QStringLiteral("Matr."), EMatricula, EMatricula, LMatricula);
    adiciona(QStringLiteral("Órgão"), n ? ENumOrg : EOrg, EOrg, Lorgao);
    adiciona(QStringLiteral("Und. Orç."), n ? ENUM_UO : EUnidOrc, EUnidOrc, LUnidOrc);
    adiciona(QStringLiteral("Setor"), n ? ENum_Setor : ESetor, ESetor, LSetor);
    adiciona(QStringLiteral("Lotação"), ELotacao, ELotacao, LLotacao);
    adiciona(QStringLiteral("Depto."), EDepto, EDepto, LDepto);
    adiciona(QStringLiteral("Fonte"), Efonte, Efonte, LFonte);
    adiciona(QStringLiteral("Cargo"), ECargo, ECargo, LCargo);
    // A blank line closes the block, but only when there is something to close.
    if (!slFiltros.isEmpty())
        slFiltros << QString();
}

void TFrmFiltroBase::AdicionaFiltro(const QString& Titulo, const QString& valor)
{
    slFiltros << data::linhaResumo(Titulo, valor);
}

void TFrmFiltroBase::LimpaFiltros()
{
    slFiltros.clear();
}

// ---------------------------------------------------------------- saved screens

void TFrmFiltroBase::carregarTelasSalvas()
{
    // Opens IBQRELATORIOS with the rows of this form and copies ID and NOME into the grid's
    // dataset. The query stays open on purpose of use: changing, deleting and restoring all locate
    // their row in it.
    guarded([this] {
        if (!m_ctx.dm || !m_ctx.dm->isMainConnected())
            return;
        ds::Dataset& q = m_ctx.dm->dataset(QStringLiteral("IBQRELATORIOS"));
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT * FROM RELATORIOS WHERE UPPER(TELA) = :TELA ORDER BY ID"),
                               {{QStringLiteral("TELA"), db::Value(nomeTela().toUpper())}}, false, m_ctx.env);
        cdsRelatoriosSalvos.disableControls();
        // Re-enables the controls when the block is left, including by an exception. Otherwise the
        // grid would stay frozen after a failed load.
        struct Reativar
        {
            ds::Dataset& d;
            ~Reativar() { d.enableControls(); }
        } reativar{cdsRelatoriosSalvos};
        cdsRelatoriosSalvos.emptyDataset();
        for (q.first(); !q.eof(); q.next()) {
            cdsRelatoriosSalvos.append();
            cdsRelatoriosSalvos.fieldByName(QStringLiteral("ID")).setValue(q.fieldByName(QStringLiteral("ID")).value());
            cdsRelatoriosSalvos.fieldByName(QStringLiteral("NOME")).setAsString(q.fieldByName(QStringLiteral("NOME")).asString());
            cdsRelatoriosSalvos.post();
        }
        cdsRelatoriosSalvos.first();
        // Set only after a complete load. showEvent uses it to avoid loading again when a form has
        // already done so.
        m_telasCarregadas = true;
    });
    // Outside guarded, so the buttons match the rows actually present even when the load failed.
    BTNAlterarRpt->setEnabled(!cdsRelatoriosSalvos.isEmpty());
    StatusBtnFiltrosSalvos();
}

void TFrmFiltroBase::StatusBtnFiltrosSalvos()
{
    BtnExcluirRpt->setEnabled(!cdsRelatoriosSalvos.isEditing() && !cdsRelatoriosSalvos.isEmpty());
}

void TFrmFiltroBase::salvarTela(bool novo)
{
    // Writes the screen to files in the work folder, packs them and stores the package in
    // RELATORIOS. The callers have checked that the data module exists and, for novo = false, have
    // already placed IBQRELATORIOS on the row to change, because q.edit() acts on the current row.
    TDm& dm = *m_ctx.dm;
    ds::Dataset& q = dm.dataset(QStringLiteral("IBQRELATORIOS"));
    const QString titulo = EdtTituloRel->text().trimmed().toUpper();
    const QString pasta = telas::pastaTrabalho(m_ctx.env.root);

    // A failure while writing the screen's files goes to the error handler.
    telas::escreverTela(this, pasta);
    std::int64_t id = 0;
    try {
        const QByteArray arquivo = telas::empacotarTela(pasta);
        if (novo)
            q.append();
        else
            q.edit();
        q.fieldByName(QStringLiteral("NOME")).setAsString(titulo.left(60));
        q.fieldByName(QStringLiteral("TELA")).setAsString(nomeTela());
        q.fieldByName(QStringLiteral("ARQUIVO")).setValue(db::Value(arquivo));
        q.post();
        // Kept before carregarTelasSalvas runs the query again, so the grid can be placed on the
        // row just saved.
        id = q.fieldByName(QStringLiteral("ID")).asInt();
        dm.commitRetaining();
    } catch (const std::exception&) {
        // Leaves the edit state first and then undoes the transaction, so that the dataset is
        // usable for the next attempt. The closing Abort makes the button handler return false
        // without a second message.
        if (q.isEditing())
            q.cancel();
        if (dm.VADIravid.isActive())
            dm.rollbackRetaining();
        sys::deleteFilesIn(pasta);
        aviso(QStringLiteral("Erro ao tentar salvar o relatório."), data::MessageSink::Icon::Information);
        throw data::Abort();
    }
    // The work files are removed on this path and in the error branch alike, so a later package
    // does not pick up leftovers.
    sys::deleteFilesIn(pasta);
    carregarTelasSalvas();
    cdsRelatoriosSalvos.locate(QStringLiteral("ID"), db::Value(id));
    aviso(QStringLiteral("Relatório salvo com sucesso."), data::MessageSink::Icon::Information);
}

bool TFrmFiltroBase::BTNInserirRptClick()
{
    // Stores the current screen as a new row. Returns false when the title is blank or when saving
    // failed.
    return guarded([this] {
        if (!m_ctx.dm)
            throw std::logic_error("TFrmFiltroBase: no data module");
        if (EdtTituloRel->text().trimmed().isEmpty()) {
            aviso(filtrobaseform_impl::kInformeTitulo);
            throw data::Abort();
        }
        salvarTela(true);
    });
}

bool TFrmFiltroBase::BTNAlterarRptClick()
{
    return guarded([this] {
        if (!m_ctx.dm)
            throw std::logic_error("TFrmFiltroBase: no data module");
        ds::Dataset& q = m_ctx.dm->dataset(QStringLiteral("IBQRELATORIOS"));
        const db::Value id = cdsRelatoriosSalvos.isEmpty() ? db::Value()
                                                           : cdsRelatoriosSalvos.fieldByName(QStringLiteral("ID")).value();
        // A successful locate does more than test: it moves IBQRELATORIOS to the row that
        // salvarTela(false) will overwrite. The grid shows a copy, so its position says nothing
        // about the current row of the query.
        if (id.isNull() || !q.isActive() || !q.locate(QStringLiteral("ID"), id)) {
            aviso(filtrobaseform_impl::kNaoEncontrado);
            throw data::Abort();
        }
        if (EdtTituloRel->text().trimmed().isEmpty()) {
            aviso(filtrobaseform_impl::kInformeTitulo);
            throw data::Abort();
        }
        salvarTela(false);
    });
}

bool TFrmFiltroBase::BtnExcluirRptClick()
{
    return guarded([this] {
        if (!m_ctx.dm || cdsRelatoriosSalvos.isEmpty())
            throw data::Abort();
        // The context may supply its own way of asking. Otherwise a message box is created once
        // and kept by the dialog.
        IQuestion* pergunta = m_ctx.question;
        if (!pergunta) {
            if (!m_ownQuestion)
                m_ownQuestion = std::make_unique<MessageBoxQuestion>(this);
            pergunta = m_ownQuestion.get();
        }
        // Declining ends in Abort, so the method returns false without a message.
        if (!pergunta->askYesNo(data::kAppTitle, QStringLiteral("Deseja realmente excluir esse registro ?")))
            throw data::Abort();
        ds::Dataset& q = m_ctx.dm->dataset(QStringLiteral("IBQRELATORIOS"));
        const db::Value id = cdsRelatoriosSalvos.fieldByName(QStringLiteral("ID")).value();
        // Never delete whatever row happens to be current.
        if (id.isNull() || !q.isActive() || !q.locate(QStringLiteral("ID"), id)) {
            aviso(QStringLiteral("Não foram encontrados registros para serem excluídos"));
            throw data::Abort();
        }
        q.remove();
        // Committed before the reload, which then reads the remaining rows and sets the buttons
        // anew.
        m_ctx.dm->commitRetaining();
        carregarTelasSalvas();
    });
}

bool TFrmFiltroBase::CarregarTelaSalva()
{
    // Puts the screen stored in the chosen row back into the dialog. Returns false without a
    // message when there are no rows or the row holds no package; a row that cannot be located
    // gives a notice.
    bool restaurada = false;
    guarded([&] {
        if (!m_ctx.dm || cdsRelatoriosSalvos.isEmpty())
            return;
        const db::Value id = cdsRelatoriosSalvos.fieldByName(QStringLiteral("ID")).value();
        ds::Dataset& q = m_ctx.dm->dataset(QStringLiteral("IBQRELATORIOS"));
        if (id.isNull() || !q.isActive() || !q.locate(QStringLiteral("ID"), id)) {
            aviso(QStringLiteral("O filtro salvo não foi encontrado."));
            return;
        }
        const QByteArray arquivo = q.fieldByName(QStringLiteral("ARQUIVO")).asBytes();
        if (arquivo.isEmpty())
            return;
        restaurada = telas::restaurarTela(this, arquivo, telas::pastaTrabalho(m_ctx.env.root), sink());
    });
    return restaurada;
}

// ---------------------------------------------------------------- remembered boxes

QString TFrmFiltroBase::arquivoCaixasLembradas()
{
    // The forms share this one file, each with its own section named by nomeTela().
    return sys::configFolder() + QStringLiteral("filtros.ini");
}

void TFrmFiltroBase::lembrarCaixas(const QList<QCheckBox*>& caixas)
{
    // Registers boxes whose state outlives the dialog; nulls and repeats are skipped. Only
    // pointers are kept, so the boxes must live until done() has run, and each needs an object
    // name of its own because that name is the key in the file. Call this before the first show,
    // when the states are restored.
    for (QCheckBox* c : caixas)
        if (c && !m_caixasLembradas.contains(c))
            m_caixasLembradas.append(c);
}

bool TFrmFiltroBase::restaurarCaixas()
{
    if (m_caixasLembradas.isEmpty())
        return true;
    try {
        sys::IniFile ini(arquivoCaixasLembradas());
        // A file that does not load is not an error: the boxes keep the state the form gave them.
        if (!ini.load())
            return true;
        const QString secao = nomeTela();
        for (QCheckBox* c : std::as_const(m_caixasLembradas))
            if (const auto v = ini.value(secao, c->objectName()))
                c->setChecked(v->trimmed().toUpper() == u"S");
        return true;
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TFrmFiltroBase::salvarCaixas()
{
    if (m_caixasLembradas.isEmpty())
        return true;
    try {
        const QString arquivo = arquivoCaixasLembradas();
        // The folder may not exist yet on the first save.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        sys::IniFile ini(arquivo);
        // Reads the present content before changing it, so saving this section does not drop those
        // of the other forms.
        ini.load();
        const QString secao = nomeTela();
        for (QCheckBox* c : std::as_const(m_caixasLembradas))
            ini.setValue(secao, c->objectName(), c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        ini.save();
        return true;
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------- events

void TFrmFiltroBase::done(int r)
{
    // Accepting, rejecting and Escape all end here in a QDialog, so the boxes are remembered even
    // when the filter is cancelled.
    salvarCaixas();
    QDialog::done(r);
}

void TFrmFiltroBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs at each show, so the visible page agrees with the check box even if it was set while
    // signals had no effect on the tabs.
    CBF_AVANCClick();
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Done at the first show and not in the constructor: by now the derived constructor has
        // registered its boxes, and nomeTela() gives the derived class name.
        restaurarCaixas();
        if (!m_telasCarregadas)
            carregarTelasSalvas();
        EAno->setFocus();
    }
}

void TFrmFiltroBase::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, as in every filter of the program.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Handled here so that QDialog does not see the key, which it would use to press a default
        // button.
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmFiltroBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F2) {
            // F2 is consumed for each watched edit, even when abrirBusca finds no search for it.
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                abrirBusca(edit);
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease && watched == DBGRelSalvos) {
        // The release is used and not the press, because the grid has already moved to the new row
        // by then. The event still goes on to the base class.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            CarregarTelaSalva();
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
