/*
 * Checks how a filter text is parsed and then tested against a row. Parsing knows only the
 * grammar; the fields come in at matches, through a resolver that gives a kind and a value for
 * each name, so one parsed expression serves many rows. Errors follow the same split: syntax fails
 * in parse, unknown fields and unreadable literals fail in matches, or earlier in checkFields for
 * the names. The tests use a table of expected results, a table of error positions and random
 * mutations of valid filters.
 */
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/FilterExpression.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace filtro_teste {

// One row of every kind: NOME text, QTD integer, VALOR money, DATA date; each
// test row sets some and leaves the others null.
struct Linha
{
    // A member left out is a default db::Value, which the filters see as null.
    db::Value nome, qtd, valor, data;
};

// The lambda holds its own copy of the row, so the resolver stays valid after the Linha is gone.
// The kind returned with each value decides how a quoted literal is read; an unknown name gives
// nullopt, which matches turns into a FilterError.
ds::FilterExpression::Resolver resolver(const Linha& l)
{
    return [l](const QString& n) -> std::optional<ds::FilterOperand> {
        if (n == QLatin1String("NOME"))
            return ds::FilterOperand{ds::FieldKind::Text, l.nome};
        if (n == QLatin1String("QTD"))
            return ds::FilterOperand{ds::FieldKind::Integer, l.qtd};
        if (n == QLatin1String("VALOR"))
            return ds::FilterOperand{ds::FieldKind::Numeric, l.valor};
        if (n == QLatin1String("DATA"))
            return ds::FilterOperand{ds::FieldKind::Date, l.data};
        return std::nullopt;
    };
}

} // namespace filtro_teste

TEST(FilterExpression, OperatorsOverEveryKind)
{
    using filtro_teste::Linha;
    const Linha ana{QStringLiteral("Ana D'Ávila"), 3, sys::Currency::fromCents(150050), QDate(2024, 1, 31)};
    // Empty text and zero money are values, not nulls: NOME = '' holds for this row and NOME is
    // NULL does not. QTD and DATA are null here.
    const Linha vazia{QString(), db::Value(), sys::Currency(), db::Value()};
    const Linha nula{};
    struct Caso
    {
        const char* expr;
        bool ana, vazia, nula;
    };
    // Expected results for ana, vazia and nula, in that order. A comparison with null is unknown,
    // and a row passes only when the whole expression is true. For NOT (NOME LIKE 'A%') OR QTD =
    // 3, vazia passes because its empty name makes the LIKE false and NOT makes that true, while
    // nula stays unknown on both sides.
    const Caso casos[] = {
        {"NOME LIKE 'ANA%'", true, false, false},
        {"NOME LIKE '%ávila'", true, false, false},       // case ignored, accents kept
        {"NOME LIKE '%D''Á%'", true, false, false},       // a quote inside a value
        {"NOME LIKE 'A_a%'", true, false, false},
        {"NOME NOT LIKE 'B%'", true, true, false},
        {"Upper(NOME) = 'ANA D''ÁVILA'", true, false, false},
        {"NOME = 'ana d''ávila'", true, false, false},
        {"(NOME = '')", false, true, false},
        {"( (NOME is NULL)  or (NOME = '') )", false, true, true},
        {" ( not (NOME is NULL ) and (not (NOME = '')) )", true, false, false},
        {"( (VALOR is NULL)  or (VALOR = 0) )", false, true, true},
        {"VALOR = '1500,50'", true, false, false},
        {"VALOR = '1.500,50'", true, false, false},
        {"VALOR > '1500.49'", true, false, false},
        {"VALOR BETWEEN '1000' AND  '2000'", true, false, false},
        {"VALOR NOT BETWEEN '1000' AND '2000'", false, true, false},
        {"VALOR < ''", false, false, false},               // empty literal is null for money
        {"QTD <> 3", false, false, false},
        {"QTD >= '3'", true, false, false},
        {"QTD <= 2 OR QTD IS NULL", false, true, true},
        {"DATA = '31/01/2024'", true, false, false},
        {"DATA < '01.02.2024'", true, false, false},
        {"DATA > '2024-01-30' AND DATA IS NOT NULL", true, false, false},
        {"DATA = ''", false, false, false},
        {"NOT (QTD = 3)", false, false, false},            // unknown stays unknown under NOT
        {"NOT (NOME LIKE 'A%') OR QTD = 3", true, true, false},
        {"NOME LIKE 'A%' AND (QTD = 1 OR VALOR > 1000)", true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expr);
        const auto e = ds::FilterExpression::parse(QString::fromUtf8(c.expr));
        EXPECT_EQ(e.matches(filtro_teste::resolver(ana)), c.ana);
        EXPECT_EQ(e.matches(filtro_teste::resolver(vazia)), c.vazia);
        EXPECT_EQ(e.matches(filtro_teste::resolver(nula)), c.nula);
    }
    // A blank filter lets every row through, even one with nothing but nulls.
    EXPECT_TRUE(ds::FilterExpression::parse(QStringLiteral("  ")).matches(filtro_teste::resolver(nula)));
}

