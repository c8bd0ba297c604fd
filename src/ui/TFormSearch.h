#pragma once
// The keyed search dialog: lists the rows of one table whose name or
// description begins with the text typed (folded to unaccented capitals, as
// the stored names are), by the search key the calling form names, and on OK
// writes the chosen row into that form through the write-back table. The text
// reaches the statement as a bound parameter.
//
// Keys: Enter in the edit searches and moves to the grid; in the grid the
// arrows move and Enter confirms; Esc cancels without writing.

#include "data/CollateBr.h"
#include "data/FuncaoGeralSql.h"
#include "ui/SearchWriteBack.h"

#include <QDialog>
#include <QPointer>

class QAbstractTableModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDm;
class TDmAux;

namespace ui {

// What the caller sets before opening the dialog.
struct FormSearchContext
{
    TDm* dm = nullptr;
    TDmAux* aux = nullptr;
    FuncaoGeral::SqlEnv env;
    QString nomeform;            // the calling form's key
    QString tabSearch;           // the search key
    // The payroll whose bonds "tblFiltroFolha" lists: month (two digits),
    // year and payroll-type letter.
    QString mes_filtro, ano_filtro, tipo_folha_filtro;
};

class TFormSearch : public QDialog
{
    Q_OBJECT

public:
    // `caller` receives the chosen row (may be null: nothing is written).
    // `callerForm` is enabled again when the dialog closes over one of the
    // registers that the dialog keeps disabled.
    TFormSearch(const FormSearchContext& context, SearchWriteBackTarget* caller, QWidget* callerForm = nullptr,
                QWidget* parent = nullptr);
    ~TFormSearch() override;

    // The accent fold applied to the text typed.
    static QString udf_CollateBr(const QString& Str) { return ::udf_CollateBr(Str); }

    // Runs the key's search with the edit's text; errors go to the
    // application's handler (false).
    bool pesquisar();
    // OK: writes the chosen row back and closes; a refused write leaves the
    // dialog open (false).
    bool confirmar();

    // The dataset the key lists (null for a key outside the table).
    ds::Dataset* listDataset() const { return m_dataset; }
    bool knowsKey() const { return m_key != nullptr; }

    QGroupBox* GroupBox = nullptr;
    QLineEdit* EditPesquisa = nullptr;
    QPushButton* BTNPesquisar = nullptr;
    QLabel* LabelDica = nullptr;
    QTableView* DBGridFind = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    struct KeyDef;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void copyToEdit();
    void selectCurrentRow();

    FormSearchContext m_ctx;
    SearchWriteBackTarget* m_caller;
    QPointer<QWidget> m_callerForm;
    const KeyDef* m_key = nullptr;
    ds::Dataset* m_dataset = nullptr;
    QAbstractTableModel* m_model = nullptr;
};

} // namespace ui
