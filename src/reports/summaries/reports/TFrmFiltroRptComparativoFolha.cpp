#include "reports/summaries/reports/TFrmFiltroRptComparativoFolha.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptComparativoFolha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace comparativo_form {

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

} // namespace comparativo_form
} // namespace

TFrmFiltroRptComparativoFolha::TFrmFiltroRptComparativoFolha(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace comparativo_form;
    setObjectName(QStringLiteral("FrmFiltroRptComparativoFolha"));
    setWindowTitle(QStringLiteral("Relatório comparativo de folha"));
    CBBORDEM->parentWidget()->hide();
    CBF_AVANC->hide();
    if (auto* g = qobject_cast<QGroupBox*>(EAno->parentWidget()))
        g->setTitle(QStringLiteral(" Dados da folha de pagamento mais atual "));

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    auto* ant = new QGroupBox(QStringLiteral(" Dados da folha de pagamento anterior "), area);
    EAnoAnt = new QLineEdit(ant);
    EAnoAnt->setObjectName(QStringLiteral("EAnoAnt"));
    EAnoAnt->setMaxLength(4);
    EAnoAnt->setMaximumWidth(60);
    EAnoAnt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAnoAnt));
    CBBMesAnt = new QComboBox(ant);
    CBBMesAnt->setObjectName(QStringLiteral("CBBMesAnt"));
    for (int m = 0; m < 12; ++m)
        CBBMesAnt->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m])));
    CBBMesAnt->setCurrentIndex(-1);
    EBanco = new QLineEdit(ant);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper())
            EBanco->setText(t.toUpper());
    });
    auto* ga = new QGridLayout(ant);
    const auto rotulo = [](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, buddy->parentWidget());
        l->setBuddy(buddy);
        return l;
    };
    ga->addWidget(rotulo(QStringLiteral("A&no"), EAnoAnt), 0, 0);
    ga->addWidget(EAnoAnt, 1, 0);
    ga->addWidget(rotulo(QStringLiteral("Mê&s"), CBBMesAnt), 0, 1);
    ga->addWidget(CBBMesAnt, 1, 1);
    ga->addWidget(rotulo(QStringLiteral("&Banco"), EBanco), 0, 2);
    ga->addWidget(EBanco, 1, 2);
    ga->setColumnStretch(3, 1);
    lay->addWidget(ant);
    LProg = new QLabel(area);
    LProg->setObjectName(QStringLiteral("LProg"));
    PBar = new QProgressBar(area);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setValue(0);
    lay->addWidget(LProg);
    lay->addWidget(PBar);
    lay->addStretch(1);

    // "Configurações": the ignored events and movements.
    auto* conf = new QWidget(PCFiltros);
    conf->setObjectName(QStringLiteral("TsConfiguracoes"));
    auto* lc = new QHBoxLayout(conf);
    auto* gEve = new QGroupBox(QStringLiteral(" Selecione os eventos em que serão ignoradas alterações "), conf);
    EEve = new QLineEdit(gEve);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setMaximumWidth(80);
    EEve->installEventFilter(this);
    LEve = new QLabel(gEve);
    LEve->setObjectName(QStringLiteral("LEve"));
    LVEve = new QTreeWidget(gEve);
    LVEve->setObjectName(QStringLiteral("LVEve"));
    LVEve->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    LVEve->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVEve->setRootIsDecorated(false);
    BtnAdicionar = new QPushButton(QStringLiteral("A&dicionar"), gEve);
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), gEve);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), gEve);
    auto* ge = new QGridLayout(gEve);
    auto* lblEve = new QLabel(QStringLiteral("E&vento (F2 - para Pesquisar)"), gEve);
    lblEve->setBuddy(EEve);
    ge->addWidget(lblEve, 0, 0, 1, 2);
    ge->addWidget(EEve, 1, 0);
    ge->addWidget(LEve, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnAdicionar);
    botoes->addWidget(BtnExcluir);
    botoes->addWidget(BtnLimpar);
    ge->addLayout(botoes, 2, 0, 1, 2);
    ge->addWidget(LVEve, 3, 0, 1, 2);
    lc->addWidget(gEve, 1);

    auto* gMov = new QGroupBox(QStringLiteral(" Selecione as movimentações que deseja ignorar "), conf);
    auto* gm = new QVBoxLayout(gMov);
    const std::pair<const char*, const char*> caixas[NumAtributos] = {
        {"CbOrgaos", "Ó&rgãos"}, {"CBSetores", "Se&tores"}, {"CbLotacoes", "Lota&ções"}, {"CbCargos", "Car&gos"},
        {"CBVinculos", "Vínc&ulos"}, {"CBFontes", "&Fontes"}, {"CBDeptos", "De&pto's"}};
    for (int a = 0; a < NumAtributos; ++a) {
        ignorar[a] = new QCheckBox(QString::fromUtf8(caixas[a].second), gMov);
        ignorar[a]->setObjectName(QString::fromLatin1(caixas[a].first));
        gm->addWidget(ignorar[a]);
    }
    CBFixos = new QCheckBox(QStringLiteral("Comparar Somente Eventos Fi&xos"), gMov);
    CBFixos->setObjectName(QStringLiteral("CBFixos"));
    gm->addWidget(CBFixos);
    gm->addStretch(1);
    lc->addWidget(gMov);
    PCFiltros->addTab(conf, QStringLiteral("Configurações"));

    connect(EEve, &QLineEdit::textChanged, this, [this] {
        const QString codigo = EEve->text().trimmed();
        if (codigo.isEmpty())
            LEve->clear();
        else
            guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
    });
    connect(BtnAdicionar, &QPushButton::clicked, this, [this] { adicionarEvento(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { qDeleteAll(LVEve->selectedItems()); });
    connect(BtnLimpar, &QPushButton::clicked, LVEve, &QTreeWidget::clear);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1100, 680);
}

