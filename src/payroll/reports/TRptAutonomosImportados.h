#pragma once
// "RELATÓRIO DE AUTÔNOMOS IMPORTADOS": the lines imported by the last run,
// the run's totals and contributions, the declaration and signatures, and the
// run's errors and warnings; "ERROS AO IMPORTAR AUTÔNOMOS" when nothing was.

#include "data/FuncaoGeralLookups.h"
#include "payroll/ImportaAutonomos.h"
#include "platform/report/Report.h"

namespace payroll::reports {

class TRptAutonomosImportados
{
public:
    // The imported rows by CODIGO: PIS, NOME (36 characters), CATEGORIA ("00" for 0), CBO, REMUNERACAO.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c);

    // The signatures printed under the declaration (each pair only when both are filled).
    struct Assinaturas
    {
        QString folha, cargoFolha, contabil, cargoContabil;
    };
    static Assinaturas assinaturas(const FuncaoGeral::DbCtx& c);

    // The report over linhas(); its errors and warnings lists point into `r`,
    // which must outlive the laid-out document's making.
    static report::Report definicao(const report::EntityInfo& entidade, const ResultadoImportacao& r,
                                    const Assinaturas& a, const report::DataSource& erros,
                                    const report::DataSource& avisos);
    // One row (TEXTO) per message.
    static report::DataSource lista(const QStringList& mensagens);

    // The error report over lista(erros).
    static report::Report definicaoErros(const report::EntityInfo& entidade);
};

} // namespace payroll::reports
