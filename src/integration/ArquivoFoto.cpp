/*
 * Decides whether a photo file may be used and reads it into memory under a size limit. lerFoto
 * checks the name, resolves it to a real path inside the folder, opens that path and then checks
 * and reads through the open descriptor; the first check that fails puts its text in problema and
 * ends the reading. Decoding is a separate step: lerFoto does not call imagemFotoValida, so bytes
 * it returns have not yet been shown to be a picture.
 */
#include "integration/ArquivoFoto.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace integration {

namespace {
namespace arquivo_foto_impl {

// A file descriptor closed when it goes.
struct Descritor
{
    int fd = -1;
    explicit Descritor(int f) : fd(f) {}
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Not copyable, because two owners would close the same descriptor twice.
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
};

} // namespace arquivo_foto_impl
} // namespace

using arquivo_foto_impl::Descritor;

QString chaveDoArquivo(const QString& nomeArquivo, ChaveFoto chave)
{
    if (chave == ChaveFoto::Cpf)
        return nomeArquivo.left(11);
    // The cut to seven characters comes before the digits are picked: "0012-345.jpg" leaves
    // "0012-34" and gives "001234", leading zeros kept.
    QString digitos;
    for (const QChar c : nomeArquivo.left(7))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

QString mensagemFotoGrande(const QString& nome, qint64 bytes)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("a foto \"%1\" tem %2 bytes; uma foto tem no máximo %3 MB (%4 bytes)")
        .arg(nome, br.toString(bytes))
        .arg(kMaxBytesFoto >> 20)
        .arg(br.toString(kMaxBytesFoto));
}

std::optional<QString> problemaNomeFoto(const QString& nome)
{
    bool controle = false;
    for (const QChar c : nome)
        controle = controle || c.unicode() < 0x20 || c.unicode() == 0x7f;
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.contains(u'/') || nome.contains(u'\\') || controle)
        return QStringLiteral("o nome \"%1\" não é o de um arquivo da pasta de fotos").arg(nome);
    return std::nullopt;
}

QByteArray formatoFoto(const QString& nome)
{
    const QString ext = QFileInfo(nome).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    if (ext == QLatin1String("bmp") || ext == QLatin1String("ico") || ext == QLatin1String("gif"))
        return ext.toLatin1();
    return {};
}

bool imagemFotoValida(const QByteArray& bytes, const QString& nome)
{
    const QByteArray formato = formatoFoto(nome);
    if (formato.isEmpty() || bytes.isEmpty())
        return false;
    QBuffer buf;
    buf.setData(bytes);
    QImageReader leitor(&buf, formato);
    leitor.setDecideFormatFromContent(false);
    // The picture is actually decoded, and a null image, which is how Qt reports a failed read,
    // counts as invalid.
    return !leitor.read().isNull();
}

LeituraFoto lerFoto(const QString& pasta, const QString& nome, qint64 limite)
{
    LeituraFoto r;
    if (const std::optional<QString> p = problemaNomeFoto(nome)) {
        r.problema = *p;
        return r;
    }
    // Resolved too, so that a folder itself reached through a link still compares equal with the
    // parent of the resolved file below. Qt gives an empty path when the target does not exist.
    const QString dentro = QFileInfo(pasta).canonicalFilePath();
    if (dentro.isEmpty()) {
        r.problema = QStringLiteral("a pasta de fotos \"%1\" não existe").arg(pasta);
        return r;
    }
    // Where the name leads once every link is followed: it must be a file of the folder itself.
    const QString destino = QFileInfo(dentro + u'/' + nome).canonicalFilePath();
    if (destino.isEmpty()) {
        r.problema = QStringLiteral("o arquivo \"%1\" não existe ou leva a um arquivo que não existe").arg(nome);
        return r;
    }
    const QFileInfo alvo(destino);
    // The parent must be the folder itself, so a file in a subfolder is refused as well. A link to
    // another file of the same folder passes, and is then opened under its target's name.
    if (alvo.absolutePath() != dentro) {
        r.problema = QStringLiteral("o arquivo \"%1\" leva para fora da pasta de fotos").arg(nome);
        return r;
    }
    const Descritor pastaFd(::open(QFile::encodeName(dentro).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Relative to the folder, no link followed at the last step, and never waiting on a pipe.
    const Descritor fd(pastaFd.fd < 0 ? -1
                                      : ::openat(pastaFd.fd, QFile::encodeName(alvo.fileName()).constData(),
                                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Type and size are asked of the open descriptor, not of the path, so they belong to the very
    // file read below even if the name is replaced meanwhile.
    struct stat st{};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        r.problema = QStringLiteral("o arquivo \"%1\" não pôde ser aberto").arg(nome);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.problema = QStringLiteral("\"%1\" não é um arquivo comum").arg(nome);
        return r;
    }
    if (st.st_size > limite) {
        r.problema = mensagemFotoGrande(nome, st.st_size);
        return r;
    }
    // The size measured is what is read; a file that grew since is refused, not read on.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    // The buffer has one byte more than the measured size: for 1000 bytes it holds 1001, and
    // filling the last one shows that the file grew. A read may return less than asked, hence the
    // loop.
    qsizetype lidos = 0;
    while (lidos < bytes.size()) {
        const ssize_t n = ::read(fd.fd, bytes.data() + lidos, std::size_t(bytes.size() - lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.problema = QStringLiteral("o arquivo \"%1\" não pôde ser lido").arg(nome);
            return r;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    if (lidos > st.st_size) {
        r.problema = QStringLiteral("o arquivo \"%1\" mudou enquanto era lido").arg(nome);
        return r;
    }
    // Drops the spare byte, and the uninitialized tail when the file shrank. An empty file ends as
    // empty bytes with no problema.
    bytes.truncate(lidos);
    r.bytes = std::move(bytes);
    return r;
}

} // namespace integration
