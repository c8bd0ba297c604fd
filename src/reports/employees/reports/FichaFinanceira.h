#pragma once
// The financial record: for each selected bond and one calendar year, every
// pay event of the year as one line with its twelve monthly amounts, the
// final thirteenth salary as a thirteenth column and the line total; the
// report adds the bond's identification and structure, the monthly totals of
// credits, debits and net pay, and the monthly fault counts.
//
// The lines are built while the report reads them: the bonds and all their pay
// rows of the year come from two statements in the order of the bonds, read
// side by side, the events and the structure's names once for the run; each
// bond's lines, structure and fault counts are made from its own pay rows, and
// one bond's rows are held at a time.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "platform/system/Currency.h"
#include "ui/TFrmFiltroBase.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QRadioButton;

namespace reports_employees {

// A pay row as the matrix reads it, in the order the rows are taken.
struct PagamentoFicha
{
    int coluna = 0; // 1..12 the month, 13 the final thirteenth salary
    int evento = 0;
    QString nome;
    QString ordem;
    bool credito = false; // the event's sign is '+'
    sys::Currency provento;
    sys::Currency desconto;
};

// One line of the record: one event of the bond.
struct LinhaFicha
{
    int evento = 0;
    QString nome;
    QString ordem;
    bool credito = false;
    std::array<std::optional<sys::Currency>, 13> meses; // empty: no amount
    sys::Currency total() const;
};

// The lines of one bond from its pay rows taken in order: each row goes to the
// earliest line of its event whose cell of that column is empty or zero (a new
// line when none), the cell set, never added: a credit event's credited amount,
// any other event's debited amount. Returned credits first, then by the
// event's order as text, lines of one order in the order they were opened.
std::vector<LinhaFicha> matrizFicha(const std::vector<PagamentoFicha>& pagamentos);

// A pair of radio buttons: neither checked, the first or the second.
using data::ParRadio;

struct EscolhaFicha
{
    data::FiltroBaseEscolhas base; // year, bond types, codes, advanced lists
    int mes = 0;                   // 1..12: months up to it and its structure; 0: the whole year
    QString banco;
    ParRadio ativo = ParRadio::Nenhum;       // 'S' / 'N'
    ParRadio processa = ParRadio::Nenhum;    // 'S' / 'N'
    ParRadio descontaInss = ParRadio::Nenhum; // PINSS 'N' / 'S'
    ParRadio descontaIrrf = ParRadio::Nenhum; // PIRRF 'N' / 'S'
    ParRadio aposentado = ParRadio::Nenhum;  // 'S' / 'N'
    ParRadio comConta = ParRadio::Nenhum;    // CONTRA_CHEQUE 'N' / 'S'
    ParRadio nivelMedio = ParRadio::Nenhum;  // NIVEL 'N' / 'S'
    QDate desligIni, desligFim;              // used only when both are valid
    bool pisoDirf = false;                   // taxable credits of the year at least 6000
    bool rendimentosIrrf = false;            // the events subject to income tax instead of the net-pay ones
    bool porNome = false;                    // ordering "1 - Nome"
};

// The conditions on the bonds (VF, person F). Raises data::FiltroBaseErro for a
// choice that cannot become a statement (no year, a code that is no number).
data::CondicaoFiltro condicaoFicha(const EscolhaFicha& e);

// The record's lines of the chosen bonds as a forward cursor in the order of
// the bonds (MATRICULA, NOME_FUNC, the person's documents, the bond's and the
// structure's codes and names, CD_PROVENTO, EVENTO, TIPO, ORDEM, M01..M13,
// TOTAL, DEP_IRRF, FA01..FA12 and the court-data columns). The transaction
// must stay open while it is read.
report::DataSource linhasFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e);
// The number of bonds the choices select (0: none).
int contarVinculosFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e);

struct OpcoesRelFicha
{
    QString ano;
    QString usuario;
    bool tribunalCe = false; // PARAMS_SYSTEM.UF is "CE"
    bool notaEspecial = false; // the year 2017 and the entity named by the installation setting
};
report::Report definicaoFicha(const report::EntityInfo& entidade, const OpcoesRelFicha& o);
// The whole run as the form does it after its checks: the activity, the
// report laid out. `usuario` names the operator.
report::Document documentoFicha(const FuncaoGeral::DbCtx& c, const EscolhaFicha& e, const QString& usuario,
                                report::PageStorage storage = report::PageStorage::Memory);

// "Relatório de Ficha Financeira".
class TFrmFiltroRptFichaFinanceira : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFichaFinanceira(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBMes = nullptr;
    QLineEdit* EBanco = nullptr;
    QRadioButton *RBAtivo = nullptr, *RBINativo = nullptr, *RbProcessa = nullptr, *RbNProcessa = nullptr,
                 *RBDescINSS = nullptr, *RBNotDescINSS = nullptr, *RBDescIRRF = nullptr, *RBNotDescIRRF = nullptr,
                 *RBAposentado = nullptr, *RBNotAposentado = nullptr, *RBComConta = nullptr, *RbNotComConta = nullptr,
                 *RBNivMed = nullptr, *RBNotNivMed = nullptr;
    QDateEdit* deInicioFiltro = nullptr;
    QDateEdit* deFimFiltro = nullptr;
    QCheckBox* CBFUNCDIRF = nullptr;
    QCheckBox* CBRend = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    QString usuario; // the logged user, for the history and the report
    EscolhaFicha escolha() const;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
