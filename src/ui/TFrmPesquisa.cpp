/*
 * Runs a modal search over the dataset of a search list and hands the chosen row to the caller.
 * Typing, the buttons and Enter all lead to runSearch, which sets the parameters, searches, sorts
 * again and refreshes grid and status. The row is never copied out: grid and dataset keep the same
 * current row, and after acceptance AbrirPesquisa or EscolherNaPesquisa reads it from that shared
 * dataset. The dataset is not closed here, so its rows are still there the next time the dialog
 * opens.
 */
#include "ui/TFrmPesquisa.h"

#include "data/TDm.h"
#include "platform/dataset/DatasetError.h"
#include "ui/DBGrid.h"
#include "ui/ExceptionHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {
namespace frmpesquisa_impl {

// The constructor offers this caption only when the configured uf is "CE".
const QString kNumExped = QStringLiteral("Num. Exped. Nomeação");
// Pause after the last key typed before the list follows the text.
constexpr int kTypingPauseMs = 300;

// Qt reports the main key as Key_Return and the keypad one as Key_Enter.
bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace frmpesquisa_impl
} // namespace

// Opens the configuration dataset if needed and leaves it open. When it is still closed or has no
// row, the options keep their defaults.
PesquisaOpcoes PesquisaOpcoes::doConfig(TDm& dm)
{
    PesquisaOpcoes o;
    ds::Dataset& config = dm.tblCOnfig();
    if (!config.isActive())
        dm.openConfig();
    if (config.isActive() && !config.isEmpty()) {
        // Trimmed and put in capitals because the constructor compares it with "CE" exactly.
        o.uf = config.fieldByName(QStringLiteral("UF")).asString().trimmed().toUpper();
        o.pesquisarAoAbrir = config.fieldByName(QStringLiteral("RET_REG_ABR_BUSCA")).asString().trimmed() == QLatin1String("S");
    }
    return o;
}

