#pragma once
// Operator passwords are kept as Argon2id hashes (libsodium's self-describing
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash" text), never reversibly.

#include <QString>

#include <cstddef>

namespace acesso::PasswordHash {

// The work factor of the hashes hash() makes: passes over the memory and its size.
struct Cost
{
    unsigned long long operations = 0;
    std::size_t memoryBytes = 0;

    bool operator==(const Cost&) const = default;
};

// libsodium's interactive cost: the program's, always.
Cost interactiveCost();
// Argon2id's lowest cost, for test fixtures only.
Cost lowestCost();

// The cost of the hashes made from now on in this process (interactive until
// changed). The program never changes it; a test fixture whose subject is not
// the hash itself lowers it and sets it back. verify() reads the cost from the
// stored hash, so hashes of either cost keep verifying.
Cost cost();
void setCost(const Cost& cost);

// A new hash of the password (random salt, the cost above). Throws
// std::runtime_error when the library cannot allocate the memory it needs.
QString hash(const QString& password);

// True when `password` is the one `storedHash` was made from. A stored value
// that is not an Argon2id hash never matches.
bool verify(const QString& storedHash, const QString& password);

// The hash of a random password that nobody knows, made once per run at the
// same cost as hash() (again if the cost changes): the login verifies it for
// names that have no account, so an unknown name and a wrong password cost
// the same time.
const QString& dummyHash();

// True when the text has the form of an Argon2id hash.
bool isHash(const QString& text);

// Constant-time comparison of two texts (for a plain setting).
bool equalTexts(const QString& a, const QString& b);

} // namespace acesso::PasswordHash
