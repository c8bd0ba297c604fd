#include "platform/office/MailMerge.h"

#include "platform/office/XmlTree.h"
#include "platform/system/InputFile.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace office {

namespace {

const QString kPageBreakStyle = QStringLiteral("ZzMalaQuebra");

// ------------------------------------------------------------- values

// Looks a field's value up in a row, ignoring letter case.
class RowValues
{
public:
    RowValues(const QStringList& columns) : m_columns(columns)
    {
        for (int i = 0; i < columns.size(); ++i)
            m_index.insert(columns.at(i).trimmed().toUpper(), i);
    }
    bool has(const QString& field) const { return m_index.contains(field.trimmed().toUpper()); }
    QString value(const QStringList& row, const QString& field) const
    {
        const int i = m_index.value(field.trimmed().toUpper(), -1);
        return i >= 0 && i < row.size() ? row.at(i) : QString();
    }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
};

QStringList valueLines(const QString& value)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return value.split(breaks);
}

// The field a MERGEFIELD instruction names, or nothing for another field.
std::optional<QString> mergeFieldName(const QString& instruction)
{
    static const QRegularExpression re(QStringLiteral("^\\s*MERGEFIELD\\s+(?:\"([^\"]*)\"|([^\\s\\\\]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(instruction);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
    if (name.trimmed().isEmpty())
        return std::nullopt;
    return name.trimmed();
}

// What a pass over a part does with each field: list its name, or put a value in.
struct FieldPass
{
    QStringList* names = nullptr;                       // collecting
    std::function<QString(const QString&)> value;       // merging
    void note(const QString& name) const
    {
        if (names && !names->contains(name, Qt::CaseInsensitive))
            names->append(name);
    }
};

// ------------------------------------------------------------- .docx

QString fldCharType(const XmlNode& run)
{
    if (run.isText || run.name != u"w:r")
        return {};
    if (const XmlNode* c = run.child(QStringLiteral("w:fldChar")))
        return c->attribute(QStringLiteral("w:fldCharType"));
    return {};
}

QString instrText(const XmlNode& run)
{
    QString out;
    for (const auto& c : run.children)
        if (!c.isText && c.name == u"w:instrText")
            out += c.allText();
    return out;
}

// Runs holding `value` with the formatting of `model` (a run), line breaks kept.
std::vector<XmlNode> docxRuns(const XmlNode* model, const QString& value)
{
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    if (model) {
        for (const auto& a : model->attributes)
            run.attributes.append(a);
        if (const XmlNode* rPr = model->child(QStringLiteral("w:rPr")))
            run.children.push_back(*rPr);
    }
    const QStringList lines = valueLines(value);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run.children.push_back(XmlNode::element(QStringLiteral("w:br")));
        XmlNode t = XmlNode::element(QStringLiteral("w:t"));
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.children.push_back(XmlNode::textNode(lines.at(i)));
        run.children.push_back(std::move(t));
    }
    return {std::move(run)};
}

const XmlNode* firstTextRun(const std::vector<XmlNode>& nodes, std::size_t from, std::size_t to)
{
    for (std::size_t k = from; k < to && k < nodes.size(); ++k) {
        const XmlNode& n = nodes[k];
        if (!n.isText && n.name == u"w:r" && n.child(QStringLiteral("w:t")))
            return &n;
    }
    return nullptr;
}

void docxFields(XmlNode& parent, const FieldPass& pass)
{
    auto& kids = parent.children;
    for (std::size_t i = 0; i < kids.size();) {
        XmlNode& n = kids[i];
        if (n.isText) {
            ++i;
            continue;
        }
        if (n.name == u"w:fldSimple") {
            if (const auto name = mergeFieldName(n.attribute(QStringLiteral("w:instr")))) {
                pass.note(*name);
                if (pass.value) {
                    const XmlNode* model = firstTextRun(n.children, 0, n.children.size());
                    if (!model)
                        model = n.child(QStringLiteral("w:r"));
                    auto runs = docxRuns(model, pass.value(*name));
                    kids.erase(kids.begin() + std::ptrdiff_t(i));
                    kids.insert(kids.begin() + std::ptrdiff_t(i), runs.begin(), runs.end());
                    i += runs.size();
                    continue;
                }
            }
            docxFields(n, pass);
            ++i;
            continue;
        }
        if (fldCharType(n) == u"begin") {
            int depth = 0;
            std::size_t separate = 0, end = 0;
            bool found = false;
            QString instruction;
            for (std::size_t j = i; j < kids.size(); ++j) {
                const QString type = fldCharType(kids[j]);
                if (type == u"begin")
                    ++depth;
                if (depth == 1 && separate == 0)
                    instruction += instrText(kids[j]);
                if (type == u"separate" && depth == 1)
                    separate = j;
                if (type == u"end" && --depth == 0) {
                    end = j;
                    found = true;
                    break;
                }
            }
            const auto name = found ? mergeFieldName(instruction) : std::nullopt;
            if (!name) {
                ++i; // another field, or one that ends outside this element: left as it is
                continue;
            }
            pass.note(*name);
            if (!pass.value) {
                i = end + 1;
                continue;
            }
            const XmlNode* model = separate ? firstTextRun(kids, separate + 1, end) : nullptr;
            if (!model)
                model = &kids[i];
            auto runs = docxRuns(model, pass.value(*name));
            kids.erase(kids.begin() + std::ptrdiff_t(i), kids.begin() + std::ptrdiff_t(end) + 1);
            kids.insert(kids.begin() + std::ptrdiff_t(i), runs.begin(), runs.end());
            i += runs.size();
            continue;
        }
        docxFields(n, pass);
        ++i;
    }
}

// ------------------------------------------------------------- .odt

void odtFields(XmlNode& parent, const FieldPass& pass)
{
    auto& kids = parent.children;
    for (std::size_t i = 0; i < kids.size();) {
        XmlNode& n = kids[i];
        if (n.isText) {
            ++i;
            continue;
        }
        if (n.name == u"text:database-display") {
            const QString name = n.attribute(QStringLiteral("text:column-name")).trimmed();
            if (!name.isEmpty()) {
                pass.note(name);
                if (pass.value) {
                    std::vector<XmlNode> parts;
                    const QStringList lines = valueLines(pass.value(name));
                    for (int k = 0; k < lines.size(); ++k) {
                        if (k > 0)
                            parts.push_back(XmlNode::element(QStringLiteral("text:line-break")));
                        if (!lines.at(k).isEmpty())
                            parts.push_back(XmlNode::textNode(lines.at(k)));
                    }
                    kids.erase(kids.begin() + std::ptrdiff_t(i));
                    kids.insert(kids.begin() + std::ptrdiff_t(i), parts.begin(), parts.end());
                    i += parts.size();
                    continue;
                }
            }
            ++i;
            continue;
        }
        if (pass.value && (n.name == u"text:database-next" || n.name == u"text:database-row-select")) {
            // Row stepping belongs to the word processor's own merge; each copy here is one row.
            kids.erase(kids.begin() + std::ptrdiff_t(i));
            continue;
        }
        odtFields(n, pass);
        ++i;
    }
}

XmlNode* path(XmlNode& root, std::initializer_list<const char*> names)
{
    XmlNode* n = &root;
    for (const char* name : names) {
        n = n->child(QString::fromLatin1(name));
        if (!n)
            return nullptr;
    }
    return n;
}

const XmlNode* path(const XmlNode& root, std::initializer_list<const char*> names)
{
    const XmlNode* n = &root;
    for (const char* name : names) {
        n = n->child(QString::fromLatin1(name));
        if (!n)
            return nullptr;
    }
    return n;
}

QString parentFolder(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
QString resolveTarget(const QString& base, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = (base + target).split(u'/');
    QStringList out;
    for (const auto& p : parts) {
        if (p == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (p != u"." && !p.isEmpty()) {
            out.append(p);
        }
    }
    return out.join(u'/');
}

void writeFile(const QString& filePath, const QByteArray& bytes)
{
    QFile f(filePath);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw PackageError(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\".").arg(filePath));
}

// Drops what must stay unique in a document (bookmarks, paragraph ids) and
// renumbers drawing ids, so that the copies do not clash.
void makeCopyUnique(XmlNode& node, int& drawingId)
{
    auto& kids = node.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [](const XmlNode& k) {
                                  return !k.isText && (k.name == u"w:bookmarkStart" || k.name == u"w:bookmarkEnd");
                              }),
               kids.end());
    for (auto& e : kids) {
        if (e.isText)
            continue;
        for (qsizetype a = e.attributes.size() - 1; a >= 0; --a) {
            const QString q = e.attributes.at(a).qualifiedName().toString();
            if (q == u"w14:paraId" || q == u"w14:textId")
                e.attributes.remove(a);
        }
        if (e.name == u"wp:docPr")
            e.setAttribute(QStringLiteral("id"), QString::number(++drawingId));
        makeCopyUnique(e, drawingId);
    }
}

} // namespace

