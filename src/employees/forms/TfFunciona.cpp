/*
 * Runs the employee register: one person on the first tab, that person's bonds and the records
 * that go with a bond on the second. The person, the bond, the SAGRES-PA, court and benefit
 * records each have a dataset, and a read-only joined list feeds the bond grid. Showing a person
 * sets m_pessoa; opening the bonds tab loads the bonds by it, and choosing a grid row reopens the
 * bond dataset on that bond alone. The buttons act on the tab in front, and a tab cannot be left
 * while its record is being edited.
 */
#include "employees/forms/TfFunciona.h"

#include "employees/forms/CodigoDesligamento.h"
#include "employees/forms/EventosConcedidos.h"
#include "employees/forms/OcorrenciasVinculo.h"
#include "employees/forms/BeneficioForms.h"
#include "employees/forms/DocumentosPessoa.h"
#include "employees/forms/ExigidosSefip.h"
#include "employees/forms/PainelFoto.h"

#include "employees/forms/CorrigirFuncionarios.h"
#include "employees/forms/TfFuncionaDescricao.h"
#include "employees/forms/TfDependente.h"

#include "calculation/ManutencaoFolha.h"
#include "data/TdmSagres.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookups.h"
#include "employees/CadastroFuncionario.h"
#include "employees/DadosTcmVinculo.h"
#include "ui/ValidarFormulario.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace employees::forms {

namespace {
namespace funciona_impl {

// The form code under which both deletes ask for their permission. Another form opened from here
// may change it, so restaurarChaves puts it back together with kNomeform.
const QString kCodigo = QStringLiteral("P7820030");
const QString kNomeform = QStringLiteral("Ffunciona");
const QString kTitulo = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");

// The keys named in these captions are handled in keyPressEvent; a caption and its case there have
// to change together.
const QString kAbaPessoa = QStringLiteral("Dados Pessoais - (F4)");
const QString kAbaVinculos = QStringLiteral("Vínculos do Funcionário - (F5)");
const QString kAbaDadosVinculo = QStringLiteral("Dados do Vínculo - (F6)");
const QString kPaginaBasicos = QStringLiteral("Dados Básicos (F9)");
const QString kPaginaComplementares = QStringLiteral("Dados Complementares (F10)");
const QString kPaginaOcorrencias = QStringLiteral("Ocorrências");
const QString kAbaEventos = QStringLiteral("Dados dos Eventos - (F8)");
const QString kAbaTcm = QStringLiteral("Dados do Tcm - (F7)");
const QString kAbaBeneficio = QStringLiteral("Dados Aposentados (F11)");


// The bond grid: the person's bonds with the names of their structure. The
// joins are inner, so a bond lacking one of these codes is not listed.
const QString kSqlGrade = QStringLiteral(
    "SELECT VF.MATRICULA, VF.CODIGO, O.CODIGO AS CODORG, O.NOME AS NOME_ORG, F.CODIGO AS CODFONT, "
    "F.NOME AS NOMEFONT, L.CODIGO AS CODLOT, L.NOME AS NOMELOT, S.CODIGO AS CODSET, S.NOME AS NOMESET, "
    "C.CODIGO AS CODCARGO, C.NOME AS NOMECA, D.CODIGO AS CODDEPTO, D.NOME AS NOMEDEPTO, "
    "V.CODIGO AS CODVINC, V.NOME AS NOMEVINC "
    "FROM VINCULOS_FUNCIONARIO VF "
    "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
    "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
    "JOIN FONTE F ON F.CODIGO = VF.FONTE "
    "JOIN SETOR S ON S.CODIGO = VF.SETOR "
    "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
    "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
    "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
    "WHERE VF.CD_FUNCIONA = :CD_FUNCIONA AND (VF.ATIVO = 'S' OR :TODOS = 'S') ORDER BY VF.MATRICULA");

// The bond flags: caption and column; filled when a bond is shown, written on save.
struct Flag
{
    // Used three ways: as the key of m_flags, after "CB" as the check box's object name, and as
    // the name by which mostrarFlags and telaVinculo look the box up.
    const char* column;
    const char* caption;
    const char* group;   // 0 "Previdência e Impostos", 1 "Vínculo", 2 "Dados Bancários"
    // Index into destinos in montarFlags: 0 is the box holding AGENT_NOCIV, 1 the one holding
    // PROCESSA, 2 the one holding CONTA.
    int where;
};
// The order here is the order of the rows within each box and, for the entries with where 0, the
// tab order. A new flag also needs its line in mostrarFlags, which fills the box, and in
// telaVinculo, which reads it for the save; without the first it would keep the state of the bond
// shown before.
const Flag kFlags[] = {
    {"ATIVO", "Ativo ?", nullptr, 1},
    {"CONTRA_CHEQUE", "Sem Conta", nullptr, 2},
    {"INSS_BRUTO_2VINCULOS", "Calcular Prev. com base em todos os vínculos ?", nullptr, 0},
    {"IRRF_BRUTO_2VINCULOS", "Calcular IRRF com base em todos os vínculos ?", nullptr, 0},
    {"DEDUZIR_IR_OUTROVINC", "Deduzir IRRF pago em outros vínculos ?", nullptr, 0},
    {"NIVEL", "Não calcula SF ?", nullptr, 0},
    {"INFSEFIP", "Não informar na Gfip", nullptr, 0},
    {"PINSS", "Não Desconta PM/INSS", nullptr, 0},
    {"PIRRF", "Não Desconta IRRF", nullptr, 0},
    {"APOSENTADO", "Aposentado", nullptr, 0},
    {"SAL_PROP_CH", "Salário base proporcional à carga horária", nullptr, 0},
    {"OPT_PM", "Descontar previdência municipal por opção", nullptr, 0},
    {"FIXAR_BASE_PM", "Fixar Base Previdência Municipal", nullptr, 0},
};

// Only some characters, and as capitals.
QValidator* somente(const QString& chars, QObject* parent)
{
    // Accepts one character of the set or none, so the field can still be emptied. The characters
    // land inside a regular expression class: a bracket, caret or hyphen among them would change
    // its meaning.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]?").arg(chars)), parent);
}

} // namespace funciona_impl
} // namespace

using namespace funciona_impl;

TfFunciona::TfFunciona(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoFunciona(), std::move(env), parent)
{
    setCodigoform(kCodigo);
    setDeleteQuestion(QStringLiteral("Deseja realmente excluir esse registro ?"), kTitulo);
    // Held as a replaceable function so the file choice can be supplied from outside. Cancelling
    // the dialog gives an empty string.
    escolherFoto = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG)"));
    };
    // The bond's companion records (court, SAGRES-PA, benefit) open, close and follow the bond: their
    // state changes switch the buttons and inputs by the page's record, not by their own.
    for (ui::DataSource* s : {DsBase3, dsBase4, dsBase5}) {
        // Drops every connection from this signal to the form, the base's handler included. It has
        // to come before the connections made further down for DsBase3, which it would otherwise
        // remove as well.
        disconnect(s, &ui::DataSource::stateChanged, this, nullptr);
        connect(s, &ui::DataSource::stateChanged, this, [this] { refreshState(); });
    }
    // The order matters: montarTela creates the photo panel, the flags and the tabs that the later
    // steps and the connections below use, and ordemTabulacao places the flags in the tab chain.
    montarTela();
    ligarRegrasDeDigitacao();
    ligarListaDesligamento(*this, kFonteVinculo);
    ordemTabulacao();

    // The names and the screen follow the records.
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        // A null field means the whole record changed, so the photo and the visible fields are
        // both brought up to date.
        if (!f || f->name() == QLatin1String("FOTO"))
            mostrarFoto();
        if (!f || f->name() == QLatin1String("NACIONALIDADE") || f->name() == QLatin1String("RELIGIAO_CULTO")
            || f->name() == QLatin1String("SIT_IMOVEL"))
            ajustarVisiveisPessoa();
    });
    connect(dsBase2, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        // While a date or code is typed the court groups appear or vanish at once. A change of the
        // whole record is left to mostrarCompanheiros, which adjusts them when the bond is shown.
        if (f && (f->name() == QLatin1String("DATA_DESLIG") || f->name() == QLatin1String("COD_DESLIG")))
            ajustarGruposTcm();
        // Changing the bond type can add or remove the benefit page. Outside editing this is
        // skipped, because showing a bond already runs ajustarBeneficio.
        if (f && f->name() == QLatin1String("VINCULO") && editandoVinculo())
            run([this] { ajustarBeneficio(); });
    });
    // The bond grid is locked and the flags open while a bond is edited (the SAGRES-PA record
    // changes state with the bond and switches the controls again).
    for (ui::DataSource* s : {dsBase2, DsBase3})
        connect(s, &ui::DataSource::stateChanged, this, [this] {
            // Read from the bond dataset even when the signal came from DsBase3, so the SAGRES-PA
            // record opening or closing does not decide by itself whether the flags are open.
            const bool editando = editandoVinculo();
            m_bondGridBox->setEnabled(!editando);
            for (QCheckBox* c : std::as_const(m_flags))
                c->setEnabled(editando);
        });
    // A bond saved or dropped may change the categories whose SEFIP fields are marked.
    connect(dsBase2, &ui::DataSource::stateChanged, this, [this](ds::DatasetState estado) {
        if (estado == ds::DatasetState::Browse)
            run([this] { marcarExigidosSefip(); });
    });
    connect(dsbase, &ui::DataSource::stateChanged, this, [this] {
        // Leaving the edit state, by save or by cancel, redraws all that is derived from the
        // person; entering it changes just the title and the SEFIP marks.
        m_painelFoto->botao()->setEnabled(editandoPessoa());
        if (!editandoPessoa()) {
            mostrarPessoaAtual();
        } else {
            atualizarTitulo();
            // A new person is marked by the bond types the first bond may take, as the save checks them.
            run([this] { marcarExigidosSefip(); });
        }
    });

    // Opening: the lists of the combos are open; the person with the highest number is shown.
    abrirPessoaMaior();
    // onAbaMudou did not run for the first tab, since montarTela connects it after the tabs are
    // added; the source index is therefore set here by hand.
    IndiceDataSource = kFontePessoa;
    refreshState();
}

TfFunciona::~TfFunciona()
{
    // The focus leaving a field while the form closes runs no check on a form half gone.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        QObject::disconnect(e, nullptr, this, nullptr);
}

// ------------------------------------------------------------ layout

