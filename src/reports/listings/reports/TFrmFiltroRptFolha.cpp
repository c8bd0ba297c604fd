#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/ConjuntoContraCheque.h"
#include "payslips/reports/ModelosContraCheque.h"
#include "payslips/reports/TContraChequeMod8.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/LiquidosNegativos.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "platform/textprint/Canvas.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmFiltroAvanc.h"
#include "ui/TFrmPesquisa.h"
#include "ui/TeclaEnter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace listings::reports {

namespace {
namespace frmfolha_impl {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kBancoTres = QStringLiteral("O campo banco se preenchido deve possuir 3 caracteres");
const QString kPercentualInvalido = QStringLiteral("'%1' não é um percentual válido.");

const char* const kMeses[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                              "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                              "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

QLineEdit* codigo(QWidget* pai, const char* nome, int digitos)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos)), e));
    e->setFixedWidth(80);
    return e;
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace frmfolha_impl
} // namespace

TFrmFiltroRptFolha::TFrmFiltroRptFolha(FolhaCentralContext context, ModoFolhaCentral modo, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context)), m_modo(modo)
{
    setObjectName(QStringLiteral("FrmFiltroRptFolha"));
    setWindowTitle(QStringLiteral("Relatório de Folha de Pagamento"));
    if (!m_ctx.env.mensagens) {
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
        m_ctx.env.mensagens = m_ownSink.get();
    }
    montarTela();
    adaptarAoModo();
    carregar();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    mostrarTexto = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> preview(textprint::previewDialog(doc, this));
        preview->exec();
    };
    perguntar = [this](const QString& titulo, const QString& texto, const QString& padrao) -> std::optional<QString> {
        bool ok = false;
        const QString r = QInputDialog::getText(this, titulo, texto, QLineEdit::Normal, padrao, &ok);
        if (!ok)
            return std::nullopt;
        return r;
    };
}

TFrmFiltroRptFolha::~TFrmFiltroRptFolha() = default;

