#include "ClientDataset.h"

#include "DatasetError.h"

#include "platform/system/Cp1252.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ds {

namespace packet_impl {

// Bounds of what a data packet may declare; the program's own lists (the
// connection list, filter screens, mapping sets) stay far below them.
constexpr int kMaxFieldNameLength = 128;
constexpr std::size_t kMaxFields = 1024;
constexpr int kMaxTextWidth = 32767;
constexpr std::size_t kMaxRows = 1000000;
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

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

// How a packet's bytes become text: by its byte-order mark or declared
// encoding; none declared means Windows-1252.
enum class Codec { Utf8, Utf16, Cp1252, Latin1 };

// The codec of a packet from its first bytes, and how many bytes of a mark to
// skip; nullopt (the declared name in `encodingName`): an encoding this reader lacks.
std::optional<Codec> packetCodec(const QByteArray& head, QString& encodingName, int& skip)
{
    skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
        return Codec::Utf8;
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return Codec::Utf16;
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._\\-]{1,40})[\"']"));
    const auto m = declaration.match(QString::fromLatin1(head.left(256)));
    if (!m.hasMatch())
        return Codec::Cp1252;
    encodingName = m.captured(1);
    const QString e = encodingName.toLower();
    if (e == "utf-8" || e == "utf8")
        return Codec::Utf8;
    if (e == "windows-1252" || e == "cp1252" || e == "ansi")
        return Codec::Cp1252;
    if (e == "iso-8859-1" || e == "latin1" || e == "latin-1" || e == "us-ascii")
        return Codec::Latin1;
    return std::nullopt;
}

// Turns a packet's bytes into text piece by piece (a character split between
// two pieces comes out whole).
class PacketDecoder
{
public:
    explicit PacketDecoder(Codec c)
        : m_codec(c)
    {
        if (c == Codec::Utf8)
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
        else if (c == Codec::Utf16)
            m_decoder = QStringDecoder(QStringDecoder::Utf16);
    }
    QString decode(const QByteArray& bytes)
    {
        switch (m_codec) {
        case Codec::Cp1252: return sys::fromCp1252(bytes);
        case Codec::Latin1: return QString::fromLatin1(bytes);
        default: return m_decoder.decode(bytes);
        }
    }

private:
    Codec m_codec;
    QStringDecoder m_decoder;
};

// Refuses, before the XML reader sees it, anything but the XML packet (the
// binary form of the format included).
void checkXmlStart(const QByteArray& head, const QString& source)
{
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (!utf16 && (i >= head.size() || head[i] != '<'))
        throw DatasetError(QStringLiteral("Arquivo %1 inválido: não é um pacote de dados em XML "
                                          "(o formato binário não é lido)").arg(source));
}

// The file of a packet, opened for reading; DatasetError when missing, unreadable or too large.
void openPacketFile(QFile& file)
{
    const QString path = file.fileName();
    if (!file.exists())
        throw DatasetError(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw DatasetError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        throw DatasetError(QStringLiteral("Arquivo %1 inválido: maior que %2 MB").arg(path).arg(kMaxFileSize >> 20));
}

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
    for (const auto& source : p.rows)
        rows.push_back(recordOf(fields, source, p.source));
}

