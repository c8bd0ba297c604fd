#include "data/OrdemBanco.h"

#include <QDate>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace data {

QStringView semBrancosFinais(QStringView texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ')
        --n;
    return texto.left(n);
}

int compararTextoComoBanco(QStringView a, QStringView b)
{
    // UTF-16 units order U+E000..U+FFFF after the supplementary planes; code
    // points do not.
    const auto ponto = [](char16_t u) -> std::uint32_t {
        if (u >= 0xD800 && u <= 0xDFFF)
            return std::uint32_t(u) + 0x2000;
        if (u >= 0xE000)
            return std::uint32_t(u) - 0x800;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return ponto(x) < ponto(y) ? -1 : 1;
    }
    // The shorter text is taken as padded with blanks.
    const bool aMaior = a.size() > n;
    const QStringView resto = aMaior ? a : b;
    for (qsizetype k = n; k < resto.size(); ++k)
        if (const char16_t c = resto[k].unicode(); c != u' ')
            return (c > u' ') == aMaior ? 1 : -1;
    return 0;
}

int compararUtf8ComoBanco(QByteArrayView a, QByteArrayView b)
{
    // UTF-8 bytes order as code points do.
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0)
        if (const int c = std::memcmp(a.data(), b.data(), std::size_t(n)); c != 0)
            return c < 0 ? -1 : 1;
    const bool aMaior = a.size() > n;
    const QByteArrayView resto = aMaior ? a : b;
    for (qsizetype k = n; k < resto.size(); ++k)
        if (const auto c = static_cast<unsigned char>(resto[k]); c != ' ')
            return (c > ' ') == aMaior ? 1 : -1;
    return 0;
}

int compararComoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>())
        return compararTextoComoBanco(std::get<QString>(a.storage()), std::get<QString>(b.storage()));
    if (a.holds<QDate>() && b.holds<QDate>())
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    const std::int64_t x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

namespace {

// The collation the name columns are declared with ('LOCALE=pt_BR' over the engine's
// Unicode one, which is this library's collator at its default, tertiary strength).
// One per thread: a collator is not to be used by two threads at once.
UCollator* colacaoNomes()
{
    struct Fechar
    {
        void operator()(UCollator* c) const { ucol_close(c); }
    };
    thread_local const std::unique_ptr<UCollator, Fechar> colacao = [] {
        UErrorCode erro = U_ZERO_ERROR;
        std::unique_ptr<UCollator, Fechar> c(ucol_open("pt_BR", &erro));
        if (U_FAILURE(erro) || !c)
            throw std::runtime_error(std::string("a ordem alfabética dos nomes (pt_BR) não está disponível: ")
                                     + u_errorName(erro));
        return c;
    }();
    return colacao.get();
}

int sinal(UCollationResult r) { return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0); }

QByteArrayView semBrancosFinais(QByteArrayView texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == ' ')
        --n;
    return texto.first(n);
}

} // namespace

int compararNomeComoBanco(QStringView a, QStringView b)
{
    a = semBrancosFinais(a);
    b = semBrancosFinais(b);
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return sinal(ucol_strcoll(colacaoNomes(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                              reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
}

int compararNomeUtf8ComoBanco(QByteArrayView a, QByteArrayView b)
{
    a = semBrancosFinais(a);
    b = semBrancosFinais(b);
    UErrorCode erro = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(colacaoNomes(), a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &erro);
    if (U_FAILURE(erro))
        throw std::runtime_error(std::string("nomes não comparáveis: ") + u_errorName(erro));
    return sinal(r);
}

int compararValorNomeComoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>())
        return compararNomeComoBanco(QStringView(std::get<QString>(a.storage())),
                                     QStringView(std::get<QString>(b.storage())));
    return compararComoBanco(a, b);
}

bool temColacaoNomes(db::Transaction& tx)
{
    return !db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = :N"),
                       {{QStringLiteral("N"), kColacaoNomes}})
                .isNull();
}

QString colacaoNomes(db::Transaction& tx)
{
    return temColacaoNomes(tx) ? QStringLiteral(" COLLATE ") + kColacaoNomes : QString();
}

} // namespace data
