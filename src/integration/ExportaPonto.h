#pragma once
// The time-clock export: the bonds paid in a payroll with their persons, and
// the registers they refer to, as seven CSV files in the installation's doc
// folder, each replaced at every run.

#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace integration {

struct FiltroPonto
{
    QString ano, mes, tipoFolha;   // the payroll; the filter applies only when all three are chosen
    QString matricula, orgao, lotacao, cargo, departamento, setor, fonte;
    QList<int> vinculos;
};

struct ResultadoExportaPonto
{
    int funcionarios = 0;     // lines of funcionarios_ponto.csv; 0: no file was touched
    QStringList falhas;       // files that could not be written
};

// The seven file names in the order they are written.
const QStringList& arquivosPonto();

ResultadoExportaPonto exportarPonto(db::Transaction& tx, const FiltroPonto& f, const QString& pastaDoc,
                                    data::MessageSink& mensagens);

inline const QString kMsgSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");

} // namespace integration
