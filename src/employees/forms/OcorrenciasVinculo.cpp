/*
 * Shows one bond's dated notes in a grid with an edit area above it, and writes changes back
 * through a dataset taken from the data module. Typed values stay in the widgets until gravar
 * copies them into the record, so the dataset's editing state, not a flag kept here, decides
 * whether row moves refresh the edits and which controls are enabled. The slots do their work
 * inside run, which reports exceptions and then refreshes that state. carregar has to come first:
 * it sets the registration that gravar stamps on a row and opens the query.
 */
#include "employees/forms/OcorrenciasVinculo.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/ValidarFormulario.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

namespace {

// There is no ORDER BY, so code that needs a particular row must locate it by ID rather than by
// position.
const QString kSql = QStringLiteral("SELECT * FROM VINC_FUNC_OCORRENCIAS VFO WHERE MATRICULA = :MATRICULA");

} // namespace

// The build order matters: the data source exists before the grid that takes it, and
// atualizarEstado comes last because in the second variant it dereferences the edits, the buttons
// and the grid.
OcorrenciasVinculo::OcorrenciasVinculo(registers::forms::RegisterEnv env, Variante variante, QWidget* parent)
    : QWidget(parent), m_env(std::move(env)), m_variante(variante)
{
    setObjectName(QStringLiteral("OcorrenciasVinculo"));
    const bool primeiro = variante == Variante::Funciona;
    ds::Dataset& d = ocorrencias();
    m_fonte = new ui::DataSource(this);
    m_fonte->setDataset(&d);

    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    edTitulo = new QLineEdit(this);
    edTitulo->setObjectName(QStringLiteral("edTitulo"));
    edTitulo->setMaxLength(60);
    campos->addRow(QStringLiteral("Título"), edTitulo);
    edData = new QDateEdit(this);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edData->setCalendarPopup(true);
    edData->setDate(QDate::currentDate());
    campos->addRow(QStringLiteral("Data"), edData);
    // cbAlerta stays null in the first variant, so code shared by both variants tests it before
    // use.
    if (!primeiro) {
        cbAlerta = new QComboBox(this);
        cbAlerta->setObjectName(QStringLiteral("cbAlerta"));
        cbAlerta->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
        cbAlerta->setCurrentIndex(1);
        campos->addRow(QStringLiteral("Emitir Alerta"), cbAlerta);
    }
    edDescricao = new QPlainTextEdit(this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->installEventFilter(this);
    campos->addRow(QStringLiteral("Descrição"), edDescricao);
    raiz->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& texto, const char* nome, void (OcorrenciasVinculo::*slot)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, slot);
        botoes->addWidget(b);
        return b;
    };
    if (primeiro) {
        BTNAdicionar = botao(QStringLiteral("Adicionar/Editar"), "BTNAdicionar", &OcorrenciasVinculo::adicionarEditar);
    } else {
        BTNnovo = botao(QStringLiteral("Novo"), "BTNnovoOcor", &OcorrenciasVinculo::novo);
        BTNeditar = botao(QStringLiteral("Editar"), "BTNeditarOcor", &OcorrenciasVinculo::editar);
        BTNSalvar = botao(QStringLiteral("Salvar"), "BTNSalvarOcor", &OcorrenciasVinculo::salvar);
        BTNCancelar = botao(QStringLiteral("Cancelar"), "BTNCancelarOcor", &OcorrenciasVinculo::cancelar);
    }
    BTNExcluir = botao(QStringLiteral("Excluir"), "BTNExcluirOcor", &OcorrenciasVinculo::excluir);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    grade = new ui::DBGrid(m_fonte, this);
    grade->setObjectName(QStringLiteral("grdOcorrencias"));
    if (primeiro)
        grade->setColumns({QStringLiteral("TITULO"), QStringLiteral("DATA")},
                          {QStringLiteral("Título"), QStringLiteral("Data")});
    else
        grade->setColumns({QStringLiteral("ID"), QStringLiteral("TITULO")},
                          {QStringLiteral("Código"), QStringLiteral("Título")});
    raiz->addWidget(grade, 1);
    // While a record is edited the widgets hold input the dataset does not have yet, so a row
    // change must not reload them. Passing this as context drops the connection when the widget is
    // destroyed before the dataset.
    connect(&d, &ds::Dataset::currentRowChanged, this, [this] {
        if (!editando())
            mostrarAtual();
    });
    atualizarEstado();
}

ds::Dataset& OcorrenciasVinculo::ocorrencias() const
{
    return m_env.dm->dataset(QStringLiteral("IBQVincFuncOcor"));
}

bool OcorrenciasVinculo::editando() const
{
    return ocorrencias().isEditing();
}

