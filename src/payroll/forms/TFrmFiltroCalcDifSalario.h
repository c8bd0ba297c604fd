#pragma once
// "Calcular diferença salarial": the base filter with the base and difference
// events and the list of comparison months; OK writes, for each bond chosen,
// the accumulated difference as one row of the difference event in the target
// payroll and recomputes the bond. The run is one transaction: "Cancelar" or a
// failure leaves every row as it was.

#include "payroll/DiferencasSalariais.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace payroll::forms {

struct DiferencasContext
{
    ui::FiltroBaseContext filtro;
    QString usuario;                    // USUARIO of the rows written
    std::function<QDate()> hoje;        // empty: the clock's
};

class TFrmFiltroCalcDifSalario : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroCalcDifSalario(DiferencasContext context, QWidget* parent = nullptr);

    QLineEdit* ENivSal = nullptr;
    QLineEdit* EEve = nullptr;
    QLineEdit* ECH = nullptr;
    QLineEdit* EEveBase = nullptr;
    QLineEdit* EEveDif = nullptr;
    QLabel *LNivSal = nullptr, *LEve = nullptr, *LEveBase = nullptr, *LEveDif = nullptr;
    QLineEdit* EAnoDif = nullptr;
    QComboBox* CBBEMesDif = nullptr;
    QPushButton* btnAddComp = nullptr;
    QPushButton* btnDelComp = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QCheckBox* CBValorMesRecente = nullptr;
    QCheckBox* cbbcalculardiferencaremuneracao = nullptr;
    QProgressBar* Gprog = nullptr;
    QLabel* LProg = nullptr;

    // The month list, most recent first.
    const std::vector<MesDiferenca>& meses() const { return m_meses; }
    // "&Adicionar": the month in the entry fields into the list; false when refused.
    bool btnAddCompClick();
    // "&Excluir": the current row of the list.
    void btnDelCompClick();

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void mostrarGrade();
    void mostrarNomes();

    DiferencasContext m_dif;
    std::vector<MesDiferenca> m_meses;
    bool m_rodando = false;
};

} // namespace payroll::forms