void TfFunciona::montarTela()
{
    // The description's group boxes, by caption, move onto the tabs.
    QHash<QString, QGroupBox*> grupos;
    // Finds each group's box by climbing from a field's control to the nearest group box, because
    // the control may sit inside a panel of its own. Fields of one group lead to the same box, so
    // inserting it again changes nothing.
    for (const auto& f : description().fields) {
        QWidget* w = control(f.field, f.source);
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(p)) {
                grupos.insert(f.group, box);
                break;
            }
    }

    // Relies on the base giving the data area a QVBoxLayout; the cast is not checked.
    auto* area = static_cast<QVBoxLayout*>(dataArea()->layout());
    m_tabs = new QTabWidget(dataArea());
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    area->insertWidget(0, m_tabs, 1);

    // ---- person
    auto* pessoa = new QWidget(m_tabs);
    pessoa->setObjectName(QStringLiteral("TabPessoa"));
    auto* gp = new QGridLayout(pessoa);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(grupos.value(kGruposPessoa[0]));
    esquerda->addWidget(grupos.value(kGruposPessoa[2]));
    esquerda->addStretch(1);
    auto* meio = new QVBoxLayout;
    meio->addWidget(grupos.value(kGruposPessoa[1]));
    meio->addWidget(grupos.value(kGruposPessoa[3]));
    meio->addStretch(1);
    auto* direita = new QVBoxLayout;
    auto* fotoHolder = new QWidget(pessoa);
    montarFoto(fotoHolder);
    direita->addWidget(fotoHolder);
    direita->addStretch(1);
    gp->addLayout(esquerda, 0, 0);
    gp->addLayout(meio, 0, 1);
    gp->addLayout(direita, 0, 2);
    gp->setColumnStretch(0, 1);
    gp->setColumnStretch(1, 1);
    m_tabs->addTab(pessoa, kAbaPessoa);

    // ---- bonds: the grid, then the bond's data in pages
    auto* vinculos = new QWidget(m_tabs);
    vinculos->setObjectName(QStringLiteral("TabVinculos"));
    auto* vl = new QVBoxLayout(vinculos);
    auto* gradeBox = new QGroupBox(vinculos);
    gradeBox->setObjectName(QStringLiteral("GBGradeVinculos"));
    gradeBox->setProperty("tag", 1);
    m_bondGridBox = gradeBox;
    auto* gl = new QVBoxLayout(gradeBox);
    m_showInactive = new QCheckBox(QStringLiteral("Visualizar vínculos inativos"), gradeBox);
    m_showInactive->setObjectName(QStringLiteral("CBInativos"));
    m_showInactive->setProperty("tag", 1);
    // A list apart from the bond dataset: it carries the joined names for the grid and is never
    // edited, while the bond itself is read and written through kFonteVinculo.
    m_bondList = new ds::Dataset(dm().VADIravid, this);
    m_bondList->setObjectName(QStringLiteral("qryGradeVinculos"));
    m_bondList->setReadOnly(true);
    m_bondList->setSql(kSqlGrade);
    m_bondGridSource = new ui::DataSource(this);
    m_bondGridSource->setDataset(m_bondList);
    m_bondGrid = new ui::DBGrid(m_bondGridSource, gradeBox);
    m_bondGrid->setObjectName(QStringLiteral("DBGridVinculos"));
    m_bondGrid->setColumns({QStringLiteral("MATRICULA"), QStringLiteral("NOMEVINC"), QStringLiteral("NOME_ORG"),
                            QStringLiteral("NOMELOT"), QStringLiteral("NOMECA"), QStringLiteral("NOMESET"),
                            QStringLiteral("NOMEDEPTO"), QStringLiteral("NOMEFONT")},
                           {QStringLiteral("Matrícula"), QStringLiteral("Vínculo"), QStringLiteral("Órgão"),
                            QStringLiteral("Lotação"), QStringLiteral("Cargo"), QStringLiteral("Setor"),
                            QStringLiteral("Departamento"), QStringLiteral("Fonte")});
    m_bondGrid->fixarLinhas(4);
    m_bondGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    gl->addWidget(m_showInactive);
    gl->addWidget(m_bondGrid);
    vl->addWidget(gradeBox);

    m_subTabs = new QTabWidget(vinculos);
    m_subTabs->setObjectName(QStringLiteral("PageControl2"));
    m_bondPages = new QTabWidget(m_subTabs);
    m_bondPages->setObjectName(QStringLiteral("PageControl3"));
    m_subTabs->addTab(m_bondPages, kAbaDadosVinculo);
    vl->addWidget(m_subTabs, 1);

    auto* basicos = new QWidget(m_bondPages);
    basicos->setObjectName(QStringLiteral("TabBasicos"));
    auto* gb = new QGridLayout(basicos);
    // A group with no box is skipped, so a description without that group just leaves its cell
    // empty. AlignTop keeps a short box from being stretched to the height of its row.
    auto add = [&](QGridLayout* g, const QString& grupo, int row, int col, int rowSpan = 1) {
        if (QGroupBox* box = grupos.value(grupo))
            g->addWidget(box, row, col, rowSpan, 1, Qt::AlignTop);
    };
    add(gb, kGruposBasicos[0], 0, 0);
    add(gb, kGruposBasicos[1], 1, 0);
    add(gb, kGruposBasicos[2], 2, 0);
    add(gb, kGruposBasicos[3], 0, 1, 2);
    add(gb, kGruposBasicos[4], 2, 1);
    gb->setRowStretch(4, 1);
    m_bondPages->addTab(basicos, kPaginaBasicos);

    auto* complementares = new QWidget(m_bondPages);
    complementares->setObjectName(QStringLiteral("TabComplementares"));
    auto* gc = new QGridLayout(complementares);
    add(gc, kGruposComplementares[0], 0, 0);
    add(gc, kGruposComplementares[1], 0, 1);
    add(gc, kGruposComplementares[2], 1, 1);
    add(gc, kGruposComplementares[3], 1, 0);
    gc->setRowStretch(2, 1);
    m_bondPages->addTab(complementares, kPaginaComplementares);
    m_ocorrencias = new OcorrenciasVinculo(env(), OcorrenciasVinculo::Variante::Funciona, m_bondPages);
    m_bondPages->addTab(m_ocorrencias, kPaginaOcorrencias);
    // The court, events and benefit pages are built for CE alone. Elsewhere the rest of the class
    // finds their pointers null, which is why the methods that use them test first.
    if (uf() == QLatin1String("CE")) {
        auto* tcm = new QWidget(m_subTabs);
        tcm->setObjectName(QStringLiteral("TabTcm"));
        auto* gt = new QGridLayout(tcm);
        // Two groups to a row: index 3, for example, goes to row 1, column 1.
        for (int i = 0; i < kGruposTcm.size(); ++i)
            if (QGroupBox* box = grupos.value(kGruposTcm[i]))
                gt->addWidget(box, i / 2, i % 2, Qt::AlignTop);
        gt->setRowStretch(3, 1);
        m_abaTcm = tcm;
        m_subTabs->addTab(tcm, kAbaTcm);
        m_eventos = new EventosConcedidos(env(), EventosConcedidos::Variante::Funciona, m_subTabs);
        m_subTabs->addTab(m_eventos, kAbaEventos);
        // The form cannot be left by its exit button while a granted event is being edited, as
        // that edit belongs to the page and not to a dataset of this form.
        connect(m_eventos, &EventosConcedidos::editandoMudou, this, [this](bool e) { BTNSair->setEnabled(!e); });
        // The benefit page: shown only for a bond type that asks for it.
        auto* beneficio = new QWidget(m_subTabs);
        beneficio->setObjectName(QStringLiteral("TabAposentados"));
        auto* gbn = new QGridLayout(beneficio);
        // Groups 0 and 1 stand side by side in row 0; a later one goes to row 1, column 0.
        for (int i = 0; i < kGruposBeneficio.size(); ++i)
            if (QGroupBox* box = grupos.value(kGruposBeneficio[i]))
                gbn->addWidget(box, i < 2 ? 0 : 1, i < 2 ? i : 0, Qt::AlignTop);
        gbn->setRowStretch(2, 1);
        m_abaBeneficio = beneficio;
        m_subTabs->addTab(beneficio, kAbaBeneficio);
        // Hidden until ajustarBeneficio finds a bond whose type asks for it.
        m_subTabs->setTabVisible(m_subTabs->indexOf(beneficio), false);
    }
    // Has to follow the building of the pages only in that the description's boxes exist; the
    // check boxes are added to the form layouts inside those boxes and move with them.
    montarFlags(nullptr);
    if (QGroupBox* b = grupos.value(kGruposBasicos[4]))
        b->setVisible(pa());

    m_tabs->addTab(vinculos, kAbaVinculos);
    // Connected after both tabs were added: a QTabWidget announces its first tab as current, and
    // onAbaMudou would otherwise run on a screen still being built.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { onAbaMudou(i); });
    connect(m_showInactive, &QCheckBox::toggled, this, [this] { run([this] { carregarVinculos(); }); });
    // Bound to the selection model the grid has now. Qt gives a view a new one whenever its model
    // is replaced, and this connection would not follow it.
    connect(m_bondGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { vinculoEscolhidoNaGrade(); });

    // The search box and the extra buttons beside the base's.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edPesquisa"));
    m_search->setProperty("tag", 1);
    m_search->setProperty("upperCase", QStringLiteral("false"));
    m_search->setMaxLength(7);
    // Digits only, up to 7, the length of a registration. The search runs at each change of the
    // text, so what arrives in pesquisaDigitada may be just the first digits.
    m_search->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), m_search));
    m_search->setPlaceholderText(QStringLiteral("Matrícula"));
    m_search->setMaximumWidth(110);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { pesquisaDigitada(t); });
    m_btnDependentes = new QPushButton(QStringLiteral("&Dependentes"), this);
    m_btnDependentes->setObjectName(QStringLiteral("BtnDependentes"));
    m_btnDependentes->setAutoDefault(true);
    connect(m_btnDependentes, &QPushButton::clicked, this, [this] { BtnDependentesClick(); });
    // The one-off correction of every person's CPF and mother's name: kept, never shown.
    m_btnCorrigir = new QPushButton(QStringLiteral("Corrigir"), this);
    m_btnCorrigir->setObjectName(QStringLiteral("BtnCorrigir"));
    m_btnCorrigir->hide();
    connect(m_btnCorrigir, &QPushButton::clicked, this, [this] {
        run([this] {
            CorrigirCpfEMae(dm().VADIravid);
            dm().commitRetaining();
        });
    });
    // Inserting at count() appends, so the three widgets end up to the right of the base's buttons
    // in this order. If the base's panel has another kind of layout, the button and the box go
    // under the data area, without the label.
    if (auto* row = qobject_cast<QHBoxLayout*>(PnlBaseBotoes->layout())) {
        row->insertWidget(row->count(), m_btnDependentes);
        row->insertWidget(row->count(), new QLabel(QStringLiteral("Matrícula:"), this));
        row->insertWidget(row->count(), m_search);
    } else {
        area->addWidget(m_btnDependentes);
        area->addWidget(m_search);
    }

    // The bonds tab's pop-up: shortcuts to the registers its codes come from.
    m_popup = new QMenu(this);
    // One menu entry: its caption, the code under which the register is opened and the class of
    // its form, the last two handed on to abrirCadastro.
    struct Atalho
    {
        const char* caption;
        const char* code;
        const char* formClass;
    };
    const Atalho atalhos[] = {
        {"Cadastrar Lotação", "T2367001", "TfLotacao"},
        {"Cadastra Órgão", "T2367601", "TfOrgao"},
        {"Cadastrar Unidade Orçamentária", "T2368401", "TFrmUnidOrc"},
        {"Cadastrar Cargo", "T2367501", "TfCargos"},
        {"Cadastrar Departamento", "T2367701", "TfDepartamento"},
        {"Cadastrar Vínculo", "T2368601", "TFrmVinculos"},
        {"Cadastrar Nível Salarial", "T2368701", "TFrmNiveisSalariais"},
        {"Cadastrar Setor", "T2367101", "TfSetor"},
        {"Cadastrar Fonte", "T2367201", "TfFonte"},
    };
    // The class and code are copied into QString objects because the action keeps them long after
    // this table is gone.
    for (const Atalho& a : atalhos) {
        const QString formClass = QString::fromLatin1(a.formClass);
        const QString code = QString::fromLatin1(a.code);
        m_popup->addAction(QString::fromUtf8(a.caption), this, [this, formClass, code] { abrirCadastro(formClass, code); });
    }
    vinculos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vinculos, &QWidget::customContextMenuRequested, this,
            [this, vinculos](const QPoint& p) { m_popup->popup(vinculos->mapToGlobal(p)); });
    // The grid has its own menu policy, so a click on it does not reach the handler of the page. A
    // scroll area reports the position in viewport coordinates, hence the mapping through
    // viewport().
    connect(m_bondGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_bondGrid->viewport()->mapToGlobal(p)); });

    // F2 on the sector first needs the organ (this filter runs before the generic one).
    if (QWidget* setor = control(QStringLiteral("SETOR"), kFonteVinculo))
        setor->installEventFilter(this);
}

