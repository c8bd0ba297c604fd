#pragma once
// "Importar PrevDent": adds the deductions of the PrevDent file to the normal
// payroll of the latest competence under the chosen event, and writes the log
// of every line into the installation's temp/temp.txt.

#include "integration/ImportaPrevDent.h"
#include "integration/forms/TrocaFormContext.h"
#include "ui/TFrmImportacaoBase.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace integration::forms {

class TfrmImportaPrevDent : public ui::TFrmImportacaoBase
{
    Q_OBJECT

public:
    TfrmImportaPrevDent(TrocaFormContext contexto, QString raiz, QWidget* parent = nullptr);

    QLineEdit* Eeve = nullptr;
    QLabel* LEve = nullptr;
    QCheckBox* cbCompara = nullptr;   // created hidden: nothing shows it

    // The comparison's result (the lines whose amounts differ); nothing displays it.
    const std::vector<ComparacaoPrevDent>& cdsArquivo() const { return m_comparacao; }

public slots:
    void BtnOKClick() override;

private:
    TrocaFormContext m_ctx;
    QString m_raiz;
    ui::PainelFiltros* m_painel = nullptr;
    std::vector<ComparacaoPrevDent> m_comparacao;
};

} // namespace integration::forms
