#include "data/DmChecks.h"

namespace data {

namespace {
namespace dmchecks_impl {

// 11 minus the weighted sum modulo 11; 10 and 11 become 0.
int cpfDigit(int sum)
{
    const int d = 11 - sum % 11;
    return d >= 10 ? 0 : d;
}

} // namespace dmchecks_impl
} // namespace

bool validarcpf(const QString& text)
{
    if (text.size() != 11)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    int s1 = 0;
    int s2 = 0;
    for (int i = 0; i < 9; ++i) {
        const int d = text.at(i).unicode() - '0';
        s1 += d * (10 - i);
        s2 += d * (11 - i);
    }
    const int d1 = dmchecks_impl::cpfDigit(s1);
    const int d2 = dmchecks_impl::cpfDigit(s2 + d1 * 2);
    return text.mid(9, 2) == QString::number(d1) + QString::number(d2);
}

} // namespace data
