#include "employees/forms/TFrmFuncionarios.h"

#include "employees/forms/CodigoDesligamento.h"
#include "employees/forms/ExigidosSefip.h"

#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "employees/CadastroFuncionarios.h"
#include "employees/forms/BeneficioForms.h"
#include "employees/forms/TfDependente.h"
#include "employees/forms/DocumentosPessoa.h"
#include "employees/forms/EventosConcedidos.h"
#include "employees/forms/PainelFoto.h"
#include "employees/forms/TfFuncionaDescricao.h"
#include "employees/forms/OcorrenciasVinculo.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupCombo.h"
#include "ui/DataSource.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/ValidarFormulario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace employees::forms {

namespace {
namespace funcionarios_form {

constexpr int kPessoa = 0;
constexpr int kVinculo = 1;
constexpr int kTcm = 2;
constexpr int kBeneficio = 3;
constexpr int kSagresPa = 4;

const QString kSubBasico = QStringLiteral("Dados Básico");
const QString kSubComplementar = QStringLiteral("Dados Complementares");
const QString kSubTcm = QStringLiteral("Dados TCM-CE");
const QString kSubBeneficio = QStringLiteral("Dados Aposentados/Pensionistas");
const QString kSubEventos = QStringLiteral("Dados dos Eventos");
const QString kSubOcorrencias = QStringLiteral("Ocorrências");

// The bond list: bonds lacking organ, budget unit, sector, post or type are not listed.
const QString kSqlGradeFuncionarios = QStringLiteral(
    "SELECT VF.MATRICULA, O.NUM_ORGAO || ' - ' || O.NOME ORGAO, UO.NUM_UO || ' - ' || UO.NOME UNID_ORC, "
    "S.NUM_SETOR || ' - ' || S.NOME SETOR, V.CODIGO || ' - ' || V.NOME VINCULOS, C.CODIGO || ' - ' || C.NOME CARGO "
    "FROM VINCULOS_FUNCIONARIO VF, ORGAO O, UNID_ORC UO, SETOR S, VINCULOS V, CARGOS C WHERE VF.ORGAO = O.CODIGO "
    "AND VF.CD_UNID_ORC = UO.CODIGO AND VF.SETOR = S.CODIGO AND VF.CARGO = C.CODIGO AND VF.VINCULO = V.CODIGO "
    "AND VF.CD_FUNCIONA = :PESSOA AND (VF.ATIVO = 'S' OR :TODOS = 'S') ORDER BY VF.MATRICULA");

// Defaults of a new bond.
const char* const kPadroesNFuncionarios[] = {"DEDUZIR_INNS_OUTROVINC", "DEDUZIR_IR_OUTROVINC", "IRRF_BRUTO_2VINCULOS",
                                 "INSS_BRUTO_2VINCULOS",   "NIVEL",                "CONTRA_CHEQUE",
                                 "INFSEFIP",               "PIRRF",                "PINSS",
                                 "APOSENTADO",             "SAL_PROP_CH",          "OPT_PM",
                                 "FIXAR_BASE_PM",          "INO_TETO_MAX"};

} // namespace funcionarios_form
} // namespace

using namespace funcionarios_form;

TFrmFuncionarios::TFrmFuncionarios(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoFuncionarios(), std::move(env), parent)
{
    // The bond's companion records (court, SAGRES-PA, benefit) open, close and follow the bond: their
    // state changes switch the buttons and inputs by the page's record, not by their own.
    for (ui::DataSource* s : {DsBase3, dsBase4, dsBase5}) {
        disconnect(s, &ui::DataSource::stateChanged, this, nullptr);
        connect(s, &ui::DataSource::stateChanged, this, [this] { refreshState(); });
    }
    setObjectName(QStringLiteral("FrmFuncionarios"));
    montarTela();
    ligarListaDesligamento(*this, 1);
    // Nothing is shown until a person is chosen.
    run([this] {
        ds::Dataset& p = *dataset(kPessoa);
        p.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA IS NULL"));
        p.open();
        ds::Dataset& v = *dataset(kVinculo);
        v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IS NULL"));
        v.open();
        if (ce()) {
            ds::Dataset& t = *dataset(kTcm);
            t.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :MATRICULA"));
            t.setParam(QStringLiteral("MATRICULA"), db::Value());
            t.open();
        }
        AbrirBeneficio(*dataset(kBeneficio), QString());
        if (pa())
            abrirSagresPa(QString(), false);
    });
    ligarCampos();
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("FOTO"))
            m_painelFoto->mostrar(dataset(kPessoa));
        if (!f)
            run([this] { marcarExigidosSefip(*this, dm().VADIravid, kPessoa); });
        if (!f || f->name() == QLatin1String("NACIONALIDADE") || f->name() == QLatin1String("RELIGIAO_CULTO"))
            ajustarVisiveisPessoa();
        if (f && f->name() != QLatin1String("NOME"))
            return;
        ds::Dataset* p = dataset(kPessoa);
        const QString nome = p && p->isActive() && !p->isEmpty() ? p->fieldByName(QStringLiteral("NOME")).asString()
                                                                 : QString();
        setWindowTitle(nome.isEmpty() ? QStringLiteral("Cadastro de Funcionários")
                                      : QStringLiteral("Cadastro de Funcionários - ") + nome);
    });
    connect(dsbase, &ui::DataSource::stateChanged, this, [this] {
        m_painelFoto->botao()->setEnabled(editandoPessoa());
        m_painelFoto->mostrar(dataset(kPessoa));
        // A new person is marked by the bond types, a person shown again by their bonds.
        run([this] { marcarExigidosSefip(*this, dm().VADIravid, kPessoa); });
    });
    connect(dsBase2, &ui::DataSource::stateChanged, this, [this](ds::DatasetState estado) {
        m_grade->setEnabled(!editandoVinculo());
        m_numSetor->setReadOnly(!editandoVinculo());
        // A bond saved or dropped may change the categories whose SEFIP fields are marked.
        if (estado == ds::DatasetState::Browse)
            run([this] { marcarExigidosSefip(*this, dm().VADIravid, kPessoa); });
    });
    connect(dsBase2, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (f && (f->name() == QLatin1String("DATA_DESLIG") || f->name() == QLatin1String("FUNCAO")))
            ajustarGruposTcm();
        if (f && f->name() == QLatin1String("SIT_FUNCIONALSAGRES"))
            ajustarSagres();
        if (f && f->name() == QLatin1String("VINCULO") && editandoVinculo() && !m_carregando)
            run([this] { ajustarBeneficio(); });
        if (f && f->name() == QLatin1String("VINCULO") && ce() && editandoVinculo() && !m_carregando
            && TipoSemDadosTcm(dm().VADIravid, f->asString()))
            messages().show(data::kAttentionTitle, kMsgVinculoSemTcm, data::MessageSink::Icon::Warning);
    });
    setWindowTitle(QStringLiteral("Cadastro de Funcionários"));
    // The person's dataset opened before the marks were connected: the empty form, whose next person
    // is a new one, is marked now.
    run([this] { marcarExigidosSefip(*this, dm().VADIravid, kPessoa); });
}

