#pragma once
// "Relatório de Ocorrências dos Funcionários": the occurrences noted on the
// selected bonds (date, title, full description), optionally within a date
// range or for one occurrence. Occurrences belong to the employee register,
// so running the report asks the reading right on that register.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/IPermissionGate.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace ui {
class CampoData;
}

namespace reports_employees {

// The employee register's permission code; the report asks "LER" on it.
inline const QString kCodigoCadastroFuncionarios = QStringLiteral("P7820030");

struct EscolhaOcorrencias
{
    data::FiltroBaseEscolhas base;
    QDate inicio, fim;  // both or neither
    QString ocorrencia; // the occurrence id, digits; empty: any
    QString ordem;      // "2...": by bond, otherwise by name
};

// ID, DATA, TITULO, DESCRICAO, MATRICULA, NOME.
data::ConsultaSelecao consultaOcorrencias(const EscolhaOcorrencias& e);
report::Report definicaoOcorrencias(const report::EntityInfo& entidade);
report::Document documentoOcorrencias(const FuncaoGeral::DbCtx& c, const EscolhaOcorrencias& e,
                                      report::PageStorage storage = report::PageStorage::Memory);
// The name of the person whose bond holds the occurrence; empty when none.
QString nomeDaOcorrencia(const FuncaoGeral::DbCtx& c, const QString& id);

class TFrmFiltroRptOcorrencias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptOcorrencias(ui::FiltroBaseContext context, ui::IPermissionGate* gate, QWidget* parent = nullptr);

    QLineEdit* EOcorr = nullptr;
    QLabel* LOcorr = nullptr;
    ui::CampoData* deInicioOco = nullptr;
    ui::CampoData* deFimOco = nullptr;

    EscolhaOcorrencias escolha() const;
    void EOcorrChange();

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::IPermissionGate* m_gate;
};

} // namespace reports_employees