// Creates one check box per entry of kFlags and puts it in the form layout of the box it belongs
// to. The target box is found through a field known to live there, so moving AGENT_NOCIV, PROCESSA
// or CONTA to another group moves the flags with it.
void TfFunciona::montarFlags(QWidget*)
{
    // The flags sit in the groups of their page; the description's boxes hold form layouts.
    auto formDe = [this](const QString& field) -> QFormLayout* {
        QWidget* w = control(field, kFonteVinculo);
        // Gives null when the field has no control, stands in no group box, or the box is not laid
        // out as a form.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(p))
                return qobject_cast<QFormLayout*>(box->layout());
        return nullptr;
    };
    QFormLayout* destinos[] = {formDe(QStringLiteral("AGENT_NOCIV")), formDe(QStringLiteral("PROCESSA")),
                               formDe(QStringLiteral("CONTA"))};
    for (const Flag& f : kFlags) {
        auto* c = new QCheckBox(QString::fromUtf8(f.caption), this);
        c->setObjectName(QStringLiteral("CB") + QString::fromLatin1(f.column));
        // The boxes are not bound to the data and start locked; the handler of the bond's state
        // changes opens them during an edit.
        c->setEnabled(false);
        m_flags.insert(QString::fromLatin1(f.column), c);
        // A flag without a target layout is still created and kept in m_flags, so mostrarFlags and
        // telaVinculo work on it just the same.
        if (QFormLayout* form = destinos[f.where])
            form->addRow(c);
    }
    // Hidden but still filled and read, so a bond's stored INFSEFIP goes through a save with the
    // value it had when shown.
    m_flags.value(QStringLiteral("INFSEFIP"))->hide();
    // The fixed own-pension base shows only while it is fixed.
    QCheckBox* fixar = m_flags.value(QStringLiteral("FIXAR_BASE_PM"));
    // The label is a separate widget of the form layout and has to be hidden with the field, or a
    // caption without an input would remain.
    auto mostrarBase = [this, fixar] {
        if (QWidget* base = control(QStringLiteral("BASE_PM"), kFonteVinculo)) {
            base->setVisible(fixar->isChecked());
            if (auto* form = qobject_cast<QFormLayout*>(base->parentWidget()->layout()))
                if (QWidget* label = form->labelForField(base))
                    label->setVisible(fixar->isChecked());
        }
    };
    connect(fixar, &QCheckBox::toggled, this, mostrarBase);
    // Called once by hand because toggled is not emitted for a box that is already unchecked.
    mostrarBase();
}

void TfFunciona::montarFoto(QWidget* holder)
{
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    m_painelFoto = new PainelFoto(holder);
    // Goes through a lambda instead of copying the function, so an escolherFoto replaced later is
    // the one used. An empty one counts as no file chosen.
    m_painelFoto->escolherFoto = [this] { return escolherFoto ? escolherFoto() : QString(); };
    l->addWidget(m_painelFoto);
    connect(m_painelFoto, &PainelFoto::botaoClicado, this, [this] { BtnFotoClick(); });
}

void TfFunciona::ordemTabulacao()
{
    // Along each group, in the description's order, group after group as the tabs show them.
    QWidget* previous = nullptr;
    // Walks the groups in the order given and, within a group, the fields in the order of the
    // description, linking each control to the one before it. previous is shared between calls:
    // for fields A, B in one call and C in the next, the links are A to B and B to C, unless
    // previous is cleared in between.
    auto chain = [&](const QStringList& groups) {
        for (const QString& g : groups)
            for (const auto& f : description().fields) {
                if (f.group != g)
                    continue;
                QWidget* w = control(f.field, f.source);
                if (!w)
                    continue;
                if (previous)
                    setTabOrder(previous, w);
                previous = w;
                // ATIVO and CONTRA_CHEQUE are not fields of the description, so the loop would
                // pass them by; they are slotted in right after the field they stand next to.
                if (g == kGruposBasicos[0] && f.field == QLatin1String("MOTIV_AFAST"))
                    if (QCheckBox* c = m_flags.value(QStringLiteral("ATIVO"))) {
                        setTabOrder(previous, c);
                        previous = c;
                    }
                if (g == kGruposBasicos[1] && f.field == QLatin1String("TIPO_CONTA"))
                    if (QCheckBox* c = m_flags.value(QStringLiteral("CONTRA_CHEQUE"))) {
                        setTabOrder(previous, c);
                        previous = c;
                    }
            }
    };
    chain({kGruposPessoa[0], kGruposPessoa[2], kGruposPessoa[1], kGruposPessoa[3]});
    // Clearing previous starts a separate chain for the next page instead of linking it to the
    // last control of the page before.
    previous = nullptr;
    chain(kGruposBasicos);
    previous = nullptr;
    chain({kGruposComplementares[0]});
    // The flags of box 0 follow the first complementary group, and the call below goes on from the
    // last of them because previous is not cleared.
    for (const Flag& f : kFlags)
        if (f.where == 0) {
            QCheckBox* c = m_flags.value(QString::fromLatin1(f.column));
            setTabOrder(previous, c);
            previous = c;
        }
    chain({kGruposComplementares[1], kGruposComplementares[2], kGruposComplementares[3]});
}

// Attaches the typing rules to controls that already exist, so it must run after montarTela. A
// field without a control, or whose control is not a line edit, is left without its rule and
// without complaint.
void TfFunciona::ligarRegrasDeDigitacao()
{
    auto edit = [this](const char* field, int source) {
        return qobject_cast<QLineEdit*>(control(QString::fromLatin1(field), source));
    };
    if (auto* e = edit("SEXO", kFontePessoa)) {
        e->setValidator(somente(QStringLiteral("FMfm"), e));
        e->setProperty("upperCase", QStringLiteral("true"));
    }
    if (auto* e = edit("ALVARA_16ANOS", kFontePessoa))
        e->setValidator(somente(QStringLiteral("SNsn"), e));
    if (auto* e = edit("PROCESSA", kFonteVinculo))
        e->setValidator(somente(QStringLiteral("SNsn"), e));
    // The letter X is allowed as a check character. The length is taken from the control at this
    // moment: with a maxLength of 12 the pattern becomes [0-9Xx]{0,12}, and a later change of
    // maxLength would not alter it.
    for (const char* f : {"AGENCIA", "CONTA"})
        if (auto* e = edit(f, kFonteVinculo))
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9Xx]{0,%1}").arg(e->maxLength())), e));
    // Bank and account are padded with zeros on leaving; the branch keeps its check character.
    for (auto [field, width] : {std::pair{"BANCO", 3}, std::pair{"AGENCIA", 5}, std::pair{"CONTA", 12}})
        if (auto* e = edit(field, kFonteVinculo)) {
            // Copies for the lambda, which runs long after the loop variables are gone. The width
            // itself is not passed on: 3, 5 and 12 just select the padding function for bank,
            // branch or account.
            const QString name = QString::fromLatin1(field);
            const int w = width;
            connect(e, &QLineEdit::editingFinished, this, [this, name, w] {
                ds::Dataset* d = dataset(kFonteVinculo);
                if (!d || !d->isEditing())
                    return;
                run([&] {
                    ds::Field& f = d->fieldByName(name);
                    const QString typed = f.asString().toUpper();
                    const QString padded = w == 3 ? employees::BancoGravado(typed)
                        : w == 5                  ? employees::AgenciaGravada(typed)
                                                  : employees::ContaGravada(typed);
                    // Compares with the text before toUpper, so a lower-case x is also rewritten.
                    // An unchanged value is not set again, which spares a needless change of the
                    // record.
                    if (padded != f.asString())
                        f.setAsString(padded);
                    // The branch the clerk typed is the registered one, its check character with it.
                    if (w == 5)
                        employees::GravarDigitoAgencia(*d, true);
                });
            });
        }
    // Esc empties these fields (the form's Esc is not run); Delete empties a date field.
    for (const char* f : {"PIS_PASEP", "RG", "DATA_EMISS_CTPS"})
        if (QWidget* w = control(QString::fromLatin1(f), kFontePessoa))
            w->installEventFilter(this);
    // Covers the date fields of every source, not just the person's. A field already given the
    // filter above may come by again; Qt then moves the filter instead of adding a second one.
    for (const auto& f : description().fields)
        if (f.kind == registers::ControlKind::Date)
            if (QWidget* w = control(f.field, f.source))
                w->installEventFilter(this);
    // Checks on leaving a field: they warn and put the cursor back; they never block the save.
    for (auto [field, source] : {std::pair{"CPF", kFontePessoa}, std::pair{"CPFCONJUGE", kFontePessoa},
                                 std::pair{"PIS_PASEP", kFontePessoa}, std::pair{"T_ELEITOR", kFontePessoa},
                                 std::pair{"CONTA", kFonteVinculo}, std::pair{"SETOR", kFonteVinculo},
                                 std::pair{"MATRICULA_EXSERV", kFonteBeneficio}})
        if (auto* e = edit(field, source)) {
            const QString name = QString::fromLatin1(field);
            const int src = source;
            // Qt calls the slots of a signal in the order they were connected, so for CONTA the
            // padding set up earlier has run by the time the check reads the field.
            connect(e, &QLineEdit::editingFinished, this, [this, name, src] { verificarAoSair(name, src); });
        }
    // For the warning about foreigners, which eventFilter gives when the focus leaves this field.
    if (QWidget* nac = control(QStringLiteral("NACIONALIDADE"), kFontePessoa))
        nac->installEventFilter(this);
    // The name fields beside the codes take no typing (they are labels); the lists take none either.
    for (const char* f : {"NACIONALIDADE", "CAPCIVIL"})
        if (auto* c = qobject_cast<QComboBox*>(control(QString::fromLatin1(f), kFontePessoa)))
            c->setEditable(false);
}