// ------------------------------------------------------------- rows

namespace {

// Inside the rows' text a value ends at kValueEnd, and a line break of a value is kept as
// kLineBreak (a line of the text is a row). Neither character is ever decoded from a data file.
constexpr char16_t kValueEnd = 0xFFFF;
constexpr char16_t kLineBreak = 0xFFFE;
constexpr char16_t kReplacement = 0xFFFD;

// The rows of a data file: `path` names it in the messages (empty: data without a name).
MergeRows readRows(QIODevice& device, CsvLimits limits, const QStringList& keep, const QString& path)
{
    CsvReader reader(device, limits);
    MergeRows data;
    QStringList header, record;
    if (!reader.next(header))
        throw CsvError(QStringLiteral("O arquivo de dados está vazio."));
    std::vector<qsizetype> kept;
    for (qsizetype i = 0; i < header.size(); ++i) {
        header[i] = header[i].trimmed();
        if (keep.isEmpty() || keep.contains(header[i], Qt::CaseInsensitive)) {
            kept.push_back(i);
            data.columns.append(header[i]);
        }
    }
    // The rows never hold more characters than the file has bytes (each value at least its
    // separator or line end, one byte a character): that room is taken at once, so the text
    // never grows step by step, holding two copies at the last step.
    if (!device.isSequential() && device.size() > 0)
        data.reserve(qsizetype(std::min<qint64>(device.size(), limits.maxFileBytes)) + 1);
    QStringList row;
    while (reader.next(record)) {
        if (record.size() == 1 && record.first().isEmpty())
            continue;
        if (record.size() != header.size())
            throw CsvError(QStringLiteral("Arquivo de dados inválido na linha %1: %2 colunas, o cabeçalho tem %3.")
                               .arg(reader.line())
                               .arg(record.size())
                               .arg(header.size()));
        if (data.size() >= limits.maxRows) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            const QString file = path.isEmpty() ? QStringLiteral("O arquivo de dados")
                                                : QStringLiteral("O arquivo de dados \"%1\"").arg(path);
            throw CsvError(QStringLiteral("%1 tem mais de %2 registros, o limite da mala direta. Nada foi mesclado.")
                               .arg(file, br.toString(qint64(limits.maxRows))));
        }
        if (keep.isEmpty()) {
            data.append(record);
            continue;
        }
        row.clear();
        for (qsizetype i : kept)
            row.append(record.at(i));
        data.append(row);
    }
    data.squeeze();
    return data;
}

} // namespace