void TFrmFiltroRptFolha::montarTela()
{
    auto* raiz = new QVBoxLayout(this);

    // Competence, payroll type, emission, bank.
    auto* comp = new QGridLayout;
    EAno = new QLineEdit(this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAno));
    EAno->setFixedWidth(60);
    CBMes_ref = new QComboBox(this);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    for (const char* m : frmfolha_impl::kMeses)
        CBMes_ref->addItem(QString::fromUtf8(m));
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    CBBMov->setMinimumWidth(200);
    DeEmiss = new ui::CampoData(this);
    DeEmiss->setObjectName(QStringLiteral("DeEmiss"));
    EBanco = frmfolha_impl::codigo(this, "EBanco", 3);
    EBanco->setFixedWidth(50);
    EBanco->installEventFilter(this);
    comp->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 0);
    comp->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 1);
    comp->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), this), 0, 2);
    comp->addWidget(new QLabel(QStringLiteral("Emissão:"), this), 0, 3);
    comp->addWidget(new QLabel(QStringLiteral("Banco"), this), 0, 4);
    comp->addWidget(EAno, 1, 0);
    comp->addWidget(CBMes_ref, 1, 1);
    comp->addWidget(CBBMov, 1, 2);
    comp->addWidget(DeEmiss, 1, 3);
    comp->addWidget(EBanco, 1, 4);
    comp->setColumnStretch(5, 1);
    raiz->addLayout(comp);

    auto* meio = new QHBoxLayout;
    // Basic filters, each code with its name beside it.
    GBFiltros = new QGroupBox(QStringLiteral("Filtros básicos (Nos campos abaixo use F2 para pesquisar) "), this);
    GBFiltros->setObjectName(QStringLiteral("GBFiltros"));
    auto* g = new QGridLayout(GBFiltros);
    struct Linha
    {
        QLineEdit** edit;
        QLabel** label;
        const char* nomeEdit;
        const char* nomeLabel;
        const char* rotulo;
        int digitos;
    };
    const Linha linhas[] = {
        {&EFunc, &Lfunc, "EFunc", "Lfunc", "Matrícula", 7},   {&EOrg, &Lorgao, "EOrg", "Lorgao", "Órgão", 9},
        {&ELota, &LLotacao, "ELota", "LLotacao", "Lotação", 9}, {&EDepto, &LDepto, "EDepto", "LDepto", "Depto.", 9},
        {&ESetor, &LSetor, "ESetor", "LSetor", "Setor", 9},    {&ECargo, &LCargo, "ECargo", "LCargo", "Cargo", 9},
        {&EFonte, &LFonte, "EFonte", "LFonte", "Fonte", 9},    {&EEve, &LEve, "EEve", "LEve", "Evento", 9},
    };
    int r = 0;
    for (const Linha& l : linhas) {
        *l.edit = frmfolha_impl::codigo(GBFiltros, l.nomeEdit, l.digitos);
        (*l.edit)->installEventFilter(this);
        *l.label = new QLabel(GBFiltros);
        (*l.label)->setObjectName(QString::fromLatin1(l.nomeLabel));
        (*l.label)->setMinimumWidth(260);
        auto* rot = new QLabel(QString::fromUtf8(l.rotulo), GBFiltros);
        rot->setObjectName(QStringLiteral("Rot") + QString::fromLatin1(l.nomeEdit));
        g->addWidget(rot, r, 0);
        g->addWidget(*l.edit, r, 1);
        g->addWidget(*l.label, r, 2);
        ++r;
    }
    meio->addWidget(GBFiltros, 3);

    auto* direita = new QVBoxLayout;
    auto* gv = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    auto* lv = new QVBoxLayout(gv);
    CLBVinculo = new QListWidget(gv);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    lv->addWidget(CLBVinculo);
    direita->addWidget(gv, 1);
    auto* nivel = new QHBoxLayout;
    nivel->addWidget(new QLabel(QStringLiteral("Nível"), this));
    CBBNIVEL = new QComboBox(this);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    nivel->addWidget(CBBNIVEL, 1);
    direita->addLayout(nivel);
    RBGConta = new QGroupBox(QStringLiteral(" Com conta ?"), this);
    RBGConta->setObjectName(QStringLiteral("RBGConta"));
    auto* lc = new QHBoxLayout(RBGConta);
    RBContaSim = new QRadioButton(QStringLiteral("Sim"), RBGConta);
    RBContaNao = new QRadioButton(QStringLiteral("Não"), RBGConta);
    RBContaAmbos = new QRadioButton(QStringLiteral("Ambos"), RBGConta);
    for (QRadioButton* b : {RBContaSim, RBContaNao, RBContaAmbos})
        lc->addWidget(b);
    direita->addWidget(RBGConta);
    auto* avanc = new QHBoxLayout;
    CBF_AVANC = frmfolha_impl::caixa(this, "CBF_AVANC", QStringLiteral("Utilizar Filtro Avançado "));
    BtnF_Avanc = new QPushButton(QStringLiteral("&Filtro Avançado"), this);
    BtnF_Avanc->setObjectName(QStringLiteral("BtnF_Avanc"));
    avanc->addWidget(CBF_AVANC);
    avanc->addWidget(BtnF_Avanc);
    direita->addLayout(avanc);
    meio->addLayout(direita, 2);
    raiz->addLayout(meio, 1);

    GBImprimir = new QGroupBox(QStringLiteral(" Imprimir "), this);
    GBImprimir->setObjectName(QStringLiteral("GBImprimir"));
    auto* gi = new QGridLayout(GBImprimir);
    CBAssFunc = frmfolha_impl::caixa(GBImprimir, "CBAssFunc", QStringLiteral("Ass. funcionário"));
    CBAssGest = frmfolha_impl::caixa(GBImprimir, "CBAssGest", QStringLiteral("Ass. responsável"));
    CbAdmiss = frmfolha_impl::caixa(GBImprimir, "CbAdmiss", QStringLiteral("Dta. admissão"));
    CBCH = frmfolha_impl::caixa(GBImprimir, "CBCH", QStringLiteral("Cargas horárias"));
    CBDadosFiltro = frmfolha_impl::caixa(GBImprimir, "CBDadosFiltro", QStringLiteral("Dados do filtro"));
    CBDataHOra = frmfolha_impl::caixa(GBImprimir, "CBDataHOra", QStringLiteral("Data/Hora"));
    CBLetras = frmfolha_impl::caixa(GBImprimir, "CBLetras", QStringLiteral("Letras Grandes"));
    CBEveZerado = frmfolha_impl::caixa(GBImprimir, "CBEveZerado", QStringLiteral("Eventos Zerados"));
    CBCCSemDoc = frmfolha_impl::caixa(GBImprimir, "CBCCSemDoc", QStringLiteral("Contracheque sem documentação"));
    CBNivSal = frmfolha_impl::caixa(GBImprimir, "CBNivSal", QStringLiteral("Exibir nível salarial"));
    CBNivSal->setEnabled(false);
    const QList<QCheckBox*> caixas{CBDadosFiltro, CBAssFunc, CBAssGest, CbAdmiss,   CBCH,
                                   CBDataHOra,    CBLetras,  CBEveZerado, CBCCSemDoc, CBNivSal};
    for (int i = 0; i < caixas.size(); ++i)
        gi->addWidget(caixas[i], i / 5, i % 5);
    raiz->addWidget(GBImprimir);

    auto* ordem = new QHBoxLayout;
    GBOrdem = new QGroupBox(QStringLiteral(" Ordenar por "), this);
    GBOrdem->setObjectName(QStringLiteral("GBOrdem"));
    auto* go = new QHBoxLayout(GBOrdem);
    CBBORDEM = new QComboBox(GBOrdem);
    CBBORDEM->setObjectName(QStringLiteral("CBBORDEM"));
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Órgão"), QStringLiteral("3 - Lotação"),
                        QStringLiteral("4 - Depto."), QStringLiteral("5 - Setor"), QStringLiteral("6 - Cargo"),
                        QStringLiteral("7 - Fonte")});
    go->addWidget(CBBORDEM);
    GBOrdem->hide();
    SEIni = new QSpinBox(this);
    SEIni->setObjectName(QStringLiteral("SEIni"));
    SEIni->setRange(0, 999999);
    auto* rotuloIni = new QLabel(QStringLiteral("A partir de"), this);
    rotuloIni->setBuddy(SEIni);
    ordem->addWidget(GBOrdem);
    ordem->addStretch(1);
    ordem->addWidget(rotuloIni);
    ordem->addWidget(SEIni);
    raiz->addLayout(ordem);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setAutoDefault(false);
    BTNSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BTNSair->setObjectName(QStringLiteral("BTNSair"));
    BTNSair->setAutoDefault(false);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNSair);
    raiz->addLayout(botoes);

    connect(BTNOK, &QPushButton::clicked, this, [this] { executarOK(); });
    connect(BTNSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnF_Avanc, &QPushButton::clicked, this, [this] { abrirFiltroAvancado(); });

    using namespace FuncaoGeral;
    ligarNome(EFunc, Lfunc, [this](const QString& t) { return MostrarVincFunc(db(), data::matriculaSete(t)); });
    ligarNome(EOrg, Lorgao, [this](const QString& t) { return MostrarOrgao(db(), t); });
    ligarNome(ELota, LLotacao, [this](const QString& t) { return MostrarLotacao(db(), t); });
    ligarNome(EDepto, LDepto, [this](const QString& t) { return Mostrardepto(db(), t); });
    ligarNome(ESetor, LSetor, [this](const QString& t) { return MostrarSetor(db(), t); });
    ligarNome(ECargo, LCargo, [this](const QString& t) { return MostrarCargo(db(), t); });
    ligarNome(EFonte, LFonte, [this](const QString& t) { return MostrarFonte(db(), t); });
    ligarNome(EEve, LEve, [this](const QString& t) { return MostrarEvento(db(), t); });
    // Leaving the registration pads it to seven digits.
    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        if (!EFunc->text().trimmed().isEmpty())
            EFunc->setText(data::matriculaSete(EFunc->text().trimmed()));
    });
}