// Checks one field as the cursor leaves it. Documents are handed to VerificarDocumentoAoSair, the
// former servant's registration is rewritten in its stored form, and account and sector may
// produce a warning that is shown at the end.
void TfFunciona::verificarAoSair(const QString& field, int source)
{
    ds::Dataset* d = dataset(source);
    // A message box or a returned focus makes the field lose the cursor again and would start the
    // check anew; m_verificando stops that second round. Nothing is checked while the record is
    // merely shown.
    if (m_verificando || !d || !d->isEditing())
        return;
    m_verificando = true;
    // Kept outside the block so that the message and the return of the focus come after the
    // database work is done.
    std::optional<QString> aviso;
    run([&] {
        const QString valor = d->fieldByName(field).asString().trimmed();
        auto de = [d](const char* f) { return d->fieldByName(QString::fromLatin1(f)).asString().trimmed(); };
        if (source == kFontePessoa && DocumentoVerificado(field)) {
            if (!VerificarDocumentoAoSair(*d, field, messages()))
                focusField(field, source);
        } else if (field == QLatin1String("MATRICULA_EXSERV")) {
            // The former servant's registration is stored padded to 7.
            const QString gravada = employees::MatriculaExServidor(valor);
            // Compared with the field's own text and not with the trimmed copy, so a value that
            // differs just by spaces is stored again too.
            if (gravada != d->fieldByName(field).asString())
                d->fieldByName(field).setAsString(gravada);
        } else if (field == QLatin1String("CONTA")) {
            // Only a typed account, and once per value: the operator may go and change the bank;
            // the save checks it again.
            if (!valor.isEmpty() && valor != m_contaAvisada) {
                // The value is remembered only when it raised a warning. The same account left
                // twice warns once; after a change to another bad account the warning comes again.
                aviso = employees::VerificarContaBB(de("BANCO"), valor);
                if (aviso)
                    m_contaAvisada = valor;
            }
        } else if (field == QLatin1String("SETOR")) {
            if (!valor.isEmpty())
                aviso = employees::VerificarSetorOrgao(FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv), valor,
                                                       de("ORGAO"));
        }
    });
    if (aviso) {
        messages().show(data::kAppTitle, *aviso, data::MessageSink::Icon::Warning);
        focusField(field, source);
    }
    m_verificando = false;
}

