#pragma once
// The datasets of the court data modules over the main database: the state
// courts' own tables that the registers show and edit on their state-bound
// pages. Each is made once, on the main transaction handed in by the program.

#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QObject>

namespace data {

struct CourtDatasetDef
{
    const char* name;           // IBQCARGO_SAGRESPA
    const char* sql;            // its statement
    const char* table;          // table written (nullptr: a read-only list)
    const char* generator;      // key CODIGO filled from it on post (nullptr: none)
    const char* required;       // columns the register requires, comma-separated (nullptr: none)
};

// Makes the datasets of `defs` as children of `owner`, keyed by name.
void makeCourtDatasets(QObject* owner, db::Transaction& tx, const std::vector<CourtDatasetDef>& defs,
                       QHash<QString, ds::Dataset*>& out);

} // namespace data
