#include "platform/textfile/Reader.h"

#include "platform/system/Cp1252.h"
#include "platform/system/InputFile.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <limits>

namespace textfile {

QString Line::field(int start, int width) const
{
    if (start < 1 || width <= 0 || start > text.size())
        return {};
    return text.mid(start - 1, width);
}

QString LineBytes::field(int start, int width) const
{
    const QByteArrayView b = raw(start, width);
    QString s;
    if (!b.isEmpty())
        sys::fromCp1252(b.data(), b.size(), s);
    return s;
}

// ------------------------------------------------------------------ Reader

Reader::Reader(const QString& path, qint64 maxBytes, int maxLineLength)
    : m_path(path), m_maxBytes(maxBytes), m_maxLineLength(maxLineLength)
{
    try {
        m_device = sys::InputFile(path, maxBytes).release();
    } catch (const sys::InputFileError& e) {
        throw Error(e.message());
    }
}

Reader Reader::fromBytes(const QByteArray& bytes, int maxLineLength)
{
    Reader r;
    r.m_maxLineLength = maxLineLength;
    auto b = std::make_unique<QBuffer>();
    b->setData(bytes);
    b->open(QIODevice::ReadOnly);
    r.m_device = std::move(b);
    return r;
}

Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

namespace {
// The block read at a time: well under the allocator's threshold for separate mappings, and
// allocated once for the whole reading anyway.
constexpr qsizetype kBlock = 64 * 1024;
} // namespace

bool Reader::fill()
{
    if (m_buffer.size() < kBlock)
        m_buffer.resize(kBlock);
    qint64 want = kBlock;
    // One byte beyond the limit tells a file that grew past it; no more is read.
    if (m_maxBytes > 0)
        want = std::min<qint64>(want, m_maxBytes + 1 - m_read);
    qint64 n = 0;
    if (want > 0) {
        n = m_device->read(m_buffer.data(), want);
        if (n < 0)
            throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(m_path, m_device->errorString()));
    }
    m_read += n;
    if (m_maxBytes > 0 && m_read > m_maxBytes)
        throw Error(QStringLiteral("O arquivo \"%1\" cresceu além do limite de %2 enquanto era lido. Nada foi lido.")
                        .arg(m_path, sys::describeLimit(m_maxBytes)));
    m_pos = 0;
    m_end = qsizetype(n);
    return n > 0;
}

void Reader::lineTooLong() const
{
    const QString onde = m_path.isEmpty() ? QString() : QStringLiteral(" do arquivo \"%1\"").arg(m_path);
    throw Error(QStringLiteral("Linha %1%2: tem mais de %3 caracteres, o limite de uma linha deste tipo de "
                               "arquivo. Nada foi lido.")
                    .arg(m_number + 1)
                    .arg(onde, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_maxLineLength)));
}

bool Reader::nextBytes(const char*& data, qsizetype& size)
{
    if (!m_device)
        return false;
    // A line within one block is given where it lies; one that runs across blocks is put
    // together in m_long, which keeps its room for the next such line. Either way no more than
    // the limit, its CR and the block are held, however long the line.
    const qsizetype teto = qsizetype(m_maxLineLength) + 1; // the limit and a CR before the LF
    bool juntando = false;
    bool algum = false;
    bool fim = false;
    for (;;) {
        if (m_pos == m_end && !fill())
            break;
        algum = true;
        const char* inicio = m_buffer.constData() + m_pos;
        const qsizetype resta = m_end - m_pos;
        const auto* lf = static_cast<const char*>(std::memchr(inicio, '\n', size_t(resta)));
        const qsizetype n = lf ? qsizetype(lf - inicio) : resta;
        m_pos += lf ? n + 1 : n;
        if (lf && !juntando) {
            data = inicio;
            size = n;
            fim = true;
            break;
        }
        if (!juntando) {
            m_long.resize(0);
            juntando = true;
        }
        if (m_long.size() + n > teto)
            lineTooLong();
        m_long.append(inicio, n);
        if (lf) {
            fim = true;
            break;
        }
    }
    if (!algum)
        return false;
    if (juntando) {
        data = m_long.constData();
        size = m_long.size();
    }
    if (fim && size > 0 && data[size - 1] == '\r')
        --size;
    if (size > m_maxLineLength)
        lineTooLong();
    ++m_number;
    return true;
}

bool Reader::next(Line& line)
{
    const char* data = nullptr;
    qsizetype size = 0;
    if (!nextBytes(data, size))
        return false;
    line.number = m_number;
    if (size > 0)
        sys::fromCp1252(data, size, line.text);
    else if (!line.text.isEmpty())
        line.text.resize(0); // its room kept for the next line
    return true;
}

bool Reader::next(LineBytes& line)
{
    const char* data = nullptr;
    qsizetype size = 0;
    if (!nextBytes(data, size))
        return false;
    line.number = m_number;
    line.bytes = QByteArrayView(data, size);
    return true;
}

qint64 Reader::size() const
{
    return m_device ? m_device->size() : 0;
}

void Reader::rewind()
{
    if (m_device && !m_device->seek(0))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\" de novo.").arg(m_path));
    m_number = 0;
    m_pos = m_end = 0;
    m_read = 0;
}