// The order matters: the model and its connections exist before the dataset is opened, so the grid
// follows that opening, and the combo is filled before a default field is picked from it.
TFrmPesquisa::TFrmPesquisa(QWidget* owner, TDmPesquisa::SearchList& qry, const PesquisaOpcoes& opcoes)
    : QDialog(owner), m_list(qry), m_opcoes(opcoes)
{
    using namespace frmpesquisa_impl;
    setObjectName(QStringLiteral("FrmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(640, 440);

    auto* box = new QGroupBox(QStringLiteral(" Selecione o campo e digite valor para Pesquisa "), this);
    CBBCampos = new QComboBox(box);
    CBBCampos->setObjectName(QStringLiteral("CBBCampos"));
    EdtPesquisa = new QLineEdit(box);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setMaxLength(TDmPesquisa::kMaxSearchText);
    BTNPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), box);
    BTNPesquisar->setObjectName(QStringLiteral("BTNPesquisar"));
    CBInativos = new QCheckBox(QStringLiteral("Exibir desativados"), box);
    CBInativos->setObjectName(QStringLiteral("CBInativos"));
    auto* hint = new QLabel(QStringLiteral("Use % antes do valor a ser pesquisado caso queira a ocorrência do mesmo em "
                                           "qualquer parte do campo"),
                            box);
    hint->setWordWrap(true);


    DBGridFind = new QTableView(this);
    DBGridFind->setObjectName(QStringLiteral("DBGridFind"));
    DBGridFind->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFind->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFind->verticalHeader()->hide();
    DBGridFind->horizontalHeader()->setStretchLastSection(true);
    mostrarTextoCortado(DBGridFind);
    stbPesquisar = new QStatusBar(this);
    stbPesquisar->setObjectName(QStringLiteral("stbPesquisar"));
    stbPesquisar->setSizeGripEnabled(false);
    m_status = new QLabel(stbPesquisar);
    stbPesquisar->addWidget(m_status, 1);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    // Enter is handled by the dialog itself, never by a default button.
    for (QPushButton* b : {BTNPesquisar, BTNOK, BTNCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Pesquisar por"), box));
    fields->addWidget(CBBCampos);
    fields->addWidget(new QLabel(QStringLiteral("Valor da pesquisa"), box));
    fields->addWidget(EdtPesquisa, 1);
    fields->addWidget(BTNPesquisar);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(fields);
    boxLayout->addWidget(CBInativos);
    boxLayout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNOK);
    buttons->addWidget(BTNCancelar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(box);
    main->addWidget(DBGridFind, 1);
    main->addLayout(buttons);
    main->addWidget(stbPesquisar);

    // The list keeps its rows and current row from an earlier search.
    ds::Dataset& data = *m_list.dataset;
    m_model = new ds::DatasetModel(&data, this);
    DBGridFind->setModel(m_model);
    connect(m_model, &ds::DatasetModel::currentRowChanged, this, [this](int) { selectCurrentRow(); });
    // The other direction of the link. Comparing rows first ends the loop: a move that came from
    // the dataset finds the rows equal and is not sent back.
    connect(DBGridFind->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_model->currentRow())
                    runGuarded([&] { m_model->setCurrentRow(current.row()); });
            });
    // A reset clears the view's current index and selection, so the row has to be selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectCurrentRow(); });
    // An active dataset is left alone, with its rows and position. Only a closed one loses its
    // sort and is opened.
    if (!data.isActive()) {
        runGuarded([&] {
            data.clearSort();
            // Checked before open(), so a list of that base without an active transaction fails
            // with this message and stays closed.
            if (m_list.sagres && (!data.transaction() || !data.transaction()->isActive()))
                throw ds::DatasetError(QStringLiteral("A base do Sagres não está conectada."));
            data.open();
        });
    }

    // One caption per searchable parameter, in order; the item keeps its place
    // among the searchable parameters.
    const auto searchable = m_list.searchable();
    // The index i is stored as item data because a skipped caption makes combo positions and
    // parameter positions differ: if parameter 1 is skipped, the second combo item carries 2.
    for (int i = 0; i < int(searchable.size()); ++i) {
        const QString caption = TDmPesquisa::captionOf(*searchable[std::size_t(i)]);
        if (caption == kNumExped && m_opcoes.uf != QLatin1String("CE"))
            continue;
        CBBCampos->addItem(caption, i);
    }
    // There is no early exit, so the last match wins: with "Código", "Nome" and "Descrição" item 2
    // is chosen. Without a match the first item is used.
    int chosen = 0;
    for (int i = 0; i < CBBCampos->count(); ++i) {
        const QString c = CBBCampos->itemText(i);
        if (c == QLatin1String("Descrição") || c == QLatin1String("Nome") || c == QLatin1String("Razão Social"))
            chosen = i;
    }
    CBBCampos->setCurrentIndex(chosen);
    CBInativos->setVisible(m_list.hasParam(QStringLiteral("PRIV_DESATIVADO")));

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPauseMs);
    // Starting a running timer restarts it, so a burst of keys leads to a single search. It passes
    // false to leave the operator in the edit.
    connect(m_typing, &QTimer::timeout, this, [this] { runSearch(false); });
    // textEdited is emitted for the user's typing but not for setText, so writing the capitals
    // back does not call this again.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The edit takes capitals, as the operator would type them.
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText sends the cursor to the end; restoring it allows typing in the middle of the
            // text.
            const int pos = EdtPesquisa->cursorPosition();
            EdtPesquisa->setText(upper);
            EdtPesquisa->setCursorPosition(pos);
        }
        m_typing->start();
    });
    connect(BTNPesquisar, &QPushButton::clicked, this, [this] { runSearch(true); });
    // clicked, unlike toggled, is not emitted when code calls setChecked, so presetting the box
    // starts no search.
    connect(CBInativos, &QCheckBox::clicked, this, [this] { runSearch(true); });
    connect(BTNOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridFind, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(DBGridFind->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });

    // The filters see Enter and Down before the edit and the grid handle them.
    EdtPesquisa->installEventFilter(this);
    DBGridFind->installEventFilter(this);
    // Shows the row left by an earlier search, for which no signal has arrived yet.
    selectCurrentRow();
}

TFrmPesquisa::~TFrmPesquisa() = default;

QString TFrmPesquisa::statusText() const
{
    return m_status->text();
}

void TFrmPesquisa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus and the opening search belong to the first showing only; a later show event must
    // not repeat the search and move the current row.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    EdtPesquisa->setFocus();
    if (m_opcoes.pesquisarAoAbrir)
        runSearch(false);
}

// accept() and reject() both end here, so one stop covers OK, Cancelar, a double click and Enter
// in the grid.
void TFrmPesquisa::done(int result)
{
    // A search still waiting for the typing pause must not move the chosen row.
    m_typing->stop();
    QDialog::done(result);
}

// True means the search ran, even if it found nothing.
bool TFrmPesquisa::pesquisar()
{
    return runSearch(true);
}

