#pragma once
// Filter expressions over the rows of an in-memory dataset, evaluated in
// memory (never sent to a database):
//   NOME LIKE 'JO%'    (% any run of characters, _ one character)
//   VALOR BETWEEN '10' AND '20'    DATA < '31/01/2024'    COD <> 3
//   OBS IS NULL    OBS IS NOT NULL    Upper(NOME) = 'ANA'
//   (A = 'x') AND NOT (B = 'y') OR C > '0'
// Texts compare without regard to case; a literal compared with a number or
// date field is read as that kind ("1.234,56" or "1234.56"; "31/01/2024",
// "31.01.2024" or "2024-01-31"); an empty literal against a number or date
// field behaves as null. Comparisons with null are unknown (three-valued
// logic), so a row is kept only when the expression is true for it.

#include "platform/dataset/Field.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ds {

// A malformed expression, an unknown field or a literal that cannot be read
// as its field's kind; `position` is the 1-based character where it was found.
class FilterError : public std::runtime_error
{
public:
    FilterError(int position, const QString& message);
    int position() const { return m_position; }
    const QString& message() const { return m_message; }

private:
    int m_position;
    QString m_message;
};

// A field's kind and its value in the row being tested.
struct FilterOperand
{
    FieldKind kind = FieldKind::Text;
    db::Value value;
};

class FilterExpression
{
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Parses `text`; an empty or blank text keeps every row. Throws FilterError.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const;
    // The field names the expression reads, upper case, each once.
    QStringList fieldNames() const;

    // Whether the row is kept. `field` gives a field by name (upper case);
    // an unknown name (nullopt) throws FilterError at the name's position, as
    // does a literal that the field's kind cannot read.
    using Resolver = std::function<std::optional<FilterOperand>(const QString& name)>;
    bool matches(const Resolver& field) const;
    // The same over the current record of a dataset.
    bool matches(const class Dataset& dataset) const;
    // Throws FilterError for the first name the dataset lacks.
    void checkFields(const class Dataset& dataset) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// "%" any run, "_" one character, compared without regard to case.
bool likeMatch(const QString& text, const QString& pattern);

} // namespace ds
