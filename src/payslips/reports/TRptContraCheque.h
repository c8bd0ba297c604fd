#pragma once
// "Contracheque", payslip model 1: one payslip per bond (per competence in a run
// by employee) at the places of the pre-printed form, on Letter paper in Courier
// New 10. Almost no captions: the entity, the competence and payroll type, the
// bond, its lines with their references and amounts, a filler that keeps every
// payslip of up to eleven lines at the form's length, the payroll message, the
// totals and net pay, bank data, the birthday line and the bases.
//
// The report prints the rows of conjuntoContraCheque() (the columns of
// colunas() at least) and reads what else it needs through FigurasContraCheque
// as it prints, each payroll of the run loaded once.

#include "payslips/FigurasContraCheque.h"
#include "platform/report/Report.h"

#include <memory>

namespace payslips::reports {

struct OpcoesContraCheque
{
    bool exibirNivelSalarial = false;    // "Exibir nível salarial": the bond's salary level reference
    bool exibirCargoComissionado = false; // the commissioned position beside the organ
    // A run by employee: one payslip per competence, and the interval in which a
    // leave of the bond is shown ("YYYY", "MM"; empty in a run by payroll).
    bool porCompetencia = false;
    QString anoIni, mesIni, anoFim, mesFim;
};

struct EntidadeContraCheque
{
    QString razaoSocial; // ENTIDADE.RAZAO_SOCIAL
    QString inscricao;   // ENTIDADE.INSCRICAO
    QByteArray logo;     // ENTIDADE.LOGO_ENT (the plain-paper models print it)
    // The address (model 8): ENDERECO, NRUA, BAIRRO, CEP, and NOME_MUNICIPIO and COD_UF of its municipality.
    QString endereco, nrua, bairro, cep, municipio, uf;
};

class TRptContraCheque
{
public:
    // The report. `figuras` must outlive every layout of it.
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesContraCheque& opcoes = {});

    // The columns of the payslip rows the report reads.
    static QStringList colunas();

    // The height of the filler after `linhas` lines, in pixels: the room of eleven
    // lines less what the lines took, never below 0 (longer payslips grow).
    static int alturaBranco(int linhas);
};

} // namespace payslips::reports
