/*
 * Lets an operator split candidate bonds between two searchable grids, then hands the right-hand
 * list to a vacation-advance payroll. The grids are only views: m_listas holds both lists and
 * their searches, and a row carries its bond's position in the list. Buttons, double-clicks and
 * Enter translate rows into positions, move bonds inside m_listas and refill both grids through
 * mostrarListas. BTNExecutarClick first offers to record vacations in the main transaction, then
 * reads the chosen bonds through it and closes the dialog. An exception on that path reaches
 * guarded, which leaves the dialog open.
 */
#include "leave/forms/TFrmFeriasColetivas.h"

#include "data/TDm.h"
#include "leave/forms/TFrmInsereFerias.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace leave::forms {

namespace {
namespace coletivas_impl {

const QString kPergunta = QStringLiteral(
    "Alguns servidores selecionados não possuem férias cadastradas no período.\rDeseja cadastrá-las?");
const QString kSemPeriodos = QStringLiteral("Férias não cadastradas devido a não informação dos períodos.\rOs "
                                            "servidores sem férias cadastradas irão para folha com valor zerado.");

QTableWidget* novaGrade(QWidget* dono, const char* nome)
{
    auto* g = new QTableWidget(0, 2, dono);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    g->setColumnWidth(0, 57);
    g->setColumnWidth(1, 271);
    // Whole-row selection matters to selecionadas: selectedRows() reports a row only when all its
    // columns are selected.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Double-click and Enter move bonds in these grids, so neither may open a cell editor.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Shows the bonds of `lista` at the positions in `visiveis`, in that order. Row and position
// differ as soon as a search hides something: with visiveis = {2, 5}, rows 0 and 1 carry 2 and 5
// in the UserRole of column 0. Moves must use that stored number, not the row. The grid owns the
// items it is given.
void preencher(QTableWidget* grade, const std::vector<CandidatoColetivo>& lista, const std::vector<int>& visiveis)
{
    grade->clearContents();
    grade->setRowCount(int(visiveis.size()));
    for (int r = 0; r < int(visiveis.size()); ++r) {
        const CandidatoColetivo& c = lista[std::size_t(visiveis[std::size_t(r)])];
        auto* m = new QTableWidgetItem(c.matricula);
        m->setData(Qt::UserRole, visiveis[std::size_t(r)]);
        grade->setItem(r, 0, m);
        grade->setItem(r, 1, new QTableWidgetItem(c.nome));
    }
}

// Key_Return is the main keyboard's key and Key_Enter the keypad's; both count.
bool enter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace coletivas_impl
} // namespace

TFrmFeriasColetivas::TFrmFeriasColetivas(FeriasColetivasContext context, std::vector<CandidatoColetivo> candidatos,
                                         QString ano, QString mes, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context)), m_listas(std::move(candidatos)), m_ano(std::move(ano)),
      m_mes(std::move(mes))
{
    // Checked once here because the code below dereferences m_ctx.dm without testing it again.
    if (!m_ctx.dm)
        throw std::logic_error("TFrmFeriasColetivas: the data module is required");
    setObjectName(QStringLiteral("FrmFeriasColetivas"));
    setWindowTitle(QStringLiteral("Filtro de Férias"));
    if (!m_ctx.pedirPeriodos)
        m_ctx.pedirPeriodos = [this]() -> std::optional<PeriodosFerias> {
            TFrmInsereFerias dlg(this);
            dlg.setMessages(m_ctx.messages);
            dlg.exec();
            return dlg.periodos();
        };
    // The grids are null until montarTela creates them, so the first fill has to follow it.
    montarTela();
    mostrarListas();
}

TFrmFeriasColetivas::~TFrmFeriasColetivas() = default;

void TFrmFeriasColetivas::montarTela()
{
    using namespace coletivas_impl;
    auto* origem = new QGroupBox(QStringLiteral("Funcionários excluídos da folha de Adiantamento de Férias"), this);
    EBuscaOrigem = new QLineEdit(origem);
    EBuscaOrigem->setObjectName(QStringLiteral("EBuscaOrigem"));
    CBPeriodo = new QCheckBox(QStringLiteral("Apenas servidores dentro do período aquisitivo."), origem);
    CBPeriodo->setObjectName(QStringLiteral("CBPeriodo"));
    GridOrigem = novaGrade(origem, "GridOrigem");
    auto* lo = new QVBoxLayout(origem);
    auto* rotO = new QLabel(QStringLiteral("Buscar(Informar a Matrícula ou Nome)"), origem);
    rotO->setBuddy(EBuscaOrigem);
    lo->addWidget(rotO);
    lo->addWidget(EBuscaOrigem);
    lo->addWidget(CBPeriodo);
    lo->addWidget(GridOrigem, 1);

    auto* destino = new QGroupBox(QStringLiteral("Funcionários filtrados para Folha de Adiantamento"), this);
    EBuscaDestino = new QLineEdit(destino);
    EBuscaDestino->setObjectName(QStringLiteral("EBuscaDestino"));
    GridDestino = novaGrade(destino, "GridDestino");
    auto* ld = new QVBoxLayout(destino);
    auto* rotD = new QLabel(QStringLiteral("Buscar(Informar o Nome)"), destino);
    rotD->setBuddy(EBuscaDestino);
    ld->addWidget(rotD);
    ld->addWidget(EBuscaDestino);
    // Stands in for the check box that only the left group has, so that both grids start at about
    // the same height.
    ld->addSpacing(CBPeriodo->sizeHint().height());
    ld->addWidget(GridDestino, 1);

    const auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default, and Enter would click one of them; here
        // Enter is reserved for moving bonds.
        b->setAutoDefault(false);
        return b;
    };
    BtnIncluir = botao(QStringLiteral(">"), "BtnIncluir");
    BtnExcluir = botao(QStringLiteral("<"), "BtnExcluir");
    BtnIncluirTodos = botao(QStringLiteral(">>"), "BtnIncluirTodos");
    BtnExcluirTodos = botao(QStringLiteral("<<"), "BtnExcluirTodos");
    BTNExecutar = botao(QStringLiteral("&Executar"), "BTNExecutar");
    auto* setas = new QVBoxLayout;
    setas->addStretch(1);
    for (QPushButton* b : {BtnIncluir, BtnExcluir, BtnIncluirTodos, BtnExcluirTodos})
        setas->addWidget(b);
    setas->addStretch(1);

