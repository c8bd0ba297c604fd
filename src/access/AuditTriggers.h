#pragma once
// The audit triggers of persons, bonds, pay events and pay rows.
//
// Each trigger hands every insert, update and delete of its table, column by
// column with the new and the old value, to the logging procedures of the
// schema, which keep them in the audit database. At every login the program
// re-creates, from its own fixed text, each of the four triggers that it finds
// switched off; a trigger that is missing or active is left as it is. The
// operator named in the connection context (SET_CONTEXT_USER) is the author
// of every logged change.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <array>

class TDm;

namespace acesso {

struct AuditTriggerDef
{
    const char* trigger;   // LOG_FOLHA
    const char* table;     // FOLHA
    const char* key;       // the column handed to the log as the row's key
    QStringList columns;   // the recorded columns, in the order they are tested
};

// The four triggers in the order the login checks them: LOG_FUNCIONARIO,
// LOG_VINCULOS_FUNCIONARIO, LOG_PROVENTOS, LOG_FOLHA.
const std::array<AuditTriggerDef, 4>& auditTriggerDefs();
// The definition of one trigger by its name (upper case); nullptr when unknown.
const AuditTriggerDef* auditTriggerDef(const QString& trigger);

// The statement that (re)creates and switches on the trigger: one line of text
// ("CREATE OR ALTER trigger log_folha for folha active after insert ...").
QString auditTriggerStatement(const AuditTriggerDef& def);

enum class AuditTriggerState { Missing, Active, Inactive };

// The trigger's state in the catalogue of the main database.
AuditTriggerState auditTriggerState(db::Transaction& tx, const QString& trigger);

// What a check did.
struct AuditTriggerCheck
{
    QString trigger;
    AuditTriggerState before = AuditTriggerState::Missing;
    bool recreated = false;   // found switched off and re-created
    QString error;            // the server's text when the re-creation failed
};

// Checks one trigger on the main database of the data module and re-creates it
// when it is switched off, then commits the main transaction with retaining.
// A failed re-creation leaves the trigger switched off, goes to the exception
// log and is returned in `error`; the login goes on. A failure of the check
// itself is raised (db::Error).
AuditTriggerCheck activeLogTrigger(TDm& dm, const AuditTriggerDef& def);

AuditTriggerCheck activeLogFuncionario(TDm& dm);
AuditTriggerCheck activeLogVincFunc(TDm& dm);
AuditTriggerCheck activeLogProvento(TDm& dm);
AuditTriggerCheck activeLogFolha(TDm& dm);

// The login's step (LoginSteps::activateAuditTriggers): the four checks above
// in their order.
void activateAuditTriggers(TDm& dm);

} // namespace acesso
