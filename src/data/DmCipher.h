#pragma once
// The reversible string cipher of the main data module: a self-synchronising
// stream cipher that keeps the length of its input. It hides the permission
// rows and the operator names from casual reading; it is no protection against
// a determined reader, which is why operator passwords are stored as one-way
// hashes and never through it.
//
// All fixed values of the cipher live here: one key triple per role, the code
// words of the four right flags and the companion program's hand-over token.
// Values stored in a database can only be read back with the triple that wrote
// them, so none of these may change once a database holds rows written with it.

#include <QByteArray>

#include <cstdint>

namespace DmCipher {

// Start key, multiplier and addend. Only the low 16 bits of the running key
// matter.
struct KeyTriple
{
    std::uint16_t start;
    std::uint16_t multiplier;
    std::uint16_t addend;
};

// Enciphers bytes; the result has the same length and may hold any byte value.
QByteArray EncryptSTR(const QByteArray& text, KeyTriple key);
// Deciphers what EncryptSTR enciphered with the same triple.
QByteArray DecryptSTR(const QByteArray& cipher, KeyTriple key);

namespace Keys {
// Operator names where the login and the permission gate compare them enciphered.
inline constexpr KeyTriple OperatorName{0x5A3C, 0x6F2B, 0x1D87};
// Form codes of the permission table (USUARIO_TABELA.NOME_TABELA).
inline constexpr KeyTriple FormCode{0x2E91, 0x4B73, 0x62C5};
// The four right flags (LER_TABELA, INSERIR_TABELA, ALTERAR_TABELA, EXCLUIR_TABELA).
inline constexpr KeyTriple ReadRight{0x7C14, 0x3A59, 0x0F6B};
inline constexpr KeyTriple InsertRight{0x13E7, 0x5D21, 0x48A9};
inline constexpr KeyTriple AlterRight{0x6B58, 0x2C8F, 0x7713};
inline constexpr KeyTriple DeleteRight{0x44AD, 0x71C3, 0x2B5F};
// The hand-over token written for the companion photo and fingerprint program.
inline constexpr KeyTriple CompanionToken{0x3F06, 0x5897, 0x6E2D};
} // namespace Keys

// The two code words (granted, refused) of each right flag: six characters,
// all eight different. A flag that deciphers to neither grants nothing.
struct RightWords
{
    const char* granted;
    const char* refused;
};
namespace Words {
inline constexpr RightWords Read{"LQ7S2K", "LW4N9D"};
inline constexpr RightWords Insert{"IR5M8T", "IV2H6Z"};
inline constexpr RightWords Alter{"AC9J4S", "AF1Z7E"};
inline constexpr RightWords Delete{"EB6Y3U", "EG8K5O"};
} // namespace Words

} // namespace DmCipher
