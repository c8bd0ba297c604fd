#include "reports/listings/reports/TFrmFiltroRptEventos.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptEveFolha.h"
#include "ui/TFrmCSV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace listings::reports {

namespace {
namespace frmeventos_impl {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kEventoVazio = QStringLiteral("Informe o código do evento a adicionar.");

QLineEdit* codigo(QWidget* pai, const char* nome, int digitos)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos)), e));
    e->setFixedWidth(70);
    return e;
}

QLabel* rotuloDe(QWidget* janela, QWidget* controle)
{
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->buddy() == controle)
            return l;
    return nullptr;
}

} // namespace frmeventos_impl
} // namespace

TFrmFiltroRptEventos::TFrmFiltroRptEventos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace frmeventos_impl;
    // A payroll filter: the base's OK checks the year and that every typed code exists.
    setObjectName(QStringLiteral("FrmFiltroRptFolhaEventos"));
    setWindowTitle(QStringLiteral("Folha de pagamento por evento"));
    CBBORDEM->parentWidget()->hide();
    // Only the year is required: an empty month gives the yearly listing.
    CBMes_ref->setProperty("tag", 1);
    CBBTIPOFOLHA->setProperty("tag", 1);
    m_rotuloMes = rotuloDe(this, CBMes_ref);
    m_rotuloTipo = rotuloDe(this, CBBTIPOFOLHA);

    QWidget* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    EEve = codigo(area, "EEve", 9);
    EEve->installEventFilter(this);
    LEvento = new QLabel(area);
    LEvento->setObjectName(QStringLiteral("LEvento"));
    LEvento->setMinimumWidth(160);
    ENivSal = codigo(area, "ENivSal", 9);
    ENivSal->installEventFilter(this);
    LNivSal = new QLabel(area);
    LNivSal->setObjectName(QStringLiteral("LNivSal"));
    EBanco = codigo(area, "EBanco", 3);
    EBanco->setMaxLength(3);
    CBBAgrupar = new QComboBox(area);
    CBBAgrupar->setObjectName(QStringLiteral("CBBAgrupar"));
    CBBAgrupar->addItems({QStringLiteral("1 - Órgão"), QStringLiteral("2 - Setor"), QStringLiteral("3 - Fonte"),
                          QStringLiteral("4 - Depto"), QStringLiteral("5 - Cargo"), QStringLiteral("6 - Lotação"),
                          QStringLiteral("7 - Unidade Orçamentária"), QStringLiteral("8 - Fonte/Setor")});
    CBBAgrupar->setCurrentIndex(-1);

    const auto comRotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    grade->addWidget(comRotulo(QStringLiteral("E&vento"), EEve), 0, 0);
    grade->addWidget(EEve, 0, 1);
    grade->addWidget(LEvento, 0, 2, 1, 3);
    grade->addWidget(comRotulo(QStringLiteral("Nív. Salari&al"), ENivSal), 1, 0);
    grade->addWidget(ENivSal, 1, 1);
    grade->addWidget(LNivSal, 1, 2, 1, 3);
    grade->addWidget(comRotulo(QStringLiteral("Ban&co"), EBanco), 2, 0);
    grade->addWidget(EBanco, 2, 1);
    grade->addWidget(comRotulo(QStringLiteral("A&grupar Por"), CBBAgrupar), 2, 2);
    grade->addWidget(CBBAgrupar, 2, 3, 1, 2);

    const auto caixa = [area](const QString& t, const char* nome) {
        auto* c = new QCheckBox(t, area);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    CbAnual = caixa(QStringLiteral("An&ual"), "CbAnual");
    CBLEG = caixa(QStringLiteral("&Legenda"), "CBLEG");
    CBCH = caixa(QStringLiteral("Imp C&H"), "CBCH");
    CBDataHOra = caixa(QStringLiteral("Data/Hora"), "CBDataHOra");
    CBDig = caixa(QStringLiteral("&Digitados"), "CBDig");
    CBCSV = caixa(QStringLiteral("Gerar em Ar&quivo CSV"), "CBCSV");
    CBSeparaReg = caixa(QStringLiteral("Separadores de Registros"), "CBSeparaReg");
    CbEveDuplic = caixa(QStringLiteral("Eventos Duplicados"), "CbEveDuplic");
    CBZerados = caixa(QStringLiteral("Incluir &Zerados"), "CBZerados");
    RBCPF = new QRadioButton(QStringLiteral("Imp. CP&F"), area);
    RBCPF->setObjectName(QStringLiteral("RBCPF"));
    RBCargos = new QRadioButton(QStringLiteral("Imp. Cargo&s"), area);
    RBCargos->setObjectName(QStringLiteral("RBCargos"));
    // A double click unchecks either, so that "none" can be chosen again.
    for (QRadioButton* rb : {RBCPF, RBCargos}) {
        rb->setAutoExclusive(false);
        rb->installEventFilter(this);
    }
    connect(RBCPF, &QRadioButton::toggled, this, [this](bool on) { if (on) RBCargos->setChecked(false); });
    connect(RBCargos, &QRadioButton::toggled, this, [this](bool on) { if (on) RBCPF->setChecked(false); });
    QWidget* caixas[] = {CbAnual, CBLEG,       CBCH,        CBDataHOra, CBDig, CBCSV,
                         CBSeparaReg, CbEveDuplic, CBZerados, RBCPF,      RBCargos};
    int i = 0;
    for (QWidget* w : caixas) {
        grade->addWidget(w, 3 + i / 4, i % 4);
        ++i;
    }
    grade->setColumnStretch(4, 1);
    connect(CbAnual, &QCheckBox::toggled, this, [this] { CbAnualClick(); });

    connect(EEve, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            LEvento->clear();
        else
            guarded([this, t] { LEvento->setText(FuncaoGeral::MostrarEvento(db(), t.trimmed())); });
    });
    connect(ENivSal, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            LNivSal->clear();
        else
            guarded([this, t] { LNivSal->setText(FuncaoGeral::MostrarNivelSalarial(db(), t.trimmed(), QString())); });
    });

    // The advanced page of chosen events.
    auto* pagina = new QWidget(PCAvancado);
    pagina->setObjectName(QStringLiteral("TsSelEventos"));
    auto* lp = new QGridLayout(pagina);
    ESelEve = codigo(pagina, "ESelEve", 9);
    ESelEve->installEventFilter(this);
    LSelEve = new QLabel(pagina);
    LSelEve->setObjectName(QStringLiteral("LSelEve"));
    connect(ESelEve, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            LSelEve->clear();
        else
            guarded([this, t] { LSelEve->setText(FuncaoGeral::MostrarEvento(db(), t.trimmed())); });
    });
    LVEve = new QTreeWidget(pagina);
    LVEve->setObjectName(QStringLiteral("LVEve"));
    LVEve->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    LVEve->setColumnWidth(0, 60);
    LVEve->setColumnWidth(1, 450);
    LVEve->setRootIsDecorated(false);
    LVEve->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CBBEve = new QComboBox(pagina);
    CBBEve->setObjectName(QStringLiteral("CBBEve"));
    CBBEve->addItems({QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
    CBBEve->setCurrentIndex(-1);
    BtnAdicionarEve = new QPushButton(QStringLiteral("Adicionar"), pagina);
    BtnExcluirEve = new QPushButton(QStringLiteral("Excluir"), pagina);
    BtnLimparEve = new QPushButton(QStringLiteral("Limpar"), pagina);
    connect(BtnAdicionarEve, &QPushButton::clicked, this, [this] { CriarListaEve(); });
    connect(BtnExcluirEve, &QPushButton::clicked, this, [this] { qDeleteAll(LVEve->selectedItems()); });
    connect(BtnLimparEve, &QPushButton::clicked, LVEve, &QTreeWidget::clear);
    lp->addWidget(new QLabel(QStringLiteral("Evento"), pagina), 0, 0);
    lp->addWidget(ESelEve, 0, 1);
    lp->addWidget(LSelEve, 0, 2, 1, 2);
    lp->addWidget(new QLabel(QStringLiteral("Tipo de Seleção"), pagina), 1, 0);
    lp->addWidget(CBBEve, 1, 1, 1, 2);
    lp->addWidget(LVEve, 2, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnAdicionarEve);
    botoes->addWidget(BtnExcluirEve);
    botoes->addWidget(BtnLimparEve);
    botoes->addStretch();
    lp->addLayout(botoes, 3, 0, 1, 4);
    PCAvancado->addTab(pagina, QStringLiteral("Selecionar eventos"));

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1120, 680);
}

