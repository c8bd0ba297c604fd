#pragma once
// "Resumo Geral": the filter of the analytic payroll summaries. The base filter
// (competence, bond types, basic or advanced selections) with its own options
// (emission date, bank, event, level, account, admission period, the summary's
// kind, the print options and the free texts); OK builds the two selections,
// hands them with the options to the chosen summary and previews it. The four
// print options keep their states between uses of the form.

#include "platform/report/Layout.h"
#include "reports/summaries/FiltroResumoGeral.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace summaries::reports {

class TfrmFiltroRptResGeral : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TfrmFiltroRptResGeral(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* dtaemissao = nullptr;
    QLineEdit* EBanco = nullptr;
    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QGroupBox* RBGConta = nullptr;
    QRadioButton* RBContaSim = nullptr;
    QRadioButton* RBContaNao = nullptr;
    QRadioButton* RBContaAmbos = nullptr;
    QComboBox* CBBTipo = nullptr;
    QComboBox* cbbModelo = nullptr;
    ui::CampoData* deInicio = nullptr;
    ui::CampoData* deFim = nullptr;
    QCheckBox *CBEveZerado = nullptr, *CBDataHOra = nullptr, *CBFiltros = nullptr, *CBQtdeEve = nullptr,
              *CBResGEral = nullptr;
    QLineEdit* EInformacoes = nullptr;
    QLineEdit* EObs = nullptr;

    // The kind chosen in "Tipo".
    TipoResumoGeral tipo() const;
    // "Modelo 2": the two-column summary of every group of the kind.
    bool modelo2() const;
    // The choices that make the selections, as the controls stand.
    EscolhasResumoGeral escolhasResumo() const;
    // The selection of kind "1" (pay rows) or "2" (bonds); raises data::FiltroBaseErro.
    data::CondicaoFiltro filtro(char tipo) const;
    // What the summary is handed (the filter lines are those of the last OK).
    ParametrosResumo parametros() const;

    // Where the finished summary goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The statements of the last run.
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EEveChange();
    void CBBTipoChange();

    int m_comandos = 0;
};

} // namespace summaries::reports
