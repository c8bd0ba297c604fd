// The rules of the SIM form and critiques that need neither database nor widget: the line
// splitter every SIM reader uses, the date and year tests, the default day of the payroll.

#include "sim/CriticaSIM.h"
#include "sim/FormSIM.h"
#include "sim/LinhaSIM.h"

#include <QDate>

#include <gtest/gtest.h>

// Commas and blanks both end an unquoted field, while inside quotes they are kept as text. Blanks
// next to a comma add no field, but a second comma does.
TEST(LinhaSIM, SplitsAsTheSimFilesAreRead)
{
    const struct
    {
        const char* caso;
        QString linha;
        QStringList campos;
    } casos[] = {
        {"quoted and unquoted", QStringLiteral("\"951\",\"123\",202401,1500"), {"951", "123", "202401", "1500"}},
        {"padding kept inside quotes", QStringLiteral("\"AB  \",\"  C\""), {"AB  ", "  C"}},
        {"comma inside quotes", QStringLiteral("\"A,B\",1"), {"A,B", "1"}},
        {"doubled quotes", QStringLiteral("\"DIZ \"\"OI\"\"\",2"), {"DIZ \"OI\"", "2"}},
        {"unquoted blank splits the field", QStringLiteral("12 34,5"), {"12", "34", "5"}},
        {"blanks around commas skipped", QStringLiteral("  1 ,  2  ,3"), {"1", "2", "3"}},
        {"two commas give an empty field", QStringLiteral("1,,3"), {"1", "", "3"}},
        {"a trailing comma gives one more empty field", QStringLiteral("1,2,"), {"1", "2", ""}},
        {"a comma and a blank at the end give none", QStringLiteral("1,2, "), {"1", "2"}},
        {"quote never closed runs to the end", QStringLiteral("\"ABC,1"), {"ABC,1"}},
        {"text after a closing quote is a field of its own", QStringLiteral("\"AB\"CD,1"), {"AB", "CD", "1"}},
        {"an empty quoted field", QStringLiteral("\"\",1"), {"", "1"}},
        {"empty line", QString(), {}},
        {"blank line", QStringLiteral("   "), {}},
        {"a NUL ends the line", QStringLiteral("1,2") + QChar(0) + QStringLiteral(",3"), {"1", "2"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(sim::dividirLinhaSIM(c.linha), c.campos) << c.caso;
}

// Fixes the counts around 39 fields. A trailing comma counts like a written fortieth field, so a
// reader that goes by the number of fields cannot tell the two apart by count.
TEST(LinhaSIM, FieldCountsOfAPublicAgentLine)
{
    QStringList campos;
    // The blank inside the quotes shows later, in field 38 counted from zero, that padding
    // survives the split.
    for (int i = 1; i <= 39; ++i)
        campos << QStringLiteral("\"%1 \"").arg(i);
    const QString linha39 = campos.join(QLatin1Char(','));
    EXPECT_EQ(sim::dividirLinhaSIM(linha39).size(), 39);
    EXPECT_EQ(sim::dividirLinhaSIM(linha39 + QStringLiteral(",\"40\"")).size(), 40);
    EXPECT_EQ(sim::dividirLinhaSIM(linha39 + QLatin1Char(',')).size(), 40);
    EXPECT_EQ(sim::dividirLinhaSIM(linha39).at(38), QStringLiteral("39 "));
}

// The date is compared with a floor that is itself valid, and the text is handed back even when
// the date fails.
TEST(CriticaSIMRegras, DateRule)
{
    const struct
    {
        const char* caso;
        QDate data;
        const char* piso;
        bool valida;
        // The text keeps the year as stored: year 5 is judged as 2005 and passes the 1910 floor,
        // yet comes back as 00050301. A null date comes back as 18991230, which lies below both
        // floors.
        const char* texto;
    } casos[] = {
        {"null reads as 30/12/1899", QDate(), "19000101", false, "18991230"},
        {"year 5 read as 2005", QDate(5, 3, 1), "19100101", true, "00050301"},
        {"year 10 fails", QDate(10, 3, 1), "19000101", false, "00100301"},
        {"the day before the floor", QDate(1899, 12, 31), "19000101", false, "18991231"},
        {"the floor itself", QDate(1900, 1, 1), "19000101", true, "19000101"},
        {"below the later floor", QDate(1909, 12, 31), "19100101", false, "19091231"},
    };
    for (const auto& c : casos) {
        // Declared inside the loop so that a text left by the case before cannot satisfy this one.
        QString t;
        EXPECT_EQ(sim::dataValidaSIM(c.data, QString::fromLatin1(c.piso), &t), c.valida) << c.caso;
        EXPECT_EQ(t, QString::fromLatin1(c.texto)) << c.caso;
    }
}

TEST(CriticaSIMRegras, YearOfTheLastHundredYears)
{
    // Passing the day in keeps the test free of the clock. With 2026 the accepted range is 1926 to
    // 2026, both ends included. As text, 2 sorts after 1926 and before 2026, being the start of
    // it, and so passes.
    const QDate hoje(2026, 12, 14);
    EXPECT_TRUE(sim::ValidaAno(QStringLiteral("2026"), hoje));
    EXPECT_FALSE(sim::ValidaAno(QStringLiteral("2027"), hoje));
    EXPECT_TRUE(sim::ValidaAno(QStringLiteral("1926"), hoje));
    EXPECT_FALSE(sim::ValidaAno(QStringLiteral("1925"), hoje));
    // Compared as text: fewer than four digits are judged as they are.
    EXPECT_TRUE(sim::ValidaAno(QStringLiteral("2"), hoje));
    // An empty text sorts before 1926, so it falls below the range.
    EXPECT_FALSE(sim::ValidaAno(QString(), hoje));
}

// February gives its real last day, 29 in the leap year 2024 and 28 in 2023. March gives 30
// although it has 31 days. The month is passed as its number followed by its name.
TEST(CriticaSIMRegras, DefaultDayOfTheNormalPayroll)
{
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QStringLiteral("2024"), QStringLiteral("02 - Fevereiro")), 29);
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QStringLiteral("2023"), QStringLiteral("02 - Fevereiro")), 28);
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QStringLiteral("2024"), QStringLiteral("03 - Março")), 30);
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QStringLiteral("2024"), QStringLiteral("04 - Abril")), 30);
    // With the year or the month missing the result is 0, which is no valid day, so a caller has
    // to handle it.
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QString(), QStringLiteral("04 - Abril")), 0);
    EXPECT_EQ(sim::diaPadraoFolhaNormal(QStringLiteral("2024"), QString()), 0);
}

