#pragma once
// "Listagens": one of ten reference listings. Eight count the bonds under
// each item of a register (sources, posts, departments, sectors, postings,
// organs, salary levels, bond types) for a competence; the other two list the
// pay events and the birthdays of the persons paid.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>

#include <functional>
#include <vector>

class QCheckBox;

namespace reports_employees {

// The listings in the order of the drop-down list (position 0..9).
const QStringList& titulosListagens();
inline constexpr int kListagemEventos = 8;
inline constexpr int kListagemAniversariantes = 9;

struct OpcoesListagens
{
    data::FiltroBaseEscolhas base;
    QString banco;
    int listagem = -1;          // position; -1: none chosen
    bool impLinhas = false;
    bool exibirFiltros = false;
    bool eventosInativos = false;
    bool infoEvento = false;
    bool mostrarIdade = false;
    QDate hoje;                 // the ages' reference day
    std::vector<data::LinhaFiltro> filtros;
};

// The statement of the chosen listing. Raises FiltroBaseErro for choices
// that cannot make one (no listing chosen among them).
data::ConsultaSelecao consultaListagem(const OpcoesListagens& o);

// The names of the incidence flags set on an event (the row's columns), seven to a line.
QStringList linhasIncidencias(const std::function<QString(const QString& coluna)>& valor);
// "23 Anos", "1 Ano", "0 Anos": whole years from the birth date to `hoje`.
QString idadeTexto(const QDate& nascimento, const QDate& hoje);

report::Report definicaoListagens(const report::EntityInfo& entidade, const OpcoesListagens& o,
                                  const report::DataSource* filtros);
report::Report definicaoListagemEventos(const report::EntityInfo& entidade, const OpcoesListagens& o);
report::Report definicaoListagemAniversariantes(const report::EntityInfo& entidade, const OpcoesListagens& o);
// nullopt when the listing finds no row.
std::optional<report::Document> documentoListagem(const FuncaoGeral::DbCtx& c, const OpcoesListagens& o,
                                                  report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptListagens : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptListagens(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBTIPO_RES = nullptr;
    QCheckBox* CBDadosFiltro = nullptr;
    QCheckBox* CBImpLinhas = nullptr;
    QCheckBox* CBEveIna = nullptr;
    QCheckBox* CBInfoEvento = nullptr;
    QCheckBox* CBIdade = nullptr;
    QLineEdit* EBanco = nullptr;

    OpcoesListagens opcoes() const;
    void CBBTIPO_RESChange();
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
