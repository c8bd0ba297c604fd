#include "access/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

#include <mutex>
#include <stdexcept>

namespace acesso::PasswordHash {

namespace {
namespace pwhash_impl {

void ensureSodium()
{
    // sodium_init is safe to call repeatedly; it returns 1 once initialised.
    if (sodium_init() < 0)
        throw std::runtime_error("Não foi possível iniciar a biblioteca de criptografia.");
}

std::mutex& costMutex()
{
    static std::mutex m;
    return m;
}

Cost& currentCost()
{
    static Cost c = interactiveCost();
    return c;
}

} // namespace pwhash_impl
} // namespace

Cost interactiveCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Cost lowestCost()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

Cost cost()
{
    const std::lock_guard lock(pwhash_impl::costMutex());
    return pwhash_impl::currentCost();
}

void setCost(const Cost& c)
{
    const std::lock_guard lock(pwhash_impl::costMutex());
    pwhash_impl::currentCost() = c;
}

QString hash(const QString& password)
{
    pwhash_impl::ensureSodium();
    const Cost c = cost();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), static_cast<unsigned long long>(plain.size()), c.operations,
                              c.memoryBytes, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Memória insuficiente para calcular o resumo da senha.");
    return QString::fromLatin1(out);
}

const QString& dummyHash()
{
    // Made again when the cost changed, so that it always costs what an account's hash costs.
    static std::mutex m;
    static QString dummy;
    static Cost madeAt;
    const std::lock_guard lock(m);
    const Cost now = cost();
    if (dummy.isEmpty() || !(madeAt == now)) {
        pwhash_impl::ensureSodium();
        unsigned char random[24];
        randombytes_buf(random, sizeof random);
        dummy = hash(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toBase64()));
        madeAt = now;
    }
    return dummy;
}

bool isHash(const QString& text)
{
    return text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool verify(const QString& storedHash, const QString& password)
{
    if (!isHash(storedHash))
        return false;
    pwhash_impl::ensureSodium();
    const QByteArray stored = storedHash.trimmed().toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

bool equalTexts(const QString& a, const QString& b)
{
    pwhash_impl::ensureSodium();
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    return x.isEmpty() || sodium_memcmp(x.constData(), y.constData(), std::size_t(x.size())) == 0;
}

} // namespace acesso::PasswordHash
