#include "data/FuncaoGeral.h"

#include "data/CollateBr.h"
#include "data/UExtenso.h"

#include <array>

namespace FuncaoGeral {

namespace {
namespace funcaogeral_impl {

ConversionError conversionError(const QString& message) { return ConversionError(message.toStdString()); }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

int digitAt(const QString& s, int pos1) { return s.at(pos1 - 1).unicode() - '0'; }

// The digit at a 1-based position, or ConversionError as when the text is
// read as a number.
int digitOrThrow(const QString& s, int pos1)
{
    const QChar c = s.at(pos1 - 1);
    if (!isDigit(c))
        throw conversionError(QStringLiteral("'%1' não é um número válido.").arg(c));
    return c.unicode() - '0';
}

void requireDigits(const QString& s)
{
    if (s.isEmpty() || !allDigits(s))
        throw conversionError(QStringLiteral("'%1' não é um número válido.").arg(s));
}

// True when the text is one character repeated (the empty text is not).
bool oneRepeated(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c != s.at(0))
            return false;
    return true;
}

// The shared mod-11 rule: remainder 0 or 1 gives 0, else 11 - remainder.
int mod11Digit(int weightedSum)
{
    const int r = weightedSum % 11;
    return r < 2 ? 0 : 11 - r;
}

int parseIntOrThrow(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw conversionError(QStringLiteral("'%1' não é um número válido.").arg(text));
    return v;
}

const std::array<const char16_t*, 12> kMonthNames = {
    u"Janeiro", u"Fevereiro", u"Março", u"Abril", u"Maio", u"Junho",
    u"Julho", u"Agosto", u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};

// Words of 1..999 as the general amounts in words write them ("CEM" alone).
QString wordsOfGroup(int n)
{
    if (n == 100)
        return QStringLiteral("CEM");
    return UExtenso::groupWords(n, UExtenso::FiftySpelling::Plain);
}

QString mapChars(const QString& text, const QString& from, const QString& to)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype at = from.indexOf(out.at(i));
        if (at >= 0)
            out[i] = to.at(at);
    }
    return out;
}

template <typename Keep>
QString keepOnly(const QString& text, Keep keep)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (keep(c))
            out += c;
    return out;
}

bool isUpperAscii(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isLowerAscii(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

struct Competence
{
    int year;
    int month;
};

// "YYYYMM" with a month 01..13.
Competence parseCompetence(const QString& text)
{
    if (text.size() != 6 || !allDigits(text))
        throw conversionError(QStringLiteral("'%1' não é uma competência válida (AAAAMM).").arg(text));
    const Competence c{text.left(4).toInt(), text.mid(4, 2).toInt()};
    if (c.month < 1 || c.month > 13)
        throw conversionError(QStringLiteral("'%1' não é uma competência válida (AAAAMM).").arg(text));
    return c;
}

} // namespace funcaogeral_impl
} // namespace

using namespace funcaogeral_impl;

// ------------------------------------------------------------------ checks

bool VeriCPF(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() != 11)
        return false;
    for (int i = 1; i <= 9; ++i)
        if (!isDigit(text.at(i - 1)))
            return false;
    int s1 = 0;
    int s2 = 0;
    for (int i = 1; i <= 9; ++i) {
        s1 += digitAt(text, i) * (11 - i);
        s2 += digitAt(text, i) * (12 - i);
    }
    const int d1 = mod11Digit(s1);
    const int d2 = mod11Digit(s2 + d1 * 2);
    const int given1 = digitOrThrow(text, 10);
    const int given2 = digitOrThrow(text, 11);
    return given1 == d1 && given2 == d2 && !oneRepeated(text);
}

namespace {
namespace funcaogeral_cnpj {

const std::array<int, 12> kWeights1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::array<int, 13> kWeights2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

// Both check digits of the first twelve digits.
std::pair<int, int> checkDigits(const QString& digits14)
{
    int s1 = 0;
    for (int i = 0; i < 12; ++i)
        s1 += digitAt(digits14, i + 1) * kWeights1[i];
    const int d1 = mod11Digit(s1);
    int s2 = 0;
    for (int i = 0; i < 12; ++i)
        s2 += digitAt(digits14, i + 1) * kWeights2[i];
    s2 += d1 * kWeights2[12];
    return {d1, mod11Digit(s2)};
}

} // namespace funcaogeral_cnpj
} // namespace