void MergeRows::append(const QStringList& values)
{
    m_line.resize(0);   // its room kept for the next row
    for (qsizetype v = 0; v < values.size(); ++v) {
        if (v > 0)
            m_line.append(QChar(kValueEnd));
        const qsizetype from = m_line.size();
        m_line.append(values.at(v));
        char16_t* c = reinterpret_cast<char16_t*>(m_line.data());
        for (qsizetype k = from; k < m_line.size(); ++k) {
            if (c[k] == u'\n')
                c[k] = kLineBreak;
            else if (c[k] == kLineBreak || c[k] == kValueEnd)
                c[k] = kReplacement;
        }
    }
    m_rows.append(m_line);
}

QStringList MergeRows::row(qsizetype i) const
{
    const QString line = m_rows.at(i);
    QStringList values;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = line.indexOf(QChar(kValueEnd), from);
        QString value = line.mid(from, (end < 0 ? line.size() : end) - from);
        value.replace(QChar(kLineBreak), QChar(u'\n'));
        values.append(std::move(value));
        if (end < 0)
            break;
        from = end + 1;
    }
    return values;
}

MergeRows readMergeRows(QIODevice& device, CsvLimits limits, const QStringList& keep)
{
    return readRows(device, limits, keep, QString());
}

MergeRows readMergeRowsFile(const QString& path, CsvLimits limits, const QStringList& keep)
{
    // Opened once: an ordinary file (never waiting on a FIFO) within the data's limit.
    std::optional<sys::InputFile> f;
    try {
        f.emplace(path, limits.maxFileBytes);
    } catch (const sys::InputFileError& e) {
        throw CsvError(QStringLiteral("Não foi possível abrir o arquivo de dados \"%1\": %2").arg(path, e.message()));
    }
    return sys::refusingOnOutOfMemory(
        path, [&] { return readRows(f->file(), limits, keep, path); },
        [](const QString& m) -> MergeRows { throw CsvError(m); });
}

// ------------------------------------------------------------- template

struct MergeTemplate::Impl
{
    TemplateFormat format = TemplateFormat::Docx;
    ZipPackage package;
    QString mainPart;                 // word/document.xml or content.xml
    XmlNode main;
    // .docx: header and footer parts (name -> tree) that hold merge fields.
    std::vector<std::pair<QString, XmlNode>> fieldParts;
    // .odt: styles.xml, when one of its master pages holds fields.
    std::optional<XmlNode> styles;
    QStringList fields;

    void loadDocx();
    void loadOdt();
    void mergeDocx(const MergeRows& data, const QString& out, const std::function<void(int, int)>& progress) const;
    void mergeOdt(const MergeRows& data, const QString& out, const std::function<void(int, int)>& progress) const;
};

MergeTemplate::MergeTemplate(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
MergeTemplate::~MergeTemplate() = default;
MergeTemplate::MergeTemplate(MergeTemplate&&) noexcept = default;
MergeTemplate& MergeTemplate::operator=(MergeTemplate&&) noexcept = default;

TemplateFormat MergeTemplate::format() const { return m_impl->format; }
QStringList MergeTemplate::fieldNames() const { return m_impl->fields; }

MergeTemplate MergeTemplate::load(const QString& path, PackageLimits limits)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"doc" || suffix == u"dot")
        throw PackageError(QStringLiteral("Modelos .doc não são suportados; salve o documento como .docx ou .odt."));
    TemplateFormat format;
    if (suffix == u"docx" || suffix == u"dotx")
        format = TemplateFormat::Docx;
    else if (suffix == u"odt" || suffix == u"ott")
        format = TemplateFormat::Odt;
    else
        throw PackageError(QStringLiteral("O modelo deve ser um documento .docx ou .odt."));
    return fromPackage(ZipPackage::readFile(path, limits), format);
}

MergeTemplate MergeTemplate::fromPackage(ZipPackage package, TemplateFormat format)
{
    auto impl = std::make_unique<Impl>();
    impl->format = format;
    impl->package = std::move(package);
    if (format == TemplateFormat::Docx)
        impl->loadDocx();
    else
        impl->loadOdt();
    return MergeTemplate(std::move(impl));
}

