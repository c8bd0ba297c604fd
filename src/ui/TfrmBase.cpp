/*
 * Gives the record forms their shared behaviour: five data sources, a scrolling data area and a
 * row of buttons. A state change in a source enables or disables the buttons and inputs through
 * applyState(). Buttons lead to the record operations, which act on the source chosen by
 * IndiceDataSource and run inside run(), so an exception ends in handleError(). Inserting, editing
 * and deleting ask the permission gate first; saving and deleting commit the dataset's transaction
 * when it is active. Work that needs the derived form's controls waits for the first showEvent().
 */
#include "ui/TfrmBase.h"

#include "ui/AjusteTela.h"
#include "ui/RotulosCampos.h"

#include "ui/FuncaoGeralTela.h"

#include "data/DbErrorMessages.h"
#include "data/TDm.h"
#include "platform/db/Db.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioPanel.h"
#include "ui/ValidarFormulario.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include <stdexcept>

namespace ui {

namespace {
namespace frmbase_impl {

// A widget without the property gives 0, since an invalid QVariant converts to 0;
// focusFirstInput() counts on that to accept untagged controls.
int tagOf(const QWidget* w)
{
    return w->property("tag").toInt();
}

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter presses the button that has the focus; elsewhere the form takes
    // Enter to move on (keyPressEvent), so no default button is ever pressed
    // behind the operator's back.
    b->setAutoDefault(true);
    // The same text is measured for every button, so they all share one minimum width whatever
    // their own caption.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Localizar (F3)")) + 24);
    return b;
}

} // namespace frmbase_impl
} // namespace

// ------------------------------------------------------------ context

RegisterFormContext RegisterFormContext::fromDm(TDm& dm, IPermissionGate& gate, const QString& codigoform)
{
    // The gate and the transaction are kept by address, so both must outlive the forms built from
    // this context.
    RegisterFormContext c;
    c.gate = &gate;
    c.codigoform = codigoform;
    c.messages = dm.messages();
    c.mainTransaction = &dm.VADIravid;
    return c;
}

bool isInputControl(const QWidget* w)
{
    if (!w)
        return false;
    // The line edit inside a spin box or a combo box is part of that control. Only the outer
    // widget counts, otherwise one input would be found twice.
    if (qobject_cast<const QLineEdit*>(w)) {
        const QWidget* p = w->parentWidget();
        return !(qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p));
    }
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w)
        || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QGroupBox*>(w) || qobject_cast<const DBRadioPanel*>(w);
}

// ------------------------------------------------------------ form