bool ValidaCNPJ(const QString& text)
{
    QString digits;
    if (text.size() == 18) {
        if (text.at(2) != QLatin1Char('.') || text.at(6) != QLatin1Char('.') || text.at(10) != QLatin1Char('/')
            || text.at(15) != QLatin1Char('-'))
            return false;
        digits = text.mid(0, 2) + text.mid(3, 3) + text.mid(7, 3) + text.mid(11, 4) + text.mid(16, 2);
    } else if (text.size() == 14) {
        digits = text;
    } else {
        return false;
    }
    if (!allDigits(digits) || oneRepeated(digits))
        return false;
    const auto [d1, d2] = funcaogeral_cnpj::checkDigits(digits);
    return digitAt(digits, 13) == d1 && digitAt(digits, 14) == d2;
}

bool validarcnpj(const QString& text)
{
    if (text.size() != 14 || !allDigits(text))
        return false;
    const auto [d1, d2] = funcaogeral_cnpj::checkDigits(text);
    return text.mid(12, 2) == QString::number(d1) + QString::number(d2);
}

namespace {
namespace funcaogeral_pis {

const std::array<int, 10> kWeights = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

bool checkDigitRight(const QString& digits11)
{
    int s = 0;
    for (int i = 0; i < 10; ++i)
        s += digitAt(digits11, i + 1) * kWeights[i];
    return mod11Digit(s) == digitAt(digits11, 11);
}

} // namespace funcaogeral_pis
} // namespace

bool ValidaPIS(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    requireDigits(t);
    if (t.size() > 11)
        return false;
    if (oneRepeated(t))
        return false;
    return funcaogeral_pis::checkDigitRight(t.rightJustified(11, QLatin1Char('0')));
}

bool fc_valida_pispasep(const QString& text)
{
    if (text.size() != 11)
        return false;
    requireDigits(text);
    if (oneRepeated(text))
        return false;
    return funcaogeral_pis::checkDigitRight(text);
}

bool ValidaCNH(const QString& text)
{
    QString t = text.trimmed();
    requireDigits(t);
    // The number, written back with 11 digits: leading zeros do not count.
    while (t.size() > 1 && t.at(0) == QLatin1Char('0'))
        t.remove(0, 1);
    if (t.size() > 11)
        return false;
    const QString n = t.rightJustified(11, QLatin1Char('0'));
    if (oneRepeated(n.left(10)))
        return false;
    int s = 0;
    for (int i = 1; i <= 9; ++i)
        s += digitAt(n, i) * (i + 1);
    return mod11Digit(s) == digitAt(n, 10);
}

bool ValidaTituloEleitor(const QString& titulo, const QString& nacionalidade, data::MessageSink* mensagens)
{
    static const QString kForeign = QStringLiteral("999999999999999");
    auto refuse = [mensagens](const QString& text) {
        if (mensagens)
            mensagens->show(data::kAttentionTitle, text, data::MessageSink::Icon::Warning);
        return false;
    };
    if (nacionalidade.left(1) != QLatin1String("1")) {
        if (titulo == kForeign)
            return true;
        return refuse(QStringLiteral("Número do título de eleitor para estrangeiros deve ser \"%1\"!").arg(kForeign));
    }
    const QString invalid = QStringLiteral("Número do título de eleitor inválido!");
    if (titulo.size() > 13)
        return refuse(invalid);
    const QString t = titulo.rightJustified(13, QLatin1Char('0'));
    for (int i = 1; i <= 13; ++i)
        digitOrThrow(t, i);
    static const std::array<int, 11> kMultiplicadores = {10, 9, 8, 7, 6, 5, 4, 3, 2, 4, 3};
    const int state = t.mid(9, 2).toInt();
    // The electoral court's state codes run from 01 (SP) to 28 (abroad).
    if (state < 1 || state > 28)
        return refuse(invalid);
    auto digitOf = [state](int sum) {
        const int r = sum % 11;
        if (r >= 2)
            return 11 - r;
        return state > 2 ? 0 : 1 - r;
    };
    int s1 = 0;
    for (int i = 0; i < 9; ++i)
        s1 += digitAt(t, i + 1) * kMultiplicadores[i];
    const int d1 = digitOf(s1);
    const int s2 = 2 * d1 + digitAt(t, 10) * kMultiplicadores[9] + digitAt(t, 11) * kMultiplicadores[10];
    const int d2 = digitOf(s2);
    if (d1 * 10 + d2 == t.mid(11, 2).toInt())
        return true;
    return refuse(invalid);
}

