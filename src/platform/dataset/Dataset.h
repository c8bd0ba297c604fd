#pragma once
// A dataset: the rows of a select statement buffered in memory (one fetch),
// a current row, and browse/edit/insert states whose changes are written back
// through update statements by key. post() and remove() never commit: the
// caller commits retaining, as every change in the program does.
//
// Typical use by a data module:
//   ds::Dataset fonte(tx);
//   fonte.setSql("select * from FONTE");
//   fonte.setUpdateTable("FONTE", {"CODIGO"});
//   fonte.setGenerator("CODIGO", "GEN_FONTE_ID");
//   fonte.open();
//   fonte.append(); fonte.fieldByName("NOME").setAsString("Tesouro"); fonte.post();
//   tx.commitRetaining();

#include "Field.h"
#include "UpdateSql.h"

#include "platform/db/Db.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ds {

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class GeneratorMode {
    OnPost,      // filled when an inserted record is posted, if still empty
    OnRequest,   // filled only when the caller asks (applyGenerator)
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;    // text fields: the value is a prefix
};

class Dataset : public QObject
{
    Q_OBJECT

public:
    using Record = std::vector<db::Value>;
    using Hook = std::function<void(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    explicit Dataset(db::Transaction& tx, QObject* parent = nullptr);
    ~Dataset() override;

    // ------------------------------------------------------------ statement
    void setTransaction(db::Transaction* tx);
    db::Transaction* transaction() const { return m_tx; }
    // Replaces the select statement (closing the dataset and clearing the
    // parameters); the dataset keeps the last statement given.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    // Value of a parameter ":NAME" of the statement; every parameter of the
    // statement needs one before open().
    void setParam(const QString& name, const db::Value& value);
    void clearParams() { m_params.clear(); }
    db::Value param(const QString& name) const;      // null when not given
    // The statement's parameters in order of first appearance (prepares it).
    QStringList parameterNames();

    // ------------------------------------------------------------ updates
    // Statements given explicitly (a dataset over a join writes one table).
    void setUpdateSql(const UpdateSql& statements);
    // Statements generated for `table` by its key fields, over the table's
    // columns that the dataset holds (or `columns` when given).
    void setUpdateTable(const QString& table, const QStringList& keyFields, const QStringList& columns = {});
    // The statements in use (generated ones once the dataset has opened).
    UpdateSql updateSql();
    const QString& updateTable() const { return m_updateTable; }
    const QStringList& keyFields() const { return m_keyFields; }
    // A read-only dataset refuses edit, insert and delete.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Reread the row through the refresh statement after each post (default
    // on), so that values set by triggers and defaults show.
    void setRefreshAfterPost(bool on) { m_refreshAfterPost = on; }

    // Key filled from a generator (sequence).
    void setGenerator(const QString& fieldName, const QString& generator, GeneratorMode mode = GeneratorMode::OnPost);
    // Fills the generator field of the record being edited or inserted when it
    // is empty; returns the field's value.
    std::int64_t applyGenerator();

    // ------------------------------------------------------------ fields
    // Declares a persistent field. When data fields are declared, open() maps
    // them to the statement's columns by name (a missing column is an error)
    // and ignores the other columns; with none declared, the fields are made
    // from the columns. Calculated fields are always declared. Declared fields
    // live as long as the dataset; a field made from a column lives until an
    // opening whose statement no longer has that column.
    Field& addField(const FieldDef& def);
    Field& addField(const QString& name, const QString& label, FieldKind kind, int size = 0, bool required = false);
    void removeDeclaredFields();
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const { return *m_fields.at(std::size_t(index)); }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;   // DatasetError when absent
    QStringList fieldNames() const;

    // ------------------------------------------------------------ open/close
    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    // Runs the statement again and goes back to the same row (by key when
    // the dataset has key fields, else by position).
    virtual void refresh();
    // Rereads the current row through the refresh statement.
    virtual void refreshRecord();

    // ------------------------------------------------------------ state
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool isModified() const { return m_modified; }
    void edit();           // on an empty dataset: insert()
    void insert();         // a new record before the current one
    void append();         // a new record at the end
    void post();           // writes the record; never commits
    void cancel();
    void remove();         // deletes the current record; never commits
    // Posts a modified record being edited or inserted, cancels an unmodified one.
    void checkBrowseMode();

    // ------------------------------------------------------------ navigation
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool moveTo(int row);              // 0-based; false when out of range
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_cur; }          // -1 when empty
    // Moves to the first row whose fields equal the values; false (and no
    // move) when there is none.
    bool locate(const QStringList& fields, const std::vector<db::Value>& values, LocateOptions options = {});
    bool locate(const QString& field, const db::Value& value, LocateOptions options = {});

    // ------------------------------------------------------------ order
    // Orders the buffered rows by a field (stable; nulls first when ascending,
    // texts in Portuguese collation), keeping the current record current. The
    // order holds for later posts and openings until clearSort(), which goes
    // back to the order the rows were read or added in.
    void sortBy(const QString& fieldName, bool descending = false);
    void clearSort();
    const QString& sortField() const { return m_sortField; }
    bool sortDescending() const { return m_sortDescending; }