void TFrmFiltroRptFolha::adaptarAoModo()
{
    const QList<QCheckBox*> grupoA{CBAssFunc, CBAssGest, CbAdmiss, CBCH};
    const QList<QCheckBox*> grupoB{CBDadosFiltro};
    auto habilitar = [](const QList<QCheckBox*>& g, bool on) {
        for (QCheckBox* c : g)
            c->setEnabled(on);
    };
    QString titulo;
    switch (m_modo) {
    case ModoFolhaCentral::FolhaLotacao:
        titulo = QStringLiteral("Folha de Pagamento por Lotação ");
        break;
    case ModoFolhaCentral::FolhaSetor:
        titulo = QStringLiteral("Folha de Pagamento por Setor ");
        break;
    case ModoFolhaCentral::ContraCheque:
        titulo = QStringLiteral("Contra-Cheques por Folha de Pagamento  ");
        habilitar(grupoA, false);
        habilitar(grupoB, false);
        break;
    case ModoFolhaCentral::ResFolha:
        titulo = QStringLiteral("Resumo Geral da Folha de Pagamento  ");
        habilitar(grupoA, false);
        break;
    case ModoFolhaCentral::ResFolhaSetor:
        titulo = QStringLiteral("Resumo da Folha de Pagamento por Setor  ");
        habilitar(grupoA, false);
        break;
    case ModoFolhaCentral::ResFolhaLota:
        titulo = QStringLiteral("Resumo da Folha de Pagamento por Lotação  ");
        habilitar(grupoA, false);
        break;
    case ModoFolhaCentral::Gps:
    case ModoFolhaCentral::GpsSetor:
    case ModoFolhaCentral::Gpm:
        titulo = m_modo == ModoFolhaCentral::Gpm ? QStringLiteral("GPM - Guia da Previdência Municipal ")
                                                  : QStringLiteral("GPS - Guia da Previdência Social ");
        // The guides' compact layout: no signature boxes, no event row.
        for (QCheckBox* c : grupoA)
            c->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{EEve, LEve, findChild<QLabel*>(QStringLiteral("RotEEve"))})
            w->hide();
        break;
    case ModoFolhaCentral::Inconsistencia:
        titulo = QStringLiteral("Relatório de Inconsistências da Folha");
        habilitar(grupoA, false);
        habilitar(grupoB, false);
        break;
    default:
        break; // the summary by source and no mode keep the design
    }
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    // "Contracheque sem documentação" is read by the payslips only.
    CBCCSemDoc->setVisible(m_modo == ModoFolhaCentral::ContraCheque);
}

