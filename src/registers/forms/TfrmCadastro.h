#pragma once
// A register form built from its description (registers/RegisterDescription.h)
// over the base register form: the controls bound to their fields, laid out
// by page and group, the pages shown by the entity's state, the grids of the
// lists, the F2 searches of the code fields with the name beside them, the F3
// search, what New fills, the delete question and the rights asked.
//
// The buttons keep the base's behaviour, plus: New fills the description's
// values and puts the cursor on its field; Save runs the form check on the
// sources the description names and, after an insert, reads the list again
// in its order and makes the saved row current by its key; the pages cannot
// be switched to another data source while the one in front is being edited.
// A register with rules of its own derives from this form and overrides the
// buttons it needs, calling newRecord(), saveCurrent() and the like inside run().

#include "registers/RegisterDescription.h"

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "ui/TfrmBase.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTabWidget;
class TDm;
class TDmAux;
class TDmPesquisa;
class TdmSagres;
class TDMSAGRESPI;

namespace ds {
class Dataset;
}

namespace ui {
class DBGrid;
}

namespace registers::forms {

// What a register form needs from the program.
struct RegisterEnv
{
    TDm* dm = nullptr;                      // required: the shared datasets and the main transaction
    TDmPesquisa* pesquisa = nullptr;        // the F2 and F3 searches; null: they say they are unavailable
    TDmAux* aux = nullptr;                  // the lists of the older search dialog (CBO ...)
    TdmSagres* sagres = nullptr;            // datasets named "TdmSagres.<name>" and the SAGRES-PB database
    TDMSAGRESPI* sagresPi = nullptr;        // datasets named "TDMSAGRESPI.<name>"
    QString uf;                             // the entity's state (PARAMS_SYSTEM.UF)
    QString usuario;                        // the operator (NOME_U) of the session
    ui::RegisterFormContext context;        // gate, codigoform, nomeform, messages, question, error handler
    FuncaoGeral::SqlEnv sqlEnv;             // root folder and message window of the statement routines
    // Opens another registered form by its class with a permission code (the
    // form asks the read right first); empty: that form is not available.
    std::function<void(const QString& formClass, const QString& codigoform)> openForm;
    // Replaces the search dialog (tests): the list's name and the key column
    // asked; answers the chosen key, or nothing when the operator cancelled.
    std::function<std::optional<db::Value>(const QString& list, const QString& key)> searchDialog;
    // Today's date for New (tests); empty: the clock's.
    std::function<QDate()> today;
};

class TfrmCadastro : public ui::TfrmBase
{
    Q_OBJECT

public:
    TfrmCadastro(RegisterDescription description, RegisterEnv env, QWidget* parent = nullptr);
    ~TfrmCadastro() override;

    const RegisterDescription& description() const { return m_desc; }
    TDm& dm() const { return *m_env.dm; }
    const RegisterEnv& env() const { return m_env; }
    const QString& uf() const { return m_uf; }

    // A shared dataset by the name a description gives: the main data
    // module's, or "TdmSagres.<name>" / "TDMSAGRESPI.<name>" of the court
    // data modules (DatasetError when unknown or the module is not given).
    ds::Dataset& sharedDataset(const QString& name) const;
    // The dataset bound to a data source (null when none).
    ds::Dataset* dataset(int source) const;
    // The control of a field (null when the description has none or the state hides it).
    QWidget* control(const QString& field, int source = 0) const;
    // Shows or hides a field's control with its caption.
    void setFieldVisible(const QString& field, bool visible, int source = 0);
    // The name shown beside a code field.
    QLabel* nameLabel(const QString& field, int source = 0) const;
    // The grid over a data source (null when it has none).
    ui::DBGrid* grid(int source) const;
    // The pages (null for a one-page register) and the index of a page by caption (-1: none).
    QTabWidget* pages() const { return m_tabs; }
    int pageIndex(const QString& caption) const;
    // Puts a page in front as the operator would (refused while editing another source).
    bool choosePage(const QString& caption);

    // The F2 search of a code field: writes the chosen key into the field of
    // the record being edited. False when cancelled, unavailable or not editing.
    bool searchCode(const QString& field, int source = 0);

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    // "Localizar (F3)": the description's search; the list is positioned on the chosen row.
    virtual void BTNLocalizarClick();
    // The F3 key: the description's older search when it names one, else the button.
    void teclaF3() override;

protected:
    // New on the active source with the description's values; false when refused.
    bool newRecord();
    // Edit of the active source, cursor on the description's field.
    bool editCurrent();
    // Save of the active source (the base's check, post and commit); a new
    // record's list is then read again and the row made current by its key.
    bool saveCurrent();
    // Reads a source's list again in its order and makes the row with these key values current.
    void rereadAndLocate(int source, const std::vector<db::Value>& keyValues);
    // Opens every source's dataset with its list statement.
    void openLists();

    // Called after the page in front changed (its source is now active).
    virtual void pageChanged(int pageIndex);
    // Whether the page in front may change to `to`; the default refuses while
    // the active source is editing and `to` acts on another source.
    virtual bool canLeavePage(int from, int to) const;

    // The search dialog (or the env's replacement) over a list of the search
    // data module; the chosen row's key column, or nothing.
    std::optional<db::Value> runSearch(const QString& list, const QString& key);
    // The older search dialog over `tabSearch` for the form's nomeform; its
    // write-back table writes the choice. With the env's replacement, the
    // chosen key is answered instead (the caller writes it).
    std::optional<db::Value> runOlderSearch(const QString& tabSearch, const QString& key);
    // Puts the cursor on a field's control.
    void focusField(const QString& field, int source = 0);
    // The described control of a field (bound or not), else the base's bound control.
    QWidget* controleDoCampo(const ds::Dataset& dataset, const QString& campo) const override;
    QDate today() const;
    // Refreshes the names beside the code fields of a source.
    void refreshNames(int source);

private:
    void build();
    QWidget* makeControl(const FieldDescription& f, QWidget* parent);
    void onTabChanged(int index);

    RegisterDescription m_desc;
    RegisterEnv m_env;
    QString m_uf;
    QTabWidget* m_tabs = nullptr;
    int m_currentTab = 0;
    bool m_revertingTab = false;
    std::vector<int> m_pageOfTab;                       // description page per visible-or-hidden tab
    QHash<QString, QPointer<QWidget>> m_controls;       // "source:FIELD"
    QHash<QString, QPointer<QLabel>> m_names;           // "source:FIELD"
    QHash<int, QPointer<ui::DBGrid>> m_grids;
};

} // namespace registers::forms
