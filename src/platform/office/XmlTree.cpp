/*
 * Turns XML bytes into a tree of XmlNode values and writes such a tree back. parseXml() runs a
 * stream reader under size, token and depth limits and hangs what it finds below a nameless root;
 * serializeXml() skips that root and writes its children through writeXmlNode(). The searching and
 * visiting functions work on the same tree by recursion, so the depth limit applied while parsing
 * also bounds their stack use on a parsed tree.
 */
#include "platform/office/XmlTree.h"

#include "platform/office/ZipPackage.h"

#include <QBuffer>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace office {

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    // An existing attribute is replaced at its position, which keeps the order it will be written
    // in; a new one goes to the end.
    for (auto& a : attributes) {
        if (a.qualifiedName() == name) {
            a = QXmlStreamAttribute(name, value);
            return;
        }
    }
    attributes.append(name, value);
}

XmlNode* XmlNode::child(const QString& name)
{
    // Looks at direct children. The pointer leads into the vector, so adding or removing children
    // can invalidate it.
    for (auto& c : children)
        if (!c.isText && c.name == name)
            return &c;
    return nullptr;
}

const XmlNode* XmlNode::child(const QString& name) const
{
    // The cast lets both overloads share one search, which changes nothing; the result is const
    // again.
    return const_cast<XmlNode*>(this)->child(name);
}

QString XmlNode::allText() const
{
    if (isText)
        return text;
    // For <p>a<b>c</b>d</p> the result is "acd".
    QString out;
    for (const auto& c : children)
        out += c.allText();
    return out;
}

XmlNode parseXml(const QByteArray& bytes, const QString& part, XmlLimits limits)
{
    if (bytes.size() > limits.maxBytes) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // With the default limit, a part of 9 MiB is reported as 9.437.184 bytes against 8 MB
        // (8.388.608 bytes).
        throw PackageError(QStringLiteral("A parte \"%1\" do documento tem %2 bytes de XML; o limite é de %3 MB (%4 bytes).")
                               .arg(part, br.toString(qint64(bytes.size())))
                               .arg(limits.maxBytes >> 20)
                               .arg(br.toString(limits.maxBytes)));
    }
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    XmlNode root;
    // The open elements, outermost first, above the synthetic root. The pointers stay valid
    // because only the innermost element's children vector grows, and that vector holds no element
    // still on the stack.
    std::vector<XmlNode*> stack{&root};
    int nodes = 0;
    auto bad = [&](const QString& why) {
        return PackageError(QStringLiteral("A parte \"%1\" do documento é inválida: %2.").arg(part, why));
    };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Counts reader tokens, not tree nodes: <a>x</a> costs five, with the start and end of the
        // document.
        if (++nodes > limits.maxNodes)
            throw bad(QStringLiteral("elementos demais"));
        switch (token) {
        case QXmlStreamReader::DTD:
            throw bad(QStringLiteral("declaração de tipo de documento não é aceita"));
        case QXmlStreamReader::StartElement: {
            // The root takes one place, so with maxDepth 256 an element at level 256 is accepted
            // and one at level 257 refused.
            if (int(stack.size()) > limits.maxDepth)
                throw bad(QStringLiteral("aninhamento profundo demais"));
            XmlNode node = XmlNode::element(reader.qualifiedName().toString());
            node.attributes = reader.attributes();
            // Namespace declarations come as declarations, not attributes.
            for (const auto& d : reader.namespaceDeclarations()) {
                const QString prefix = d.prefix().toString();
                node.attributes.append(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                                       d.namespaceUri().toString());
            }
            stack.back()->children.push_back(std::move(node));
            stack.push_back(&stack.back()->children.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the top-level element, such as a line break after the declaration, is
            // dropped.
            if (stack.size() > 1) {
                auto& siblings = stack.back()->children;
                // A comment or CDATA boundary splits text into several tokens. Joining them leaves
                // one text node: "a<!-- x -->b" becomes "ab".
                if (!siblings.empty() && siblings.back().isText)
                    siblings.back().text += reader.text();
                else
                    siblings.push_back(XmlNode::textNode(reader.text().toString()));
            }
            break;
        case QXmlStreamReader::EntityReference:
            throw bad(QStringLiteral("entidade não declarada"));
        default:
            break;
        }
    }
    // An error also ends the loop, so without this test a truncated part would return as a partial
    // tree.
    if (reader.hasError())
        throw bad(reader.errorString());
    if (root.children.empty())
        throw bad(QStringLiteral("parte vazia"));
    return root;
}

void writeXmlNode(QXmlStreamWriter& writer, const XmlNode& node)
{
    // The writer escapes the characters, as node.text holds them unescaped.
    if (node.isText) {
        writer.writeCharacters(node.text);
        return;
    }
    writer.writeStartElement(node.name);
    for (const auto& a : node.attributes)
        writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    for (const auto& c : node.children)
        writeXmlNode(writer, c);
    writer.writeEndElement();
}

QByteArray serializeXml(const XmlNode& root)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    for (const auto& c : root.children)
        writeXmlNode(writer, c);
    writer.writeEndDocument();
    return out;
}

void forEachElement(XmlNode& node, const std::function<void(XmlNode&)>& visit)
{
    for (auto& c : node.children) {
        if (c.isText)
            continue;
        // The visitor runs before the descent, so it may change the children of the element it is
        // given and the new ones are visited. It must not add or remove siblings, which would
        // invalidate this loop.
        visit(c);
        forEachElement(c, visit);
    }
}

} // namespace office