TFrmFuncionarios::~TFrmFuncionarios()
{
    // The focus leaving a field while the form closes runs no check on a form half gone.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        QObject::disconnect(e, nullptr, this, nullptr);
}

// ------------------------------------------------------------ layout

void TFrmFuncionarios::montarTela()
{
    QWidget* pagina = pages()->widget(1);
    auto* layout = static_cast<QVBoxLayout*>(pagina->layout());
    // The group boxes of the bond page, by caption, go to their sub-tabs.
    QHash<QString, QGroupBox*> grupos;
    for (QGroupBox* box : pagina->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        grupos.insert(box->title(), box);

    auto* topo = new QHBoxLayout;
    m_inativos = new QCheckBox(QStringLiteral("Visualizar vínculos inativos"), pagina);
    m_inativos->setProperty("tag", 1);
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("edPesquisa"));
    m_pesquisa->setToolTip(QStringLiteral("Digite o valor de uma matrícula para buscá-lo"));
    m_pesquisa->setPlaceholderText(QStringLiteral("Matrícula"));
    m_pesquisa->setProperty("tag", 1);
    m_pesquisa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), this));
    topo->addWidget(m_inativos);
    topo->addStretch(1);
    layout->insertLayout(0, topo);

    m_lista = new ds::Dataset(dm().VADIravid, this);
    m_lista->setReadOnly(true);
    m_lista->setSql(kSqlGradeFuncionarios);
    auto* fonte = new ui::DataSource(this);
    fonte->setDataset(m_lista);
    m_grade = new ui::DBGrid(fonte, pagina);
    m_grade->setObjectName(QStringLiteral("grdVinculos"));
    m_grade->setColumns({QStringLiteral("MATRICULA"), QStringLiteral("ORGAO"), QStringLiteral("UNID_ORC"),
                         QStringLiteral("SETOR"), QStringLiteral("VINCULOS"), QStringLiteral("CARGO")},
                        {QStringLiteral("Matrícula"), QStringLiteral("Órgão"), QStringLiteral("Unid. Orç."),
                         QStringLiteral("Setor"), QStringLiteral("Vínculo"), QStringLiteral("Cargo")});
    m_grade->fixarLinhas(5);
    layout->insertWidget(1, m_grade);

    m_subTabs = new QTabWidget(pagina);
    m_subTabs->setObjectName(QStringLiteral("PageControl2"));
    layout->insertWidget(2, m_subTabs, 1);
    auto aba = [&](const QString& titulo, const QStringList& caixas) {
        auto* w = new QWidget(m_subTabs);
        auto* l = new QGridLayout(w);
        int i = 0;
        for (const QString& c : caixas)
            if (QGroupBox* box = grupos.value(c)) {
                l->addWidget(box, i / 2, i % 2, Qt::AlignTop);
                ++i;
            }
        l->setRowStretch(i / 2 + 1, 1);
        m_subTabs->addTab(w, titulo);
        return w;
    };
    QWidget* basico = aba(kSubBasico, {QStringLiteral("Vínculo"), QStringLiteral("Lotação"), QStringLiteral("Dados Bancários")});
    aba(kSubComplementar, {QStringLiteral("Previdência e Impostos"), QStringLiteral("Situação")});
    if (ce())
        aba(kSubTcm, {QStringLiteral(" Dados do Expeditente de Nomeação "),
                      QStringLiteral(" Dados do Amparo Legal do Expediente de Nomeação "),
                      QStringLiteral(" Dados do Desligamento "), QStringLiteral("Dados do Cargo Comissionado"),
                      QStringLiteral(" Dados do Reingresso ")});
    m_abaBeneficio = aba(kSubBeneficio, kGruposBeneficio);
    m_subTabs->setTabVisible(m_subTabs->indexOf(m_abaBeneficio), false);
    if (!pa()) {
        m_eventos = new EventosConcedidos(env(), EventosConcedidos::Variante::Funcionarios, m_subTabs);
        m_subTabs->addTab(m_eventos, kSubEventos);
    }
    m_ocorrencias = new OcorrenciasVinculo(env(), OcorrenciasVinculo::Variante::Funcionarios, m_subTabs);
    m_subTabs->addTab(m_ocorrencias, kSubOcorrencias);
    // The state courts' tabs (their fields exist only for their states).
    if (pa())
        aba(QStringLiteral("EContas/PA"), {QStringLiteral("Dados eContas")});
    if (uf() == QLatin1String("RN"))
        aba(QStringLiteral("SIAI"), {QStringLiteral("SIAI- Instituidor da Pensão"), QStringLiteral(" Forma de Afastamento ")});
    if (uf() == QLatin1String("PI") || uf() == QLatin1String("PB") || uf() == QLatin1String("PE"))
        aba(QStringLiteral("Sagres"), {QStringLiteral(" Informação da Situação Funcional do Sagres ")});
    if (uf() == QLatin1String("MA"))
        aba(QStringLiteral("TCE-MA"), {QStringLiteral(" Legislação "), QStringLiteral("Demonstrativos 14 e 15")});
    connect(m_subTabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_carregando)
            return;
        // The lists of bonds of the state tabs are read again (bonds saved since are offered).
        for (ui::DBLookupCombo* lista : m_subTabs->widget(i)->findChildren<ui::DBLookupCombo*>())
            if (lista->link().fieldName() == QLatin1String("INSTITUIDOR_PENSAO_SIAI")
                || lista->link().fieldName() == QLatin1String("MATRICULA_PESIONISTASAGRES"))
                lista->reloadList();
        // Showing the court tab reads the benefit row again unless it is being edited.
        if (m_subTabs->widget(i) == subAba(kSubTcm) && !dataset(kBeneficio)->isEditing()) {
            run([this] {
                const ds::Dataset& v = *dataset(kVinculo);
                AbrirBeneficio(*dataset(kBeneficio),
                               v.isEmpty() ? QString() : v.fieldByName(QStringLiteral("MATRICULA")).asString());
            });
            return;
        }
        // Entering the benefit tab reads the bond's row again; while the bond is edited it is edited too.
        if (m_subTabs->widget(i) != m_abaBeneficio)
            return;
        run([this] {
            ds::Dataset& v = *dataset(kVinculo);
            if (editandoVinculo())
                AcompanharBeneficio(v, *dataset(kBeneficio), m_grupoBeneficio);
            else
                AbrirBeneficio(*dataset(kBeneficio),
                               v.isEmpty() ? QString() : v.fieldByName(QStringLiteral("MATRICULA")).asString());
        });
    });
    connect(m_ocorrencias, &OcorrenciasVinculo::editandoMudou, this, [this](bool e) {
        for (QWidget* b : {BTNnovo, BTNExcluir, BTNeditar, BTNSair, BTNLocalizar})
            b->setEnabled(!e);
        if (!e)
            refreshState();
    });

    // The sector number above the sector.
    if (QGroupBox* lotacao = grupos.value(QStringLiteral("Lotação"))) {
        auto* linha = new QHBoxLayout;
        m_numSetor = new QLineEdit(lotacao);
        m_numSetor->setObjectName(QStringLiteral("edNumSetor"));
        m_numSetor->setMaxLength(7);
        m_numSetor->setProperty("tag", 1);
        m_numSetor->setReadOnly(true);
        m_nomesSetor = new QLabel(lotacao);
        linha->addWidget(new QLabel(QStringLiteral("Nº Setor"), lotacao));
        linha->addWidget(m_numSetor);
        linha->addWidget(m_nomesSetor, 1);
        if (auto* form = qobject_cast<QFormLayout*>(lotacao->layout()))
            form->insertRow(0, linha);
        connect(m_numSetor, &QLineEdit::textEdited, this, [this](const QString& t) { numeroSetorDigitado(t); });
        ui::aoPressionarF2(m_numSetor, [this] { run([this] { pesquisarNumeroSetor(); }); });
    }

    // The photo beside the person's groups; "Dependentes" beside the buttons.
    QWidget* paginaPessoa = pages()->widget(0);
    m_painelFoto = new PainelFoto(paginaPessoa);
    m_painelFoto->setFocusPolicy(Qt::ClickFocus);
    m_painelFoto->installEventFilter(this);
    if (auto* l = qobject_cast<QBoxLayout*>(paginaPessoa->layout())) {
        // Two columns: the basic data with the photo beside it and the address; the documents.
        auto* colunas = new QHBoxLayout;
        auto* esquerda = new QVBoxLayout;
        auto* direita = new QVBoxLayout;
        auto* basicosEFoto = new QHBoxLayout;
        esquerda->addLayout(basicosEFoto);
        const QList<QGroupBox*> caixas = paginaPessoa->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
        for (QGroupBox* box : caixas) {
            if (box == m_painelFoto)
                continue;
            l->removeWidget(box);
            const QString t = box->title();
            if (t.startsWith(QStringLiteral(" Dados Básicos")))
                basicosEFoto->addWidget(box, 1);
            else if (t.startsWith(QStringLiteral("Endereçamento")))
                esquerda->addWidget(box);
            else
                direita->addWidget(box);
        }
        basicosEFoto->addWidget(m_painelFoto, 0, Qt::AlignTop);
        esquerda->addStretch(1);
        direita->addStretch(1);
        colunas->addLayout(esquerda, 3);
        colunas->addLayout(direita, 2);
        l->insertLayout(0, colunas, 1);
    }
    connect(m_painelFoto, &PainelFoto::botaoClicado, this, [this] { BtnFotoClick(); });
    m_btnDependentes = new QPushButton(QStringLiteral("Dependentes"), this);
    m_btnDependentes->setObjectName(QStringLiteral("BtnDependentes"));
    m_btnDependentes->setProperty("tag", 1);
    connect(m_btnDependentes, &QPushButton::clicked, this, [this] { BtnDependentesClick(); });
    if (auto* row = qobject_cast<QHBoxLayout*>(PnlBaseBotoes->layout()))
        row->insertWidget(row->count(), m_btnDependentes);
    (void)basico;

    auto* pesquisaLinha = new QHBoxLayout;
    pesquisaLinha->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    pesquisaLinha->addWidget(m_pesquisa);
    pesquisaLinha->addStretch(1);
    static_cast<QVBoxLayout*>(dataArea()->layout())->insertLayout(0, pesquisaLinha);

    connect(m_pesquisa, &QLineEdit::textChanged, this, [this](const QString& t) { pesquisaDigitada(t); });
    connect(m_inativos, &QCheckBox::toggled, this, [this] { run([this] { recarregarGrade(); }); });
    connect(m_lista, &ds::Dataset::currentRowChanged, this, [this] {
        if (m_carregando || editandoVinculo() || !m_lista->isActive() || m_lista->isEmpty())
            return;
        run([this] { carregarVinculo(m_lista->fieldByName(QStringLiteral("MATRICULA")).asString()); });
    });
}

