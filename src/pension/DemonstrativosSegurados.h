#pragma once
// The demonstratives of one competence printed or written from one screen:
//  - N14, the active servants with their admission data, post, organ and
//    sector and their pension-relevant pay;
//  - N15, the retired, aid receivers and pensioners with their enrolment and
//    grant dates, benefit kind and benefit value;
//  - N25, per organ, payroll group and regime, the employees' and the
//    employer's pension contributions.
// Each reads its rows with one statement over the pay rows of the chosen
// competence (the common filter selection); N25's shares come from two more
// grouped reads of the competence, not one per line.

#include "data/FiltroBase.h"
#include "data/reports/UMalaDireta.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

namespace pension {

// Columns of the rows (report::DataSource) each demonstrative gives:
//  N14: MES_REF ANO_REF RAZAO_SOCIAL MATRICULA NOME CPF PIS_PASEP DAT_ADMISS OSNOME
//       TPADMMARANHAODEMONSTRATIVO CNOME TOTAL
//  N15: MES_REF ANO_REF RAZAO_SOCIAL NOME CPF TPBENEFICIOMARANHAODEMONST
//       DATA_INSCR_SEGURADO_DEMONS DATA_CONSESSAO_SEGURADO_DEMONS TOTAL
//  N25: MES_REF ANO_REF RAZAO_SOCIAL COMPETENCIA OCODIGO ONOME (the IN51 unit's
//       identifier) ONOME_RELATORIO (identifier " - " organ name) TPFOLHA REG_PREV
//       COTA_EMPREGADO COTA_EMPREGADOR REGIME ("RGPS" or "RPPS")
// Raises data::FiltroBaseErro for choices that cannot make a statement.
report::DataSource linhasN14(db::Transaction& tx, const data::FiltroBaseEscolhas& e);
report::DataSource linhasN15(db::Transaction& tx, const data::FiltroBaseEscolhas& e);
report::DataSource linhasN25(db::Transaction& tx, const data::FiltroBaseEscolhas& e);

// The shares of one N25 line: organ, competence, payroll type of the run,
// payroll group of the line (VINCULOS.TPFOLHA, null for none) and regime
// ('1' general, anything else own). Over all the organ's pay rows of the
// competence and type of the line's group; the screen's filters do not narrow
// them.
struct CotasN25
{
    sys::Currency empregados;
    sys::Currency empregador;
};

// The files: the columns under their printed labels, texts cut to their
// widths, N14's admission date as text "dd/MM/yyyy", amounts as amounts.
UMalaDireta::LinhasCSV arquivoN14(const report::DataSource& linhas);
UMalaDireta::LinhasCSV arquivoN15(const report::DataSource& linhas);
UMalaDireta::LinhasCSV arquivoN25(const report::DataSource& linhas);

// The options the files are written with: dates "DD.MM.YYYY", amounts
// "###,###,##0.00", a heading line, amounts in words off.
UMalaDireta::OpcoesCSV opcoesArquivo();

} // namespace pension