TfrmBase::TfrmBase(RegisterFormContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(std::move(context))
    , m_deleteText(QStringLiteral("Tem certeza que deseja excluir o registro"))
    , m_deleteTitle(data::kAppTitle)
    , m_rightInsert(kRightInsert)
    , m_rightEdit(kRightEdit)
    , m_rightDelete(kRightDelete)
{
    // ask() uses the gate without testing it, so a form without one is refused here.
    if (!m_context.gate)
        throw std::invalid_argument("TfrmBase: the permission gate is required");
    setWindowTitle(QStringLiteral("Formulário Base"));
    setObjectName(QStringLiteral("frmBase"));
    if (m_context.nomeform)
        m_context.nomeform->clear();

    const char* names[kDataSourceCount] = {"dsbase", "dsBase2", "DsBase3", "dsBase4", "dsBase5"};
    for (int i = 0; i < kDataSourceCount; ++i) {
        auto* s = new DataSource(this);
        s->setObjectName(QString::fromLatin1(names[i]));
        s->setTag(i);
        m_sources[std::size_t(i)] = s;
        // Each source reports here, not just the active one, so the buttons follow the source that
        // changed last. The marking is queued, so it runs from the event loop after the current
        // signal has been handled, and it tests again that the dataset is open.
        connect(s, &DataSource::stateChanged, this, [this, s, i] {
            applyState(s);
            // A source whose dataset opens after the form is shown (a person's bonds, a page
            // opened later) gets its marks then, before anything is typed into it.
            if (m_shownOnce && !m_marcado[std::size_t(i)] && s->dataset() && s->dataset()->isActive())
                QMetaObject::invokeMethod(this, [this, i] { marcarObrigatorios(i); }, Qt::QueuedConnection);
        });
        // Another dataset brings other required fields, so the source counts as unmarked until
        // that dataset is seen open.
        connect(s, &DataSource::datasetChanged, this, [this, i] { m_marcado[std::size_t(i)] = false; });
    }
    // These members are second names for the array's entries; index 0 is dsbase and index 4 is
    // dsBase5.
    dsbase = m_sources[0];
    dsBase2 = m_sources[1];
    DsBase3 = m_sources[2];
    dsBase4 = m_sources[3];
    dsBase5 = m_sources[4];

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    // The data scroll when the screen is smaller than the form; the buttons below stay in view.
    auto* rolagem = new AreaRolavel(this);
    rolagem->setObjectName(QStringLiteral("PnlBaseRolagem"));
    m_dataArea = new QWidget(rolagem);
    m_dataArea->setObjectName(QStringLiteral("PnlBaseDados"));
    rolagem->setWidget(m_dataArea);
    layout->addWidget(rolagem, 1);

    PnlBaseBotoes = new QFrame(this);
    PnlBaseBotoes->setObjectName(QStringLiteral("PnlBaseBotoes"));
    PnlBaseBotoes->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QHBoxLayout(PnlBaseBotoes);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel4 = new QFrame(PnlBaseBotoes);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    outer->addWidget(Panel4);
    auto* row = new QHBoxLayout(Panel4);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    using frmbase_impl::makeButton;
    BTNLocalizar = makeButton(QStringLiteral("Localizar (F3)"), QStringLiteral("BTNLocalizar"), Panel4);
    BTNnovo = makeButton(QStringLiteral("&Novo"), QStringLiteral("BTNnovo"), Panel4);
    BTNSalvar = makeButton(QStringLiteral("&Salvar"), QStringLiteral("BTNSalvar"), Panel4);
    BTNeditar = makeButton(QStringLiteral("&Editar"), QStringLiteral("BTNeditar"), Panel4);
    BTNCancelar = makeButton(QStringLiteral("&Cancelar"), QStringLiteral("BTNCancelar"), Panel4);
    BTNExcluir = makeButton(QStringLiteral("E&xcluir"), QStringLiteral("BTNExcluir"), Panel4);
    BTNSair = makeButton(QStringLiteral("Sai&r"), QStringLiteral("BTNSair"), Panel4);
    row->addWidget(BTNLocalizar);
    row->addStretch(1);
    for (QPushButton* b : {BTNnovo, BTNSalvar, BTNeditar, BTNCancelar, BTNExcluir, BTNSair})
        row->addWidget(b);
    layout->addWidget(PnlBaseBotoes);

    orderButtons();

    connect(BTNnovo, &QPushButton::clicked, this, [this] { BTNnovoClick(); });
    connect(BTNSalvar, &QPushButton::clicked, this, [this] { BTNSalvarClick(); });
    connect(BTNeditar, &QPushButton::clicked, this, [this] { BTNeditarClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { BTNCancelarClick(); });
    connect(BTNExcluir, &QPushButton::clicked, this, [this] { BTNExcluirClick(); });
    connect(BTNSair, &QPushButton::clicked, this, [this] { BTNSairClick(); });

    // F3 presses Localizar, to which the derived form binds its search.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] { teclaF3(); });

    IndiceDataSource = 0;
    // Sets the buttons for the time before the first show. The derived form's controls don't exist
    // yet, which is why showEvent() applies the state again.
    applyState(dsbase);
}

TfrmBase::~TfrmBase() = default;

int TfrmBase::exec()
{
    // A form run modally belongs to its maker, who frees it once; deleting itself on close as
    // well would free it twice (or free a form made on the stack).
    setAttribute(Qt::WA_DeleteOnClose, false);
    return QDialog::exec();
}

DataSource* TfrmBase::dataSource(int index) const
{
    // Valid indexes run from 0 to kDataSourceCount - 1. A wrong IndiceDataSource surfaces here as
    // an exception as soon as an operation asks for the active source.
    if (index < 0 || index >= kDataSourceCount)
        throw std::out_of_range(QStringLiteral("Fonte de dados %1 inexistente no formulário").arg(index).toStdString());
    return m_sources[std::size_t(index)];
}

DataSource* TfrmBase::activeDataSource() const
{
    return dataSource(IndiceDataSource);
}

// The given list replaces the one filledOnPost() would derive, even when it is empty: an empty
// list means that no field is filled by the post.
void TfrmBase::setFilledOnPost(int index, const QStringList& fields)
{
    dataSource(index);   // validates the index
    m_filledOnPost[std::size_t(index)] = fields;
}

// Also turns the question back on after setDeleteWithoutQuestion().
void TfrmBase::setDeleteQuestion(const QString& text, const QString& title)
{
    m_askDelete = true;
    m_deleteText = text;
    m_deleteTitle = title;
}

// Only the question is dropped; deleteRecord() still asks for the right.
void TfrmBase::setDeleteWithoutQuestion()
{
    m_askDelete = false;
}

// An empty name makes ask() grant that operation without consulting the gate.
void TfrmBase::setRights(const QString& insert, const QString& edit, const QString& remove)
{
    m_rightInsert = insert;
    m_rightEdit = edit;
    m_rightDelete = remove;
}

void TfrmBase::setFormCheck(int index, bool on)
{
    dataSource(index);   // validates the index
    m_formCheck[std::size_t(index)] = on;
}

// Names the fields the operator may leave empty because the post fills them. A list set by the
// form wins; otherwise the dataset's definition is looked up by object name.
QStringList TfrmBase::filledOnPost(int index) const
{
    if (const auto& given = m_filledOnPost[std::size_t(index)])
        return *given;
    const ds::Dataset* d = m_sources[std::size_t(index)]->dataset();
    if (!d)
        return {};
    for (const auto& def : TDm::datasetDefs()) {
        // Only the first key column comes from the generator: keys written as "A, B" give just
        // "A", so B is still required of the operator.
        if (d->objectName() == QLatin1String(def.name) && def.generator && def.keyFill == TDm::KeyFill::Generator)
            return {QString::fromLatin1(def.keys).split(QLatin1Char(',')).first().trimmed()};
    }
    return {};
}

data::MessageSink& TfrmBase::messages()
{
    // The context's sink has priority. Without one, a message box sink is made on first use and
    // kept for later calls.
    if (m_context.messages)
        return *m_context.messages;
    if (!m_ownSink)
        m_ownSink = std::make_unique<MessageBoxSink>(this);
    return *m_ownSink;
}

IQuestion& TfrmBase::question()
{
    // Chosen as in messages(): the context's object first, else one of the form's own, made when
    // first needed.
    if (m_context.question)
        return *m_context.question;
    if (!m_ownQuestion)
        m_ownQuestion = std::make_unique<MessageBoxQuestion>(this);
    return *m_ownQuestion;
}

void TfrmBase::handleError(std::exception_ptr e)
{
    // Required fields refused by the post are named as the form labels them, and the cursor
    // goes to the first of them.
    QList<const ds::Dataset*> datasets;
    // An entry may be null, as a source need not have a dataset.
    for (DataSource* s : m_sources)
        datasets << s->dataset();
    QWidget* primeiro = nullptr;
    // The exception may be replaced by one that uses the form's labels, so the code below must use
    // the new e; primeiro receives the control to focus, or stays null.
    e = nomearCamposObrigatorios(
        e, this, datasets, [this](const ds::Dataset& d, const QString& campo) { return controleDoCampo(d, campo); },
        &primeiro);
    // Without a main transaction, the active source's one is used. The index is tested by hand
    // instead of through dataSource(), which would throw in the middle of handling another error.
    db::Transaction* tx = m_context.mainTransaction;
    if (!tx) {
        const ds::Dataset* d = nullptr;
        if (IndiceDataSource >= 0 && IndiceDataSource < kDataSourceCount)
            d = m_sources[std::size_t(IndiceDataSource)]->dataset();
        tx = d ? d->transaction() : nullptr;
    }
    handleFormException(e, m_context.errorHandler, tx, messages());
    // Comes last so that the cursor ends on the refused field after the error has been dealt with.
    if (primeiro)
        focarControle(primeiro, this);
}

bool TfrmBase::run(const std::function<void()>& work)
{
    // Qt does not support exceptions leaving a slot, so the click handlers pass their work through
    // here.
    return runGuarded(work, [this](std::exception_ptr e) { handleError(e); });
}

bool TfrmBase::ask(const QString& right)
{
    if (right.isEmpty())
        return true;
    return m_context.gate->checarpermissoes(m_context.codigoform, right);
}

// ------------------------------------------------------------ operations

bool TfrmBase::insertRecord()
{
    DataSource* s = activeDataSource();
    if (!ask(m_rightInsert))
        return false;
    ds::Dataset* d = s->dataset();
    if (!d)
        throw ds::ClosedDatasetError(s->objectName());
    // The append has to come before the focus: the state change enables the inputs, and
    // focusFirstInput() skips disabled ones.
    d->append();
    focusFirstInput();
    return true;
}

bool TfrmBase::editRecord()
{
    DataSource* s = activeDataSource();
    if (!ask(m_rightEdit))
        return false;
    // A missing dataset is an error here, as in insertRecord(), and is raised only after the right
    // was granted.
    ds::Dataset* d = s->dataset();
    if (!d)
        throw ds::ClosedDatasetError(s->objectName());
    d->edit();
    focusFirstInput();
    return true;
}

bool TfrmBase::saveRecord()
{
    DataSource* s = activeDataSource();
    ds::Dataset* d = s->dataset();
    if (!d)
        throw ds::ClosedDatasetError(s->objectName());
    // With nothing being edited there is nothing to save, and the answer is false without an
    // error.
    if (!d->isEditing())
        return false;
    // What the operator typed in the control that still has the focus.
    s->updateRecord();
    // A box left unticked is a value, not a missing one.
    gravarCaixasNaoMarcadas(this, *d);
    // A failed check returns before the post, so the dataset stays in edit and the operator can
    // correct the field.
    if (m_formCheck[std::size_t(IndiceDataSource)] && !validarFormulario(*d, filledOnPost(IndiceDataSource)))
        return false;
    // If the post throws, the commit below is skipped and the exception goes on to the caller.
    d->post();
    if (db::Transaction* tx = d->transaction(); tx && tx->isActive())
        tx->commitRetaining();
    // Works only after the post, because applyState() keeps this button disabled during an edit
    // and a disabled widget can't take the focus.
    BTNnovo->setFocus();
    return true;
}

void TfrmBase::cancelRecord()
{
    DataSource* s = activeDataSource();
    // Unlike saving, cancelling with a missing or closed dataset is no error; the focus still
    // moves to the button.
    if (ds::Dataset* d = s->dataset(); d && d->isActive())
        d->cancel();
    BTNnovo->setFocus();
}

bool TfrmBase::deleteRecord()
{
    DataSource* s = activeDataSource();
    // The order matters: the right comes first, then whether there is a row at all, and only then
    // the question, so the operator is not asked to confirm a removal that can't happen.
    if (!ask(m_rightDelete))
        return false;
    ds::Dataset* d = s->dataset();
    if (!d || !d->isActive() || d->isEmpty())
        return false;
    // With the question turned off, question() is never called and no message box object is made.
    if (m_askDelete && !question().askYesNo(m_deleteTitle, m_deleteText))
        return false;
    d->remove();
    if (db::Transaction* tx = d->transaction(); tx && tx->isActive())
        tx->commitRetaining();
    return true;
}

// ------------------------------------------------------------ handlers

void TfrmBase::BTNnovoClick() { run([this] { insertRecord(); }); }
void TfrmBase::BTNeditarClick() { run([this] { editRecord(); }); }
void TfrmBase::BTNSalvarClick() { run([this] { saveRecord(); }); }
// Cancels the pending edits of all the sources, not just the active one. It does not go through
// run(), so an exception reaches the caller and the remaining sources are left as they were.
void TfrmBase::descartarEdicoes()
{
    for (DataSource* s : m_sources)
        if (ds::Dataset* d = s ? s->dataset() : nullptr; d && d->isActive() && d->isEditing())
            d->cancel();
}

void TfrmBase::BTNCancelarClick() { run([this] { cancelRecord(); }); }
void TfrmBase::BTNExcluirClick() { run([this] { deleteRecord(); }); }
// On a visible dialog, close() leads through reject() to done(), where unsaved edits are dropped.
void TfrmBase::BTNSairClick() { close(); }

void TfrmBase::teclaF3()
{
    // During an edit the button is disabled, so F3 does nothing then; the same holds for a form
    // that hides it. Using click() runs whatever the derived form connected to the button.
    if (BTNLocalizar->isEnabled() && BTNLocalizar->isVisible())
        BTNLocalizar->click();
}

// ------------------------------------------------------------ states

void TfrmBase::applyState(DataSource* source)
{
    const bool editing = source->isEditing();
    // Two opposite groups: while editing, only Salvar and Cancelar are enabled, so the edit must
    // be ended before the form can be left by its button or another record searched.
    for (QPushButton* b : {BTNnovo, BTNExcluir, BTNeditar, BTNSair, BTNLocalizar})
        b->setEnabled(!editing);
    BTNSalvar->setEnabled(editing);
    BTNCancelar->setEnabled(editing);
    if (editing)
        HabilitarEntradas();
    else
        DesabilitarEntradas();
}

void TfrmBase::DesabilitarEntradas()
{
    // The ui:: is required, since the member of the same name hides the free function.
    ui::DesabilitarEntradas(*this);
}

void TfrmBase::HabilitarEntradas()
{
    ui::HabilitarEntradas(*this);
}

void TfrmBase::CamposUpperCase()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // A control opts out with the property upperCase set to false; a boolean works as well as
        // the text, as QVariant turns it into "false".
        if (!isInputControl(e) || e->property("upperCase").toString() == QLatin1String("false"))
            continue;
        if (auto* db = qobject_cast<DBEdit*>(e)) {
            db->setUpperCase(true);
            continue;
        }
        // The property marks line edits already connected, so a second call does not attach the
        // handler twice.
        if (e->property("zzUpperCase").toBool())
            continue;
        e->setProperty("zzUpperCase", true);
        // textEdited is emitted for the operator's typing and not for setText(), so the
        // replacement below doesn't call this handler again.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                // setText() puts the cursor at the end. Typing x after the A of "AB" gives "AxB"
                // with the cursor at 2; without restoring it, the next letter would land after the
                // B.
                const int pos = e->cursorPosition();
                e->setText(upper);
                e->setCursorPosition(pos);
            }
        });
    }
}

