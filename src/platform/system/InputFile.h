#pragma once
// A file that comes from outside the program (an import, a bank's or a court's return, a backup
// pack, a template, a list on disk) is opened once, and everything about it is learnt through
// that one descriptor: that it is an ordinary file (a folder, a FIFO or a device is refused, and
// opening never waits on a FIFO with no writer), its size, and its contents. A name swapped for
// another file between a check and the reading cannot change what is read.
//
// Each format has its own limit on size, set where the format is read, with room to spare over
// the largest real file of its kind; a larger file is refused before a byte of it is read, with
// the limit in the message:
//
//   sys::InputFile f(caminho, kMaxBytesRetorno);   // InputFileError with the operator's message
//   QFile& dev = f.file();                          // read it, or
//   const QByteArray tudo = f.readAll();            // its whole contents (at most the limit)

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <new>
#include <stdexcept>

namespace sys {

class InputFileError : public std::runtime_error
{
public:
    explicit InputFileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class InputFile
{
public:
    // Opens `path` for reading. Throws InputFileError when it cannot be opened, is not an ordinary
    // file, or holds more than `maxBytes`.
    InputFile(const QString& path, qint64 maxBytes);
    ~InputFile();
    InputFile(InputFile&&) noexcept;
    InputFile& operator=(InputFile&&) noexcept;

    // The open file, at its start. Its name is empty: it is the descriptor opened, not the name.
    QFile& file() { return *m_file; }
    // Hands the open file over (the caller reads it on, the descriptor going with it).
    std::unique_ptr<QFile> release() { return std::move(m_file); }
    // The size measured when the file was opened.
    qint64 size() const { return m_size; }
    qint64 maxBytes() const { return m_maxBytes; }
    const QString& path() const { return m_path; }

    // The whole contents from the start: the size measured, never more than the limit (a file that
    // grew past its limit while it was read is refused).
    QByteArray readAll();

private:
    std::unique_ptr<QFile> m_file;
    QString m_path;
    qint64 m_size = 0;
    qint64 m_maxBytes = 0;
};

// The whole of an outside file: InputFile(path, maxBytes).readAll().
QByteArray readInputFile(const QString& path, qint64 maxBytes);

// A limit as the operator reads it: "64 MB (67.108.864 bytes)".
QString describeLimit(qint64 bytes);
// "O arquivo \"x\" tem 67.108.865 bytes, mais que o limite de 64 MB (67.108.864 bytes) para um
// arquivo deste tipo. Nada foi lido."
QString tooLargeMessage(const QString& path, qint64 size, qint64 maxBytes);

// "Memória insuficiente para ler o arquivo \"x\": a memória livre não bastou para as suas linhas.
// Nada foi gravado."
QString outOfMemoryMessage(const QString& path);

// Runs `read`, a reader's whole work over the file `path`; when memory runs out inside it (a
// std::bad_alloc, or a std::length_error from a container asked to grow past its size), what it
// held is freed on the way out and `refuse` is given the operator's message instead, its result
// returned as the reader's. A reader's entry point wraps itself in this, so that no allocation
// failure leaves a reader uncaught:
//
//   return sys::refusingOnOutOfMemory(caminho, [&] { return lerDeFato(caminho); },
//                                     [](const QString& m) -> Resultado { throw textfile::Error(m); });
template <class Read, class Refuse>
auto refusingOnOutOfMemory(const QString& path, Read&& read, Refuse&& refuse) -> decltype(read())
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return refuse(outOfMemoryMessage(path));
}

} // namespace sys
