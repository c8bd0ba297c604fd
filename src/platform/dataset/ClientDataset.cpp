#include "ClientDataset.h"

#include "DatasetError.h"

#include "platform/system/Cp1252.h"
#include "platform/system/InputFile.h"
#include "platform/system/PrivateFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace ds {

namespace packet_impl {

// Bounds of what a data packet may declare; the program's own lists (the
// connection list, filter screens, mapping sets) stay far below them.
constexpr int kMaxFieldNameLength = 128;
constexpr std::size_t kMaxFields = 1024;
constexpr int kMaxTextWidth = 32767;
constexpr std::size_t kMaxRows = 1000000;

bool isXmlName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return re.match(name).hasMatch();
}

struct TypeAttrs
{
    QString fieldtype;
    QString subtype;
    QString width;
    QString decimals;
};

TypeAttrs typeOf(const Field& f)
{
    switch (f.kind()) {
    case FieldKind::Integer:
        return {f.size() == 2 ? "i2" : f.size() == 4 ? "i4" : "i8", {}, {}, {}};
    case FieldKind::Numeric: return {"fixed", {}, "18", QString::number(f.scale())};
    case FieldKind::Float: return {"r8", {}, {}, {}};
    case FieldKind::Text:
        if (f.isOctets())
            return {"bin.hex", "Binary", {}, {}};
        return {"string", {}, QString::number(f.size() > 0 ? f.size() : 255), {}};
    case FieldKind::Date: return {"date", {}, {}, {}};
    case FieldKind::Time: return {"time", {}, {}, {}};
    case FieldKind::Timestamp: return {"dateTime", {}, {}, {}};
    case FieldKind::Boolean: return {"boolean", {}, {}, {}};
    case FieldKind::Blob: return {"bin.hex", f.isMemo() ? "Text" : "Binary", {}, {}};
    }
    return {"string", {}, "255", {}};
}

QString timeText(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
}

QString valueText(const Field& f, const db::Value& v)
{
    const auto& s = v.storage();
    switch (f.kind()) {
    case FieldKind::Integer: return QString::number(v.toInt());
    case FieldKind::Numeric: return v.toCurrency().toString(f.scale());
    case FieldKind::Float: return QString::number(v.toDouble(), 'g', 17);
    case FieldKind::Text:
        if (f.isOctets())
            return QString::fromLatin1(v.toBytes().toBase64());
        return v.toString();
    case FieldKind::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldKind::Time:
        return timeText(v.toTime());
    case FieldKind::Timestamp: {
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') + timeText(dt.time());
    }
    case FieldKind::Boolean:
        return std::get_if<bool>(&s) && std::get<bool>(s) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldKind::Blob:
        if (f.isMemo())
            return QString::fromLatin1(v.toString().toUtf8().toBase64());
        return QString::fromLatin1(v.toBytes().toBase64());
    }
    return v.toString();
}

std::optional<QTime> parseTimeText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})(\\d{3})?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Integer: return QStringLiteral("inteiro");
    case FieldKind::Numeric: return QStringLiteral("decimal");
    case FieldKind::Float: return QStringLiteral("número real");
    case FieldKind::Text: return QStringLiteral("texto");
    case FieldKind::Date: return QStringLiteral("data");
    case FieldKind::Time: return QStringLiteral("hora");
    case FieldKind::Timestamp: return QStringLiteral("data e hora");
    case FieldKind::Blob: return QStringLiteral("binário");
    case FieldKind::Boolean: return QStringLiteral("lógico");
    }
    return {};
}

// The text of a packet's bytes by its byte-order mark or declared encoding;
// none declared means Windows-1252. nullopt: an encoding this reader lacks.
std::optional<QString> decodePacket(const QByteArray& xml, QString& encodingName)
{
    if (xml.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(xml.mid(3));
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
        return utf16.decode(xml);
    }
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._\\-]{1,40})[\"']"));
    const auto m = declaration.match(QString::fromLatin1(xml.left(256)));
    if (!m.hasMatch())
        return sys::fromCp1252(xml);
    encodingName = m.captured(1);
    const QString e = encodingName.toLower();
    if (e == "utf-8" || e == "utf8")
        return QString::fromUtf8(xml);
    if (e == "windows-1252" || e == "cp1252" || e == "ansi")
        return sys::fromCp1252(xml);
    if (e == "iso-8859-1" || e == "latin1" || e == "latin-1" || e == "us-ascii")
        return QString::fromLatin1(xml);
    return std::nullopt;
}


