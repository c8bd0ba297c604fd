#pragma once
// The reference lists a new database is created with (schema/main/
// 96_reference_lists.sql, compiled into the program): the DIRF classes of
// bond, the RAIS bond codes, the SEFIP worker categories, the municipalities
// with their IBGE codes and the CBO occupations. The login's upkeep copies a
// list into an existing database whose table is still empty; a table that
// holds rows is never touched.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace acesso {

struct ListaReferencia
{
    QString tabela;
    QStringList colunas;
    std::vector<std::vector<db::Value>> linhas;   // one value per column: text or integer
};

// One row statement "INSERT INTO T (A, B) VALUES ('x', 1, 2.50, NULL)" (the
// terminator may follow): quoted texts ('' for a quote inside), integers,
// decimals with "." (as sys::Currency) and NULL. Any other text raises
// std::runtime_error naming `linha`.
struct Insercao
{
    QString tabela;
    QStringList colunas;
    std::vector<db::Value> valores;     // one per column
};
Insercao lerInsercao(const QString& texto, int linha);

// The lists of the SQL text, in the order of their first statement. The text
// holds one "INSERT INTO T (A, B) VALUES ('x', 1);" per line; comments and
// empty lines are skipped. A line of any other form raises std::runtime_error
// naming its number.
std::vector<ListaReferencia> lerListasReferencia(const QString& sql);

// The lists compiled into the program.
const std::vector<ListaReferencia>& listasReferencia();

// Copies each list whose table has no row, one prepared insert per table, in
// the caller's transaction (nothing is committed). Returns the tables filled.
QStringList preencherListasVazias(db::Transaction& tx, const std::vector<ListaReferencia>& listas);

} // namespace acesso