bool ValidaCONTABB(const QString& conta)
{
    const QString trimmed = conta.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 12)
        return false;
    const QString c = trimmed.rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    int weight = 9;
    for (int pos = 11; pos >= 1; --pos) {
        sum += digitOrThrow(c, pos) * weight;
        weight = weight == 2 ? 9 : weight - 1;
    }
    const int r = sum % 11;
    const QChar expected = r == 10 ? QLatin1Char('X') : QChar(u'0' + r);
    return c.at(11) == expected;
}

bool CriticaNome(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty() || t.contains(QLatin1String("  ")))
        return false;
    for (qsizetype i = 2; i < t.size(); ++i)
        if (t.at(i) == t.at(i - 1) && t.at(i) == t.at(i - 2))
            return true;
    return false;
}

bool ValidarData(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (const QString& p : parts)
        if (p.isEmpty() || p.size() > 4 || !allDigits(p))
            return false;
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    int year = QDate::currentDate().year();
    if (parts.size() == 3) {
        year = parts[2].toInt();
        if (parts[2].size() <= 2) {
            // Two-digit years fall within fifty years of the current one.
            const int current = QDate::currentDate().year();
            const int pivot = current - 50;
            year += (pivot / 100) * 100;
            if (year < pivot)
                year += 100;
        }
    }
    return QDate(year, month, day).isValid();
}

bool string_numerica(const QString& text) { return allDigits(text); }

bool BloqueiNaoNumericos(QChar key)
{
    const char16_t u = key.unicode();
    return isDigit(key) || u == 8 || u == 13 || u == 127;
}

bool BloqueiNaoNumericosBanco(QChar key)
{
    return BloqueiNaoNumericos(key) || key == QLatin1Char('X') || key == QLatin1Char('x');
}

// ------------------------------------------------------------------ words

