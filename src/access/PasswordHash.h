#pragma once
// Operator passwords are kept as Argon2id hashes (libsodium's self-describing
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash" text), never reversibly.

#include <QString>

namespace acesso::PasswordHash {

// A new hash of the password (random salt, interactive cost). Throws
// std::runtime_error when the library cannot allocate the memory it needs.
QString hash(const QString& password);

// True when `password` is the one `storedHash` was made from. A stored value
// that is not an Argon2id hash never matches.
bool verify(const QString& storedHash, const QString& password);

// The hash of a random password that nobody knows, made once per run at the
// same cost as hash(): the login verifies it for names that have no account,
// so an unknown name and a wrong password cost the same time.
const QString& dummyHash();

// True when the text has the form of an Argon2id hash.
bool isHash(const QString& text);

// Constant-time comparison of two texts (for a plain setting).
bool equalTexts(const QString& a, const QString& b);

} // namespace acesso::PasswordHash