// The lists are passed as AP, IR, CR, AF, FP, ER, SR, DS but appended with CR and ER after SR.
// What the target list already held stays in front.
TEST(CriticaSIMRegras, GeraCriticasAppendsInItsOwnOrder)
{
    QStringList stCrit{QStringLiteral("antes")};
    // One entry per list, named after its argument, makes the resulting order readable in the
    // comparison.
    const auto l = [](const char* s) { return QStringList{QString::fromLatin1(s)}; };
    sim::GeraCriticas(stCrit, l("AP"), l("IR"), l("CR"), l("AF"), l("FP"), l("ER"), l("SR"), l("DS"));
    EXPECT_EQ(stCrit, (QStringList{"antes", "AP", "IR", "AF", "FP", "SR", "CR", "ER", "DS"}));
}

TEST(LinhaSIM, MutatedLinesSplitSafely)
{
    // A bounded mutation run (under AddressSanitizer in scripts/fuzz): bytes changed, inserted
    // and removed in a real line; the split never reads outside the line, and quoting the
    // comma-separated pieces gives them back.
    const QByteArray semente = "\"951\",\"123\",202401,\"AB  \",\"A,B\",\"DIZ \"\"OI\"\"\",12 34,,\t\"x";
    // An array of characters, not a string literal, so sizeof counts exactly the ten entries, the
    // NUL among them. The two values above 0x7F need the cast, as braces refuse a narrowing
    // conversion where char is signed.
    const char alfabeto[] = {'"', ',', ' ', '\t', '\0', '\r', 'A', '1', char(0xC9), char(0x80)};
    quint32 estado = 12345;
    const auto sorteio = [&](quint32 n) {
        estado = estado * 1103515245u + 12345u;
        return (estado >> 8) % n;
    };
    for (int rodada = 0; rodada < 20000; ++rodada) {
        QByteArray b = semente;
        // Makes one to six changes. The loop ends early on an empty array, because drawing a
        // position from length 0 would be a modulo by zero.
        for (quint32 m = sorteio(6) + 1; m > 0 && !b.isEmpty(); --m) {
            const qsizetype pos = qsizetype(sorteio(quint32(b.size())));
            const char c = alfabeto[sorteio(sizeof alfabeto)];
            switch (sorteio(3)) {
            case 0: b[pos] = c; break;
            case 1: b.insert(pos, c); break;
            default: b.remove(pos, 1); break;
            }
        }
        // Latin-1 turns each byte into one character, so any byte value gives a valid line.
        const QString linha = QString::fromLatin1(b);
        const QStringList campos = sim::dividirLinhaSIM(linha);
        // Commas alone can give one field more than there are characters, hence the + 1.
        ASSERT_LE(campos.size(), linha.size() + 1) << b.toHex().constData();
        for (const QString& c : campos)
            ASSERT_LE(c.size(), linha.size());
        // The splitter stops at a NUL, so the expected pieces are cut there too; without one the
        // whole line is used.
        const QString antesDoNul = linha.left(linha.indexOf(QChar(0)) >= 0 ? linha.indexOf(QChar(0)) : linha.size());
        // Splitting an empty text still gives one empty piece. Quoted, it becomes a pair of
        // quotes, which reads back as one empty field, so the comparison holds for that case too.
        const QStringList pedacos = antesDoNul.split(u',');
        QStringList citados;
        // Taken by value, because replace changes the text in place and pedacos is still needed
        // for the comparison. Doubling the inner quotes stops them from closing the field: "A is
        // written as """A" and comes back as "A.
        for (QString p : pedacos)
            citados << u'"' + p.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        ASSERT_EQ(sim::dividirLinhaSIM(citados.join(u',')), pedacos) << b.toHex().constData();
    }
}

