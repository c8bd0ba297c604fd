/*
 * Turns numbers, dates and texts into printed text by masks, with a decimal comma, dots between
 * thousands and Portuguese month and day names. formatValue picks the formatter by the type a
 * Value holds. The number overloads share formatWith, which gets the parsed mask, has the value
 * converted to rounded decimal digits and lets renderSection lay these into the placeholders.
 * Parsed number masks are cached per thread. Document numbers such as those of formatCpf go
 * through formatEditMask, and only when their digit count fits.
 */
#include "platform/report/Format.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace report {

namespace format_impl {

// A number as decimal digits, already rounded to the places asked.
struct Decimal
{
    bool negative = false;
    QString intDigits;  // no leading zeros; empty for zero
    QString fracDigits; // exactly `places` digits
    bool isZero() const
    {
        // Looks at the rounded digits, so -0.004 at two places counts as zero.
        for (QChar c : intDigits + fracDigits)
            if (c != u'0')
                return false;
        return true;
    }
};

QString stripLeadingZeros(QString s)
{
    int i = 0;
    while (i < s.size() && s[i] == u'0')
        ++i;
    return s.mid(i);
}

// The raw value counts ten-thousandths: 12345600 splits into 1234 and 5600, and two places keep
// "56". Beyond four places the fraction is filled with zeros.
Decimal fromCurrency(sys::Currency v, int places)
{
    Decimal d;
    const sys::Currency r = places <= 4 ? v.roundedTo(places) : v;
    d.negative = r.raw() < 0;
    // Negated as an unsigned number, because the lowest signed 64-bit value has no positive
    // counterpart.
    const unsigned long long a = r.raw() < 0 ? 0ULL - static_cast<unsigned long long>(r.raw())
                                             : static_cast<unsigned long long>(r.raw());
    d.intDigits = stripLeadingZeros(QString::number(a / 10000ULL));
    // Padded to four digits, or a raw 10005 would lose the zeros of its fraction "0005".
    QString frac = QStringLiteral("%1").arg(a % 10000ULL, 4, 10, QChar(u'0'));
    if (places <= 4)
        frac.truncate(places);
    else
        frac += QString(places - 4, u'0');
    d.fracDigits = frac;
    return d;
}

Decimal fromInt(std::int64_t v, int places)
{
    Decimal d;
    d.negative = v < 0;
    const unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    d.intDigits = stripLeadingZeros(QString::number(a));
    d.fracDigits = QString(places, u'0');
    return d;
}

// Scales the value to a whole number and cuts its digits at `places` from the right. For 0.05 at
// two places that is 5, padded to "005", which gives no integer digits and the fraction "05".
Decimal fromDouble(double v, int places)
{
    Decimal d;
    d.negative = v < 0;
    const long double a = std::fabs(static_cast<long double>(v));
    const long double scaled = a * std::pow(10.0L, places);
    QString digits;
    // The bound keeps the scaled number within what llroundl can return. Larger values are written
    // in fixed notation, and dropping the point leaves the same kind of digit string.
    if (std::isfinite(static_cast<double>(scaled)) && scaled < 9.0e17L) {
        // Half away from zero, as the masks always rounded.
        const unsigned long long n = static_cast<unsigned long long>(std::llroundl(scaled));
        digits = QString::number(n);
    } else {
        digits = QString::number(static_cast<double>(a), 'f', places).remove(u'.');
    }
    if (digits.size() <= places)
        digits = QString(places - digits.size() + 1, u'0') + digits;
    d.intDigits = stripLeadingZeros(digits.left(digits.size() - places));
    d.fracDigits = digits.right(places);
    return d;
}

enum class TokenKind { Forced, Optional, Point, Literal };
struct Token
{
    TokenKind kind;
    QString text;
};

// `places` counts the placeholders after the point and is the precision the value is rounded to
// before rendering.
struct Section
{
    std::vector<Token> tokens;
    bool grouping = false;
    int places = 0;
    bool hasPlaceholders = false;
};

// Semicolons inside quotes do not split, and the quotes stay in the pieces because parseSection
// needs them: "0;'a;b'" gives "0" and "'a;b'". An empty mask still gives one empty piece.
QStringList splitSections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Section parseSection(const QString& text)
{
    Section s;
    bool afterPoint = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const int end = text.indexOf(c, i + 1);
            // A quote left open takes the rest of the section as literal text.
            const int stop = end < 0 ? text.size() : end;
            s.tokens.push_back({TokenKind::Literal, text.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            s.tokens.push_back({c == u'0' ? TokenKind::Forced : TokenKind::Optional, {}});
            s.hasPlaceholders = true;
            if (afterPoint)
                ++s.places;
        } else if (c == u'.' && !afterPoint) {
            // Only the first point is the decimal one; a later one falls through to the last
            // branch and prints as it stands.
            afterPoint = true;
            s.tokens.push_back({TokenKind::Point, {}});
        } else if (c == u',') {
            // A comma leaves no token, so where it stands makes no difference: it only switches
            // the thousands dots on.
            s.grouping = true;
        } else {
            s.tokens.push_back({TokenKind::Literal, QString(c)});
        }
    }
    return s;
}

// Builds the integer part from right to left and the fraction from left to right, then joins them.
// With "#,##0.00", 1234.5 arrives as "1234" and "50", and becomes "1.234" and then "1.234,50".
QString renderSection(const Section& s, const Decimal& d, bool minus)
{
    // Split the tokens at the decimal point.
    size_t point = s.tokens.size();
    for (size_t i = 0; i < s.tokens.size(); ++i)
        if (s.tokens[i].kind == TokenKind::Point) {
            point = i;
            break;
        }
    // Integer placeholders: the leftmost forced one fixes the minimum of digits.
    int intSlots = 0, minDigits = 0;
    bool seenForced = false;
    for (size_t i = 0; i < point; ++i) {
        const auto k = s.tokens[i].kind;
        if (k == TokenKind::Forced || k == TokenKind::Optional) {
            ++intSlots;
            seenForced = seenForced || k == TokenKind::Forced;
            // Optional places to the right of a forced one count as well: "0##" asks for three
            // digits and prints 5 as 005.
            if (seenForced)
                ++minDigits;
        }
    }
    QString digits = d.intDigits;
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), u'0') + digits;

    // Integer part, right to left: each placeholder takes one digit; the leftmost
    // takes every digit left over; literals print only while digits remain to their left.
    QString intOut;
    int remaining = digits.size();
    int emitted = 0;
    int slotsLeft = intSlots;
    for (size_t i = point; i-- > 0;) {
        const Token& t = s.tokens[i];
        if (t.kind == TokenKind::Literal) {
            // With "###-###", 1234 prints as 1-234, but 12 prints without the dash because no
            // digit is left for the places before it. Once the placeholders are used up, a literal
            // is a prefix and prints in any case.
            if (remaining > 0 || slotsLeft == 0)
                intOut.prepend(t.text);
            continue;
        }
        --slotsLeft;
        // The leftmost place must empty the digits, or a number longer than its mask would lose
        // its front: "0" prints 123 in full.
        const int take = slotsLeft == 0 ? remaining : (remaining > 0 ? 1 : 0);
        for (int k = 0; k < take; ++k) {
            if (s.grouping && emitted > 0 && emitted % 3 == 0)
                intOut.prepend(u'.');
            intOut.prepend(digits[--remaining]);
            ++emitted;
        }
    }
    // For example, ".00" prints 12.5 as 12,50. This loop runs from the left, so the digits still
    // to come decide where a dot goes.
    if (intSlots == 0 && !digits.isEmpty()) {
        // A mask without integer places still prints the integer digits.
        QString grouped;
        for (int k = 0; k < digits.size(); ++k) {
            if (s.grouping && k > 0 && (digits.size() - k) % 3 == 0)
                grouped += u'.';
            grouped += digits[k];
        }
        intOut += grouped;
    }

    // Fraction, left to right; trailing optional places are dropped when zero.
    QString frac = d.fracDigits;
    int lastForced = -1, idx = 0;
    for (size_t i = point + 1; i < s.tokens.size(); ++i) {
        if (s.tokens[i].kind == TokenKind::Forced)
            lastForced = idx;
        if (s.tokens[i].kind == TokenKind::Forced || s.tokens[i].kind == TokenKind::Optional)
            ++idx;
    }
    int keep = frac.size();
    // Stops at the last forced place: "0.0#" shortens the fraction "50" to "5" but would keep a
    // single "0".
    while (keep > lastForced + 1 && frac[keep - 1] == u'0')
        --keep;
    QString fracOut;
    int fi = 0;
    for (size_t i = point + 1; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        if (t.kind == TokenKind::Literal)
            fracOut += t.text;
        else if (fi < keep)
            fracOut += frac[fi++];
        else
            ++fi;
    }
    QString out = intOut;
    // The comma goes when no fraction digit is left, so "0.##" prints 3 as plain 3.
    if (point < s.tokens.size() && keep > 0)
        out += u',';
    out += fracOut;
    // The sign is put before everything, literal prefixes included: -5 with "'R$ '0" gives -R$ 5.
    if (minus)
        out.prepend(u'-');
    return out;
}

