#pragma once
// Goes through the rows of a data packet file a batch at a time, so that a
// long file passes in flat memory: each batch is loaded into the client
// dataset (its rows replaced), which is then on each of the batch's rows in
// turn. Fields, values and errors are those of ClientDataset::loadFromFile on
// the whole file; the byte offsets and line numbers of XML errors too.
//
// The file is cut between the rows of its ROWDATA; a file that cannot be cut
// there safely (UTF-16, markup before the rows that is not plain fields) is
// loaded whole, as loadFromFile does.

#include <QString>

#include <functional>

namespace ds {

class ClientDataset;

// Calls `porLinha(position from 1)` with `into` on each row of the file at
// `path`, in the file's order. A bad row or a broken file raises DatasetError
// when its batch is reached (rows before it have been visited); nothing is
// visited when the file's fields do not fit `into`'s declared ones. At the
// end `into` holds the last batch.
void percorrerLinhasPacote(const QString& path, ClientDataset& into, const std::function<void(int)>& porLinha,
                           int linhasPorLote = 500);

} // namespace ds