    // ------------------------------------------------------------ views
    // A row's value and display text for grids (the edit buffer for the row
    // being edited; calculated fields computed on demand).
    db::Value valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    // Stops the view signals during bulk work; the last enableControls()
    // resets the views.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // ------------------------------------------------------------ hooks
    // A hook may throw to stop the operation (ds::Abort to stop quietly).
    struct Hooks
    {
        Hook beforeOpen, afterOpen, beforeClose, afterClose;
        Hook beforeInsert, onNewRecord, afterInsert;
        Hook beforeEdit, afterEdit;
        Hook beforePost, afterPost;
        Hook beforeCancel, afterCancel;
        Hook beforeDelete, afterDelete;
        Hook beforeScroll, afterScroll;
        // Fills the calculated fields of the record it is called for (read
        // the other fields and set the calculated ones through the dataset's
        // fields as usual).
        Hook onCalcFields;
    };
    Hooks hooks;

signals:
    void stateChanged(ds::DatasetState state);
    // A field of the current record changed; null: the whole record changed
    // (scroll, post, cancel, open).
    void dataChanged(ds::Field* field);
    void currentRowChanged(int row);
    void aboutToReset();
    void reset();                      // rows and fields replaced
    void fieldsChanged();              // labels or visibility changed
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

protected:
    // A column of the rows being opened.
    struct ColumnInfo
    {
        QString name;
        QString relation;
        FieldKind kind = FieldKind::Text;
        int size = 0;
        int scale = 0;
        bool octets = false;
        bool memo = false;
        bool nullable = true;
        bool readOnly = false;
    };

    // Storage: the database by default; the client dataset keeps its rows
    // in memory only.
    virtual void doOpen(std::vector<Record>& rows);
    virtual void doInsert(Record& record);
    virtual void doModify(const Record& old, Record& record);
    virtual void doDelete(const Record& record);
    virtual std::int64_t doNextValue(const QString& generator);
    enum class Operation { Insert, Modify, Delete };
    virtual bool canWrite(Operation op) const;
    virtual QString datasetLabel() const;

    // Maps declared fields to the columns, or makes fields from them. Each
    // data field then knows its column (columnOf).
    void setupFields(const std::vector<ColumnInfo>& columns);
    static int columnOf(const Field& f) { return f.m_column; }
    Record emptyRecord() const { return Record(m_fields.size()); }
    std::vector<Field*> dataFields() const;
    void setEmptyAsNullDefault(bool on) { m_emptyAsNullDefault = on; }
    void checkActive() const;
    // Replaces every row (the dataset stays open, on the first row).
    void replaceRows(std::vector<Record> rows);

private:
    friend class Field;

    // Field access for Field.
    db::Value fieldValue(const Field& f) const;
    db::Value fieldOldValue(const Field& f) const;
    void setFieldValue(Field& f, const db::Value& v);
    void storeValue(Field& f, const db::Value& coerced);
    void fieldLayoutChanged();

    const Record& recordAt(int row) const;
    Record& recordAt(int row);
    void ensureCalculated(int row) const;
    void invalidateCalc(int row);
    void rebuildIndex();
    void scrollTo(int row);
    void insertRecord(bool atEnd);
    void discardInsert();
    void eraseRow(int row);
    void endInsertOrEdit();
    void reload();
    void installRows(std::vector<Record> rows);
    void applySort();
    void requireWrite(Operation op) const;
    void checkRequired() const;
    void bindRecord(db::Query& q, const Record& record, const Record& old) const;
    void refreshInto(Record& record);
    const UpdateSql& statements();
    std::vector<ColumnInfo> columnsOf(const db::Query& q) const;
    QStringList tableColumns(const QString& table);

    template <typename F>
    void notify(F&& f)
    {
        if (m_disabled == 0)
            f();
    }

    db::Transaction* m_tx = nullptr;
    QString m_sql;
    std::vector<std::pair<QString, db::Value>> m_params;

    enum class UpdateMode { None, Explicit, Table };
    UpdateMode m_updateMode = UpdateMode::None;
    UpdateSql m_explicitSql;
    QString m_updateTable;
    QStringList m_keyFields;
    QStringList m_updateColumns;
    std::optional<UpdateSql> m_generatedSql;
    bool m_readOnly = false;
    bool m_refreshAfterPost = true;

    QString m_genField;
    QString m_genName;
    GeneratorMode m_genMode = GeneratorMode::OnPost;

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;
    bool m_emptyAsNullDefault = true;

    // The rows, and beside each its calculated-fields flag and its place in
    // the order the rows were read or added in.
    std::vector<Record> m_rows;
    mutable std::vector<char> m_calcValid;
    std::vector<std::uint64_t> m_seq;
    std::uint64_t m_nextSeq = 0;
    QString m_sortField;
    bool m_sortDescending = false;
    Record m_edit;
    mutable bool m_editCalcValid = false;
    mutable int m_calcRow = -1;        // row whose calculated fields are being computed
    mutable int m_readRow = -1;        // row that field reads address instead of the current one
    bool m_hasCalc = false;
    int m_cur = -1;
    int m_rowBeforeInsert = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    DatasetState m_state = DatasetState::Inactive;
    int m_disabled = 0;
};

} // namespace ds