bool TFrmFiltroRptEventos::CriarListaEve()
{
    const QString c = ESelEve->text().trimmed();
    if (c.isEmpty()) {
        aviso(frmeventos_impl::kEventoVazio);
        return false;
    }
    auto* item = new QTreeWidgetItem(LVEve);
    item->setText(0, c);
    item->setText(1, LSelEve->text());
    return true;
}

void TFrmFiltroRptEventos::CbAnualClick()
{
    const bool anual = CbAnual->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CBMes_ref), static_cast<QWidget*>(CBBTIPOFOLHA),
                       static_cast<QWidget*>(m_rotuloMes), static_cast<QWidget*>(m_rotuloTipo)})
        if (w)
            w->setVisible(!anual);
    if (anual) {
        CBMes_ref->setCurrentIndex(0);
        CBBTIPOFOLHA->setCurrentIndex(0);
        return;
    }
    const QString comp = context().comp_aberta_normal;
    if (comp.size() >= 6) {
        CBMes_ref->setCurrentIndex(comp.mid(4, 2).toInt());
        CBBTIPOFOLHA->setCurrentIndex(CBBTIPOFOLHA->count() > 1 ? 1 : 0);
    } else {
        CBMes_ref->setCurrentIndex(0);
        CBBTIPOFOLHA->setCurrentIndex(0);
    }
}