// Returns false only when the guarded part fails. moveToGrid says whether the focus may leave the
// edit once rows are found.
bool TFrmPesquisa::runSearch(bool moveToGrid)
{
    // A search started by button or Enter replaces the pending one; otherwise the timer would
    // repeat it and pull the focus back to the edit.
    m_typing->stop();
    const QString text = EdtPesquisa->text();
    const bool ok = runGuarded([&] {
        ds::Dataset& data = *m_list.dataset;
        // Set on each search, since the dataset is shared and could hold the value of an earlier
        // dialog. Lists without this parameter are skipped.
        if (m_list.hasParam(QStringLiteral("PRIV_DESATIVADO")))
            data.setParam(QStringLiteral("PRIV_DESATIVADO"), CBInativos->isChecked() ? "N" : "S");
        // The dismissed bonds of the caller's end competence only.
        if (m_list.hasParam(QStringLiteral("PRIV_COMP_INI")) && m_list.hasParam(QStringLiteral("PRIV_COMP_FIM")))
            data.setParam(QStringLiteral("PRIV_COMP_INI"), data.param(QStringLiteral("PRIV_COMP_FIM")));
        // Reads the parameter position kept with the item, not the combo position. An empty combo
        // falls back to 0.
        const int index = CBBCampos->currentData().isValid() ? CBBCampos->currentData().toInt() : 0;
        TDmPesquisa::search(m_list, index, text);
        // Applies the order chosen by a header click to the new rows, provided the field exists in
        // this result.
        if (!m_sortField.isEmpty() && data.findField(m_sortField))
            data.sortBy(m_sortField, m_sortDescending);
        // Comes after the sort, so the current row is the first one as displayed. "SILVA" with 3
        // rows then gives "3 registro(s) encontrado(s) com SILVA".
        data.first();
        // "com" only before a text searched: a search of everything ends at "encontrado(s)".
        const QString com = text.isEmpty() ? QString() : QStringLiteral(" com ") + text;
        if (data.isEmpty())
            m_status->setText(QStringLiteral("Nenhum registro encontrado") + com);
        else
            m_status->setText(QString::number(data.recordCount()) + QStringLiteral(" registro(s) encontrado(s)") + com);
    });
    // Done even after a failure, so the grid shows whatever row the dataset is left on.
    selectCurrentRow();
    // Codes and registrations whole; a name too long for the dialog shows whole in its tooltip.
    ajustarColunasAoConteudo(*DBGridFind, std::max(200, width() * 3 / 5));
    if (!ok)
        return false;
    // The search made on opening, one made while typing and one that found
    // nothing leave the operator in the edit; otherwise the grid takes over.
    if (moveToGrid && !m_list.dataset->isEmpty())
        DBGridFind->setFocus();
    else
        EdtPesquisa->setFocus();
    return true;
}

// Clicking the same header flips the direction and another header starts ascending: Nome, Nome,
// Código gives ascending, descending, ascending. Calculated fields and a closed dataset leave the
// order as it was.
void TFrmPesquisa::sortByColumn(int column)
{
    ds::Field* f = m_model->fieldAt(column);
    if (!f || f->isCalculated() || !m_list.dataset->isActive())
        return;
    m_sortDescending = (m_sortField == f->name()) ? !m_sortDescending : false;
    m_sortField = f->name();
    runGuarded([&] { m_list.dataset->sortBy(m_sortField, m_sortDescending); });
    selectCurrentRow();
}

// Brings the grid to the dataset's row, never the reverse. A row outside the model, as in an empty
// list, clears the selection.
void TFrmPesquisa::selectCurrentRow()
{
    const int row = m_model->currentRow();
    if (row < 0 || row >= m_model->rowCount()) {
        DBGridFind->clearSelection();
        return;
    }
    const QModelIndex idx = m_model->index(row, 0);
    // Skipped when the row already matches, which keeps the current column where the operator left
    // it.
    if (DBGridFind->currentIndex().row() != row)
        DBGridFind->setCurrentIndex(idx);
    DBGridFind->selectRow(row);
}

bool TFrmPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    using namespace frmpesquisa_impl;
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == EdtPesquisa) {
        if (isEnter(key)) {
            // Enter searches at once and is consumed here, so the dialog does not also receive it.
            runSearch(true);
            return true;
        }
        // With no rows the key passes on and the focus stays in the edit.
        if (key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            DBGridFind->setFocus();
            return true;
        }
    } else if (watched == DBGridFind && isEnter(key)) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- AbrirPesquisa