// A numeric mask split and parsed once: a long run formats the same few masks over and over.
struct ParsedMask
{
    bool general = true; // no sections: the general format
    Section pos, neg, zero;
    bool hasNeg = false;
    bool hasZero = false;
};

// The reference points into this thread's cache and is good only until the next call, which may
// clear or grow the table. formatWith is done with it before any other mask is looked up.
const ParsedMask& parsedMask(const QString& mask)
{
    thread_local QHash<QString, ParsedMask> cache;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd())
        return *it;
    // Caps the memory when masks keep changing; the whole cache is dropped and fills again as
    // masks are used.
    if (cache.size() >= 256)
        cache.clear();
    ParsedMask m;
    const QStringList parts = splitSections(mask);
    // A mask of nothing but semicolons and blanks counts as empty too.
    m.general = parts.join(QString()).trimmed().isEmpty();
    if (!m.general) {
        m.pos = parseSection(parts.value(0));
        // An empty section is treated as absent, so "0;;'-'" has a zero section while negatives
        // use the first one.
        m.hasNeg = parts.size() > 1 && !parts[1].isEmpty();
        m.hasZero = parts.size() > 2 && !parts[2].isEmpty();
        if (m.hasNeg)
            m.neg = parseSection(parts[1]);
        if (m.hasZero)
            m.zero = parseSection(parts[2]);
    }
    return *cache.insert(mask, m);
}

