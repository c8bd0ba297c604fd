#pragma once
// "Boletim de Frequência": the bonds paid in a payroll (or in the one before),
// one line per bond and structure combination with post, level, bond type and
// hours, boxes for the days worked and the absences, and the leave or the
// dismissal of the bond; optionally broken by organ, sector and posting.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <QHash>

#include <functional>
#include <vector>

class QCheckBox;

namespace reports_employees {

struct OpcoesBoletimFreq
{
    data::FiltroBaseEscolhas base; // year, month, payroll type, bond types, selections
    QString banco;
    int agrupamento = 0;           // 0 none, 1 organ, 2 organ and sector, 3 with posting
    bool folhaAtual = false;       // the chosen competence's pay rows, else the previous one's
    bool semDesligados = false;
    bool niveis = false;
    bool exibirFiltros = false;
    bool numerado = false;         // print organ and sector numbers (the groups still break on codes)
    QString operador;
    std::vector<data::LinhaFiltro> filtros;
};

// The competence whose pay rows select the bonds ("YYYYMM").
QString competenciaBoletim(const OpcoesBoletimFreq& o);
data::ConsultaSelecao consultaBoletimFreq(const OpcoesBoletimFreq& o);
// The type text of the first leave (lowest CODIGO) covering the competence, per bond: one statement.
QHash<QString, QString> afastamentosBoletim(db::Transaction& tx, const QString& competencia);
// The observation of a line: the dismissal, else the leave, else nothing.
QString observacaoBoletim(const QDate& desligamento, const QString& afastamento);
report::Report definicaoBoletimFreq(const report::EntityInfo& entidade, const OpcoesBoletimFreq& o,
                                    std::shared_ptr<const QHash<QString, QString>> afastamentos,
                                    const report::DataSource* filtros);
std::optional<report::Document> documentoBoletimFreq(const FuncaoGeral::DbCtx& c, const OpcoesBoletimFreq& o,
                                                     report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptBoletimFrequencia1 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptBoletimFrequencia1(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBAgrupar = nullptr;
    QCheckBox* CBFuncFolAtu = nullptr;
    QCheckBox* cbDesligados = nullptr;
    QCheckBox* CbNiveis = nullptr;
    QCheckBox* CBExibeFiltro = nullptr;
    QLineEdit* EBanco = nullptr;
    QString operador;

    OpcoesBoletimFreq opcoes() const;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