QWidget* TFrmFuncionarios::subAba(const QString& caption) const
{
    for (int i = 0; i < m_subTabs->count(); ++i)
        if (m_subTabs->tabText(i) == caption)
            return m_subTabs->widget(i);
    return nullptr;
}

bool TFrmFuncionarios::paginaPessoa() const
{
    return pages()->currentIndex() == 0;
}

bool TFrmFuncionarios::editandoPessoa() const
{
    const ds::Dataset* p = dataset(kPessoa);
    return p && p->isEditing();
}

bool TFrmFuncionarios::editandoVinculo() const
{
    const ds::Dataset* v = dataset(kVinculo);
    return v && v->isEditing();
}

// ------------------------------------------------------------ pages

bool TFrmFuncionarios::canLeavePage(int from, int to) const
{
    if (to == 1 && (editandoPessoa() || m_pessoa < 0))
        return false;
    if (to == 0 && editandoVinculo())
        return false;
    return TfrmCadastro::canLeavePage(from, to);
}

void TFrmFuncionarios::pageChanged(int pageIndex)
{
    if (pageIndex == 1)
        run([this] { entrarVinculos(); });
}

void TFrmFuncionarios::entrarVinculos()
{
    m_subTabs->setCurrentIndex(0);
    recarregarGrade();
    const bool nenhum =
        db::scalar(dm().VADIravid,
                   QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :PESSOA"),
                   {{QStringLiteral("PESSOA"), m_pessoa}})
            .isNull();
    if (nenhum)
        novoVinculo();
}

void TFrmFuncionarios::recarregarGrade()
{
    m_carregando = true;
    m_lista->setParam(QStringLiteral("PESSOA"), db::Value(m_pessoa));
    m_lista->setParam(QStringLiteral("TODOS"), db::Value(m_inativos->isChecked() ? QStringLiteral("S")
                                                                                   : QStringLiteral("N")));
    m_lista->open();
    m_carregando = false;
    carregarVinculo(m_lista->isEmpty() ? QString() : m_lista->fieldByName(QStringLiteral("MATRICULA")).asString());
}

