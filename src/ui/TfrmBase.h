#pragma once
// The base register form: a row of New, Save, Edit, Cancel, Delete, Exit and
// Search buttons acting on one of up to five data sources, asking the
// permission gate for the right each action needs, switching the input
// controls with the editing state and committing each change (retaining).
//
// A derived form binds its datasets to the data sources (dsbase ...
// dsBase5), puts its controls in dataArea(), and binds its search to
// BTNLocalizar. Where it needs more on a button it overrides the button's
// handler and calls the throwing operation of the base inside run():
//
//   void TfSetor::BTNSalvarClick() {
//       run([&] { fillDefaults(); if (saveRecord()) reloadList(); });
//   }
//
// Input controls (line edits, combos, check and radio boxes, date and number
// entries, memos, group boxes and the data-aware controls) are disabled while
// the active data source browses, except those whose dynamic property "tag"
// is not 0 (filters and search fields that work while browsing); all are
// enabled while it edits or inserts.
//
// How a form is owned (the rule for every form and dialog of the program):
//
//   - A form run with exec() belongs to whoever made it, and is freed by its
//     maker once exec() returns: made on the stack, in a std::unique_ptr, or
//     with new and deleted by the caller (the main window deletes the form of
//     a command that way; a QPointer tells whether it is still there). Such a
//     form never deletes itself: exec() below switches WA_DeleteOnClose off,
//     so closing it ("Sair", Esc, the window's close) only hides it and its
//     owner frees it once.
//   - Only a window shown modeless, that nobody waits for, deletes itself on
//     close (WA_DeleteOnClose): it is made with new, its maker keeps at most a
//     QPointer to it and never deletes it, and it is never run with exec()
//     (the status and progress windows, whose destructors are protected so
//     that nothing else can free them; the date pickers' calendars; the
//     payroll maintenance form in the main window).

#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QPushButton;
class TDm;

namespace db {
class Transaction;
}

namespace ds {
class Dataset;
}

namespace ui {

// What a register form needs from the program.
struct RegisterFormContext
{
    IPermissionGate* gate = nullptr;          // required: asked on New, Edit and Delete
    QString codigoform;                       // the form's permission code
    QString* nomeform = nullptr;              // cleared when the form is created, when given
    data::MessageSink* messages = nullptr;    // the form check's messages; null: message boxes
    IQuestion* question = nullptr;            // the delete confirmation; null: a message box
    // Rolled back (retaining) by the default error handling after a failed
    // change; null: the transaction of the dataset acted on.
    db::Transaction* mainTransaction = nullptr;
    // Takes every exception of the form's handlers. Empty: the application's
    // handler when one is installed, else the default (the message chosen by
    // decideAppException, shown in `messages`, and the rollback).
    ExceptionHandler errorHandler;

    // The main data module's message window and transaction.
    static RegisterFormContext fromDm(TDm& dm, IPermissionGate& gate, const QString& codigoform);
};

class TfrmBase : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDataSourceCount = 5;

    explicit TfrmBase(RegisterFormContext context, QWidget* parent = nullptr);
    ~TfrmBase() override;

    // ------------------------------------------------------------ parts
    QWidget* dataArea() const { return m_dataArea; }
    QFrame* PnlBaseBotoes = nullptr;
    QFrame* Panel4 = nullptr;
    QPushButton* BTNLocalizar = nullptr;
    QPushButton* BTNnovo = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNeditar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNExcluir = nullptr;
    QPushButton* BTNSair = nullptr;

    DataSource* dsbase = nullptr;
    DataSource* dsBase2 = nullptr;
    DataSource* DsBase3 = nullptr;
    DataSource* dsBase4 = nullptr;
    DataSource* dsBase5 = nullptr;

    // Index (0 to 4) of the data source the buttons act on; a form with
    // pages sets it to the page in front.
    int IndiceDataSource = 0;

    // Cancels the edit of every data source, asking nothing and writing
    // nothing (the program is ending on the system's request).
    void descartarEdicoes();

    DataSource* dataSource(int index) const;
    // The data source of IndiceDataSource (std::out_of_range outside 0..4).
    DataSource* activeDataSource() const;

    const RegisterFormContext& context() const { return m_context; }
    void setCodigoform(const QString& code) { m_context.codigoform = code; }
    void setErrorHandler(ExceptionHandler handler) { m_context.errorHandler = std::move(handler); }
    // Fields of a data source's dataset that are filled when the record is
    // posted (its generated key), so the form check lets them be empty. By
    // default the generated key of the main data module's dataset of that name.
    void setFilledOnPost(int index, const QStringList& fields);

