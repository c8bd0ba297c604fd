#pragma once
// "RECIBO DE FÉRIAS": per bond, its vacation paid in a payroll, the pay items
// of that payroll with their totals (optional), the receipt text with the net
// amount in figures and in words, and the signature and place lines.

#include "data/FuncaoGeralLookups.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Report.h"
#include "platform/system/Currency.h"

namespace leave::reports {

class TRptReciboFerias
{
public:
    // The payroll that pays the vacation and the bond.
    struct Escolha
    {
        QString matricula;
        QString mes;       // "01".."12"
        QString ano;       // "2025"
        QString tipoFolha; // one letter
    };

    // One line per pay event of the bond in the payroll, for each vacation
    // record paid in it: FE's columns, CD_PROVENTO, PNOME, VALOR, VALOR_DSP,
    // VL_LIQ, FNOME, CNOME, LNOME and SNOME (the bond's sector).
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const Escolha& e);
    // Whether the bond has pay rows in that payroll.
    static bool temVencimentos(const FuncaoGeral::DbCtx& c, const Escolha& e);
    // Fills TEXTO_RECIBO of every row: the receipt text over the bond's net amount.
    static void preencherTextos(report::DataSource& rows, const data::EntidadeEmUso& entidade);
    // `periodoGozo` ("01/07/2025 a 30/07/2025") fills "que vou gozar de ..."; empty
    // (several periods, or none known) the sentence goes on without it.
    static QString textoRecibo(const data::EntidadeEmUso& entidade, const sys::Currency& liquido,
                               const QString& periodoGozo = {});
    // `demonstrativo` false hides the event lines and the totals; the lines
    // still count in the amount of the text.
    static report::Report definicao(const data::EntidadeEmUso& entidade, bool demonstrativo);
};

// The amount as the receipt prints it, thousands grouped: "R$ 9.840,73".
QString valorRecibo(const sys::Currency& valor);

} // namespace leave::reports