void TFrmFuncionarios::carregarVinculo(const QString& matricula)
{
    m_carregando = true;
    ds::Dataset& v = *dataset(kVinculo);
    if (matricula.isEmpty()) {
        v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IS NULL"));
        v.open();
        m_numSetor->clear();
        m_nomesSetor->clear();
    } else {
        v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        v.setParam(QStringLiteral("MATRICULA"), db::Value(matricula));
        v.open();
        m_numSetor->setText(v.isEmpty() ? QString()
                                        : NumeroDoSetor(dm().VADIravid, v.fieldByName(QStringLiteral("SETOR")).asString()));
        const auto s = SetorPorNumero(dm().VADIravid, m_numSetor->text());
        m_nomesSetor->setText(s ? s->nomeOrgao + QStringLiteral(" / ") + s->nomeUo + QStringLiteral(" / ") + s->nomeSetor
                                : QString());
    }
    mostrarCompanheiros(matricula);
    refreshNames(kVinculo);
    m_carregando = false;
}

void TFrmFuncionarios::mostrarCompanheiros(const QString& matricula)
{
    if (ce()) {
        ds::Dataset& t = *dataset(kTcm);
        if (!t.isEditing()) {
            t.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :MATRICULA"));
            t.setParam(QStringLiteral("MATRICULA"), matricula.isEmpty() ? db::Value() : db::Value(matricula));
            t.open();
        }
    }
    // Unless the benefit row is being edited, the bond's row (the tab shows by the bond's type).
    ajustarBeneficio();
    if (!dataset(kBeneficio)->isEditing())
        AbrirBeneficio(*dataset(kBeneficio), matricula);
    if (pa())
        abrirSagresPa(matricula, false);
    ajustarSagres();
    m_ocorrencias->carregar(matricula);
    if (m_eventos) {
        ds::Dataset& v = *dataset(kVinculo);
        m_eventos->carregar(matricula, v.isEmpty() ? 0 : v.fieldByName(QStringLiteral("CD_FUNCIONA")).asInt());
    }
    ajustarGruposTcm();
}

void TFrmFuncionarios::ajustarGruposTcm()
{
    if (!ce())
        return;
    const ds::Dataset& v = *dataset(kVinculo);
    const bool linha = v.isActive() && !v.isEmpty();
    const bool desligado = linha && !v.fieldByName(QStringLiteral("DATA_DESLIG")).isNull();
    const bool funcao = linha && !v.fieldByName(QStringLiteral("FUNCAO")).isNull();
    QWidget* aba = subAba(kSubTcm);
    if (!aba)
        return;
    for (QGroupBox* box : aba->findChildren<QGroupBox*>()) {
        const QString t = box->title();
        if (t == QLatin1String(" Dados do Desligamento ") || t == QLatin1String(" Dados do Reingresso "))
            box->setVisible(desligado);
        else if (t == QLatin1String("Dados do Cargo Comissionado"))
            box->setVisible(funcao);
    }
}

bool TFrmFuncionarios::abaBeneficioVisivel() const
{
    return m_subTabs->isTabVisible(m_subTabs->indexOf(m_abaBeneficio));
}

void TFrmFuncionarios::ajustarBeneficio()
{
    const ds::Dataset& v = *dataset(kVinculo);
    const bool linha = v.isActive() && !v.isEmpty();
    m_grupoBeneficio = linha ? GrupoBeneficioDoTipo(dm().VADIravid, v.fieldByName(QStringLiteral("VINCULO")).asString())
                             : GrupoBeneficio::Nenhum;
    m_subTabs->setTabVisible(m_subTabs->indexOf(m_abaBeneficio), MostrarGruposBeneficio(m_abaBeneficio, m_grupoBeneficio));
    if (linha)
        AcompanharBeneficio(v, *dataset(kBeneficio), m_grupoBeneficio);
}

void TFrmFuncionarios::ajustarSagres()
{
    const ds::Dataset& v = *dataset(kVinculo);
    const bool pensao = v.isActive() && !v.isEmpty()
        && v.fieldByName(QStringLiteral("SIT_FUNCIONALSAGRES")).asString().trimmed() == QLatin1String("2");
    for (const char* c : {"MATRICULA_PESIONISTASAGRES", "DTA_OBITOSAGRES"})
        if (control(QString::fromLatin1(c), kVinculo))
            setFieldVisible(QString::fromLatin1(c), pensao, kVinculo);
}

void TFrmFuncionarios::abrirSagresPa(const QString& matricula, bool editar)
{
    ds::Dataset& s = *dataset(kSagresPa);
    if (s.isEditing())
        s.cancel();
    s.setParam(QStringLiteral("MATRICULA"), matricula.trimmed().isEmpty() ? db::Value() : db::Value(matricula.trimmed()));
    s.open();
    if (!editar)
        return;
    if (s.isEmpty())
        s.append();
    else
        s.edit();
    if (s.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed().isEmpty() && !matricula.trimmed().isEmpty())
        s.fieldByName(QStringLiteral("MATRICULA")).setAsString(matricula.trimmed());
}