QString valorPorExtenso(std::int64_t reais, int centavos)
{
    if (centavos < 0 || centavos > 99) {
        reais += centavos / 100;
        centavos %= 100;
        if (centavos < 0) {
            centavos += 100;
            reais -= 1;
        }
    }
    if (reais < 0) {
        if (reais <= -1'000'000'000'000'000)
            return QStringLiteral("Erro: valor superior a 999 trilhões.");
        const std::int64_t absCents = -(reais * 100 + centavos);
        return QStringLiteral("MENOS ") + valorPorExtenso(absCents / 100, static_cast<int>(absCents % 100));
    }
    if (reais == 0 && centavos == 0)
        return QStringLiteral("ZERO");
    if (reais >= 1'000'000'000'000'000)
        return QStringLiteral("Erro: valor superior a 999 trilhões.");

    static const std::array<const char16_t*, 5> kSingular = {u"", u"MIL", u"MILHÃO", u"BILHÃO", u"TRILHÃO"};
    static const std::array<const char16_t*, 5> kPlural = {u"", u"MIL", u"MILHÕES", u"BILHÕES", u"TRILHÕES"};

    QString words;
    bool oneReal = false;
    bool unitsOrThousands = false;
    std::int64_t rest = reais;
    for (int index = 0; rest > 0; ++index, rest /= 1000) {
        const int n = static_cast<int>(rest % 1000);
        if (n == 0)
            continue;
        QString group = wordsOfGroup(n);
        if (n == 1) {
            if (index >= 1)
                group += QLatin1Char(' ') + QString::fromUtf16(kSingular[index]);
            else
                oneReal = true;
        } else if (index >= 1) {
            group += QLatin1Char(' ') + QString::fromUtf16(kPlural[index]);
        }
        if (index <= 1)
            unitsOrThousands = true;
        words = words.isEmpty() ? group : group + QStringLiteral(", ") + words;
    }
    if (!words.isEmpty()) {
        if (oneReal)
            words += QStringLiteral(" REAL");
        else if (unitsOrThousands)
            words += QStringLiteral(" REAIS");
        else
            words += QStringLiteral(" DE REAIS");
    }
    if (centavos != 0) {
        if (!words.isEmpty())
            words += QStringLiteral(" E ");
        if (centavos == 1)
            words += QStringLiteral("UM CENTAVO");
        else
            words += wordsOfGroup(centavos) + QStringLiteral(" CENTAVOS");
    }
    return words;
}

QString valorPorExtenso(sys::Currency valor)
{
    const std::int64_t raw = valor.raw();
    const std::uint64_t absRaw = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const auto reais = static_cast<std::int64_t>(absRaw / sys::Currency::Scale);
    // Cents rounded half to even; 0,9999 becomes one real.
    const std::int64_t cents = sys::divRoundHalfEven(static_cast<std::int64_t>(absRaw % sys::Currency::Scale), 100);
    const QString words = valorPorExtenso(reais, static_cast<int>(cents));
    if (raw < 0 && words != QLatin1String("ZERO"))
        return QStringLiteral("MENOS ") + words;
    return words;
}

QString dataextenso(const QDate& data)
{
    if (!data.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3")
        .arg(data.day())
        .arg(QString::fromUtf16(kMonthNames[data.month() - 1]))
        .arg(data.year());
}

QString mes_extenso(const QString& mes)
{
    const int m = parseIntOrThrow(mes);
    if (m < 1 || m > 12)
        return {};
    return QString::fromUtf16(kMonthNames[m - 1]);
}

QString Comp_Extenso(const QString& competencia)
{
    const QString month = mes_extenso(competencia.mid(4, 2));
    if (month.isEmpty())
        return {};
    return month + QStringLiteral(" de ") + competencia.left(4);
}

// ------------------------------------------------------------------ text

QString Espaco(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }

QString StrZero(std::int64_t value, int digits)
{
    if (value < 0)
        return QLatin1Char('-') + QString::number(-value).rightJustified(digits - 1, QLatin1Char('0'));
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

QString PadleftChar(const QString& value, QChar fill, int total)
{
    return value.rightJustified(total, fill);
}

QString PadRightChar(const QString& value, QChar fill, int total)
{
    return value.leftJustified(total, fill);
}

QString Centralizar(const QString& text, int width)
{
    // (width - length) / 2 rounded half to even: an odd difference lands on
    // the even neighbour, so the result may be one short or one long.
    const qsizetype diff = width - text.size();
    qsizetype e = diff >= 0 ? diff / 2 : -((-diff) / 2);
    if (diff % 2 != 0 && e % 2 != 0)
        e += diff > 0 ? 1 : -1;
    if (e <= 0)
        return text;
    const QString pad(e, QLatin1Char(' '));
    return pad + text + pad;
}

QString Cortapalavra(const QString& text, int n)
{
    return text.size() > n ? text.left(std::max(n, 0)) : text;
}

QString Substituicaracter(const QString& text, QChar c1, QChar c2)
{
    QString out = text;
    return out.replace(c1, c2);
}

QString pontoporvirgula(const QString& text) { return Substituicaracter(text, QLatin1Char('.'), QLatin1Char(',')); }
QString virgulaporponto(const QString& text) { return Substituicaracter(text, QLatin1Char(','), QLatin1Char('.')); }

QString RemoverAcentos(const QString& text)
{
    static const QString from = QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString to = QStringLiteral("AAEOUAOAEIOUCU");
    return mapChars(text, from, to);
}

QString RemoverAcentosECaract(const QString& text)
{
    static const QString from = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString to = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    return mapChars(text, from, to);
}

QString StrToIso(const QString& text)
{
    // The removed set, by Windows-1252 code; 0xA0..0xFF are the same code points.
    auto removed = [](QChar c) {
        const char16_t u = c.unicode();
        if (u == 0x23 || u == 0x26 || u == 0x20AC)
            return true;
        if (u < 0xA0 || u > 0xFF)
            return false;
        return (u >= 0xA1 && u <= 0xA3) || (u >= 0xA5 && u <= 0xAB) || (u >= 0xAD && u <= 0xBF)
            || (u >= 0xC1 && u <= 0xCA) || (u >= 0xCC && u <= 0xD2) || u == 0xD4 || (u >= 0xD6 && u <= 0xF7)
            || (u >= 0xF9 && u <= 0xFE);
    };
    return keepOnly(text, [&](QChar c) { return !removed(c); });
}

QString retira_numeros(const QString& text)
{
    return keepOnly(text, [](QChar c) { return !isDigit(c); });
}

QString retira_carac_espec(const QString& text)
{
    return keepOnly(text, [](QChar c) {
        return c == QLatin1Char(' ') || isDigit(c) || isUpperAscii(c) || isLowerAscii(c);
    });
}

// Accented and small letters are folded, never dropped with the signs: a name loses no letter.
QString TiraCaracEspec(const QString& text)
{
    return keepOnly(maiusculasSemAcento(text),
                    [](QChar c) { return c == QLatin1Char(' ') || isDigit(c) || isUpperAscii(c); });
}

QString TiraCaracEspecENumeros(const QString& text)
{
    return keepOnly(maiusculasSemAcento(text), [](QChar c) { return c == QLatin1Char(' ') || isUpperAscii(c); });
}

QString ExtraiNumeros(const QString& text) { return keepOnly(text, isDigit); }

QString TrataContaBB(const QString& text)
{
    return keepOnly(text, [](QChar c) { return isDigit(c) || c == QLatin1Char('X') || c == QLatin1Char('x'); });
}

QString str_numerico(const QString& text) { return TrataContaBB(text).toUpper(); }

QString retira_aspas_duplas(const QString& text) { return QString(text).remove(QLatin1Char('"')); }
QString retira_aspas_simples(const QString& text) { return QString(text).remove(QLatin1Char('\'')); }
QString retira_ponto_de_numero(const QString& text) { return QString(text).remove(QLatin1Char('.')); }
QString retira_virgula_de_numero(const QString& text) { return QString(text).remove(QLatin1Char(',')); }
QString RemoveEspaco(const QString& text) { return QString(text).remove(QLatin1Char(' ')); }

QString elim_exc_esp(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool leading = true;
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            if (leading || out.endsWith(QLatin1Char(' ')))
                continue;
        } else {
            leading = false;
        }
        out += c;
    }
    return out;
}

QString RemoverZerosEsquerda(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return text.mid(i);
}

QString FormataData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FormatarValor(sys::Currency valor)
{
    return valor.toString(2);
}

// ------------------------------------------------------------------ competences

QString CompAnterior(const QString& competencia)
{
    const Competence c = parseCompetence(competencia);
    if (c.month == 1)
        return QString::number(c.year - 1) + QStringLiteral("12");
    return QString::number(c.year) + QString::number(c.month - 1).rightJustified(2, QLatin1Char('0'));
}

QString CompInc(const QString& competencia, int n)
{
    const Competence c = parseCompetence(competencia);
    if (n <= 0)
        return QString::number(c.year * 100 + c.month);
    // The first step takes month 13 to January of the next year; from then on
    // the month is 1..12 and the steps are plain month arithmetic.
    std::int64_t months = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1);
    months += c.month == 13 ? 0 : 1;
    months += n - 1;
    return QString::number(months / 12 * 100 + months % 12 + 1);
}

int lastdayofmonth(int mes, int ano)
{
    const QDate d(ano, mes, 1);
    if (!d.isValid())
        throw conversionError(QStringLiteral("Mês %1/%2 inválido.").arg(mes).arg(ano));
    return d.daysInMonth();
}

QString UltimoDiaDoMes(const QString& mesAno)
{
    const QString month = mesAno.left(2);
    static const QStringList thirtyOne = {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05"),
                                          QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("10"),
                                          QStringLiteral("12")};
    if (thirtyOne.contains(month))
        return QStringLiteral("31");
    if (month == QLatin1String("02")) {
        // The year in two digits: every fourth year, 00 included, is a leap year.
        return parseIntOrThrow(mesAno.mid(3, 2)) % 4 == 0 ? QStringLiteral("29") : QStringLiteral("28");
    }
    return QStringLiteral("30");
}

QString TempoPorDias(int dias)
{
    const int years = dias / 365;
    const int months = (dias % 365) / 30;
    const int days = (dias % 365) % 30;
    QString text;
    if (years != 0)
        text += QString::number(years) + (years == 1 ? QStringLiteral(" Ano ") : QStringLiteral(" Anos "));
    if (months != 0) {
        if (!text.isEmpty() && days == 0)
            text += QStringLiteral(" e ");
        text += QString::number(months) + (months == 1 ? QStringLiteral(" Mês ") : QStringLiteral(" Meses "));
    }
    if (days != 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" e ");
        text += QString::number(days) + (days == 1 ? QStringLiteral(" Dia ") : QStringLiteral(" Dias "));
    }
    return text;
}

