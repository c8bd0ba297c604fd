#include "reports/employees/reports/TFrmFiltroRelFuncPer.h"

#include "reports/employees/reports/TFrmFiltrosCampos.h"

#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Folders.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/SavedScreens.h"
#include "ui/TFrmCSV.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScrollArea>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reports::employees {

namespace rel_func_per_form {

const QString kAtencao = QStringLiteral("Atenção");

void camposCatalogo(ds::ClientDataset& cds, int aliasSize, int campoSize)
{
    cds.addField(QStringLiteral("TABELA"), {}, ds::FieldKind::Text, 20);
    cds.addField(QStringLiteral("ALIAS"), {}, ds::FieldKind::Text, aliasSize);
    cds.addField(QStringLiteral("CAMPO"), {}, ds::FieldKind::Text, campoSize);
    cds.addField(QStringLiteral("CAMPO_SQL"), {}, ds::FieldKind::Text, 1000);
    cds.addField(QStringLiteral("DISPLAY"), QStringLiteral("Campos"), ds::FieldKind::Text, 30);
    cds.addField(QStringLiteral("TAMANHO"), {}, ds::FieldKind::Integer);
    cds.addField(QStringLiteral("INDICE"), QStringLiteral("Índice"), ds::FieldKind::Integer);
    cds.addField(QStringLiteral("TIPO"), {}, ds::FieldKind::Text, 10);
}

void camposConfiguracao(ds::ClientDataset& cds)
{
    cds.addField(QStringLiteral("FILTRO_USUARIO"), QStringLiteral("Configuração/Filtro"), ds::FieldKind::Text, 200);
    cds.addField(QStringLiteral("FILTRO_SQL"), {}, ds::FieldKind::Text, 100);
    cds.addField(QStringLiteral("INDICE_CAMPO"), {}, ds::FieldKind::Integer);
    cds.addField(QStringLiteral("ORDENAR"), {}, ds::FieldKind::Text, 1);
    cds.addField(QStringLiteral("AND_OR"), {}, ds::FieldKind::Text, 10);
    cds.addField(QStringLiteral("TAMANHO"), {}, ds::FieldKind::Integer);
}

QStringList meses()
{
    return {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}

template <class W>
W* nome(W* w, const char* n, int tag = 0)
{
    w->setObjectName(QString::fromLatin1(n));
    if (tag != 0)
        w->setProperty("tag", tag);
    return w;
}

QDate dataDe(const QLineEdit* e)
{
    const auto d = ds::parseDate(e->text().trimmed());
    return d ? *d : QDate();
}

// The last column of a grid of this form is its header's width at least and takes the room the
// columns before it leave (the grid stretches it), also after each reload, when the grid sizes
// its columns again: sized for its field's usual text it ran past the grid's edge, and its
// centred header showed cut or not at all.
void ultimaColunaNoEspaco(ui::DBGrid* g)
{
    const auto ajustar = [g] {
        QHeaderView* h = g->horizontalHeader();
        const int ultima = h->logicalIndex(h->count() - 1);
        if (ultima >= 0)
            h->resizeSection(ultima, h->sectionSizeHint(ultima));
    };
    ajustar();
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, g, ajustar);
}

} // namespace rel_func_per_form
using namespace rel_func_per_form;

DuasVias TFrmFiltroRelFuncPer::Par::valor() const
{
    return primeiro->isChecked() ? DuasVias::Primeiro : segundo->isChecked() ? DuasVias::Segundo : DuasVias::Nenhum;
}

ListaAvancada TFrmFiltroRelFuncPer::Avancado::valor() const
{
    ListaAvancada l;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        l.codigos << lista->topLevelItem(i)->text(0);
    l.selecao = tipo->currentIndex() != 1;
    return l;
}