// The packet's markup, written straight to its bytes: elements, their
// attributes (the values escaped as XML wants them: <, >, &, the quote, tab and
// line breaks as references) and an empty element closed as "<X/>". Texts go
// to Windows-1252 (`plain`) or to UTF-8; the UTF-8 text is encoded at each
// read of bytes(), so that a character split across two texts never is.
class PacketWriter
{
public:
    explicit PacketWriter(bool plain) : m_plain(plain) { m_bytes.reserve(80 * 1024); }

    void raw(QStringView s) { put(s); }
    void startElement(QStringView name)
    {
        open(name);
        m_pending = Pending::Start;
        m_open.push_back(name.toString());
    }
    void emptyElement(QStringView name)
    {
        open(name);
        m_pending = Pending::Empty;
    }
    void endElement()
    {
        const QString name = m_open.back();
        m_open.pop_back();
        if (m_pending == Pending::Start) {
            put(u"/>");
            m_pending = Pending::None;
            return;
        }
        closePending();
        put(u"</");
        put(name);
        put(u">");
    }
    // False, with nothing written, when `value` has a character Windows-1252
    // lacks in a plain packet.
    bool attribute(QStringView name, QStringView value)
    {
        if (m_plain) {
            // Straight into the buffer, sized for the longest form (a reference of 6 bytes per character).
            const qsizetype inicio = m_bytes.size();
            m_bytes.resize(inicio + name.size() + 4 + value.size() * 6);
            char* const base = m_bytes.data();
            char* d = base + inicio;
            *d++ = ' ';
            for (const QChar ch : name)
                *d++ = char(ch.unicode());
            *d++ = '=';
            *d++ = '"';
            for (const QChar ch : value) {
                const char16_t c = ch.unicode();
                if (c >= 0x20 && c < 0x80 && c != u'<' && c != u'>' && c != u'&' && c != u'"') {
                    *d++ = char(c);
                } else if (const char* ref = referencia(c)) {
                    while (*ref)
                        *d++ = *ref++;
                } else if (c < 0x20) {
                    m_error = true;   // (U+FFFE and U+FFFF have no Windows-1252 byte either)
                } else {
                    const int b = cp1252Byte(c);
                    if (b < 0) {
                        m_bytes.resize(inicio);
                        return false;
                    }
                    *d++ = char(b);
                }
            }
            *d++ = '"';
            m_bytes.resize(d - base);
            return true;
        }
        m_text.append(u' ');
        m_text.append(name);
        m_text.append(u"=\"");
        for (const QChar ch : value) {
            const char16_t c = ch.unicode();
            if (const char* ref = referencia(c))
                m_text.append(QLatin1StringView(ref));
            else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
                m_error = true;
            else
                m_text.append(ch);
        }
        m_text.append(u'"');
        return true;
    }

    // The bytes written since the last clearBytes(); an open tag's end comes later.
    const QByteArray& bytes()
    {
        if (!m_text.isEmpty()) {
            m_bytes.append(m_text.toUtf8());
            m_text.resize(0);
        }
        return m_bytes;
    }
    void clearBytes() { m_bytes.resize(0); }   // the buffer is kept for the next rows
    bool hasError() const { return m_error; }

private:
    enum class Pending { None, Start, Empty };

