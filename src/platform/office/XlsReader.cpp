/*
 * Hands a file to libfreexl in a forked child and rebuilds the first sheet from the bytes that
 * child pipes back. The parent opens and checks the file, forks, drains the pipe to its end, reaps
 * the child, and then decodes the buffer into a flat row-by-row vector that cell() indexes. Both
 * sides share one unframed layout in native byte order: row count, column count, then for each
 * cell a kind byte and a payload whose size depends on that kind. A change to what lerNoFilho()
 * writes therefore needs the same change in the constructor's decoding loop.
 */
#include "platform/office/XlsReader.h"

#include "platform/system/InputFile.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace office {

// The library is handed files from outside and is not safe against every
// malformed one (a crafted workbook makes it read past its own buffers), so it
// runs in a child process that writes the sheet's cells to a pipe: a crash
// there refuses the file and leaves the program standing.

namespace {

constexpr std::uint32_t kMaxRows = 65536;    // a BIFF8 sheet's own limits
constexpr std::uint16_t kMaxColumns = 256;
constexpr int kMaxText = 32767;

// A pipe may take fewer bytes than offered, so the loop advances until all are written. A failure
// ends the child with code 3, so callers need no check.
void escrever(int fd, const void* p, std::size_t n)
{
    const char* b = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = ::write(fd, b, n);
        if (w <= 0)
            ::_exit(3);
        b += w;
        n -= std::size_t(w);
    }
}

// The child: the first sheet's size, then each cell as kind, payload.
[[noreturn]] void lerNoFilho(const QByteArray& caminho, int fd)
{
    // Exit codes tell the stages apart: 1 for opening, 2 for the sheet, 3 for the pipe, 4 for a
    // cell. The parent treats any code but 0 as an unreadable file.
    const void* h = nullptr;
    unsigned int planilhas = 0;
    std::uint32_t linhas = 0;
    std::uint16_t colunas = 0;
    if (freexl_open(caminho.constData(), &h) != FREEXL_OK)
        ::_exit(1);
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &planilhas) != FREEXL_OK || planilhas == 0
        || freexl_select_active_worksheet(h, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        ::_exit(2);
    // Clamped before being sent, so the size the parent reads is the number of cells that follow.
    // At most 65536 * 256 = 16,777,216 cells are sent.
    linhas = std::min(linhas, kMaxRows);
    colunas = std::min(colunas, kMaxColumns);
    escrever(fd, &linhas, sizeof linhas);
    escrever(fd, &colunas, sizeof colunas);
    for (std::uint32_t r = 0; r < linhas; ++r)
        for (std::uint16_t c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                ::_exit(4);
            const std::uint8_t tipo = v.type;
            escrever(fd, &tipo, 1);
            if (tipo == FREEXL_CELL_INT) {
                const std::int64_t i = v.value.int_value;
                escrever(fd, &i, sizeof i);
            } else if (tipo == FREEXL_CELL_DOUBLE) {
                escrever(fd, &v.value.double_value, sizeof(double));
            } else if (tipo >= FREEXL_CELL_TEXT && tipo <= FREEXL_CELL_TIME) {
                // Texts go as a byte count and the bytes without a terminator. Cutting at kMaxText
                // keeps the count within what Leitura::texto() accepts.
                const char* t = v.value.text_value ? v.value.text_value : "";
                const std::uint32_t n = std::uint32_t(std::min<std::size_t>(std::strlen(t), kMaxText));
                escrever(fd, &n, sizeof n);
                escrever(fd, t, n);
            }
        }
    freexl_close(h);
    ::_exit(0);
}