void TFrmFiltroRptFolha::carregar()
{
    m_parcial = sys::Currency();
    if (m_ctx.comp_aberta.size() >= 6) {
        EAno->setText(m_ctx.comp_aberta.left(4));
        const int mes = m_ctx.comp_aberta.mid(4, 2).toInt();
        if (mes >= 1 && mes <= 12)
            CBMes_ref->setCurrentIndex(mes - 1);
    }
    if (!m_ctx.dm || !m_ctx.dm->isMainConnected())
        return;
    guarded([&] {
        for (const auto& item : FuncaoGeral::carregaCBBTipofolha(db()))
            CBBMov->addItem(item.texto, item.valor);
        CBBMov->setCurrentIndex(-1);
        auto q = FuncaoGeral::fgdb::Abrir(db(), QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {});
        while (q->next()) {
            const std::int64_t c = q->value(QStringLiteral("CODIGO")).toInt();
            auto* item = new QListWidgetItem(
                QStringLiteral("%1  -  %2").arg(c).arg(q->value(QStringLiteral("NOME")).toString().trimmed()), CLBVinculo);
            item->setData(Qt::UserRole, QVariant::fromValue<qint64>(c));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    });
}

FuncaoGeral::DbCtx TFrmFiltroRptFolha::db() const
{
    if (!m_ctx.dm)
        throw std::logic_error("TFrmFiltroRptFolha: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
}

void TFrmFiltroRptFolha::mensagem(const QString& texto)
{
    m_ctx.env.mensagens->show(data::kAppTitle, texto);
}

bool TFrmFiltroRptFolha::guarded(const std::function<void()>& work)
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
            ui::handleException(e);
        return false;
    }
}

