#pragma once
// "Modelo 8": a payslip on Letter pre-printed forms like model 1's, with the
// entity's address, the CNPJ, the PIS/PASEP, the bank code beside agency and
// account, and the payroll type in words ("Normal", "Complementar", "Décimo" ...;
// none for the PASEP, allowance and vacation-advance payrolls). No salary level,
// dependants, leave or second position.

#include "data/reports/EntidadeRelatorio.h"
#include "payslips/reports/TRptContraCheque.h"

namespace payslips::reports {

class TContraChequeMod8
{
public:
    // The report. `figuras` must outlive every layout of it. Of the options only the
    // run by competence counts.
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesContraCheque& opcoes = {});

    // The columns of the payslip rows the report reads.
    static QStringList colunas();

    // The filler after `linhas` lines, in pixels: 180 less 14 a line, never below 0.
    static int alturaBranco(int linhas);

    // The payroll type as this form prints it: 'N' "Normal", 'C' "Complementar",
    // 'O' "Complementar 2", 'D' "Décimo" (TIPODECIMO 'F') or "Adiant. Décimo"; empty otherwise.
    static QString textoTipoFolha(const QString& tipo, const QString& tipoDecimo);

    // The address lines: "ENDERECO, NRUA - BAIRRO" and "CEP: CEP - MUNICIPIO - UF".
    static std::pair<QString, QString> linhasEndereco(const EntidadeContraCheque& e);
};

// The entity in use as the payslip models print it (name, CNPJ, logo, address).
EntidadeContraCheque entidadeContraCheque(const data::EntidadeEmUso& e);

} // namespace payslips::reports
