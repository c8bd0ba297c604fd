#pragma once
// What the program reads of the SAGRES-PB court's database, and the look at
// its catalogue made before anything of it is read.
//
// The file is the court's own program's: its code (views, computed columns,
// functions, procedures, triggers) belongs there and must never run here. It
// is attached without its database triggers and read in read-only
// transactions, so no trigger of it runs; what remains is what a select
// itself runs. So only these columns are read, by name, and each must be a
// stored column of an ordinary table: not a view, an external table or a
// global temporary table, not a computed column, not a blob (a blob filter is
// code), and not of a domain whose check calls a routine or reads a view. The
// catalogue is read in one statement; the names it holds only reach messages
// (quoted), never SQL.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace data::sagrespb {

struct TabelaLida
{
    const char* tabela;
    std::vector<const char*> colunas;
};

// Every table of the court's database the program reads and the columns read
// of it (the export's keys, the search lists, the posts' load).
const std::vector<TabelaLida>& leiturasSagresPB();

// A court database refused before anything of it was read: the reasons, one
// per object ("a tabela CARGOS é uma visão").
class BaseSagresRecusada : public std::runtime_error
{
public:
    BaseSagresRecusada(QString arquivo, QStringList motivos);
    const QString& arquivo() const { return m_arquivo; }
    const QStringList& motivos() const { return m_motivos; }
    QString message() const;

private:
    QString m_arquivo;
    QStringList m_motivos;
};

// What of the read tables and columns would run the file's code when read,
// one reason per object, in the order of leiturasSagresPB(); empty when
// nothing. A table or column the file lacks is no reason here (reading it
// fails, running nothing). One statement on the catalogue, on `tx`.
QStringList codigoNaLeituraSagresPB(db::Transaction& tx);

// Throws BaseSagresRecusada, naming the file of `tx`'s attachment, when
// codigoNaLeituraSagresPB finds anything. Called before every read.
void verificarLeituraSagresPB(db::Transaction& tx);

} // namespace data::sagrespb