TFrmFiltroRelFuncPer::TFrmFiltroRelFuncPer(RelFuncPerContext ctx, QWidget* parent)
    : ui::TFrmFiltroRptPerBase(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("FrmFiltroRelFuncPer"));
    setWindowTitle(QStringLiteral("Relatório de Funcionários Personalizado"));
    resize(763, 590);

    cdsOrigem = nome(new ds::ClientDataset(this), "cdsOrigem", 1);
    camposCatalogo(*cdsOrigem, 10, 20);
    cdsDestinos = nome(new ds::ClientDataset(this), "cdsDestinos", 1);
    camposCatalogo(*cdsDestinos, 20, 60);
    cdsFiltrosCampos = nome(new ds::ClientDataset(this), "cdsFiltrosCampos", 1);
    camposConfiguracao(*cdsFiltrosCampos);
    cdsFiltrosVisiveis = nome(new ds::ClientDataset(this), "cdsFiltrosVisiveis", 2);
    camposConfiguracao(*cdsFiltrosVisiveis);
    cdsFiltrosVisiveis->addField(QStringLiteral("LINHA"), {}, ds::FieldKind::Integer);
    ds::FieldDef eou;
    eou.name = QStringLiteral("AND_OU_USUARIO");
    eou.label = QStringLiteral("E/OU");
    eou.kind = ds::FieldKind::Text;
    eou.size = 2;
    eou.calculated = true;
    cdsFiltrosVisiveis->addField(eou);
    cdsFiltrosVisiveis->hooks.onCalcFields = [](ds::Dataset& d) {
        ConfiguracaoCampo c;
        c.andOr = d.fieldByName(QStringLiteral("AND_OR")).asString();
        d.fieldByName(QStringLiteral("AND_OU_USUARIO")).setAsString(c.andOuUsuario());
    };
    cdsRelatoriosSalvos = nome(new ds::ClientDataset(this), "cdsRelatoriosSalvos", 2);
    cdsRelatoriosSalvos->addField(QStringLiteral("ID"), QStringLiteral("Código"), ds::FieldKind::Integer);
    cdsRelatoriosSalvos->addField(QStringLiteral("NOME"), QStringLiteral("Nome"), ds::FieldKind::Text, 60);
    for (ds::ClientDataset* c : {cdsOrigem, cdsDestinos, cdsFiltrosCampos, cdsFiltrosVisiveis, cdsRelatoriosSalvos})
        c->createDataset();

    montarConfiguracoes();
    montarFiltros();

    // The catalogue: the fixed fields, then the events.
    QList<Evento> eventos;
    if (m_ctx.dm) {
        db::Query q(m_ctx.dm->VADIravid, QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS ORDER BY CODIGO"));
        q.execute();
        while (q.next())
            eventos << Evento{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    }
    m_catalogo = catalogo(eventos);
    for (const CampoCatalogo& c : m_catalogo)
        m_disponiveis << c.indice;
    recarregarOrigem();
    carregarRelatoriosSalvos();
}

TFrmFiltroRelFuncPer::~TFrmFiltroRelFuncPer() = default;

FuncaoGeral::DbCtx TFrmFiltroRelFuncPer::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

data::MessageSink& TFrmFiltroRelFuncPer::sink()
{
    if (m_ctx.env.mensagens)
        return *m_ctx.env.mensagens;
    if (!m_caixas)
        m_caixas = std::make_unique<ui::MessageBoxSink>(this);
    return *m_caixas;
}

void TFrmFiltroRelFuncPer::aviso(const QString& texto, data::MessageSink::Icon icon)
{
    sink().show(kAtencao, texto, icon);
}

// ---------------------------------------------------------------- settings page

void TFrmFiltroRelFuncPer::montarConfiguracoes()
{
    BtnOK1->hide();
    LBOrigem->hide();
    LbDestino->hide();
    MemOrd->hide();
    memFiltro->setReadOnly(false);
    cbExibirFiltros->setText(QStringLiteral("E&xibir Filtros"));
    EdtTituloRel->setText(QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS PERSONALIZADO"));
    connect(EdtTituloRel, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtTituloRel->cursorPosition();
        EdtTituloRel->setText(t.toUpper());
        EdtTituloRel->setCursorPosition(pos);
    });
    CBCSV = nome(new QCheckBox(QStringLiteral("Gerar em &Planilha")), "CBCSV");
    static_cast<QGridLayout*>(PnExibir->layout())->addWidget(CBCSV, 0, 1);

    auto* lc = static_cast<QGridLayout*>(GBCampos->layout());
    auto* esquerda = new QVBoxLayout;
    m_dsOrigem = new ui::DataSource(this);
    m_dsOrigem->setDataset(cdsOrigem);
    dbgrid1 = nome(new ui::DBGrid(m_dsOrigem), "dbgrid1");
    dbgrid1->setColumns({QStringLiteral("INDICE"), QStringLiteral("DISPLAY")}, {QStringLiteral("Índice"),
                                                                                 QStringLiteral("Campos")});
    dbgrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    esquerda->addWidget(dbgrid1);
    auto* busca = new QHBoxLayout;
    ESe = nome(new QLineEdit, "ESe");
    auto* lBusca = new QLabel(QStringLiteral("&Buscar"));
    lBusca->setBuddy(ESe);
    busca->addWidget(lBusca);
    busca->addWidget(ESe);
    esquerda->addLayout(busca);
    lc->addLayout(esquerda, 0, 0, 4, 1);
    m_dsDestinos = new ui::DataSource(this);
    m_dsDestinos->setDataset(cdsDestinos);
    DBGrid2 = nome(new ui::DBGrid(m_dsDestinos), "DBGrid2");
    DBGrid2->setColumns({QStringLiteral("DISPLAY")}, {QStringLiteral("Campos")});
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->viewport()->installEventFilter(this);
    lc->addWidget(DBGrid2, 0, 2, 4, 1);
    // The field lists are narrow: the index column takes what its numbers need and the title
    // column the room left, so both headers show whole; a title longer than that room shows whole
    // in its tooltip.
    for (ui::DBGrid* g : {dbgrid1, DBGrid2}) {
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        ultimaColunaNoEspaco(g);
    }
    // Column 3: the configurations of the chosen fields over the typed filter.
    for (int i = lc->count() - 1; i >= 0; --i) {
        QLayoutItem* it = lc->itemAt(i);
        if (auto* l = qobject_cast<QLabel*>(it->widget()))
            l->hide();
    }
    auto* config = nome(new QGroupBox(QStringLiteral("Configurações dos campos selecionados")), "GBConfig");
    auto* lconf = new QVBoxLayout(config);
    m_dsVisiveis = new ui::DataSource(this);
    m_dsVisiveis->setDataset(cdsFiltrosVisiveis);
    DBGrid4 = nome(new ui::DBGrid(m_dsVisiveis), "DBGrid4");
    DBGrid4->setColumns({QStringLiteral("FILTRO_USUARIO"), QStringLiteral("AND_OU_USUARIO")},
                        {QStringLiteral("Configuração/Filtro"), QStringLiteral("E/OU")});
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ultimaColunaNoEspaco(DBGrid4);
    lconf->addWidget(DBGrid4);
    memFiltro->setParent(nullptr);
    lconf->addWidget(memFiltro);
    memFiltro->hide();
    CBFiltroSQL = nome(new QCheckBox(QStringLiteral("&Filtrar por SQL")), "CBFiltroSQL");
    bsSkinButton5 = nome(new QPushButton(QStringLiteral("Re&mover Configuração")), "bsSkinButton5");
    bsSkinButton5->setAutoDefault(false);
    auto* lb = new QHBoxLayout;
    lb->addWidget(CBFiltroSQL);
    lb->addWidget(bsSkinButton5);
    lconf->addLayout(lb);
    lc->addWidget(config, 0, 3, 4, 1);
    connect(CBFiltroSQL, &QCheckBox::toggled, this, [this](bool on) {
        DBGrid4->setVisible(!on);
        memFiltro->setVisible(on);
    });
    connect(bsSkinButton5, &QPushButton::clicked, this, [this] { removerConfiguracao(); });

    // The saved layouts.
    auto* salvos = nome(new QGroupBox(QStringLiteral("Relatórios Salvos")), "GBSalvos");
    auto* ls = new QVBoxLayout(salvos);
    m_dsSalvos = new ui::DataSource(this);
    m_dsSalvos->setDataset(cdsRelatoriosSalvos);
    DBGrid3 = nome(new ui::DBGrid(m_dsSalvos), "DBGrid3");
    DBGrid3->setColumns({QStringLiteral("ID"), QStringLiteral("NOME")}, {QStringLiteral("Código"), QStringLiteral("Nome")});
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->setMaximumHeight(110);
    DBGrid3->setMinimumHeight(60);
    ls->addWidget(DBGrid3);
    auto* lbt = new QHBoxLayout;
    BtnNovoRpt = nome(new QPushButton(QStringLiteral("&Novo")), "BtnNovoRpt");
    BtnSalvarRpt = nome(new QPushButton(QStringLiteral("&Salvar")), "BtnSalvarRpt");
    BtnEditarRpt = nome(new QPushButton(QStringLiteral("Edi&tar")), "BtnEditarRpt");
    BtnCancelarRpt = nome(new QPushButton(QStringLiteral("&Cancelar")), "BtnCancelarRpt");
    BtnExcluirRpt = nome(new QPushButton(QStringLiteral("Excl&uir")), "BtnExcluirRpt");
    for (QPushButton* b : {BtnNovoRpt, BtnSalvarRpt, BtnEditarRpt, BtnCancelarRpt, BtnExcluirRpt}) {
        b->setAutoDefault(false);
        lbt->addWidget(b);
    }
    ls->addLayout(lbt);
    static_cast<QVBoxLayout*>(TabSheet1->layout())->addWidget(salvos);
    connect(BtnNovoRpt, &QPushButton::clicked, this, [this] { BtnNovoRptClick(); });
    connect(BtnSalvarRpt, &QPushButton::clicked, this, [this] { BtnSalvarRptClick(); });
    connect(BtnEditarRpt, &QPushButton::clicked, this, [this] { BtnEditarRptClick(); });
    connect(BtnCancelarRpt, &QPushButton::clicked, this, [this] { BtnCancelarRptClick(); });
    connect(BtnExcluirRpt, &QPushButton::clicked, this, [this] { BtnExcluirRptClick(); });
    connect(DBGrid3, &QAbstractItemView::clicked, this, [this] { CarregarTelaSalva(); });

    BtnOK = nome(new QPushButton(QStringLiteral("&OK")), "BtnOK");
    BtnOK->setAutoDefault(false);
    if (auto* rodape = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout()))
        rodape->insertWidget(1, BtnOK);
    connect(BtnOK, &QPushButton::clicked, this, [this] { executar(); });

    // The four transfer buttons move rows of the grids.
    for (QPushButton* b : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4})
        b->disconnect(this);
    auto selecionadas = [](ui::DBGrid* g, ds::Dataset& d) {
        QList<int> out;
        for (const QModelIndex& i : g->selectionModel()->selectedRows())
            out << int(d.valueAt(i.row(), d.fieldByName(QStringLiteral("INDICE")).index()).toInt());
        if (out.isEmpty() && !d.isEmpty())
            out << int(d.fieldByName(QStringLiteral("INDICE")).asInt());
        return out;
    };
    connect(bsSkinButton1, &QPushButton::clicked, this, [=, this] { escolher(selecionadas(dbgrid1, *cdsOrigem)); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [=, this] { devolver(selecionadas(DBGrid2, *cdsDestinos)); });
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { escolherTodos(); });
    connect(bsSkinButton4, &QPushButton::clicked, this, [this] { devolverTodos(); });
    connect(dbgrid1, &QAbstractItemView::doubleClicked, this, [=, this] { escolher(selecionadas(dbgrid1, *cdsOrigem)); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [=, this] { devolver(selecionadas(DBGrid2, *cdsDestinos)); });
    connect(DBGrid2, &QAbstractItemView::clicked, this, [this] { mostrarConfiguracoesDe(indiceAtualEscolhido()); });
    connect(ESe, &QLineEdit::textChanged, this, [this](const QString& t) { buscar(t); });
    atualizarBotoesLayout();
}

// ---------------------------------------------------------------- filters page

