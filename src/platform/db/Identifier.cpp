#include "platform/db/Identifier.h"

namespace db {

bool isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = c >= u'A' && c <= u'Z';
        if (i == 0 ? !letter : !(letter || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'))
            return false;
    }
    return true;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace db
