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
//
// A document whose root holds large elements (a payroll with every payslip) is streamed
// into a file of a textfile::Output run with XmlLatin1Lines: start tags are opened and
// closed around the elements as their rows pass, and the file is put in place with the
// run's other files, or not at all.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace sys {
class PrivateSaveFile;
}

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

    // The element's text, written escaped between its tags ("<nome>JOAO</nome>"); an
    // element with neither text nor children is written empty ("<nome/>").
    XmlElement& setText(const QString& text)
    {
        m_text = text;
        return *this;
    }
    const QString& text() const { return m_text; }

private:
    QString m_name;
    QString m_text;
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
    std::unique_ptr<sys::PrivateSaveFile> m_file;
};

class Writer;

// A text whose characters outside Latin-1, and the C1 controls, are character references:
// what is left has the same bytes in Latin-1 and in Windows-1252, so a textfile::Writer
// writes it as Latin-1.
QString latin1Safe(const QString& text);

// The same declaration and indentation written line by line into a textfile::Writer
// (lineLength 0): open() writes an element's start tag (its attributes, not its children or
// text) and goes one level in; close() writes the end tag of the last one opened; write()
// writes a whole element at the current level. finish() closes whatever is open.
class XmlLatin1Lines
{
public:
    explicit XmlLatin1Lines(Writer& w);

    void open(const XmlElement& start);
    void open(const QString& name) { open(XmlElement(name)); }
    void write(const XmlElement& e);
    void close();
    void finish();
    int depth() const { return int(m_open.size()); }

private:
    void put(const QString& text);

    Writer& m_w;
    QStringList m_open;
};

} // namespace textfile