TEST(FilterExpression, BadExpressionsNameTheirPosition)
{
    struct Caso
    {
        const char* expr;
        int pos;
    };
    // Positions count from 1. An unclosed quote is reported where it opens, at 8 in the first
    // case; text that ends too soon is reported one past its last character, so the nine
    // characters of NOME LIKE give 10.
    const Caso sintaxe[] = {
        {"NOME = 'ana", 8},
        {"NOME LIKE", 10},
        {"(NOME = 'a'", 12},
        {"NOME = 'a' AND", 15},
        {"NOME 'a'", 6},
        {"NOME = 'a' ; drop", 12},
        {"QTD BETWEEN 1 2", 15},
        {"NOME IS 'x'", 9},
    };
    for (const Caso& c : sintaxe) {
        SCOPED_TRACE(c.expr);
        try {
            ds::FilterExpression::parse(QString::fromUtf8(c.expr));
            ADD_FAILURE() << "accepted";
        } catch (const ds::FilterError& e) {
            EXPECT_EQ(e.position(), c.pos) << e.message().toStdString();
        }
    }
    // Unknown fields and literals their field cannot read fail when tested.
    const filtro_teste::Linha l{QStringLiteral("x"), 1, sys::Currency(), QDate(2024, 1, 1)};
    const Caso avaliacao[] = {{"SALARIO = 1", 1}, {"VALOR = 'abc'", 9}, {"DATA > '31/02/2024'", 8}};
    for (const Caso& c : avaliacao) {
        SCOPED_TRACE(c.expr);
        // Parsing is outside the try block because it must succeed: 31/02/2024 is just a quoted
        // text until a date field is compared with it.
        const auto e = ds::FilterExpression::parse(QString::fromUtf8(c.expr));
        try {
            e.matches(filtro_teste::resolver(l));
            ADD_FAILURE() << "accepted";
        } catch (const ds::FilterError& err) {
            EXPECT_EQ(err.position(), c.pos);
        }
    }
    // The dataset has no rows, so checkFields must find the unknown name from the field list
    // alone. Position 15 is the C of CPF; the known NOME before it is passed over.
    ds::ClientDataset cds;
    cds.addField(QStringLiteral("NOME"), {}, ds::FieldKind::Text, 10);
    cds.createDataset();
    const auto e = ds::FilterExpression::parse(QStringLiteral("NOME = 'a' OR CPF = 'b'"));
    try {
        e.checkFields(cds);
        ADD_FAILURE() << "unknown field accepted";
    } catch (const ds::FilterError& err) {
        EXPECT_EQ(err.position(), 15);
    }
}

// Bounded fuzz: mutated expressions parse or fail with a position inside the
// text, and whatever parses evaluates without crashing.
TEST(FilterExpression, MutatedExpressionsParseOrFailCleanly)
{
    const QString seeds[] = {
        QStringLiteral(" ( (NOME LIKE 'A%') AND (VALOR BETWEEN '1' AND  '2') OR (DATA < '31/01/2024') ) "),
        QStringLiteral("NOT (Upper(NOME) = 'X''Y') AND QTD IS NOT NULL AND QTD <> -3"),
        QStringLiteral("( not (NOME is NULL ) and (not (NOME = '')) )"),
    };
    // Drawn from the grammar's own words and signs, so that mutated texts stay close to valid ones
    // and reach deeper than the first token.
    const QString alfabeto = QStringLiteral("()'%_=<> ANDORNOTLIKEBETWEENISNULL0123456789,./-UpperNOMEQTDVALORDATA\"");
    const filtro_teste::Linha l{QStringLiteral("Ana"), 3, sys::Currency::fromCents(100), QDate(2024, 1, 31)};
    // The fixed seed repeats the same sequence of inputs in each run; only the time limit below
    // can change how many are tried.
    std::mt19937 rng(61);
    const auto start = std::chrono::steady_clock::now();
    int entradas = 0, aceitas = 0;
    while (entradas < 20000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        QString s = seeds[rng() % 3];
        const int edits = 1 + int(rng() % 6);
        for (int i = 0; i < edits; ++i) {
            // May equal the length: an insertion then appends, while the other two edits leave the
            // text as it is.
            const int at = int(rng() % (s.size() + 1));
            switch (rng() % 3) {
            case 0:
                s.insert(at, alfabeto[int(rng() % alfabeto.size())]);
                break;
            case 1:
                if (at < s.size())
                    s.remove(at, 1 + int(rng() % 4));
                break;
            default:
                if (at < s.size())
                    s[at] = alfabeto[int(rng() % alfabeto.size())];
            }
        }
        ++entradas;
        try {
            const auto e = ds::FilterExpression::parse(s);
            ++aceitas;
            try {
                // Evaluation has its own try block because a text that parses can still name an
                // unknown field or hold a bad literal. Any exception other than FilterError
                // escapes and fails the test.
                e.matches(filtro_teste::resolver(l));
            } catch (const ds::FilterError& err) {
                ASSERT_GE(err.position(), 1);
                ASSERT_LE(err.position(), s.size() + 1);
            }
        } catch (const ds::FilterError& err) {
            ASSERT_GE(err.position(), 1) << s.toStdString();
            ASSERT_LE(err.position(), s.size() + 1) << s.toStdString();
        }
    }
    std::printf("filter expressions: %d inputs, %d parsed\n", entradas, aceitas);
    // Guards against a run where the time limit cut the loop so short that it proved little; the
    // next check makes sure evaluation was reached at all.
    EXPECT_GT(entradas, 1000);
    EXPECT_GT(aceitas, 0);
    // Deep nesting is refused, not a stack overflow.
    EXPECT_THROW(ds::FilterExpression::parse(QString(5000, u'(') + "NOME = 'a'" + QString(5000, u')')),
                 ds::FilterError);
    // Each N becomes one NOT, giving 5000 in a row; replace does not scan its own insertions
    // again. This nests without parentheses, so a limit on those alone would not stop it.
    EXPECT_THROW(ds::FilterExpression::parse(QString(5000, u'N').replace(QStringLiteral("N"), QStringLiteral("NOT "))
                                             + "NOME = 'a'"),
                 ds::FilterError);
}
