// Values ordered in the program as the database's ascending ORDER BY orders
// them, checked against the database itself.

#include "data/OrdemBanco.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>

// Checks the program's comparison functions against the order the database gives. The first test
// compares fixed pairs; the others insert texts numbered by their list position, read the numbers
// back through ORDER BY, and sort the same numbers in memory with each comparator. Both sides must
// settle equal texts by position: the query by adding N to its order, the program by a stable sort
// that starts from ascending numbers.
TEST(OrdemBanco, ComparesAsTheDatabaseOrders)
{
    struct Caso { db::Value a, b; int esperado; };
    // U+1F600 is stored in UTF-16 as a pair starting with D83D, which is below FFFD, so comparing
    // code units would reverse that case. "alvaro" follows "BRUNO" because "a" is 0x61 and "B" is
    // 0x42.
    const Caso casos[] = {
        {db::Value(), QString("A"), -1},                               // nulls first
        {db::Value(), db::Value(), 0},
        {QString("ALVARO  "), QString("ALVARO"), 0},                   // trailing blanks do not count
        {QString(" ZE"), QString("ALVARO"), -1},                       // leading ones do
        {QString("ALVARO"), QString("ÁLVARO"), -1},                    // by code point, not by language
        {QString("alvaro"), QString("BRUNO"), 1},
        {QString("ALVARO"), QString("ALVAROS"), -1},
        {QString::fromUtf8("\xEF\xBF\xBD"), QString::fromUtf8("\xF0\x9F\x98\x80"), -1},   // U+FFFD before U+1F600
        {QDate(2024, 2, 29), QDate(2024, 3, 1), -1},
        {std::int64_t(10), std::int64_t(9), 1},
    };
    for (const Caso& c : casos) {
        // The exact values -1, 0 and 1 are required, not merely the sign.
        EXPECT_EQ(data::compararComoBanco(c.a, c.b), c.esperado) << c.a.toString().toStdString();
        // Swapping the operands must negate the result, a condition std::stable_sort relies on for
        // a consistent order.
        EXPECT_EQ(data::compararComoBanco(c.b, c.a), -c.esperado) << c.b.toString().toStdString();
    }
}

TEST(OrdemBanco, SortsTextsAsOrderByDoes)
{
    testsupport::TestDatabase files;
    db::ConnectParams cp;
    cp.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    tx.executeImmediate("CREATE GLOBAL TEMPORARY TABLE ZZ_ORDEM (N INTEGER, T VARCHAR(20)) ON COMMIT PRESERVE ROWS");
    // The new table must be committed before rows can go into it; the retaining commit leaves tx
    // usable for the inserts and the query.
    tx.commitRetaining();
    // Texts differing only in trailing blanks, such as positions 1 and 3, tie and are ordered by
    // N. A tab (9) is below a blank (32), so the last three texts test how trailing blanks compare
    // with other characters.
    const QStringList textos = {"ÁLVARO", "ALVARO", "alvaro", "ALVARO  ", " ZÉ", "BRUNO", "Ωmega", "ZÉ",
                                QString::fromUtf8("\xEF\xBF\xBD"), QString::fromUtf8("\xF0\x9F\x98\x80"), "",
                                "ALVARO\t", "ALVARO\t  ", "ALVARO \t"};
    for (int i = 0; i < textos.size(); ++i)
        tx.execute("INSERT INTO ZZ_ORDEM (N, T) VALUES (:N, :T)", {{"N", i}, {"T", textos[i]}});
    db::Query q(tx, "SELECT N FROM ZZ_ORDEM ORDER BY T, N");
    q.execute();
    std::vector<int> doBanco;
    while (q.next())
        doBanco.push_back(int(q.value(0).toInt()));
    std::vector<int> nossa(std::size_t(textos.size()));
    for (int i = 0; i < textos.size(); ++i)
        nossa[std::size_t(i)] = i;
    // The list starts as 0, 1, 2 and so on, so a stable sort leaves ties in ascending position,
    // just as the query does.
    std::stable_sort(nossa.begin(), nossa.end(), [&](int a, int b) {
        return data::compararTextoComoBanco(textos[a], textos[b]) < 0;
    });
    EXPECT_EQ(nossa, doBanco);
    // The same texts held as UTF-8 bytes.
    for (int i = 0; i < textos.size(); ++i)
        nossa[std::size_t(i)] = i;
    // The positions were refilled first, so this result does not lean on the previous sort.
    std::stable_sort(nossa.begin(), nossa.end(), [&](int a, int b) {
        return data::compararUtf8ComoBanco(textos[a].toUtf8(), textos[b].toUtf8()) < 0;
    });
    EXPECT_EQ(nossa, doBanco);
}

