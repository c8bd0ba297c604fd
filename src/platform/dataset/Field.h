#pragma once
// A field of a dataset: its description (name, label, size, kind, flags) and
// typed access to its value in the dataset's current record.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <functional>
#include <optional>

namespace ds {

class Dataset;

enum class FieldKind { Integer, Numeric, Float, Text, Date, Time, Timestamp, Blob, Boolean };

// A field as declared by the code that owns the dataset (a persistent field).
// Unset kind/size are taken from the statement's column when the dataset opens.
struct FieldDef
{
    QString name;
    QString label;                      // display label; the name when empty
    std::optional<FieldKind> kind;
    int size = 0;                       // text length in characters; an integer's bytes (2, 4, 8)
    int scale = 0;                      // decimal places of a numeric field
    bool required = false;
    bool readOnly = false;
    bool calculated = false;            // filled by the dataset's calculation hook
    bool visible = true;                // shown in grids
    int tag = 0;                        // free mark the owner gives (a file layout's column kind)
};

class Field
{
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& name() const { return m_name; }
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label);
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }
    int scale() const { return m_scale; }
    bool isRequired() const { return m_required; }
    void setRequired(bool on) { m_required = on; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isCalculated() const { return m_calculated; }
    // Declared by the owner (persistent) rather than made from a column; a
    // declared kind was given by the owner rather than taken from the column.
    bool isDeclared() const { return m_declared; }
    bool hasDeclaredKind() const { return m_declared && !m_kindFromColumn; }
    bool isVisible() const { return m_visible; }
    int tag() const { return m_tag; }
    void setVisible(bool on);
    // Text fields of the database store an empty text as null (the column is
    // then null, not ''); fields of client datasets keep the empty text.
    bool emptyAsNull() const { return m_emptyAsNull; }
    void setEmptyAsNull(bool on) { m_emptyAsNull = on; }
    // Text of a CHARACTER SET OCTETS column: the value is bytes.
    bool isOctets() const { return m_octets; }
    // A text blob (memo) rather than binary data.
    bool isMemo() const { return m_memo; }
    // Table the column comes from, when the statement tells (upper case).
    const QString& origin() const { return m_origin; }
    int index() const { return m_index; }
    Dataset& dataset() const { return *m_dataset; }

    // ------------------------------------------------------- value
    // The value in the current record (the edit buffer while editing); null
    // when the dataset is closed or empty.
    db::Value value() const;
    // The value as read from the database (null for a record being inserted).
    db::Value oldValue() const;
    bool isNull() const { return value().isNull(); }

    QString asString() const;           // "1234,56", "31/01/2024", "" for null
    std::int64_t asInt() const;
    sys::Currency asCurrency() const;
    double asDouble() const;
    bool asBool() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // Text for grids and labels: the getText hook, else asString (Sim/Não for
    // booleans, "(BLOB)" for binary data).
    QString displayText() const;

    // Setters convert to the field's kind (ConversionError when they cannot),
    // need the dataset in edit or insert state (calculated fields: also while
    // calculating) and mark the record modified.
    void setValue(const db::Value& v);
    void clear() { setValue(db::Value()); }
    void setAsString(const QString& text);
    void setAsInt(std::int64_t v) { setValue(db::Value(v)); }
    void setAsCurrency(sys::Currency v) { setValue(db::Value(v)); }
    void setAsDouble(double v) { setValue(db::Value(v)); }
    void setAsBool(bool v) { setValue(db::Value(v)); }
    void setAsDate(const QDate& v) { setValue(v.isValid() ? db::Value(v) : db::Value()); }
    void setAsTime(const QTime& v) { setValue(v.isValid() ? db::Value(v) : db::Value()); }
    void setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? db::Value(v) : db::Value()); }
    // Text typed by the operator: the setText hook when there is one (date
    // entry uses it to reject impossible dates), else setAsString.
    void setText(const QString& text);

    // Converts a value to this field's kind; throws ConversionError.
    db::Value coerce(const db::Value& v) const;
    // The text of a value of this field, as asString gives it.
    QString format(const db::Value& v) const;

    // ------------------------------------------------------- hooks
    // Replaces the conversion of typed text (setText).
    std::function<void(Field&, const QString& text)> onSetText;
    // Gives the text shown for the field (displayText).
    std::function<QString(const Field&)> onGetText;
    // Runs before a new value is stored, with the new value; throwing refuses it.
    std::function<void(Field&, const db::Value& newValue)> onValidate;
    // Runs after the value changed.
    std::function<void(Field&)> onChange;

private:
    friend class Dataset;
    Field(Dataset* owner, const FieldDef& def);

    Dataset* m_dataset;
    QString m_name;
    QString m_label;
    FieldKind m_kind = FieldKind::Text;
    bool m_kindFromColumn = false;
    int m_size = 0;
    int m_scale = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_calculated = false;
    bool m_visible = true;
    int m_tag = 0;
    bool m_emptyAsNull = true;
    bool m_octets = false;
    bool m_memo = false;
    bool m_declared = false;      // persistent (declared) rather than made from a column
    QString m_origin;
    int m_index = -1;             // position in the dataset's field list
    int m_column = -1;            // column of the statement while open (data fields)
};

// Date typed as the system's short date format, "dd/mm/yyyy": day and month of
// one or two digits, a year of four digits or two (within 50 years of today).
// Anything else, or an impossible date (31/02/2024), gives nullopt.
std::optional<QDate> parseDate(const QString& text);
// "hh:mm" or "hh:mm:ss".
std::optional<QTime> parseTime(const QString& text);
// A date, optionally followed by a time.
std::optional<QDateTime> parseDateTime(const QString& text);

} // namespace ds
