#pragma once
// "Relatório de folha de pagamento c/ agrupamento flexível": the filter of the payroll
// listing grouped as the operator chooses (organ, sector and posting; organ and sector;
// one group; organ and SIOPE modality). The base filter (competence, bond types, basic or
// advanced selections) with the listing's own selections (event, bank, level, account,
// admission period) and print options, whose states the form remembers between uses. OK
// hands the options over as one value and previews the listing.

#include "platform/report/Layout.h"
#include "reports/listings/FolhaAgrupamento.h"
#include "reports/listings/reports/OutrosFiltrosFolha.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace listings::reports {

class TFrmFiltroRptFolhaOrgaoSetorLotacao : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFolhaOrgaoSetorLotacao(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBAgrupamento = nullptr;
    QLineEdit* EEve = nullptr;
    ui::CampoData* DeEmiss = nullptr;
    QLineEdit* EBanco = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QGroupBox* RBGConta = nullptr;
    QRadioButton* RBContaSim = nullptr;
    QRadioButton* RBContaNao = nullptr;
    QRadioButton* RBContaAmbos = nullptr;
    ui::CampoData* deInicio = nullptr;
    ui::CampoData* deFim = nullptr;
    QLineEdit* EInformacoes = nullptr;

    // " Imprimir "
    QCheckBox *CBFUNC_SEM_PROC = nullptr, *CBEveZerado = nullptr, *CBAssFunc = nullptr, *CBAssGest = nullptr,
              *CbAdmiss = nullptr, *CBCH = nullptr, *CBContas = nullptr, *CBVinc = nullptr, *CBNegrito = nullptr,
              *CBQuebra = nullptr, *CBMostrarLota = nullptr, *CBDataHOra = nullptr, *CBShowVinc = nullptr,
              *CBResGEral = nullptr, *CBDadosFiltro = nullptr, *CBLetras = nullptr, *CBNivSal = nullptr,
              *CBQtdeEve = nullptr;

    // The operator named in the page heading.
    QString usuario;

    // The listing's options as the controls stand.
    OpcoesFolhaAgrupamento opcoes() const;

    // The second layout of the listing ("Folha de Pagamento Modelo 2") with the options as they
    // stand; nothing on the form calls it. False when it stopped with a message.
    bool GerarRelatorioModelo2();

    // Where the finished listing goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The statements of the last run.
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    void BTNOKClick() override;

private:
    OutrosFiltrosFolha m_outros;
    int m_comandos = 0;
};

} // namespace listings::reports