QString GMatricula(const QString& ultima)
{
    const QString head = ultima.left(6);
    requireDigits(head);
    const QString digits = QString::number(head.toLongLong() + 1).rightJustified(6, QLatin1Char('0'));
    int sum = 0;
    for (int i = 1; i <= 6; ++i)
        sum += digitAt(digits, i) * (7 - i);
    return digits + QString::number(7 - sum % 7);
}

int QtdeMesesDecimo(int mesesComEventos, int ultimoMesNormal, bool temFolhaNoUltimoMesNormal)
{
    const int months = temFolhaNoUltimoMesNormal ? mesesComEventos - ultimoMesNormal + 12 : mesesComEventos;
    return std::clamp(months, 0, 12);
}

int AnosCompletos(const QDate& inicio, const QDate& fim)
{
    if (!inicio.isValid() || !fim.isValid() || fim <= inicio)
        return 0;
    int years = fim.year() - inicio.year();
    // The anniversary in the end year; 29 February of a common year is 1 March.
    auto anniversary = [&](int y) {
        if (inicio.month() == 2 && inicio.day() == 29 && !QDate::isLeapYear(y))
            return QDate(y, 3, 1);
        return QDate(y, inicio.month(), inicio.day());
    };
    if (anniversary(fim.year()) > fim)
        --years;
    return std::max(years, 0);
}

