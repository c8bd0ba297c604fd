#include "data/UExtenso.h"

#include <QStringList>

#include <array>

namespace UExtenso {

namespace {
namespace uextenso_impl {

// Valores / Nomes: 1..19, 20..90 by tens, 100..900 by hundreds.
const std::array<const char16_t*, 19> kUnits = {
    u"UM", u"DOIS", u"TRÊS", u"QUATRO", u"CINCO", u"SEIS", u"SETE", u"OITO", u"NOVE", u"DEZ",
    u"ONZE", u"DOZE", u"TREZE", u"QUATORZE", u"QUINZE", u"DEZESSEIS", u"DEZESSETE", u"DEZOITO",
    u"DEZENOVE"};
const std::array<const char16_t*, 8> kTensDiaeresis = {
    u"VINTE", u"TRINTA", u"QUARENTA", u"CINQÜENTA", u"SESSENTA", u"SETENTA", u"OITENTA", u"NOVENTA"};
const std::array<const char16_t*, 8> kTensPlain = {
    u"VINTE", u"TRINTA", u"QUARENTA", u"CINQUENTA", u"SESSENTA", u"SETENTA", u"OITENTA", u"NOVENTA"};
const std::array<const char16_t*, 9> kHundreds = {
    u"CENTO", u"DUZENTOS", u"TREZENTOS", u"QUATROCENTOS", u"QUINHENTOS", u"SEISCENTOS",
    u"SETECENTOS", u"OITOCENTOS", u"NOVECENTOS"};

// Group names 1..6: trillions, billions, millions, thousands, reais, cents.
const std::array<const char16_t*, 6> kSingular = {u"TRILHÃO", u"BILHÃO", u"MILHÃO", u"MIL", u"REAL", u"CENTAVO"};
const std::array<const char16_t*, 6> kPlural = {u"TRILHÕES", u"BILHÕES", u"MILHÕES", u"MIL", u"REAIS", u"CENTAVOS"};

constexpr std::int64_t kMaxReais = 999'999'999'999'999;

QString word(const char16_t* w) { return QString::fromUtf16(w); }

} // namespace uextenso_impl
} // namespace

using namespace uextenso_impl;

QString groupWords(int n, FiftySpelling fifty)
{
    if (n <= 0 || n > 999)
        return {};
    QStringList parts;
    if (n >= 100)
        parts << word(kHundreds[n / 100 - 1]);
    const int rest = n % 100;
    if (rest >= 20) {
        const auto& tens = fifty == FiftySpelling::Diaeresis ? kTensDiaeresis : kTensPlain;
        parts << word(tens[rest / 10 - 2]);
        if (rest % 10 != 0)
            parts << word(kUnits[rest % 10 - 1]);
    } else if (rest > 0) {
        parts << word(kUnits[rest - 1]);
    }
    return parts.join(QStringLiteral(" E "));
}

QString Extenso3em3(int Numero)
{
    return groupWords(Numero, FiftySpelling::Diaeresis);
}

QString ReplaceSubstring(const QString& StringAntiga, const QString& StringNova, const QString& texto)
{
    QString result = texto;
    if (StringAntiga.isEmpty())
        return result;
    if (StringNova.contains(StringAntiga))
        return result.replace(StringAntiga, StringNova);
    qsizetype at = result.indexOf(StringAntiga);
    while (at >= 0) {
        result.replace(at, StringAntiga.size(), StringNova);
        at = result.indexOf(StringAntiga);
    }
    return result;
}

QString Extenso(std::int64_t reais, int centavos)
{
    if (centavos < 0 || centavos > 99) {
        // Carry whole reais out of the cents so that every input is an amount.
        reais += centavos / 100;
        centavos %= 100;
        if (centavos < 0) {
            centavos += 100;
            reais -= 1;
        }
    }
    if (reais < 0) {
        if (reais < -kMaxReais)
            return QStringLiteral("Erro: valor superior a 999 trilhões.");
        // -1 real + 30 cents is -0,70: write the absolute amount after "MENOS ".
        std::int64_t absCents = -(reais * 100 + centavos);
        const QString words = Extenso(absCents / 100, static_cast<int>(absCents % 100));
        return words.isEmpty() ? words : QStringLiteral("MENOS ") + words;
    }
    if (reais > kMaxReais)
        return QStringLiteral("Erro: valor superior a 999 trilhões.");

    // Groups 1..6 (index 0..5): the cents total as 17 digits cut 3,3,3,3,3,2.
    std::array<int, 6> value{};
    std::int64_t r = reais;
    for (int g = 4; g >= 0; --g) {
        value[g] = static_cast<int>(r % 1000);
        r /= 1000;
    }
    value[5] = centavos;

    std::array<QString, 6> text;
    std::array<bool, 6> used{};
    std::array<bool, 6> plural{};
    int k = 0;
    for (int g = 0; g < 6; ++g) {
        if (value[g] > 0) {
            text[g] = Extenso3em3(value[g]);
            used[g] = true;
            plural[g] = value[g] > 1;
            if (g <= 4)
                ++k;
        }
    }
    if (reais > 0 && value[4] == 0) {
        // The word for reais is still said (UM MIL REAIS), without counting as a group.
        text[4] = QStringLiteral(" ");
        plural[4] = true;
        used[4] = true;
    }
    if (reais > 1)
        plural[4] = true;

    auto nextGroup = [&](int g) {
        for (int h = g + 1; h < 5; ++h)
            if (used[h])
                return h;
        return 5;
    };
    auto hasRealText = [&](int g) { return !text[g].isEmpty() && text[g] != QLatin1String(" "); };

    QString out;
    int g = 0;
    while (g < 6 && !used[g])
        ++g;
    if (g == 6)
        g = 5;
    while (true) {
        if (!text[g].isEmpty()) {
            QString t = text[g];
            if (t == QLatin1String("CENTO"))
                t = QStringLiteral("CEM");
            out += t + QLatin1Char(' ') + word(plural[g] ? kPlural[g] : kSingular[g]) + QLatin1Char(' ');
            if (g < 5) {
                const int h = nextGroup(g);
                if (hasRealText(h)) {
                    const bool withE = (k == 2 || g == 3) && (value[h] <= 100 || value[h] % 100 == 0);
                    out += withE ? QStringLiteral("E ") : QStringLiteral(", ");
                }
            }
        }
        if (k == 1 && reais > 0 && g <= 2)
            out += QStringLiteral(" DE ");
        if (g == 4 && !text[5].isEmpty() && reais > 0) {
            out.chop(2);
            out += QStringLiteral(" E ");
        }
        if (g == 5)
            break;
        g = nextGroup(g);
    }

    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    out.replace(QLatin1String(" ,"), QLatin1String(","));
    return out;
}

QString Extenso(sys::Currency Numero)
{
    // Whole cents, decimals beyond the second dropped (never rounded up).
    const std::int64_t cents = Numero.raw() / 100;
    if (cents < 0) {
        const QString words = Extenso(-cents / 100, static_cast<int>(-cents % 100));
        return words.isEmpty() ? words : QStringLiteral("MENOS ") + words;
    }
    return Extenso(cents / 100, static_cast<int>(cents % 100));
}

} // namespace UExtenso
