// The pages and controls of the configuration form.

#include "app/TFrmCONFIG.h"
#include "ui/FuncaoGeralTela.h"

#include "data/TDm.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupCombo.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioPanel.h"
#include "ui/DataSource.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {
namespace config_pages_impl {

QFormLayout* formulario(QWidget* w)
{
    auto* f = new QFormLayout(w);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return f;
}

// A page whose content scrolls when the window is small.
QWidget* rolavel(QWidget* conteudo)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(conteudo);
    return area;
}

QWidget* comBotao(QWidget* campo, QPushButton* botao)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(campo, 1);
    h->addWidget(botao);
    return w;
}

} // namespace config_pages_impl
} // namespace

void TFrmCONFIG::registrar(const QString& coluna, QWidget* w)
{
    w->setObjectName(QStringLiteral("DB") + coluna);
    if (!m_porColuna.contains(coluna))
        m_porColuna.insert(coluna, w);
}

ui::DBEdit* TFrmCONFIG::edit(const QString& coluna)
{
    auto* e = new ui::DBEdit(m_dsConfig, coluna);
    registrar(coluna, e);
    return e;
}

QCheckBox* TFrmCONFIG::check(const QString& legenda, const QString& coluna)
{
    auto* c = new ui::DBCheckBox(legenda, m_dsConfig, coluna);
    registrar(coluna, c);
    return c;
}

void TFrmCONFIG::montar()
{
    setWindowTitle(QStringLiteral("Configurações"));
    setObjectName(QStringLiteral("FrmCONFIG"));
    PCcalc = new QTabWidget(this);
    PCcalc->setObjectName(QStringLiteral("PCcalc"));
    const auto pagina = [this](const QString& legenda, QWidget* w) {
        m_paginas.insert(legenda, w);
        PCcalc->addTab(w, legenda);
    };
    pagina(QStringLiteral("Fórmulas"), montarFormulas());
    pagina(QStringLiteral("Configurações"), montarConfiguracoes());
    pagina(QStringLiteral("Integração"), montarIntegracao());
    pagina(QStringLiteral("SIM/TCM-CE"), montarSim());
    pagina(QStringLiteral("Sagres/TCE-PI"), montarSagresPi());
    pagina(QStringLiteral("Sagres/TCE"), montarSagresPb());
    pagina(QStringLiteral("EContas/PA"), montarEcontas());
    pagina(QStringLiteral("Cargos Bradesco"), montarCargosBradesco());
    pagina(QStringLiteral("Sagres/PE"), montarSagresPe());
    pagina(QStringLiteral("SIAI-RN"), montarSiai());
    pagina(QStringLiteral("Banco Principal/Reserva"), montarPrincipalReserva());
    pagina(QStringLiteral("Assinaturas"), montarAssinaturas());

    BTNeditar = new QPushButton(QStringLiteral("&Editar"));
    BTNSalvar = new QPushButton(QStringLiteral("&Salvar"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    BTNSair = new QPushButton(QStringLiteral("Sai&r"));
    BTNeditar->setObjectName(QStringLiteral("BTNeditar"));
    BTNSalvar->setObjectName(QStringLiteral("BTNSalvar"));
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BTNeditar, BTNSalvar, BTNCancelar, BTNSair})
        b->setAutoDefault(false);
    connect(BTNeditar, &QPushButton::clicked, this, [this] { btnEditarClick(); });
    connect(BTNSalvar, &QPushButton::clicked, this, [this] { BtnSalvarClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    connect(BTNSair, &QPushButton::clicked, this, [this] { BtnSairClick(); });

    auto* botoes = new QHBoxLayout;
    if (m_servicos.abrirFerramentas) {
        // The data maintenance tools (SIM import, merging persons, repairs).
        auto* ferramentas = new QPushButton(QStringLiteral("&Ferramentas"));
        ferramentas->setObjectName(QStringLiteral("BtnFerramentas"));
        ferramentas->setAutoDefault(false);
        connect(ferramentas, &QPushButton::clicked, this, [this] { m_servicos.abrirFerramentas(this); });
        botoes->addWidget(ferramentas);
    }
    botoes->addStretch(1);
    for (QPushButton* b : {BTNeditar, BTNSalvar, BTNCancelar, BTNSair})
        botoes->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PCcalc, 1);
    layout->addLayout(botoes);
    resize(1000, 680);
}

QWidget* TFrmCONFIG::montarFormulas()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    PnlFormulas = new QWidget;
    PnlFormulas->setObjectName(QStringLiteral("PnlFormulas"));
    auto* f = config_pages_impl::formulario(PnlFormulas);
    for (const config::ListaFormula& l : config::listasFormulas()) {
        auto* cb = new QComboBox;
        cb->setObjectName(l.nome);
        cb->addItems(l.itens);
        cb->setCurrentIndex(-1);
        m_formulas.insert(l.coluna, cb);
        f->addRow(l.rotulo, cb);
    }
    v->addWidget(PnlFormulas);
    v->addStretch(1);
    return config_pages_impl::rolavel(page);
}

