/*
 * Judges a text by its first character alone, so "-5" comes out as "'-5" while "5-3" and an empty
 * text come out unchanged.
 */
#include "platform/office/SpreadsheetText.h"

namespace office {

bool startsLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString spreadsheetText(const QString& text)
{
    return startsLikeFormula(text) ? QStringLiteral("'") + text : text;
}

} // namespace office