bool TFrmFiltroRptEventos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == EEve || watched == ESelEve) {
            guarded([this, watched] {
                abrirBusca(static_cast<QLineEdit*>(watched), QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO"));
            });
            return true;
        }
        if (watched == ENivSal) {
            guarded([this] { abrirBusca(ENivSal, QStringLiteral("cdsFindNivSal"), QStringLiteral("CODIGO")); });
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && (watched == RBCPF || watched == RBCargos)) {
        static_cast<QRadioButton*>(watched)->setChecked(false);
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

OpcoesFolhaEvento TFrmFiltroRptEventos::opcoes() const
{
    OpcoesFolhaEvento o;
    o.escolhas = escolhas();
    o.evento = EEve->text().trimmed();
    o.nivelSalarial = ENivSal->text().trimmed();
    o.banco = EBanco->text().trimmed();
    for (int i = 0; i < LVEve->topLevelItemCount(); ++i)
        o.listaEventos.codigos << LVEve->topLevelItem(i)->text(0);
    o.listaEventos.excluir = CBBEve->currentIndex() != 0;
    o.agrupamento = CBBAgrupar->currentIndex() < 0 ? AgrupamentoEvento::Nenhum
                                                   : AgrupamentoEvento(CBBAgrupar->currentText().left(1).toInt());
    o.digitados = CBDig->isChecked();
    o.duplicados = CbEveDuplic->isChecked();
    o.zerados = CBZerados->isChecked();
    o.tipoFolhaTexto = CBBTIPOFOLHA->currentText();
    o.usuario = context().dm ? context().dm->operatorName() : QString();
    o.dataHora = CBDataHOra->isChecked();
    o.separadores = CBSeparaReg->isChecked();
    o.cargaHoraria = CBCH->isChecked();
    o.terceira = RBCargos->isChecked() ? TerceiraColuna::Cargo
                 : RBCPF->isChecked()  ? TerceiraColuna::Cpf
                                       : TerceiraColuna::Nenhuma;
    o.legenda = CBLEG->isChecked();
    o.legOrgao = Lorgao->text();
    o.legLotacao = LLotacao->text();
    o.legCargo = LCargo->text();
    o.legDepto = LDepto->text();
    o.legSetor = LSetor->text();
    o.legFonte = LFonte->text();
    return o;
}

void TFrmFiltroRptEventos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const OpcoesFolhaEvento o = opcoes();
    FuncaoGeral::DbCtx c = db();

    if (CBCSV->isChecked()) {
        listings::ConsultaEvento consulta;
        try {
            consulta = consultaFolhaEvento(o);
        } catch (const data::FiltroBaseErro& x) {
            aviso(x.message());
            throw data::Abort();
        }
        ds::Dataset dados(c.tx);
        dados.setSql(consulta.sql);
        for (const auto& [nome, valor] : consulta.params)
            dados.setParam(nome, valor);
        dados.setReadOnly(true);
        dados.open();
        if (dados.isEmpty()) {
            mensagem(frmeventos_impl::kConsultaVazia);
            return;
        }
        if (exportarCsv) {
            exportarCsv(dados);
        } else {
            ui::TFrmCSV csv(dados, context().env.mensagens, this);
            csv.exec();
        }
        return;
    }

    std::unique_ptr<ExecucaoFolhaEvento> execucao;
    try {
        execucao = std::make_unique<ExecucaoFolhaEvento>(c.tx, o);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (execucao->vazia()) {
        mensagem(frmeventos_impl::kConsultaVazia);
        return;
    }
    const report::Document doc =
        execucao->documento(data::entidadeRelatorio(c, true), nullptr, report::PageStorage::TemporaryFile);
    mostrarDocumento(doc);
}

} // namespace listings::reports