void TFrmFuncionarios::pesquisarLotacao()
{
    if (!editandoVinculo())
        return;
    const ds::Dataset& v = *dataset(kVinculo);
    if (v.fieldByName(QStringLiteral("SETOR")).asString().trimmed().isEmpty()) {
        messages().show(data::kAppTitle, QStringLiteral("Preencha o código do setor antes de buscar a lotação"),
                        data::MessageSink::Icon::Warning);
        m_subTabs->setCurrentIndex(0);
        m_numSetor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (env().pesquisa && env().pesquisa->hasList(QStringLiteral("CdsLotacaoNUM")))
        env().pesquisa->list(QStringLiteral("CdsLotacaoNUM"))
            .dataset->setParam(QStringLiteral("PRIV_CD_ORGAO"),
                               FuncaoGeral::ParamInteiro(v.fieldByName(QStringLiteral("ORGAO")).asString()));
    searchCode(QStringLiteral("LOTACAO"), kVinculo);
}

void TFrmFuncionarios::pesquisarNumeroSetor()
{
    if (!editandoVinculo())
        return;
    const auto escolhido = runSearch(QStringLiteral("cdsFindSetorNUM"), QStringLiteral("CODIGO"));
    if (!escolhido || escolhido->isNull())
        return;
    m_numSetor->setText(escolhido->toString());
    numeroSetorDigitado(m_numSetor->text());
}

void TFrmFuncionarios::ligarCampos()
{
    auto edit = [this](const char* field, int source) {
        return qobject_cast<QLineEdit*>(control(QString::fromLatin1(field), source));
    };
    // Checks and padding on leaving a field: a warning, and the cursor back in the field.
    for (auto [field, source] : {std::pair{"CPF", kPessoa}, std::pair{"CPFCONJUGE", kPessoa}, std::pair{"PIS_PASEP", kPessoa},
                                 std::pair{"T_ELEITOR", kPessoa}, std::pair{"MATRICULA_EXSERV", kBeneficio},
                                 std::pair{"CPF_EXSERV", kBeneficio}})
        if (QLineEdit* e = edit(field, source)) {
            const QString name = QString::fromLatin1(field);
            const int src = source;
            connect(e, &QLineEdit::editingFinished, this, [this, name, src] { verificarAoSair(name, src); });
        }
    // Any key typed in the former servant's registration opens the bond search.
    if (QLineEdit* e = edit("MATRICULA_EXSERV", kBeneficio))
        e->installEventFilter(this);
    // F2 on the posting and the salary level search within the bond's organ and post.
    for (const char* f : {"LOTACAO", "CD_NIVSAL"})
        if (QLineEdit* e = edit(f, kVinculo))
            e->installEventFilter(this);
    // Leaving the posting goes on to the complementary data.
    if (QLineEdit* e = edit("LOTACAO", kVinculo))
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!editandoVinculo() || m_verificando)
                return;
            m_subTabs->setCurrentIndex(1);
            focusField(QStringLiteral("INSS_BRUTO_2VINCULOS"), kVinculo);
        });
    // Branch and account take digits and X; the account is padded with zeros on leaving, the
    // branch keeps its check character.
    for (auto [field, largura] : {std::pair{"AGENCIA", 5}, std::pair{"CONTA", 12}})
        if (QLineEdit* e = edit(field, kVinculo)) {
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9Xx]{0,%1}").arg(largura)), e));
            const QString name = QString::fromLatin1(field);
            connect(e, &QLineEdit::editingFinished, this, [this, name] { verificarAoSair(name, kVinculo); });
        }
    // The municipality codes take digits only.
    for (const char* f : {"CD_NATURALIDADE", "COD_IBGE"})
        if (QLineEdit* e = edit(f, kPessoa))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // The court tab's lists and the bond type open with the down-arrow.
    for (const auto& f : description().fields)
        if ((f.source == kTcm && f.kind == registers::ControlKind::List) || (f.source == kVinculo && f.field == QLatin1String("VINCULO")))
            if (QWidget* w = control(f.field, f.source))
                w->installEventFilter(this);
    // CE: leaving the temporary contract's period goes on to the nomination act.
    if (QLineEdit* e = edit("DTA_FIM_CONTR_TEMP", kVinculo))
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!ce() || !editandoVinculo() || m_verificando)
                return;
            if (QWidget* tcm = subAba(kSubTcm)) {
                m_subTabs->setCurrentWidget(tcm);
                focusField(QStringLiteral("NUM_EXPED"), kTcm);
            }
        });
    // The fixed own-pension base shows only while it is fixed.
    connect(dsBase2, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("FIXAR_BASE_PM"))
            ajustarBasePm();
    });
    ajustarBasePm();
}

void TFrmFuncionarios::ajustarBasePm()
{
    const ds::Dataset* v = dataset(kVinculo);
    const bool fixa = v && v->isActive() && !v->isEmpty()
        && v->fieldByName(QStringLiteral("FIXAR_BASE_PM")).asString().trimmed() == QLatin1String("S");
    setFieldVisible(QStringLiteral("BASE_PM"), fixa, kVinculo);
}

void TFrmFuncionarios::verificarAoSair(const QString& field, int source)
{
    ds::Dataset* d = dataset(source);
    if (m_verificando || !d || !d->isEditing())
        return;
    m_verificando = true;
    bool aceito = true;
    run([&] {
        ds::Field& f = d->fieldByName(field);
        if (source == kPessoa && DocumentoVerificado(field)) {
            aceito = VerificarDocumentoAoSair(*d, field, messages());
        } else if (field == QLatin1String("MATRICULA_EXSERV")) {
            const QString gravada = MatriculaExServidor(f.asString());
            if (gravada != f.asString())
                f.setAsString(gravada);
        } else if (field == QLatin1String("AGENCIA") || field == QLatin1String("CONTA")) {
            const QString digitado = f.asString().toUpper();
            const QString gravado = field == QLatin1String("AGENCIA") ? AgenciaGravada(digitado) : ContaGravada(digitado);
            if (gravado != f.asString())
                f.setAsString(gravado);
            // The branch the clerk typed is the registered one, its check character with it.
            if (field == QLatin1String("AGENCIA"))
                GravarDigitoAgencia(*d, true);
        } else if (field == QLatin1String("CPF_EXSERV")) {
            if (const auto aviso = VerificarCpf(f.asString().trimmed())) {
                messages().show(data::kAppTitle, *aviso, data::MessageSink::Icon::Warning);
                aceito = false;
            }
        }
    });
    if (!aceito)
        focusField(field, source);
    m_verificando = false;
}

void TFrmFuncionarios::ajustarVisiveisPessoa()
{
    const ds::Dataset* p = dataset(kPessoa);
    auto valor = [p](const char* f) {
        return p && p->isActive() && !p->isEmpty() ? p->fieldByName(QString::fromLatin1(f)).asString().trimmed()
                                                   : QString();
    };
    const QString nac = valor("NACIONALIDADE");
    const bool estrangeiro = !nac.isEmpty() && !nac.startsWith(QLatin1Char('1'));
    setFieldVisible(QStringLiteral("CID_NASC_ESTRANGEIRO"), estrangeiro, kPessoa);
    setFieldVisible(QStringLiteral("PAIS_ESTRANGEIRO"), estrangeiro, kPessoa);
    setFieldVisible(QStringLiteral("RELIGIAO_CULTO_OUTRO"), valor("RELIGIAO_CULTO") == QLatin1String("7"), kPessoa);
}

void TFrmFuncionarios::BtnFotoClick()
{
    run([this] {
        if (editandoPessoa())
            m_painelFoto->trocar(*dataset(kPessoa), messages());
    });
}

void TFrmFuncionarios::BtnDependentesClick()
{
    run([this] {
        if (m_pessoa < 0) {
            messages().show(data::kAppTitle, QStringLiteral("Não há nenhum funcionário cadastrado"),
                            data::MessageSink::Icon::Information);
            return;
        }
        // The dependants' form names itself "FDependente" while open; the form's own name comes back after.
        const QString nomeform = context().nomeform ? *context().nomeform : QString();
        const QString codigo = context().codigoform;
        AbrirDependentes(env(), m_pessoa, dataset(kPessoa)->fieldByName(QStringLiteral("NOME")).asString(),
                         dm().operatorName(), this);
        setCodigoform(codigo);
        if (context().nomeform)
            *context().nomeform = nomeform;
    });
}