void TFrmFiltroRptFolha::ligarNome(QLineEdit* edit, QLabel* label, const std::function<QString(const QString&)>& busca)
{
    connect(edit, &QLineEdit::textChanged, this, [this, label, busca](const QString& texto) {
        const QString t = texto.trimmed();
        if (t.isEmpty() || !m_ctx.dm || !m_ctx.dm->isMainConnected()) {
            label->clear();
            return;
        }
        QString nome;
        if (guarded([&] { nome = busca(t); }))
            label->setText(nome);
        else
            label->clear();
    });
}

EscolhasFolhaCentral TFrmFiltroRptFolha::escolhas() const
{
    EscolhasFolhaCentral e;
    e.modo = m_modo;
    data::FiltroBaseEscolhas& b = e.escolhas;
    b = CBF_AVANC->isChecked() ? m_avancadas : data::FiltroBaseEscolhas{};
    b.avancado = CBF_AVANC->isChecked();
    b.ano = EAno->text().trimmed();
    b.mes = CBMes_ref->currentIndex() >= 0 ? CBMes_ref->currentText().left(2) : QString();
    b.tipoFolha = CBBMov->currentIndex() >= 0 ? CBBMov->currentText().left(1) : QString();
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            b.vinculos << CLBVinculo->item(i)->data(Qt::UserRole).toLongLong();
    if (!b.avancado) {
        b.matricula = data::matriculaSete(EFunc->text().trimmed());
        b.orgao = EOrg->text().trimmed();
        b.lotacao = ELota->text().trimmed();
        b.depto = EDepto->text().trimmed();
        b.setor = ESetor->text().trimmed();
        b.cargo = ECargo->text().trimmed();
        b.fonte = EFonte->text().trimmed();
    }
    switch (CBBNIVEL->currentIndex()) {
    case 0:
        e.nivel = data::NivelEnsino::Medio;
        break;
    case 1:
        e.nivel = data::NivelEnsino::Superior;
        break;
    default:
        e.nivel = data::NivelEnsino::Todos;
    }
    e.conta = RBContaSim->isChecked() ? data::ComConta::Sim
            : RBContaNao->isChecked() ? data::ComConta::Nao
                                      : data::ComConta::Ambos;
    if (EEve->isVisible() || !EEve->isHidden())
        e.evento = EEve->text().trimmed();
    e.banco = EBanco->text().trimmed();
    e.eventosZerados = CBEveZerado->isChecked();
    e.tipoFolhaTexto = CBBMov->currentText();
    e.emissao = DeEmiss->vazio() ? QString() : DeEmiss->text();
    e.parcial = m_parcial;
    e.ordem = CBBORDEM->currentText();
    e.modelo = m_modelo;
    e.aPartirDe = SEIni->value();
    auto marcada = [](const QCheckBox* c) { return c->isEnabled() && !c->isHidden() && c->isChecked(); };
    e.assinaturaFuncionario = marcada(CBAssFunc);
    e.assinaturaResponsavel = marcada(CBAssGest);
    e.admissao = marcada(CbAdmiss);
    e.cargasHorarias = marcada(CBCH);
    e.dadosFiltro = marcada(CBDadosFiltro);
    e.dataHora = marcada(CBDataHOra);
    e.letrasGrandes = marcada(CBLetras);
    e.semDocumentacao = marcada(CBCCSemDoc);
    e.nivelSalarial = marcada(CBNivSal);
    return e;
}

bool TFrmFiltroRptFolha::executarOK()
{
    bool feito = false;
    guarded([&] {
        const EscolhasFolhaCentral e = escolhas();
        if (m_modo == ModoFolhaCentral::Nenhum)
            return; // no mode: nothing to run
        const QString erro = validarFolhaCentral(e);
        if (!erro.isEmpty()) {
            mensagem(erro);
            return;
        }
        if (m_modo == ModoFolhaCentral::Inconsistencia) {
            imprimirLiquidosNegativos(e);
            feito = true;
            return;
        }
        if (m_modo == ModoFolhaCentral::ContraCheque) {
            imprimirContraCheques(e);
            feito = true;
            return;
        }
        if (m_modo == ModoFolhaCentral::FolhaSetor) {
            imprimirFolhaSetor(e);
            feito = true;
            return;
        }
        const auto relatorio = m_ctx.relatorios.find(m_modo);
        if (relatorio == m_ctx.relatorios.end() || !relatorio->second) {
            mensagem(QStringLiteral("O relatório deste filtro (%1) não está disponível.").arg(textoModo(m_modo)));
            return;
        }
        const Consulta c = consultaFolhaCentral(e, false);
        if (!c.sql.isEmpty() && m_modo != ModoFolhaCentral::GpsSetor) {
            db::Query q(db().tx, c.sql);
            for (const auto& [nome, valor] : c.params)
                q.bind(nome, valor);
            q.execute();
            if (!q.next()) {
                mensagem(frmfolha_impl::kConsultaVazia);
                return;
            }
        }
        relatorio->second(e, this);
        feito = true;
    });
    return feito;
}

