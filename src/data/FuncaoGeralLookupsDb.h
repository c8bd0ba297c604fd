#pragma once
// Small helpers shared by the lookup and payroll-state routines: opening a
// statement on a temporary query or a shared dataset through SelectSQL and
// reading the first row.

#include "data/FuncaoGeralLookups.h"

#include <memory>
#include <optional>

namespace ds {
class Dataset;
}

namespace FuncaoGeral::fgdb {

// Opens the statement on a temporary query (on `banco` when given, else the
// main transaction) through SelectSQL; the query is left before its first row.
std::unique_ptr<QryTemp> Abrir(const DbCtx& c, const QString& sql, const SqlParams& params,
                               db::Transaction* banco = nullptr);

// The column of the first row, or nullopt when the statement gives no row.
std::optional<db::Value> Primeiro(const DbCtx& c, const QString& sql, const SqlParams& params,
                                  const QString& coluna, db::Transaction* banco = nullptr);

// The column of the first row as text; empty without a row or for a null.
QString PrimeiroTexto(const DbCtx& c, const QString& sql, const SqlParams& params, const QString& coluna,
                      db::Transaction* banco = nullptr);

// Re-runs a shared dataset with the statement through SelectSQL and leaves it
// on its first row; true when it has one.
bool Reabrir(const DbCtx& c, ds::Dataset& dataset, const QString& sql, const SqlParams& params);

// The column of a dataset's current row as plain text ("" for null; numbers
// with "." and no grouping).
QString TextoCampo(const ds::Dataset& dataset, const QString& coluna);

// Shared datasets; std::logic_error when the context lacks the module.
ds::Dataset& DatasetDm(const DbCtx& c, const QString& nome);
ds::Dataset& TblGeral(const DbCtx& c);

} // namespace FuncaoGeral::fgdb