void TfFunciona::showEvent(QShowEvent* e)
{
    // Taken before the base runs, while m_mostrada still tells whether the form was ever shown.
    // Position, first tab and focus are set on the first showing alone, so hiding and showing the
    // form again leaves them as the operator had them.
    const bool primeira = !m_mostrada;
    TfrmCadastro::showEvent(e);
    if (!primeira)
        return;
    m_mostrada = true;
    move(10, 10);
    m_tabs->setCurrentIndex(0);
    BTNnovo->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------ state

bool TfFunciona::abaPessoa() const
{
    return m_tabs->currentIndex() == 0;
}

bool TfFunciona::editandoPessoa() const
{
    ds::Dataset* d = dataset(kFontePessoa);
    return d && d->isEditing();
}

// No bond dataset counts as not editing, as in editandoPessoa.
bool TfFunciona::editandoVinculo() const
{
    ds::Dataset* d = dataset(kFonteVinculo);
    return d && d->isEditing();
}

QLabel* TfFunciona::foto() const
{
    return m_painelFoto->foto();
}

QPushButton* TfFunciona::btnFoto() const
{
    return m_painelFoto->botao();
}

// Gives null for a column that is not in kFlags.
QCheckBox* TfFunciona::flag(const QString& column) const
{
    return m_flags.value(column);
}

// ------------------------------------------------------------ tabs

void TfFunciona::irParaAba(int index)
{
    // Goes through the currentChanged signal, so onAbaMudou may put the old tab back. A caller
    // that depends on the move has to ask abaPessoa afterwards, as BTNLocalizarClick does. Asking
    // for the tab already in front raises no signal and reloads nothing.
    m_tabs->setCurrentIndex(index);
}

void TfFunciona::onAbaMudou(int index)
{
    // Putting the old tab back raises the signal again; without this test the return would be
    // handled as a change made by the operator and reload the page.
    if (m_revertingTab)
        return;
    auto voltar = [this](int to) {
        m_revertingTab = true;
        m_tabs->setCurrentIndex(to);
        m_revertingTab = false;
    };
    // The bonds need a person that is not being edited; the person waits while a bond is edited.
    if (index == 1 && (editandoPessoa() || m_pessoa < 0)) {
        voltar(0);
        return;
    }
    if (index == 0 && editandoVinculo()) {
        voltar(1);
        return;
    }
    // Reached by accepted moves only, so after a refusal the source index still points to the
    // record being edited.
    m_currentTab = index;
    IndiceDataSource = index == 0 ? kFontePessoa : kFonteVinculo;
    if (index == 1) {
        // The bonds are read each time the tab is opened, since the person may have changed
        // meanwhile; mostrarPessoa does not load them.
        run([this] { carregarVinculos(); });
        m_subTabs->setCurrentIndex(0);
        m_bondPages->setCurrentIndex(0);
    } else {
        mostrarPessoaAtual();
    }
    // Comes last because the buttons depend on both the new source index and the records just
    // loaded.
    refreshState();
}

// ------------------------------------------------------------ person

void TfFunciona::abrirPessoaMaior()
{
    run([this] {
        const db::Value maior =
            db::scalar(dm().VADIravid, QStringLiteral("SELECT MAX(MATRICULA) FROM FUNCIONARIO"));
        // MAX gives null on an empty table. The query is still opened, with a null number that
        // matches no row, so the dataset is active and a first person can be inserted.
        if (maior.isNull()) {
            ds::Dataset& d = *dataset(kFontePessoa);
            d.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
            d.setParam(QStringLiteral("MATRICULA"), db::Value());
            d.open();
            m_pessoa = -1;
            limparTela();
            return;
        }
        mostrarPessoa(maior.toInt());
    });
}

// Opens the person dataset on one number and tells whether it was found. When it was not, m_pessoa
// becomes -1 and the screen is cleared, so a caller must not assume that the person shown before
// is still there.
bool TfFunciona::mostrarPessoa(qint64 numero)
{
    bool achou = false;
    run([&] {
        ds::Dataset& d = *dataset(kFontePessoa);
        d.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        d.setParam(QStringLiteral("MATRICULA"), db::Value(std::int64_t(numero)));
        d.open();
        achou = !d.isEmpty();
        m_pessoa = achou ? numero : -1;
        if (!achou)
            limparTela();
        // Also runs for an unknown number: with no row the title falls back to the form's caption
        // and the fields that depend on the person take their default visibility.
        mostrarPessoaAtual();
    });
    return achou;
}

void TfFunciona::abrirComManutencao(const calculation::ManutencaoFolha& manutencao)
{
    // The person tab comes first because mostrarPessoa does not reload the bonds. If the
    // maintenance form has no current person, the one already shown stays.
    irParaAba(0);
    if (const std::optional<std::int64_t> pessoa = manutencao.pessoaAtual())
        mostrarPessoa(*pessoa);
}

void TfFunciona::atualizarTitulo()
{
    // The title names the person shown: the one browsed or being edited; a new record, not yet
    // named, shows the form's caption alone (never the name of the person shown before it).
    ds::Dataset* d = dataset(kFontePessoa);
    const bool nova = d && d->state() == ds::DatasetState::Insert;
    const QString nome = d && d->isActive() && !d->isEmpty() && !nova
                             ? d->fieldByName(QStringLiteral("NOME")).asString().trimmed()
                             : QString();
    setWindowTitle(nome.isEmpty() ? description().caption
                                  : QStringLiteral("Cadastro de Funcionários - FUNCIONÁRIO: ") + nome);
}

void TfFunciona::marcarExigidosSefip()
{
    // Fully qualified because the member of the same name hides the free function, and an
    // unqualified call would find the member, which takes no arguments.
    employees::forms::marcarExigidosSefip(*this, dm().VADIravid, kFontePessoa);
}

// Redraws what is derived from the person record and not bound to it: title, SEFIP marks, photo,
// fields shown by condition and names beside the codes. It reads the dataset as it stands and
// opens nothing.
void TfFunciona::mostrarPessoaAtual()
{
    atualizarTitulo();
    run([this] { marcarExigidosSefip(); });
    mostrarFoto();
    ajustarVisiveisPessoa();
    refreshNames(kFontePessoa);
}

void TfFunciona::limparTela()
{
    // -1 is the mark for no person: onAbaMudou then keeps the bonds tab closed and
    // BtnDependentesClick refuses to open the dependants.
    m_pessoa = -1;
    if (m_bondList->isActive())
        m_bondList->close();
    mostrarFlags();
    m_painelFoto->foto()->setPixmap(QPixmap());
}

void TfFunciona::ajustarVisiveisPessoa()
{
    ds::Dataset* d = dataset(kFontePessoa);
    // Without a row every value reads as empty, which gives the layout of a person who is not a
    // foreigner.
    auto valor = [d](const char* f) {
        return d && d->isActive() && !d->isEmpty() ? d->fieldByName(QString::fromLatin1(f)).asString() : QString();
    };
    auto mostrar = [this](const char* field, bool on) {
        QWidget* w = control(QString::fromLatin1(field), kFontePessoa);
        if (!w)
            return;
        // A control standing in a panel whose name ends in "Painel" is hidden through that panel,
        // so whatever shares the panel goes too. The label belongs to the row of the form layout,
        // and that row is the panel, not the control.
        QWidget* row = w->parentWidget() && w->parentWidget()->objectName().endsWith(QLatin1String("Painel"))
            ? w->parentWidget()
            : w;
        row->setVisible(on);
        if (auto* form = qobject_cast<QFormLayout*>(row->parentWidget()->layout()))
            if (QWidget* label = form->labelForField(row))
                label->setVisible(on);
    };
    const QString nac = valor("NACIONALIDADE");
    // Codes beginning with 1 count as not foreign, and so does an empty one. For example "10"
    // shows the place of birth, while "20" hides it and shows the foreign city and country.
    const bool estrangeiro = !nac.isEmpty() && !nac.startsWith(QLatin1Char('1'));
    mostrar("CD_NATURALIDADE", !estrangeiro);
    mostrar("CID_NASC_ESTRANGEIRO", estrangeiro);
    mostrar("PAIS_ESTRANGEIRO", estrangeiro);
    mostrar("RELIGIAO_CULTO_OUTRO", valor("RELIGIAO_CULTO").trimmed() == QLatin1String("7"));
    mostrar("SIT_IMOVEL_OUTROS", valor("SIT_IMOVEL").trimmed() == QLatin1String("4"));
}

void TfFunciona::mostrarFoto()
{
    m_painelFoto->mostrar(dataset(kFontePessoa));
}

void TfFunciona::BtnFotoClick()
{
    run([this] {
        // Tested here as well as through the disabled button, since the photo is changed in the
        // record and needs it in edit.
        if (editandoPessoa())
            m_painelFoto->trocar(*dataset(kFontePessoa), messages());
    });
}

// Hands the record to employees::SalvarPessoa together with the texts shown in two lists and the
// form check as a callback. A refusal that names a field puts the cursor on it; the result tells
// the caller whether the person was stored.
bool TfFunciona::salvarPessoa()
{
    ds::Dataset& d = *dataset(kFontePessoa);
    // The text shown in the list is passed, not the stored code; a control that is not a combo box
    // gives an empty text.
    auto texto = [this](const char* field) {
        auto* c = qobject_cast<QComboBox*>(control(QString::fromLatin1(field), kFontePessoa));
        return c ? c->currentText() : QString();
    };
    const employees::TelaPessoa tela{texto("ESTADO_CIVIL"), texto("GRAU_INSTRUCAO")};
    employees::PassosPessoa passos;
    passos.validarFormulario = [this, &d] {
        return validarFormulario(d, {QStringLiteral("MATRICULA")});
    };
    const employees::ResultadoSalvar r = employees::SalvarPessoa(dm().VADIravid, d, tela, today(), messages(), passos);
    if (!r.salvo) {
        if (r.recusa && !r.recusa->campo.isEmpty())
            focusField(r.recusa->campo, kFontePessoa);
        return false;
    }
    // The saved person is current by its own number (another operator may hold a higher one).
    m_pessoa = r.chave;
    mostrarPessoaAtual();
    BTNnovo->setFocus(Qt::OtherFocusReason);
    return true;
}

// Goes from refusal to deletion in fixed order: bonds first, then the permission, then the
// question. The operator is thus not asked to confirm a delete that would be refused anyway.
void TfFunciona::excluirPessoa()
{
    ds::Dataset& d = *dataset(kFontePessoa);
    if (d.isEmpty())
        return;
    const qint64 numero = d.fieldByName(QStringLiteral("MATRICULA")).asInt();
    // Bonds and pay rows would point at no one.
    if (employees::PessoaTemVinculos(dm().VADIravid, numero)) {
        messages().show(data::kAppTitle, employees::kMsgPessoaComVinculos, data::MessageSink::Icon::Warning);
        return;
    }
    if (!context().gate->checarpermissoes(context().codigoform, QStringLiteral("EXCLUIR")))
        return;
    if (!question().askYesNo(kTitulo, QStringLiteral("Deseja realmente excluir esse registro ?")))
        return;
    d.remove();
    // Commits at once and keeps the transaction in use. The person with the highest number is
    // shown next, or the cleared screen when the table is now empty.
    dm().commitRetaining();
    abrirPessoaMaior();
}

// ------------------------------------------------------------ bonds

void TfFunciona::carregarVinculos()
{
    // Loads all the bonds the check box admits into the bond dataset, in order of CODIGO, while
    // the grid lists them by registration and leaves out those lacking a code. The first row of
    // one is therefore not always the first row of the other, and the grid is moved to the bond
    // shown.
    ds::Dataset& v = *dataset(kFonteVinculo);
    v.setSql(m_showInactive->isChecked()
                 ? QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO VF WHERE CD_FUNCIONA = :CD_FUNCIONA "
                                  "ORDER BY CODIGO")
                 : QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO VF WHERE CD_FUNCIONA = :CD_FUNCIONA "
                                  "AND VF.ATIVO = 'S' ORDER BY CODIGO"));
    v.setParam(QStringLiteral("CD_FUNCIONA"), db::Value(std::int64_t(m_pessoa)));
    v.open();
    recarregarGrade();
    // The grid's row of the bond shown, when the grid lists it.
    if (!v.isEmpty())
        m_bondList->locate(QStringLiteral("MATRICULA"), v.fieldByName(QStringLiteral("MATRICULA")).value());
    // Also brings the court, benefit, occurrence and event pages to this bond, through
    // mostrarCompanheiros.
    mostrarFlags();
    refreshNames(kFonteVinculo);
    // With no bond the SAGRES-PA record is opened on an empty registration, which clears what the
    // previous bond had left there.
    if (pa())
        abrirSagresPa(v.isEmpty() ? QString() : v.fieldByName(QStringLiteral("MATRICULA")).asString(), false);
}

void TfFunciona::recarregarGrade()
{
    // Reopening the list moves the grid's current row, and each move would make
    // vinculoEscolhidoNaGrade load a bond. The mark holds it back until the list is ready.
    m_carregandoGrade = true;
    m_bondList->setParam(QStringLiteral("CD_FUNCIONA"), db::Value(std::int64_t(m_pessoa)));
    // With S the query's second condition is true for every bond, so inactive ones are listed too;
    // with N only those with ATIVO = 'S' remain.
    m_bondList->setParam(QStringLiteral("TODOS"), db::Value(m_showInactive->isChecked() ? "S" : "N"));
    m_bondList->open();
    m_carregandoGrade = false;
}

void TfFunciona::vinculoEscolhidoNaGrade()
{
    // Ignores moves made while the list is being loaded, and leaves a bond in edit alone, since
    // reopening its dataset would take the record away from under the operator.
    if (m_carregandoGrade || editandoVinculo() || !m_bondList->isActive() || m_bondList->isEmpty())
        return;
    run([this] {
        const db::Value matricula = m_bondList->fieldByName(QStringLiteral("MATRICULA")).value();
        ds::Dataset& v = *dataset(kFonteVinculo);
        // Skips the reading only when the dataset holds this bond and nothing else. After
        // carregarVinculos it may hold several and stand on the right one; it is still reopened,
        // so that it ends up on the chosen bond alone.
        if (!v.isEmpty() && v.fieldByName(QStringLiteral("MATRICULA")).value().toString() == matricula.toString()
            && v.recordCount() == 1)
            return;
        v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        v.setParam(QStringLiteral("MATRICULA"), matricula);
        v.open();
        mostrarFlags();
        refreshNames(kFonteVinculo);
        if (pa())
            abrirSagresPa(matricula.toString(), false);
    });
}

// Runs the payroll step for a saved bond and then reopens the bond dataset on the registration
// given. The parameters come from the maintenance form when m_ativacao can supply one, and from a
// null pointer otherwise.
void TfFunciona::atualizarFolhaDoVinculo(const QString& matricula, bool incluir)
{
    ds::Dataset& v = *dataset(kFonteVinculo);
    AtualizarFolhaDoVinculo(env(), this, messages(), question(), m_ativacao, v, incluir,
                            employees::ParametrosAtivacao::primeiroCadastro(
                                m_ativacao.manutencao ? m_ativacao.manutencao() : nullptr));
    // A computation leaves the bond dataset on that bond alone: show the saved bond.
    v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
    v.setParam(QStringLiteral("MATRICULA"), db::Value(matricula));
    v.open();
}

// Fills the check boxes from the record, as they are not bound to it. This has to run after each
// reopening of the bond: telaVinculo reads the boxes at save time, and stale ones would be written
// into the wrong bond.
void TfFunciona::mostrarFlags()
{
    ds::Dataset* v = dataset(kFonteVinculo);
    const bool linha = v && v->isActive() && !v->isEmpty();
    employees::TelaVinculo t;
    if (linha)
        t = employees::TelaDoVinculo(*v);
    else
        t.ativo = false;
    // Pairs each column of kFlags with its member of TelaVinculo; telaVinculo does the same in the
    // other direction, and the two lists must agree. A box missing here keeps its former tick.
    const std::pair<const char*, bool> estados[] = {
        {"APOSENTADO", t.aposentado}, {"PINSS", t.naoDescontaInss}, {"PIRRF", t.naoDescontaIrrf},
        {"CONTRA_CHEQUE", t.semConta}, {"ATIVO", t.ativo}, {"INSS_BRUTO_2VINCULOS", t.inssTodosVinculos},
        {"IRRF_BRUTO_2VINCULOS", t.irrfTodosVinculos}, {"DEDUZIR_IR_OUTROVINC", t.deduzirIrOutroVinculo},
        {"NIVEL", t.naoCalculaSF}, {"FIXAR_BASE_PM", t.fixarBasePm}, {"SAL_PROP_CH", t.salarioProporcional},
        {"OPT_PM", t.optPm}, {"INFSEFIP", t.naoInformarGfip}};
    for (const auto& [column, on] : estados)
        if (QCheckBox* c = m_flags.value(QString::fromLatin1(column)))
            c->setChecked(on);
    // Loading the companion records cancels edits in progress on them. While a bond is being
    // edited, as when copiarVinculoAnterior calls this, they are left as they are.
    if (!linha || !v->isEditing())
        mostrarCompanheiros();
}