QWidget* TFrmCONFIG::montarConfiguracoes()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    // State, registration numbers and the amounts.
    auto* topo = new QHBoxLayout;
    auto* gEstado = new QGroupBox(QStringLiteral(" Estado  "));
    auto* fe = config_pages_impl::formulario(gEstado);
    DBCBBUF = new ui::DBComboBox(m_dsConfig, QStringLiteral("UF"));
    registrar(QStringLiteral("UF"), DBCBBUF);
    DBCBBUF->setObjectName(QStringLiteral("DBCBBUF"));
    for (const QString& uf : config::ufs())
        DBCBBUF->addChoice(uf, uf);
    DBCBBUF->setCurrentIndex(-1);
    fe->addRow(QStringLiteral("UF"), DBCBBUF);
    topo->addWidget(gEstado);

    auto* gGeral = new QWidget;
    auto* fg = config_pages_impl::formulario(gGeral);
    const config::ListaFormula& lm = config::listaModoMatricula();
    CBBMODMATR = new QComboBox;
    CBBMODMATR->setObjectName(lm.nome);
    CBBMODMATR->addItems(lm.itens);
    CBBMODMATR->setCurrentIndex(-1);
    m_formulas.insert(lm.coluna, CBBMODMATR);
    m_soEmEdicao << CBBMODMATR;
    fg->addRow(lm.rotulo, CBBMODMATR);
    fg->addRow(QStringLiteral("Órgãos c/Salário Fam. Orç."), edit(QStringLiteral("ORGS_SF_ORC")));
    fg->addRow(QStringLiteral("Max Horas extras"), edit(QStringLiteral("MAX_HORAS_EXTRAS")));
    fg->addRow(QStringLiteral("Perc. Adiant. Décimo"), edit(QStringLiteral("PERC_AD_DEC")));
    fg->addRow(QStringLiteral("Teto Remuneratório"), edit(QStringLiteral("VLR_TETO_REMUNERATORIO")));
    CBBModeloContracheque = new QComboBox;
    CBBModeloContracheque->setObjectName(QStringLiteral("CBBModeloContracheque"));
    CBBModeloContracheque->addItems(config::modelosContracheque());
    CBBModeloContracheque->setCurrentIndex(-1);
    m_soEmEdicao << CBBModeloContracheque;
    fg->addRow(QStringLiteral("Modelo padrão de contracheque"), CBBModeloContracheque);
    topo->addWidget(gGeral, 1);
    v->addLayout(topo);

    // Months of the family-allowance re-registration, the time-of-service limit, the margin.
    auto* meio = new QHBoxLayout;
    auto* gMeses = new QGroupBox(QStringLiteral("Meses de recadastramento de dependentes de salário família "));
    auto* fm = config_pages_impl::formulario(gMeses);
    for (const char* coluna : {"MES_CAD_SF1", "MES_CAD_SF2"}) {
        auto* cb = new ui::DBComboBox(m_dsConfig, QString::fromLatin1(coluna));
        registrar(QString::fromLatin1(coluna), cb);
        for (const config::ItemMes& m : config::mesesRecadastramento())
            cb->addChoice(m.texto, m.valor);
        cb->setCurrentIndex(-1);
        fm->addRow(coluna[10] == '1' ? QStringLiteral("Mês 1") : QStringLiteral("Mês 2"), cb);
    }
    meio->addWidget(gMeses);

    auto* gAts = new QWidget;
    auto* ha = new QHBoxLayout(gAts);
    ha->addWidget(check(QStringLiteral("Limita Adic. de Temp de Serviço"), QStringLiteral("LIMITAANUENIO")));
    DBEQTDEATS = edit(QStringLiteral("QTDEATS"));
    DBEQTDEATS->setMaximumWidth(60);
    ha->addWidget(DBEQTDEATS);
    ha->addWidget(new QLabel(QStringLiteral("anos")));
    ha->addStretch(1);
    meio->addWidget(gAts, 1);

    auto* gMargem = new QGroupBox(QStringLiteral("Margem consignada"));
    auto* fmg = config_pages_impl::formulario(gMargem);
    EMargemConsig = new QLineEdit;
    EMargemConsig->setObjectName(QStringLiteral("EMargemConsig"));
    EMargemConsig->setMaximumWidth(90);
    m_soEmEdicao << EMargemConsig;
    fmg->addRow(QStringLiteral("Percentual"), EMargemConsig);
    meio->addWidget(gMargem);
    v->addLayout(meio);

    // The switches, in two columns.
    auto* gChecks = new QWidget;
    auto* g = new QGridLayout(gChecks);
    g->setContentsMargins(0, 0, 0, 0);
    QList<QCheckBox*> checks;
    CBFechaFolha = new QCheckBox(QStringLiteral("NÃO permitir alterações retroativas"));
    CBFechaFolha->setObjectName(QStringLiteral("CBFechaFolha"));
    CBPermitDuplicEve = new QCheckBox(QStringLiteral("Não bloquear a inclusão de eventos repetidos"));
    CBPermitDuplicEve->setObjectName(QStringLiteral("CBPermitDuplicEve"));
    m_soEmEdicao << CBFechaFolha << CBPermitDuplicEve;
    checks << CBFechaFolha
           << check(QStringLiteral("Descontar INSS e IRRF no adiantamento e na parcela final do 13º Salário"),
                    QStringLiteral("DESCONTOS_13_PARC1"))
           << check(QStringLiteral("Transferir somente funcionários da competência anterior"),
                    QStringLiteral("TRANSF_FOLHA_COMP_ANT"))
           << check(QStringLiteral("Transferir informações de folhas complementares da competência anterior"),
                    QStringLiteral("TRANSF_FOLHA_COMPL"))
           << CBPermitDuplicEve
           << check(QStringLiteral("Cadastrar férias automaticamente ao inserir o 1/3 de Férias"),
                    QStringLiteral("CAD_FERIAS_AUTOMATICO"))
           << check(QStringLiteral("Exibir Formulário para inserção do períodos de férias ao inserir 1/3 de Férias"),
                    QStringLiteral("FRM_FERIAS_AUTOMATICO"))
           << check(QStringLiteral("Solicitar confirmação de inserção do 1/3 férias pela Manutenção da Folha para "
                                   "Funcionários que já receberem no ano"),
                    QStringLiteral("PERGUNTA_TERCO_MANUTENCAO"))
           << check(QStringLiteral("Trazer lista completa ao abrir buscas"), QStringLiteral("RET_REG_ABR_BUSCA"));
    auto* rel = new ui::DBCheckBox(
        QStringLiteral("Associação obrigatória entre Órgãos,Unidades Orçamentárias, Setores e Fontes"), m_dsConfig,
        QStringLiteral("REL_ORG_UO_FON_SET"));
    rel->setValues(QStringLiteral("1"), QStringLiteral("0"));
    registrar(QStringLiteral("REL_ORG_UO_FON_SET"), rel);
    checks << rel
           << check(QStringLiteral("Calcular PM do 13º salário com base no eventos incidente na PM e do 13º"),
                    QStringLiteral("BASE_PMSS13"))
           << check(QStringLiteral("Não permitir movimentações de funcionários retroativas"),
                    QStringLiteral("BLOQ_MOV_RETROATIVO"))
           << check(QStringLiteral("Permitir carga horária diferenciada para Adicional Noturno."),
                    QStringLiteral("PERMITIR_CH_DIF"))
           << check(QStringLiteral("Calcular IRRF separadamente por Vínculo"), QStringLiteral("CALC_IRRF_INDIV"))
           << check(QStringLiteral("Permitir Digitação do Valor da PM, INSS e IRRF"), QStringLiteral("DIG_PM_INSS_IR"));
    CBCalcFolFechamento = check(QStringLiteral("Recalcular folha automaticamente antes do fechamento"),
                                QStringLiteral("CALC_FOL_FECHAMENTO"));
    checks << CBCalcFolFechamento
           << check(QStringLiteral("Inserir eventos fixos automaticamente para funcionários retornando de licença "
                                   "médica"),
                    QStringLiteral("INS_EVE_LIC_MED"))
           << check(QStringLiteral("Desativar funcionários retornando de Licença maternidade e Auxílio doença"),
                    QStringLiteral("DESAVITAR_LM_XD"))
           << check(QStringLiteral("Não recolher IRRF de valor igual ou inferior a R$ 10,00 (Dez reais)"),
                    QStringLiteral("NOT_DESC_IRRF_MENOS_10"))
           << check(QStringLiteral("Calcular INSS separadamente por Vínculo"), QStringLiteral("CALC_INSS_INDIV"))
           << check(QStringLiteral("Calcular Salário Família proporcional aos dias trabalhados na Admissão ou "
                                   "Desligamento"),
                    QStringLiteral("CALC_SF_PROPORCIONAL"))
           << check(QStringLiteral("Abater desconto de adiantamento de décimo do total orçamentário nos resumos."),
                    QStringLiteral("ABATER_DT"))
           << check(QStringLiteral("Deduzir licença maternidade na folha de 13º Salário"), QStringLiteral("ABATER_LM13"));
    // One column: the captions are long and read best whole.
    for (int i = 0; i < checks.size(); ++i)
        g->addWidget(checks[i], i, 0);
    v->addWidget(gChecks);

    // Kept for the row's sake: never shown, never checked.
    CBAssociarUsuarioEvento = new QCheckBox(QStringLiteral("Associar Eventos ao Usuário"), page);
    CBAssociarUsuarioEvento->setObjectName(QStringLiteral("CBAssociarUsuarioEvento"));
    CBAssociarUsuarioEvento->hide();

    auto* fc = new QFormLayout;
    auto* memo = new ui::DBMemo(m_dsConfig, QStringLiteral("CAB_CERT_TEMP_SERV"));
    registrar(QStringLiteral("CAB_CERT_TEMP_SERV"), memo);
    memo->setMaximumHeight(70);
    fc->addRow(QStringLiteral("Cabeçalho da Certidão de Tempo de Serviço"), memo);
    v->addLayout(fc);
    v->addStretch(1);
    return config_pages_impl::rolavel(page);
}

