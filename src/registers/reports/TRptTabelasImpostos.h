#pragma once
// "TABELAS DE REFERÊNCIA": the tax tables of one year as the payroll applies
// them, under the page frame of the entity in use. In this order: the INSS
// bands of the year with the version's ceiling and the employer's rates of the
// entity in use; the income-tax bands of the latest version of all (whatever
// the year asked) with its deduction per dependant; the monthly reduction of
// the income tax in force in the year (its latest version not after December),
// when there is one; the family-allowance bands
// of the year; the own pension scheme's rates, only when the entity has its
// employer rate.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace registers::reports {

struct DadosTabelasImpostos
{
    QString ano;
    // DE, ATE, ALIQUOTA, TETOMAX: the INSS bands whose ANO_VIRG is the year.
    report::DataSource inss;
    // DE, ATE, ALIQUOTA, DEDUCAO: the bands of the latest income-tax version.
    report::DataSource irrf;
    // VIGENCIA ("MM/YYYY"), LIMITE_ISENCAO, REDUCAO_MAXIMA, PARCELA_FIXA,
    // PERC_RENDIMENTO, LIMITE_SUPERIOR: the reduction's version in force in the
    // year; no row when none.
    report::DataSource reducaoIrrf;
    // DE, ATE, QUOTA: the family-allowance bands whose ANO_VIRG is the year.
    report::DataSource salarioFamilia;
    // One row: ANO, TETOMAX (the first INSS band's), INSS_EMPRESA, FAP, RAT,
    // RAT_ATUALIZADO (RAT x FAP), PATRONAL_RAT (INSS_EMPRESA + RAT x FAP),
    // DED_DEP, PERC_PMSS, PM_FUND_RESERVA. Null where nothing was found.
    report::DataSource parametros;
};

class TRptTabelasImpostos
{
public:
    // The rows of the year (four digits), each read with the year bound.
    static DadosTabelasImpostos dados(const FuncaoGeral::DbCtx& c, const QString& ano);
    // The definition prints the data sets of `dados` by reference: they must
    // outlive the layout (the parameters row is the main data set).
    static report::Report definicao(const report::EntityInfo& entidade, const DadosTabelasImpostos& dados);
    // The laid-out document, ready for the preview or an export.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const QString& ano);
};

} // namespace registers::reports
