#include "app/TFrmCONFIG.h"

#include "app/Session.h"
#include "app/TfFolha.h"
#include "data/DbErrorMessages.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupCombo.h"
#include "ui/DataSource.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace app {

namespace {
namespace config_form_impl {

const QString kTextoPrincipal = QStringLiteral("PRINCIPAL");
const QString kTextoReserva = QStringLiteral("RESERVA");
const QString kPerguntaParaPrincipal =
    QStringLiteral("Tem certeza que deseja Transformar o Banco de Reserva para Principal");
const QString kPerguntaParaReserva =
    QStringLiteral("Tem certeza que deseja Transformar o Banco de Principal para Reserva");
const QString kFeitoParaPrincipal = QStringLiteral(
    "O Banco foi alterado de Reserva para Principal, o sistema vai ser encerrado para finalizar o processo.");
const QString kFeitoParaReserva = QStringLiteral(
    "O Banco foi alterado de Principal para Reserva, o sistema vai ser encerrado para finalizar o processo.");
const QString kMsgInformeCbo = QStringLiteral("Informe o CBO e o Cargo.");
const QString kMsgSemConfiguracao =
    QStringLiteral("A configuração do sistema não foi encontrada no banco de dados.");

const QString kSelectConfig = QStringLiteral("SELECT * FROM PARAMS_SYSTEM");

} // namespace config_form_impl
} // namespace

TFrmCONFIG::TFrmCONFIG(TDm& dm, Session& sessao, ConfigFormServices servicos, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_sessao(sessao)
    , m_servicos(std::move(servicos))
{
    m_sessao.nomeform = config::kNomeformConfig;
    if (!m_servicos.escolherPasta)
        m_servicos.escolherPasta = [this](const QString& atual) {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta"), atual);
        };
    m_dsConfig = new ui::DataSource(this);
    m_dsConfig->setDataset(&m_dm.tblCOnfig());
    // The posts of the page "Cargos Bradesco": only what the page shows and writes.
    m_cargos = new ds::Dataset(m_dm.VADIravid, this);
    m_cargos->setUpdateTable(QStringLiteral("CARGOS"), {QStringLiteral("CODIGO")});
    m_dsCargos = new ui::DataSource(this);
    m_dsCargos->setDataset(m_cargos);
    m_ugestoras = new ds::Dataset(m_dm.VADIravid, this);
    m_ugestoras->setReadOnly(true);
    m_orgaosPa = new ds::Dataset(m_dm.VADIravid, this);
    m_orgaosPa->setReadOnly(true);
    montar();

    connect(m_dsConfig, &ui::DataSource::stateChanged, this, [this] { atualizarEstado(); });
    connect(m_dsConfig, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (f == nullptr || f->name() == QLatin1String("LIMITAANUENIO"))
            atualizarLimiteAts();
    });
    connect(DBCBBUF, &QComboBox::currentIndexChanged, this, [this] { DBCBBUFChange(); });
    connect(PCcalc, &QTabWidget::currentChanged, this, [this](int i) {
        if (PCcalc->widget(i) == m_paginas.value(QStringLiteral("Banco Principal/Reserva")))
            mostrarStatusBanco();
    });
    abrir();
}

TFrmCONFIG::~TFrmCONFIG()
{
    // The controls die after this object's members: let none of their last
    // signals (a data source telling its controls it is going) reach the form.
    for (QObject* filho : findChildren<QObject*>())
        filho->disconnect(this);
    if (!m_fechado) {
        m_fechado = true;
        m_sessao.nomeform = kNomeformManutencao;
    }
}

void TFrmCONFIG::done(int r)
{
    finalizar();
    QDialog::done(r);
}

void TFrmCONFIG::closeEvent(QCloseEvent* e)
{
    finalizar();
    QDialog::closeEvent(e);
}

