/*
 * Reads zip packages into memory and writes new ones through libzip. Reading goes from readFile()
 * to readBytes() to readArchive(), which expands the entries into byte arrays and drops the
 * archive before returning. Writing collects sources in ZipWriter through addBytes() or addFile(),
 * and libzip reads them when close() is called, so buffers and files must last until then. Both
 * directions pass entry names through isSafeEntryName(), and failures surface as PackageError.
 */
#include "platform/office/ZipPackage.h"

#include "platform/system/InputFile.h"
#include "platform/system/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace office {

namespace {

QString zipMessage(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Takes over the source: freed here if opening fails, otherwise owned by the archive and released
// with it.
std::vector<ZipPackage::Entry> readArchive(zip_source_t* source, PackageLimits limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        // Copied before zip_error_fini(), which may free the string it comes from.
        const QString message = zipMessage(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        throw PackageError(QStringLiteral("O documento não é um arquivo compactado válido (%1).").arg(message));
    }
    zip_error_fini(&error);
    // Discarding closes the archive without writing, on return and on every exception below.
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(zip, [](zip_t* z) { zip_discard(z); });

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > limits.maxEntries)
        throw PackageError(QStringLiteral("O documento tem partes demais."));

    std::vector<ZipPackage::Entry> entries;
    std::int64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            throw PackageError(QStringLiteral("O documento tem uma parte sem nome."));
        const QString name = QString::fromUtf8(rawName);
        // Skipped before the name check and the duplicate search, though folder entries still
        // count towards maxEntries.
        if (name.endsWith(u'/'))
            continue; // a folder entry carries nothing
        if (!isSafeEntryName(name))
            throw PackageError(QStringLiteral("O documento tem uma parte de nome inválido: \"%1\".").arg(name));
        // find() returns the first match, so a second entry of the same name would be unreachable.
        for (const auto& e : entries)
            if (e.name == name)
                throw PackageError(QStringLiteral("O documento tem a parte \"%1\" repetida.").arg(name));

        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file)
            throw PackageError(QStringLiteral("Não foi possível ler a parte \"%1\" do documento.").arg(name));
        // Declared after the archive's guard, hence destroyed first: the entry is closed before
        // its archive.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fileGuard(file, zip_fclose);
        QByteArray data;
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
            if (n < 0)
                throw PackageError(QStringLiteral("Não foi possível ler a parte \"%1\" do documento.").arg(name));
            if (n == 0)
                break;
            // Counts bytes as they are expanded, not the sizes the archive declares. The test
            // precedes the append, so an entry that expands enormously is stopped within one 64
            // KiB chunk of the limit.
            total += n;
            if (data.size() + n > limits.maxEntryBytes || total > limits.maxTotalBytes)
                throw PackageError(QStringLiteral("O documento excede o tamanho permitido ao ser expandido."));
            data.append(chunk, qsizetype(n));
        }
        entries.push_back({name, std::move(data)});
    }
    return entries;
}

} // namespace

bool isSafeEntryName(const QString& name)
{
    // Refuses absolute paths and backslashes, which some systems take as separators.
    if (name.isEmpty() || name.size() > 1024 || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // A colon in second place is a drive prefix, as in "C:x".
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList steps = name.split(u'/');
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& s = steps.at(i);
        // Whole steps are compared: "a/../b" is refused, while "a/..b" passes.
        if (s == u"." || s == u"..")
            return false;
        // "a//b" splits into "a", "", "b" and is refused. An empty last step is allowed, since
        // "a/" splits into "a", "".
        if (s.isEmpty() && i + 1 < steps.size())
            return false;
    }
    return true;
}

const QByteArray* ZipPackage::find(const QString& name) const
{
    // Names are compared exactly, including case. Null means no such part, while an empty part
    // gives a pointer to an empty array; the pointer is good as long as the package keeps its
    // entries unchanged.
    for (const auto& e : m_entries)
        if (e.name == name)
            return &e.data;
    return nullptr;
}

ZipPackage ZipPackage::readFile(const QString& path, PackageLimits limits)
{
    // Opened once, an ordinary file within its limit, and read whole: the library reads the bytes,
    // never the name.
    QByteArray bytes;
    try {
        bytes = sys::readInputFile(path, limits.maxArchiveBytes);
    } catch (const sys::InputFileError& e) {
        throw PackageError(QStringLiteral("Não foi possível abrir o documento \"%1\": %2").arg(path, e.message()));
    }
    return readBytes(bytes, limits);
}