bool TFrmFiltroRptComparativoFolha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TFrmFiltroRptComparativoFolha::adicionarEvento()
{
    auto* item = new QTreeWidgetItem(LVEve);
    item->setText(0, EEve->text().trimmed());
    item->setText(1, LEve->text());
}

ParametrosComparativo TFrmFiltroRptComparativoFolha::parametros() const
{
    ParametrosComparativo p;
    p.escolhas = escolhas();
    p.anoAtual = EAno->text().trimmed();
    p.mesAtual = CBMes_ref->currentText().left(2);
    p.anoAnterior = EAnoAnt->text().trimmed();
    p.mesAnterior = CBBMesAnt->currentText().left(2);
    p.tipoFolha = p.escolhas.tipoFolha;
    p.tipoFolhaTexto = CBBTIPOFOLHA->currentText();
    p.banco = EBanco->text().trimmed();
    p.somenteFixos = CBFixos->isChecked();
    for (int i = 0; i < LVEve->topLevelItemCount(); ++i)
        p.eventosIgnorados << LVEve->topLevelItem(i)->text(0);
    for (int a = 0; a < NumAtributos; ++a)
        p.ignorarMovimento[a] = ignorar[a]->isChecked();
    return p;
}

void TFrmFiltroRptComparativoFolha::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const ParametrosComparativo p = parametros();
    const QString erro =
        validarCompetenciasComparativo(p.anoAtual, p.mesAtual, p.anoAnterior, p.mesAnterior);
    if (!erro.isEmpty()) {
        aviso(erro);
        throw data::Abort();
    }
    if (!p.banco.isEmpty() && !p.escolhas.avancado
        && (p.banco.size() > 3 || !std::all_of(p.banco.begin(), p.banco.end(), [](QChar c) { return c.isDigit(); })))
        recusar(data::mensagemCodigoInvalido(QStringLiteral("banco"), p.banco));
    PBar->setValue(0);
    Progresso prog;
    prog.avancar = [this](int posicao, int total) {
        PBar->setMaximum(total);
        PBar->setValue(posicao);
        LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(posicao).arg(total));
        QApplication::processEvents();
        return true;
    };
    const FuncaoGeral::DbCtx c = db();
    const ResultadoComparativo r = compararFolhas(c, p, prog);
    m_comandos = r.comandos;
    if (r.vinculos == 0) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        throw data::Abort();
    }
    if (r.linhas.isEmpty()) {
        aviso(QStringLiteral("Não foram encontradas divergências entre as folha selecionadas"),
              data::MessageSink::Icon::Information);
        throw data::Abort();
    }
    const TRptComparativoFolha::Campos campos{p.anoAtual, p.mesAtual, p.anoAnterior, p.mesAnterior};
    mostrarDocumento(TRptComparativoFolha::documento(data::entidadeRelatorio(c, true), campos, r.linhas));
}

} // namespace summaries::reports
