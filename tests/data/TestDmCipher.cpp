#include "data/DmCipher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace DmCipher;

namespace {

const KeyTriple kAllKeys[] = {Keys::OperatorName, Keys::FormCode,   Keys::ReadRight,     Keys::InsertRight,
                              Keys::AlterRight,   Keys::DeleteRight, Keys::CompanionToken};

QByteArray everyByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    for (int i = 255; i >= 0; --i)
        all.append(static_cast<char>(i));
    return all;
}

} // namespace

TEST(StringCipher, RoundTripOfEveryByteUnderEveryKey)
{
    const QByteArray plain = everyByte();
    for (const KeyTriple& key : kAllKeys) {
        const QByteArray cipher = EncryptSTR(plain, key);
        EXPECT_EQ(cipher.size(), plain.size());
        EXPECT_NE(cipher, plain);
        EXPECT_EQ(DecryptSTR(cipher, key), plain);
    }
    EXPECT_EQ(EncryptSTR(QByteArray(), Keys::FormCode), QByteArray());
    EXPECT_EQ(EncryptSTR(QByteArray(300, 'a'), Keys::FormCode).size(), 300);
    // Another triple does not read it back.
    EXPECT_NE(DecryptSTR(EncryptSTR(QByteArray("T2367001"), Keys::FormCode), Keys::ReadRight), QByteArray("T2367001"));
}

TEST(StringCipher, KeyStreamFollowsTheEncipheredBytes)
{
    const KeyTriple key{0x1234, 0x0101, 0x0F0F};
    const QByteArray plain("ABCDEFGH");
    const QByteArray cipher = EncryptSTR(plain, key);
    // First byte: the plain byte XOR bits 8..15 of the start key alone.
    EXPECT_EQ(static_cast<quint8>(cipher.at(0)), quint8('A' ^ 0x12));
    // Second byte: K = (start + c1) * multiplier + addend, low 16 bits.
    const quint16 k1 = quint16((0x1234 + quint8(cipher.at(0))) * 0x0101 + 0x0F0F);
    EXPECT_EQ(static_cast<quint8>(cipher.at(1)), quint8('B' ^ (k1 >> 8)));

    // Changing one plain byte leaves the bytes before it and changes that one and the rest.
    QByteArray changed = plain;
    changed[3] = 'X';
    const QByteArray cipher2 = EncryptSTR(changed, key);
    EXPECT_EQ(cipher2.left(3), cipher.left(3));
    EXPECT_NE(cipher2.at(3), cipher.at(3));
    EXPECT_NE(cipher2.mid(4), cipher.mid(4));
}

TEST(StringCipher, FixedValuesAreDistinctAndOfTheirLengths)
{
    std::set<std::tuple<int, int, int>> triples;
    for (const KeyTriple& k : kAllKeys)
        triples.insert({k.start, k.multiplier, k.addend});
    EXPECT_EQ(triples.size(), std::size(kAllKeys));

    std::set<std::string> words;
    for (const RightWords& w : {Words::Read, Words::Insert, Words::Alter, Words::Delete}) {
        EXPECT_EQ(std::string(w.granted).size(), 6u);
        EXPECT_EQ(std::string(w.refused).size(), 6u);
        words.insert(w.granted);
        words.insert(w.refused);
    }
    EXPECT_EQ(words.size(), 8u);
}