Dataset::Record ClientDataset::recordOf(const std::vector<Field*>& fields, const std::vector<db::Value>& source,
                                        const QString& origin) const
{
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
                                   .arg(origin, v.toString(), f->name()));
        }
    }
    return r;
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

    // The plain form is built as text and written in Windows-1252 a row at a
    // time, so memory stays flat however many rows there are.
    const bool plain = m_encoding == PacketEncoding::Windows1252;
    QString text;
    auto flush = [&] {
        if (text.isEmpty())
            return;
        const std::optional<QByteArray> bytes = sys::toCp1252Exact(text);
        if (!bytes || device.write(*bytes) != bytes->size())
            throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
        text.clear();
    };
    std::unique_ptr<QXmlStreamWriter> writer;
    if (plain) {
        text = QStringLiteral(R"(<?xml version="1.0" standalone="yes"?>)");
        writer = std::make_unique<QXmlStreamWriter>(&text);
    } else {
        writer = std::make_unique<QXmlStreamWriter>(&device);
        writer->writeStartDocument(QStringLiteral("1.0"), true);
    }
    QXmlStreamWriter& w = *writer;
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const Field* f : fields) {
        const auto t = packet_impl::typeOf(*f);
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f->name());
        w.writeAttribute(QStringLiteral("fieldtype"), t.fieldtype);
        if (!t.decimals.isEmpty())
            w.writeAttribute(QStringLiteral("DECIMALS"), t.decimals);
        if (!t.width.isEmpty())
            w.writeAttribute(QStringLiteral("WIDTH"), t.width);
        if (!t.subtype.isEmpty())
            w.writeAttribute(QStringLiteral("SUBTYPE"), t.subtype);
        if (f->isRequired())
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (f->isReadOnly())
            w.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (int row = 0; next ? next() : row < rows; ++row) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (const Field* f : fields) {
            const db::Value v = value(row, *f);
            if (v.isNull())
                continue;
            const QString shown = packet_impl::valueText(*f, v);
            if (plain && !sys::isCp1252Encodable(shown))
                throw DatasetError(QStringLiteral("Arquivo %1: o valor \"%2\" do campo %3 do registro %4 não tem forma em Windows-1252")
                                       .arg(target, shown.left(60), f->name())
                                       .arg(row + 1));
            w.writeAttribute(f->name(), shown);
        }
        if (plain && text.size() > 64 * 1024)
            flush();
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    if (w.hasError())
        throw DatasetError(QStringLiteral("Não foi possível montar o arquivo da tabela %1").arg(datasetLabel()));
    if (plain)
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    writePacket(file, rows, [&value](int row, const Field& f) { return f.coerce(value(row, f)); }, path);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

void ClientDataset::saveRowsToFile(const QString& path, const NextRow& next, const RowValue& value)
{
    checkActive();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    writePacket(file, -1, [&value](int row, const Field& f) { return f.coerce(value(row, f)); }, path, next);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw DatasetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

// The packet's XML read token by token: its fields, then one row at a time.
// The text may come in pieces (addData), so that a long file is never held whole.
class ClientDataset::Parser
{
public:
    explicit Parser(QString source) : m_source(std::move(source)) {}

    void addData(const QString& text) { m_reader.addData(text); }
    // The next row into `row`: true; false at the end of the packet; nullopt
    // when the text given so far ends first and `last` says more will come.
    std::optional<bool> nextRow(std::vector<db::Value>& row, bool last);
    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    const QString& source() const { return m_source; }

private:
    DatasetError invalid(const QString& why) const
    {
        return DatasetError(QStringLiteral("Arquivo %1 inválido: %2").arg(m_source, why));
    }
    void readField();
    void readRow(std::vector<db::Value>& row);

    QXmlStreamReader m_reader;
    QString m_source;
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_byName;
    bool m_sawPacket = false;
    std::size_t m_rows = 0;
};

std::optional<bool> ClientDataset::Parser::nextRow(std::vector<db::Value>& row, bool last)
{
    QXmlStreamReader& r = m_reader;
    for (;;) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::Invalid) {
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError && !last)
                return std::nullopt;
            throw invalid(QStringLiteral("%1 (linha %2)").arg(r.errorString()).arg(r.lineNumber()));
        }
        if (t == QXmlStreamReader::EndDocument) {
            if (!m_sawPacket)
                throw invalid(QStringLiteral("não é um pacote de dados"));
            return false;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const auto name = r.name();
        if (name == QLatin1String("DATAPACKET")) {
            m_sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            readField();
        } else if (name == QLatin1String("ROW")) {
            readRow(row);
            ++m_rows;
            return true;
        }
    }
}

void ClientDataset::Parser::readField()
{
    using namespace packet_impl;
    QXmlStreamReader& r = m_reader;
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
    if (m_rows != 0)
        throw invalid(QStringLiteral("o campo %1 vem depois das linhas").arg(c.name));
    if (m_byName.contains(c.name.toUpper()))
        throw invalid(QStringLiteral("o campo %1 aparece duas vezes").arg(c.name));
    if (m_columns.size() >= kMaxFields)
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
    m_byName.insert(c.name.toUpper(), int(m_columns.size()));
    m_columns.push_back(c);
}