void TfFunciona::mostrarCompanheiros()
{
    ds::Dataset* v = dataset(kFonteVinculo);
    const bool linha = v && v->isActive() && !v->isEmpty();
    // Empty when there is no bond; the pages below are then opened on nothing, which clears them.
    const QString matricula = linha ? v->fieldByName(QStringLiteral("MATRICULA")).asString().trimmed() : QString();
    // m_manterTcm is set by salvarVinculo when an incomplete court record was left in edit;
    // opening it here would cancel what was typed.
    if (m_abaTcm && !m_manterTcm)
        abrirTcm(matricula, false);
    ajustarGruposTcm();
    if (m_abaBeneficio) {
        // Must come before the opening, because it works out m_grupoBeneficio for this bond. With
        // no benefit group the dataset is opened on an empty registration instead of the bond's.
        ajustarBeneficio();
        employees::AbrirBeneficio(*dataset(kFonteBeneficio),
                                  m_grupoBeneficio == employees::GrupoBeneficio::Nenhum ? QString() : matricula);
        refreshNames(kFonteBeneficio);
    }
    if (m_ocorrencias)
        m_ocorrencias->carregar(matricula);
    if (m_eventos) {
        // On the maintenance form's current event when its pay row is this bond's.
        std::optional<std::int64_t> evento;
        // The event is passed on only if the maintenance form's current pay row has this very
        // registration; otherwise evento stays empty and no event is named.
        if (const calculation::ManutencaoFolha* m = m_ativacao.manutencao ? m_ativacao.manutencao() : nullptr)
            if (!matricula.isEmpty() && m->matriculaAtual().trimmed() == matricula)
                evento = m->eventoAtual();
        m_eventos->carregar(matricula, linha ? v->fieldByName(QStringLiteral("CD_FUNCIONA")).asInt() : 0, evento);
    }
}

// Reads the screen for the save, the reverse of mostrarFlags. The check boxes are the source, not
// the record, so a tick counts before it has been written. The codes at the end come from the bond
// dataset, which must be open.
employees::TelaVinculo TfFunciona::telaVinculo() const
{
    auto on = [this](const char* column) {
        // A column without a box counts as unticked.
        QCheckBox* c = m_flags.value(QString::fromLatin1(column));
        return c && c->isChecked();
    };
    employees::TelaVinculo t;
    t.aposentado = on("APOSENTADO");
    t.naoDescontaInss = on("PINSS");
    t.naoDescontaIrrf = on("PIRRF");
    t.semConta = on("CONTRA_CHEQUE");
    t.ativo = on("ATIVO");
    t.inssTodosVinculos = on("INSS_BRUTO_2VINCULOS");
    t.irrfTodosVinculos = on("IRRF_BRUTO_2VINCULOS");
    t.deduzirIrOutroVinculo = on("DEDUZIR_IR_OUTROVINC");
    t.naoCalculaSF = on("NIVEL");
    t.fixarBasePm = on("FIXAR_BASE_PM");
    t.salarioProporcional = on("SAL_PROP_CH");
    t.optPm = on("OPT_PM");
    t.naoInformarGfip = on("INFSEFIP");
    // The shown text of the list is taken, as in salvarPessoa; the member keeps its default if the
    // control is no combo box.
    if (auto* c = qobject_cast<QComboBox*>(control(QStringLiteral("AGENT_NOCIV"), kFonteVinculo)))
        t.agenteNocivo = c->currentText();
    const ds::Dataset* v = dataset(kFonteVinculo);
    t.codAdm = v->fieldByName(QStringLiteral("COD_ADM")).asString().trimmed();
    t.codDeslig = v->fieldByName(QStringLiteral("COD_DESLIG")).asString().trimmed();
    return t;
}

// Opens the SAGRES-PA record of a registration and, when asked, puts it in edit. An edit left over
// from another bond is cancelled first, so it cannot be stored under the new one.
void TfFunciona::abrirSagresPa(const QString& matricula, bool editar)
{
    ds::Dataset* s = dataset(kFonteSagresPa);
    if (!s)
        return;
    if (s->isEditing())
        s->cancel();
    // A null parameter matches no row, so an empty registration opens an empty dataset. Together
    // with editar this is how novoVinculo obtains a new record.
    s->setParam(QStringLiteral("MATRICULA"), matricula.isEmpty() ? db::Value() : db::Value(matricula));
    s->open();
    if (!editar)
        return;
    // A bond stored earlier may still have no record of its own; one is then added, otherwise the
    // existing one is edited.
    if (s->isEmpty())
        s->append();
    else
        s->edit();
}

void TfFunciona::ajustarGruposTcm()
{
    if (!m_abaTcm)
        return;
    // The dismissal act only with the bond's dismissal date and code; the re-entry with its date.
    const ds::Dataset* v = dataset(kFonteVinculo);
    const bool linha = v && v->isActive() && !v->isEmpty();
    const bool data = linha && !v->fieldByName(QStringLiteral("DATA_DESLIG")).isNull();
    const bool codigo = linha && !v->fieldByName(QStringLiteral("COD_DESLIG")).asString().trimmed().isEmpty();
    // The boxes are found by title, so the captions in kGruposTcm must be the ones on the screen.
    // A dismissal date without a code shows group 4 and hides group 3; date and code show both; no
    // date hides both.
    for (QGroupBox* box : m_abaTcm->findChildren<QGroupBox*>()) {
        if (box->title() == kGruposTcm[3])
            box->setVisible(data && codigo);
        else if (box->title() == kGruposTcm[4])
            box->setVisible(data);
    }
}

bool TfFunciona::abaBeneficioVisivel() const
{
    // False as well when the page was not built, so F11 needs no test of its own.
    return m_abaBeneficio && m_subTabs->isTabVisible(m_subTabs->indexOf(m_abaBeneficio));
}

// Looks up the benefit group of the bond's type, which may query the database, and keeps it in
// m_grupoBeneficio. The page, the opening of the benefit record and its saving all go by that
// member, so it must be refreshed whenever the bond or its type changes.
void TfFunciona::ajustarBeneficio()
{
    if (!m_abaBeneficio)
        return;
    const ds::Dataset* v = dataset(kFonteVinculo);
    const bool linha = v && v->isActive() && !v->isEmpty();
    m_grupoBeneficio = linha ? employees::GrupoBeneficioDoTipo(dm().VADIravid,
                                                               v->fieldByName(QStringLiteral("VINCULO")).asString())
                             : employees::GrupoBeneficio::Nenhum;
    // The function shows the groups that fit and tells whether the page has anything to offer; the
    // tab follows that answer.
    const bool mostrado = MostrarGruposBeneficio(m_abaBeneficio, m_grupoBeneficio);
    m_subTabs->setTabVisible(m_subTabs->indexOf(m_abaBeneficio), mostrado);
    if (linha)
        AcompanharBeneficio(*v, *dataset(kFonteBeneficio), m_grupoBeneficio);
}

// Does for the court record what abrirSagresPa does for the SAGRES-PA one: cancels a pending edit,
// opens by registration, and adds or edits a row when asked. Outside CE it returns at once.
void TfFunciona::abrirTcm(const QString& matricula, bool editar)
{
    ds::Dataset* t = dataset(kFonteTcm);
    if (!t || uf() != QLatin1String("CE"))
        return;
    if (t->isEditing())
        t->cancel();
    t->setSql(QStringLiteral("SELECT * FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :MATRICULA"));
    // An empty registration becomes null and matches no row, so a new bond starts with no court
    // data.
    t->setParam(QStringLiteral("MATRICULA"), matricula.trimmed().isEmpty() ? db::Value() : db::Value(matricula));
    t->open();
    // The required-field check names the fields by their captions.
    for (const auto& f : description().fields)
        if (f.source == kFonteTcm)
            if (ds::Field* campo = t->findField(f.field))
                campo->setDisplayLabel(f.caption);
    refreshNames(kFonteTcm);
    if (!editar)
        return;
    if (t->isEmpty())
        t->append();
    else
        t->edit();
}

// Starts a bond and the companion records beside it. The bond is inserted first, because a refused
// insertion must leave the others untouched; then come the owner, the cleared flags, the optional
// copy and finally the benefit page, which depends on the type that the copy may have filled in.
void TfFunciona::novoVinculo()
{
    m_subTabs->setCurrentIndex(0);
    m_bondPages->setCurrentIndex(0);
    ds::Dataset& v = *dataset(kFonteVinculo);
    if (!insertRecord())
        return;
    // Opened on an empty registration and left in insertion: the number is not known yet and is
    // put into the record after the bond is posted.
    if (pa())
        abrirSagresPa(QString(), true);
    abrirTcm(QString(), true);
    // The bond is tied to the person shown; the tab cannot be reached without one.
    v.fieldByName(QStringLiteral("CD_FUNCIONA")).setAsInt(m_pessoa);
    for (QCheckBox* c : std::as_const(m_flags))
        c->setChecked(false);
    // The person's bond with the largest registration (text order) may lend its main data.
    const std::optional<std::int64_t> anterior = employees::VinculoAnterior(dm().VADIravid, m_pessoa);
    if (anterior && question().askYesNo(QStringLiteral("Pergunta"), employees::kMsgCopiarVinculo))
        copiarVinculoAnterior(*anterior);
    // A benefit row still in edit belongs to the bond shown before and must not be carried over to
    // the new one.
    if (ds::Dataset* b = m_abaBeneficio ? dataset(kFonteBeneficio) : nullptr; b && b->isEditing())
        b->cancel();
    ajustarBeneficio();
    refreshNames(kFonteVinculo);
    focusField(QStringLiteral("MATRICULA"), kFonteVinculo);
}

