#pragma once
// "Demonstrativo Nº 10": the servants of one competence and payroll type with
// their pay, previewed page by page as the list is read.

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace ui {
class CampoData;
}

namespace pension::forms {

class TFrmFiltroRptDemonstrativoN10 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptDemonstrativoN10(ui::FiltroBaseContext context, QString operador, QWidget* parent = nullptr);
    ~TFrmFiltroRptDemonstrativoN10() override;

    ui::CampoData* dtaemissao = nullptr; // "Data Emissão"
    QCheckBox* CBDataHOra = nullptr;     // "Data/Hora"
    QCheckBox* CBFiltros = nullptr;      // "Exibir Filtros"
    QLineEdit* EBanco = nullptr;         // " Banco "
    ui::CampoData* deInicio = nullptr;   // " Período de Admissão ": "Início"
    ui::CampoData* deFim = nullptr;      // "Fim"

    // Where the report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;

private:
    QString m_operador;
};

} // namespace pension::forms
