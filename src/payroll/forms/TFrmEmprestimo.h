#pragma once
// "Empréstimos": the loans of a bond, repaid in monthly instalments. The
// four competence boxes are plain controls, filled from the loan shown and
// written into it on save; leaving the date or the instalment offers to
// propose them from the date and the number of instalments. The grid lists
// every loan of the bond shown; a click on it, or F3, narrows the register.

#include "registers/forms/TfrmCadastro.h"

class QComboBox;
class QLineEdit;

namespace ds {
class Dataset;
}

namespace ui {
class DataSource;
class DBGrid;
}

namespace payroll::forms {

class TFrmEmprestimo : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmEmprestimo(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* EAnoIni = nullptr;
    QComboBox* CBBMesIni = nullptr;
    QLineEdit* EAnoFim = nullptr;
    QComboBox* CBBMesFim = nullptr;
    ui::DBGrid* DBGVis = nullptr;
    ds::Dataset* loansOfBond() const { return m_lista; }

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    // Leaving "Dta. Empréstimo" or "Valor Prest.": the competence proposal.
    void propostaCompetencias();
    // Leaving the event while editing: the warning for an unsuitable event.
    void conferirEvento();
    // A click or a key in the grid: the register narrowed to that loan.
    void escolherNaGrade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exibedados();
    void limpatela();
    void mostrarNomeVinculo();
    void abrirEmprestimos(const QString& sql, const QString& param, const db::Value& value);
    ds::Dataset& emprestimo() const;

    ds::Dataset* m_lista = nullptr;
    ui::DataSource* m_dsLista = nullptr;
};

} // namespace payroll::forms