void TFrmFiltroRptFolha::imprimirFolhaSetor(const EscolhasFolhaCentral& e)
{
    FuncaoGeral::DbCtx c = db();
    ExecucaoFolhaSetor execucao(c.tx, opcoesFolhaSetor(e));
    if (execucao.vazia()) {
        mensagem(frmfolha_impl::kConsultaVazia);
        throw data::Abort();
    }
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    mostrarDocumento(execucao.documento(entidade, nullptr, report::PageStorage::TemporaryFile));
}

void TFrmFiltroRptFolha::definirModeloContraCheque(const QString& modelo)
{
    m_modelo = modelo;
    GBOrdem->show();
    CBNivSal->setEnabled(modelo == u"MODELO1" || modelo == u"MODELO2" || modelo == u"MODELO3");
}

void TFrmFiltroRptFolha::imprimirContraCheques(const EscolhasFolhaCentral& e)
{
    FuncaoGeral::DbCtx c = db();
    const Consulta consulta = consultaFolhaCentral(e, false);
    payslips::ConsultaContraCheque cc;
    cc.sql = consulta.sql;
    cc.params = consulta.params;
    cc.historico = true;
    // The model's number; another text runs the statement and prints nothing.
    const int numero = e.modelo.startsWith(QStringLiteral("MODELO")) ? e.modelo.mid(6).toInt() : 0;
    const payslips::reports::ModeloContraCheque* modelo =
        numero >= 1 && numero <= 5 ? payslips::reports::modeloContraCheque(numero) : nullptr;
    const report::DataSource linhas =
        payslips::cursorContraCheque(c.tx, cc, modelo ? modelo->colunas() : QStringList{QStringLiteral("MATRICULA")});
    if (linhas.isEmpty()) {
        mensagem(frmfolha_impl::kConsultaVazia);
        throw data::Abort();
    }
    if (!modelo)
        return;
    payslips::reports::OpcoesModelo o;
    o.base.exibirNivelSalarial = e.nivelSalarial;
    o.ocultarDadosBancarios = e.semDocumentacao;
    o.aPartirDe = e.aPartirDe;
    const report::EntityInfo info = data::entidadeRelatorio(c, true);
    payslips::reports::EntidadeContraCheque entidade = payslips::reports::entidadeContraCheque(data::entidadeEmUso(c));
    entidade.logo = info.logo;
    payslips::FigurasContraCheque figuras(c.tx);
    const payslips::reports::SaidaContraCheque saida =
        payslips::reports::gerarContraCheques(numero, linhas, figuras, entidade, o, nullptr,
                                              report::PageStorage::TemporaryFile);
    if (saida.documento)
        mostrarDocumento(*saida.documento);
    else if (saida.texto)
        mostrarTexto(*saida.texto);
}

void TFrmFiltroRptFolha::imprimirLiquidosNegativos(const EscolhasFolhaCentral& e)
{
    FuncaoGeral::DbCtx c = db();
    const std::vector<LiquidoNegativo> linhas = lerLiquidosNegativos(c.tx, e);
    if (linhas.empty()) {
        mensagem(frmfolha_impl::kConsultaVazia);
        throw data::Abort();
    }
    mostrarTexto(listagemLiquidosNegativos(linhas, data::entidadeRelatorio(c, false).name));
}

