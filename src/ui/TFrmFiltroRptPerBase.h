#pragma once
// The base form of the field-list report builders: a settings page (page
// orientation, record separator, show filters, the report's title), a filter
// page the derived forms fill, the available and chosen field lists with the
// four transfer buttons, the condition and ordering memos and OK.
//
// List items read "<identifier padded to two>-<title>"; an item's identifier
// is its first two characters, trimmed. A right click on a chosen field opens
// the field-filter dialog for its qualified name (from the field-definition
// lines); the condition it returns is kept with its bound values (conditions())
// and shown as a line of memFiltro. The memo's text is for reading only: what
// the derived form runs is conditions(), never typed text.

#include "data/DefinicoesCampos.h"
#include "data/FuncaoGeralArquivos.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace ui {

class TFrmFiltroRptPerBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptPerBase(QWidget* parent = nullptr);

    QTabWidget* PCRptPer = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QRadioButton* RBRetrato = nullptr;
    QRadioButton* RbPaisagem = nullptr;
    QRadioButton* RBSrSIM = nullptr;
    QRadioButton* RBSrNAO = nullptr;
    QWidget* PnExibir = nullptr;
    QCheckBox* cbExibirFiltros = nullptr;
    QLineEdit* EdtTituloRel = nullptr;
    QGroupBox* GBCampos = nullptr;
    QListWidget* LBOrigem = nullptr;
    QListWidget* LbDestino = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    QPushButton* bsSkinButton4 = nullptr;
    QPlainTextEdit* memFiltro = nullptr;
    QPlainTextEdit* MemOrd = nullptr;
    QPushButton* BtnOK1 = nullptr;
    QPushButton* BtnExec = nullptr;
    QPushButton* BTNCancelar = nullptr;

    // "<id>-<title>" with the identifier padded on the left to two characters.
    static QString itemCampo(const QString& id, const QString& titulo);
    // The identifier of an item: its first two characters, trimmed.
    static QString idDoItem(const QString& item);

    // The four transfer buttons.
    void TBXButton1Click(); // selected available -> chosen
    void TBXButton2Click(); // selected chosen -> available (sorted)
    void TBXButton4Click(); // all available -> chosen
    void TBXButton3Click(); // all chosen -> available (sorted)

    // The identifiers of every chosen item in list order, joined by ",";
    // empty when nothing is chosen. Derived forms call it before building.
    QString BtnExecClick();
    // "ALIAS.CAMPO" of the selected chosen item from the definition lines
    // (the last matching line wins); empty when none is selected or matches.
    QString RetornaNomeCampo(const std::vector<data::DefinicaoCampo>& linhas) const;

    // The field-definition lines the right click reads (filled by the derived form).
    std::vector<data::DefinicaoCampo> stlArquivo;

    // Right click over the chosen list at (x, y): opens the field-filter dialog
    // for the selected item and keeps its condition.
    void LbDestinoMouseDown(int x, int y);
    // The conditions made by the right click, in order, each with its values.
    const std::vector<FuncaoGeral::ResultadoFiltro>& conditions() const { return m_condicoes; }
    // Forgets the conditions and empties memFiltro and MemOrd.
    void limparCondicoes();

    // The dialog the right click opens (tests replace it): field, caption,
    // x, y, the parameter counter; returns what the dialog made.
    using AbrirFiltro = std::function<FuncaoGeral::ResultadoFiltro(const QString& campo, const QString& caption,
                                                                   int x, int y, int& sequencia)>;
    AbrirFiltro abrirFiltro;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<FuncaoGeral::ResultadoFiltro> m_condicoes;
    int m_sequencia = 0;
};

} // namespace ui