void MergeTemplate::Impl::loadDocx()
{
    mainPart = QStringLiteral("word/document.xml");
    if (const QByteArray* rels = package.find(QStringLiteral("_rels/.rels"))) {
        XmlNode root = parseXml(*rels, QStringLiteral("_rels/.rels"));
        forEachElement(root, [&](XmlNode& r) {
            if (r.name == u"Relationship" && r.attribute(QStringLiteral("Type")).endsWith(u"/officeDocument"))
                mainPart = resolveTarget(QString(), r.attribute(QStringLiteral("Target")));
        });
    }
    const QByteArray* body = package.find(mainPart);
    if (!body)
        throw PackageError(QStringLiteral("O modelo não é um documento .docx válido."));
    main = parseXml(*body, mainPart);
    if (!path(main, {"w:document", "w:body"}))
        throw PackageError(QStringLiteral("O modelo não é um documento .docx válido."));
    FieldPass collect{&fields, {}};
    docxFields(main, collect);

    const QString relsName = parentFolder(mainPart) + QStringLiteral("_rels/") + QFileInfo(mainPart).fileName() +
                             QStringLiteral(".rels");
    if (const QByteArray* rels = package.find(relsName)) {
        XmlNode root = parseXml(*rels, relsName);
        forEachElement(root, [&](XmlNode& r) {
            const QString type = r.attribute(QStringLiteral("Type"));
            if (r.name != u"Relationship" || !(type.endsWith(u"/header") || type.endsWith(u"/footer")))
                return;
            const QString part = resolveTarget(parentFolder(mainPart), r.attribute(QStringLiteral("Target")));
            const QByteArray* bytes = package.find(part);
            if (!bytes)
                return;
            XmlNode tree = parseXml(*bytes, part);
            QStringList names;
            docxFields(tree, FieldPass{&names, {}});
            for (const auto& n : names)
                if (!fields.contains(n, Qt::CaseInsensitive))
                    fields.append(n);
            if (!names.isEmpty())
                fieldParts.emplace_back(part, std::move(tree));
        });
    }
}

void MergeTemplate::Impl::loadOdt()
{
    mainPart = QStringLiteral("content.xml");
    const QByteArray* content = package.find(mainPart);
    if (!content)
        throw PackageError(QStringLiteral("O modelo não é um documento .odt válido."));
    main = parseXml(*content, mainPart);
    if (!path(main, {"office:document-content", "office:body", "office:text"}))
        throw PackageError(QStringLiteral("O modelo não é um documento de texto .odt válido."));
    odtFields(main, FieldPass{&fields, {}});
    if (const QByteArray* bytes = package.find(QStringLiteral("styles.xml"))) {
        XmlNode tree = parseXml(*bytes, QStringLiteral("styles.xml"));
        XmlNode* masters = path(tree, {"office:document-styles", "office:master-styles"});
        QStringList names;
        if (masters)
            for (XmlNode& m : masters->children)
                if (!m.isText && m.name == u"style:master-page")
                    odtFields(m, FieldPass{&names, {}});
        for (const auto& n : names)
            if (!fields.contains(n, Qt::CaseInsensitive))
                fields.append(n);
        if (!names.isEmpty())
            styles = std::move(tree);
    }
}

void MergeTemplate::merge(const MergeRows& data, const QString& outputPath,
                          const std::function<void(int, int)>& progress) const
{
    const RowValues lookup(data.columns);
    for (const auto& f : m_impl->fields)
        if (!lookup.has(f))
            throw PackageError(
                QStringLiteral("O campo de mesclagem \"%1\" do modelo não existe no arquivo de dados.").arg(f));
    if (data.empty())
        throw PackageError(QStringLiteral("O arquivo de dados não tem registros."));
    if (m_impl->format == TemplateFormat::Docx)
        m_impl->mergeDocx(data, outputPath, progress);
    else
        m_impl->mergeOdt(data, outputPath, progress);
}

