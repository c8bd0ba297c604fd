// The packed-file format of FuncaoGeral: Comprimir and Descomprimir.

#include "data/FuncaoGeral.h"

#include "platform/system/Cp1252.h"
#include "platform/system/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/system/PrivateFile.h"
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace FuncaoGeral {

PackError::PackError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {
namespace funcaogeral_pack {

constexpr qint64 kChunk = 64 * 1024;
// Longer than any file name a file system accepts; a larger length is a
// corrupt or crafted pack, refused before anything is allocated for it.
constexpr qint32 kMaxNameLength = 1024;
// The most a pack may expand to: the larger of a floor that the small packs of
// the program (filter screens, attached-database settings) never reach and a
// ratio to the pack's own size that the program's backups never reach (their
// database backups compress a few times, never hundreds of times). A crafted
// pack that would fill the disk from a small file is refused before anything
// is written.
constexpr qint64 kMinExpansionCap = 256LL * 1024 * 1024;
constexpr qint64 kMaxExpansionRatio = 256;
// Whatever the ratio, no pack expands beyond what the largest the program writes holds: a backup's
// few entries (its description and up to three database backups), each under 2 GB.
constexpr qint64 kMaxExpansion = 8LL * 1024 * 1024 * 1024;

// ---------------------------------------------------------------- writing

class DeflateWriter
{
public:
    DeflateWriter(sys::PrivateSaveFile& out, const QString& packName) : m_out(out), m_packName(packName)
    {
        if (deflateInit(&m_zs, Z_BEST_COMPRESSION) != Z_OK)
            throw PackError(QStringLiteral("Não foi possível iniciar a compactação de %1.").arg(packName));
    }
    ~DeflateWriter() { deflateEnd(&m_zs); }
    DeflateWriter(const DeflateWriter&) = delete;
    DeflateWriter& operator=(const DeflateWriter&) = delete;

    void write(const char* data, qint64 size) { pump(data, size, Z_NO_FLUSH); }
    void writeInt32(qint32 v)
    {
        const qint32 le = qToLittleEndian(v);
        write(reinterpret_cast<const char*>(&le), 4);
    }
    void finish() { pump(nullptr, 0, Z_FINISH); }

private:
    void pump(const char* data, qint64 size, int flush)
    {
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_zs.avail_in = static_cast<uInt>(size);
        std::array<char, kChunk> buffer;
        int ret = Z_OK;
        do {
            m_zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            m_zs.avail_out = static_cast<uInt>(buffer.size());
            ret = deflate(&m_zs, flush);
            if (ret == Z_STREAM_ERROR)
                throw PackError(QStringLiteral("Erro ao compactar %1.").arg(m_packName));
            const qint64 produced = static_cast<qint64>(buffer.size()) - m_zs.avail_out;
            if (produced > 0 && m_out.write(buffer.data(), produced) != produced)
                throw PackError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(m_packName, m_out.errorString()));
        } while (m_zs.avail_out == 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
    }

    sys::PrivateSaveFile& m_out;
    QString m_packName;
    z_stream m_zs{};
};

// ---------------------------------------------------------------- reading

class InflateReader
{
public:
    InflateReader(QFile& in, const QString& packName) : m_in(in), m_packName(packName)
    {
        if (inflateInit(&m_zs) != Z_OK)
            throw PackError(QStringLiteral("Não foi possível iniciar a leitura de %1.").arg(packName));
    }
    ~InflateReader() { inflateEnd(&m_zs); }
    InflateReader(const InflateReader&) = delete;
    InflateReader& operator=(const InflateReader&) = delete;

    // Reads exactly n bytes; a stream that ends first is an incomplete pack.
    void read(char* dst, qint64 n)
    {
        if (produce(dst, n) != n)
            throw incomplete();
    }

    qint32 readInt32()
    {
        qint32 le = 0;
        read(reinterpret_cast<char*>(&le), 4);
        return qFromLittleEndian(le);
    }

    // After the last entry: the stream must end here (its check value read
    // and verified) and the file with it.
    void expectEnd()
    {
        char extra = 0;
        if (produce(&extra, 1) != 0)
            throw PackError(
                QStringLiteral("O arquivo compactado %1 contém dados além da última entrada.").arg(m_packName));
        if (m_zs.avail_in != 0 || !m_in.atEnd())
            throw PackError(
                QStringLiteral("O arquivo compactado %1 contém dados além do fim da compactação.").arg(m_packName));
    }

    PackError incomplete() const
    {
        return PackError(QStringLiteral("O arquivo compactado %1 está incompleto ou corrompido.").arg(m_packName));
    }

private:
    // Inflates up to n bytes into dst; fewer only when the stream has ended.
    qint64 produce(char* dst, qint64 n)
    {
        m_zs.next_out = reinterpret_cast<Bytef*>(dst);
        m_zs.avail_out = static_cast<uInt>(n);
        while (m_zs.avail_out > 0 && !m_ended) {
            if (m_zs.avail_in == 0) {
                const qint64 got = m_in.read(m_inBuf.data(), static_cast<qint64>(m_inBuf.size()));
                if (got < 0)
                    throw PackError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                        .arg(m_packName, m_in.errorString()));
                if (got == 0)
                    throw incomplete();
                m_zs.next_in = reinterpret_cast<Bytef*>(m_inBuf.data());
                m_zs.avail_in = static_cast<uInt>(got);
            }
            const int ret = inflate(&m_zs, Z_NO_FLUSH);
            if (ret == Z_STREAM_END)
                m_ended = true;
            else if (ret != Z_OK && ret != Z_BUF_ERROR)
                throw PackError(
                    QStringLiteral("O arquivo %1 não é um arquivo compactado válido ou está corrompido.")
                        .arg(m_packName));
        }
        return n - m_zs.avail_out;
    }

    QFile& m_in;
    QString m_packName;
    z_stream m_zs{};
    std::array<char, kChunk> m_inBuf{};
    bool m_ended = false;
};

// A plain file name: no folder, no way out of the destination folder. Dots
// inside a name ("folha..2024.xml") are ordinary characters; only the names
// "." and ".." point at a folder.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    return true;
}

struct Entry
{
    QString name;
    qint32 size = 0;
};

Entry readEntryHead(InflateReader& reader, const QString& packName)
{
    const qint32 nameLength = reader.readInt32();
    if (nameLength <= 0 || nameLength > kMaxNameLength)
        throw reader.incomplete();
    QByteArray raw(nameLength, Qt::Uninitialized);
    reader.read(raw.data(), nameLength);
    Entry e;
    e.name = sys::fromCp1252(raw);
    if (!isPlainFileName(e.name))
        throw PackError(QStringLiteral("O arquivo compactado %1 contém um nome de arquivo inválido: \"%2\".")
                            .arg(packName, e.name));
    e.size = reader.readInt32();
    if (e.size < 0)
        throw reader.incomplete();
    return e;
}

// Copies `size` bytes of content to `sink` (or skips them when null) and reads
// the end mark.
void copyContent(InflateReader& reader, qint64 size, QIODevice* sink, const QString& targetName)
{
    std::array<char, kChunk> buffer;
    while (size > 0) {
        const qint64 n = std::min<qint64>(size, static_cast<qint64>(buffer.size()));
        reader.read(buffer.data(), n);
        if (sink && sink->write(buffer.data(), n) != n)
            throw PackError(
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(targetName, sink->errorString()));
        size -= n;
    }
    char endMark = 0;
    reader.read(&endMark, 1);
}

qint64 expansionCap(qint64 packSize)
{
    return std::min(kMaxExpansion, std::max(kMinExpansionCap, packSize * kMaxExpansionRatio));
}

PackError tooLarge(const QString& packName, qint64 cap)
{
    return PackError(QStringLiteral("O arquivo compactado %1 se expandiria para mais de %2 MB, além do que "
                                    "os arquivos do sistema alcançam. Nada foi extraído.")
                         .arg(packName)
                         .arg(cap / (1024 * 1024)));
}

} // namespace funcaogeral_pack
} // namespace

