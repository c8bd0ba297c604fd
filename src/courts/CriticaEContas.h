#pragma once
// The critique of the registers that feed the e-Contas files of a year and quadrimester:
// managing units, organs, posts, bonds, pay events and per diems. Every check runs, always all
// six and in this order; each finding is one row of the error list. Nothing is written.
// The period reaches the statements as a bound year and bound months.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"

#include <QString>
#include <QStringList>

namespace courts::econtas {

struct PeriodoCritica
{
    QString ano;        // "2016"
    QStringList meses;  // the quadrimester's months, "05" ...
    bool semPisPasep = false; // "Não enviar funcionários sem PIS/PASEP": no PIS/PASEP test
};

bool ValidaUG(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
              data::AndamentoExportacao& a);
bool ValidaOrgaos1(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                   data::AndamentoExportacao& a);
bool ValidaCargos(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                  data::AndamentoExportacao& a);
bool ValidaVinculosFuncionario(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                               data::AndamentoExportacao& a);
bool ValidaProventos(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                     data::AndamentoExportacao& a);
bool ValidaDiarias(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                   data::AndamentoExportacao& a);

// Empties `e` and runs the six checks; true when none found anything.
bool ValidaInformacoesSagres(const FuncaoGeral::DbCtx& c, const PeriodoCritica& p, data::ErrosExportacao& e,
                             data::AndamentoExportacao& a);

inline const QString kTituloInconsistencias = QStringLiteral("Relatório de inconsistências do E-Contas");
inline const QString kSemInconsistencias = QStringLiteral("Não foram encontradas inconsistências.");

} // namespace courts::econtas