void MergeTemplate::Impl::mergeDocx(const MergeRows& data, const QString& out,
                                    const std::function<void(int, int)>& progress) const
{
    const RowValues lookup(data.columns);
    const int rows = int(data.size());
    QTemporaryDir work;
    if (!work.isValid())
        throw PackageError(QStringLiteral("Não foi possível criar a pasta temporária da mala direta."));

    // Per row, a copy of every header or footer that holds fields, under a
    // relationship of its own.
    const QString folder = parentFolder(mainPart);
    const QString relsName =
        folder + QStringLiteral("_rels/") + QFileInfo(mainPart).fileName() + QStringLiteral(".rels");
    std::optional<XmlNode> rels;
    if (const QByteArray* bytes = package.find(relsName))
        rels = parseXml(*bytes, relsName);
    // Original relationship id -> part, for the parts that are copied.
    QHash<QString, QString> idToPart;
    QHash<QString, QString> partType;
    if (rels) {
        forEachElement(*rels, [&](XmlNode& r) {
            if (r.name != u"Relationship")
                return;
            const QString part = resolveTarget(folder, r.attribute(QStringLiteral("Target")));
            for (const auto& fp : fieldParts)
                if (fp.first == part) {
                    idToPart.insert(r.attribute(QStringLiteral("Id")), part);
                    partType.insert(part, r.attribute(QStringLiteral("Type")));
                }
        });
    }
    auto copyName = [](const QString& part, int row) {
        const int dot = part.lastIndexOf(u'.');
        return part.left(dot) + QStringLiteral("_m%1").arg(row + 1) + part.mid(dot);
    };
    auto copyId = [](const QString& id, int row) { return id + QStringLiteral("_m%1").arg(row + 1); };
    auto relinkHeaders = [&](XmlNode& node, int row) {
        forEachElement(node, [&](XmlNode& e) {
            if (e.name != u"w:headerReference" && e.name != u"w:footerReference")
                return;
            const QString id = e.attribute(QStringLiteral("r:id"));
            if (idToPart.contains(id))
                e.setAttribute(QStringLiteral("r:id"), copyId(id, row));
        });
    };

    // The body, written row by row to a file so that the rows never pile up in memory.
    const QString bodyFile = work.filePath(QStringLiteral("body.xml"));
    {
        QFile f(bodyFile);
        if (!f.open(QIODevice::WriteOnly))
            throw PackageError(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\".").arg(bodyFile));
        QXmlStreamWriter w(&f);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        const XmlNode& document = *main.child(QStringLiteral("w:document"));
        w.writeStartElement(document.name);
        for (const auto& a : document.attributes)
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        int drawingId = 100000;
        for (const auto& part : document.children) {
            if (part.isText)
                continue;
            if (part.name != u"w:body") {
                writeXmlNode(w, part);
                continue;
            }
            w.writeStartElement(part.name);
            for (const auto& a : part.attributes)
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            // The body's own last section properties close the last copy.
            std::vector<XmlNode> content;
            std::optional<XmlNode> lastSection;
            for (const auto& c : part.children) {
                if (c.isText)
                    continue;
                content.push_back(c);
            }
            if (!content.empty() && content.back().name == u"w:sectPr") {
                lastSection = content.back();
                content.pop_back();
            }
            for (int r = 0; r < rows; ++r) {
                const QStringList row = data.row(r);
                XmlNode copy = XmlNode::element(QStringLiteral("copy"));
                copy.children = content;
                docxFields(copy, FieldPass{nullptr, [&](const QString& n) { return lookup.value(row, n); }});
                relinkHeaders(copy, r);
                makeCopyUnique(copy, drawingId);
                for (const auto& c : copy.children)
                    writeXmlNode(w, c);
                XmlNode section = lastSection ? *lastSection : XmlNode::element(QStringLiteral("w:sectPr"));
                relinkHeaders(section, r);
                // A new section from a new page for every copy.
                section.children.erase(std::remove_if(section.children.begin(), section.children.end(),
                                                      [](const XmlNode& k) { return !k.isText && k.name == u"w:type"; }),
                                       section.children.end());
                XmlNode type = XmlNode::element(QStringLiteral("w:type"));
                type.setAttribute(QStringLiteral("w:val"), QStringLiteral("nextPage"));
                section.children.insert(section.children.begin(), std::move(type));
                if (r + 1 < rows) {
                    XmlNode p = XmlNode::element(QStringLiteral("w:p"));
                    XmlNode pPr = XmlNode::element(QStringLiteral("w:pPr"));
                    pPr.children.push_back(std::move(section));
                    p.children.push_back(std::move(pPr));
                    writeXmlNode(w, p);
                } else {
                    writeXmlNode(w, section);
                }
                if (progress)
                    progress(r + 1, rows);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        if (w.hasError() || !f.flush())
            throw PackageError(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\".").arg(bodyFile));
    }

    // The header and footer copies, and their relationships and content types.
    std::vector<std::pair<QString, QString>> copies; // entry name -> temporary file
    if (!fieldParts.empty()) {
        for (int r = 0; r < rows; ++r) {
            const QStringList row = data.row(r);
            for (const auto& [part, tree] : fieldParts) {
                XmlNode copy = tree;
                docxFields(copy, FieldPass{nullptr, [&](const QString& n) { return lookup.value(row, n); }});
                const QString file = work.filePath(QStringLiteral("p%1").arg(copies.size()));
                writeFile(file, serializeXml(copy));
                copies.emplace_back(copyName(part, r), file);
            }
        }
    }
    std::optional<QByteArray> newRels;
    if (rels && !fieldParts.empty()) {
        XmlNode root = *rels;
        XmlNode* list = root.child(QStringLiteral("Relationships"));
        std::vector<XmlNode> added;
        for (const auto& r : list->children) {
            if (r.isText || r.name != u"Relationship")
                continue;
            const QString id = r.attribute(QStringLiteral("Id"));
            if (!idToPart.contains(id))
                continue;
            const QString target = r.attribute(QStringLiteral("Target"));
            for (int row = 0; row < rows; ++row) {
                XmlNode copy = r;
                copy.setAttribute(QStringLiteral("Id"), copyId(id, row));
                copy.setAttribute(QStringLiteral("Target"), copyName(target, row));
                added.push_back(std::move(copy));
            }
        }
        list->children.insert(list->children.end(), added.begin(), added.end());
        newRels = serializeXml(root);
    }
    std::optional<QByteArray> newTypes;
    if (!fieldParts.empty()) {
        if (const QByteArray* bytes = package.find(QStringLiteral("[Content_Types].xml"))) {
            XmlNode root = parseXml(*bytes, QStringLiteral("[Content_Types].xml"));
            if (XmlNode* types = root.child(QStringLiteral("Types"))) {
                std::vector<XmlNode> added;
                for (const auto& o : types->children) {
                    if (o.isText || o.name != u"Override")
                        continue;
                    const QString name = o.attribute(QStringLiteral("PartName"));
                    for (const auto& fp : fieldParts)
                        if (name == u'/' + fp.first)
                            for (int row = 0; row < rows; ++row) {
                                XmlNode copy = o;
                                copy.setAttribute(QStringLiteral("PartName"), u'/' + copyName(fp.first, row));
                                added.push_back(std::move(copy));
                            }
                }
                types->children.insert(types->children.end(), added.begin(), added.end());
                newTypes = serializeXml(root);
            }
        }
    }

    // The settings without the template's data source.
    const QString settingsName = folder + QStringLiteral("settings.xml");
    const QString settingsRels = folder + QStringLiteral("_rels/settings.xml.rels");
    std::optional<QByteArray> newSettings, newSettingsRels;
    if (const QByteArray* bytes = package.find(settingsName)) {
        XmlNode root = parseXml(*bytes, settingsName);
        if (XmlNode* s = root.child(QStringLiteral("w:settings"))) {
            auto& k = s->children;
            k.erase(std::remove_if(k.begin(), k.end(),
                                   [](const XmlNode& n) { return !n.isText && n.name == u"w:mailMerge"; }),
                    k.end());
        }
        newSettings = serializeXml(root);
    }
    if (const QByteArray* bytes = package.find(settingsRels)) {
        XmlNode root = parseXml(*bytes, settingsRels);
        if (XmlNode* list = root.child(QStringLiteral("Relationships"))) {
            auto& k = list->children;
            k.erase(std::remove_if(k.begin(), k.end(),
                                   [](const XmlNode& n) {
                                       const QString type = n.attribute(QStringLiteral("Type"));
                                       return !n.isText && (type.endsWith(u"/mailMergeSource") ||
                                                            type.endsWith(u"/mailMergeHeaderSource") ||
                                                            type.endsWith(u"/recipientData"));
                                   }),
                    k.end());
        }
        newSettingsRels = serializeXml(root);
    }

    ZipWriter zip(out);
    for (const auto& e : package.entries()) {
        if (e.name == mainPart)
            zip.addFile(e.name, bodyFile);
        else if (e.name == relsName && newRels)
            zip.addBytes(e.name, *newRels);
        else if (e.name == u"[Content_Types].xml" && newTypes)
            zip.addBytes(e.name, *newTypes);
        else if (e.name == settingsName && newSettings)
            zip.addBytes(e.name, *newSettings);
        else if (e.name == settingsRels && newSettingsRels)
            zip.addBytes(e.name, *newSettingsRels);
        else
            zip.addBytes(e.name, e.data);
    }
    for (const auto& [name, file] : copies)
        zip.addFile(name, file);
    zip.close();
}