// A cursor over the received bytes. It holds a reference, so the buffer must outlive it; a read
// that would pass the end returns false and moves nothing.
class Leitura
{
public:
    explicit Leitura(const QByteArray& b) : m_b(b) {}
    template <class T> bool ler(T& v)
    {
        if (m_pos + qsizetype(sizeof(T)) > m_b.size())
            return false;
        // Copied rather than cast, because a value after a one-byte kind or a text of odd length
        // is not aligned for its type.
        std::memcpy(&v, m_b.constData() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }
    bool texto(QString& t, std::uint32_t n)
    {
        if (n > std::uint32_t(kMaxText) || m_pos + qsizetype(n) > m_b.size())
            return false;
        t = QString::fromUtf8(m_b.constData() + m_pos, qsizetype(n));
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

} // namespace

QString XlsCell::toText() const
{
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Integer: return QString::number(integer);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    case Kind::Number: return QString::number(number, 'g', 15);
    default: return text;
    }
}

bool XlsCell::toNumber(double& out) const
{
    switch (kind) {
    case Kind::Integer: out = double(integer); return true;
    case Kind::Number: out = number; return std::isfinite(number);
    case Kind::Text: {
        QString t = text.trimmed();
        // A comma marks the decimal part, so dots before it are thousands separators: "1.234,56"
        // becomes "1234.56". Without a comma the dot is the decimal separator, and "1.234" reads
        // as 1.234.
        if (t.contains(QLatin1Char(',')))
            t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        out = t.toDouble(&ok);
        return ok && std::isfinite(out);
    }
    default: return false;
    }
}

XlsReader::XlsReader(const QString& path) : m_path(path)
{
    const QString nome = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path))
        throw XlsError(QStringLiteral("Arquivo %1 não encontrado.").arg(nome));
    // Opened once here, checked, and read by the child through this descriptor (which it
    // inherits): the name is never opened again.
    std::optional<sys::InputFile> arquivo;
    // The optional lets the open file outlive this try block, as the descriptor must still be open
    // when the child is forked.
    try {
        arquivo.emplace(path, kMaxBytesPlanilhaXls);
    } catch (const sys::InputFileError& e) {
        throw XlsError(e.message());
    }
    // The child resolves "self" to its own process, where fork() has kept the same descriptor
    // number.
    const QByteArray local = "/proc/self/fd/" + QByteArray::number(arquivo->file().handle());
    const XlsError ilegivel(QStringLiteral("O arquivo %1 não é uma planilha do Excel (.xls) legível.").arg(nome));
    int fds[2];
    if (::pipe(fds) != 0)
        throw ilegivel;
    const pid_t filho = ::fork();
    if (filho < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw ilegivel;
    }
    if (filho == 0) {
        ::close(fds[0]);
        // Does not return: the child leaves through _exit(), so no destructor or exit handler
        // inherited from the parent runs in it.
        lerNoFilho(local, fds[1]);
    }
    ::close(fds[1]);
    QByteArray dados;
    char buf[65536];
    // The pipe is drained before waiting for the child. The other order could hang: a child with
    // more to send than the pipe holds would block in write() while the parent waited. The end of
    // data is seen because the parent has closed its own writing end.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Tested before appending, so the buffer does not grow past the limit. The child is killed
        // and reaped, leaving no zombie.
        if (dados.size() + n > kMaxBytesCelulasXls) {
            ::kill(filho, SIGKILL);
            ::close(fds[0]);
            while (::waitpid(filho, nullptr, 0) < 0 && errno == EINTR) {
            }
            throw XlsError(QStringLiteral("As células da planilha %1 passam do limite de %2. Nada foi lido.")
                               .arg(nome, sys::describeLimit(kMaxBytesCelulasXls)));
        }
        dados.append(buf, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(filho, &status, 0) < 0 && errno == EINTR) {
    }
    // A crash ends the child by a signal, so WIFEXITED is false and the cells already received are
    // discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw ilegivel;
    Leitura l(dados);
    if (!l.ler(m_rows) || !l.ler(m_columns))
        throw ilegivel;
    m_cells.reserve(std::size_t(m_rows) * m_columns);
    for (std::size_t i = 0; i < std::size_t(m_rows) * m_columns; ++i) {
        std::uint8_t tipo = 0;
        if (!l.ler(tipo))
            throw ilegivel;
        XlsCell c;
        switch (tipo) {
        case FREEXL_CELL_INT:
            c.kind = XlsCell::Kind::Integer;
            if (!l.ler(c.integer))
                throw ilegivel;
            break;
        case FREEXL_CELL_DOUBLE:
            c.kind = XlsCell::Kind::Number;
            if (!l.ler(c.number))
                throw ilegivel;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            c.kind = tipo == FREEXL_CELL_DATE       ? XlsCell::Kind::Date
                     : tipo == FREEXL_CELL_DATETIME ? XlsCell::Kind::DateTime
                     : tipo == FREEXL_CELL_TIME     ? XlsCell::Kind::Time
                                                    : XlsCell::Kind::Text;
            std::uint32_t n = 0;
            if (!l.ler(n) || !l.texto(c.text, n))
                throw ilegivel;
            break;
        }
        // Kinds outside the cases carry no payload in the child either; the cell stays Empty and
        // the cursor remains in step.
        default: break;
        }
        m_cells.push_back(std::move(c));
    }
}

XlsReader::~XlsReader() = default;

XlsCell XlsReader::cell(std::uint32_t row, std::uint16_t column) const
{
    if (row >= m_rows || column >= m_columns)
        return {};
    // With 3 columns, row 2, column 1 is element 2 * 3 + 1 = 7.
    return m_cells[std::size_t(row) * m_columns + column];
}

} // namespace office
