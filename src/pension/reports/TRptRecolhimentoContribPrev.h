#pragma once
// The contributions payment report: "Modelo 1" (groups of bonds by body), "Modelo 2"
// (the own and general schemes' statement by body) and the critique report of the
// source register that stops both.

#include "pension/RecolhimentoContribPrev.h"
#include "pension/reports/CabecalhoPadrao.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"

namespace pension::reports {

// What the two models print besides their rows.
struct TextosRecolhimento
{
    QString competenciaExtenso; // Comp_Extenso of 'YYYYMM'
    QString tipoFolha;          // the payroll type's text
    // Modelo 2 only.
    QString leiMunicipal, dataLeiMunicipal, servidoresAtivos, servidoresInativosPensionistas, contribPatronal,
        contribAdicional, dataRepasse;
    // The own scheme's bonds the employer share leaves out by their bond type, said at the end; empty: none.
    QString foraDaPatronal;
};

struct TRptRecolhimentoContribPrev
{
    static report::Report definicao(const CabecalhoPadrao& cab, const TextosRecolhimento& t);
    // TIPO_VINCULO, CM, PM, FME, FUNDEB, FMS, FMAS, IPM, SAAE, OUTROS.
    static report::DataSource linhas(const std::vector<recolhimento::LinhaModelo1>& m);
};

struct TRptRecolhimentoContribPrevMod2
{
    static report::Report definicao(const CabecalhoPadrao& cab, const TextosRecolhimento& t);
    // FONTE, VALOR, RETIDA_DEVIDA, CONTABILIZADA, BENEFICIOS_PAGOS, RECOLHIDA, DATA_VENCIMENTO, DATA_REPASSE.
    static report::DataSource linhas(const std::vector<recolhimento::LinhaModelo2>& m);
};

struct TrptCriticasRecolhimentoContribPrev
{
    static report::Report definicao(const CabecalhoPadrao& cab);
    // ERRO, DESC_ERRO.
    static report::DataSource linhas(const std::vector<recolhimento::Critica>& c);
};

} // namespace pension::reports