// The value is passed as a callback because the number of places is known only once a section is
// chosen. `general` runs instead when the mask has no content.
template <typename ToDecimal, typename General>
QString formatWith(const QString& mask, bool negative, ToDecimal toDecimal, General general)
{
    const ParsedMask& m = parsedMask(mask);
    if (m.general)
        return general();
    const Section& sec = (negative && m.hasNeg) ? m.neg : m.pos;
    Decimal d = toDecimal(sec.places);
    // Zero is judged after rounding, so -0.004 with "0.00" prints 0,00 without a sign. A zero
    // section converts the value again at its own places: "0.00;;0.000" prints 0.004 as 0,004.
    if (d.isZero()) {
        if (m.hasZero)
            return renderSection(m.zero, toDecimal(m.zero.places), false);
        return renderSection(m.pos, toDecimal(m.pos.places), false);
    }
    // A negative section brings its own marking, so the minus is added only without one: -5 with
    // "0.00;(0.00)" prints (5,00).
    return renderSection(sec, d, negative && !m.hasNeg);
}

QString generalText(QString plain)
{
    // Zeros are cut only behind a point, so 12.5000 becomes 12,5 while 100 keeps its zeros. A
    // value reduced to "-0" loses its sign.
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
    }
    plain.replace(u'.', u',');
    if (plain == QStringLiteral("-0"))
        plain = QStringLiteral("0");
    return plain;
}