// Each call places one button after another, so the pairs must be linked in sequence, each
// starting with the button placed just before.
void TfrmBase::orderButtons()
{
    // Novo, Salvar, Editar, Cancelar, Excluir, Sair, then Localizar.
    setTabOrder(BTNnovo, BTNSalvar);
    setTabOrder(BTNSalvar, BTNeditar);
    setTabOrder(BTNeditar, BTNCancelar);
    setTabOrder(BTNCancelar, BTNExcluir);
    setTabOrder(BTNExcluir, BTNSair);
    setTabOrder(BTNSair, BTNLocalizar);
}

void TfrmBase::focusFirstInput()
{
    QWidget* w = m_dataArea;
    // The focus chain is a ring, so coming back to the data area means that no control fits and
    // the focus stays where it was. The counter bounds the walk at 1000 steps.
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == m_dataArea)
            return;
        // Search fields and filters (a tag) are not the record's controls.
        if (!m_dataArea->isAncestorOf(w) || !isInputControl(w) || qobject_cast<QGroupBox*>(w)
            || frmbase_impl::tagOf(w) != 0)
            continue;
        // isVisibleTo() asks about visibility relative to the form, so it also works before the
        // form is on screen, while controls on a hidden page are passed over.
        if (!w->isEnabled() || !w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

// ------------------------------------------------------------ events

void TfrmBase::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Enter moves to the next control; a grid keeps its own Enter, or
        // in the older registers hands over to "&Novo".
        if (!qobject_cast<QAbstractItemView*>(focusWidget()))
            focusNextChild();
        else if (m_olderKeys && BTNnovo->isEnabled())
            BTNnovo->setFocus(Qt::OtherFocusReason);
        // Accepting the key keeps it from going on to QDialog, which would press a default button.
        e->accept();
        return;
    }
    // Insert starts a new record only in forms with the older keys. There the key is consumed even
    // when nothing is started.
    if (key == Qt::Key_Insert && e->modifiers() == Qt::NoModifier && m_olderKeys) {
        bool browsing = false;
        // activeDataSource() throws for an index out of range; browsing then stays false and no
        // record is started.
        try {
            browsing = !activeDataSource()->isEditing();
        } catch (...) {
        }
        if (browsing && BTNnovo->isEnabled())
            BTNnovoClick();
        e->accept();
        return;
    }
    // Handled before QDialog sees it, as its own Esc would reject the dialog at once, even during
    // an edit.
    if (key == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc leaves the edit first, the form after.
        bool editing = false;
        // If the active source can't be had, editing stays false and Esc closes the form.
        try {
            editing = activeDataSource()->isEditing();
        } catch (...) {
        }
        if (editing)
            BTNCancelarClick();
        else
            BTNSairClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmBase::showEvent(QShowEvent* e)
{
    // Done on the first show only: by then the derived constructor has added its controls, and a
    // later show must not move a window the operator has placed elsewhere.
    if (!m_shownOnce) {
        m_shownOnce = true;
        CamposUpperCase();
        marcarObrigatorios();
        // Again, now that the derived form's controls are in the chain.
        orderButtons();
        // The offset is relative to the screen's usable area: an origin of (1920, 0) puts the form
        // at (1930, 50).
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().topLeft() + QPoint(10, 50));
        // The derived form may have chosen another source by now; an invalid index falls back to
        // dsbase so that the form can still be shown.
        try {
            applyState(activeDataSource());
        } catch (...) {
            applyState(dsbase);
        }
    }
    QDialog::showEvent(e);
}

