#include "data/DmCipher.h"

namespace DmCipher {

namespace {
namespace dmcipher_impl {

// The key advances with the enciphered byte in both directions, so the
// decipherer follows the encipherer exactly.
template <bool Encrypt>
QByteArray run(const QByteArray& in, KeyTriple key)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    std::uint16_t k = key.start;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(in.at(i));
        const auto o = static_cast<std::uint8_t>(c ^ static_cast<std::uint8_t>(k >> 8));
        out[i] = static_cast<char>(o);
        const std::uint8_t cipherByte = Encrypt ? o : c;
        k = static_cast<std::uint16_t>((static_cast<std::uint32_t>(k) + cipherByte) * key.multiplier + key.addend);
    }
    return out;
}

} // namespace dmcipher_impl
} // namespace

QByteArray EncryptSTR(const QByteArray& text, KeyTriple key)
{
    return dmcipher_impl::run<true>(text, key);
}

QByteArray DecryptSTR(const QByteArray& cipher, KeyTriple key)
{
    return dmcipher_impl::run<false>(cipher, key);
}

} // namespace DmCipher