    auto* g = new QGridLayout(this);
    g->addWidget(origem, 0, 0);
    g->addLayout(setas, 0, 1);
    g->addWidget(destino, 0, 2);
    g->addWidget(BTNExecutar, 1, 2, Qt::AlignRight);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    resize(860, 480);

    connect(EBuscaOrigem, &QLineEdit::textChanged, this, [this] { buscar(); });
    connect(EBuscaDestino, &QLineEdit::textChanged, this, [this] { buscar(); });
    connect(CBPeriodo, &QCheckBox::toggled, this, [this] { buscar(); });
    // The positions are read from the grid before the lists change, and the grids are refilled
    // right after. Positions kept across a move could point at other bonds.
    connect(BtnIncluir, &QPushButton::clicked, this, [this] {
        m_listas.moverParaDestino(selecionadas(GridOrigem));
        mostrarListas();
    });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] {
        m_listas.moverParaOrigem(selecionadas(GridDestino));
        mostrarListas();
    });
    connect(BtnIncluirTodos, &QPushButton::clicked, this, [this] {
        m_listas.moverTodosParaDestino();
        mostrarListas();
    });
    connect(BtnExcluirTodos, &QPushButton::clicked, this, [this] {
        m_listas.moverTodosParaOrigem();
        mostrarListas();
    });
    connect(GridOrigem, &QTableWidget::itemDoubleClicked, this, [this] {
        if (const int p = atual(GridOrigem); p >= 0)
            m_listas.moverParaDestino({p});
        mostrarListas();
    });
    connect(GridDestino, &QTableWidget::itemDoubleClicked, this, [this] {
        m_listas.moverParaOrigem(selecionadas(GridDestino));
        mostrarListas();
    });
    // The database work starts here, so this slot alone runs inside guarded; an exception must not
    // escape into Qt's event loop.
    connect(BTNExecutar, &QPushButton::clicked, this, [this] { guarded([this] { BTNExecutarClick(); }); });
    for (QWidget* w : {static_cast<QWidget*>(GridOrigem), static_cast<QWidget*>(GridDestino),
                       static_cast<QWidget*>(EBuscaOrigem), static_cast<QWidget*>(EBuscaDestino)})
        w->installEventFilter(this);
}

// Makes Enter move bonds. In the candidates' grid and in both search boxes it takes the one
// current row, so an operator can type a search and press Enter; in the chosen grid it takes the
// whole selection. The key is consumed even when there is nothing to move, so it does not reach
// the dialog.
bool TFrmFeriasColetivas::eventFilter(QObject* watched, QEvent* event)
{
    if (!coletivas_impl::enter(event))
        return QDialog::eventFilter(watched, event);
    if (watched == GridOrigem || watched == EBuscaOrigem) {
        if (const int p = atual(GridOrigem); p >= 0)
            m_listas.moverParaDestino({p});
    } else if (watched == GridDestino) {
        m_listas.moverParaOrigem(selecionadas(GridDestino));
    } else if (watched == EBuscaDestino) {
        if (const int p = atual(GridDestino); p >= 0)
            m_listas.moverParaOrigem({p});
    } else {
        return QDialog::eventFilter(watched, event);
    }
    mostrarListas();
    return true;
}

// Reapplies both searches whichever control changed. The check box narrows the candidates only.
void TFrmFeriasColetivas::buscar()
{
    // The text is matched in memory: whatever is typed, apostrophes included, is only text.
    m_listas.setBuscaOrigem(EBuscaOrigem->text(), CBPeriodo->isChecked());
    m_listas.setBuscaDestino(EBuscaDestino->text());
    mostrarListas();
}