void TFrmFiltroRptFolha::operacoesAdicionais()
{
    const auto codigo = perguntar(QStringLiteral("Operações adicionais"), QStringLiteral("Digite o código do movimento"),
                                  QStringLiteral("001"));
    if (!codigo || codigo->trimmed() != QLatin1String("001"))
        return; // cancelled, or an operation that does not exist
    const auto valor = perguntar(QStringLiteral("Relatório Parcial"), QStringLiteral("Digite o valor"), QString());
    if (!valor)
        return;
    const auto percentual = lerPercentualParcial(*valor);
    if (!percentual) {
        mensagem(frmfolha_impl::kPercentualInvalido.arg(*valor));
        return;
    }
    m_parcial = *percentual;
}

void TFrmFiltroRptFolha::definirListasAvancadas(const data::FiltroBaseEscolhas& listas)
{
    m_avancadas = listas;
}

void TFrmFiltroRptFolha::abrirFiltroAvancado()
{
    if (!m_ctx.dm)
        return;
    guarded([&] {
        ui::FormSearchContext busca;
        busca.dm = m_ctx.dm;
        busca.aux = m_ctx.aux;
        busca.env = m_ctx.env;
        ui::TFrmFiltroAvanc dlg(busca, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        using P = ui::TFrmFiltroAvanc;
        auto lista = [&dlg](P::Pagina p) { return data::FiltroLista{dlg.codigos(p), dlg.excluiLista(p)}; };
        data::FiltroBaseEscolhas l;
        l.listaFunc = lista(P::Func);
        l.listaOrgao = lista(P::Orgao);
        l.listaSetor = lista(P::Setor);
        l.listaFonte = lista(P::Fonte);
        l.listaLota = lista(P::Lotacao);
        l.listaDepto = lista(P::Depto);
        l.listaCargo = lista(P::Cargo);
        definirListasAvancadas(l);
    });
}

bool TFrmFiltroRptFolha::abrirBusca(QLineEdit* edit)
{
    struct Busca
    {
        QLineEdit* edit;
        const char* lista;
        const char* coluna;
    };
    const Busca buscas[] = {
        {EFunc, "cdsFindVincFuncFolha", "MATRICULA"}, {EOrg, "cdsFindOrgao", "CODIGO"},
        {ELota, "cdsFindLotacao", "CODIGO"},          {EDepto, "cdsFindDepto", "CODIGO"},
        {ESetor, "cdsFindSetor", "CODIGO"},           {ECargo, "cdsFindCargo", "CODIGO"},
        {EFonte, "cdsFindFonte", "CODIGO"},           {EEve, "cdsFindProventos", "CODIGO"},
    };
    for (const Busca& b : buscas) {
        if (b.edit != edit)
            continue;
        std::optional<QString> valor;
        const QString lista = QString::fromLatin1(b.lista);
        const QString coluna = QString::fromLatin1(b.coluna);
        const bool ok = guarded([&] {
            if (pesquisar) {
                valor = pesquisar(lista, coluna);
                return;
            }
            if (!m_ctx.pesquisa)
                return;
            if (edit == EFunc) {
                // The bonds of the chosen payroll.
                const EscolhasFolhaCentral e = escolhas();
                auto& l = m_ctx.pesquisa->list(lista);
                l.dataset->setParam(QStringLiteral("PRIV_MES"), db::Value(e.escolhas.mes));
                l.dataset->setParam(QStringLiteral("PRIV_ANO"), db::Value(e.escolhas.ano));
                l.dataset->setParam(QStringLiteral("PRIV_TIPOFOLHA"), db::Value(e.escolhas.tipoFolha));
            }
            valor = ui::EscolherNaPesquisa(*m_ctx.pesquisa, lista, coluna, this, m_ctx.env);
        });
        if (!ok || !valor)
            return false;
        edit->setText(*valor);
        return true;
    }
    return false;
}

void TFrmFiltroRptFolha::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10) {
        operacoesAdicionais();
        return;
    }
    if (ui::enterAvanca(e, focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmFiltroRptFolha::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F2) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                abrirBusca(edit);
            return true;
        }
        if (k->key() == Qt::Key_F10) {
            operacoesAdicionais();
            return true;
        }
    }
    if (watched == EBanco && event->type() == QEvent::FocusOut) {
        const QString t = EBanco->text().trimmed();
        if (!t.isEmpty() && t.size() != 3) {
            mensagem(frmfolha_impl::kBancoTres);
            EBanco->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace listings::reports
