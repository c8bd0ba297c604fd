#pragma once
// XML files in ISO-8859-1 for the bodies that still read that encoding (the pension
// institute's registry, the state court's exports): a declaration with the encoding and
// standalone="yes", nodes indented, one root whose children are written as they are
// completed, so the memory of a run holds one record element at a time.
//
//   textfile::XmlLatin1Writer w(caminho, QStringLiteral("ns2:siprev"),
//                               {{QStringLiteral("xmlns:ns2"), uri}});
//   textfile::XmlElement ente(QStringLiteral("ente"));
//   ente.set(QStringLiteral("cnpj"), cnpj);
//   w.write(ente);
//   ...
//   w.commit();  // the file appears complete under its name, or not at all
//
// Text is encoded at the end, character by character: a character outside Latin-1 is
// written as a character reference ("&#8364;"), so nothing is lost or replaced.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QSaveFile;

namespace textfile {

class XmlElement
{
public:
    explicit XmlElement(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    // Sets an attribute; a new one goes after the others, an existing one keeps its place.
    XmlElement& set(const QString& attribute, const QString& value);
    // The attribute's value; empty when absent.
    QString attribute(const QString& attribute) const;
    bool has(const QString& attribute) const;
    const std::vector<std::pair<QString, QString>>& attributes() const { return m_attributes; }

    // A new last child, returned for filling.
    XmlElement& add(const QString& name);
    XmlElement& add(XmlElement child);
    const std::vector<XmlElement>& children() const { return m_children; }
    // The first child of that name; null when none.
    XmlElement* child(const QString& name);

private:
    QString m_name;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<XmlElement> m_children;
};

// The element as indented text at `depth` (each level two blanks), lines ended by `eol`.
QString xmlText(const XmlElement& e, int depth = 0, const QString& eol = QStringLiteral("\r\n"));
// A text escaped for an attribute value (&, <, >, ").
QString xmlEscape(const QString& text);
// Latin-1 bytes of the text; a character outside it becomes "&#N;" (N its code point).
QByteArray latin1WithReferences(const QString& text);

class XmlLatin1Writer
{
public:
    // Opens the file (in its folder, under a temporary name) and writes the declaration
    // and the root's start tag. std::runtime_error naming the file when it cannot.
    XmlLatin1Writer(const QString& path, const QString& root,
                    const std::vector<std::pair<QString, QString>>& rootAttributes = {});
    ~XmlLatin1Writer();
    XmlLatin1Writer(const XmlLatin1Writer&) = delete;
    XmlLatin1Writer& operator=(const XmlLatin1Writer&) = delete;

    // Writes one child of the root. std::runtime_error naming the file when the disk refuses.
    void write(const XmlElement& child);
    // Closes the root and puts the file in place (replacing an earlier one).
    // std::runtime_error naming the file when it cannot. Without commit() nothing is left.
    void commit();

    const QString& path() const { return m_path; }

private:
    void put(const QString& text);

    QString m_path;
    QString m_root;
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace textfile
