#pragma once
// "Folha de Pagamento por Setor": the filter of the payroll listing by sector. The
// base filter (competence, bond types, basic or advanced selections) with the
// listing's own options (event, emission date, bank, level, account, admission
// period, grouping, benefit type, information text) and its print options, whose
// states the form remembers between uses. OK hands the options over as one value
// and previews the listing, with its dot-matrix draft in the chosen style.

#include "platform/report/Layout.h"
#include "platform/textprint/Draft.h"
#include "reports/listings/FolhaSetor.h"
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

class TFrmFiltroRptFolhaSetor : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFolhaSetor(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    ui::CampoData* DeEmiss = nullptr;
    QLineEdit* EBanco = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QGroupBox* RBGConta = nullptr;
    QRadioButton* RBContaSim = nullptr;
    QRadioButton* RBContaNao = nullptr;
    QRadioButton* RBContaAmbos = nullptr;
    ui::CampoData* deInicio = nullptr;
    ui::CampoData* deFim = nullptr;
    QComboBox* CBBTipo = nullptr;
    QCheckBox* CBTPBen = nullptr;
    QComboBox* CBTPBeneficio = nullptr;
    QLineEdit* EInformacoes = nullptr;

    // " Imprimir "
    QCheckBox *CBAssFunc = nullptr, *CBAssGest = nullptr, *CbAdmiss = nullptr, *CBFUNC_SEM_PROC = nullptr,
              *CBResGEral = nullptr, *CBDataHOra = nullptr, *CBNivSal = nullptr, *CBContas = nullptr, *CBCH = nullptr,
              *CBNegrito = nullptr, *CBQuebra = nullptr, *CBVinc = nullptr, *CBDadosFiltro = nullptr,
              *CBEveZerado = nullptr, *CBMostrarLota = nullptr, *CbTotOrc = nullptr, *cbComisionado = nullptr,
              *cbFgts = nullptr, *cbPis = nullptr, *CBGozoFerias = nullptr, *cbBaseFixaPM = nullptr, *cbExpNom = nullptr;

    // The listing's options as the controls stand (the filter lines are those of the last OK).
    OpcoesFolhaSetor opcoes() const;

    // Where the finished listing goes: by default its preview, with the dot-matrix draft.
    std::function<void(const report::Document&, const textprint::DraftOptions&)> mostrarDocumento;
    // The run's progress step (done, total) -> go on; by default the progress window with "Cancelar".
    std::function<bool(int, int)> progresso;
    // The statements of the last run (the main statement, its lists and figures).
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    // `porVinculo`: the filter of the listing by bond (its own caption, options and remembered
    // boxes; no admission period, grouping, benefit or information text).
    TFrmFiltroRptFolhaSetor(ui::FiltroBaseContext context, QWidget* parent, bool porVinculo);

    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EEveChange();

    bool m_porVinculo = false;
    int m_comandos = 0;
};

} // namespace listings::reports
