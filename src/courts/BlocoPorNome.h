#pragma once
// Rows in the order of the persons' names without the server sorting the month's bonds by
// name: an execute block walks FUNCIONARIO through its name index and, for each distinct
// name (equal as the database compares it), runs `corpo`, which selects that name's rows
// with :NOME_GRUPO and sorts only them (a name has one or a few bonds). The memory of the
// walk stays the same whatever the number of bonds.

#include <QString>

namespace courts {

// `entradas`: the block's input parameters ("ANO type of column FOLHA.ANO_REF = :ANO, ...");
// `saidas`: its output columns; `declaracoes`: further "declare variable ...;" lines;
// `corpo`: the statements run for each name (they suspend the rows).
QString blocoPorNome(const QString& entradas, const QString& saidas, const QString& declaracoes, const QString& corpo);

} // namespace courts
