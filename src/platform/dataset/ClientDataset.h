#pragma once
// An in-memory dataset with declared fields and no database (lists, filters,
// the connection list). It saves to and loads from the self-describing XML
// data packet:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="NOME" fieldtype="string" WIDTH="30"/>...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME="..."/>...</ROWDATA></DATAPACKET>
// A null value is an absent attribute; an empty text is an empty attribute.

#include "Dataset.h"

#include <functional>
#include <optional>

namespace ds {

class ClientDataset : public Dataset
{
    Q_OBJECT

public:
    explicit ClientDataset(QObject* parent = nullptr);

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
    // Replaces the rows by those of the file. Declared fields are taken from
    // the file's fields of the same name (a missing one is an error); with no
    // declared fields, the fields are those of the file.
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
    void writePacket(QIODevice& device, int rows, const RowValue& value);
    std::optional<Packet> m_pending;
};

} // namespace ds