using namespace funcaogeral_pack;

void Comprimir(const QString& arquivo, const QStringList& arquivos)
{
    const QFileInfo packInfo(arquivo);
    if (!QDir().mkpath(packInfo.absolutePath()))
        throw PackError(QStringLiteral("Não foi possível criar a pasta %1.").arg(packInfo.absolutePath()));
    if (arquivos.size() > std::numeric_limits<qint32>::max())
        throw PackError(QStringLiteral("Arquivos demais para compactar em %1.").arg(arquivo));

    // Written aside and put in place only when complete: a failure leaves an
    // earlier packed file of that name as it was.
    sys::PrivateSaveFile out(arquivo);
    if (!out.open(QIODevice::WriteOnly))
        throw PackError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, out.errorString()));

    DeflateWriter writer(out, arquivo);
    writer.writeInt32(static_cast<qint32>(arquivos.size()));
    for (const QString& path : arquivos) {
        const QFileInfo info(path);
        QFile in(path);
        if (info.isDir() || !in.open(QIODevice::ReadOnly))
            throw PackError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                .arg(path, info.isDir() ? QStringLiteral("é uma pasta") : in.errorString()));
        const std::optional<QByteArray> name = sys::toCp1252Exact(info.fileName());
        if (!name)
            throw PackError(
                QStringLiteral("O nome do arquivo %1 tem caracteres que não cabem no arquivo compactado.").arg(path));
        const qint64 size = in.size();
        if (size > std::numeric_limits<qint32>::max())
            throw PackError(
                QStringLiteral("O arquivo %1 tem 2 GB ou mais e não cabe no arquivo compactado.").arg(path));

        writer.writeInt32(static_cast<qint32>(name->size()));
        writer.write(name->constData(), name->size());
        writer.writeInt32(static_cast<qint32>(size));
        std::array<char, kChunk> buffer;
        qint64 left = size;
        while (left > 0) {
            const qint64 got = in.read(buffer.data(), std::min<qint64>(left, static_cast<qint64>(buffer.size())));
            if (got <= 0)
                throw PackError(QStringLiteral("Não foi possível ler o arquivo %1 por inteiro.").arg(path));
            writer.write(buffer.data(), got);
            left -= got;
        }
        const char endMark = 0;
        writer.write(&endMark, 1);
    }
    writer.finish();
    if (!out.commit())
        throw PackError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, out.errorString()));
}

