#pragma once
// "Demonstrativo das Admissões e Contratações de Servidores": each admitted
// servant with position, bond type, optionally the legal act and the admission
// date, and the remuneration of the chosen payroll (one line per bond and
// distinct remuneration over the months of the year when no month is chosen).

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;

namespace ui {
class CampoData;
}

namespace reports_employees {

struct EscolhaAdmissoes
{
    data::FiltroBaseEscolhas base; // ano, mes (empty: the whole year), tipoFolha
    QString banco;
    QDate inicio, fim;             // admission period, both or neither
};

struct OpcoesAdmissoes
{
    bool ato = false;     // the legal act column
    bool admiss = false;  // the admission date column
    QDate emissao;        // the closing line's date; invalid: the entity's name alone
};

// serv, cargo, vinc, ato, remu, admissao.
data::ConsultaSelecao consultaAdmissoes(const EscolhaAdmissoes& e);
// The closing line: the entity's name, then ", em 07 de Março de 2026" with an emission date.
QString linhaFechamentoAdmissoes(const QString& razaoSocial, const QDate& emissao);
report::Report definicaoAdmissoes(const report::EntityInfo& entidade, const OpcoesAdmissoes& o);
report::Document documentoAdmissoes(const FuncaoGeral::DbCtx& c, const EscolhaAdmissoes& e, const OpcoesAdmissoes& o,
                                    report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptDemonstrativoAdmissContra : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptDemonstrativoAdmissContra(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* dtaemissao = nullptr;
    QLineEdit* EBanco = nullptr;
    ui::CampoData* deInicio = nullptr;
    ui::CampoData* deFim = nullptr;
    QCheckBox* CBAto = nullptr;
    QCheckBox* CBAdmiss = nullptr;

    EscolhaAdmissoes escolha() const;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
