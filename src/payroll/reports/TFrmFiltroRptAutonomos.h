#pragma once
// "Relatório de Autônomos": the year and month of the base filter, the
// occupation and worker codes (F2 searches, the name beside) and the four
// boxes of the report's optional lines.

#include "payroll/reports/TRptAutonomos.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace payroll::reports {

class TFrmFiltroRptAutonomos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptAutonomos(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* ECODCBO = nullptr;
    QLabel* LCBO = nullptr;
    QLineEdit* ECODAUT = nullptr;
    QLabel* LAutonomo = nullptr;
    QCheckBox* CBCategoria = nullptr;
    QCheckBox* CBCBO = nullptr;
    QCheckBox* CBAgenteNociv = nullptr;
    QCheckBox* CBEndereco = nullptr;
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

    TRptAutonomos::Opcoes opcoes() const;

protected:
    void BTNOKClick() override;
    void showEvent(QShowEvent* e) override;

private:
    void mostrarNomes();
};

} // namespace payroll::reports
