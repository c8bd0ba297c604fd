#pragma once
// "Folha de pagamento por evento": the filter of the payroll listing by event. The
// base filter (competence, bond types, basic codes or advanced lists) with the
// listing's event, salary level and bank, its grouping, its print options and an
// advanced page of chosen events. OK runs the statement once and hands its rows
// to the CSV export or to the monthly or yearly listing, every option handed over.

#include "platform/dataset/Dataset.h"
#include "platform/report/Layout.h"
#include "reports/listings/FolhaEvento.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace listings::reports {

class TFrmFiltroRptEventos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptEventos(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EEve = nullptr;
    QLabel* LEvento = nullptr;
    QLineEdit* ENivSal = nullptr;
    QLabel* LNivSal = nullptr;
    QLineEdit* EBanco = nullptr;
    QCheckBox* CbAnual = nullptr;
    QComboBox* CBBAgrupar = nullptr;
    QCheckBox *CBLEG = nullptr, *CBCH = nullptr, *CBDataHOra = nullptr, *CBDig = nullptr, *CBCSV = nullptr,
              *CBSeparaReg = nullptr, *CbEveDuplic = nullptr, *CBZerados = nullptr;
    QRadioButton* RBCPF = nullptr;
    QRadioButton* RBCargos = nullptr;
    // "Selecionar eventos"
    QLineEdit* ESelEve = nullptr;
    QLabel* LSelEve = nullptr;
    QTreeWidget* LVEve = nullptr;
    QComboBox* CBBEve = nullptr;
    QPushButton *BtnAdicionarEve = nullptr, *BtnExcluirEve = nullptr, *BtnLimparEve = nullptr;

    // The listing's options as the controls stand.
    OpcoesFolhaEvento opcoes() const;

    // "Adicionar": the typed event with its name; false (with the message) for an empty code.
    bool CriarListaEve();
    void CbAnualClick();

    // Where the finished listing goes (by default its preview) and where the rows go
    // with "Gerar em Arquivo CSV" (by default the CSV dialog).
    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(ds::Dataset&)> exportarCsv;

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_rotuloMes = nullptr;
    QLabel* m_rotuloTipo = nullptr;
};

} // namespace listings::reports