    static const char* referencia(char16_t c)
    {
        switch (c) {
        case u'<': return "&lt;";
        case u'>': return "&gt;";
        case u'&': return "&amp;";
        case u'"': return "&quot;";
        case u'\t': return "&#9;";
        case u'\n': return "&#10;";
        case u'\r': return "&#13;";
        default: return nullptr;
        }
    }
    static int cp1252Byte(char16_t c) { return sys::cp1252Byte(c); }
    void appendAscii(QStringView s)
    {
        for (const QChar ch : s)
            m_bytes.append(char(ch.unicode()));
    }
    void put(QStringView s)
    {
        if (m_plain)
            appendAscii(s);
        else
            m_text.append(s);
    }
    void open(QStringView name)
    {
        closePending();
        put(u"<");
        put(name);
    }
    void closePending()
    {
        if (m_pending == Pending::Start)
            put(u">");
        else if (m_pending == Pending::Empty)
            put(u"/>");
        m_pending = Pending::None;
    }

    bool m_plain;
    bool m_error = false;
    Pending m_pending = Pending::None;
    std::vector<QString> m_open;
    QByteArray m_bytes;
    QString m_text;
};

} // namespace packet_impl

ClientDataset::ClientDataset(QObject* parent) : Dataset(parent)
{
    setEmptyAsNullDefault(false);
}

std::int64_t ClientDataset::doNextValue(const QString&)
{
    throw DatasetError(QStringLiteral("A tabela em memória %1 não tem gerador de chave").arg(datasetLabel()));
}

void ClientDataset::createDataset()
{
    close();
    m_pending.reset();
    open();
}

void ClientDataset::refresh()
{
    checkActive();
    checkBrowseMode();
}

void ClientDataset::emptyDataset()
{
    checkActive();
    replaceRows({});
}

void ClientDataset::doOpen(std::vector<Record>& rows)
{
    if (!m_pending) {
        std::vector<ColumnInfo> cols;
        for (int i = 0; i < fieldCount(); ++i) {
            const Field& f = field(i);
            if (f.isCalculated())
                continue;
            ColumnInfo c;
            c.name = f.name();
            c.kind = f.kind();
            c.size = f.size();
            c.scale = f.scale();
            c.octets = f.isOctets();
            c.memo = f.isMemo();
            cols.push_back(c);
        }
        if (cols.empty())
            throw DatasetError(QStringLiteral("A tabela em memória %1 não tem campos definidos").arg(datasetLabel()));
        setupFields(cols);
        return;
    }
    Packet& p = *m_pending;
    checkDeclaredFields(p);
    setupFields(p.columns);
    const std::vector<Field*> fields = dataFields();
    rows.reserve(p.rows.size());
    for (const auto& source : p.rows) {
        Record r = emptyRecord();
        for (Field* f : fields) {
            const std::size_t column = std::size_t(columnOf(*f));
            if (column >= source.size())
                continue;   // a value the row does not carry stays null
            const db::Value& v = source[column];
            try {
                r[std::size_t(f->index())] = f->coerce(v);
            } catch (const ConversionError&) {
                throw DatasetError(QStringLiteral("Arquivo %1 inválido: o valor \"%2\" não serve para o campo %3")
                                       .arg(p.source, v.toString(), f->name()));
            }
        }
        rows.push_back(std::move(r));
    }
}

void ClientDataset::checkDeclaredFields(const Packet& p) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (!f.isDeclared() || f.isCalculated())
            continue;
        const auto c = std::find_if(p.columns.begin(), p.columns.end(),
                                    [&](const ColumnInfo& col) { return col.name.compare(f.name(), Qt::CaseInsensitive) == 0; });
        if (c == p.columns.end())
            throw DatasetError(QStringLiteral("Arquivo %1 inválido: falta o campo %2").arg(p.source, f.name()));
        if (f.hasDeclaredKind() && c->kind != f.kind())
            throw DatasetError(QStringLiteral("Arquivo %1 inválido: o campo %2 vem como %3, esperado %4")
                                   .arg(p.source, f.name(), packet_impl::kindName(c->kind), packet_impl::kindName(f.kind())));
    }
}

QByteArray ClientDataset::toXml()
{
    checkActive();
    checkBrowseMode();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    writePacket(buffer, recordCount(), [this](int row, const Field& f) { return valueAt(row, f.index()); }, datasetLabel());
    return out;
}

