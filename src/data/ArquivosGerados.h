#pragma once
// The record of the files the runs put in place (ARQUIVOS_GERADOS), and the step that makes a
// file and its history one as far as a file system allows.
//
//   QStringList avisos;
//   r.arquivos = data::gravarComHistorico(saida, tx, &avisos, [&] { dm.commitRetaining(); });
//
// Inside the confirmation of saida.commit(): first what an earlier run of the same names left
// is looked at, then one row per file (its name, size and SHA-256) joins the run's own rows in
// the transaction, the transaction is committed, and only then do the files take their names.
// A process ended in between leaves rows whose files are not there (the earlier files stay):
// the next run of those names finds them and says so, as it says of a file found under a name
// that has no row or another content.

#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace data {

// What an earlier run left under each of `alvos` (absolute paths): a row whose file is missing
// or holds something else, or a file with no row. One message per finding, none when every
// name is as its last row says (or has neither file nor row).
QStringList conferirArquivosGerados(db::Transaction& tx, const QStringList& alvos);

// Appends the rows of `arquivos` to the transaction, uncommitted; `origem` (when given) names what
// they declare ("REMESSA BB 202701 N": the bank's remittance of a payroll), so that a later run of
// the same can say it was made.
void registrarArquivosGerados(db::Transaction& tx, const std::vector<textfile::WrittenFile>& arquivos,
                              const QString& origem = {});

// The last file recorded under `origem`, with when it was made; none when nothing was (or the
// database keeps no record of its files).
struct ArquivoGerado
{
    QString arquivo;
    QDateTime dataHora;
};
std::optional<ArquivoGerado> ultimoArquivoGerado(db::Transaction& tx, const QString& origem);

// Commits the run with its files as the header says; returns the files' names. `avisos` (when
// given) receives the findings of conferirArquivosGerados for the run's names. `confirmar` is
// the run's commit (empty: tx.commitRetaining()). A file that cannot take its name after the
// commit raises textfile::PlacementError saying the history records it without the file.
// On a database without ARQUIVOS_GERADOS (a court's own database that an export writes to) no
// row is written and nothing is looked at; the commit still comes before the renames.
// `origem`: what the files declare, recorded with them (registrarArquivosGerados).
QStringList gravarComHistorico(textfile::Output& saida, db::Transaction& tx, QStringList* avisos,
                               const std::function<void()>& confirmar = {}, const QString& origem = {});

} // namespace data