// Persons' names in the program as their column's Portuguese collation orders them in the
// database: fixed cases and random texts of letters with and without accents, both cases,
// blanks, punctuation and digits.
TEST(OrdemBanco, SortsPersonsNamesAsTheirColumnDoes)
{
    testsupport::TestDatabase files;
    db::ConnectParams cp;
    cp.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    // T takes its type from the schema's NOME_PESSOA_50 instead of a plain VARCHAR, since the
    // collation under test comes with that column type.
    tx.executeImmediate("CREATE GLOBAL TEMPORARY TABLE ZZ_NOMES (N INTEGER, T NOME_PESSOA_50) ON COMMIT PRESERVE ROWS");
    tx.commitRetaining();
    // Many entries differ only in accent, case, blanks or punctuation, such as LUÍS and LUIS or
    // D'AVILA and DAVILA, where a collation has to decide on secondary differences.
    QStringList textos = {"ÁLVARO",    "ALVARO",     "alvaro",    "ALVARO  ", " ZÉ",     "Ωmega",   "ÂNGELA",
                          "CONCEIÇÃO", "LUÍS",       "LUIS",      "JOSE-MARIA", "JOSE MARIA", "JOSEMARIA", "D'AVILA",
                          "DAVILA",    "ANA2",       "ANA10",     "",          "Álvaro",  "ÀLVARO",  "ALVARO.",
                          "ZÉ",        "ZE",         "ÇA",        "CA",        "ÑANDU"};
    const QString letras = QStringLiteral("AaÁáÀÂâÃãCcÇçEeÉéÊIÍOoÓÔÕUÚÜNÑ -'.09");
    // A fixed seed gives the same names in every run, so a failure can be repeated.
    std::uint32_t semente = 12345;
    const auto aleatorio = [&semente](std::uint32_t n) {
        // Unsigned arithmetic wraps at 2^32, which the generator depends on. The high bits are
        // returned because the low bits of such a generator repeat quickly; n must not be zero.
        semente = semente * 1103515245u + 12345u;
        return (semente >> 16) % n;
    };
    for (int i = 0; i < 400; ++i) {
        QString t;
        // aleatorio(8) gives 0 to 7, so a text has 1 to 8 characters. Repeated texts do no harm,
        // as N settles ties.
        for (std::uint32_t k = 1 + aleatorio(8); k > 0; --k)
            t += letras[qsizetype(aleatorio(std::uint32_t(letras.size())))];
        textos << t;
    }
    for (int i = 0; i < textos.size(); ++i)
        tx.execute("INSERT INTO ZZ_NOMES (N, T) VALUES (:N, :T)", {{"N", i}, {"T", textos[i]}});
    db::Query q(tx, "SELECT N FROM ZZ_NOMES ORDER BY T, N");
    q.execute();
    std::vector<int> doBanco;
    while (q.next())
        doBanco.push_back(int(q.value(0).toInt()));
    // Builds a fresh ascending list on each call, so the three comparators below are judged
    // independently. The comparator receives positions, not texts.
    const auto ordenar = [&](const auto& comparar) {
        std::vector<int> r(std::size_t(textos.size()));
        for (int i = 0; i < textos.size(); ++i)
            r[std::size_t(i)] = i;
        std::stable_sort(r.begin(), r.end(), [&](int a, int b) { return comparar(a, b) < 0; });
        return r;
    };
    EXPECT_EQ(ordenar([&](int a, int b) { return data::compararNomeComoBanco(textos[a], textos[b]); }), doBanco);
    EXPECT_EQ(ordenar([&](int a, int b) {
                  return data::compararNomeUtf8ComoBanco(textos[a].toUtf8(), textos[b].toUtf8());
              }),
              doBanco);
    // The form taking db::Value must agree with the two text forms.
    EXPECT_EQ(ordenar([&](int a, int b) {
                  return data::compararValorNomeComoBanco(db::Value(textos[a]), db::Value(textos[b]));
              }),
              doBanco);
    // The names the listings show: an accented capital with its letter, not after Z.
    EXPECT_LT(data::compararNomeComoBanco(u"ÂNGELA", u"CONCEIÇÃO"), 0);
    EXPECT_LT(data::compararNomeComoBanco(u"CONCEIÇÃO", u"LUÍS"), 0);
    EXPECT_LT(data::compararNomeComoBanco(u"LUÍS", u"ZECA"), 0);
    // A null sorts before any name, as in the general comparison.
    EXPECT_EQ(data::compararValorNomeComoBanco(db::Value(), db::Value(QStringLiteral("A"))), -1);
}
