#pragma once
// A small element tree of an XML part, kept with its prefixed names as
// written (no namespace processing), so that a part read and written back
// keeps every prefix and declaration. Only elements and text are kept:
// comments and processing instructions inside a part are dropped, and a
// document type declaration is refused (no entity can expand).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

#include <functional>
#include <vector>

namespace office {

struct XmlLimits
{
    int maxDepth = 256;
    int maxNodes = 4'000'000;
    // A part larger than this is refused before it is parsed: its tree takes about fourteen times
    // its size in memory. 8 MiB is several times the text of the longest document a template
    // holds (pictures are parts of their own and are never parsed).
    qint64 maxBytes = qint64(8) << 20;
};

struct XmlNode
{
    bool isText = false;
    QString name;                  // element: its qualified name ("w:p")
    QXmlStreamAttributes attributes;
    QString text;                  // text node: its characters
    std::vector<XmlNode> children;

    static XmlNode element(const QString& name) { XmlNode n; n.name = name; return n; }
    static XmlNode textNode(const QString& text) { XmlNode n; n.isText = true; n.text = text; return n; }

    QString attribute(const QString& name) const { return attributes.value(name).toString(); }
    void setAttribute(const QString& name, const QString& value);
    // The first child element named `name`, or null.
    XmlNode* child(const QString& name);
    const XmlNode* child(const QString& name) const;
    // Every text below this node, in order.
    QString allText() const;
};

// Parses a part; throws PackageError (with `part` in the message) when it is
// not well-formed XML or exceeds the limits. The root is a synthetic node
// whose children are the part's top-level element.
XmlNode parseXml(const QByteArray& bytes, const QString& part, XmlLimits limits = {});

// Writes a node (and its children) to an open stream writer.
void writeXmlNode(QXmlStreamWriter& writer, const XmlNode& node);
// The whole part: the XML declaration and the root's children.
QByteArray serializeXml(const XmlNode& root);

// Visits every element below `node` (depth first, parents before children).
void forEachElement(XmlNode& node, const std::function<void(XmlNode&)>& visit);

} // namespace office