void TFrmFuncionarios::numeroSetorDigitado(const QString& numero)
{
    run([&] {
        const auto s = PreencherSetorPorNumero(dm().VADIravid, *dataset(kVinculo), numero);
        m_nomesSetor->setText(s ? s->nomeOrgao + QStringLiteral(" / ") + s->nomeUo + QStringLiteral(" / ") + s->nomeSetor
                                : QString());
        refreshNames(kVinculo);
    });
}

// ------------------------------------------------------------ person

void TFrmFuncionarios::abrirComMatricula(const QString& matricula)
{
    run([&] {
        const db::Value p = db::scalar(
            dm().VADIravid, QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"),
            {{QStringLiteral("MATRICULA"), matricula}});
        if (!p.isNull())
            mostrarPessoa(p.toInt());
    });
}

void TFrmFuncionarios::mostrarPessoa(std::int64_t numero)
{
    ds::Dataset& p = *dataset(kPessoa);
    p.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
    p.setParam(QStringLiteral("MATRICULA"), db::Value(numero));
    p.open();
    m_pessoa = p.isEmpty() ? -1 : numero;
    refreshNames(kPessoa);
    if (m_pessoa >= 0)
        FuncaoGeral::VerificaAlertaOcorrencia(FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv),
                                              QString::number(m_pessoa), QStringLiteral("1"));
}

void TFrmFuncionarios::contar(const QString& tipo, const QString& destino)
{
    // Once for each of person and bond whose dataset is in the state of the operation.
    const ds::DatasetState estado = m_dsStatus == 3 ? ds::DatasetState::Insert : ds::DatasetState::Edit;
    for (int fonte : {kPessoa, kVinculo})
        if (const ds::Dataset* d = dataset(fonte); d && d->state() == estado)
            FuncaoGeral::addatividade(dm().VADIravid, m_ativacao.usuario, tipo, destino, today());
}

void TFrmFuncionarios::salvarPessoa()
{
    ds::Dataset& p = *dataset(kPessoa);
    PassosPessoaFuncionarios passos;
    passos.contar = [this] { contar(m_tipoContagem, QStringLiteral("CADFUNC")); };
    passos.validarFormulario = [&] { return validarFormulario(p, {QStringLiteral("MATRICULA")}); };
    const bool novo = p.state() == ds::DatasetState::Insert;
    const ResultadoSalvar r = SalvarPessoaFuncionarios(dm().VADIravid, p, today(), messages(), passos);
    if (!r.salvo) {
        if (r.recusa && !r.recusa->campo.isEmpty())
            focusField(r.recusa->campo, kPessoa);
        return;
    }
    m_pessoa = r.chave;
    refreshNames(kPessoa);
    // A new person: the bond page, where the first bond starts at once.
    if (novo)
        choosePage(QStringLiteral("Vínculos dos funcionários"));
}

void TFrmFuncionarios::excluirPessoa()
{
    if (dataset(kPessoa)->isEmpty())
        return;
    if (!deleteRecord())
        return;
    FuncaoGeral::addatividade(dm().VADIravid, m_ativacao.usuario, QStringLiteral("EXCLUSAO"), QStringLiteral("CADFUNC"),
                              today(), FuncaoGeral::CompetenciaContagem::DataAtual);
    m_pessoa = dataset(kPessoa)->isEmpty() ? -1 : dataset(kPessoa)->fieldByName(QStringLiteral("MATRICULA")).asInt();
}

// ------------------------------------------------------------ bond

void TFrmFuncionarios::novoVinculo()
{
    if (!newRecord())
        return;
    m_dsStatus = 3;
    m_tipoContagem = QStringLiteral("INSERCAO");
    m_tipoOp = QStringLiteral("I");
    m_subTabs->setCurrentIndex(0);
    m_numSetor->clear();
    m_nomesSetor->clear();
    ds::Dataset& v = *dataset(kVinculo);
    v.fieldByName(QStringLiteral("CD_FUNCIONA")).setAsInt(m_pessoa);
    // A previous bond lends every column but its key, number, dismissal and flags.
    if (TemVinculoAnterior(dm().VADIravid, m_pessoa)
        && question().askYesNo(QStringLiteral("Pergunta"), kMsgCopiarVinculo)) {
        CopiarVinculoAnteriorFuncionarios(dm().VADIravid, v, m_pessoa);
        m_numSetor->setText(NumeroDoSetor(dm().VADIravid, v.fieldByName(QStringLiteral("SETOR")).asString()));
    }
    v.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    v.fieldByName(QStringLiteral("PROCESSA")).setAsString(QStringLiteral("S"));
    if (v.fieldByName(QStringLiteral("AGENT_NOCIV")).isNull())
        v.fieldByName(QStringLiteral("AGENT_NOCIV")).setAsString(QStringLiteral("00"));
    for (const char* c : kPadroesNFuncionarios)
        if (v.fieldByName(QString::fromLatin1(c)).isNull())
            v.fieldByName(QString::fromLatin1(c)).setAsString(QStringLiteral("N"));
    if (uf() == QLatin1String("RN"))
        v.fieldByName(QStringLiteral("DEDICACAO_EXCLUSIVA_SIAI")).setAsString(QStringLiteral("S"));
    if (v.findField(QStringLiteral("HORAS_DIA")) && v.fieldByName(QStringLiteral("HORAS_DIA")).isNull())
        v.fieldByName(QStringLiteral("HORAS_DIA")).setAsInt(0);
    if (ce()) {
        ds::Dataset& t = *dataset(kTcm);
        if (t.isEditing())
            t.cancel();
        t.append();
    }
    // A benefit row when the (copied) type asks for one; PA: an empty SAGRES-PA record.
    if (dataset(kBeneficio)->isEditing())
        dataset(kBeneficio)->cancel();
    ajustarBeneficio();
    if (pa())
        abrirSagresPa(QString(), true);
    ajustarGruposTcm();
    ajustarSagres();
    focusField(QStringLiteral("DAT_ADMISS"), kVinculo);
}

void TFrmFuncionarios::editarVinculo()
{
    ds::Dataset& v = *dataset(kVinculo);
    if (v.isEmpty() || !editCurrent())
        return;
    m_dsStatus = 2;
    m_tipoContagem = QStringLiteral("EDICAO");
    m_tipoOp = QStringLiteral("U");
    m_vincAtivo = v.fieldByName(QStringLiteral("ATIVO")).asString().trimmed();
    if (ce()) {
        ds::Dataset& t = *dataset(kTcm);
        if (t.isEmpty())
            t.append();
        else
            t.edit();
    }
    ajustarBeneficio();
    if (pa())
        abrirSagresPa(v.fieldByName(QStringLiteral("MATRICULA")).asString(), true);
}

void TFrmFuncionarios::cancelarVinculo()
{
    cancelRecord();
    for (int fonte : {kTcm, kBeneficio, kSagresPa})
        if (ds::Dataset* d = dataset(fonte); d && d->isEditing())
            d->cancel();
    ds::Dataset& v = *dataset(kVinculo);
    carregarVinculo(v.isEmpty() ? QString() : v.fieldByName(QStringLiteral("MATRICULA")).asString());
}

