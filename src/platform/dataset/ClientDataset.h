#pragma once
// An in-memory dataset with declared fields and no database (lists, filters,
// the connection list). It saves to and loads from the self-describing XML
// data packet:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="NOME" fieldtype="string" WIDTH="30"/>...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME="..."/>...</ROWDATA></DATAPACKET>
// A null value is an absent attribute; an empty text is an empty attribute.
// Integers are written i2, i4 or i8 by the field's size in bytes (i8 when
// none is given). Only the XML packet exists: the binary form of the format is
// neither written nor read.

#include "Dataset.h"

#include <functional>
#include <optional>

namespace ds {

// How a packet's texts are written: UTF-8 with its declaration (the program's
// own lists), or the plain form other systems read and write: no encoding
// declared, texts in Windows-1252.
enum class PacketEncoding { Utf8, Windows1252 };

// 256 MB: the largest list a client dataset holds on disk is a snapshot of a large entity's
// employees (tens of thousands of rows of a few hundred bytes of XML each, some 50 MB); the
// connection list, filter screens and mapping sets are kilobytes. Loading keeps the file and
// its rows in memory, a few times the file's size.
inline constexpr qint64 kMaxBytesArquivoLista = qint64(256) << 20;

class ClientDataset : public Dataset
{
    Q_OBJECT

public:
    explicit ClientDataset(QObject* parent = nullptr);

    void setPacketEncoding(PacketEncoding encoding) { m_encoding = encoding; }
    PacketEncoding packetEncoding() const { return m_encoding; }

    // Opens the dataset empty, with the declared fields. open() does the same.
    void createDataset();
    // Removes every row; the dataset stays open.
    void emptyDataset();

    // Writes the rows (a pending edit is posted first) to `path`, atomically:
    // the old file stays whole until the new one is complete.
    void saveToFile(const QString& path);
    // Writes the packet of this dataset's fields with `rows` rows whose values
    // `value(row, field)` gives, to `path` in the same way, without holding the
    // rows in the dataset: long snapshots stream to the file.
    using RowValue = std::function<db::Value(int row, const Field& field)>;
    void saveRowsToFile(const QString& path, int rows, const RowValue& value);
    // The same for a source of unknown length: `next` moves to the next row
    // and says whether there is one (a query's next()).
    using NextRow = std::function<bool()>;
    void saveRowsToFile(const QString& path, const NextRow& next, const RowValue& value);
    // Replaces the rows by those of the file. Declared fields are taken from
    // the file's fields of the same name (a missing one, or one of another
    // kind than declared, is an error naming file and field; other columns
    // are ignored); with no declared fields, the fields are those of the file.
    // A declared encoding is honoured; a file that declares none is read as
    // Windows-1252 (a byte-order mark says UTF-8 or UTF-16).
    // The file is opened once, must be an ordinary file and hold at most kMaxBytesArquivoLista.
    void loadFromFile(const QString& path);

    // Rows in memory have nothing to reread: a pending edit is posted.
    void refresh() override;
    void refreshRecord() override { refresh(); }

    QByteArray toXml();
    void loadFromXml(const QByteArray& xml, const QString& source = {});

protected:
    void doOpen(std::vector<Record>& rows) override;
    void doInsert(Record&) override {}
    void doModify(const Record&, Record&) override {}
    void doDelete(const Record&) override {}
    std::int64_t doNextValue(const QString& generator) override;
    bool canWrite(Operation) const override { return !isReadOnly(); }

private:
    struct Packet
    {
        std::vector<ColumnInfo> columns;
        std::vector<std::vector<db::Value>> rows;   // by column
        QString source;
    };
    static Packet parse(const QByteArray& xml, const QString& source);
    void writePacket(QIODevice& device, int rows, const RowValue& value, const QString& target,
                     const NextRow& next = {});
    void checkDeclaredFields(const Packet& p) const;
    std::optional<Packet> m_pending;
    PacketEncoding m_encoding = PacketEncoding::Utf8;
};

} // namespace ds