QWidget* TFrmCONFIG::montarIntegracao()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    ECaminhoIntegracao = new QLineEdit;
    ECaminhoIntegracao->setObjectName(QStringLiteral("ECaminhoIntegracao"));
    ECaminhoIntegracao->setMaxLength(100);
    auto* procurar = new QPushButton(QStringLiteral("..."));
    procurar->setObjectName(QStringLiteral("BtnDirIntegracao"));
    procurar->setAutoDefault(false);
    connect(procurar, &QPushButton::clicked, this, [this] {
        if (!m_servicos.escolherPasta)
            return;
        const QString pasta = m_servicos.escolherPasta(ECaminhoIntegracao->text());
        if (!pasta.isEmpty())
            ECaminhoIntegracao->setText(pasta);
    });
    m_soEmEdicao << ECaminhoIntegracao << procurar;
    f->addRow(QStringLiteral("Caminho Integração"), config_pages_impl::comBotao(ECaminhoIntegracao, procurar));
    f->addRow(QString(), check(QStringLiteral("Folha integrado com contabilidade"), QStringLiteral("INTEGRADO")));
    f->addRow(QStringLiteral("Cód. Município"), edit(QStringLiteral("COD_MUN_DODID")));
    f->addRow(QStringLiteral("Cód. Entidade"), edit(QStringLiteral("COD_ENT_DODID")));
    return page;
}