void TFrmFuncionarios::salvarVinculo()
{
    ds::Dataset& v = *dataset(kVinculo);
    const auto c = FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv);
    // 1. The bond's checks.
    if (const auto r = ValidaVinculoFuncionario(c, v, m_pessoa, messages())) {
        if (!r->campo.isEmpty())
            focusField(r->campo, kVinculo);
        return;
    }
    if (!pa()) {
        salvarVinculoPassos();
        return;
    }
    try {
        salvarVinculoPassos();
    } catch (...) {
        // PA: the bond and its SAGRES-PA record are stored again; the error is still shown.
        salvarSagresAposErro();
        throw;
    }
}

void TFrmFuncionarios::salvarSagresAposErro()
{
    ds::Dataset& v = *dataset(kVinculo);
    ds::Dataset& s = *dataset(kSagresPa);
    if (!s.isEditing() || !validarFormulario(s, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")}))
        return;
    if (v.isEditing())
        v.post();
    s.fieldByName(QStringLiteral("MATRICULA")).setValue(v.fieldByName(QStringLiteral("MATRICULA")).value());
    s.post();
    dm().commitRetaining();
}

void TFrmFuncionarios::salvarVinculoPassos()
{
    ds::Dataset& v = *dataset(kVinculo);
    const auto c = FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv);
    // 2 to 8.
    PassosPreparo passos;
    passos.usuario = m_ativacao.usuario;
    passos.hoje = today();
    passos.bancoSemConta = v.fieldByName(QStringLiteral("BANCO")).asString().trimmed() == QLatin1String("000");
    passos.validarFormulario = [&] {
        return validarFormulario(v, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")});
    };
    const PreparoVinculo preparo = PrepararVinculoFuncionarios(c, v, m_pessoa, uf(), messages(), passos);
    if (preparo.recusa) {
        if (!preparo.recusa->campo.isEmpty())
            focusField(preparo.recusa->campo, kVinculo);
        return;
    }
    const bool novo = m_tipoOp == QLatin1String("I");
    // 9. By the state.
    auto postarVinculo = [&] {
        contar(m_tipoContagem, QStringLiteral("VINCFUNC"));
        v.post();
        dm().commitRetaining();
    };
    if (ce() && dataset(kTcm)->isEditing()) {
        ds::Dataset& t = *dataset(kTcm);
        if (!CopiarClassificacaoTcm(dm().VADIravid, t, v)) {
            messages().show(data::kAttentionTitle, kMsgVinculoSemTcmSalvar, data::MessageSink::Icon::Warning);
            return;
        }
        if (validarFormulario(t, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")})) {
            postarVinculo();
            t.fieldByName(QStringLiteral("MATRICULA")).setValue(v.fieldByName(QStringLiteral("MATRICULA")).value());
            t.post();
        } else if (question().askYesNo(data::kAttentionTitle, kMsgPreencherTcm)) {
            dm().rollbackRetaining();
            return;
        } else {
            postarVinculo();
            t.cancel();
        }
    } else if (pa() && dataset(kSagresPa)->isEditing()) {
        // The SAGRES-PA record must pass its check; it takes the bond's registration.
        ds::Dataset& s = *dataset(kSagresPa);
        if (!validarFormulario(s, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")}))
            return;
        contar(m_tipoContagem, QStringLiteral("VINCFUNC"));
        v.post();
        if (novo || s.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed().isEmpty())
            s.fieldByName(QStringLiteral("MATRICULA")).setValue(v.fieldByName(QStringLiteral("MATRICULA")).value());
        s.post();
        dm().commitRetaining();
    } else {
        postarVinculo();
    }
    // 10. The benefit row of a retired or pensioner bond.
    if (ds::Dataset& b = *dataset(kBeneficio); abaBeneficioVisivel() && b.isEditing()
        && !v.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed().isEmpty()
        && validarFormulario(b, {QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")}))
        GravarBeneficio(b, v.fieldByName(QStringLiteral("MATRICULA")).asString());
    // 11. Commit.
    dm().commitRetaining();
    // What SEFIP asks for the bond's category that the person lacks: the bond is saved, the person's
    // fields are named.
    if (const auto aviso = AvisoExigidosSefipDoVinculo(dm().VADIravid, m_pessoa))
        messages().show(data::kAttentionTitle, *aviso, data::MessageSink::Icon::Warning);
    // 12, 13. The operations history.
    const QString matricula = v.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
    const QString ativo = v.fieldByName(QStringLiteral("ATIVO")).asString().trimmed();
    if (const auto op = OperacaoDoSalvar(novo, m_vincAtivo, ativo)) {
        const QString nome = dataset(kPessoa)->fieldByName(QStringLiteral("NOME")).asString();
        GravarHistoricoVinculo(dm().VADIravid, *op, m_ativacao.usuario, matricula,
                               v.fieldByName(QStringLiteral("ORGAO")).asString(),
                               v.fieldByName(QStringLiteral("SETOR")).asString(), nome,
                               QDateTime(today(), QTime::currentTime()));
    }
    m_tipoOp.clear();
    // 14. The list again, on the saved bond.
    m_carregando = true;
    m_lista->setParam(QStringLiteral("PESSOA"), db::Value(m_pessoa));
    m_lista->setParam(QStringLiteral("TODOS"), db::Value(m_inativos->isChecked() ? QStringLiteral("S")
                                                                                   : QStringLiteral("N")));
    m_lista->open();
    m_lista->locate(QStringLiteral("MATRICULA"), db::Value(matricula));
    m_carregando = false;
    m_subTabs->setCurrentIndex(0);
    // 15. The latest normal payroll.
    AtualizarFolhaDoVinculo(env(), this, messages(), question(), m_ativacao, v, true,
                            ParametrosAtivacao::segundoCadastro());
    carregarVinculo(matricula);
}

void TFrmFuncionarios::excluirVinculo()
{
    ds::Dataset& v = *dataset(kVinculo);
    if (v.isEmpty() || v.isEditing())
        return;
    if (!context().gate->checarpermissoes(context().codigoform, QStringLiteral("EXCLUIR")))
        return;
    if (!question().askYesNo(data::kAppTitle, QStringLiteral("Tem certeza que deseja excluir o registro")))
        return;
    const db::Value matricula = v.fieldByName(QStringLiteral("MATRICULA")).value();
    db::Transaction& t = dm().VADIravid;
    const std::vector<std::pair<QString, db::Value>> m = {{QStringLiteral("M"), matricula}};
    // The companions and the bond go together.
    if (ce())
        t.execute(QStringLiteral("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :M"), m);
    // The benefit row goes with its bond whatever the type shows (a later bond may take the number).
    t.execute(QStringLiteral("DELETE FROM BENEFICIO_RPPS WHERE MATRICULA = :M"), m);
    if (uf() == QLatin1String("PA"))
        t.execute(QStringLiteral("DELETE FROM VINC_FUNC_SAGRESPA WHERE MATRICULA = :M"), m);
    t.execute(QStringLiteral("DELETE FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C"),
              {{QStringLiteral("C"), v.fieldByName(QStringLiteral("CODIGO")).value()}});
    dm().commitRetaining();
    FuncaoGeral::addatividade(t, m_ativacao.usuario, QStringLiteral("EXCLUSAO"), QStringLiteral("VINCFUNC"), today(),
                              FuncaoGeral::CompetenciaContagem::DataAtual);
    recarregarGrade();
}

// ------------------------------------------------------------ buttons

void TFrmFuncionarios::BTNnovoClick()
{
    run([this] {
        if (paginaPessoa()) {
            if (!newRecord())
                return;
            m_dsStatus = 3;
            m_tipoContagem = QStringLiteral("INSERCAO");
            focusField(QStringLiteral("NOME"), kPessoa);
        } else {
            novoVinculo();
        }
    });
}

void TFrmFuncionarios::BTNeditarClick()
{
    run([this] {
        if (paginaPessoa()) {
            if (dataset(kPessoa)->isEmpty() || !editCurrent())
                return;
            m_dsStatus = 2;
            m_tipoContagem = QStringLiteral("EDICAO");
        } else {
            editarVinculo();
        }
    });
}

void TFrmFuncionarios::BTNSalvarClick()
{
    run([this] {
        if (paginaPessoa()) {
            if (editandoPessoa())
                salvarPessoa();
        } else if (editandoVinculo()) {
            salvarVinculo();
        }
    });
}

void TFrmFuncionarios::BTNCancelarClick()
{
    run([this] {
        if (paginaPessoa())
            cancelRecord();
        else
            cancelarVinculo();
    });
}

void TFrmFuncionarios::BTNExcluirClick()
{
    run([this] {
        if (paginaPessoa())
            excluirPessoa();
        else
            excluirVinculo();
    });
}

void TFrmFuncionarios::BTNLocalizarClick()
{
    // In every state: a person chosen while something is edited drops that edit first.
    run([this] {
        if (!editandoPessoa() && !editandoVinculo())
            pages()->setCurrentIndex(0);
        const auto escolhido = runSearch(QStringLiteral("cdsFindFuncionario"), QStringLiteral("MATRICULA"));
        if (!escolhido || escolhido->isNull())
            return;
        for (int fonte : {kVinculo, kTcm, kBeneficio, kSagresPa, kPessoa})
            if (ds::Dataset* d = dataset(fonte); d && d->isEditing())
                d->cancel();
        pages()->setCurrentIndex(0);
        mostrarPessoa(escolhido->toInt());
    });
}

void TFrmFuncionarios::teclaF3()
{
    BTNLocalizarClick();
}

// ------------------------------------------------------------ search box

void TFrmFuncionarios::pesquisaDigitada(const QString& text)
{
    run([&] {
        // Any pending edit is lost.
        for (int fonte : {kVinculo, kTcm, kBeneficio, kSagresPa, kPessoa})
            if (ds::Dataset* d = dataset(fonte); d && d->isEditing())
                d->cancel();
        pages()->setCurrentIndex(0);
        if (text.isEmpty())
            return;
        const db::Value pessoa = db::scalar(
            dm().VADIravid, QStringLiteral("SELECT FIRST 1 CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
            {{QStringLiteral("M"), db::Value(MatriculaPesquisa(text))}});
        if (!pessoa.isNull())
            mostrarPessoa(pessoa.toInt());
    });
}

// ------------------------------------------------------------ keys

bool TFrmFuncionarios::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmCadastro::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // The Delete key in the picture empties the photo.
    if (watched == m_painelFoto && k->key() == Qt::Key_Delete && editandoPessoa()) {
        run([this] {
            dataset(kPessoa)->fieldByName(QStringLiteral("FOTO")).clear();
            m_painelFoto->mostrar(dataset(kPessoa));
        });
        return true;
    }
    if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier)
        if (auto* lista = qobject_cast<QComboBox*>(watched); lista && lista->isEnabled()) {
            lista->showPopup();
            return true;
        }
    // F2 on the posting needs the sector; the postings are those of the bond's organ.
    if (k->key() == Qt::Key_F2 && watched == control(QStringLiteral("LOTACAO"), kVinculo)) {
        run([this] { pesquisarLotacao(); });
        return true;
    }
    if (k->key() == Qt::Key_F2 && watched == control(QStringLiteral("CD_NIVSAL"), kVinculo)) {
        run([this] {
            if (!editandoVinculo())
                return;
            if (env().pesquisa && env().pesquisa->hasList(QStringLiteral("cdsFindNivSalCargo")))
                env().pesquisa->list(QStringLiteral("cdsFindNivSalCargo"))
                    .dataset->setParam(QStringLiteral("PRIV_CD_CARGO"),
                                       FuncaoGeral::ParamInteiro(
                                           dataset(kVinculo)->fieldByName(QStringLiteral("CARGO")).asString()));
            searchCode(QStringLiteral("CD_NIVSAL"), kVinculo);
        });
        return true;
    }
    // A key typed in the former servant's registration opens the bond search.
    if (watched == control(QStringLiteral("MATRICULA_EXSERV"), kBeneficio) && !k->text().isEmpty()
        && k->text().at(0).isPrint() && dataset(kBeneficio)->isEditing()) {
        searchCode(QStringLiteral("MATRICULA_EXSERV"), kBeneficio);
        return true;
    }
    return TfrmCadastro::eventFilter(watched, event);
}

void TFrmFuncionarios::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        BTNLocalizarClick();
        e->accept();
        return;
    }
    if ((e->modifiers() & Qt::AltModifier) && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        if (!editandoPessoa() && !editandoVinculo() && m_pessoa >= 0) {
            const bool direita = e->key() == Qt::Key_Right;
            if (paginaPessoa()) {
                if (direita)
                    pages()->setCurrentIndex(1);
            } else if (direita) {
                m_subTabs->setCurrentIndex(std::min(m_subTabs->currentIndex() + 1, m_subTabs->count() - 1));
            } else if (m_subTabs->currentIndex() == 0) {
                pages()->setCurrentIndex(0);
            } else {
                m_subTabs->setCurrentIndex(m_subTabs->currentIndex() - 1);
            }
        }
        e->accept();
        return;
    }
    TfrmCadastro::keyPressEvent(e);
}

} // namespace employees::forms