void TfFunciona::copiarVinculoAnterior(std::int64_t codigoAnterior)
{
    // A dataset of its own on the same transaction, read-only, so that the bond being inserted
    // stays in place while the older one is read.
    ds::Dataset anterior(dm().VADIravid);
    anterior.setReadOnly(true);
    anterior.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :CODIGO"));
    anterior.setParam(QStringLiteral("CODIGO"), db::Value(codigoAnterior));
    anterior.open();
    // If the older bond is no longer there, the new one stays as it was, without copied data.
    if (anterior.isEmpty())
        return;
    ds::Dataset& v = *dataset(kFonteVinculo);
    for (const QString& name : employees::ColunasCopiadasVinculo())
        v.fieldByName(name).setValue(anterior.fieldByName(name).value());
    // Set after the copy so that a bond copied from an inactive or unprocessed one still starts as
    // active and processed.
    v.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    v.fieldByName(QStringLiteral("PROCESSA")).setAsString(QStringLiteral("S"));
    // The boxes were cleared before the copy. Without this they would stay so, and the save would
    // read them instead of the copied values.
    mostrarFlags();
}

// Puts the chosen bond and its companion records in edit together. editRecord goes first: if it
// refuses, no companion is opened for editing, and none would be left in edit without its bond.
void TfFunciona::editarVinculo()
{
    ds::Dataset& v = *dataset(kFonteVinculo);
    if (v.isEmpty())
        return;
    m_subTabs->setCurrentIndex(0);
    m_bondPages->setCurrentIndex(0);
    if (!editRecord())
        return;
    if (pa())
        abrirSagresPa(v.fieldByName(QStringLiteral("MATRICULA")).asString(), true);
    abrirTcm(v.fieldByName(QStringLiteral("MATRICULA")).asString(), true);
    ajustarBeneficio();
    focusField(QStringLiteral("MATRICULA"), kFonteVinculo);
}

