#pragma once
// What the three mail-merge document filters share: the bank code beside the
// competence, the progress of the data file, and the step after the file is
// written: the operator picks a .docx or .odt template and the program merges
// the file into a new document (ui::TWord).

#include "reports/employees/reports/MalaDiretaDocumentos.h"
#include "ui/TFrmFiltroBase.h"
#include "ui/UWordOle.h"

#include <memory>

class QGridLayout;
class QLineEdit;
class QProgressBar;

namespace reports_employees {

class TFrmFiltroMalaDireta : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroMalaDireta(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroMalaDireta() override;

    QLineEdit* EBanco = nullptr;
    QProgressBar* Gprog = nullptr;
    // The merge after the file (its template chooser and document opener are
    // replaced by the tests).
    ui::TWord& word();
    // Where the data files go (the installation's doc folder).
    QString pastaDados;

protected:
    // The grid of the form's own controls in the panel below the filters.
    QGridLayout* grade() const { return m_grade; }
    UMalaDireta::ProgressoCSV progresso();
    // Runs a generation: a refused choice is told and stops the OK; a file
    // that could not be written (already told) stops before the merge.
    void gerarEMesclar(const std::function<ArquivoMalaDireta()>& gerar);

private:
    QGridLayout* m_grade = nullptr;
    std::unique_ptr<ui::TWord> m_word;
};

} // namespace reports_employees