void TFrmCONFIG::keyPressEvent(QKeyEvent* e)
{
    // Escape while editing drops the changes; once browsing it closes the form.
    if (e->key() == Qt::Key_Escape && m_dm.tblCOnfig().isEditing()) {
        BtnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmCONFIG::finalizar()
{
    // Leaving the form drops what was not saved, so the shared row is never left half edited.
    if (m_dm.tblCOnfig().isEditing())
        run([&] { m_dm.tblCOnfig().cancel(); });
    if (!m_fechado) {
        m_fechado = true;
        m_sessao.nomeform = kNomeformManutencao;
    }
}

// ---------------------------------------------------------------- opening

void TFrmCONFIG::abrir()
{
    run([&] {
        FuncaoGeral::SelectSQL(*m_cargos,
                               QStringLiteral("select CODIGO, NOME, CBO, CBOBRADESCO from CARGOS order by CODIGO"),
                               {}, false, env());
        const std::pair<const char*, const char*> rotulos[] = {
            {"CODIGO", "Código"}, {"NOME", "Nome"}, {"CBO", "CBO"}, {"CBOBRADESCO", "CBO Bradesco"}};
        for (const auto& [campo, rotulo] : rotulos)
            m_cargos->fieldByName(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(rotulo));
    });
    run([&] {
        CBCalcFolFechamento->setProperty("adminRoot", verificaAdminRoot());
        FuncaoGeral::SelectSQL(*m_ugestoras,
                               QStringLiteral("select * from TCE_PI_CODIGO_UGESTORA ORDER BY DE_UGESTORA"), {},
                               false, env());
        DBLCBUGestoraPi->reloadList();
        abrirConfiguracao();
        lerNaoVinculados();
        const QString uf = texto(QStringLiteral("UF"));
        aplicarPaginas(config::paginasAoAbrir(uf));
        if (uf == QLatin1String("PA"))
            carregarOrgaosPa();
        if (m_dm.tblCOnfig().isEmpty())
            aviso(config_form_impl::kMsgSemConfiguracao);
    });
    PCcalc->setCurrentIndex(0);
    mostrarStatusBanco();
    atualizarEstado();
}

void TFrmCONFIG::abrirConfiguracao()
{
    ds::Dataset& d = m_dm.tblCOnfig();
    FuncaoGeral::SelectSQL(d, config_form_impl::kSelectConfig, {}, false, env());
    // The NOT NULL texts of the row may hold an empty text (a new installation
    // has no state or court codes yet): keep it empty rather than null.
    for (int i = 0; i < d.fieldCount(); ++i) {
        ds::Field& f = d.field(i);
        if (f.kind() == ds::FieldKind::Text && f.isRequired())
            f.setEmptyAsNull(false);
    }
}

QString TFrmCONFIG::texto(const QString& coluna) const
{
    const ds::Field* f = m_dm.tblCOnfig().findField(coluna);
    return f != nullptr ? f->asString().trimmed() : QString();
}

void TFrmCONFIG::lerNaoVinculados()
{
    ds::Dataset& d = m_dm.tblCOnfig();
    if (!d.isActive() || d.isEmpty())
        return;
    ECaminhoIntegracao->setText(texto(QStringLiteral("CAMINHO_INTEGRACAO")));
    const ds::Field& modelo = d.fieldByName(QStringLiteral("MODELO_CONTRACHEQUE_PADRAO"));
    const int indiceModelo = modelo.isNull() ? -1 : int(modelo.asInt());
    CBBModeloContracheque->setCurrentIndex(indiceModelo >= 0 && indiceModelo < CBBModeloContracheque->count()
                                               ? indiceModelo
                                               : -1);
    const bool camara = texto(QStringLiteral("TIPO_ENT_TCM")) == QLatin1String("2");
    RBCamara->setChecked(camara);
    RBPrefeitura->setChecked(!camara);

    const auto escolher = [&](const QString& coluna, bool soQuandoPreenchido) {
        QComboBox* cb = m_formulas.value(coluna);
        const QString codigo = texto(coluna);
        if (soQuandoPreenchido && codigo.isEmpty())
            return;
        const int i = config::indiceDoCodigo(codigo);
        cb->setCurrentIndex(i < cb->count() ? i : -1);
    };
    for (const config::ListaFormula& l : config::listasFormulas())
        escolher(l.coluna, l.soQuandoPreenchido);
    escolher(config::listaModoMatricula().coluna, false);

    CBPermitDuplicEve->setChecked(texto(QStringLiteral("PERMIT_DUPLIC_EVE")) == QLatin1String("S"));
    CBFechaFolha->setChecked(texto(QStringLiteral("FECHA_FOLHA")) == QLatin1String("S"));
    CBAssociarUsuarioEvento->setChecked(false);
    ECaminhoSagresPB->setText(d.fieldByName(QStringLiteral("CAMINHO_SIM")).asString());
    EMargemConsig->setText(d.fieldByName(QStringLiteral("MARGEM_CONSIG_PERC")).asString());
}

// ---------------------------------------------------------------- state of the controls

void TFrmCONFIG::atualizarEstado()
{
    const ds::Dataset& d = m_dm.tblCOnfig();
    const bool editando = d.isEditing();
    const bool temLinha = d.isActive() && !d.isEmpty();
    BTNeditar->setEnabled(!editando && temLinha);
    BTNSalvar->setEnabled(editando);
    BTNCancelar->setEnabled(editando);
    PnlFormulas->setEnabled(editando);
    for (QWidget* w : m_soEmEdicao)
        w->setEnabled(editando);
    CBCalcFolFechamento->setEnabled(CBCalcFolFechamento->property("adminRoot").toBool());
    BtnTransformar->setEnabled(temLinha);
    atualizarLimiteAts();
}

void TFrmCONFIG::atualizarLimiteAts()
{
    // The years edit only counts while the limit is on.
    DBEQTDEATS->setEnabled(texto(QStringLiteral("LIMITAANUENIO")) == QLatin1String("S"));
}

void TFrmCONFIG::mostrarStatusBanco()
{
    const QString inst = texto(QStringLiteral("INST_PRINCIPAL"));
    LStatusBanco->setText(inst.isEmpty() && !m_dm.tblCOnfig().isActive() ? QString()
                          : inst == QLatin1String("S")                 ? config_form_impl::kTextoPrincipal
                                                                       : config_form_impl::kTextoReserva);
}

int TFrmCONFIG::pagina(const QString& legenda) const
{
    QWidget* w = m_paginas.value(legenda);
    return w != nullptr ? PCcalc->indexOf(w) : -1;
}

bool TFrmCONFIG::paginaVisivel(const QString& legenda) const
{
    const int i = pagina(legenda);
    return i >= 0 && PCcalc->isTabVisible(i);
}

config::PaginasEstado TFrmCONFIG::paginasAtuais() const
{
    config::PaginasEstado p;
    p.simTcmCe = paginaVisivel(QStringLiteral("SIM/TCM-CE"));
    p.sagresPi = paginaVisivel(QStringLiteral("Sagres/TCE-PI"));
    p.sagresPb = paginaVisivel(QStringLiteral("Sagres/TCE"));
    p.econtasPa = paginaVisivel(QStringLiteral("EContas/PA"));
    p.siaiRn = paginaVisivel(QStringLiteral("SIAI-RN"));
    p.sagresPe = paginaVisivel(QStringLiteral("Sagres/PE"));
    return p;
}

void TFrmCONFIG::aplicarPaginas(const config::PaginasEstado& p)
{
    const auto mostrar = [this](const char* legenda, bool visivel) {
        const int i = pagina(QString::fromUtf8(legenda));
        if (i >= 0)
            PCcalc->setTabVisible(i, visivel);
    };
    mostrar("SIM/TCM-CE", p.simTcmCe);
    mostrar("Sagres/TCE-PI", p.sagresPi);
    mostrar("Sagres/TCE", p.sagresPb);
    mostrar("EContas/PA", p.econtasPa);
    mostrar("SIAI-RN", p.siaiRn);
    mostrar("Sagres/PE", p.sagresPe);
}

QString TFrmCONFIG::ufEscolhida() const
{
    const int i = DBCBBUF->currentIndex();
    return i >= 0 ? DBCBBUF->itemData(i).toString().trimmed() : texto(QStringLiteral("UF"));
}

void TFrmCONFIG::DBCBBUFChange()
{
    const QString uf = ufEscolhida();
    aplicarPaginas(config::paginasDoEstado(uf, paginasAtuais()));
    if (uf == QLatin1String("PA"))
        run([&] { carregarOrgaosPa(); });
}

void TFrmCONFIG::carregarOrgaosPa()
{
    FuncaoGeral::SelectSQL(*m_orgaosPa,
                           QStringLiteral("select * from ORGAO_MUN_SAGRESPA WHERE COD_MUNICIPIO = :COD_MUN "
                                          "order by DESCRICAO"),
                           {{QStringLiteral("COD_MUN"), db::Value(texto(QStringLiteral("COD_MUN")))}}, false, env());
    DBLCBOrgaoPa->reloadList();
}

// ---------------------------------------------------------------- buttons

bool TFrmCONFIG::btnEditarClick()
{
    bool ok = false;
    run([&] {
        ds::Dataset& d = m_dm.tblCOnfig();
        if (!d.isActive() || d.isEmpty() || d.isEditing())
            return;
        if (!podeAlterar())
            return;
        d.edit();
        ok = true;
    });
    atualizarEstado();
    return ok;
}

void TFrmCONFIG::BtnCancelarClick()
{
    run([&] {
        if (m_dm.tblCOnfig().isEditing())
            m_dm.tblCOnfig().cancel();
        // The plain controls go back to the row too.
        lerNaoVinculados();
        DBCBBUFChange();
    });
    atualizarEstado();
}

void TFrmCONFIG::BtnSairClick()
{
    close();
}

bool TFrmCONFIG::BtnSalvarClick()
{
    return salvar(true);
}

config::DadosGravacao TFrmCONFIG::coletar() const
{
    config::DadosGravacao d;
    d.uf = ufEscolhida();
    d.mesSf1 = texto(QStringLiteral("MES_CAD_SF1"));
    d.mesSf2 = texto(QStringLiteral("MES_CAD_SF2"));
    d.temUnidadeGestoraPi = !m_dm.tblCOnfig().fieldByName(QStringLiteral("ID_UGESTORA_PRINCIPAL")).isNull();
    d.codMun = texto(QStringLiteral("COD_MUN"));
    for (int i = 0; i < 3; ++i) {
        d.assinaturas[std::size_t(i)] = texto(QStringLiteral("ASS%1").arg(i + 1));
        d.cargos[std::size_t(i)] = texto(QStringLiteral("CARGOASS%1").arg(i + 1));
    }
    d.margemConsignada = EMargemConsig->text();
    return d;
}

void TFrmCONFIG::gravarNaoVinculados()
{
    ds::Dataset& d = m_dm.tblCOnfig();
    const auto gravar = [&](const char* coluna, const QString& valor) {
        d.fieldByName(QString::fromLatin1(coluna)).setAsString(valor);
    };
    gravar("TIPO_ENT_TCM", RBCamara->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    gravar("CAMINHO_INTEGRACAO", ECaminhoIntegracao->text());
    d.fieldByName(QStringLiteral("MODELO_CONTRACHEQUE_PADRAO")).setAsInt(CBBModeloContracheque->currentIndex());
    for (auto it = m_formulas.cbegin(); it != m_formulas.cend(); ++it)
        d.fieldByName(it.key()).setAsString(config::codigoDoItem(it.value()->currentText()));
    d.fieldByName(QStringLiteral("MARGEM_CONSIG_PERC"))
        .setAsCurrency(config::percentualMargem(EMargemConsig->text()).value_or(sys::Currency()));
    gravar("ASSOCIAR_USUSARIO_EVENTO", QStringLiteral("N"));
    gravar("PERMIT_DUPLIC_EVE", CBPermitDuplicEve->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    gravar("FECHA_FOLHA", CBFechaFolha->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    if (ufEscolhida() == QLatin1String("PB"))
        gravar("CAMINHO_SIM", ECaminhoSagresPB->text());
    // The years of the time-of-service limit are never null in the row.
    ds::Field& anos = d.fieldByName(QStringLiteral("QTDEATS"));
    if (anos.isNull())
        anos.setAsInt(0);
}

bool TFrmCONFIG::salvar(bool perguntarDireito)
{
    ds::Dataset& d = m_dm.tblCOnfig();
    if (!d.isEditing())
        return false;
    bool gravou = false;
    run([&] {
        if (perguntarDireito && !podeAlterar())
            return;
        m_dsConfig->updateRecord();
        config::DadosGravacao dados = coletar();
        if (const auto r = config::verificarAntesDeGravar(dados)) {
            aviso(r->texto);
            return;
        }
        gravarNaoVinculados();
        if (const auto r = config::verificarAssinaturas(dados)) {
            mensagem(r->texto);
            return;
        }
        d.post();
        m_dm.commitRetaining();
        gravou = true;
    });
    if (!gravou) {
        atualizarEstado();
        return false;
    }
    // Saved: read the row again and let the program follow the new state.
    run([&] {
        abrirConfiguracao();
        lerNaoVinculados();
    });
    const QString uf = texto(QStringLiteral("UF"));
    m_sessao.COD_UF_ENTIDADE = uf;
    if (m_servicos.aplicarMenus)
        run([&] { m_servicos.aplicarMenus(uf); });
    if (uf == QLatin1String("PB") && m_servicos.conectarSagresPB) {
        // A SAGRES-PB database that cannot be reached is reported by the export itself.
        try {
            m_servicos.conectarSagresPB(texto(QStringLiteral("CAMINHO_SIM")));
        } catch (...) {
        }
    }
    aplicarPaginas(config::paginasDoEstado(uf, paginasAtuais()));
    mostrarStatusBanco();
    atualizarEstado();
    return true;
}

bool TFrmCONFIG::bsSkinButton2Click()
{
    ds::Dataset& d = m_dm.tblCOnfig();
    if (!d.isActive() || d.isEmpty())
        return false;
    if (!podeAlterar())
        return false;
    const bool principal = texto(QStringLiteral("INST_PRINCIPAL")) == QLatin1String("S");
    if (!pergunta().askYesNo(data::kAppTitle, principal ? config_form_impl::kPerguntaParaReserva
                                                        : config_form_impl::kPerguntaParaPrincipal))
        return false;
    QString anterior;
    bool pronto = run([&] {
        if (!d.isEditing())
            d.edit();
        ds::Field& inst = d.fieldByName(QStringLiteral("INST_PRINCIPAL"));
        anterior = inst.asString();
        inst.setAsString(principal ? QStringLiteral("N") : QStringLiteral("S"));
    });
    atualizarEstado();
    if (!pronto)
        return false;
    if (!salvar(false)) {
        // Refused: the installation keeps its type and the program goes on.
        run([&] {
            if (d.isEditing())
                d.fieldByName(QStringLiteral("INST_PRINCIPAL")).setAsString(anterior);
        });
        return false;
    }
    mensagem(principal ? config_form_impl::kFeitoParaReserva : config_form_impl::kFeitoParaPrincipal);
    if (m_servicos.encerrarPrograma)
        m_servicos.encerrarPrograma();
    else
        std::_Exit(0);
    return true;
}

// ---------------------------------------------------------------- Bradesco occupations

void TFrmCONFIG::buscarCargo(const QString& texto)
{
    if (texto.isEmpty())
        return;
    run([&] {
        ds::Dataset& cargos = *m_cargos;
        if (cargos.isActive())
            cargos.locate(QStringLiteral("NOME"), db::Value(texto), {true, true});
    });
}

void TFrmCONFIG::mostrarCboBradesco()
{
    const QString codigo = DBECBOBradesco->text().trimmed();
    if (codigo.isEmpty()) {
        LCboBradesco->clear();
        return;
    }
    const db::Value nome = db::scalar(m_dm.VADIravid,
                                      QStringLiteral("select DESCRICAO from CBO_BRADESCO where NUMERO = :NUMERO"),
                                      {{QStringLiteral("NUMERO"), db::Value(codigo)}});
    LCboBradesco->setText(nome.isNull() ? QString() : nome.toString());
}

void TFrmCONFIG::pesquisarCboBradesco()
{
    run([&] {
        ds::Dataset lista(m_dm.VADIravid);
        lista.setReadOnly(true);
        FuncaoGeral::SelectSQL(lista, QStringLiteral("select NUMERO, DESCRICAO from CBO_BRADESCO order by DESCRICAO"),
                               {}, false, env());
        QDialog dlg(this);
        dlg.setWindowTitle(QStringLiteral("CBO Bradesco"));
        auto* v = new QVBoxLayout(&dlg);
        auto* filtro = new QLineEdit;
        filtro->setPlaceholderText(QStringLiteral("Buscar"));
        auto* itens = new QListWidget;
        for (lista.first(); !lista.eof(); lista.next()) {
            auto* item = new QListWidgetItem(lista.fieldByName(QStringLiteral("NUMERO")).asString() + QStringLiteral(" - ")
                                             + lista.fieldByName(QStringLiteral("DESCRICAO")).asString());
            item->setData(Qt::UserRole, lista.fieldByName(QStringLiteral("NUMERO")).asString());
            itens->addItem(item);
        }
        connect(filtro, &QLineEdit::textChanged, itens, [itens](const QString& t) {
            for (int i = 0; i < itens->count(); ++i)
                itens->item(i)->setHidden(!itens->item(i)->text().contains(t, Qt::CaseInsensitive));
        });
        auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        connect(itens, &QListWidget::itemActivated, &dlg, &QDialog::accept);
        v->addWidget(filtro);
        v->addWidget(itens);
        v->addWidget(botoes);
        dlg.resize(480, 420);
        if (dlg.exec() == QDialog::Accepted && itens->currentItem() != nullptr)
            DBECBOBradesco->setText(itens->currentItem()->data(Qt::UserRole).toString());
    });
}

bool TFrmCONFIG::Button10Click()
{
    bool ok = false;
    run([&] {
        ds::Dataset& cargos = *m_cargos;
        const QString codigo = DBECBOBradesco->text().trimmed();
        if (codigo.isEmpty() || !cargos.isActive() || cargos.isEmpty()) {
            mensagem(config_form_impl::kMsgInformeCbo);
            return;
        }
        // Writing a post asks the same right as saving the configuration.
        if (!podeAlterar())
            return;
        cargos.edit();
        cargos.fieldByName(QStringLiteral("CBOBRADESCO")).setAsString(codigo);
        try {
            cargos.post();
        } catch (...) {
            cargos.cancel();
            throw;
        }
        m_dm.commitRetaining();
        ok = true;
    });
    return ok;
}

// ---------------------------------------------------------------- helpers

bool TFrmCONFIG::podeAlterar()
{
    if (m_servicos.gate != nullptr)
        return m_servicos.gate->checarpermissoes(config::kCodigoConfig, ui::kRightEdit);
    if (m_servicos.checarpermissoes)
        return m_servicos.checarpermissoes(config::kCodigoConfig, ui::kRightEdit);
    return false;
}

bool TFrmCONFIG::verificaAdminRoot()
{
    if (m_sessao.NOME_U == kOperadorReservado)
        return true;
    if (m_sessao.NOME_U.isEmpty())
        return false;
    const db::Value perfil =
        db::scalar(m_dm.VADIravid,
                   QStringLiteral("select PERFIL_USUARIO from USUARIONEW where NOME_USUARIO = :NOME"),
                   {{QStringLiteral("NOME"), db::Value(m_sessao.NOME_U)}});
    return !perfil.isNull() && perfil.toString().trimmed() == QLatin1String("ADMIN");
}

void TFrmCONFIG::aviso(const QString& texto)
{
    sink().show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

void TFrmCONFIG::mensagem(const QString& texto)
{
    sink().show(data::kAppTitle, texto);
}

bool TFrmCONFIG::run(const std::function<void()>& trabalho)
{
    return ui::runGuarded(trabalho, [this](std::exception_ptr e) { falha(e); });
}

void TFrmCONFIG::falha(std::exception_ptr e)
{
    ui::handleFormException(e, m_servicos.tratarExcecao, &m_dm.VADIravid, sink());
}

data::MessageSink& TFrmCONFIG::sink()
{
    if (m_servicos.mensagens != nullptr)
        return *m_servicos.mensagens;
    if (!m_sinkProprio)
        m_sinkProprio = std::make_unique<ui::MessageBoxSink>(this);
    return *m_sinkProprio;
}

ui::IQuestion& TFrmCONFIG::pergunta()
{
    if (m_servicos.pergunta != nullptr)
        return *m_servicos.pergunta;
    if (!m_perguntaPropria)
        m_perguntaPropria = std::make_unique<ui::MessageBoxQuestion>(this);
    return *m_perguntaPropria;
}

FuncaoGeral::SqlEnv TFrmCONFIG::env()
{
    FuncaoGeral::SqlEnv e;
    e.root = m_servicos.raizInstalacao;
    e.mensagens = &sink();
    return e;
}

} // namespace app
