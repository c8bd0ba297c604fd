#pragma once
// Small field helpers every remittance layout of the bank files uses.

#include "platform/textfile/Record.h"

#include <QDate>
#include <QString>

namespace bank {

// A date as the layouts write it: "DDMMYYYY".
inline QString ddmmyyyy(const QDate& d) { return textfile::date(d, textfile::DateForm::DDMMYYYY); }

// A street number prints only when it is digits; anything else (a letter, "/", a blank) empties
// it, and the numeric field prints zeros.
inline QString soDigitos(const QString& v)
{
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return {};
    return v;
}

} // namespace bank