void ClientDataset::Parser::readRow(std::vector<db::Value>& row)
{
    using namespace packet_impl;
    QXmlStreamReader& r = m_reader;
    if (m_columns.empty())
        throw invalid(QStringLiteral("linha antes da definição dos campos"));
    if (m_rows >= kMaxRows)
        throw invalid(QStringLiteral("linhas demais"));
    row.assign(m_columns.size(), db::Value());
    for (const QXmlStreamAttribute& attr : r.attributes()) {
        auto it = m_byName.constFind(attr.name().toString().toUpper());
        if (it == m_byName.constEnd())
            continue;   // RowState and other bookkeeping of the format
        const ColumnInfo& c = m_columns[std::size_t(*it)];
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
}

void ClientDataset::loadFromFile(const QString& path)
{
    QFile file(path);
    packet_impl::openPacketFile(file);
    loadFromXml(file.readAll(), path);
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
    packet_impl::checkXmlStart(xml, source);
    QString encoding;
    int skip = 0;
    const std::optional<packet_impl::Codec> codec = packet_impl::packetCodec(xml, encoding, skip);
    if (!codec)
        throw DatasetError(QStringLiteral("Arquivo %1 inválido: codificação \"%2\" não suportada").arg(source, encoding));
    Parser parser(source);
    parser.addData(packet_impl::PacketDecoder(*codec).decode(xml.mid(skip)));
    Packet p;
    p.source = source;
    std::vector<db::Value> row;
    while (*parser.nextRow(row, true))
        p.rows.push_back(std::move(row));
    p.columns = parser.columns();
    return p;
}

struct PacketReader::Impl
{
    Impl(ClientDataset& i, const QString& path) : into(i), file(path) {}

    ClientDataset& into;
    QFile file;
    std::optional<packet_impl::PacketDecoder> decoder;
    std::optional<ClientDataset::Parser> parser;
    std::vector<db::Value> row;
    std::vector<Field*> fields;
    bool atEnd = false;      // the file is read whole
    bool pending = false;    // `row` holds a row not yet handed out
    bool done = false;

    // The parser's next row, feeding it the file a piece at a time.
    bool fetch()
    {
        for (;;) {
            const std::optional<bool> r = parser->nextRow(row, atEnd);
            if (r)
                return *r;
            const QByteArray bytes = file.read(kPiece);
            if (bytes.isEmpty())
                atEnd = true;
            else
                parser->addData(decoder->decode(bytes));
        }
    }
    static constexpr qint64 kPiece = 256 * 1024;
};

PacketReader::PacketReader(const QString& path, ClientDataset& into)
    : d(std::make_unique<Impl>(into, path))
{
    packet_impl::openPacketFile(d->file);
    const QByteArray head = d->file.read(Impl::kPiece);
    packet_impl::checkXmlStart(head, path);
    QString encoding;
    int skip = 0;
    const std::optional<packet_impl::Codec> codec = packet_impl::packetCodec(head, encoding, skip);
    if (!codec)
        throw DatasetError(QStringLiteral("Arquivo %1 inválido: codificação \"%2\" não suportada").arg(path, encoding));
    d->decoder.emplace(*codec);
    d->parser.emplace(path);
    d->parser->addData(d->decoder->decode(head.mid(skip)));
    // The fields come before the first row: read up to it, then open the
    // dataset on the file's fields (the declared ones checked), empty.
    d->pending = d->fetch();
    ClientDataset::Packet p;
    p.columns = d->parser->columns();
    p.source = path;
    into.close();
    into.m_pending = std::move(p);
    try {
        into.open();
    } catch (...) {
        into.m_pending.reset();
        throw;
    }
    into.m_pending.reset();
    d->fields = into.dataFields();
    d->done = !d->pending;
}

PacketReader::~PacketReader() = default;

bool PacketReader::next()
{
    if (d->done)
        return false;
    if (!d->pending && !d->fetch()) {
        d->done = true;
        d->into.replaceRows({});
        return false;
    }
    d->pending = false;
    std::vector<Dataset::Record> rows;
    rows.push_back(d->into.recordOf(d->fields, d->row, d->parser->source()));
    d->into.replaceRows(std::move(rows));
    d->into.first();
    return true;
}

} // namespace ds