// Checks the typed registration, then lets employees::SalvarVinculo store the bond, with callbacks
// that add the companion records around its post. After a success the payroll step runs and grid,
// flags and names are read again. A refusal puts the cursor on the field it names and returns
// false.
bool TfFunciona::salvarVinculo()
{
    ds::Dataset& v = *dataset(kFonteVinculo);
    const QString digitada = v.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
    // Blank is accepted; anything else must have exactly 7 characters, so "123456" is refused and
    // "0123456" goes through.
    if (!digitada.isEmpty() && digitada.size() != 7) {
        messages().show(data::kAppTitle, QStringLiteral("A matrícula deve ter 7 dígitos ou ficar em branco."),
                        data::MessageSink::Icon::Warning);
        focusField(QStringLiteral("MATRICULA"), kFonteVinculo);
        return false;
    }
    // The callbacks below capture locals by reference and may therefore be called only while this
    // method is running, which holds as SalvarVinculo is called from it.
    employees::PassosVinculo passos;
    ds::Dataset* sagres = pa() ? dataset(kFonteSagresPa) : nullptr;
    if (sagres)
        passos.depoisDoPost = [&] {
            // The SAGRES-PA record takes the bond's registration and is stored with it.
            if (!sagres->isEditing())
                return;
            // Taken from the bond once it has been posted, when its field holds the stored
            // registration, even if the operator had left it blank.
            sagres->fieldByName(QStringLiteral("MATRICULA")).setValue(v.fieldByName(QStringLiteral("MATRICULA")).value());
            sagres->post();
        };
    const auto ctx = FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv);
    // Null outside CE, which turns off the court steps here and further down.
    ds::Dataset* tcm = uf() == QLatin1String("CE") ? dataset(kFonteTcm) : nullptr;
    // Decided in antesDoPost and read again in depoisDoPost, so the court record is posted only if
    // it was complete before the bond was stored.
    bool tcmCompleto = false;
    if (tcm && tcm->isEditing()) {
        passos.antesDoPost = [&] {
            // The pensioner only on a death.
            if (!employees::PensionistaAceito(tcm->fieldByName(QStringLiteral("TIPO_DESLIG")).asString(),
                                              tcm->fieldByName(QStringLiteral("MATRIC_PEN")).asString())) {
                messages().show(employees::kTituloErro, employees::kMsgPensionistaSoMorte,
                                data::MessageSink::Icon::Error);
                return false;
            }
            tcm->fieldByName(QStringLiteral("CD_FUNCIONA")).setAsInt(m_pessoa);
            // The bond's own fields are checked first; if one of them is missing the court record
            // is not looked at.
            if (!validarFormulario(v, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")}))
                return false;
            tcmCompleto = validarFormulario(*tcm, {QStringLiteral("CODIGO")});
            if (tcmCompleto)
                return true;
            // Incomplete: refused when the sector and posting require the court data.
            if (FuncaoGeral::DadosTCMObrigatorio(ctx, v.fieldByName(QStringLiteral("SETOR")).asString(),
                                                 v.fieldByName(QStringLiteral("LOTACAO")).asString())) {
                messages().show(data::kAttentionTitle, employees::kMsgPreenchaTcm, data::MessageSink::Icon::Warning);
                return false;
            }
            // Otherwise the commissioned-post quotas are checked (a warning) and the bond is saved alone.
            employees::VinculoComissionado c;
            c.matricula = v.fieldByName(QStringLiteral("MATRICULA")).asString();
            c.tipo = v.fieldByName(QStringLiteral("VINCULO")).asString();
            // Read from the check box, because the tick may not have reached the record's field
            // yet.
            c.ativo = telaVinculo().ativo ? QStringLiteral("S") : QStringLiteral("N");
            c.cargo = v.fieldByName(QStringLiteral("CARGO")).asString();
            c.orgao = v.fieldByName(QStringLiteral("ORGAO")).asString();
            c.nivsal = v.fieldByName(QStringLiteral("CD_NIVSAL")).asString();
            if (const auto aviso = employees::ValidaCargoComissionado(dm().VADIravid, c))
                messages().show(data::kAttentionTitle, *aviso, data::MessageSink::Icon::Warning);
            // True in spite of the warning: the quota check informs and does not stop the save.
            return true;
        };
        passos.depoisDoPost = [&] {
            // The benefit row of a retired or pensioner bond goes with the bond (also when the
            // court record is left unsaved: what was typed in it is not lost).
            if (ds::Dataset* b = m_abaBeneficio ? dataset(kFonteBeneficio) : nullptr;
                b && m_grupoBeneficio != employees::GrupoBeneficio::Nenhum)
                employees::GravarBeneficio(*b, v.fieldByName(QStringLiteral("MATRICULA")).asString());
            // The bond is stored alone; the incomplete court record remains in edit with what was
            // typed.
            if (!tcmCompleto)
                return;
            tcm->fieldByName(QStringLiteral("MATRICULA")).setValue(v.fieldByName(QStringLiteral("MATRICULA")).value());
            tcm->post();
        };
    }
    // The screen is read by telaVinculo at this moment, so the flags that are saved are those
    // ticked now.
    const employees::ResultadoSalvar r =
        employees::SalvarVinculo(ctx, v, m_pessoa, telaVinculo(), messages(), passos);
    if (!r.salvo) {
        if (r.recusa && !r.recusa->campo.isEmpty())
            focusField(r.recusa->campo, kFonteVinculo);
        return false;
    }
    // An incomplete court record that is not required stays in edit, unsaved.
    m_manterTcm = tcm && tcm->isEditing();
    // Every state: an active bond processed in the payroll is offered its base salary.
    atualizarFolhaDoVinculo(r.matricula, true);
    // The grid again, on the saved bond, with its data.
    recarregarGrade();
    // Located by the registration the save returned, which also works when the number was not
    // typed. If the joins leave this bond out of the grid, the dataset still holds it, as
    // atualizarFolhaDoVinculo reopened it there.
    m_bondList->locate(QStringLiteral("MATRICULA"), db::Value(r.matricula));
    mostrarFlags();
    refreshNames(kFonteVinculo);
    m_subTabs->setCurrentIndex(0);
    // Cleared after mostrarFlags, which loads the companions and must still find the mark set.
    // From here on, showing a bond opens its court record normally.
    m_manterTcm = false;
    BTNnovo->setFocus(Qt::OtherFocusReason);
    return true;
}

// Drops the bond and every companion record still in edit. Each is tested separately, since which
// of them exist depends on the state and on the bond. The flags are not bound to the data, so they
// are filled again from the stored record.
void TfFunciona::cancelarVinculo()
{
    ds::Dataset& v = *dataset(kFonteVinculo);
    if (v.isEditing())
        v.cancel();
    if (ds::Dataset* s = dataset(kFonteSagresPa); s && s->isEditing())
        s->cancel();
    if (ds::Dataset* t = dataset(kFonteTcm); t && t->isEditing())
        t->cancel();
    if (ds::Dataset* b = m_abaBeneficio ? dataset(kFonteBeneficio) : nullptr; b && b->isEditing())
        b->cancel();
    mostrarFlags();
    refreshNames(kFonteVinculo);
}

// Asks for the permission and a confirmation, then deletes by direct statements and not through
// the dataset, so that one transaction covers the bond and its companions.
void TfFunciona::excluirVinculo()
{
    ds::Dataset& v = *dataset(kFonteVinculo);
    if (v.isEmpty())
        return;
    if (!context().gate->checarpermissoes(context().codigoform, QStringLiteral("EXCLUIR")))
        return;
    if (!question().askYesNo(kTitulo, QStringLiteral("Deseja realmente excluir esse registro?")))
        return;
    // Both keys are read before anything is deleted: the companions go by registration, the bond
    // itself by its code.
    const db::Value codigo = v.fieldByName(QStringLiteral("CODIGO")).value();
    const db::Value matricula = v.fieldByName(QStringLiteral("MATRICULA")).value();
    // The court records, the SAGRES-PA record, the benefit and the bond go together or not at all.
    try {
        db::Transaction& t = dm().VADIravid;
        const std::vector<std::pair<QString, db::Value>> m = {{QStringLiteral("M"), matricula}};
        // Runs in every state, unlike the two conditional deletes after it. The companions go
        // before the bond they refer to.
        t.execute(QStringLiteral("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :M"), m);
        if (pa())
            t.execute(QStringLiteral("DELETE FROM VINC_FUNC_SAGRESPA WHERE MATRICULA = :M"), m);
        if (uf() == QLatin1String("CE"))
            t.execute(QStringLiteral("DELETE FROM BENEFICIO_RPPS WHERE MATRICULA = :M"), m);
        t.execute(QStringLiteral("DELETE FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
        // Nothing is final until here. If a statement or this commit throws, the rollback below
        // brings back the rows already deleted.
        dm().commitRetaining();
    } catch (const std::exception&) {
        dm().rollbackRetaining();
        messages().show(data::kAppTitle, QStringLiteral("Erro ao tentar excluir o Registro."),
                        data::MessageSink::Icon::Error);
        // Reads the bonds again so the screen shows what the database still holds.
        carregarVinculos();
        return;
    }
    carregarVinculos();
}

// Opens the sector search limited to the bond's organ. Each path returns true, the ones that
// search nothing included; eventFilter consumes the key without looking at the result.
bool TfFunciona::pesquisarSetor()
{
    ds::Dataset* v = dataset(kFonteVinculo);
    if (!v || !v->isEditing())
        return true;
    const db::Value orgao = v->fieldByName(QStringLiteral("ORGAO")).value();
    if (orgao.isNull() || orgao.toString().trimmed().isEmpty()) {
        messages().show(data::kAppTitle, QStringLiteral("Preencha o código do Órgão antes de buscar o setor"),
                        data::MessageSink::Icon::Warning);
        focusField(QStringLiteral("ORGAO"), kFonteVinculo);
        return true;
    }
    // The organ is a parameter of the list and must be set before the search opens, or the list
    // would offer the sectors of the organ used last.
    if (env().pesquisa && env().pesquisa->hasList(QStringLiteral("cdsFindSetorOrgao")))
        env().pesquisa->list(QStringLiteral("cdsFindSetorOrgao"))
            .dataset->setParam(QStringLiteral("PRIV_CD_ORGAO"), db::Value(orgao.toInt()));
    searchCode(QStringLiteral("SETOR"), kFonteVinculo);
    return true;
}

// ------------------------------------------------------------ buttons

void TfFunciona::BTNnovoClick()
{
    // Which record is created depends on the tab in front; the other buttons divide their work in
    // the same way.
    run([this] {
        if (abaPessoa()) {
            if (!newRecord())
                return;
            // The photo is a picture on a label, so the one of the person shown before has to be
            // taken away by hand.
            m_painelFoto->foto()->setPixmap(QPixmap());
            ajustarVisiveisPessoa();
            focusField(QStringLiteral("NOME"), kFontePessoa);
        } else {
            novoVinculo();
        }
    });
}

void TfFunciona::BTNeditarClick()
{
    run([this] {
        if (abaPessoa()) {
            if (dataset(kFontePessoa)->isEmpty())
                return;
            editCurrent();
        } else {
            editarVinculo();
        }
    });
}

void TfFunciona::BTNSalvarClick()
{
    run([this] {
        if (abaPessoa()) {
            // A save asked for while nothing is being edited does nothing.
            if (editandoPessoa())
                salvarPessoa();
        } else if (editandoVinculo()) {
            salvarVinculo();
        }
    });
}

void TfFunciona::BTNCancelarClick()
{
    run([this] {
        if (abaPessoa()) {
            cancelRecord();
            // Cancelling the first insertion into an empty table leaves no person at all, so the
            // screen is cleared and m_pessoa returns to -1.
            if (dataset(kFontePessoa)->isEmpty())
                limparTela();
            mostrarPessoaAtual();
        } else {
            cancelarVinculo();
        }
    });
}

void TfFunciona::BTNExcluirClick()
{
    run([this] {
        if (abaPessoa())
            excluirPessoa();
        else
            excluirVinculo();
    });
}

void TfFunciona::BTNLocalizarClick()
{
    irParaAba(0);
    // The move to the person tab is refused while a bond is being edited. The search must not go
    // on then, as it would change the person behind that bond.
    if (!abaPessoa() || editandoPessoa())
        return;
    run([this] {
        const auto escolhido = runSearch(QStringLiteral("cdsFindFuncionario"), QStringLiteral("MATRICULA"));
        // Both no choice and a choice without a number leave the person shown untouched.
        if (escolhido && !escolhido->isNull())
            mostrarPessoa(escolhido->toInt());
    });
}

void TfFunciona::BtnDependentesClick()
{
    run([this] {
        if (m_pessoa < 0) {
            messages().show(data::kAppTitle, QStringLiteral("Não há nenhum funcionário cadastrado"),
                            data::MessageSink::Icon::Information);
            return;
        }
        // The dependants' form names itself "FDependente" while open and gives the previous name back.
        ds::Dataset* d = dataset(kFontePessoa);
        const QString nome = d && d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("NOME")).asString()
                                                                 : QString();
        // Opened modally, so the next line runs after it has closed.
        AbrirDependentes(env(), m_pessoa, nome, dm().operatorName(), this);
        restaurarChaves();
    });
}

void TfFunciona::abrirCadastro(const QString& formClass, const QString& code)
{
    run([&] {
        // openForm asks the read right of the code before opening (bond types and salary levels too).
        if (env().openForm)
            env().openForm(formClass, code);
        else
            messages().show(data::kAppTitle, QStringLiteral("Recurso ainda não disponível nesta versão."));
    });
    // Runs whether or not a form was opened, since a register opened in between may have left its
    // own code and name in the context.
    restaurarChaves();
    // A name changed in the register just closed shows at once beside its code, without the bond
    // being read again.
    run([this] { refreshNames(kFonteVinculo); });
}

void TfFunciona::restaurarChaves()
{
    setCodigoform(kCodigo);
    // The context may hold no name; the code is restored in any case.
    if (context().nomeform)
        *context().nomeform = kNomeform;
}

// ------------------------------------------------------------ search box

void TfFunciona::pesquisaDigitada(const QString& text)
{
    // Clearing the box searches nothing, and a record in edit is not replaced by what is typed
    // here.
    if (text.isEmpty() || editandoPessoa() || editandoVinculo())
        return;
    irParaAba(0);
    run([&] {
        // Finds the person through a bond's registration, inactive bonds included, as there is no
        // filter on ATIVO. While the digits typed match no bond, the person already shown stays.
        const db::Value pessoa = db::scalar(
            dm().VADIravid, QStringLiteral("SELECT FIRST 1 CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
            {{QStringLiteral("M"), db::Value(employees::MatriculaPesquisa(text))}});
        if (!pessoa.isNull())
            mostrarPessoa(pessoa.toInt());
    });
}

// ------------------------------------------------------------ keys

void TfFunciona::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // The keypad modifier is let through so that the keys of the numeric pad act like the others;
    // combinations with Ctrl, Alt or Shift go to the base.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) {
        TfrmCadastro::keyPressEvent(e);
        return;
    }
    const bool vinculos = !abaPessoa();
    switch (key) {
    case Qt::Key_F3:
        // Not offered while a person or a bond is in edit, since the search would change the
        // person shown.
        if (!editandoPessoa() && !editandoVinculo())
            BTNLocalizarClick();
        break;
    case Qt::Key_F4:
        irParaAba(0);
        break;
    case Qt::Key_F5:
        irParaAba(1);
        break;
    case Qt::Key_F6:
        if (vinculos)
            m_subTabs->setCurrentIndex(0);
        break;
    case Qt::Key_F7:
        // The page does not exist in every state; without it the key is accepted and does nothing.
        // F8 and F11 behave the same.
        if (vinculos && m_abaTcm)
            m_subTabs->setCurrentWidget(m_abaTcm);
        break;
    case Qt::Key_F8:
        if (vinculos && m_eventos)
            m_subTabs->setCurrentWidget(m_eventos);
        break;
    case Qt::Key_F11:
        if (vinculos && abaBeneficioVisivel())
            m_subTabs->setCurrentWidget(m_abaBeneficio);
        break;
    case Qt::Key_F9:
    case Qt::Key_F10:
        // These pages lie inside the bond's data page, so the keys work only while that one is in
        // front.
        if (vinculos && m_subTabs->currentIndex() == 0)
            m_bondPages->setCurrentIndex(key == Qt::Key_F9 ? 0 : 1);
        break;
    case Qt::Key_Insert: {
        const bool editando = vinculos ? editandoVinculo() : editandoPessoa();
        // Follows the button's own state, so the key cannot do what the button would not allow.
        if (!editando && BTNnovo->isEnabled())
            BTNnovoClick();
        break;
    }
    case Qt::Key_Escape:
        // Esc works in steps: it cancels an edit; with no edit it moves the cursor to the search
        // box; pressed again there, it leaves the form. After a cancelled person the one with the
        // highest number is shown, whichever was being edited.
        if (vinculos ? editandoVinculo() : editandoPessoa()) {
            BTNCancelarClick();
            if (!vinculos)
                abrirPessoaMaior();
        } else if (m_search->hasFocus()) {
            BTNSairClick();
        } else {
            m_search->setFocus(Qt::ShortcutFocusReason);
        }
        break;
    default:
        TfrmCadastro::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool TfFunciona::eventFilter(QObject* watched, QEvent* event)
{
    // The message box takes the focus itself, so m_verificando keeps its appearance from raising
    // the warning again. The event is not consumed: the focus moves on and the value stays.
    if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("NACIONALIDADE"), kFontePessoa)
        && editandoPessoa() && !m_verificando) {
        const QString nac = dataset(kFontePessoa)->fieldByName(QStringLiteral("NACIONALIDADE")).asString();
        if (!nac.isEmpty() && !nac.startsWith(QLatin1Char('1'))) {
            m_verificando = true;
            messages().show(data::kAppTitle, employees::kMsgTituloEstrangeiro, data::MessageSink::Icon::Warning);
            m_verificando = false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Consumed here so that the generic F2 search, which does not ask for the organ, does not
        // open as well.
        if (w && k->key() == Qt::Key_F2 && w == control(QStringLiteral("SETOR"), kFonteVinculo)) {
            run([this] { pesquisarSetor(); });
            return true;
        }
        if (w && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Delete) && k->modifiers() == Qt::NoModifier) {
            // Which field the control edits.
            for (const auto& f : description().fields) {
                if (control(f.field, f.source) != w)
                    continue;
                const bool data = f.kind == registers::ControlKind::Date;
                // Esc clears these three person fields. In other fields it is passed on, where
                // keyPressEvent may cancel the edit.
                const bool limpaComEsc = f.source == kFontePessoa
                    && (f.field == QLatin1String("PIS_PASEP") || f.field == QLatin1String("RG")
                        || f.field == QLatin1String("DATA_EMISS_CTPS"));
                if ((k->key() == Qt::Key_Escape && limpaComEsc) || (k->key() == Qt::Key_Delete && data)) {
                    ds::Dataset* d = dataset(f.source);
                    if (d && d->isEditing())
                        run([&] { d->fieldByName(f.field).clear(); });
                    // Consumed even if the record is not in edit and nothing was cleared; Esc in
                    // one of these fields therefore does not reach the form.
                    return true;
                }
                // The control's field has been found and the key has no special use in it, such as
                // Delete in RG; the base gets the event.
                break;
            }
        }
    }
    return TfrmCadastro::eventFilter(watched, event);
}

} // namespace employees::forms