void MergeTemplate::Impl::mergeOdt(const MergeRows& data, const QString& out,
                                   const std::function<void(int, int)>& progress) const
{
    const RowValues lookup(data.columns);
    const int rows = int(data.size());
    QTemporaryDir work;
    if (!work.isValid())
        throw PackageError(QStringLiteral("Não foi possível criar a pasta temporária da mala direta."));

    // With fields in a page header or footer every copy gets its own set of
    // the master pages, the first of them started by a paragraph style naming
    // it; a master page's follower and the document's own styles that turn to
    // a master page (a page break into another page style) name the copy's
    // set. Without such fields a plain page break ends every copy but the last.
    std::optional<QByteArray> newStyles;
    QHash<QString, int> masterIndex; // a master page's name -> its place among the master pages
    auto masterCopy = [](int r, int k) {
        return k == 0 ? QStringLiteral("ZzMala%1").arg(r + 1) : QStringLiteral("ZzMala%1-%2").arg(r + 1).arg(k + 1);
    };
    if (styles) {
        XmlNode root = *styles;
        XmlNode* masters = path(root, {"office:document-styles", "office:master-styles"});
        std::vector<const XmlNode*> originals;
        for (const XmlNode& m : masters->children)
            if (!m.isText && m.name == u"style:master-page") {
                masterIndex.insert(m.attribute(QStringLiteral("style:name")), int(originals.size()));
                originals.push_back(&m);
            }
        std::vector<XmlNode> added;
        for (int r = 0; r < rows; ++r) {
            const QStringList row = data.row(r);
            for (int k = 0; k < int(originals.size()); ++k) {
                XmlNode copy = *originals[std::size_t(k)];
                copy.setAttribute(QStringLiteral("style:name"), masterCopy(r, k));
                copy.setAttribute(QStringLiteral("style:display-name"), masterCopy(r, k));
                const auto next = masterIndex.constFind(copy.attribute(QStringLiteral("style:next-style-name")));
                if (next != masterIndex.cend())
                    copy.setAttribute(QStringLiteral("style:next-style-name"), masterCopy(r, *next));
                odtFields(copy, FieldPass{nullptr, [&](const QString& n) { return lookup.value(row, n); }});
                added.push_back(std::move(copy));
            }
        }
        masters->children.insert(masters->children.end(), added.begin(), added.end());
        newStyles = serializeXml(root);
    }
    // The document's automatic styles that turn to a master page: each copy gets its own.
    std::vector<std::pair<const XmlNode*, int>> pageStyles; // style, master page's place
    QSet<QString> pageStyleNames;
    if (styles)
        if (const XmlNode* automatic = path(main, {"office:document-content", "office:automatic-styles"}))
            for (const XmlNode& s : automatic->children) {
                if (s.isText || s.name != u"style:style")
                    continue;
                const auto m = masterIndex.constFind(s.attribute(QStringLiteral("style:master-page-name")));
                if (m == masterIndex.cend())
                    continue;
                pageStyles.emplace_back(&s, *m);
                pageStyleNames.insert(s.attribute(QStringLiteral("style:name")));
            }
    auto ownStyle = [](const QString& style, int r) { return style + QStringLiteral("-ZzMala%1").arg(r + 1); };

    static const QSet<QString> leading = {
        QStringLiteral("text:variable-decls"), QStringLiteral("text:sequence-decls"),
        QStringLiteral("text:user-field-decls"), QStringLiteral("text:dde-connection-decls"),
        QStringLiteral("office:forms"), QStringLiteral("text:tracked-changes"),
        QStringLiteral("table:calculation-settings")};

    const QString bodyFile = work.filePath(QStringLiteral("content.xml"));
    {
        QFile f(bodyFile);
        if (!f.open(QIODevice::WriteOnly))
            throw PackageError(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\".").arg(bodyFile));
        QXmlStreamWriter w(&f);
        w.writeStartDocument(QStringLiteral("1.0"));
        const XmlNode& document = *main.child(QStringLiteral("office:document-content"));
        w.writeStartElement(document.name);
        for (const auto& a : document.attributes)
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        bool wroteStyles = false;
        auto writeOwnStyles = [&]() {
            if (styles) {
                for (int r = 0; r < rows; ++r) {
                    w.writeStartElement(QStringLiteral("style:style"));
                    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("ZzMalaSecao%1").arg(r + 1));
                    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
                    w.writeAttribute(QStringLiteral("style:master-page-name"), masterCopy(r, 0));
                    w.writeEndElement();
                    for (const auto& [style, k] : pageStyles) {
                        XmlNode copy = *style;
                        copy.setAttribute(QStringLiteral("style:name"),
                                          ownStyle(style->attribute(QStringLiteral("style:name")), r));
                        copy.setAttribute(QStringLiteral("style:master-page-name"), masterCopy(r, k));
                        writeXmlNode(w, copy);
                    }
                }
            } else {
                w.writeStartElement(QStringLiteral("style:style"));
                w.writeAttribute(QStringLiteral("style:name"), kPageBreakStyle);
                w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
                w.writeStartElement(QStringLiteral("style:paragraph-properties"));
                w.writeAttribute(QStringLiteral("fo:break-after"), QStringLiteral("page"));
                w.writeEndElement();
                w.writeEndElement();
            }
            wroteStyles = true;
        };
        for (const auto& part : document.children) {
            if (part.isText)
                continue;
            if (part.name == u"office:automatic-styles") {
                w.writeStartElement(part.name);
                for (const auto& a : part.attributes)
                    w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                for (const auto& c : part.children)
                    writeXmlNode(w, c);
                writeOwnStyles();
                w.writeEndElement();
                continue;
            }
            if (part.name != u"office:body") {
                writeXmlNode(w, part);
                continue;
            }
            if (!wroteStyles) {
                w.writeStartElement(QStringLiteral("office:automatic-styles"));
                writeOwnStyles();
                w.writeEndElement();
            }
            w.writeStartElement(part.name);
            for (const auto& a : part.attributes)
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            for (const auto& body : part.children) {
                if (body.isText)
                    continue;
                if (body.name != u"office:text") {
                    writeXmlNode(w, body);
                    continue;
                }
                w.writeStartElement(body.name);
                for (const auto& a : body.attributes)
                    w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                std::vector<XmlNode> content;
                for (const auto& c : body.children) {
                    if (c.isText)
                        continue;
                    if (leading.contains(c.name))
                        writeXmlNode(w, c);
                    else
                        content.push_back(c);
                }
                for (int r = 0; r < rows; ++r) {
                    const QStringList row = data.row(r);
                    if (styles) {
                        w.writeStartElement(QStringLiteral("text:p"));
                        w.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("ZzMalaSecao%1").arg(r + 1));
                        w.writeEndElement();
                    }
                    XmlNode copy = XmlNode::element(QStringLiteral("copy"));
                    copy.children = content;
                    odtFields(copy, FieldPass{nullptr, [&](const QString& n) { return lookup.value(row, n); }});
                    if (!pageStyleNames.isEmpty())
                        forEachElement(copy, [&](XmlNode& e) {
                            for (const QString a : {QStringLiteral("text:style-name"), QStringLiteral("table:style-name")})
                                if (pageStyleNames.contains(e.attribute(a)))
                                    e.setAttribute(a, ownStyle(e.attribute(a), r));
                        });
                    for (const auto& c : copy.children)
                        writeXmlNode(w, c);
                    if (!styles && r + 1 < rows) {
                        w.writeStartElement(QStringLiteral("text:p"));
                        w.writeAttribute(QStringLiteral("text:style-name"), kPageBreakStyle);
                        w.writeEndElement();
                    }
                    if (progress)
                        progress(r + 1, rows);
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        if (w.hasError() || !f.flush())
            throw PackageError(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\".").arg(bodyFile));
    }

    // The settings without the template's data source.
    std::optional<QByteArray> newSettings;
    if (const QByteArray* bytes = package.find(QStringLiteral("settings.xml"))) {
        XmlNode root = parseXml(*bytes, QStringLiteral("settings.xml"));
        static const QSet<QString> dataSource = {QStringLiteral("CurrentDatabaseDataSource"),
                                                 QStringLiteral("CurrentDatabaseCommand"),
                                                 QStringLiteral("CurrentDatabaseCommandType")};
        std::function<void(XmlNode&)> strip = [&](XmlNode& n) {
            auto& k = n.children;
            k.erase(std::remove_if(k.begin(), k.end(),
                                   [&](const XmlNode& c) {
                                       return !c.isText && c.name == u"config:config-item" &&
                                              dataSource.contains(c.attribute(QStringLiteral("config:name")));
                                   }),
                    k.end());
            for (auto& c : k)
                if (!c.isText)
                    strip(c);
        };
        strip(root);
        newSettings = serializeXml(root);
    }

    ZipWriter zip(out);
    // The package's type comes first and uncompressed, as readers expect.
    if (const QByteArray* mime = package.find(QStringLiteral("mimetype")))
        zip.addBytes(QStringLiteral("mimetype"), *mime, true);
    for (const auto& e : package.entries()) {
        if (e.name == u"mimetype")
            continue;
        if (e.name == mainPart)
            zip.addFile(e.name, bodyFile);
        else if (e.name == u"styles.xml" && newStyles)
            zip.addBytes(e.name, *newStyles);
        else if (e.name == u"settings.xml" && newSettings)
            zip.addBytes(e.name, *newSettings);
        else
            zip.addBytes(e.name, e.data);
    }
    zip.close();
}

