#pragma once
// "Contracheque": the payslips of one payroll for the chosen bonds in one of
// eight models. The base filter with the bank, the event, the order, the model
// and its options; OK reads the payslip rows as the model prints them (with
// progress and "Cancelar"), shows the document and records the emission in the
// operation history.

#include "payslips/reports/ModelosContraCheque.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace payslips::forms {

class TFrmFiltroRptContraCheque : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptContraCheque(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    QComboBox* CBBModelo = nullptr;
    QCheckBox* CBNivSal = nullptr;
    QCheckBox* CBMsg = nullptr;
    QLabel* LApartir = nullptr;
    QSpinBox* SEIni = nullptr;
    QCheckBox* CbDuasVias = nullptr;
    QCheckBox* cbendereco = nullptr;
    QCheckBox* CBPagina = nullptr;
    QCheckBox* CBDadosB = nullptr;
    QCheckBox* cbcCC = nullptr;
    QCheckBox* CBMargem = nullptr;

    // The model of the item chosen (1 to 8); 0 when none is chosen.
    int modeloEscolhido() const;
    // Selects the configured default model (PARAMS_SYSTEM.MODELO_CONTRACHEQUE_PADRAO;
    // none or a negative number: "Modelo 6"; a number past the list selects nothing).
    void selecionarModeloPadrao();
    // The options the chosen model receives, as the controls stand.
    reports::OpcoesModelo opcoes() const;
    // The operation-history texts of this OK (operacao) and METADADOS.
    QString textoOperacao(const QDate& data, const QTime& hora) const;
    QString metadados() const;

    // Where the finished output goes: by default the preview of the band
    // report and the text preview of a text-mode model.
    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(const textprint::TextDocument&)> mostrarTexto;
    // The run's progress step (done, total) -> go on; by default the progress window with "Cancelar".
    std::function<bool(int, int)> progresso;

protected:
    void BTNOKClick() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CBBModeloChange();
    void EEveChange();
    void SalvaHistoricoRegistro();

    bool m_modeloLido = false;
    bool duas_vias = false;
};

} // namespace payslips::forms