void TfrmBase::done(int result)
{
    // Closing never leaves a shared dataset half edited: what was not saved is dropped.
    for (DataSource* s : m_sources) {
        ds::Dataset* d = s->dataset();
        // Every cancel has its own run(), so an error in one source stops neither the others nor
        // the closing.
        if (d && d->isEditing())
            run([d] { d->cancel(); });
    }
    QDialog::done(result);
}

// ------------------------------------------------------------ fields and their labels

QWidget* TfrmBase::controleDoCampo(const ds::Dataset& dataset, const QString& campo) const
{
    // The result can be null when no control shows the field; focarCampo() and
    // marcarObrigatorios() test for it.
    return controleLigado(this, dataset, campo);
}

QString TfrmBase::rotuloDoCampo(const ds::Dataset& dataset, const QString& campo) const
{
    return rotuloDoControle(controleDoCampo(dataset, campo), this);
}

void TfrmBase::focarCampo(const ds::Dataset& dataset, const QString& campo)
{
    if (QWidget* controle = controleDoCampo(dataset, campo))
        focarControle(controle, this);
}

bool TfrmBase::validarFormulario(const ds::Dataset& dataset, const QStringList& filledOnPost)
{
    // Needed before the check so that an unticked box isn't taken for an empty field. saveRecord()
    // has already done it, but other callers may not have.
    gravarCaixasNaoMarcadas(this, dataset);
    QString campo;
    const bool ok = ValidarFormulario(
        dataset, messages(), filledOnPost, [this, &dataset](const ds::Field& f) { return rotuloDoCampo(dataset, f.name()); },
        &campo);
    // campo names the field that failed; when it comes back empty, the focus is left alone.
    if (!ok && !campo.isEmpty())
        focarCampo(dataset, campo);
    return ok;
}