qint64 Reader::countLines()
{
    rewind();
    const char* data = nullptr;
    qsizetype size = 0;
    qint64 n = 0;
    while (nextBytes(data, size))
        ++n;
    rewind();
    return n;
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes, int maxLineLength)
{
    QByteArray bytes;
    try {
        bytes = sys::readInputFile(path, maxBytes);
    } catch (const sys::InputFileError& e) {
        throw Error(e.message());
    }
    qint64 linha = 1;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool fim = i == bytes.size() || bytes.at(i) == '\n' || bytes.at(i) == '\r';
        if (!fim)
            continue;
        if (i - inicio > maxLineLength)
            throw Error(QStringLiteral("Linha %1 do arquivo \"%2\": tem mais de %3 caracteres, o limite de uma linha "
                                       "deste tipo de arquivo. Nada foi lido.")
                            .arg(linha)
                            .arg(path, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(maxLineLength)));
        if (i < bytes.size() && !(bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n'))
            ++linha;
        inicio = i + 1;
    }
    return bytes;
}

// ------------------------------------------------------------------ LineErrors

void LineErrors::add(qint64 line, const QString& message)
{
    if (m_count++ < kShown)
        m_messages << QStringLiteral("Linha %1: %2").arg(line).arg(message);
}

bool AmountTotal::add(qint64 line, sys::Currency amount, LineErrors& errors)
{
    const std::int64_t raw = amount.raw();
    std::int64_t total = 0;
    if (raw == std::numeric_limits<std::int64_t>::min() || __builtin_add_overflow(m_raw, raw < 0 ? -raw : raw, &total)) {
        errors.add(line, QStringLiteral("valor fora do limite: com ele a soma dos valores do arquivo passa do maior "
                                        "valor que o sistema comporta"));
        return false;
    }
    m_raw = total;
    return true;
}

QString moreLines(qint64 more, QStringView what)
{
    return QStringLiteral("… e mais %1 %2 %3")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(more),
             more == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), what);
}

QString moreLinesWithErrors(qint64 more)
{
    return moreLines(more, u"com erro");
}

QString LineErrors::text() const
{
    QString t = m_messages.join(u'\r');
    const qint64 mais = m_count - m_messages.size();
    if (mais > 0)
        t += u'\r' + moreLinesWithErrors(mais);
    return t;
}

void BadLinesReport::add(const QStringList& lines)
{
    if (!lines.isEmpty() && keeps(lines.size()))
        m_lines << lines;
}

void BadLinesReport::add(const QString& line)
{
    if (keeps(1))
        m_lines << line;
}

bool BadLinesReport::keeps(qsizetype n)
{
    ++m_count;
    if (m_counted == 0 && m_lines.size() + n <= m_maxLines)
        return true;
    ++m_counted;
    return false;
}

QStringList BadLinesReport::lines() const
{
    QStringList l = m_lines;
    if (m_counted > 0)
        l << moreLines(m_counted, m_what);
    return l;
}

// ------------------------------------------------------------------ field readers

std::optional<qint64> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<sys::Currency> centsAmount(const QString& text)
{
    const std::optional<qint64> n = wholeNumber(text);
    // Eighteen digits fit a whole number but not every one fits the money type (17 nines of
    // cents do not): such an amount is the line's error, like any other bad amount.
    if (!n || *n > std::numeric_limits<std::int64_t>::max() / 100)
        return std::nullopt;
    return sys::Currency::fromCents(*n);
}

std::optional<QDate> dateField(const QString& text, DateForm form)
{
    const QString t = text.trimmed();
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    QDate d;
    switch (form) {
    case DateForm::DDMMYYYY:
        if (t.size() == 8)
            d = QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
        break;
    case DateForm::DDMMYY:
        // Two-digit years as the program has always read them: 00-49 this century, 50-99 the last.
        if (t.size() == 6) {
            const int yy = t.mid(4, 2).toInt();
            d = QDate(yy < 50 ? 2000 + yy : 1900 + yy, t.mid(2, 2).toInt(), t.left(2).toInt());
        }
        break;
    case DateForm::YYYYMMDD:
        if (t.size() == 8)
            d = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
        break;
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// ------------------------------------------------------------------ delimited lines

QStringList splitDelimited(const QString& line, QChar delimiter, QChar quote)
{
    const auto branco = [](QChar c) { return c.unicode() <= 0x20; };
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto pularBrancos = [&] {
        while (i < n && branco(line.at(i)))
            ++i;
    };
    QStringList campos;
    pularBrancos();
    while (i < n) {
        QString campo;
        if (line.at(i) == quote) {
            ++i;
            for (;;) {
                const qsizetype fecha = line.indexOf(quote, i);
                if (fecha < 0) {
                    // Never closed: the rest of the line.
                    campo += QStringView(line).mid(i);
                    i = n;
                    break;
                }
                campo += QStringView(line).mid(i, fecha - i);
                i = fecha + 1;
                if (i < n && line.at(i) == quote) {
                    campo += quote;
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            const qsizetype inicio = i;
            while (i < n && !branco(line.at(i)) && line.at(i) != delimiter)
                ++i;
            campo = line.mid(inicio, i - inicio);
        }
        campos << campo;
        pularBrancos();
        if (i < n && line.at(i) == delimiter) {
            if (i + 1 == n)
                campos << QString();
            ++i;
            pularBrancos();
        }
    }
    return campos;
}

} // namespace textfile
