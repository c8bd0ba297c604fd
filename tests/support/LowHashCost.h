#pragma once
// Password hashes at Argon2id's lowest cost while the object lives, for
// fixtures whose subject is the login, the audit or the restore rather than
// the hash: the accounts and the reserved operator's password they set up
// verify in microseconds instead of a tenth of a second each. The hash's own
// tests, and those that compare what a refusal costs, keep the program's cost.
// Only for test programs that link the access library.

#include "access/PasswordHash.h"

namespace testsupport {

class LowHashCost
{
public:
    LowHashCost() : m_before(acesso::PasswordHash::cost())
    {
        acesso::PasswordHash::setCost(acesso::PasswordHash::lowestCost());
    }
    ~LowHashCost() { acesso::PasswordHash::setCost(m_before); }
    LowHashCost(const LowHashCost&) = delete;
    LowHashCost& operator=(const LowHashCost&) = delete;

private:
    acesso::PasswordHash::Cost m_before;
};

} // namespace testsupport
