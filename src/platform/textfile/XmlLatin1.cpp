#include "platform/textfile/XmlLatin1.h"

#include "platform/system/PrivateFile.h"
#include "platform/textfile/Writer.h"


#include <algorithm>

#include <stdexcept>

namespace textfile {

XmlElement& XmlElement::set(const QString& attribute, const QString& value)
{
    for (auto& a : m_attributes)
        if (a.first == attribute) {
            a.second = value;
            return *this;
        }
    m_attributes.emplace_back(attribute, value);
    return *this;
}

QString XmlElement::attribute(const QString& attribute) const
{
    for (const auto& a : m_attributes)
        if (a.first == attribute)
            return a.second;
    return {};
}

bool XmlElement::has(const QString& attribute) const
{
    for (const auto& a : m_attributes)
        if (a.first == attribute)
            return true;
    return false;
}

XmlElement& XmlElement::add(const QString& name)
{
    m_children.emplace_back(name);
    return m_children.back();
}

XmlElement& XmlElement::add(XmlElement child)
{
    m_children.push_back(std::move(child));
    return m_children.back();
}

XmlElement* XmlElement::child(const QString& name)
{
    for (auto& c : m_children)
        if (c.name() == name)
            return &c;
    return nullptr;
}

QString xmlEscape(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        // Line breaks and tabs inside a value would be normalised to blanks by a reader.
        case '\n': r += QLatin1String("&#10;"); break;
        case '\r': r += QLatin1String("&#13;"); break;
        case '\t': r += QLatin1String("&#9;"); break;
        default: r += c;
        }
    }
    return r;
}

namespace {
namespace xmllatin1_impl {

void inicio(QString& out, const XmlElement& e, int depth)
{
    out += QString(depth * 2, u' ');
    out += u'<';
    out += e.name();
    for (const auto& [n, v] : e.attributes()) {
        out += u' ';
        out += n;
        out += QLatin1String("=\"");
        out += xmlEscape(v);
        out += u'"';
    }
}

void escrever(QString& out, const XmlElement& e, int depth, const QString& eol)
{
    inicio(out, e, depth);
    if (e.children().empty()) {
        if (e.text().isEmpty()) {
            out += QLatin1String("/>");
        } else {
            out += u'>';
            out += xmlEscape(e.text());
            out += QLatin1String("</");
            out += e.name();
            out += u'>';
        }
        out += eol;
        return;
    }
    out += u'>';
    out += xmlEscape(e.text());
    out += eol;
    for (const auto& c : e.children())
        escrever(out, c, depth + 1, eol);
    out += QString(depth * 2, u' ');
    out += QLatin1String("</");
    out += e.name();
    out += u'>';
    out += eol;
}

} // namespace xmllatin1_impl
} // namespace

QString xmlText(const XmlElement& e, int depth, const QString& eol)
{
    QString out;
    xmllatin1_impl::escrever(out, e, depth, eol);
    return out;
}

QByteArray latin1WithReferences(const QString& text)
{
    QByteArray r;
    r.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (cp < 0x100)
            r += char(cp);
        else
            r += "&#" + QByteArray::number(qulonglong(cp)) + ';';
    }
    return r;
}

XmlLatin1Writer::XmlLatin1Writer(const QString& path, const QString& root,
                                 const std::vector<std::pair<QString, QString>>& rootAttributes)
    : m_path(path), m_root(root), m_file(std::make_unique<sys::PrivateSaveFile>(path))
{
    // The file holds persons' data: its owner's alone from its first byte.
    if (!m_file->open(QIODevice::WriteOnly) || !sys::makePrivate(*m_file))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(path, m_file->errorString())
                                     .toStdString());
    QString inicio = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<")
        + root;
    for (const auto& [n, v] : rootAttributes)
        inicio += u' ' + n + QLatin1String("=\"") + xmlEscape(v) + u'"';
    inicio += QLatin1String(">\r\n");
    put(inicio);
}

XmlLatin1Writer::~XmlLatin1Writer()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void XmlLatin1Writer::put(const QString& text)
{
    const QByteArray bytes = latin1WithReferences(text);
    if (m_file->write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(m_path, m_file->errorString())
                                     .toStdString());
}

void XmlLatin1Writer::write(const XmlElement& child)
{
    put(xmlText(child, 1));
}

void XmlLatin1Writer::commit()
{
    put(QLatin1String("</") + m_root + QLatin1String(">\r\n"));
    if (!m_file->commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(m_path, m_file->errorString())
                                     .toStdString());
}

QString latin1Safe(const QString& text)
{
    // Most texts need nothing: they are returned as they are, without a copy.
    const bool limpo = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() < 0x100);
    });
    if (limpo)
        return text;
    QString r;
    r.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100))
            r += QChar(char16_t(cp));
        else
            r += QLatin1String("&#") + QString::number(qulonglong(cp)) + u';';
    }
    return r;
}

XmlLatin1Lines::XmlLatin1Lines(Writer& w) : m_w(w)
{
    put(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"));
}

void XmlLatin1Lines::put(const QString& text) { m_w.write(latin1Safe(text)); }

void XmlLatin1Lines::open(const XmlElement& start)
{
    QString linha;
    xmllatin1_impl::inicio(linha, start, depth());
    linha += u'>';
    put(linha);
    m_open << start.name();
}

void XmlLatin1Lines::write(const XmlElement& e)
{
    // Values carry their line breaks as references: the element's lines go to the file in
    // one piece, CR LF between them, the writer ending the last.
    QString texto = xmlText(e, depth(), QStringLiteral("\r\n"));
    texto.chop(2);
    put(texto);
}

void XmlLatin1Lines::close()
{
    if (m_open.isEmpty())
        return;
    const QString nome = m_open.takeLast();
    put(QString(depth() * 2, u' ') + QLatin1String("</") + nome + u'>');
}

void XmlLatin1Lines::finish()
{
    while (!m_open.isEmpty())
        close();
}

} // namespace textfile