    // ------------------------------------------------------------ conventions
    // The defaults are the base's own: the delete question "Tem certeza que
    // deseja excluir o registro" titled with the program's name, the rights
    // INSERIR, EDITAR and EXCLUIR asked on codigoform, the form check on the
    // first data source only, and the grid keeping its own Enter.
    //
    // The delete question and its title.
    void setDeleteQuestion(const QString& text, const QString& title);
    // Delete removes the record at once, without a question.
    void setDeleteWithoutQuestion();
    bool asksBeforeDelete() const { return m_askDelete; }
    // The right asked before New, Edit and Delete; an empty right asks nothing.
    void setRights(const QString& insert, const QString& edit, const QString& remove);
    // Whether Save runs the form check on the record of a data source
    // (ValidarFormulario) before posting it.
    void setFormCheck(int index, bool on);
    // The older registers' keys: Insert runs New while the active data source
    // browses, and Enter in a grid moves to "&Novo".
    void setOlderRegisterKeys(bool on) { m_olderKeys = on; }

public slots:
    // Runs the form modally; its maker owns it (see above): closing it never deletes it.
    int exec() override;

    virtual void BTNnovoClick();
    virtual void BTNeditarClick();
    virtual void BTNSalvarClick();
    virtual void BTNCancelarClick();
    virtual void BTNExcluirClick();
    virtual void BTNSairClick();
    // The F3 key: presses "Localizar (F3)" (a register whose key opens another search overrides it).
    virtual void teclaF3();

    // Switch the input controls off (sparing those with a tag) and on.
    void DesabilitarEntradas();
    void HabilitarEntradas();
    // Typed letters become capitals in every line edit of the form (a
    // control with the dynamic property "upperCase" false is spared).
    void CamposUpperCase();

protected:
    // The base operations; they raise on failure and answer false when the
    // gate refused, the form check failed or the operator said No.
    bool insertRecord();
    bool editRecord();
    bool saveRecord();
    void cancelRecord();
    bool deleteRecord();

    // Runs work; what it raises goes to the form's error handling. False when it raised.
    bool run(const std::function<void()>& work);
    void handleError(std::exception_ptr e);

    data::MessageSink& messages();
    IQuestion& question();

    // Makes the buttons and input controls follow the active data source
    // (a form with pages calls it when the page in front changes).
    void refreshState() { applyState(activeDataSource()); }

    // Puts the focus on the first input control of the data area that takes it.
    void focusFirstInput();

    // The control that shows a field of a dataset (the data-aware control bound to it); null
    // when the form has none. A form with unbound controls for fields answers for them too.
    virtual QWidget* controleDoCampo(const ds::Dataset& dataset, const QString& campo) const;
    // The label the form shows for a field, without its marker and colon; empty when none.
    QString rotuloDoCampo(const ds::Dataset& dataset, const QString& campo) const;
    // Puts the cursor on a field's control, bringing its page to the front.
    void focarCampo(const ds::Dataset& dataset, const QString& campo);
    // The form check (ValidarFormulario) with the form's labels; the cursor goes to the first
    // field at fault.
    bool validarFormulario(const ds::Dataset& dataset, const QStringList& filledOnPost);
    // Ends the labels of the required fields of every source with the required marker "*"
    // (fields filled when posting and controls without a label of their own are left alone).
    void marcarObrigatorios();

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void applyState(DataSource* source);
    void marcarObrigatorios(int source);
    void orderButtons();
    QStringList filledOnPost(int index) const;
    bool ask(const QString& right);

    RegisterFormContext m_context;
    QWidget* m_dataArea = nullptr;
    std::array<DataSource*, kDataSourceCount> m_sources{};
    std::array<std::optional<QStringList>, kDataSourceCount> m_filledOnPost;
    std::unique_ptr<MessageBoxSink> m_ownSink;
    std::unique_ptr<MessageBoxQuestion> m_ownQuestion;
    bool m_shownOnce = false;
    std::array<bool, kDataSourceCount> m_marcado{};   // the source's required labels are marked
    QString m_deleteText;
    QString m_deleteTitle;
    bool m_askDelete = true;
    QString m_rightInsert;
    QString m_rightEdit;
    QString m_rightDelete;
    std::array<bool, kDataSourceCount> m_formCheck{true, false, false, false, false};
    bool m_olderKeys = false;
};

// True for the kinds of control that the register forms switch off while
// browsing (the inner line edit of a combo or spin box is part of its owner).
bool isInputControl(const QWidget* w);

} // namespace ui