TEST(LinhaSIM, CompactLinesGiveBackEachLineByIndexAndInOrder)
{
    // Lines of every length, empty ones and ones with a carriage return inside, across several
    // groups of 16, so a line is found from its group's start.
    QStringList esperadas;
    for (int i = 0; i < 53; ++i)
        esperadas << (i % 5 == 0 ? QString()
                                 : QString(i % 7 + 1, QChar(u'a' + i % 26)) + QLatin1String(i % 9 == 0 ? "\r1" : ""));
    sim::LinhasArquivo linhas;
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_EQ(linhas.begin(), linhas.end());
    for (const QString& l : esperadas)
        linhas.append(l);
    // Called between filling and reading, so the checks below also show that it leaves the
    // contents unchanged.
    linhas.squeeze();
    ASSERT_EQ(linhas.size(), esperadas.size());
    QStringList emOrdem;
    for (const QString& l : linhas)
        emOrdem << l;
    EXPECT_EQ(emOrdem, esperadas);
    // Reads from the last line to the first, so a lookup cannot depend on the line before it
    // having just been read. The index is signed, which lets the loop end below zero.
    for (qsizetype i = esperadas.size() - 1; i >= 0; --i)
        EXPECT_EQ(linhas.at(i), esperadas.at(i)) << i;
}