void ClientDataset::writePacket(QIODevice& device, int rows, const RowValue& value, const QString& target,
                                const NextRow& next)
{
    const std::vector<Field*> fields = dataFields();
    for (const Field* f : fields)
        if (!packet_impl::isXmlName(f->name()))
            throw DatasetError(QStringLiteral("O nome do campo %1 não pode ser gravado em arquivo").arg(f->name()));

    // The packet is written as it is built, some rows at a time, in its
    // encoding (Windows-1252 or UTF-8): memory stays flat however many rows
    // there are, and the device sees a few large writes, not one per value.
    const bool plain = m_encoding == PacketEncoding::Windows1252;
    packet_impl::PacketWriter w(plain);
    auto flush = [&] {
        const QByteArray& bytes = w.bytes();
        if (!bytes.isEmpty() && device.write(bytes) != bytes.size())
            throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
        w.clearBytes();
    };
    w.raw(plain ? QStringView(u"<?xml version=\"1.0\" standalone=\"yes\"?>")
                : QStringView(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    w.startElement(u"DATAPACKET");
    w.attribute(u"Version", u"2.0");
    w.startElement(u"METADATA");
    w.startElement(u"FIELDS");
    for (const Field* f : fields) {
        const auto t = packet_impl::typeOf(*f);
        w.emptyElement(u"FIELD");
        w.attribute(u"attrname", f->name());
        w.attribute(u"fieldtype", t.fieldtype);
        if (!t.decimals.isEmpty())
            w.attribute(u"DECIMALS", t.decimals);
        if (!t.width.isEmpty())
            w.attribute(u"WIDTH", t.width);
        if (!t.subtype.isEmpty())
            w.attribute(u"SUBTYPE", t.subtype);
        if (f->isRequired())
            w.attribute(u"required", u"true");
        if (f->isReadOnly())
            w.attribute(u"readonly", u"true");
    }
    w.endElement(); // FIELDS
    w.emptyElement(u"PARAMS");
    w.endElement(); // METADATA
    w.startElement(u"ROWDATA");
    for (int row = 0; next ? next() : row < rows; ++row) {
        w.emptyElement(u"ROW");
        for (const Field* f : fields) {
            const db::Value v = value(row, *f);
            if (v.isNull())
                continue;
            const QString shown = packet_impl::valueText(*f, v);
            if (!w.attribute(f->name(), shown))
                throw DatasetError(QStringLiteral("Arquivo %1: o valor \"%2\" do campo %3 do registro %4 não tem forma em Windows-1252")
                                       .arg(target, shown.left(60), f->name())
                                       .arg(row + 1));
        }
        if (w.bytes().size() > 64 * 1024)
            flush();
    }
    w.endElement(); // ROWDATA
    w.endElement(); // DATAPACKET
    w.raw(u"\n");
    // A character XML cannot carry (a control other than tab and line breaks)
    // is left out of the text, and the packet refused.
    if (w.hasError())
        throw DatasetError(QStringLiteral("Não foi possível montar o arquivo da tabela %1").arg(datasetLabel()));
    flush();
}

void ClientDataset::saveToFile(const QString& path)
{
    checkActive();
    checkBrowseMode();
    saveRowsToFile(path, recordCount(), [this](int row, const Field& f) { return valueAt(row, f.index()); });
}

void ClientDataset::saveRowsToFile(const QString& path, int rows, const RowValue& value)
{
    checkActive();
    sys::PrivateSaveFile file(path);
    // Lists of persons (the employee export, snapshots): the file is its owner's alone.
    if (!file.open(QIODevice::WriteOnly) || !sys::makePrivate(file))
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    writePacket(file, rows, [&value](int row, const Field& f) { return f.coerce(value(row, f)); }, path);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

void ClientDataset::saveRowsToFile(const QString& path, const NextRow& next, const RowValue& value)
{
    checkActive();
    sys::PrivateSaveFile file(path);
    // Lists of persons (the employee export, snapshots): the file is its owner's alone.
    if (!file.open(QIODevice::WriteOnly) || !sys::makePrivate(file))
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    writePacket(file, -1, [&value](int row, const Field& f) { return f.coerce(value(row, f)); }, path, next);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

void ClientDataset::loadFromFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw DatasetError(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    QByteArray xml;
    try {
        xml = sys::readInputFile(path, kMaxBytesArquivoLista);
    } catch (const sys::InputFileError& e) {
        throw DatasetError(e.message());
    }
    loadFromXml(xml, path);
}

void ClientDataset::loadFromXml(const QByteArray& xml, const QString& source)
{
    Packet packet = parse(xml, source.isEmpty() ? datasetLabel() : source);
    close();
    m_pending = std::move(packet);
    try {
        open();
    } catch (...) {
        m_pending.reset();
        throw;
    }
    m_pending.reset();
}

ClientDataset::Packet ClientDataset::parse(const QByteArray& xml, const QString& source)
{
    using namespace packet_impl;
    auto invalid = [&](const QString& why) {
        return DatasetError(QStringLiteral("Arquivo %1 inválido: %2").arg(source, why));
    };

    // Only the XML packet is read: the binary form (and anything else) is
    // refused before the XML reader sees it.
    {
        qsizetype i = xml.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (i < xml.size() && (xml[i] == ' ' || xml[i] == '\t' || xml[i] == '\r' || xml[i] == '\n'))
            ++i;
        const bool utf16 = xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF");
        if (!utf16 && (i >= xml.size() || xml[i] != '<'))
            throw DatasetError(QStringLiteral("Arquivo %1 inválido: não é um pacote de dados em XML "
                                              "(o formato binário não é lido)").arg(source));
    }
    QString encoding;
    const std::optional<QString> decoded = packet_impl::decodePacket(xml, encoding);
    if (!decoded)
        throw invalid(QStringLiteral("codificação \"%1\" não suportada").arg(encoding));
    auto reader = std::make_unique<QXmlStreamReader>(*decoded);
    QXmlStreamReader& r = *reader;

    Packet p;
    p.source = source;
    QHash<QString, int> byName;
    bool sawPacket = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        if (name == QLatin1String("DATAPACKET")) {
            sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            const auto a = r.attributes();
            ColumnInfo c;
            c.name = a.value(QLatin1String("attrname")).toString().trimmed();
            const QString type = a.value(QLatin1String("fieldtype")).toString();
            const QString subtype = a.value(QLatin1String("SUBTYPE")).toString();
            const int width = a.value(QLatin1String("WIDTH")).toInt();
            if (c.name.isEmpty())
                throw invalid(QStringLiteral("campo sem nome"));
            if (c.name.size() > kMaxFieldNameLength)
                throw invalid(QStringLiteral("nome de campo longo demais"));
            // A row read before the fields it uses would be shorter than the
            // columns: the fields come first, each once.
            if (!p.rows.empty())
                throw invalid(QStringLiteral("o campo %1 vem depois das linhas").arg(c.name));
            if (byName.contains(c.name.toUpper()))
                throw invalid(QStringLiteral("o campo %1 aparece duas vezes").arg(c.name));
            if (p.columns.size() >= kMaxFields)
                throw invalid(QStringLiteral("campos demais"));
            if (type == "string" || type == "string.uni") {
                c.kind = FieldKind::Text;
                c.size = type == "string.uni" ? width / 2 : width;
                if (c.size < 0 || c.size > kMaxTextWidth)
                    throw invalid(QStringLiteral("largura %1 do campo %2").arg(width).arg(c.name));
            } else if (type == "i1" || type == "i2" || type == "i4" || type == "i8" || type == "ui1" || type == "ui2"
                       || type == "ui4" || type == "ui8") {
                c.kind = FieldKind::Integer;
            } else if (type == "fixed" || type == "fixedFMT") {
                c.kind = FieldKind::Numeric;
                c.scale = std::clamp(a.value(QLatin1String("DECIMALS")).toInt(), 0, 4);
            } else if (type == "r8" && subtype == "Money") {
                c.kind = FieldKind::Numeric;
                c.scale = 4;
            } else if (type == "r4" || type == "r8") {
                c.kind = FieldKind::Float;
            } else if (type == "date") {
                c.kind = FieldKind::Date;
            } else if (type == "time") {
                c.kind = FieldKind::Time;
            } else if (type == "dateTime" || type == "SQLdateTime") {
                c.kind = FieldKind::Timestamp;
            } else if (type == "boolean") {
                c.kind = FieldKind::Boolean;
            } else if (type == "bin.hex") {
                c.kind = FieldKind::Blob;
                c.memo = subtype == "Text" || subtype == "WideText";
            } else {
                throw invalid(QStringLiteral("tipo \"%1\" do campo %2 desconhecido").arg(type, c.name));
            }
            c.nullable = a.value(QLatin1String("required")).toString().toLower() != "true";
            c.readOnly = a.value(QLatin1String("readonly")).toString().toLower() == "true";
            byName.insert(c.name.toUpper(), int(p.columns.size()));
            p.columns.push_back(c);
        } else if (name == QLatin1String("ROW")) {
            if (p.columns.empty())
                throw invalid(QStringLiteral("linha antes da definição dos campos"));
            if (p.rows.size() >= kMaxRows)
                throw invalid(QStringLiteral("linhas demais"));
            std::vector<db::Value> row(p.columns.size());
            for (const QXmlStreamAttribute& attr : r.attributes()) {
                auto it = byName.constFind(attr.name().toString().toUpper());
                if (it == byName.constEnd())
                    continue;   // RowState and other bookkeeping of the format
                const ColumnInfo& c = p.columns[std::size_t(*it)];
                const QString text = attr.value().toString();
                auto bad = [&] {
                    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
                    return invalid(QStringLiteral("valor \"%1\" do campo %2").arg(shown, c.name));
                };
                db::Value v;
                switch (c.kind) {
                case FieldKind::Integer: {
                    bool ok = false;
                    const qlonglong n = text.toLongLong(&ok);
                    if (!ok)
                        throw bad();
                    v = db::Value(std::int64_t(n));
                    break;
                }
                case FieldKind::Numeric: {
                    auto cur = sys::Currency::parse(text);
                    if (!cur)
                        throw bad();
                    v = db::Value(*cur);
                    break;
                }
                case FieldKind::Float: {
                    bool ok = false;
                    const double d = text.toDouble(&ok);
                    if (!ok)
                        throw bad();
                    v = db::Value(d);
                    break;
                }
                case FieldKind::Text:
                    // The program's own lists may hold texts longer than their
                    // declared width; a value no list of the program reaches is refused.
                    if (text.size() > kMaxTextWidth)
                        throw invalid(QStringLiteral("o valor do campo %1 passa de %2 caracteres")
                                          .arg(c.name)
                                          .arg(kMaxTextWidth));
                    v = db::Value(text);
                    break;
                case FieldKind::Date: {
                    const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
                    if (!d.isValid())
                        throw bad();
                    v = db::Value(d);
                    break;
                }
                case FieldKind::Time: {
                    auto t = packet_impl::parseTimeText(text);
                    if (!t)
                        throw bad();
                    v = db::Value(*t);
                    break;
                }
                case FieldKind::Timestamp: {
                    const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
                    QTime t(0, 0);
                    if (text.size() > 8) {
                        auto pt = text.at(8) == QLatin1Char('T') ? packet_impl::parseTimeText(text.mid(9)) : std::nullopt;
                        if (!pt)
                            throw bad();
                        t = *pt;
                    }
                    if (!d.isValid())
                        throw bad();
                    v = db::Value(QDateTime(d, t));
                    break;
                }
                case FieldKind::Boolean: {
                    const QString u = text.toUpper();
                    if (u != "TRUE" && u != "FALSE")
                        throw bad();
                    v = db::Value(u == "TRUE");
                    break;
                }
                case FieldKind::Blob: {
                    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    if (!decoded)
                        throw bad();
                    v = c.memo ? db::Value(QString::fromUtf8(*decoded)) : db::Value(*decoded);
                    break;
                }
                }
                row[std::size_t(*it)] = v;
            }
            p.rows.push_back(std::move(row));
        }
    }
    if (r.hasError())
        throw invalid(QStringLiteral("%1 (linha %2)").arg(r.errorString()).arg(r.lineNumber()));
    if (!sawPacket)
        throw invalid(QStringLiteral("não é um pacote de dados"));
    return p;
}

} // namespace ds