// Common frame of the slots and of carregar: an exception from the work goes to the form's handler
// instead of escaping into Qt's event loop. The state is refreshed after success and failure
// alike, so the buttons match whatever state the dataset was left in.
void OcorrenciasVinculo::run(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        // Messages go to the context's sink if set, else to the data module's, else to a plain
        // message box.
        data::MessageSink* sink = m_env.context.messages ? m_env.context.messages : m_env.dm->messages();
        ui::MessageBoxSink caixa;
        ui::handleFormException(std::current_exception(), m_env.context.errorHandler, &m_env.dm->VADIravid,
                                sink ? *sink : static_cast<data::MessageSink&>(caixa));
    }
    atualizarEstado();
}

void OcorrenciasVinculo::carregar(const QString& matricula)
{
    run([&] {
        m_matricula = matricula.trimmed();
        ds::Dataset& d = ocorrencias();
        // The dataset may still hold an unfinished edit, perhaps from a post that threw; it is
        // dropped before the query is reopened for another bond.
        if (d.isEditing())
            d.cancel();
        d.close();
        d.setSql(kSql);
        // An empty registration is bound as null. In SQL a comparison with null is never true, so
        // the query opens with no rows instead of staying closed.
        d.setParam(QStringLiteral("MATRICULA"), m_matricula.isEmpty() ? db::Value() : db::Value(m_matricula));
        d.open();
        // The labels the required-field check names.
        const std::pair<const char*, const char*> rotulos[] = {
            {"MATRICULA", "Matrícula"}, {"TITULO", "Título"}, {"DATA", "Data"}, {"DESCRICAO", "Descrição"}};
        for (const auto& [campo, rotulo] : rotulos)
            if (ds::Field* f = d.findField(QString::fromLatin1(campo)))
                f->setDisplayLabel(QString::fromUtf8(rotulo));
        // Called directly so that an empty result also clears what the previous bond left in the
        // edits.
        mostrarAtual();
    });
}

// Copies the current row into the widgets, or blanks when there is none. QDateEdit has no blank
// value, so without a row or with a null DATA it keeps the date it had.
void OcorrenciasVinculo::mostrarAtual()
{
    ds::Dataset& d = ocorrencias();
    const bool linha = d.isActive() && !d.isEmpty();
    edTitulo->setText(linha ? d.fieldByName(QStringLiteral("TITULO")).asString() : QString());
    edDescricao->setPlainText(linha ? d.fieldByName(QStringLiteral("DESCRICAO")).asString() : QString());
    if (linha && !d.fieldByName(QStringLiteral("DATA")).isNull())
        edData->setDate(d.fieldByName(QStringLiteral("DATA")).asDate());
    // Index 0 is "Sim" and 1 is "Não"; a null or any value other than "S" shows as "Não".
    if (cbAlerta)
        cbAlerta->setCurrentIndex(linha && d.fieldByName(QStringLiteral("ALERTA")).asString() == QLatin1String("S") ? 0 : 1);
}

void OcorrenciasVinculo::atualizarEstado()
{
    // The first variant has none of the buttons set below except BTNExcluir, and no cbAlerta, so
    // going on would dereference null pointers.
    if (m_variante == Variante::Funciona)
        return;
    const bool ed = editando();
    for (QWidget* w : {static_cast<QWidget*>(edTitulo), static_cast<QWidget*>(edData),
                       static_cast<QWidget*>(edDescricao), static_cast<QWidget*>(cbAlerta)})
        w->setEnabled(ed);
    BTNSalvar->setEnabled(ed);
    BTNCancelar->setEnabled(ed);
    BTNnovo->setEnabled(!ed);
    BTNeditar->setEnabled(!ed);
    BTNExcluir->setEnabled(!ed);
    grade->setEnabled(!ed);
    // Emitted after each run, even if nothing changed, so receivers must cope with the same value
    // twice in a row.
    emit editandoMudou(ed);
}

// Expects the dataset to be in edit or insert already. On refusal nothing is posted and the record
// stays open, leaving the caller to choose: salvar lets the user correct the input,
// adicionarEditar cancels.
bool OcorrenciasVinculo::gravar()
{
    ds::Dataset& d = ocorrencias();
    // Empty texts are stored as null, not as empty strings, here and in the two fields below.
    d.fieldByName(QStringLiteral("MATRICULA")).setValue(m_matricula.isEmpty() ? db::Value() : db::Value(m_matricula));
    d.fieldByName(QStringLiteral("TITULO")).setValue(edTitulo->text().isEmpty() ? db::Value() : db::Value(edTitulo->text()));
    const QString texto = edDescricao->toPlainText();
    d.fieldByName(QStringLiteral("DESCRICAO")).setValue(texto.isEmpty() ? db::Value() : db::Value(texto));
    d.fieldByName(QStringLiteral("DATA")).setAsDate(edData->date());
    if (cbAlerta)
        d.fieldByName(QStringLiteral("ALERTA")).setAsString(cbAlerta->currentIndex() == 0 ? QStringLiteral("S")
                                                                                           : QStringLiteral("N"));
    data::MessageSink* sink = m_env.context.messages ? m_env.context.messages : m_env.dm->messages();
    ui::MessageBoxSink caixa(this);
    if (!ui::ValidarFormulario(d, sink ? *sink : static_cast<data::MessageSink&>(caixa), {QStringLiteral("ID")}))
        return false;
    d.post();
    // Commits but keeps the transaction context, so the dataset can stay open on its rows.
    m_env.dm->commitRetaining();
    return true;
}