const char* const kMonthNames[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                   "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
// Starts on Monday because QDate::dayOfWeek gives 1 for Monday; formatDateTime subtracts one for
// the index.
const char* const kDayNames[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                 "sexta-feira", "sábado", "domingo"};

} // namespace format_impl

QString formatNumber(sys::Currency value, const QString& mask)
{
    using namespace format_impl;
    return formatWith(mask, value.raw() < 0, [&](int p) { return fromCurrency(value, p); },
                      [&] { return generalText(value.toString(4)); });
}

QString formatNumber(std::int64_t value, const QString& mask)
{
    using namespace format_impl;
    return formatWith(mask, value < 0, [&](int p) { return fromInt(value, p); },
                      [&] { return QString::number(value); });
}

QString formatNumber(double value, const QString& mask)
{
    using namespace format_impl;
    // Infinity and NaN have no digits to lay into a mask and print as nothing.
    if (!std::isfinite(value))
        return QString();
    return formatWith(mask, value < 0, [&](int p) { return fromDouble(value, p); },
                      [&] { return generalText(QString::number(value, 'f', 10)); });
}

// Drops the punctuation of the value first, so one that is already formatted can be formatted
// again. The first section is the pattern, and the first character of the third fills places
// without data.
QString formatEditMask(const QString& value, const QString& mask)
{
    const QStringList parts = format_impl::splitSections(mask);
    const QString m = parts.value(0);
    const QChar blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2][0] : QChar(u' ');
    QString data;
    for (QChar c : value)
        if (c.isLetterOrNumber())
            data += c;
    if (data.isEmpty() || m.isEmpty())
        return m.isEmpty() ? value : QString();
    int placeCount = 0;
    for (int i = 0; i < m.size(); ++i) {
        // An escaped character is no place. This count must skip it just as the output loop below
        // prints it literally, or the length test would be wrong.
        if (m[i] == u'\\') {
            ++i;
            continue;
        }
        if (QStringLiteral("09#LlAaCc").contains(m[i]))
            ++placeCount;
    }
    // A value with more characters than places is returned as it came, since the mask would cut
    // off its end.
    if (data.size() > placeCount)
        return value;
    QString out;
    int di = 0;
    int caseMode = 0; // 1 upper, -1 lower
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == u'\\') {
            if (i + 1 < m.size())
                out += m[++i];
        } else if (c == u'>') {
            caseMode = 1;
        } else if (c == u'<') {
            // "<>" ends the case conversion, and its second character is skipped here so that it
            // does not switch to upper case.
            caseMode = (i + 1 < m.size() && m[i + 1] == u'>') ? (++i, 0) : -1;
        } else if (c == u'!') {
            // Alignment flag of the input masks; nothing to print.
        } else if (QStringLiteral("09#LlAaCc").contains(c)) {
            // Places left over get the fill character: "1234" in "999-999" gives 123-4 followed by
            // two blanks.
            QChar ch = di < data.size() ? data[di++] : blank;
            if (caseMode > 0)
                ch = ch.toUpper();
            else if (caseMode < 0)
                ch = ch.toLower();
            out += ch;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
namespace documento_impl {

int digitCount(const QString& v)
{
    int n = 0;
    for (QChar c : v)
        if (c.isDigit())
            ++n;
    return n;
}

// The mask only over a value with exactly its digits and nothing but digits and punctuation.
QString wholeNumber(const QString& value, const QString& mask, int digits)
{
    const QString t = value.trimmed();
    for (QChar c : t)
        if (c.isLetter())
            return value;
    return digitCount(t) == digits ? formatEditMask(t, mask) : value;
}

} // namespace documento_impl
} // namespace

