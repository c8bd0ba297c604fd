#pragma once
// The dataset search dialog: over one candidate list of the search data
// module, the operator picks the column to search, types the start of a value
// and chooses a row; the list stays positioned on the chosen row.
//
// Keys: typing in the value edit searches as one types (after a short pause),
// Enter there searches at once and moves to the grid, Down moves to the grid;
// in the grid the arrows move, Enter or a double click chooses; Esc cancels.

#include "data/FuncaoGeralSql.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/DatasetModel.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;

namespace ui {

// What the dialog reads from the configuration row.
struct PesquisaOpcoes
{
    QString uf;                       // PARAMS_SYSTEM.UF: "Num. Exped. Nomeação" only for "CE"
    bool pesquisarAoAbrir = false;    // PARAMS_SYSTEM.RET_REG_ABR_BUSCA = 'S'

    // Opens the configuration row when it is closed and reads both.
    static PesquisaOpcoes doConfig(TDm& dm);
};

class TFrmPesquisa : public QDialog
{
    Q_OBJECT

public:
    TFrmPesquisa(QWidget* owner, TDmPesquisa::SearchList& qry, const PesquisaOpcoes& opcoes);
    ~TFrmPesquisa() override;

    // Runs the search over the chosen column with the edit's text. Errors go
    // to the application's handler; returns false then.
    bool pesquisar();

    TDmPesquisa::SearchList& lista() const { return m_list; }
    QString statusText() const;
    // The field the operator last sorted by (empty: none).
    const QString& campoOrdenado() const { return m_sortField; }

    QComboBox* CBBCampos = nullptr;
    QLineEdit* EdtPesquisa = nullptr;
    QPushButton* BTNPesquisar = nullptr;
    QCheckBox* CBInativos = nullptr;
    QTableView* DBGridFind = nullptr;
    QStatusBar* stbPesquisar = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool runSearch(bool moveToGrid);
    void sortByColumn(int column);
    void selectCurrentRow();

    TDmPesquisa::SearchList& m_list;
    PesquisaOpcoes m_opcoes;
    ds::DatasetModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_typing = nullptr;
    QString m_sortField;
    bool m_sortDescending = false;
    bool m_shownOnce = false;
};

// Opens the dialog over `pCdsPesquisar` and returns 2 when the operator
// cancels, 1 when the operator confirms. On confirmation, the first that
// applies:
//  - `pCampoChave` given: it takes, as an integer, the chosen row's field
//    `CampoChave` (unchanged when the list is empty or the value null);
//  - `tipo` "FIND": `qry` is re-selected on `CampoChave` = the chosen value,
//    the value bound as a parameter (its statement up to its first WHERE, or
//    up to its ORDER BY when it has no WHERE);
//  - `tipo` "GOTO": `qry` moves to its first row whose `CampoChave` equals the
//    chosen value (case-insensitive).
// The list stays open on the chosen row in every case. A key name that is not
// a plain column name raises std::invalid_argument; database errors of the
// re-selection are saved and shown by SelectSQL and raised.
int AbrirPesquisa(TDmPesquisa::SearchList& pCdsPesquisar, ds::Dataset* qry, std::int64_t* pCampoChave, QWidget* pDono,
                  const QString& tipo, const QString& CampoChave, const PesquisaOpcoes& opcoes,
                  const FuncaoGeral::SqlEnv& env);

// The usual call: the list by its name in the search data module, the
// dialog's options read from the configuration row.
int AbrirPesquisa(TDmPesquisa& pesquisa, const QString& lista, ds::Dataset* qry, std::int64_t* pCampoChave,
                  QWidget* pDono, const QString& tipo, const QString& CampoChave, const FuncaoGeral::SqlEnv& env);

// F2 in a code field: the dialog over the list (options from the
// configuration row); the chosen row's `coluna`, trimmed, or nothing when the
// operator cancelled or the list is empty.
std::optional<QString> EscolherNaPesquisa(TDmPesquisa& pesquisa, const QString& lista, const QString& coluna,
                                          QWidget* pDono, const FuncaoGeral::SqlEnv& env);

// The re-selection statement of the "FIND" mode (exposed for tests).
QString AbrirPesquisaSqlFind(const QString& sql, const QString& campoChave);

} // namespace ui