// Has to run after each change to m_listas, since the positions stored in the rows are valid only
// for the lists they were filled from.
void TFrmFeriasColetivas::mostrarListas()
{
    coletivas_impl::preencher(GridOrigem, m_listas.origem(), m_listas.visiveisOrigem());
    coletivas_impl::preencher(GridDestino, m_listas.destino(), m_listas.visiveisDestino());
    // NoUpdate makes the first row current without selecting it: Enter in the search box then has
    // a target, while the arrow buttons, which read the selection, still see nothing chosen.
    if (GridOrigem->rowCount() > 0 && GridOrigem->currentRow() < 0)
        GridOrigem->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    if (GridDestino->rowCount() > 0 && GridDestino->currentRow() < 0)
        GridDestino->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

// Returns list positions, not row numbers: selected rows 0 and 1 that carry 2 and 5 give {2, 5}.
// Empty when nothing is selected.
std::vector<int> TFrmFeriasColetivas::selecionadas(QTableWidget* grid) const
{
    std::vector<int> v;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        if (QTableWidgetItem* it = grid->item(i.row(), 0))
            v.push_back(it->data(Qt::UserRole).toInt());
    return v;
}

// Position of the current row's bond, or -1 when there is none. Position 0 is valid, so callers
// test for >= 0.
int TFrmFeriasColetivas::atual(QTableWidget* grid) const
{
    const int r = grid->currentRow();
    QTableWidgetItem* it = r >= 0 ? grid->item(r, 0) : nullptr;
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

// Takes the setting from the row with the lowest CODIGO. Only an uppercase "S", blanks around it
// ignored, turns the feature on.
bool TFrmFeriasColetivas::feriasAutomatico()
{
    const db::Value v = db::scalar(m_ctx.dm->VADIravid,
                                   QStringLiteral("SELECT FIRST 1 FRM_FERIAS_AUTOMATICO FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    return v.toString().trimmed() == QLatin1String("S");
}

// Each early return skips just the recording of vacations; BTNExecutarClick goes on with the
// payroll selection. Only an exception stops it.
void TFrmFeriasColetivas::PreencheFerias()
{
    using namespace coletivas_impl;
    if (!feriasAutomatico())
        return;
    const auto& escolhidos = m_listas.destino();
    // One bond whose `fe` is "0" is enough to ask; an empty `fe` does not count. With nobody
    // chosen the result is false, so no question appears.
    const bool algumSemFerias = std::any_of(escolhidos.begin(), escolhidos.end(), [](const CandidatoColetivo& c) {
        return c.fe.trimmed() == QLatin1String("0");
    });
    if (!algumSemFerias)
        return;
    if (!question().askYesNo(data::kAttentionTitle, kPergunta))
        return;
    const std::optional<PeriodosFerias> p = m_ctx.pedirPeriodos();
    // A cancelled dialog and a missing start date are treated alike: the operator is told, and
    // nothing is written.
    if (!p || !p->gozoInicio.isValid()) {
        messages().show(data::kAppTitle, kSemPeriodos);
        return;
    }
    // Every record of this run is stored together, or none is.
    db::Transaction& tx = m_ctx.dm->VADIravid;
    // The commit sits inside the try so that its failure also rolls back. The rollback does not
    // depend on `confirmar`, and the rethrow keeps BTNExecutarClick from marking the run as
    // executed.
    try {
        gravarFeriasColetivas(tx, m_ano, m_mes, escolhidos, *p);
        if (m_ctx.confirmar)
            m_ctx.dm->commitRetaining();
    } catch (...) {
        m_ctx.dm->rollbackRetaining();
        throw;
    }
}

void TFrmFeriasColetivas::BTNExecutarClick()
{
    // clear() emits textChanged only if the box had text, so the list's own search is reset
    // explicitly below. The operator then sees all the chosen bonds, including those a search was
    // hiding.
    EBuscaDestino->clear();
    m_listas.limparBuscaDestino();
    mostrarListas();
    PreencheFerias();
    if (m_listas.destino().empty()) {
        messages().show(data::kAppTitle, QStringLiteral("Nenhum funcionário selecionado."));
        return;
    }
    QStringList matriculas;
    for (const CandidatoColetivo& c : m_listas.destino())
        matriculas << c.matricula;
    // Reads through the transaction the vacations were written in, so they are visible even when
    // `confirmar` left them uncommitted. m_executado is set only after this succeeds.
    m_escolhidos = lerVinculosEscolhidos(m_ctx.dm->VADIravid, matriculas);
    m_executado = true;
    accept();
}

// The fallback box is created on first use, parented to this dialog, and reused afterwards.
data::MessageSink& TFrmFeriasColetivas::messages()
{
    if (m_ctx.messages)
        return *m_ctx.messages;
    if (!m_ownSink)
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
    return *m_ownSink;
}

ui::IQuestion& TFrmFeriasColetivas::question()
{
    if (m_ctx.question)
        return *m_ctx.question;
    if (!m_ownQuestion)
        m_ownQuestion = std::make_unique<ui::MessageBoxQuestion>(this);
    return *m_ownQuestion;
}

void TFrmFeriasColetivas::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        ui::handleFormException(std::current_exception(), m_ctx.errorHandler, &m_ctx.dm->VADIravid, messages());
    }
}

} // namespace leave::forms