QWidget* TFrmCONFIG::montarSim()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    f->addRow(QStringLiteral("Cód. Município"), edit(QStringLiteral("COD_MUN")));
    BtnDirSim = new QPushButton(QStringLiteral("..."));
    BtnDirSim->setObjectName(QStringLiteral("BtnDirSim"));
    BtnDirSim->setAutoDefault(false);
    m_soEmEdicao << BtnDirSim;
    ui::DBEdit* caminho = edit(QStringLiteral("CAMINHO_SIM"));
    connect(BtnDirSim, &QPushButton::clicked, this, [this] {
        run([&] {
            if (!m_servicos.escolherPasta)
                return;
            ds::Field& campo = m_dm.tblCOnfig().fieldByName(QStringLiteral("CAMINHO_SIM"));
            const QString pasta = m_servicos.escolherPasta(campo.asString());
            if (!pasta.isEmpty() && m_dm.tblCOnfig().isEditing())
                campo.setAsString(pasta);
        });
    });
    f->addRow(QStringLiteral("Caminho para a geração dos Arquivos do SIM"),
              config_pages_impl::comBotao(caminho, BtnDirSim));
    auto* tipo = new QGroupBox;
    auto* h = new QHBoxLayout(tipo);
    RBPrefeitura = new QRadioButton(QStringLiteral("Prefeitura"));
    RBCamara = new QRadioButton(QStringLiteral("Câmara"));
    RBPrefeitura->setObjectName(QStringLiteral("RBPrefeitura"));
    RBCamara->setObjectName(QStringLiteral("RBCamara"));
    RBPrefeitura->setChecked(true);
    h->addWidget(RBPrefeitura);
    h->addWidget(RBCamara);
    h->addStretch(1);
    m_soEmEdicao << tipo;
    f->addRow(QString(), tipo);
    f->addRow(QString(), check(QStringLiteral("Autarquia ?"), QStringLiteral("AUTARQUIA")));
    return page;
}

