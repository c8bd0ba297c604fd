#pragma once
// Rules of the SIM form that need no widget: the default day of the normal payroll, and the
// routines no command reaches (the previous month's pre-analysis, the removal of a competence
// from a table, the comparison of the previous month's files with the history database).

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "sim/CriticaSIM.h"

#include <QString>

namespace sim {

// The day the normal-payroll combo selects on entry: the days of the month (the first two
// characters of `mesCombo`, "02 - Fevereiro") of the year, 30 for a month of 31 days; 0 (leave
// the selection alone) when either box is empty or holds no month.
int diaPadraoFolhaNormal(const QString& ano, const QString& mesCombo);

// The folder of a competence's SIM files: CAMINHO_SIM/ano/mes, or root/SIM/ano/mes when the
// setting is empty.
QString pastaSIM(const QString& caminhoSim, const QString& raiz, const QString& ano, const QString& mes);

// Loads the previous month's public-agent and concession files (month "00" for January, of the
// same year) into the main database's AP and CR: a line whose key (positions 4 to 9, 4 to 10 for
// CR) is already in the table, in any competence, is not added again. CR only when the AP file
// existed. Each file is loaded in one transaction step (committed when the file is done; a
// failure undoes that file's rows and is raised; memory running out is raised as the file's
// textfile::Error, "Memória insuficiente para ler o arquivo …"). Progress through `progresso`.
void PreAnalisar(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& caminhoSim, const QString& raiz,
                 const QString& mes, const QString& ano, ProgressoSIM* progresso);

// Deletes the competence ano+mes from one of the main database's tables that hold competences
// (AP, CR, DS, RE, COMP_SIM, FP, AP_OUT, CR_OUT, IR_OUT, DS_OUT, AF_OUT, FP_OUT) and commits.
// Any other name is refused: false with "Tabela não permitida: " and the name shown.
bool ApagarHistoricos(db::Transaction& tx, data::MessageSink* mensagens, const QString& tabela, const QString& mes,
                      const QString& ano);

// True when the previous competence lies in another year than `anoForm`; otherwise true when
// the line counts of its AP and CR files (0 when missing) equal the rows of that competence in
// the history database's AP and CR.
bool ValidaLinhasMesAnterior(db::Transaction& historico, const QString& caminhoSim, const QString& raiz,
                             const QString& anoForm, const QString& competencia);

} // namespace sim
