#pragma once
// Readable values in the failure messages of the tests: texts quoted, lists
// joined, money as the program writes it. Defined once here, so that test
// files compiled together do not define them twice.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(invalid date)"));
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace sys {
inline void PrintTo(const Currency& c, std::ostream* os)
{
    *os << c.toString().toStdString();
}
} // namespace sys