QWidget* TFrmCONFIG::montarSagresPi()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    f->addRow(QStringLiteral("Cód. Município"), edit(QStringLiteral("COD_MUN")));
    DBLCBUGestoraPi = new ui::DBLookupCombo(m_dsConfig, QStringLiteral("ID_UGESTORA_PRINCIPAL"));
    registrar(QStringLiteral("ID_UGESTORA_PRINCIPAL"), DBLCBUGestoraPi);
    DBLCBUGestoraPi->setLookup(m_ugestoras, QStringLiteral("ID_CODUGESTORA"), QStringLiteral("DE_UGESTORA"));
    f->addRow(QStringLiteral("Entidade"), DBLCBUGestoraPi);
    return page;
}

QWidget* TFrmCONFIG::montarSagresPb()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    ECaminhoSagresPB = new QLineEdit;
    ECaminhoSagresPB->setObjectName(QStringLiteral("ECaminhoSagresPB"));
    ECaminhoSagresPB->setMaxLength(500);
    m_soEmEdicao << ECaminhoSagresPB;
    f->addRow(QStringLiteral("Caminho para banco de dados do Sagres"), ECaminhoSagresPB);
    f->addRow(QStringLiteral("Cód. Unid. Gestora"), edit(QStringLiteral("COD_UG_SAGRES")));
    auto* agrup = new ui::DBRadioPanel(m_dsConfig, QStringLiteral("TIPO_AGRUP_SAGRES_PB"));
    registrar(QStringLiteral("TIPO_AGRUP_SAGRES_PB"), agrup);
    agrup->addItem(QStringLiteral("Agrupamento por Órgão/Setor"), QStringLiteral("1"));
    agrup->addItem(QStringLiteral("Agrupamento por Órgão/Fonte"), QStringLiteral("2"));
    f->addRow(QStringLiteral("Tipo de Agrupamento "), agrup);
    return page;
}

