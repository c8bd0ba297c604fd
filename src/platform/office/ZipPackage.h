#pragma once
// Zip packages of office documents, read and written with libzip.
//
// A package read from outside is checked before anything is used: entry names
// with "..", an absolute path, a backslash or a drive letter are refused, and
// the entry count, each entry's expanded size and the whole expanded size are
// capped (a small archive cannot expand into gigabytes). Sizes are counted
// while reading, never taken from the archive's own headers alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <deque>
#include <vector>

namespace office {

class PackageError : public std::runtime_error
{
public:
    explicit PackageError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct PackageLimits
{
    // 64 MB: a document template (its text and a few pictures: a logo, a signature) is a few
    // megabytes at most; the archive is read into memory whole, and its entries within the caps
    // below.
    std::int64_t maxArchiveBytes = std::int64_t(64) << 20;
    int maxEntries = 4096;
    std::int64_t maxEntryBytes = std::int64_t(64) << 20;
    std::int64_t maxTotalBytes = std::int64_t(256) << 20;
};

// Whether a name can be an entry of a package we read or write: relative,
// "/"-separated, without "." or ".." steps, backslashes or control characters.
bool isSafeEntryName(const QString& name);

// Every entry of a package, expanded and held in memory (templates are small).
class ZipPackage
{
public:
    struct Entry
    {
        QString name;
        QByteArray data;
    };

    // Reads the archive at `path` or in `bytes`; throws PackageError.
    static ZipPackage readFile(const QString& path, PackageLimits limits = {});
    static ZipPackage readBytes(const QByteArray& bytes, PackageLimits limits = {});
    // A package from entries already in memory (their names are checked).
    static ZipPackage fromEntries(std::vector<Entry> entries);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool contains(const QString& name) const { return find(name) != nullptr; }
    const QByteArray* find(const QString& name) const;

private:
    std::vector<Entry> m_entries;
};

// Writes a new archive entry by entry, in the order added. Entries come from
// memory or from a file (read when the archive is closed, so a large part
// written to a temporary file is never held in memory).
class ZipWriter
{
public:
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addBytes(const QString& name, const QByteArray& data, bool stored = false);
    void addFile(const QString& name, const QString& filePath);
    // Writes the archive; throws PackageError. Without close the file is discarded.
    void close();

private:
    void add(const QString& name, void* source, bool stored);

    QString m_path;
    void* m_zip = nullptr;
    std::deque<QByteArray> m_buffers; // kept alive until close
};

} // namespace office
