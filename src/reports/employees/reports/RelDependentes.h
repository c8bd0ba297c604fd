#pragma once
// Two reports over the dependants of the selected bonds' persons: the
// dependants listing ("RELATÓRIO DE DEPENDENTES", grouped by bond, or its
// CSV) and the family-allowance responsibility term (one page per insured
// person with the children up to fourteen at the end of the month).

#include "data/SelecaoFuncionarios.h"
#include "data/reports/UMalaDireta.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;

namespace reports_employees {

struct EscolhaDependentes
{
    data::FiltroBaseEscolhas base;
    QString banco;
    QString ordem; // "2..." person number, otherwise the person's name
};

// MATRICULA, NOMEFUNC, NOMEDEP, DEPNASC, DEP_SF, IRRF, TIPO_DEP (in words), SEXO.
data::ConsultaSelecao consultaDependentes(const EscolhaDependentes& e);
report::Report definicaoDependentes(const report::EntityInfo& entidade);
report::Document documentoDependentes(const FuncaoGeral::DbCtx& c, const EscolhaDependentes& e,
                                      report::PageStorage storage = report::PageStorage::Memory);

// The term's reference date: the last day of the month; invalid when year or month is not one.
QDate dataReferenciaTermo(const QString& ano, const QString& mes);
// CPF, NOME_FUNC, RG, NOME_DEP, DAT_NASC, NOME_ENTIDADE, CNPJ_ENTIDADE: the
// children (kinds '01' and '05') whose birth year is at most 14 years before
// the reference date's year, once per person and child.
data::ConsultaSelecao consultaTermoSF(const EscolhaDependentes& e, const QDate& referencia);
report::Report definicaoTermoSF(const report::EntityInfo& entidade);
report::Document documentoTermoSF(const FuncaoGeral::DbCtx& c, const EscolhaDependentes& e, const QDate& referencia,
                                  report::PageStorage storage = report::PageStorage::Memory);

// "Relatório de dependentes".
class TFrmFiltroRptDependentes1 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptDependentes1(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QCheckBox* CBCSV = nullptr;
    QCheckBox* CbFiltros = nullptr;

    EscolhaDependentes escolha() const;

    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(std::function<UMalaDireta::LinhasCSV()>)> exportarCsv;

protected:
    void BTNOKClick() override;
};

// "Termo de Responsabilidade de Salário Família".
class TFrmFiltroRptTermoSF : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptTermoSF(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;

    EscolhaDependentes escolha() const;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

struct DependentesFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

const std::vector<DependentesFormEntry>& dependentesFiltroTable();

} // namespace reports_employees
