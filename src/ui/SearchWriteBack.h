#pragma once
// The keyed search's write-back: when the operator confirms a row in the
// keyed search dialog, the row goes into the form that opened it, by the pair
// (name of the calling form in `nomeform`, search key in `tabSearch`). What
// goes where is a fixed table of data; the calling form only exposes its
// controls and datasets through SearchWriteBackTarget (WidgetWriteBackTarget
// does it over a form's widgets, found by object name, and the main data
// module's datasets). A pair without a row writes nothing.

#include "data/FuncaoGeralSql.h"
#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class TDm;

namespace ui {

// What a calling form offers the write-back.
class SearchWriteBackTarget
{
public:
    virtual ~SearchWriteBackTarget() = default;
    // A column of the record the form is inserting or editing in a shared
    // dataset; refuses (throws) when that dataset is not being edited.
    virtual void setFieldValue(const QString& dataset, const QString& field, const db::Value& value) = 0;
    // The text of an edit or the caption of a label.
    virtual void setWidgetText(const QString& objectName, const QString& text) = 0;
    virtual bool widgetHasFocus(const QString& objectName) const = 0;
    // Re-selects a shared dataset with a statement and its bound values.
    virtual void reselect(const QString& dataset, const QString& sql, const FuncaoGeral::SqlParams& params) = 0;
    // A routine of the form (display routines and the like) with one value.
    virtual void callRoutine(const QString& routine, const db::Value& argument) = 0;
};

enum class WriteBackKind { Filter, CodeOnly, RecordField, RecordLocation };

enum class WriteBackOp {
    WidgetText,          // target: widget; value: column, formatted
    WidgetTextIfFocused, // the same, only when that widget has the focus
    Field,               // target: dataset, field: its column
    Reselect,            // target: dataset, statement: with the parameter named as the column
    Call,                // target: routine of the form, value: column
};

enum class WriteBackFormat { Text, Money };

struct SearchWriteBackEntry
{
    const char* nomeform;
    const char* tabSearch;      // "*": whatever the key
    WriteBackKind kind;
    WriteBackOp op;
    const char* target;
    const char* field;          // Field: column written; Reselect: the statement
    const char* column;         // column of the chosen row
    WriteBackFormat format = WriteBackFormat::Text;
};

// The whole table, in the order the writes are made.
const std::vector<SearchWriteBackEntry>& searchWriteBackTable();
// The writes of a pair, in order (empty: nothing to write).
std::vector<const SearchWriteBackEntry*> searchWriteBackEntries(const QString& nomeform, const QString& tabSearch);

// "###,###,##0.00": 1234567.8 gives "1.234.567,80" (cents half away from zero).
QString formatMoneyMask(const db::Value& value);

// Performs the writes of the pair from the current row of `chosen` (empty
// values when the list is empty). Returns false when the pair has no row.
// Throws when the list is closed or a write is refused (a record not being
// edited); the writes before the refusal stay made.
bool applySearchWriteBack(const QString& nomeform, const QString& tabSearch, const ds::Dataset& chosen,
                          SearchWriteBackTarget& target);

// The target over a form's widgets (QLineEdit text, QLabel caption, found by
// object name among the form's children) and the main data module's shared
// datasets; the form registers its routines by name.
class WidgetWriteBackTarget : public SearchWriteBackTarget
{
public:
    WidgetWriteBackTarget(QWidget* form, TDm* dm, FuncaoGeral::SqlEnv env = {});

    void registerRoutine(const QString& name, std::function<void(const db::Value&)> routine);

    void setFieldValue(const QString& dataset, const QString& field, const db::Value& value) override;
    void setWidgetText(const QString& objectName, const QString& text) override;
    bool widgetHasFocus(const QString& objectName) const override;
    void reselect(const QString& dataset, const QString& sql, const FuncaoGeral::SqlParams& params) override;
    void callRoutine(const QString& routine, const db::Value& argument) override;

private:
    QWidget* widget(const QString& objectName) const;

    QPointer<QWidget> m_form;
    TDm* m_dm;
    FuncaoGeral::SqlEnv m_env;
    QHash<QString, std::function<void(const db::Value&)>> m_routines;
};

} // namespace ui
