#pragma once
// "Exportação CESMA - TCE MA": the servants file of a competence or the posts file of the
// Maranhão court, after the checks of the organs' CESMA units and the posts' CESMA data;
// the critique reports of both, and the report of the rows exported.

#include "platform/report/Report.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace courts::forms {

class TFrmFiltroIN51 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroIN51(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroIN51() override;

    QRadioButton* RBServid = nullptr;   // "Servidores CESMA"
    QRadioButton* RBCarg = nullptr;     // "Cargos CESMA"
    QRadioButton* RBAtiv = nullptr;     // "Apenas Ativos"
    QRadioButton* RBInat = nullptr;     // "Apenas Inativos"
    QRadioButton* RBAtivInat = nullptr; // "Ativos e Inativos"
    QLineEdit* DECaminho = nullptr;     // the folder
    QLineEdit* ECamin = nullptr;        // "Salvar em", the whole file name
    QProgressBar* Gauge1 = nullptr;
    QPushButton* BtInconsOrgao = nullptr;
    QPushButton* BtInconsCargos = nullptr;

    void DECaminhoChange();
    void RBServidClick();
    void RBCargClick();
    void BtInconsOrgaoClick();
    void BtInconsCargosClick();

    // Where the reports go; by default the preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The question after writing; by default a Yes/No box.
    ui::IQuestion* pergunta = nullptr;

protected:
    void BTNOKClick() override;
    void showEvent(QShowEvent* e) override;

private:
    void RelCriticasOrgaoiIN51();
    void RelCriticasCargosiIN51();
    FuncaoGeral::DbCtx ctx();
    ui::IQuestion& perguntar();

    std::unique_ptr<ui::MessageBoxQuestion> m_pergunta;
};

} // namespace courts::forms