QString formatCpf(const QString& digits)
{
    return documento_impl::wholeNumber(digits, QStringLiteral("999.999.999-99"), 11);
}
QString formatCnpj(const QString& digits)
{
    return documento_impl::wholeNumber(digits, QStringLiteral("99.999.999/9999-99"), 14);
}
QString formatPis(const QString& digits) { return documento_impl::wholeNumber(digits, QStringLiteral("999.99999.99-9"), 11); }
QString formatCep(const QString& digits) { return documento_impl::wholeNumber(digits, QStringLiteral("99999-999"), 8); }
// Eleven digits take the CPF mask; any other count goes to formatCnpj, which changes the value
// only when there are 14.
QString formatInscricao(const QString& digits)
{
    return documento_impl::digitCount(digits) == 11 ? formatCpf(digits) : formatCnpj(digits);
}

// Walks the format from left to right, the length of a run of one letter choosing the form. In
// "dd/mm/yyyy hh:mm" the first mm is the month and the second the minutes, because it follows the
// hour.
QString formatDateTime(const QDateTime& value, const QString& format)
{
    using namespace format_impl;
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    const QString f = format;
    int i = 0;
    // Counts the run at the current position, ignoring case, but does not move on; the branches
    // add the count to `i` themselves.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        if (c == u'\'' || c == u'"') {
            const int end = f.indexOf(f[i], i + 1);
            const int stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'd') {
            const int n = run(c);
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += two(d.day());
            else if (n == 3)
                out += QString::fromUtf8(kDayNames[d.dayOfWeek() - 1]).left(3);
            else
                out += QString::fromUtf8(kDayNames[d.dayOfWeek() - 1]);
            i += n;
            lastWasHour = false;
        } else if (c == u'm') {
            const int n = run(c);
            // Three or more letters mean a month name even right after an hour.
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += two(d.month());
            else if (n == 3)
                out += QString::fromUtf8(kMonthNames[d.month() - 1]).left(3);
            else
                out += QString::fromUtf8(kMonthNames[d.month() - 1]);
            i += n;
            lastWasHour = false;
        } else if (c == u'y') {
            const int n = run(c);
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year());
            i += n;
        } else if (c == u'h') {
            const int n = run(c);
            out += n == 1 ? QString::number(t.hour()) : two(t.hour());
            i += n;
            lastWasHour = true;
            continue;
        } else if (c == u'n') {
            const int n = run(c);
            out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            i += n;
            lastWasHour = false;
        } else if (c == u's') {
            const int n = run(c);
            out += n == 1 ? QString::number(t.second()) : two(t.second());
            i += n;
            lastWasHour = false;
        } else if (c == u'z') {
            const int n = run(c);
            // Only three or more letters pad the milliseconds: 7 prints as 007 with "zzz" and as 7
            // with "z".
            out += n >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QChar(u'0')) : QString::number(t.msec());
            i += n;
        } else {
            out += f[i];
            ++i;
            // Separators between an hour and its minutes keep the minute reading.
            if (!(c == u':' || c == u' '))
                lastWasHour = false;
        }
    }
    return out;
}

// Midnight is supplied as the time, so hour and minute letters in the format print zeros.
QString formatDate(const QDate& value, const QString& format)
{
    if (!value.isValid())
        return QString();
    return formatDateTime(QDateTime(value, QTime(0, 0)), format);
}

// std::visit requires an overload for each type a Value can hold, so a new type needs a line here.
// Empty values and byte arrays print nothing whatever the mask.
QString formatValue(const Value& value, const QString& mask)
{
    struct V
    {
        const QString& mask;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return mask.isEmpty() ? s : formatEditMask(s, mask); }
        QString operator()(sys::Currency c) const { return formatNumber(c, mask); }
        QString operator()(const QDate& d) const
        {
            // Dates without a mask get a default one, because an empty format would make
            // formatDateTime return an empty text.
            return formatDate(d, mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
        }
        QString operator()(const QDateTime& d) const
        {
            return formatDateTime(d, mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask);
        }
        QString operator()(std::int64_t i) const { return formatNumber(i, mask); }
        QString operator()(double d) const { return formatNumber(d, mask); }
        QString operator()(const QByteArray&) const { return {}; }
    };
    return std::visit(V{mask}, value);
}

} // namespace report