void TfrmBase::marcarObrigatorios()
{
    for (int i = 0; i < kDataSourceCount; ++i)
        marcarObrigatorios(i);
}

void TfrmBase::marcarObrigatorios(int i)
{
    // The required flags come with the dataset's fields, known once it has opened.
    const ds::Dataset* d = m_sources[std::size_t(i)]->dataset();
    // Returning before the flag is set leaves the source unmarked, so its next state change with
    // an open dataset tries again.
    if (!d || !d->isActive())
        return;
    m_marcado[std::size_t(i)] = true;
    const QStringList preenchidos = filledOnPost(i);
    for (int c = 0; c < d->fieldCount(); ++c) {
        const ds::Field& f = d->field(c);
        // Only fields the operator must type are marked; those that are read-only, calculated or
        // filled by the post are passed over, names being compared without regard to case.
        if (!f.isRequired() || f.isReadOnly() || f.isCalculated() || preenchidos.contains(f.name(), Qt::CaseInsensitive))
            continue;
        QWidget* controle = controleDoCampo(*d, f.name());
        QLabel* l = controle ? etiquetaDoControle(controle, this) : nullptr;
        // The test makes repeated calls harmless: "Nome " becomes "Nome*", and a second pass
        // leaves it so.
        if (l && !l->text().trimmed().endsWith(QLatin1Char('*')))
            l->setText(l->text().trimmed() + QLatin1Char('*'));
    }
}

} // namespace ui

