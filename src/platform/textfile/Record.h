#pragma once
// Fixed-width records made from their field tables.
//
// How a file format plugs in (a bank's remittance, a federal or court file):
//
//  1. One struct per record holds the values it prints, as the caller has them.
//  2. One table per record lists its fields in order, with 1-based positions, widths,
//     fill and where the value comes from; the table checks at start-up that the fields
//     cover the line exactly.
//
//       struct Detalhe { QString matricula; QString nome; sys::Currency valor; };
//       using F = textfile::Fields<Detalhe>;
//       const textfile::Layout<Detalhe> kDetalhe(QStringLiteral("detalhe"), 60, {
//           F::literal(1, "1"),
//           F::N(2, 7, QStringLiteral("Matrícula"), &Detalhe::matricula),
//           F::A(9, 30, QStringLiteral("Nome"), &Detalhe::nome, 30),          // cut to 30
//           F::N(39, 15, QStringLiteral("Valor"), [](const Detalhe& d) { return textfile::cents(d.valor); }),
//           F::blanks(54, 7),
//       });
//       const QString linha = kDetalhe.line(detalhe);
//
//  3. The lines go to a Writer of an Output (Writer.h), which checks their length, encodes
//     them and puts the file in place only when the whole run is done.
//
// Filling never shortens a value: a value longer than a field that is not cut, or a
// character Windows-1252 cannot hold, is refused with a FieldError naming the field,
// before anything reaches a file. The caller adds whose record it was.

#include "platform/system/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace textfile {

// A problem of a file run, with the message the operator should see.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A value that does not fit its field (too long, or a character the file's encoding lacks).
class FieldError : public Error
{
public:
    FieldError(const QString& message, QString field, QString value)
        : Error(message), m_field(std::move(field)), m_value(std::move(value))
    {
    }
    const QString& field() const { return m_field; }
    const QString& value() const { return m_value; }

private:
    QString m_field;
    QString m_value;
};

// How a value takes its field's width.
enum class Fill {
    Zeros,      // "N": right-aligned, "0" on the left
    Blanks,     // "A": left-aligned, blanks on the right
    ZerosRight, // left-aligned, "0" on the right
    BlanksLeft, // right-aligned, blanks on the left
    Exact,      // written as given ("unfilled"): the value must be exactly the width
};

// One field of a record: where it lies and how its value is put there.
struct FieldSpec
{
    QString name;       // as the refusal names it
    int start = 0;      // 1-based
    int width = 0;
    Fill fill = Fill::Blanks;
    int cut = 0;        // n > 0: only the first n characters are taken before filling
    bool fixed = false; // a literal: `text` always
    QString text;

    int end() const { return start + width - 1; }
};

// The field's text, exactly `width` characters, or a FieldError. A fixed field ignores `value`.
QString fitted(const FieldSpec& field, const QString& value);

// ------------------------------------------------------------------ values

// The amount in whole cents, truncated toward zero ("0.0190" -> "1"; a minus sign in front
// of a negative amount).
QString cents(sys::Currency amount);
// A quantity of currency times 100000, truncated toward zero.
QString quantity100000(sys::Currency amount);

enum class DateForm {
    DDMMYYYY,
    DDMMYY,
    YYYYMMDD,
};
// An invalid date gives an empty text (the field's fill then decides what prints).
QString date(const QDate& d, DateForm form = DateForm::DDMMYYYY);
// "HHMMSS"; an invalid time gives an empty text.
QString time(const QTime& t);

// ------------------------------------------------------------------ tables

template <class R>
struct Field
{
    FieldSpec spec;
    std::function<QString(const R&)> value; // empty for literals and blanks
};

// Checks that the fields cover positions 1 to `length` one after the other; the message names the
// layout and the first gap or overlap (a fault of the table, raised as std::logic_error).
void checkLayout(const QString& name, int length, const std::vector<FieldSpec>& fields);

template <class R>
class Layout
{
public:
    Layout(QString name, int length, std::vector<Field<R>> fields)
        : m_name(std::move(name)), m_length(length), m_fields(std::move(fields))
    {
        std::vector<FieldSpec> specs;
        specs.reserve(m_fields.size());
        for (const Field<R>& f : m_fields)
            specs.push_back(f.spec);
        checkLayout(m_name, m_length, specs);
    }

    const QString& name() const { return m_name; }
    int length() const { return m_length; }
    const std::vector<Field<R>>& fields() const { return m_fields; }

    // The field of that name (tests check positions through it); std::out_of_range when absent.
    const FieldSpec& field(const QString& name) const
    {
        for (const Field<R>& f : m_fields)
            if (f.spec.name == name)
                return f.spec;
        throw std::out_of_range("textfile: no field " + name.toStdString() + " in " + m_name.toStdString());
    }

    // The record's line, exactly length() characters; a FieldError for a value that does not fit.
    QString line(const R& record) const
    {
        QString out;
        out.reserve(m_length);
        for (const Field<R>& f : m_fields)
            out += fitted(f.spec, f.value ? f.value(record) : QString());
        return out;
    }

private:
    QString m_name;
    int m_length = 0;
    std::vector<Field<R>> m_fields;
};

// The rows of a table over record R: N, A and their kin take the field's name and where its
// value comes from (a member of R, or a function of R returning text); `cut` > 0 takes only that
// many first characters of the value.
template <class R>
struct Fields
{
    using Value = std::function<QString(const R&)>;

    static Field<R> N(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return make(start, width, name, Fill::Zeros, std::move(v), cut);
    }
    static Field<R> A(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return make(start, width, name, Fill::Blanks, std::move(v), cut);
    }
    static Field<R> zerosRight(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return make(start, width, name, Fill::ZerosRight, std::move(v), cut);
    }
    static Field<R> blanksLeft(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return make(start, width, name, Fill::BlanksLeft, std::move(v), cut);
    }
    static Field<R> exact(int start, int width, const QString& name, Value v)
    {
        return make(start, width, name, Fill::Exact, std::move(v), 0);
    }
    static Field<R> literal(int start, const char* text)
    {
        Field<R> f;
        f.spec.text = QString::fromUtf8(text);
        f.spec.name = QStringLiteral("\"%1\"").arg(f.spec.text);
        f.spec.start = start;
        f.spec.width = int(f.spec.text.size());
        f.spec.fill = Fill::Exact;
        f.spec.fixed = true;
        return f;
    }
    static Field<R> blanks(int start, int width)
    {
        Field<R> f;
        f.spec.name = QStringLiteral("brancos");
        f.spec.start = start;
        f.spec.width = width;
        f.spec.fixed = true;
        f.spec.text = QString(width, u' ');
        f.spec.fill = Fill::Exact;
        return f;
    }

private:
    static Field<R> make(int start, int width, const QString& name, Fill fill, Value v, int cut)
    {
        Field<R> f;
        f.spec.name = name;
        f.spec.start = start;
        f.spec.width = width;
        f.spec.fill = fill;
        f.spec.cut = cut;
        f.value = std::move(v);
        return f;
    }
};

} // namespace textfile
