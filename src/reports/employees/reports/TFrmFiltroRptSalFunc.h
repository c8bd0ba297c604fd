#pragma once
// "Relatórios de Funcionários e Salários": per bond and competence, one kind
// of pay amount (gross, net, remuneration, income-tax base or base salary) of
// one payroll type, optionally within a range of amounts, grouped as chosen
// and printed by the salary listing.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/system/Currency.h"
#include "reports/listings/reports/TRptSalFunc.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QButtonGroup;
class QCheckBox;

namespace reports_employees {

struct EscolhaSalFunc
{
    data::FiltroBaseEscolhas base; // ano (required), mes (empty: the whole year), tipoFolha
    QString banco;
    QString tipoSalario;           // the amount-kind combo's text ("1 - Salário Bruto" ...; empty: gross)
    sys::Currency sal1, sal2;      // the range, used when sal2 is not zero
    int agrupamento = -1;          // 0 organ, 1 source, 2 sector, 3 posting, 4 organ/sector/posting, 5 or -1 none
};

// NOME, MATRICULA, CPF, CD_ORGAO, CD_FONTE, CD_SETOR, CD_LOTA, CNOME, LNOME, ONOME, DAT_ADMISS, COMP, VL_TOTAL.
data::ConsultaSelecao consultaSalFunc(const EscolhaSalFunc& e);
// The grouping columns the listing breaks on for the choice.
QString campoAgrupamentoSalFunc(int agrupamento);

class TFrmFiltroRptSalFunc : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptSalFunc(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QLineEdit* CESal1 = nullptr;
    QLineEdit* CESal2 = nullptr;
    QComboBox* CBBSalBruto = nullptr;
    QCheckBox* CBQuebra = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QButtonGroup* RgGroup = nullptr;

    EscolhaSalFunc escolha() const;
    // The listing's options for the choice (names beside the typed codes, bounds, kinds).
    listings::reports::OpcoesSalFunc opcoesListagem() const;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
