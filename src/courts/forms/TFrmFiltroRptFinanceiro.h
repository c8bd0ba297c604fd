#pragma once
// "Relatório Financeiro": the TCU financial report of a competence as a text file, plain or
// packed into a zip archive, after a critique of the registers; the summary by organ is
// previewed after a successful run. The ceiling shown follows the chosen competence.

#include "platform/report/Report.h"
#include "platform/system/Currency.h"
#include "platform/textprint/TextDocument.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace courts::forms {

class TFrmFiltroRptFinanceiro : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    // `uf`: the entity's state (COD_UF_ENTIDADE).
    TFrmFiltroRptFinanceiro(ui::FiltroBaseContext context, QString uf, QWidget* parent = nullptr);
    ~TFrmFiltroRptFinanceiro() override;

    QLineEdit* ETeto = nullptr;     // "Teto Remuneratório", read-only
    QLineEdit* deArquivo = nullptr; // the folder
    QRadioButton* RBTxt = nullptr;
    QRadioButton* RBTxtCompact = nullptr;
    QRadioButton* RBExcel = nullptr; // created hidden; nothing shows it
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;

    // The ceiling of the chosen competence, into ETeto.
    void BaseTetoRemuneratorio();
    sys::Currency teto() const { return m_teto; }

    // Where the outputs go; by default the previews and the desktop's program for the file.
    std::function<void(const textprint::TextDocument&)> mostrarTexto;
    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(const QString&)> abrirArquivo;

    // The file or archive of the last run (empty when none was made).
    const QString& ultimoArquivo() const { return m_ultimoArquivo; }

protected:
    void BTNOKClick() override;

private:
    void executarPlanilha(const FuncaoGeral::DbCtx& c, const QString& pasta);

    QString m_uf;
    sys::Currency m_teto;
    QString m_ultimoArquivo;
};

} // namespace courts::forms
