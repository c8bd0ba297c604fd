#pragma once
// The audit triggers the ADD_LOG procedure (schema/main/02_access.sql) makes,
// LOG_<table> for the tables of tabelasLogGeral(): each lists the table's
// columns in the order they had when it was made, so a database whose table
// gained a column later, or was made by an older schema, has one no fresh
// database has. The look (OwnDatabase.h) knows such a trigger by rebuilding
// ADD_LOG's text for it here, and writes it again with that text, so that what
// the engine runs is its own compile of our text whatever the file carried.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace data {

struct AddLogTrigger
{
    QString trigger;       // LOG_<table>
    QString table;
    QString keyColumn;     // as ADD_LOG picks it
    QStringList columns;   // in the trigger's order
};

// The CREATE TRIGGER statement ADD_LOG writes for `t` (CREATE OR ALTER when
// `createOrAlter`): its text, blank for blank. Like ADD_LOG it pastes the
// names, so it refuses (std::invalid_argument, naming it) any that is not a
// plain identifier.
QString addLogTriggerStatement(const AddLogTrigger& t, bool createOrAlter = false);

// The trigger named `name` when it is exactly one ADD_LOG makes: of a table of
// tabelasLogGeral() named by it, a user trigger of no external engine, whose
// source, normalised, is ADD_LOG's text for that table over distinct existing
// columns that are neither blobs nor computed (at least one). Reads the
// catalogue only.
std::optional<AddLogTrigger> addLogTriggerOf(db::Transaction& tx, const QString& name);

} // namespace data
