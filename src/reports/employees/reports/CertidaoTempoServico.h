#pragma once
// The service-time certificate: for each selected bond, the days of service
// year by year from admission to dismissal (or to today), the deductions of
// each year (faults from the pay rows, leaves, and, on request, the periods
// of the service-time register) and the net time, with its sum in figures and
// in years, months and days.
//
// The year rows are computed while the report reads them: the bonds, their
// fault sums per year, their leaves and their register periods come from four
// statements, each ordered by registration and read side by side, so a run
// prepares the same statements and holds one bond's rows whatever the number
// of bonds.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>

#include <functional>
#include <vector>

class QCheckBox;

namespace reports_employees {

// The gross days of service of one calendar year.
struct DiasNoAno
{
    int ano = 0;
    int dias = 0;
};

// The end of the counted time: the dismissal date when the bond has one and
// `hoje` is later, otherwise `hoje`.
QDate fimTempoServico(const QDate& admissao, const QDate& desligamento, const QDate& hoje);

// Days from `admissao` (counted) to `fim` (not counted), split by calendar
// year, from the admission's year to the end's year; the end's year is listed
// even with 0 days. An admission not before the end gives its year with 0.
std::vector<DiasNoAno> diasPorAno(const QDate& admissao, const QDate& fim);

// One row of the certificate.
struct AnoCertidao
{
    int ano = 0;
    QDate periodoIni;
    QDate periodoFim;
    int bruto = 0;
    int faltas = 0;
    int licencas = 0;
    int suspensao = 0;
    int outras = 0;
    bool cadastro = false; // from the service-time register
    int soma() const { return faltas + licencas + suspensao + outras; }
    // The net days; a computed row never goes below 0, a register row may.
    int liquido() const;
};

// A period of the service-time register.
struct PeriodoCadastro
{
    QDate inicio;
    QDate fim;
    int faltas = 0;
    int licencas = 0;
    int outros = 0;
    int suspensao = 0;
};

// The rows of one bond in year order: the computed years, each register
// period booked whole in its start year (both ends counted). A register year
// replaces the computed row of that year; periods starting in the same year
// add up in it.
std::vector<AnoCertidao> anosCertidao(const QDate& admissao, const QDate& desligamento, const QDate& hoje,
                                      const std::function<int(int ano)>& faltas,
                                      const std::function<int(int ano)>& licencas,
                                      const std::vector<PeriodoCadastro>& cadastro);

struct EscolhaCertidao
{
    data::FiltroBaseEscolhas base;
    QString banco;
    bool cadastroTempo = false; // "Trazer informações do cadastro de tempo de serviço"
};

// The year rows of the chosen bonds as a forward cursor (MATRICULA, NOME,
// CARGO, RG, PERIODO_INI, PERIODO_FIM, ANO, TEMPO_BRUTO, FALTAS, LICENCAS,
// SUSPENSAO, OUTRAS, SOMA, LIQUIDO), in order of registration and year. The
// transaction must stay open while it is read. Raises data::FiltroBaseErro
// for a choice that cannot become a statement.
report::DataSource linhasCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e);
// Whether the choices select any bond.
bool haVinculosCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e);

report::Report definicaoCertidao(const report::EntityInfo& entidade);
report::Document documentoCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e,
                                   report::PageStorage storage = report::PageStorage::Memory);

// "Certidão de tempo de serviço".
class TFrmFiltroRptTemposServico : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptTemposServico(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QCheckBox* CbTempServ = nullptr;

    EscolhaCertidao escolha() const;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
