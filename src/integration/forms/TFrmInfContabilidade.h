#pragma once
// "Informações para a contabilidade": the budget-unit list and the payroll
// totals of a competence as two CSV files in a chosen folder. Year, month
// and a bond type are required before anything is written.

#include "integration/forms/IntegracaoFormContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace integration::forms {

class TFrmInfContabilidade : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmInfContabilidade(IntegracaoFormContext context, QWidget* parent = nullptr);

    QLineEdit* EANo = nullptr;
    QComboBox* CBBMes = nullptr;
    QLineEdit* DeEmissao = nullptr;   // "Dta. Folha Normal", dd/mm/yyyy
    QLineEdit* DEFDecimo = nullptr;   // "Dta. Folha de Décimo"
    QLineEdit* DeDFComp = nullptr;    // "Dta. Folha Comp."
    QListWidget* CLBVinculo = nullptr;
    QLineEdit* DECaminho = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;

    void BTNOKClick();

private:
    IntegracaoFormContext m_ctx;
};

} // namespace integration::forms
