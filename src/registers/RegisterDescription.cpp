/*
 * Finds parts of a register's description and converts between a list item and its stored value;
 * itemOfValue compares through storedValue, so reading back a record follows the same rule as
 * writing it.
 */
#include "registers/RegisterDescription.h"

namespace registers {

const SourceDescription* RegisterDescription::source(int index) const
{
    for (const auto& s : sources)
        if (s.index == index)
            return &s;
    return nullptr;
}

const FieldDescription* RegisterDescription::field(const QString& name, int sourceIndex) const
{
    for (const auto& f : fields)
        if (f.source == sourceIndex && f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool RegisterDescription::shownFor(const QStringList& ufs, const QString& uf)
{
    // Only `uf` is normalised here, so the states in `ufs` must already be in capitals and without
    // blanks.
    return ufs.isEmpty() || ufs.contains(uf.trimmed().toUpper());
}

QString olderDeleteQuestion()
{
    return QStringLiteral("Deseja realmente excluir este registro ?");
}

QString olderDeleteTitle(const QString& registerName)
{
    return QStringLiteral("Zevor Ozoze - ") + registerName;
}

QString storedValue(const FieldDescription& f, int index)
{
    if (index < 0 || index >= f.items.size())
        return {};
    if (index < f.values.size())
        return f.values[index];
    // An item past the end of a shorter `values` falls back to its own text: with storeChars 2,
    // "03 - Março" stores "03".
    return f.storeChars > 0 ? f.items[index].left(f.storeChars) : f.items[index];
}

int itemOfValue(const FieldDescription& f, const QString& value)
{
    if (value.isEmpty())
        return -1;
    for (int i = 0; i < f.items.size(); ++i)
        if (storedValue(f, i) == value)
            return i;
    return f.otherItem;
}

} // namespace registers
