#include "platform/db/Identifier.h"

#include <gtest/gtest.h>

namespace {

TEST(DbIdentifier, OnlyTheSchemasOwnKindOfNameIsPlain)
{
    const std::pair<const char*, bool> cases[] = {
        {"PROVENTOS", true}, {"LOG_PROVENTOS", true}, {"RDB$RELATIONS", true}, {"A1_$", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", true},   // 31 characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", false},  // 32
        {"", false}, {"proventos", false}, {"1A", false}, {"_A", false}, {"A B", false},
        {"A)THEN--", false}, {"\nEXECUTE STATEMENT NEW.B;/*", false}, {"*/IF(NEW.--", false}, {"\nA", false},
        {"A\"", false}, {"A;", false}, {"AÇÃO", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(db::isPlainIdentifier(QString::fromUtf8(name)), plain) << name;
}

TEST(DbIdentifier, AQuotedNameKeepsItsQuotesInside)
{
    EXPECT_EQ(db::quoteIdentifier(QStringLiteral("PROVENTOS")), QStringLiteral("\"PROVENTOS\""));
    EXPECT_EQ(db::quoteIdentifier(QStringLiteral("A\")THEN--")), QStringLiteral("\"A\"\")THEN--\""));
    EXPECT_EQ(db::quoteIdentifier(QStringLiteral("\nA")), QStringLiteral("\"\nA\""));
    EXPECT_EQ(db::quoteIdentifier(QString()), QStringLiteral("\"\""));
}

} // namespace