int AnosAnuenio(const QDate& inicio, const QDate& anuenioFim, int ano, int mes)
{
    if (!inicio.isValid())
        return 0;
    const QDate endOfCompetence = QDate(ano, mes, 1).addMonths(1).addDays(-1);
    if (!endOfCompetence.isValid())
        throw conversionError(QStringLiteral("Competência %1/%2 inválida.").arg(mes).arg(ano));
    QDate end;
    if (anuenioFim.isValid() && anuenioFim <= endOfCompetence)
        end = anuenioFim.addDays(1);
    else
        end = inicio.day() == inicio.daysInMonth() ? endOfCompetence.addDays(1) : endOfCompetence;
    if (end <= inicio)
        return 0;
    // Whole years by the calendar: a year counts on its anniversary. (Days
    // divided by 365.25 fall a year short on anniversaries whose span holds
    // fewer leap days than a quarter of its years: one year of 365 days gave 0.)
    return AnosCompletos(inicio, end);
}

int DiasLicencaAno(const std::vector<Afastamento>& afastamentos, int ano)
{
    const QDate yearStart(ano, 1, 1);
    const QDate yearEnd(ano, 12, 31);
    std::optional<Afastamento> last;
    std::int64_t total = 0;
    for (const Afastamento& a : afastamentos) {
        if (!a.inicio.isValid() || !a.fim.isValid())
            continue;
        if (last) {
            if (a.codigo == last->codigo)
                continue;
            auto within = [&](const QDate& d) { return d >= last->inicio && d <= last->fim; };
            if (within(a.inicio) || within(a.fim))
                continue;
        }
        last = a;
        const QDate from = std::max(a.inicio, yearStart);
        const QDate to = std::min(a.fim, yearEnd);
        if (from <= to)
            total += from.daysTo(to) + 1;
    }
    return static_cast<int>(total);
}

sys::Currency MargemConsig(sys::Currency base, sys::Currency percentual, sys::Currency comprometido)
{
    const sys::Currency margin = base * sys::Rate::percent(percentual) - comprometido;
    return margin < sys::Currency() ? sys::Currency() : margin;
}

} // namespace FuncaoGeral