void OcorrenciasVinculo::adicionarEditar()
{
    run([this] {
        ds::Dataset& d = ocorrencias();
        if (!d.isActive())
            return;
        // The bond's occurrence of the same title (without surrounding blanks) and date.
        const db::Value id = db::scalar(
            m_env.dm->VADIravid,
            QStringLiteral("SELECT FIRST 1 ID FROM VINC_FUNC_OCORRENCIAS VFO WHERE VFO.MATRICULA = :MATRICULA AND "
                           "VFO.TITULO = :TITULO AND VFO.DATA = :DATA ORDER BY ID"),
            {{QStringLiteral("MATRICULA"), m_matricula},
             {QStringLiteral("TITULO"), edTitulo->text().trimmed()},
             {QStringLiteral("DATA"), edData->date()}});
        // With duplicates the lowest ID wins: if 7 and 12 both match, 7 is edited. The row must
        // also be among those loaded; otherwise a new one is appended.
        if (!id.isNull() && d.locate(QStringLiteral("ID"), id))
            d.edit();
        else
            d.append();
        const bool gravado = gravar();
        if (!gravado && d.isEditing())
            d.cancel();
        // Read again: a refused row is dropped.
        const db::Value atual = gravado ? d.fieldByName(QStringLiteral("ID")).value() : db::Value();
        // Reopening loses the grid position, which is why the saved ID was read beforehand and is
        // located again afterwards.
        carregar(m_matricula);
        if (!atual.isNull())
            d.locate(QStringLiteral("ID"), atual);
    });
}

// For the second variant only, since cbAlerta is used without a test. The edits are cleared by
// hand because the row-change handler ignores moves while a record is being inserted.
void OcorrenciasVinculo::novo()
{
    run([this] {
        ds::Dataset& d = ocorrencias();
        if (!d.isActive() || d.isEditing())
            return;
        d.append();
        edTitulo->clear();
        edDescricao->clear();
        // The date comes from the environment's clock when one is supplied, otherwise from the
        // system.
        edData->setDate(m_env.today ? m_env.today() : QDate::currentDate());
        cbAlerta->setCurrentIndex(1);
        // run would refresh the state too, but only after this work; a disabled widget cannot take
        // focus, so the edits must be enabled first.
        atualizarEstado();
        edTitulo->setFocus(Qt::OtherFocusReason);
    });
}

void OcorrenciasVinculo::editar()
{
    run([this] {
        ds::Dataset& d = ocorrencias();
        if (!d.isActive() || d.isEmpty() || d.isEditing())
            return;
        d.edit();
        atualizarEstado();
        edTitulo->setFocus(Qt::OtherFocusReason);
    });
}

void OcorrenciasVinculo::salvar()
{
    run([this] {
        if (!editando())
            return;
        // The result can be ignored: after a refusal the dataset is still editing, so run leaves
        // the edits enabled with the typed values in them.
        gravar();
    });
}

void OcorrenciasVinculo::cancelar()
{
    run([this] {
        if (editando())
            ocorrencias().cancel();
        // The typed values were never in the dataset, so cancelling there does not undo them; the
        // edits are reloaded from the current row.
        mostrarAtual();
    });
}

// Removes the dataset's current row, the one selected in the grid, whatever is typed in the edits.
void OcorrenciasVinculo::excluir()
{
    run([this] {
        ds::Dataset& d = ocorrencias();
        if (d.isEditing())
            return;
        ui::MessageBoxQuestion caixa(this);
        // A question object in the context takes the place of the message box.
        ui::IQuestion& q = m_env.context.question ? *m_env.context.question : static_cast<ui::IQuestion&>(caixa);
        if (!q.askYesNo(data::kAppTitle, kMsgExcluirOcorrencia))
            return;
        if (!d.isActive() || d.isEmpty())
            return;
        d.remove();
        m_env.dm->commitRetaining();
        mostrarAtual();
    });
}

bool OcorrenciasVinculo::eventFilter(QObject* watched, QEvent* event)
{
    // In the text, Enter moves on like elsewhere; Ctrl+Enter breaks the line.
    if (watched == edDescricao && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Tested as a bit, not for equality, because the keypad's Enter also carries the
            // keypad modifier.
            if (k->modifiers() & Qt::ControlModifier) {
                edDescricao->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace employees::forms
