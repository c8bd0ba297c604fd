#pragma once
// "Relatório de folha de pagamento por Lotação": the filter of the payroll listing
// by posting. The base filter (competence, bond types, basic or advanced
// selections) with the listing's own selections (event, bank, level, account,
// admission period) and print options, whose states the form remembers between
// uses. OK hands the options over as one value and previews the listing, with its
// dot-matrix draft in the chosen style.

#include "platform/report/Layout.h"
#include "platform/textprint/Draft.h"
#include "reports/listings/FolhaLotacao.h"
#include "reports/listings/reports/OutrosFiltrosFolha.h"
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

namespace listings::reports {

class TFrmFiltroRptFolhaLotacao : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFolhaLotacao(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    QLineEdit* EBanco = nullptr;
    ui::CampoData* DeEmiss = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QGroupBox* RBGConta = nullptr;
    QRadioButton* RBContaSim = nullptr;
    QRadioButton* RBContaNao = nullptr;
    QRadioButton* RBContaAmbos = nullptr;
    ui::CampoData* deInicio = nullptr;
    ui::CampoData* deFim = nullptr;
    QCheckBox* cbExpNom = nullptr;
    QLineEdit* EInformacoes = nullptr;

    // " Imprimir "
    QCheckBox *CBDataHOra = nullptr, *CBCH = nullptr, *CBLetrasGrandes = nullptr, *CBNegrito = nullptr,
              *CbAdmiss = nullptr, *CBAssFunc = nullptr, *CBAssGest = nullptr, *CBDadosFiltro = nullptr,
              *CBNivSal = nullptr, *CBGozoFerias = nullptr, *CBFUNC_SEM_PROC = nullptr, *CBEveZerado = nullptr;

    // The listing's options as the controls stand.
    OpcoesFolhaLotacao opcoes() const;

    // Where the finished listing goes: by default its preview, with the dot-matrix draft.
    std::function<void(const report::Document&, const textprint::DraftOptions&)> mostrarDocumento;
    // The statements of the last run.
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutrosFiltrosFolha m_outros;
    int m_comandos = 0;
};

} // namespace listings::reports