QWidget* TFrmCONFIG::montarEcontas()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    DBECODMUNECONTAS = edit(QStringLiteral("COD_MUN"));
    DBECODMUNECONTAS->setObjectName(QStringLiteral("DBECODMUNECONTAS"));
    connect(DBECODMUNECONTAS, &QLineEdit::editingFinished, this, [this] { run([&] { carregarOrgaosPa(); }); });
    f->addRow(QStringLiteral("Cód. Município"), DBECODMUNECONTAS);
    DBLCBOrgaoPa = new ui::DBLookupCombo(m_dsConfig, QStringLiteral("CD_ORG_TCMPA"));
    registrar(QStringLiteral("CD_ORG_TCMPA"), DBLCBOrgaoPa);
    DBLCBOrgaoPa->setLookup(m_orgaosPa, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    f->addRow(QStringLiteral("Órgão do Município no EContas"), DBLCBOrgaoPa);
    return page;
}

QWidget* TFrmCONFIG::montarCargosBradesco()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* busca = new QFormLayout;
    EBuscarCargo = new QLineEdit;
    EBuscarCargo->setObjectName(QStringLiteral("EBuscarCargo"));
    connect(EBuscarCargo, &QLineEdit::textEdited, this, [this](const QString& t) { buscarCargo(t); });
    busca->addRow(QStringLiteral("Buscar cargo"), EBuscarCargo);
    v->addLayout(busca);
    GridCargos = new ui::DBGrid(m_dsCargos);
    GridCargos->setObjectName(QStringLiteral("GridCargos"));
    GridCargos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCargos->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(GridCargos, 1);

    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("CBO Bradesco")));
    DBECBOBradesco = new QLineEdit;
    DBECBOBradesco->setObjectName(QStringLiteral("DBECBOBradesco"));
    DBECBOBradesco->setMaxLength(3);
    DBECBOBradesco->setMaximumWidth(60);
    DBECBOBradesco->setToolTip(QStringLiteral("F2 pesquisa"));
    ui::aoPressionarF2(DBECBOBradesco, [this] { pesquisarCboBradesco(); });
    connect(DBECBOBradesco, &QLineEdit::textChanged, this, [this] { run([&] { mostrarCboBradesco(); }); });
    h->addWidget(DBECBOBradesco);
    LCboBradesco = new QLabel;
    LCboBradesco->setObjectName(QStringLiteral("LCboBradesco"));
    h->addWidget(LCboBradesco, 1);
    BtnAssociar = new QPushButton(QStringLiteral("Associar"));
    BtnAssociar->setObjectName(QStringLiteral("Button10"));
    BtnAssociar->setAutoDefault(false);
    connect(BtnAssociar, &QPushButton::clicked, this, [this] { Button10Click(); });
    h->addWidget(BtnAssociar);
    v->addLayout(h);
    return page;
}

QWidget* TFrmCONFIG::montarSagresPe()
{
    auto* page = new QWidget;
    auto* f = config_pages_impl::formulario(page);
    f->addRow(QStringLiteral("Cód. Unid. Gestora"), edit(QStringLiteral("COD_UG_SAGRES")));
    return page;
}

