#pragma once
// Writing the files of a run: all of them or none, each complete and private.
//
//   textfile::Output saida;
//   textfile::Writer& w = saida.open(caminho, {.lineLength = 240});
//   w.write(kHeader.line(h));                  // streamed to a temporary file beside `caminho`
//   ...
//   saida.commit([&] { tx.commitRetaining(); }); // the database's commit, then the files in place
//
// Each file is written line by line to a temporary file in its target's folder (memory stays
// flat in the number of lines). Every line is checked against the file's line length (0 for
// delimited lines, which are not measured), encoded in Windows-1252 exactly (a character it
// lacks is refused) or, where a layout asks for it, in UTF-8, and ended with CR LF; a format may leave its last line without one.
// The files hold persons' data: each is its owner's alone (0600, sys::makePrivate), whatever the
// umask, from its first byte to its final name.
//
// commit() finishes every file and writes it through to the disk, runs the caller's
// confirmation (the commit of history rows, which may name the files: written() says what each
// holds), and only then puts the files in place, renaming each over its target and writing the
// folder through to the disk. So a file never stands under its final name without the history
// that records it, and a power cut leaves the old file or the new one, never a truncated one.
// If the confirmation fails, nothing is put in place (an earlier file of the same name stays
// untouched, a new name is left absent) and its error is raised. If a rename fails after the
// confirmation, every target is put back as it was and PlacementError is raised: the history
// then names a file that is not there, which the next run finds and says.
// An Output destroyed without commit() (a refusal, a stop, an error) removes its temporary
// files: nothing is left. What a killed earlier run left beside a target (its temporary, the
// kept previous copy) is removed when the target is next opened, and said once
// (sys::removeLeftovers).

#include "platform/system/PrivateFile.h"
#include "platform/textfile/Record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCryptographicHash;
class QTemporaryFile;

namespace textfile {

struct WriterOptions
{
    int lineLength = 0;      // every line exactly this long; 0: not measured (delimited lines)
    bool endLastLine = true; // false: the last line goes without CR LF
    bool utf8 = false;       // true: lines encoded in UTF-8 (no byte-order mark) instead of Windows-1252
};

// What a format counts over the lines it writes, to check its trailers against the lines
// themselves: the lines for which `counts` holds, and the whole number read from each of them
// at `sumStart` (1-based) over `sumWidth` characters (none when `sumWidth` is 0).
struct Tally
{
    std::function<bool(const QString& line)> counts;
    int sumStart = 0;
    int sumWidth = 0;
};

struct TallyValue
{
    qint64 lines = 0;
    qint64 sum = 0;
};

// What a finished file holds, for the history that records it.
struct WrittenFile
{
    QString target;     // absolute path of its final name
    qint64 bytes = 0;
    QByteArray sha256;  // of its bytes, in hexadecimal
};

// A file could not be put in place after the run's confirmation ran: every target is as it was,
// but the confirmation (the history) stands.
class PlacementError : public Error
{
public:
    using Error::Error;
};

class Writer
{
public:
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const QString& target() const { return m_target; }
    // Lines written so far.
    qint64 lines() const { return m_lines; }

    // Writes one line. An Error when its length is not the file's line length, when a
    // character has no Windows-1252 form, or when the disk refuses it.
    void write(const QString& line);

    int addTally(Tally tally);
    const TallyValue& tally(int index) const { return m_tallyValues.at(std::size_t(index)); }
    void resetTally(int index) { m_tallyValues.at(std::size_t(index)) = {}; }
    // An Error unless a trailer's figure equals what the lines written give; `what` names the
    // figure ("quantidade de registros do lote").
    void expect(const QString& what, qint64 declared, qint64 written) const;

private:
    friend class Output;
    Writer(QString target, const WriterOptions& options);
    void finish();

    QString m_target;
    WriterOptions m_options;
    std::unique_ptr<QTemporaryFile> m_file;
    // The temporary is this run's until the writer goes (also after it is closed and renamed):
    // another run's sweep of leftovers leaves it alone.
    sys::WriteHold m_hold;
    std::unique_ptr<QCryptographicHash> m_hash;
    qint64 m_bytes = 0;
    qint64 m_lines = 0;
    bool m_pendingEnd = false;
    std::vector<Tally> m_tallies;
    std::vector<TallyValue> m_tallyValues;
};

class Output
{
public:
    // Renames `from` onto `to` (replacing it); false with `error` set when it cannot.
    // The default is the file system's rename; tests put a failing one in its place, or one that
    // ends the process there (after the confirmation, before the file takes its name).
    using Rename = std::function<bool(const QString& from, const QString& to, QString* error)>;

    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Starts a file of the run. An Error when the name is empty or is already a file of this
    // run, when it names a folder, or when the temporary file cannot be made in its folder.
    Writer& open(const QString& target, const WriterOptions& options = {});
    std::size_t fileCount() const { return m_writers.size(); }
    Writer& writer(std::size_t index) { return *m_writers.at(index); }

    // Finishes every file, runs `confirm`, then puts every file in place; returns the files'
    // names in order. As the header says; an Error, PlacementError or the confirmation's own
    // exception on failure.
    QStringList commit(const std::function<void()>& confirm = {});

    // The finished files, in order (inside the confirmation of commit()).
    std::vector<WrittenFile> written() const;

    void setRename(Rename rename) { m_rename = std::move(rename); }

private:
    std::vector<std::unique_ptr<Writer>> m_writers;
    Rename m_rename;
    bool m_committed = false;
};

} // namespace textfile
