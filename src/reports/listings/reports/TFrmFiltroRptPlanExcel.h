#pragma once
// "Folha Analítica em Excel": the filter of the analytic payroll spreadsheet. The base filter
// (competence, bond types, basic or advanced selections; no ordering) with the bank typed beside
// the competence and a gauge under the filters. OK asks where to write the workbook, writes it
// and opens it with the desktop's spreadsheet program when there is one.

#include "reports/listings/PlanilhaFolha.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>
#include <QUrl>

#include <functional>

class QLineEdit;
class QProgressBar;

namespace listings::reports {

class TFrmFiltroRptPlanExcel : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptPlanExcel(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QProgressBar* Gprog = nullptr;

    // The workbook's options as the controls stand, the time of service counted to `hoje`.
    OpcoesPlanilhaFolha opcoes() const;

    // The day the time of service is counted to; by default today.
    std::function<QDate()> hoje;
    // The file to write, given the one proposed; empty when the operator gives up. By default a
    // save dialog.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Opens the written workbook; false when the desktop has no program for it. By default the
    // desktop's program for the file.
    std::function<bool(const QUrl&)> abrirArquivo;

protected:
    void BTNOKClick() override;
};

} // namespace listings::reports