QStringList Descomprimir(const QString& arquivo, const QString& pasta, qint64 maxBytes)
{
    const QDir destination(pasta);
    if (pasta.isEmpty() || !destination.exists())
        throw PackError(QStringLiteral("A pasta de destino %1 não existe.").arg(pasta));

    // The pack is opened once: both passes read the one ordinary file measured here, so a name
    // swapped between them (for a FIFO, another pack) changes nothing.
    std::unique_ptr<QFile> in;
    try {
        in = sys::InputFile(arquivo, maxBytes).release();
    } catch (const sys::InputFileError& e) {
        throw PackError(e.message());
    }
    const qint64 cap = expansionCap(in->size());

    // First pass: the whole pack is read and checked (layout, names, check
    // value) before anything is written, so a corrupt or crafted pack leaves
    // the destination folder untouched.
    std::vector<Entry> heads;
    {
        InflateReader reader(*in, arquivo);
        const qint32 count = reader.readInt32();
        if (count < 0)
            throw reader.incomplete();
        qint64 total = 0;
        for (qint32 i = 0; i < count; ++i) {
            const Entry e = readEntryHead(reader, arquivo);
            total += e.size;
            if (total > cap)
                throw tooLarge(arquivo, cap);
            copyContent(reader, e.size, nullptr, e.name);
            heads.push_back(e);
        }
        reader.expectEnd();
    }

    // Second pass: the same entries again, each held to what the first pass measured, so the
    // extraction stays within the cap even if the file's contents changed in between.
    if (!in->seek(0))
        throw PackError(QStringLiteral("Não foi possível ler o arquivo %1 de novo.").arg(arquivo));
    const PackError changed(
        QStringLiteral("O arquivo compactado %1 mudou enquanto era extraído. A extração foi interrompida.").arg(arquivo));
    QStringList written;
    InflateReader reader(*in, arquivo);
    const qint32 count = reader.readInt32();
    if (count != qint32(heads.size()))
        throw changed;
    const QString base = QFileInfo(destination.absolutePath()).absoluteFilePath();
    for (qint32 i = 0; i < count; ++i) {
        const Entry e = readEntryHead(reader, arquivo);
        if (e.name != heads[std::size_t(i)].name || e.size != heads[std::size_t(i)].size)
            throw changed;
        const QString target = destination.absoluteFilePath(e.name);
        if (QFileInfo(target).absolutePath() != base)
            throw PackError(QStringLiteral("O arquivo compactado %1 contém um nome de arquivo inválido: \"%2\".")
                                .arg(arquivo, e.name));
        const QFileInfo targetInfo(target);
        // Replace a link of that name, never the file it points to.
        if (targetInfo.isSymLink() && !QFile::remove(target))
            throw PackError(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(target));
        if (targetInfo.isDir() && !targetInfo.isSymLink())
            throw PackError(QStringLiteral("Não foi possível gravar o arquivo %1: já existe uma pasta com esse nome.")
                                .arg(target));
        sys::PrivateSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw PackError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(target, out.errorString()));
        copyContent(reader, e.size, &out, target);
        if (!out.commit())
            throw PackError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, out.errorString()));
        written << e.name;
    }
    reader.expectEnd();
    return written;
}

} // namespace FuncaoGeral
