#include "platform/system/InputFile.h"

#include <QLocale>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {
namespace input_file_impl {

QString openProblem(const QString& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("O arquivo \"%1\" não existe.").arg(path);
    case EACCES:
    case EPERM: return QStringLiteral("Sem permissão para ler o arquivo \"%1\".").arg(path);
    default:
        return QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace input_file_impl
} // namespace

using namespace input_file_impl;

QString describeLimit(qint64 bytes)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString bytesText = br.toString(bytes);
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB (%2 bytes)").arg(bytes >> 30).arg(bytesText);
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB (%2 bytes)").arg(bytes >> 20).arg(bytesText);
    return QStringLiteral("%1 bytes").arg(bytesText);
}

QString tooLargeMessage(const QString& path, qint64 size, qint64 maxBytes)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("O arquivo \"%1\" tem %2 bytes, mais que o limite de %3 para um arquivo deste tipo. "
                          "Nada foi lido.")
        .arg(path, br.toString(size), describeLimit(maxBytes));
}

QString outOfMemoryMessage(const QString& path)
{
    return QStringLiteral("Memória insuficiente para ler o arquivo \"%1\": a memória livre não bastou para as suas "
                          "linhas. Nada foi gravado.")
        .arg(path);
}

InputFile::InputFile(const QString& path, qint64 maxBytes) : m_path(path), m_maxBytes(maxBytes)
{
    if (path.isEmpty())
        throw InputFileError(QStringLiteral("Nenhum arquivo foi informado."));
    // Without O_NONBLOCK, opening a FIFO would wait for a writer forever; a terminal never
    // becomes the program's own.
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw InputFileError(openProblem(path, errno));
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw InputFileError(openProblem(path, error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw InputFileError(S_ISDIR(st.st_mode)
                                 ? QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(path)
                                 : QStringLiteral("\"%1\" não é um arquivo comum (é um pipe, um dispositivo ou um "
                                                  "soquete) e não foi lido.")
                                       .arg(path));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        throw InputFileError(tooLargeMessage(path, st.st_size, maxBytes));
    }
    // An ordinary file: reads block as they always do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_size = st.st_size;
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw InputFileError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
    }
}

InputFile::~InputFile() = default;
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;

QByteArray InputFile::readAll()
{
    if (!m_file || !m_file->seek(0))
        throw InputFileError(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(m_path));
    // One byte more than measured tells a file that grew since.
    QByteArray bytes(qsizetype(m_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = m_file->read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw InputFileError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                     .arg(m_path, m_file->errorString()));
        if (n == 0)
            break;
        got += n;
    }
    if (got != m_size)
        throw InputFileError(QStringLiteral("O arquivo \"%1\" mudou enquanto era lido. Nada foi lido.").arg(m_path));
    bytes.truncate(qsizetype(got));
    return bytes;
}

QByteArray readInputFile(const QString& path, qint64 maxBytes)
{
    InputFile f(path, maxBytes);
    return f.readAll();
}

} // namespace sys