QString AbrirPesquisaSqlFind(const QString& sql, const QString& campoChave)
{
    // A column name cannot be a bound parameter and is joined into the statement, so only a plain
    // name with at most one prefix is accepted: "COD" and "A.COD" pass, "A.B.COD" and "COD = 1"
    // throw. The value itself is bound.
    static const QRegularExpression plainName(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plainName.match(campoChave).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Campo chave inválido para a pesquisa: %1").arg(campoChave).toStdString());
    // The old condition and what follows it are cut: with key COD, "SELECT * FROM T WHERE A = 1
    // ORDER BY B" becomes "SELECT * FROM T WHERE COD = :CHAVE_PESQUISA".
    QString head = sql;
    const int where = head.indexOf(QLatin1String("WHERE"));
    if (where >= 0) {
        head = head.left(where);
    } else {
        // Without a WHERE the ordering would follow the new condition: drop it.
        static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = orderBy.match(head);
        if (m.hasMatch())
            head = head.left(m.capturedStart());
    }
    // A closing semicolon would end the statement before the new condition; the last trim removes
    // a blank left in front of it.
    head = head.trimmed();
    while (head.endsWith(QLatin1Char(';')))
        head.chop(1);
    return head.trimmed() + QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :CHAVE_PESQUISA");
}

// Returns 2 when the dialog is not accepted and 1 otherwise, even if no row could be read. A given
// pCampoChave takes precedence: tipo and qry are then ignored.
int AbrirPesquisa(TDmPesquisa::SearchList& pCdsPesquisar, ds::Dataset* qry, std::int64_t* pCampoChave, QWidget* pDono,
                  const QString& tipo, const QString& CampoChave, const PesquisaOpcoes& opcoes,
                  const FuncaoGeral::SqlEnv& env)
{
    {
        // The inner block destroys the dialog, with its grid and model, before the dataset is read
        // or another one is changed.
        TFrmPesquisa dialog(pDono, pCdsPesquisar, opcoes);
        if (dialog.exec() != QDialog::Accepted)
            return 2;
    }
    ds::Dataset& chosen = *pCdsPesquisar.dataset;
    // Gives a null value when there is no key name, the list is closed or it is empty; each use
    // below tests for that.
    const auto chosenValue = [&]() -> db::Value {
        if (CampoChave.isEmpty() || !chosen.isActive() || chosen.isEmpty())
            return {};
        return chosen.fieldByName(CampoChave).value();
    };
    if (pCampoChave) {
        const db::Value v = chosenValue();
        // On a null value the caller's variable keeps its old content, so the result 1 alone does
        // not prove that a key was written.
        if (!v.isNull())
            *pCampoChave = v.toInt();
        return 1;
    }
    const QString mode = tipo.trimmed().toUpper();
    // FIND replaces the statement of qry to fetch the chosen record, while GOTO keeps its
    // statement and only looks for the key. Another mode or a null qry changes nothing.
    if (mode == QLatin1String("FIND") && qry) {
        const db::Value v = chosenValue();
        if (!v.isNull())
            FuncaoGeral::SelectSQL(*qry, AbrirPesquisaSqlFind(qry->sql(), CampoChave),
                                   {{QStringLiteral("CHAVE_PESQUISA"), v}}, false, env);
    } else if (mode == QLatin1String("GOTO") && qry) {
        const db::Value v = chosenValue();
        if (!v.isNull()) {
            ds::LocateOptions o;
            o.caseInsensitive = true;
            qry->locate(CampoChave, v, o);
        }
    }
    return 1;
}

// Finds the list by name and reads the options from the configuration on each call, so a changed
// setting takes effect at the next search.
int AbrirPesquisa(TDmPesquisa& pesquisa, const QString& lista, ds::Dataset* qry, std::int64_t* pCampoChave,
                  QWidget* pDono, const QString& tipo, const QString& CampoChave, const FuncaoGeral::SqlEnv& env)
{
    return AbrirPesquisa(pesquisa.list(lista), qry, pCampoChave, pDono, tipo, CampoChave,
                         PesquisaOpcoes::doConfig(pesquisa.dm()), env);
}

std::optional<QString> EscolherNaPesquisa(TDmPesquisa& pesquisa, const QString& lista, const QString& coluna,
                                          QWidget* pDono, const FuncaoGeral::SqlEnv& env)
{
    // Kept as a reference because the row is read from the same list after the dialog closes. Both
    // output pointers are null, so AbrirPesquisa only runs the dialog here.
    TDmPesquisa::SearchList& l = pesquisa.list(lista);
    if (AbrirPesquisa(l, nullptr, nullptr, pDono, QString(), QString(), PesquisaOpcoes::doConfig(pesquisa.dm()), env) != 1
        || !l.dataset->isActive() || l.dataset->isEmpty())
        return std::nullopt;
    // A blank column comes back as an empty string, distinct from the nullopt of a cancelled
    // dialog or a list without rows.
    return l.dataset->fieldByName(coluna).asString().trimmed();
}

} // namespace ui
