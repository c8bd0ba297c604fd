#include "platform/system/IniFile.h"

#include "platform/system/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace sys {

namespace {
namespace ini_impl {

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace ini_impl
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::Line IniFile::parse(const QString& raw)
{
    Line line;
    line.raw = raw;
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return line;
    if (t.startsWith(u'[')) {
        const int close = t.indexOf(u']');
        if (close > 0) {
            line.isSection = true;
            line.section = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const int eq = t.indexOf(u'=');
    if (eq > 0) {
        line.isKey = true;
        line.key = t.left(eq).trimmed();
    }
    return line;
}

bool IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(m_path, f.errorString()).toStdString());
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    m_utf8 = !utf8.hasError();
    if (!m_utf8)
        text = fromCp1252(bytes);

    m_eol = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    m_finalEol = text.isEmpty() || text.endsWith(u'\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList raws = text.split(u'\n');
    if (m_finalEol && !raws.isEmpty())
        raws.removeLast();
    QString section;
    for (const QString& raw : raws) {
        Line line = parse(raw);
        if (line.isSection)
            section = line.section;
        else
            line.section = section;
        m_lines.push_back(std::move(line));
    }
    return true;
}

QString IniFile::text() const
{
    QString out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        if (i + 1 < m_lines.size() || m_finalEol)
            out += m_eol;
    }
    return out;
}

void IniFile::save() const
{
    const QString t = text();
    QByteArray bytes;
    if (m_utf8) {
        bytes = t.toUtf8();
    } else {
        auto exact = toCp1252Exact(t);
        // A value with no Windows-1252 form would be lost: write the file as UTF-8.
        bytes = exact ? *exact : t.toUtf8();
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(m_path, f.errorString()).toStdString());
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.isKey && ini_impl::same(l.section, section) && ini_impl::same(l.key, key))
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(const QString& section) const
{
    int end = -1;
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.isSection) {
            inSection = ini_impl::same(l.section, section);
            if (inSection)
                end = int(i) + 1;
            continue;
        }
        if (inSection && !l.raw.trimmed().isEmpty())
            end = int(i) + 1;
    }
    return end;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    const QString& raw = m_lines[size_t(i)].raw;
    return ini_impl::unquote(raw.mid(raw.indexOf(u'=') + 1));
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString raw = key + u'=' + value;
    const int i = findKey(section, key);
    if (i >= 0) {
        // Keep the key's spelling as the file has it.
        const QString& old = m_lines[size_t(i)].raw;
        m_lines[size_t(i)].raw = old.left(old.indexOf(u'=') + 1) + value;
        return;
    }
    Line line = parse(raw);
    line.section = section;
    int end = sectionEnd(section);
    if (end < 0) {
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.push_back(parse(QString()));
        Line header = parse(u'[' + section + u']');
        m_lines.push_back(header);
        m_lines.back().section = section;
        m_lines.push_back(line);
        return;
    }
    m_lines.insert(m_lines.begin() + end, line);
}

bool IniFile::remove(const QString& section, const QString& key)
{
    const int i = findKey(section, key);
    if (i < 0)
        return false;
    m_lines.erase(m_lines.begin() + i);
    return true;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isSection && !out.contains(l.section, Qt::CaseInsensitive))
            out.append(l.section);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isKey && ini_impl::same(l.section, section) && !out.contains(l.key, Qt::CaseInsensitive))
            out.append(l.key);
    return out;
}

QString readIniValue(const QString& file, const QString& section, const QString& key)
{
    IniFile ini(file);
    if (!ini.load())
        return {};
    return ini.value(section, key, QString());
}

} // namespace sys