QWidget* TFrmCONFIG::montarSiai()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    const auto grupo = [&](const QString& titulo, const char* sufixo) {
        auto* g = new QGroupBox(titulo);
        auto* f = config_pages_impl::formulario(g);
        const QString s = QString::fromLatin1(sufixo);
        f->addRow(QStringLiteral("Nome"), edit(QStringLiteral("NOME_") + s));
        f->addRow(QStringLiteral("CPF.:"), edit(QStringLiteral("CPF_") + s));
        f->addRow(QStringLiteral("Email"), edit(QStringLiteral("EMAIL_") + s));
        f->addRow(QStringLiteral("Telefone:"), edit(QStringLiteral("TELEFONE_") + s));
        v->addWidget(g);
    };
    grupo(QStringLiteral(" Responsável Geral "), "RESP_GERAL");
    grupo(QStringLiteral(" Responsável pelo Envio "), "RESP_ENVIO");
    auto* f = config_pages_impl::formulario(new QWidget);
    f->addRow(QStringLiteral("Cód. Unid. Gestora"), edit(QStringLiteral("COD_UG_SIAI")));
    f->addRow(QStringLiteral("Sequencial"), edit(QStringLiteral("SEQ_SIAI")));
    v->addWidget(f->parentWidget());
    v->addStretch(1);
    return page;
}

QWidget* TFrmCONFIG::montarPrincipalReserva()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("STATUS DO BANCO : "));
    QFont grande = rotulo->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    rotulo->setFont(grande);
    LStatusBanco = new QLabel;
    LStatusBanco->setObjectName(QStringLiteral("LStatusBanco"));
    LStatusBanco->setFont(grande);
    h->addWidget(rotulo);
    h->addWidget(LStatusBanco);
    h->addStretch(1);
    v->addLayout(h);
    BtnTransformar = new QPushButton(QStringLiteral("&Transformar"));
    BtnTransformar->setObjectName(QStringLiteral("bsSkinButton2"));
    BtnTransformar->setAutoDefault(false);
    connect(BtnTransformar, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });
    auto* hb = new QHBoxLayout;
    hb->addWidget(BtnTransformar);
    hb->addStretch(1);
    v->addLayout(hb);
    v->addStretch(1);
    return page;
}

QWidget* TFrmCONFIG::montarAssinaturas()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* g = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        g->addWidget(new QLabel(QStringLiteral("Assinatura ") + n), i, 0, Qt::AlignRight);
        g->addWidget(edit(QStringLiteral("ASS") + n), i, 1);
        g->addWidget(new QLabel(QStringLiteral("Cargo ") + n), i, 2, Qt::AlignRight);
        g->addWidget(edit(QStringLiteral("CARGOASS") + n), i, 3);
    }
    v->addLayout(g);
    auto* aut = new QGroupBox(QStringLiteral("Assinatura Autônomos"));
    auto* f = config_pages_impl::formulario(aut);
    const auto maiuscula = [&](const QString& rotulo, const QString& coluna) {
        ui::DBEdit* e = edit(coluna);
        m_maiusculas << e;
        // Upper-cased once the operator leaves the edit (after the edit wrote its text).
        connect(e, &QLineEdit::editingFinished, this, [this, coluna] {
            run([&] {
                ds::Dataset& d = m_dm.tblCOnfig();
                if (!d.isEditing())
                    return;
                ds::Field& campo = d.fieldByName(coluna);
                const QString t = campo.asString();
                if (t != t.toUpper())
                    campo.setAsString(t.toUpper());
            });
        });
        f->addRow(rotulo, e);
    };
    maiuscula(QStringLiteral("Responsável pela Folha"), QStringLiteral("ASS_RESP_FOLHA"));
    maiuscula(QStringLiteral("Cargo do Resp. pela Folha"), QStringLiteral("CARGO_RESP_FOLHA"));
    maiuscula(QStringLiteral("Responsável pela Contabilidade"), QStringLiteral("ASS_RESP_CONTABIL"));
    maiuscula(QStringLiteral("Cargo do Resp. pela Contabilidade"), QStringLiteral("CARGO_RESP_CONTABIL"));
    v->addWidget(aut);
    v->addStretch(1);
    return page;
}

} // namespace app