// ------------------------------------------------------------- the whole run

QString mergedFileName(const QString& templatePath, const QString& dataPath, const QDateTime& when)
{
    const QFileInfo t(templatePath);
    return QStringLiteral("%1_%2_%3.%4")
        .arg(t.completeBaseName(), QFileInfo(dataPath).completeBaseName(),
             when.toString(QStringLiteral("yyyyMMdd-HHmmss")), t.suffix().toLower());
}

QString mergeToNewDocument(const QString& templatePath, const QString& dataPath, const QString& fallbackFolder,
                           const QDateTime& when, const std::function<void(int, int)>& progress)
{
    const MergeTemplate model = MergeTemplate::load(templatePath);
    const MergeRows data = readMergeRowsFile(dataPath, {}, model.fieldNames());
    // Refusals come before anything is written.
    const RowValues lookup(data.columns);
    for (const auto& f : model.fieldNames())
        if (!lookup.has(f))
            throw PackageError(
                QStringLiteral("O campo de mesclagem \"%1\" do modelo não existe no arquivo de dados.").arg(f));
    if (data.empty())
        throw PackageError(QStringLiteral("O arquivo de dados não tem registros."));

    const QString name = mergedFileName(templatePath, dataPath, when);
    QStringList folders{QFileInfo(templatePath).absolutePath()};
    if (!fallbackFolder.isEmpty())
        folders.append(fallbackFolder);
    for (const QString& folder : folders) {
        const QDir dir(folder);
        QString final = dir.filePath(name);
        for (int n = 2; QFileInfo::exists(final); ++n)
            final = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral("_%1.").arg(n) +
                                 QFileInfo(name).suffix());
        const QString partial = dir.filePath(QStringLiteral(".") + QFileInfo(final).fileName() +
                                             QStringLiteral(".parcial"));
        // A folder we cannot write to sends the document to the fallback folder.
        {
            QFile probe(partial);
            if (!sys::openPrivate(probe))   // the document's persons' data: private from its creation
                continue;
        }
        try {
            model.merge(data, partial, progress);
        } catch (...) {
            QFile::remove(partial);
            throw;
        }
        if (!QFile::rename(partial, final)) {
            QFile::remove(partial);
            throw PackageError(QStringLiteral("Não foi possível gravar o documento \"%1\".").arg(final));
        }
        return final;
    }
    throw PackageError(QStringLiteral("Não foi possível gravar o documento: sem permissão de escrita em \"%1\".")
                           .arg(folders.join(QStringLiteral("\" nem em \""))));
}

} // namespace office