ZipPackage ZipPackage::readBytes(const QByteArray& bytes, PackageLimits limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the memory. It reads the caller's bytes in place, which works
    // because readArchive() finishes with the source before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        throw PackageError(QStringLiteral("Não foi possível ler o documento."));
    ZipPackage package;
    package.m_entries = readArchive(source, limits);
    return package;
}

ZipPackage ZipPackage::fromEntries(std::vector<Entry> entries)
{
    // Packages built in memory obey the same name rule as those read from a file.
    for (const auto& e : entries)
        if (!isSafeEntryName(e.name))
            throw PackageError(QStringLiteral("O documento tem uma parte de nome inválido: \"%1\".").arg(e.name));
    ZipPackage package;
    package.m_entries = std::move(entries);
    return package;
}

ZipWriter::ZipWriter(const QString& path) : m_path(path)
{
    // Made private before libzip writes it (its own temporary takes the existing file's mode); an
    // existing file keeps its contents until the archive replaces it.
    bool privado = false;
    if (QFileInfo::exists(path)) {
        privado = sys::makePrivate(path);
    } else {
        // Creates the file, and leaving this block closes it before libzip opens the same path.
        QFile f(path);
        privado = sys::openPrivate(f);
    }
    if (!privado)
        throw PackageError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
    int code = 0;
    // ZIP_TRUNCATE starts an empty archive whatever the file holds; the disk is untouched until
    // zip_close().
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        throw PackageError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
}

ZipWriter::~ZipWriter()
{
    // Non-null means close() did not succeed, so the pending entries are dropped unwritten.
    if (m_zip)
        zip_discard(static_cast<zip_t*>(m_zip));
}

void ZipWriter::add(const QString& name, void* source, bool stored)
{
    auto* zip = static_cast<zip_t*>(m_zip);
    // Covers a failed source creation in both addBytes() and addFile(), which pass their result on
    // unchecked.
    if (!source)
        throw PackageError(QStringLiteral("Não foi possível gravar a parte \"%1\".").arg(name));
    const zip_int64_t index =
        zip_file_add(zip, name.toUtf8().constData(), static_cast<zip_source_t*>(source), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes the source over only when the add succeeds; after a failure it is still
        // ours to free.
        zip_source_free(static_cast<zip_source_t*>(source));
        throw PackageError(QStringLiteral("Não foi possível gravar a parte \"%1\".").arg(name));
    }
    // Without this call libzip chooses its default compression.
    if (stored)
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
}

void ZipWriter::addBytes(const QString& name, const QByteArray& data, bool stored)
{
    if (!isSafeEntryName(name))
        throw PackageError(QStringLiteral("Nome de parte inválido: \"%1\".").arg(name));
    // libzip keeps a pointer, not a copy, and reads it in zip_close(). m_buffers holds the bytes
    // until then and must not be cleared or altered earlier.
    m_buffers.push_back(data);
    const QByteArray& kept = m_buffers.back();
    add(name, zip_source_buffer(static_cast<zip_t*>(m_zip), kept.constData(), zip_uint64_t(kept.size()), 0), stored);
}

void ZipWriter::addFile(const QString& name, const QString& filePath)
{
    if (!isSafeEntryName(name))
        throw PackageError(QStringLiteral("Nome de parte inválido: \"%1\".").arg(name));
    // Start 0 and length -1 mean the whole file. Its contents are read in close(), so it must
    // still be there then.
    add(name, zip_source_file(static_cast<zip_t*>(m_zip), QFile::encodeName(filePath).constData(), 0, -1), false);
}

void ZipWriter::close()
{
    auto* zip = static_cast<zip_t*>(m_zip);
    // A failed zip_close() leaves the archive allocated: its message can still be read, and m_zip
    // stays set for the destructor to discard.
    if (zip_close(zip) != 0) {
        const QString message = QString::fromLocal8Bit(zip_strerror(zip));
        throw PackageError(QStringLiteral("Não foi possível gravar o arquivo \"%1\" (%2).").arg(m_path, message));
    }
    // On success libzip has freed the archive, so the pointer is cleared before anything below can
    // throw; otherwise the destructor would free it again.
    m_zip = nullptr;
    // A document or archive of persons' data: its owner's alone, whatever the umask.
    if (!sys::makePrivate(m_path) || !sys::syncToDisk(m_path))
        throw PackageError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_path));
}

} // namespace office