void TFrmFiltroRelFuncPer::montarFiltros()
{
    // The page scrolls on a small screen.
    auto* externo = new QVBoxLayout(TabSheet2);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("SBFiltros"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    externo->addWidget(rolagem);
    auto* conteudo = new QWidget;
    rolagem->setWidget(conteudo);
    auto* raiz = new QVBoxLayout(conteudo);
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    auto* comp = nome(new QGroupBox(QStringLiteral("Competência")), "GBCompetencia");
    auto* lcomp = new QGridLayout(comp);
    CBMes_ref = nome(new QComboBox, "CBMes_ref", 1);
    CBMes_ref->addItem(QString());
    CBMes_ref->addItems(meses());
    EAno = nome(new QLineEdit, "EAno", 1);
    EAno->setMaxLength(4);
    CBBTIPOFOLHA = nome(new QComboBox, "CBBTIPOFOLHA", 1);
    auto rotulo = [](const QString& t, QWidget* w) {
        auto* l = new QLabel(t);
        l->setBuddy(w);
        return l;
    };
    lcomp->addWidget(rotulo(QStringLiteral("&Mês"), CBMes_ref), 0, 0);
    lcomp->addWidget(CBMes_ref, 1, 0);
    lcomp->addWidget(rotulo(QStringLiteral("&Ano"), EAno), 0, 1);
    lcomp->addWidget(EAno, 1, 1);
    lcomp->addWidget(rotulo(QStringLiteral("&Tipo de Folha"), CBBTIPOFOLHA), 0, 2);
    lcomp->addWidget(CBBTIPOFOLHA, 1, 2);
    topo->addWidget(comp, 2);
    if (m_ctx.dm)
        for (const auto& it : FuncaoGeral::carregaCBBTipofolha(ctx()))
            CBBTIPOFOLHA->addItem(it.texto, it.valor);

    auto* vinc = nome(new QGroupBox(QStringLiteral("Selecione os Vínculos ")), "GBVinculos");
    auto* lvinc = new QVBoxLayout(vinc);
    CLBVinculo = nome(new QListWidget, "CLBVinculo");
    CLBVinculo->setMaximumHeight(70);
    ComboBox1 = nome(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    ComboBox1->setCurrentIndex(-1);
    lvinc->addWidget(CLBVinculo);
    lvinc->addWidget(ComboBox1);
    topo->addWidget(vinc, 3);
    if (m_ctx.dm) {
        db::Query q(m_ctx.dm->VADIravid, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
        q.execute();
        while (q.next()) {
            auto* it = new QListWidgetItem(q.value(0).toString().trimmed().rightJustified(2, u' ') + u'-'
                                           + q.value(1).toString().trimmed());
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Checked);
            CLBVinculo->addItem(it);
        }
    }
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        for (int k = 0; k < CLBVinculo->count(); ++k)
            CLBVinculo->item(k)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    });

    // Two-way pairs: none, the first or the second; a double click on the
    // selected one leaves the pair empty.
    auto* pares = nome(new QGroupBox(QStringLiteral("Situação")), "GBPares");
    auto* lp = new QGridLayout(pares);
    int k = 0;
    auto par = [&](Par& p, const QString& a, const QString& b, const char* na, const char* nb) {
        auto* caixa = new QWidget;
        auto* l = new QHBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        p.primeiro = nome(new QRadioButton(a), na);
        p.segundo = nome(new QRadioButton(b), nb);
        for (QRadioButton* r : {p.primeiro, p.segundo}) {
            r->setAutoExclusive(false);
            r->installEventFilter(this);
            l->addWidget(r);
        }
        QRadioButton* x = p.primeiro;
        QRadioButton* y = p.segundo;
        connect(x, &QRadioButton::toggled, this, [y](bool on) { if (on) y->setChecked(false); });
        connect(y, &QRadioButton::toggled, this, [x](bool on) { if (on) x->setChecked(false); });
        lp->addWidget(caixa, k / 2, k % 2);
        ++k;
    };
    par(processa, QStringLiteral("Processa"), QStringLiteral("Não Processa"), "RBProcessa", "RBNaoProcessa");
    par(ativo, QStringLiteral("Ativo"), QStringLiteral("Inativo"), "RBAtivo", "RBInativo");
    par(nivel, QStringLiteral("Nível Médio"), QStringLiteral("Nível Superior"), "RBNivelMedio", "RBNivelSuperior");
    par(conta, QStringLiteral("Com Conta"), QStringLiteral("Sem Conta"), "RBComConta", "RBSemConta");
    par(aposentado, QStringLiteral("Aposentado"), QStringLiteral("Não Aposentado"), "RBAposentado", "RBNaoAposentado");
    par(irrf, QStringLiteral("Desconta IRRF"), QStringLiteral("Não Desconta IRRF"), "RBIrrf", "RBNaoIrrf");
    par(inss, QStringLiteral("Desconta INSS"), QStringLiteral("Não Desconta INSS"), "RBInss", "RBNaoInss");
    par(optantePm, QStringLiteral("Optante PM"), QStringLiteral("Não Optante PM"), "RBOptantePm", "RBNaoOptantePm");

    auto* pessoais = nome(new QGroupBox(QStringLiteral("Pessoais")), "GBPessoais");
    auto* lpes = new QGridLayout(pessoais);
    CBBGrauInstr = nome(new QComboBox, "CBBGrauInstr");
    CBBGrauInstr->addItems({"01 - ANALFABETO", "02 - ENSINO INFANTIL INCOMPLETO",
                            "03 - ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4ª SÉRIE",
                            "04 - ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8ª SÉRIE", "05 - ENSINO FUNDAMENTAL",
                            "06 - ENSINO MÉDIO INCOMPLETO", "07 - ENSINO MÉDIO", "08 - SUPERIOR INCOMPLETO",
                            "09 - SUPERIOR COMPLETO", "10 - MESTRADO COMPLETO", "11 - DOUTORADO COMPLETO"});
    CBBGrauInstr->setCurrentIndex(-1);
    CBBECivil = nome(new QComboBox, "CBBECivil");
    CBBECivil->addItems({"S-SOLTEIRO(A)", "C-CASADO(A)", "V-VIÚVO(A)", "J-SEPARADO JUDICIALMENTE", "D-DIVORCIADO(A)",
                         "E-UNIÃO ESTÁVEL"});
    CBBECivil->setCurrentIndex(-1);
    EChSem = nome(new QLineEdit, "EChSem");
    EChMensal = nome(new QLineEdit, "EChMensal");
    CBBMES_NASC = nome(new QComboBox, "CBBMES_NASC");
    CBBMes_ADM = nome(new QComboBox, "CBBMes_ADM");
    for (QComboBox* c : {CBBMES_NASC, CBBMes_ADM}) {
        c->addItems(meses());
        c->setCurrentIndex(-1);
    }
    RBSexoMasc = nome(new QRadioButton(QStringLiteral("Masc.")), "RBSexoMasc");
    RBSexoFem = nome(new QRadioButton(QStringLiteral("Fem.")), "RBSexoFem");
    RBSexoAmbos = nome(new QRadioButton(QStringLiteral("Ambos")), "RBSexoAmbos");
    RBSexoAmbos->setChecked(true);
    auto* sexo = nome(new QGroupBox(QStringLiteral("Sexo")), "rgSexo");
    auto* lsexo = new QHBoxLayout(sexo);
    for (QRadioButton* r : {RBSexoMasc, RBSexoFem, RBSexoAmbos})
        lsexo->addWidget(r);
    auto data = [](const char* n) {
        auto* e = nome(new QLineEdit, n);
        e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    };
    DEINIADM = data("DEINIADM");
    DEFIMADM = data("DEFIMADM");
    DeDemiIni = data("DeDemiIni");
    DeDemiFim = data("DeDemiFim");
    CBBORDEM = nome(new QComboBox, "CBBORDEM");
    CBBORDEM->addItems({"1 - Nome", "2 - Matrícula", "3 - Admissão", "4 - Nr. Contrato", "5 - Dta. Posse",
                        "5 - Dta. Desligamento"});
    CBBORDEM->setCurrentIndex(-1);
    CBBAgrupar = nome(new QComboBox, "CBBAgrupar");
    CBBAgrupar->addItems(itensAgrupamento());
    CBBAgrupar->setCurrentIndex(-1);
    CBBAgrupar->installEventFilter(this);
    lpes->addWidget(rotulo(QStringLiteral("&Grau de Instrução"), CBBGrauInstr), 0, 0);
    lpes->addWidget(CBBGrauInstr, 0, 1, 1, 3);
    lpes->addWidget(rotulo(QStringLiteral("&Estado Civil"), CBBECivil), 1, 0);
    lpes->addWidget(CBBECivil, 1, 1);
    lpes->addWidget(sexo, 1, 2, 1, 2);
    lpes->addWidget(rotulo(QStringLiteral("Carga &Horária Semanal"), EChSem), 2, 0);
    lpes->addWidget(EChSem, 2, 1);
    lpes->addWidget(rotulo(QStringLiteral("Mensa&l"), EChMensal), 2, 2);
    lpes->addWidget(EChMensal, 2, 3);
    lpes->addWidget(rotulo(QStringLiteral("Nascidos em:"), CBBMES_NASC), 3, 0);
    lpes->addWidget(CBBMES_NASC, 3, 1);
    lpes->addWidget(rotulo(QStringLiteral("Admitidos em:"), CBBMes_ADM), 3, 2);
    lpes->addWidget(CBBMes_ADM, 3, 3);
    lpes->addWidget(rotulo(QStringLiteral(" Período de Admissão :"), DEINIADM), 4, 0);
    lpes->addWidget(DEINIADM, 4, 1);
    lpes->addWidget(new QLabel(QStringLiteral("a")), 4, 2);
    lpes->addWidget(DEFIMADM, 4, 3);
    lpes->addWidget(rotulo(QStringLiteral(" Período de Desligamento :"), DeDemiIni), 5, 0);
    lpes->addWidget(DeDemiIni, 5, 1);
    lpes->addWidget(new QLabel(QStringLiteral("a")), 5, 2);
    lpes->addWidget(DeDemiFim, 5, 3);
    lpes->addWidget(rotulo(QStringLiteral("O&rdenar Por"), CBBORDEM), 6, 0);
    lpes->addWidget(CBBORDEM, 6, 1);
    lpes->addWidget(rotulo(QStringLiteral("Agr&upar Por"), CBBAgrupar), 6, 2);
    lpes->addWidget(CBBAgrupar, 6, 3);

    auto* meio = new QHBoxLayout;
    meio->addWidget(pessoais, 3);
    meio->addWidget(pares, 2);
    raiz->addLayout(meio);

    CBFiltroAvancado = nome(new QCheckBox(QStringLiteral("Utilizar &filtro avançado")), "CBFiltroAvancado");
    raiz->addWidget(CBFiltroAvancado);
    PCFiltros = nome(new QTabWidget, "PCFiltros");
    raiz->addWidget(PCFiltros, 1);
    auto* basicos = nome(new QWidget, "TSBasicos");
    auto* lbas = new QGridLayout(basicos);
    lbas->addWidget(new QLabel(QStringLiteral("Filtros básicos (Nos campos abaixo use F2 para pesquisar) ")), 0, 0, 1, 6);
    struct Basico
    {
        const char* caption;
        const char* nome;
        QLineEdit** edit;
        QString (*lookup)(const FuncaoGeral::DbCtx&, const QString&);
        const char* lista;   // F2 search list; "" for none
        const char* coluna;  // the list's column F2 writes
    };
    // F2 on a code edit opens the search of its list and writes the column chosen; the names
    // beside the edits keep their own lookups.
    camposCodigo = new ui::CamposCodigo(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.env), {});
    auto comPesquisa = [this](QLineEdit* e, const char* lista, const char* coluna) {
        camposCodigo->adicionar(e, nullptr, QString::fromLatin1(lista), QString::fromLatin1(coluna), {});
    };
    const Basico basicosDef[] = {
        {"Funcionário", "EFuncionario", &EFuncionario, &FuncaoGeral::MostrarFuncionario, "cdsFindFuncionario", "MATRICULA"},
        {"Matrícula", "EMatricula", &EMatricula, &FuncaoGeral::MostrarVincFunc, "cdsFindVincFunc", "MATRICULA"},
        {"Órgão", "EOrg", &EOrg, nullptr, "cdsFindOrgao", "CODIGO"},
        {"Unid. Orç.", "EUnidOrc", &EUnidOrc, &FuncaoGeral::MostrarUnidOrc, "", ""},
        {"Lotação", "ELotacao", &ELotacao, &FuncaoGeral::MostrarLotacao, "cdsFindLotacao", "CODIGO"},
        {"Depto", "EDepto", &EDepto, &FuncaoGeral::Mostrardepto, "cdsFindDepto", "CODIGO"},
        {"Setor", "ESetor", &ESetor, &FuncaoGeral::MostrarSetor, "cdsFindSetor", "CODIGO"},
        {"Fonte", "Efonte", &Efonte, &FuncaoGeral::MostrarFonte, "cdsFindFonte", "CODIGO"},
        {"Cargo", "ECargo", &ECargo, &FuncaoGeral::MostrarCargo, "cdsFindCargo", "CODIGO"},
        {"Evento", "EEve", &EEve, &FuncaoGeral::MostrarEvento, "cdsFindProventos", "CODIGO"},
    };
    int n = 0;
    for (const Basico& b : basicosDef) {
        auto* e = nome(new QLineEdit, b.nome);
        *b.edit = e;
        comPesquisa(e, b.lista, b.coluna);
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(b.nome) + QStringLiteral("Nome"));
        const int lin = 1 + n / 2, col = (n % 2) * 3;
        lbas->addWidget(new QLabel(QString::fromUtf8(b.caption)), lin, col);
        lbas->addWidget(e, lin, col + 1);
        lbas->addWidget(l, lin, col + 2);
        e->setMaximumWidth(80);
        auto lookup = b.lookup;
        connect(e, &QLineEdit::textChanged, this, [this, l, lookup, e](const QString& t) {
            if (!m_ctx.dm || t.trimmed().isEmpty()) {
                l->clear();
                return;
            }
            l->setText(lookup ? lookup(ctx(), t.trimmed())
                              : FuncaoGeral::MostrarOrgao(ctx(), t.trimmed()));
            (void)e;
        });
        ++n;
    }
    // Numbered codes: the organ, budget unit and sector typed by their numbers
    // when the configuration asks for it; the code edits behind them keep the codes.
    bool numerados = false;
    if (m_ctx.dm)
        numerados = db::scalar(m_ctx.dm->VADIravid,
                               QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM ORDER BY CODIGO"))
                        .toInt()
                    == 1;
    struct Numerado
    {
        const char* nome;
        QLineEdit** edit;
        QLineEdit* alvo;
        QString sql;
        const char* lista;
        const char* coluna;
    };
    const Numerado numeradosDef[] = {
        {"ENumOrg", &ENumOrg, EOrg, QStringLiteral("SELECT CODIGO FROM ORGAO WHERE NUM_ORGAO = :N"), "cdsFindOrgaoNUM",
         "NUM_ORGAO"},
        {"ENUM_UO", &ENUM_UO, EUnidOrc,
         QStringLiteral("SELECT UO.CODIGO FROM ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = O.CODIGO AND "
                        "O.NUM_ORGAO||UO.NUM_UO = :N"),
         "cdsFindUnidOrcNUM", "CODIGO"},
        {"ENum_Setor", &ENum_Setor, ESetor,
         QStringLiteral("SELECT S.CODIGO FROM SETOR S, ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = O.CODIGO AND "
                        "UO.CODIGO = S.CD_UNID_ORC AND O.NUM_ORGAO||UO.NUM_UO||S.NUM_SETOR = :N"),
         "cdsFindSetorNUM", "CODIGO"},
    };
    for (const Numerado& d : numeradosDef) {
        auto* e = nome(new QLineEdit, d.nome);
        *d.edit = e;
        comPesquisa(e, d.lista, d.coluna);
        e->setMaximumWidth(80);
        int idx = lbas->indexOf(d.alvo), lin = 0, col = 0, rs = 0, cs = 0;
        lbas->getItemPosition(idx, &lin, &col, &rs, &cs);
        lbas->addWidget(e, lin, col);
        e->setVisible(numerados);
        d.alvo->setVisible(!numerados);
        QLineEdit* alvo = d.alvo;
        const QString sql = d.sql;
        connect(e, &QLineEdit::textChanged, this, [this, alvo, sql](const QString& t) {
            if (t.trimmed().isEmpty() || !m_ctx.dm) {
                alvo->clear();
                return;
            }
            // A number longer than any stored one matches nothing.
            QString codigo;
            try {
                codigo = FuncaoGeral::FindBySql(ctx(), sql, {{QStringLiteral("N"), t.trimmed()}},
                                                QStringLiteral("CODIGO"));
            } catch (const std::exception&) {
                codigo.clear();
            }
            alvo->setText(codigo);
        });
    }
    PCFiltros->addTab(basicos, QStringLiteral("Filtros Básicos"));
    auto* avancados = nome(new QTabWidget, "PCAvancados");
    struct AvDef
    {
        const char* titulo;
        const char* edit;
        const char* lista;
        const char* combo;
        Avancado* av;
        bool funcionarios;
        QString (*lookup)(const FuncaoGeral::DbCtx&, const QString&);
        const char* pesquisa; // F2 search list
    };
    // Employees by their bond's registration, the rest by code.
    const AvDef avs[] = {
        {"Selecionar Funcionários", "EAvFunc", "LVFunc", "CBTipoFunc", &avFunc, true, &FuncaoGeral::MostrarVincFunc,
         "cdsFindVincFunc"},
        {"Selecionar órgãos", "EAvOrg", "LVOrg", "CBTipoOrg", &avOrg, false, nullptr, "cdsFindOrgao"},
        {"Selecionar Setores", "EAvSet", "LVSet", "CBTipoSet", &avSet, false, &FuncaoGeral::MostrarSetor,
         "cdsFindSetor"},
        {"Selecionar Fontes", "EAvFon", "LVFON", "CBTipoFon", &avFon, false, &FuncaoGeral::MostrarFonte,
         "cdsFindFonte"},
        {"Selecionar lotações", "EAvLot", "LVLOT", "CBTipoLot", &avLot, false, &FuncaoGeral::MostrarLotacao,
         "cdsFindLotacao"},
        {"Selecionar departamentos", "EAvDep", "LVDEP", "CBTipoDep", &avDep, false, &FuncaoGeral::Mostrardepto,
         "cdsFindDepto"},
        {"Selecionar cargos", "EAvCar", "LVCar", "CBTipoCar", &avCar, false, &FuncaoGeral::MostrarCargo,
         "cdsFindCargo"},
    };
    for (const AvDef& a : avs) {
        auto* pagina = new QWidget;
        auto* la = new QGridLayout(pagina);
        a.av->edit = nome(new QLineEdit, a.edit);
        comPesquisa(a.av->edit, a.pesquisa, a.funcionarios ? "MATRICULA" : "CODIGO");
        a.av->edit->setMaximumWidth(90);
        auto* rot = new QLabel;
        a.av->lista = nome(new QTreeWidget, a.lista);
        a.av->lista->setRootIsDecorated(false);
        a.av->lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
        a.av->lista->setHeaderLabels(a.funcionarios ? QStringList{QStringLiteral("Matrícula"), QStringLiteral("Nome")}
                                                     : QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")});
        a.av->tipo = nome(new QComboBox, a.combo);
        a.av->tipo->addItems({QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
        auto* add = new QPushButton(QStringLiteral("A&dicionar"));
        auto* del = new QPushButton(QStringLiteral("E&xcluir"));
        auto* limpar = new QPushButton(QStringLiteral("Lim&par"));
        for (QPushButton* b : {add, del, limpar})
            b->setAutoDefault(false);
        la->addWidget(a.av->edit, 0, 0);
        la->addWidget(rot, 0, 1);
        la->addWidget(new QLabel(QStringLiteral("Tipo de Seleção")), 0, 2);
        la->addWidget(a.av->tipo, 0, 3);
        la->addWidget(a.av->lista, 1, 0, 3, 3);
        la->addWidget(add, 1, 3);
        la->addWidget(del, 2, 3);
        la->addWidget(limpar, 3, 3);
        auto lookup = a.lookup;
        Avancado* av = a.av;
        connect(av->edit, &QLineEdit::textChanged, this, [this, rot, lookup](const QString& t) {
            if (!m_ctx.dm || t.trimmed().isEmpty())
                return;
            rot->setText(lookup ? lookup(ctx(), t.trimmed()) : FuncaoGeral::MostrarOrgao(ctx(), t.trimmed()));
        });
        connect(add, &QPushButton::clicked, this, [av, rot] {
            if (av->edit->text().trimmed().isEmpty())
                return;
            av->lista->addTopLevelItem(new QTreeWidgetItem({av->edit->text().trimmed(), rot->text()}));
        });
        connect(del, &QPushButton::clicked, this, [av] { qDeleteAll(av->lista->selectedItems()); });
        if (QByteArray(a.lista) != "LVSet")
            connect(limpar, &QPushButton::clicked, this, [av] { av->lista->clear(); });
        avancados->addTab(pagina, QString::fromUtf8(a.titulo));
    }
    PCFiltros->addTab(avancados, QStringLiteral("Filtros Avançados"));
    PCFiltros->setTabVisible(1, false);
    connect(CBFiltroAvancado, &QCheckBox::toggled, this, [this, avancados](bool on) {
        PCFiltros->setTabVisible(0, !on);
        PCFiltros->setTabVisible(1, on);
        PCFiltros->setCurrentIndex(on ? 1 : 0);
        avancados->setCurrentIndex(0);
    });
    connect(PCRptPer, &QTabWidget::currentChanged, this, [this, avancados](int i) {
        avancados->setCurrentIndex(0);
        if (i == 1 && !CBFiltroAvancado->isChecked())
            EFuncionario->setFocus();
    });
}

// ---------------------------------------------------------------- fields

void TFrmFiltroRelFuncPer::acrescentarLinha(ds::ClientDataset& cds, const CampoCatalogo& c)
{
    cds.append();
    cds.fieldByName(QStringLiteral("TABELA")).setAsString(c.tabela);
    cds.fieldByName(QStringLiteral("ALIAS")).setAsString(c.alias);
    cds.fieldByName(QStringLiteral("CAMPO")).setAsString(c.campo);
    cds.fieldByName(QStringLiteral("CAMPO_SQL")).setAsString(c.campoSql);
    cds.fieldByName(QStringLiteral("DISPLAY")).setAsString(c.display);
    cds.fieldByName(QStringLiteral("TAMANHO")).setAsInt(c.tamanho);
    cds.fieldByName(QStringLiteral("INDICE")).setAsInt(c.indice);
    cds.fieldByName(QStringLiteral("TIPO")).setAsString(c.tipo);
    cds.post();
}

void TFrmFiltroRelFuncPer::recarregarOrigem()
{
    cdsOrigem->disableControls();
    cdsOrigem->emptyDataset();
    const QString busca = m_busca.toUpper();
    for (int indice : m_disponiveis) {
        const auto c = campoPorIndice(m_catalogo, indice);
        if (c && (busca.isEmpty() || c->display.toUpper().contains(busca)))
            acrescentarLinha(*cdsOrigem, *c);
    }
    cdsOrigem->first();
    cdsOrigem->enableControls();
}

void TFrmFiltroRelFuncPer::buscar(const QString& texto)
{
    m_busca = texto;
    recarregarOrigem();
}

void TFrmFiltroRelFuncPer::escolher(const QList<int>& indices)
{
    for (const CampoCatalogo& c : m_catalogo)
        if (indices.contains(c.indice) && m_disponiveis.contains(c.indice)) {
            m_disponiveis.removeAll(c.indice);
            acrescentarLinha(*cdsDestinos, c);
        }
    recarregarOrigem();
}

void TFrmFiltroRelFuncPer::escolherTodos()
{
    QList<int> todos;
    for (int i = 0; i < cdsOrigem->recordCount(); ++i)
        todos << int(cdsOrigem->valueAt(i, cdsOrigem->fieldByName(QStringLiteral("INDICE")).index()).toInt());
    escolher(todos);
}

void TFrmFiltroRelFuncPer::devolver(const QList<int>& indices)
{
    const int f = cdsDestinos->fieldByName(QStringLiteral("INDICE")).index();
    for (int row = cdsDestinos->recordCount() - 1; row >= 0; --row) {
        const int indice = int(cdsDestinos->valueAt(row, f).toInt());
        if (!indices.contains(indice))
            continue;
        // The field's configurations leave with it.
        for (int k = cdsFiltrosCampos->recordCount() - 1; k >= 0; --k) {
            cdsFiltrosCampos->moveTo(k);
            if (cdsFiltrosCampos->fieldByName(QStringLiteral("INDICE_CAMPO")).asInt() == indice)
                cdsFiltrosCampos->remove();
        }
        cdsDestinos->moveTo(row);
        cdsDestinos->remove();
        m_disponiveis << indice;
    }
    std::sort(m_disponiveis.begin(), m_disponiveis.end());
    recarregarOrigem();
    atualizarVisiveis();
}

void TFrmFiltroRelFuncPer::devolverTodos()
{
    QList<int> todos;
    const int f = cdsDestinos->fieldByName(QStringLiteral("INDICE")).index();
    for (int i = 0; i < cdsDestinos->recordCount(); ++i)
        todos << int(cdsDestinos->valueAt(i, f).toInt());
    devolver(todos);
}

QList<CampoCatalogo> TFrmFiltroRelFuncPer::escolhidos() const
{
    QList<CampoCatalogo> out;
    const int f = cdsDestinos->fieldByName(QStringLiteral("INDICE")).index();
    for (int i = 0; i < cdsDestinos->recordCount(); ++i)
        if (const auto c = campoPorIndice(m_catalogo, int(cdsDestinos->valueAt(i, f).toInt())))
            out << *c;
    return out;
}

int TFrmFiltroRelFuncPer::indiceAtualEscolhido() const
{
    if (cdsDestinos->isEmpty())
        return 0;
    return int(cdsDestinos->fieldByName(QStringLiteral("INDICE")).asInt());
}

// ---------------------------------------------------------------- configurations

void TFrmFiltroRelFuncPer::adicionarConfiguracaoCampo(int indice, const SaidaFiltroCampo& s)
{
    if (s.condicao.isEmpty())
        return;
    QList<ConfiguracaoCampo> lista = configuracoes();
    ConfiguracaoCampo nova;
    nova.filtroUsuario = s.descricao;
    nova.filtroSql = s.condicao;
    nova.indiceCampo = indice;
    nova.andOr = s.andOr;
    nova.tamanho = s.tamanho.toInt();
    adicionarConfiguracao(lista, nova);
    cdsFiltrosCampos->emptyDataset();
    for (const ConfiguracaoCampo& c : lista) {
        cdsFiltrosCampos->append();
        cdsFiltrosCampos->fieldByName(QStringLiteral("FILTRO_USUARIO")).setAsString(c.filtroUsuario);
        cdsFiltrosCampos->fieldByName(QStringLiteral("FILTRO_SQL")).setAsString(c.filtroSql);
        cdsFiltrosCampos->fieldByName(QStringLiteral("INDICE_CAMPO")).setAsInt(c.indiceCampo);
        cdsFiltrosCampos->fieldByName(QStringLiteral("ORDENAR")).setAsString(c.ordenar);
        cdsFiltrosCampos->fieldByName(QStringLiteral("AND_OR")).setAsString(c.andOr);
        cdsFiltrosCampos->fieldByName(QStringLiteral("TAMANHO")).setAsInt(c.tamanho);
        cdsFiltrosCampos->post();
    }
    mostrarConfiguracoesDe(indice);
}

QList<ConfiguracaoCampo> TFrmFiltroRelFuncPer::configuracoes() const
{
    QList<ConfiguracaoCampo> out;
    auto col = [this](const char* n) { return cdsFiltrosCampos->fieldByName(QString::fromLatin1(n)).index(); };
    for (int i = 0; i < cdsFiltrosCampos->recordCount(); ++i) {
        ConfiguracaoCampo c;
        c.filtroUsuario = cdsFiltrosCampos->valueAt(i, col("FILTRO_USUARIO")).toString();
        c.filtroSql = cdsFiltrosCampos->valueAt(i, col("FILTRO_SQL")).toString();
        c.indiceCampo = int(cdsFiltrosCampos->valueAt(i, col("INDICE_CAMPO")).toInt());
        c.ordenar = cdsFiltrosCampos->valueAt(i, col("ORDENAR")).toString();
        c.andOr = cdsFiltrosCampos->valueAt(i, col("AND_OR")).toString();
        c.tamanho = int(cdsFiltrosCampos->valueAt(i, col("TAMANHO")).toInt());
        out << c;
    }
    return out;
}

void TFrmFiltroRelFuncPer::mostrarConfiguracoesDe(int indice)
{
    cdsFiltrosVisiveis->disableControls();
    cdsFiltrosVisiveis->emptyDataset();
    const QList<ConfiguracaoCampo> lista = configuracoes();
    for (int i = 0; i < lista.size(); ++i) {
        if (lista[i].indiceCampo != indice)
            continue;
        cdsFiltrosVisiveis->append();
        cdsFiltrosVisiveis->fieldByName(QStringLiteral("FILTRO_USUARIO")).setAsString(lista[i].filtroUsuario);
        cdsFiltrosVisiveis->fieldByName(QStringLiteral("FILTRO_SQL")).setAsString(lista[i].filtroSql);
        cdsFiltrosVisiveis->fieldByName(QStringLiteral("INDICE_CAMPO")).setAsInt(indice);
        cdsFiltrosVisiveis->fieldByName(QStringLiteral("AND_OR")).setAsString(lista[i].andOr);
        cdsFiltrosVisiveis->fieldByName(QStringLiteral("LINHA")).setAsInt(i);
        cdsFiltrosVisiveis->post();
    }
    cdsFiltrosVisiveis->first();
    cdsFiltrosVisiveis->enableControls();
}

void TFrmFiltroRelFuncPer::atualizarVisiveis()
{
    mostrarConfiguracoesDe(indiceAtualEscolhido());
}

void TFrmFiltroRelFuncPer::removerConfiguracao()
{
    if (cdsFiltrosVisiveis->isEmpty())
        return;
    const int linha = int(cdsFiltrosVisiveis->fieldByName(QStringLiteral("LINHA")).asInt());
    const int indice = int(cdsFiltrosVisiveis->fieldByName(QStringLiteral("INDICE_CAMPO")).asInt());
    if (cdsFiltrosCampos->moveTo(linha))
        cdsFiltrosCampos->remove();
    mostrarConfiguracoesDe(indice);
}

void TFrmFiltroRelFuncPer::abrirDialogoConfiguracao(const QPoint& global)
{
    const int indice = indiceAtualEscolhido();
    const auto c = campoPorIndice(m_catalogo, indice);
    if (!c)
        return;
    TFrmFiltrosCampos dlg(c->campo, c->tipo, sink(), this);
    dlg.move(global);
    if (dlg.exec() == QDialog::Accepted)
        adicionarConfiguracaoCampo(indice, dlg.resultado);
}

bool TFrmFiltroRelFuncPer::eventFilter(QObject* o, QEvent* e)
{
    if (DBGrid2 && o == DBGrid2->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            abrirDialogoConfiguracao(me->globalPosition().toPoint());
            return true;
        }
    }
    if (o == CBBAgrupar && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        CBBAgrupar->setCurrentIndex(-1);
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick)
        if (auto* r = qobject_cast<QRadioButton*>(o); r && r->isChecked()) {
            r->setChecked(false);
            return true;
        }
    return ui::TFrmFiltroRptPerBase::eventFilter(o, e);
}

// ---------------------------------------------------------------- selection

SelecaoRelFuncPer TFrmFiltroRelFuncPer::selecao() const
{
    SelecaoRelFuncPer s;
    s.mes = CBMes_ref->currentText().left(2).trimmed();
    s.ano = EAno->text().trimmed();
    s.tipoFolha = CBBTIPOFOLHA->currentText().left(1).trimmed();
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            s.vinculos << CLBVinculo->item(i)->text().left(2).trimmed();
    s.processa = processa.valor();
    s.ativo = ativo.valor();
    s.nivel = nivel.valor();
    s.conta = conta.valor();
    s.aposentado = aposentado.valor();
    s.irrf = irrf.valor();
    s.inss = inss.valor();
    s.optantePm = optantePm.valor();
    if (CBBGrauInstr->currentIndex() >= 0)
        s.grauInstrucao = CBBGrauInstr->currentText().left(2);
    if (CBBECivil->currentIndex() >= 0)
        s.estadoCivil = CBBECivil->currentText().left(1);
    s.chSemanal = EChSem->text().trimmed();
    s.chMensal = EChMensal->text().trimmed();
    s.mesNascimento = CBBMES_NASC->currentIndex() + 1;
    s.mesAdmissao = CBBMes_ADM->currentIndex() + 1;
    s.sexo = RBSexoMasc->isChecked() ? 0 : RBSexoFem->isChecked() ? 1 : 2;
    s.admissaoIni = dataDe(DEINIADM);
    s.admissaoFim = dataDe(DEFIMADM);
    s.desligIni = dataDe(DeDemiIni);
    s.desligFim = dataDe(DeDemiFim);
    s.ordem = CBBORDEM->currentText();
    s.agrupar = CBBAgrupar->currentIndex() + 1;
    s.avancado = CBFiltroAvancado->isChecked();
    s.funcionario = EFuncionario->text();
    s.matricula = EMatricula->text();
    s.orgao = EOrg->text();
    s.unidOrc = EUnidOrc->text();
    s.lotacao = ELotacao->text();
    s.depto = EDepto->text();
    s.setor = ESetor->text();
    s.fonte = Efonte->text();
    s.cargo = ECargo->text();
    s.evento = EEve->text();
    s.lvFunc = avFunc.valor();
    s.lvOrg = avOrg.valor();
    s.lvSet = avSet.valor();
    s.lvFon = avFon.valor();
    s.lvLot = avLot.valor();
    s.lvDep = avDep.valor();
    s.lvCar = avCar.valor();
    return s;
}

QStringList TFrmFiltroRelFuncPer::descricoesFiltros() const
{
    QStringList out;
    auto linha = [&](const QString& titulo, const QLineEdit* e) {
        if (e->text().trimmed().isEmpty())
            return;
        const auto* rot = findChild<QLabel*>(e->objectName() + QStringLiteral("Nome"));
        out << linhaFiltro(titulo, e->text().trimmed(), rot ? rot->text() : QString());
    };
    linha(QStringLiteral("Func."), EFuncionario);
    linha(QStringLiteral("Matr."), EMatricula);
    // A numbered code is described as typed, with the name of the code behind it.
    auto numerado = [&](const QString& titulo, const QLineEdit* num, const QLineEdit* codigo) {
        if (num->isHidden() || codigo->text().trimmed().isEmpty()) {
            linha(titulo, codigo);
            return;
        }
        const auto* rot = findChild<QLabel*>(codigo->objectName() + QStringLiteral("Nome"));
        out << linhaFiltro(titulo, num->text().trimmed(), rot ? rot->text() : QString());
    };
    numerado(QStringLiteral("Órgão"), ENumOrg, EOrg);
    numerado(QStringLiteral("Und. Orç."), ENUM_UO, EUnidOrc);
    numerado(QStringLiteral("Setor"), ENum_Setor, ESetor);
    linha(QStringLiteral("Lotação"), ELotacao);
    linha(QStringLiteral("Depto."), EDepto);
    linha(QStringLiteral("Fonte"), Efonte);
    linha(QStringLiteral("Cargo"), ECargo);
    if (!out.isEmpty())
        out << QString();
    return out;
}

bool TFrmFiltroRelFuncPer::executar()
{
    const QList<CampoCatalogo> esc = escolhidos();
    const SelecaoRelFuncPer s = selecao();
    QStringList aliases;
    for (const CampoCatalogo& c : esc)
        aliases << c.alias;
    const QString critica = criticarFormulario(s, int(esc.size()), aliases);
    if (!critica.isEmpty()) {
        aviso(critica);
        return false;
    }
    ExecucaoRelFuncPer e;
    e.selecao = s;
    e.escolhidos = esc;
    e.configuracoes = configuracoes();
    e.filtrarPorSql = CBFiltroSQL->isChecked();
    e.filtroDigitado = memFiltro->toPlainText();
    if (!e.filtrarPorSql)
        memFiltro->setPlainText(carregarFiltrosCampos(e.configuracoes).expressao);
    // "Preparando informações" while the rows are copied; cancelling prints nothing.
    QProgressDialog progresso(QStringLiteral("Preparando informações"), QStringLiteral("Cancelar"), 0, 0, this);
    progresso.setWindowTitle(QStringLiteral("Preparando informações"));
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    e.progresso = [&progresso](int feitas, int) {
        progresso.setLabelText(QStringLiteral("Preparando informações: %1 registros").arg(feitas));
        QCoreApplication::processEvents();
        return !progresso.wasCanceled();
    };
    ResultadoRelFuncPer r;
    try {
        r = executarRelFuncPer(m_ctx.dm->VADIravid, e);
    } catch (const std::exception& ex) {
        aviso(QStringLiteral("Erro ao executar a consulta: %1").arg(QString::fromUtf8(ex.what())),
              data::MessageSink::Icon::Warning);
        return false;
    }
    progresso.reset();
    if (!r.dados) {
        if (!r.mensagem.isEmpty())
            aviso(r.mensagem);
        return false;
    }
    if (CBCSV->isChecked()) {
        if (m_ctx.exportarCsv) {
            m_ctx.exportarCsv(*r.dados);
        } else {
            ui::TFrmCSV csv(*r.dados, m_ctx.env.mensagens, this);
            csv.exec();
        }
        return true;
    }
    data::reports::ConfigRptPer cfg;
    cfg.titulo = EdtTituloRel->text();
    cfg.paisagem = RbPaisagem->isChecked();
    cfg.separador = RBSrSIM->isChecked();
    cfg.filtros = descricoesFiltros();
    cfg.vinculos = s.vinculos.join(u',');
    cfg.usuario = m_ctx.operador;
    if (CBMes_ref->currentIndex() > 0)
        cfg.competencia = CBMes_ref->currentText().mid(5).left(25) + QStringLiteral(" de ") + s.ano;
    cfg.tipoFolha = CBBTIPOFOLHA->currentText();
    const Agrupamento g = agrupamento(s.agrupar, s.comCompetencia());
    cfg.codGroup = g.cod;
    cfg.descGroup = g.desc;
    cfg.titGroup = g.tit;
    cfg.codGroup1 = g.cod1;
    cfg.descGroup1 = g.desc1;
    cfg.titGroup1 = g.tit1;
    const QList<data::reports::ColunaRptPer> colunas = colunasRelatorio(esc, r.filtros);
    const report::DataSource linhas = linhasRelatorio(*r.dados);
    if (m_ctx.mostrar) {
        m_ctx.mostrar(cfg, colunas, linhas);
    } else {
        const FuncaoGeral::DbCtx c = ctx();
        const QStringList vinc =
            data::reports::TRptPer::linhasVinculos(data::reports::TRptPer::tiposVinculo(c, cfg.vinculos));
        report::PreviewDialog::preview(
            data::reports::TRptPer::definicao(data::entidadeRelatorio(c, true), cfg, colunas, vinc), linhas, this);
    }
    return true;
}

// ---------------------------------------------------------------- saved layouts

QString TFrmFiltroRelFuncPer::pastaLayouts() const
{
    return ui::telas::pastaTrabalho(m_ctx.env.root) + QStringLiteral("relfuncper/");
}

bool TFrmFiltroRelFuncPer::permitido(const QString& direito)
{
    return !m_ctx.permissao || m_ctx.permissao(kCodigoMenu, direito);
}

void TFrmFiltroRelFuncPer::carregarRelatoriosSalvos()
{
    cdsRelatoriosSalvos->emptyDataset();
    if (m_ctx.dm) {
        db::Query q(m_ctx.dm->VADIravid,
                    QStringLiteral("SELECT ID, NOME FROM RELATORIOS WHERE UPPER(TELA) = :TELA ORDER BY ID"));
        q.bind(QStringLiteral("TELA"), objectName().toUpper());
        q.execute();
        while (q.next()) {
            cdsRelatoriosSalvos->append();
            cdsRelatoriosSalvos->fieldByName(QStringLiteral("ID")).setValue(q.value(0));
            cdsRelatoriosSalvos->fieldByName(QStringLiteral("NOME")).setValue(q.value(1));
            cdsRelatoriosSalvos->post();
        }
    }
    cdsRelatoriosSalvos->first();
    atualizarBotoesLayout();
}

void TFrmFiltroRelFuncPer::atualizarBotoesLayout()
{
    const bool navegando = m_estadoLayout == Layout::Navegando;
    BtnNovoRpt->setEnabled(navegando);
    BtnEditarRpt->setEnabled(navegando && !cdsRelatoriosSalvos->isEmpty());
    BtnExcluirRpt->setEnabled(navegando && !cdsRelatoriosSalvos->isEmpty());
    BtnSalvarRpt->setEnabled(!navegando);
    BtnCancelarRpt->setEnabled(!navegando);
}

void TFrmFiltroRelFuncPer::BtnNovoRptClick()
{
    if (!permitido(QStringLiteral("INSERIR")))
        return;
    m_estadoLayout = Layout::Novo;
    m_idLayout = 0;
    limparTela();
    atualizarBotoesLayout();
}

void TFrmFiltroRelFuncPer::BtnEditarRptClick()
{
    if (cdsRelatoriosSalvos->isEmpty() || !permitido(QStringLiteral("EDITAR")))
        return;
    m_estadoLayout = Layout::Editando;
    m_idLayout = int(cdsRelatoriosSalvos->fieldByName(QStringLiteral("ID")).asInt());
    atualizarBotoesLayout();
}

void TFrmFiltroRelFuncPer::BtnCancelarRptClick()
{
    m_estadoLayout = Layout::Navegando;
    atualizarBotoesLayout();
}

bool TFrmFiltroRelFuncPer::BtnSalvarRptClick()
{
    if (EdtTituloRel->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Informe o título do relatório."));
        return false;
    }
    return salvarTela();
}

bool TFrmFiltroRelFuncPer::salvarTela()
{
    const QString pasta = pastaLayouts();
    db::Transaction& tx = m_ctx.dm->VADIravid;
    std::int64_t id = m_idLayout;
    try {
        ui::telas::escreverTela(this, pasta);
        const QByteArray arquivo = ui::telas::empacotarTela(pasta);
        const QString titulo = EdtTituloRel->text().trimmed().left(60);
        if (m_estadoLayout == Layout::Novo || id == 0) {
            db::Query ins(tx, QStringLiteral("INSERT INTO RELATORIOS (TELA, NOME, ARQUIVO) VALUES (:TELA, :NOME, :ARQ) "
                                             "RETURNING ID"));
            ins.bind(QStringLiteral("TELA"), objectName()).bind(QStringLiteral("NOME"), titulo)
                .bind(QStringLiteral("ARQ"), arquivo);
            ins.executeUpdate();
            id = ins.value(0).toInt();
        } else {
            tx.execute(QStringLiteral("UPDATE RELATORIOS SET NOME = :NOME, ARQUIVO = :ARQ WHERE ID = :ID"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("NOME"), titulo}, {QStringLiteral("ARQ"), arquivo}});
        }
        m_ctx.dm->commitRetaining();
    } catch (const std::exception&) {
        if (tx.isActive())
            m_ctx.dm->rollbackRetaining();
        sys::deleteFilesIn(pasta);
        aviso(QStringLiteral("Erro ao tentar salvar o relatório."));
        return false;
    }
    sys::deleteFilesIn(pasta);
    m_estadoLayout = Layout::Navegando;
    carregarRelatoriosSalvos();
    cdsRelatoriosSalvos->locate(QStringLiteral("ID"), db::Value(id));
    aviso(QStringLiteral("Relatório salvo com sucesso."));
    return true;
}

void TFrmFiltroRelFuncPer::BtnExcluirRptClick()
{
    if (cdsRelatoriosSalvos->isEmpty() || !permitido(QStringLiteral("EXCLUIR")))
        return;
    ui::IQuestion* pergunta = m_ctx.question;
    if (!pergunta) {
        if (!m_pergunta)
            m_pergunta = std::make_unique<ui::MessageBoxQuestion>(this);
        pergunta = m_pergunta.get();
    }
    if (!pergunta->askYesNo(data::kAppTitle, QStringLiteral("Deseja realmente excluir esse registro ?")))
        return;
    const db::Value id = cdsRelatoriosSalvos->fieldByName(QStringLiteral("ID")).value();
    try {
        m_ctx.dm->VADIravid.execute(QStringLiteral("DELETE FROM RELATORIOS WHERE ID = :ID AND UPPER(TELA) = :TELA"),
                                    {{QStringLiteral("ID"), id}, {QStringLiteral("TELA"), objectName().toUpper()}});
        m_ctx.dm->commitRetaining();
    } catch (const std::exception& ex) {
        m_ctx.dm->rollbackRetaining();
        aviso(QStringLiteral("Erro ao excluir o relatório: %1").arg(QString::fromUtf8(ex.what())),
              data::MessageSink::Icon::Warning);
        return;
    }
    carregarRelatoriosSalvos();
}

bool TFrmFiltroRelFuncPer::CarregarTelaSalva()
{
    if (cdsRelatoriosSalvos->isEmpty() || !m_ctx.dm)
        return false;
    const db::Value id = cdsRelatoriosSalvos->fieldByName(QStringLiteral("ID")).value();
    const db::Value arquivo = db::scalar(m_ctx.dm->VADIravid,
                                         QStringLiteral("SELECT ARQUIVO FROM RELATORIOS WHERE ID = :ID"),
                                         {{QStringLiteral("ID"), id}});
    const QByteArray bytes = arquivo.toBytes();
    if (bytes.isEmpty())
        return false;
    // The competence is never restored: year, month and type keep what was typed.
    const bool ok = ui::telas::restaurarTela(this, bytes, pastaLayouts(), sink());
    reconstruirDoCatalogo();
    DBGrid4->setVisible(!CBFiltroSQL->isChecked());
    memFiltro->setVisible(CBFiltroSQL->isChecked());
    return ok;
}

void TFrmFiltroRelFuncPer::reconstruirDoCatalogo()
{
    // The chosen fields come back by their INDICE from this program's own
    // catalogue (an event by its code), never with a stored expression.
    QList<CampoCatalogo> escolhidosAgora;
    const auto colIndice = cdsDestinos->findField(QStringLiteral("INDICE"));
    const auto colCampo = cdsDestinos->findField(QStringLiteral("CAMPO"));
    for (int i = 0; colIndice && colCampo && i < cdsDestinos->recordCount(); ++i) {
        const int indice = int(cdsDestinos->valueAt(i, colIndice->index()).toInt());
        const QString campo = cdsDestinos->valueAt(i, colCampo->index()).toString();
        std::optional<CampoCatalogo> c;
        if (campo.startsWith(QLatin1String("EVE"))) {
            for (const CampoCatalogo& k : m_catalogo)
                if (k.evento() && k.campo == campo)
                    c = k;
        } else if (const auto k = campoPorIndice(m_catalogo, indice); k && !k->evento() && k->campo == campo) {
            c = k;
        }
        if (c && std::none_of(escolhidosAgora.begin(), escolhidosAgora.end(),
                               [&](const CampoCatalogo& x) { return x.indice == c->indice; }))
            escolhidosAgora << *c;
    }
    cdsDestinos->disableControls();
    cdsDestinos->emptyDataset();
    m_disponiveis.clear();
    for (const CampoCatalogo& c : escolhidosAgora)
        acrescentarLinha(*cdsDestinos, c);
    for (const CampoCatalogo& c : m_catalogo)
        if (std::none_of(escolhidosAgora.begin(), escolhidosAgora.end(),
                         [&](const CampoCatalogo& x) { return x.indice == c.indice; }))
            m_disponiveis << c.indice;
    cdsDestinos->first();
    cdsDestinos->enableControls();
    recarregarOrigem();
    atualizarVisiveis();
}

void TFrmFiltroRelFuncPer::limparTela()
{
    try {
        limparComponentes();
    } catch (const std::exception&) {
        aviso(QStringLiteral("Erro ao limpar tela."), data::MessageSink::Icon::Warning);
    }
}

void TFrmFiltroRelFuncPer::limparComponentes()
{
    devolverTodos();
    for (QObject* o : findChildren<QObject*>()) {
        if (o->property("tag").toInt() != 0 || o->objectName().isEmpty())
            continue;
        if (auto* c = qobject_cast<QComboBox*>(o))
            c->setCurrentIndex(-1);
        else if (auto* t = qobject_cast<QTreeWidget*>(o))
            t->clear();
        else if (auto* e = qobject_cast<QLineEdit*>(o); e && !qobject_cast<QComboBox*>(e->parent()))
            e->clear();
        else if (auto* cb = qobject_cast<QCheckBox*>(o))
            cb->setChecked(false);
        else if (auto* r = qobject_cast<QRadioButton*>(o)) {
            r->setAutoExclusive(false);
            r->setChecked(false);
        }
    }
    for (QRadioButton* r : {RBRetrato, RbPaisagem, RBSrSIM, RBSrNAO, RBSexoMasc, RBSexoFem, RBSexoAmbos})
        r->setAutoExclusive(true);
    cdsFiltrosCampos->emptyDataset();
    atualizarVisiveis();
    RBRetrato->setChecked(true);
    RBSrSIM->setChecked(true);
    cbExibirFiltros->setChecked(true);
}

void TFrmFiltroRelFuncPer::closeEvent(QCloseEvent* e)
{
    if (m_estadoLayout != Layout::Navegando) {
        int resposta;
        if (m_ctx.perguntaFechar) {
            resposta = m_ctx.perguntaFechar(QStringLiteral("Deseja salvar o relatório atual ?"));
        } else {
            const auto b = QMessageBox::question(this, kAtencao, QStringLiteral("Deseja salvar o relatório atual ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            resposta = b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 0 : -1;
        }
        if (resposta < 0 || (resposta == 1 && !BtnSalvarRptClick())) {
            e->ignore();
            return;
        }
    }
    ui::TFrmFiltroRptPerBase::closeEvent(e);
}

} // namespace reports::employees
