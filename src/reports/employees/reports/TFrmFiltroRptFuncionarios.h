#pragma once
// The filters of the analytic ("Relatório de funcionários analítico") and
// synthetic ("Relatório de funcionários sintético") employee reports: the
// shared choices plus bank, dismissal and admission periods, birth month and
// six pairs of bond flags, all read into one employee selection.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/UMalaDireta.h"
#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace reports_employees {

class TFrmFiltroSelecaoFunc : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    QLineEdit* EBanco = nullptr;
    ui::CampoData *DeDemiIni = nullptr, *DeDemiFim = nullptr;
    ui::CampoData *DEINIADM = nullptr, *DEFIMADM = nullptr;
    QComboBox* CBBMES_NASC = nullptr;
    QRadioButton *RBAtivo = nullptr, *RBINativo = nullptr;
    QRadioButton *RbProcessa = nullptr, *RbNProcessa = nullptr;
    QRadioButton *RBDescIRRF = nullptr, *RBNotDescIRRF = nullptr;
    QRadioButton *RBAposentado = nullptr, *RBNotAposentado = nullptr;
    QRadioButton *RBComConta = nullptr, *RbNotComConta = nullptr;
    QRadioButton *RBNivMed = nullptr, *RBNotNivMed = nullptr;

    // The operator printed in the header; the entity's state (court panel only for "CE").
    QString operador;
    QString uf;

    // The selection the form's controls describe.
    data::SelecaoFuncionariosEscolhas selecao() const;

    // Shows a laid-out report (a preview by default; tests replace it).
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    TFrmFiltroSelecaoFunc(ui::FiltroBaseContext context, QWidget* parent);
    // The options group's layout, for a derived form's own boxes.
    QGridLayout* opcoes() const { return m_opcoes; }
    // The selection, or the refusal shown and the silent abort for a choice
    // the database would reject.
    data::SelecaoFuncionariosEscolhas selecaoValida();
    // The selection has rows; otherwise the no-record message is shown.
    bool temLinhas(const data::SelecaoFuncionariosEscolhas& e);

private:
    QGridLayout* m_opcoes = nullptr;
};

class TFrmFiltroRptFuncAnalitico : public TFrmFiltroSelecaoFunc
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFuncAnalitico(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QCheckBox* CBTCM = nullptr;
    QCheckBox* CBCSV = nullptr;

    // Opens the CSV export over the rows (TFrmCSV by default; tests replace it).
    std::function<void(std::function<UMalaDireta::LinhasCSV()>)> exportarCsv;

protected:
    // No base checks: the selection is built, then exported or previewed.
    void BTNOKClick() override;
};

class TFrmFiltroRptFuncSint : public TFrmFiltroSelecaoFunc
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFuncSint(ui::FiltroBaseContext context, QWidget* parent = nullptr);

protected:
    void BTNOKClick() override;
};

struct FuncionariosFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, const QString& operador, const QString& uf, QWidget* parent)>
        make;
};

// The analytic and synthetic filters by the class names the menu opens.
const std::vector<FuncionariosFormEntry>& funcionariosFormTable();

} // namespace reports_employees
