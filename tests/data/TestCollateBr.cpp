#include "data/CollateBr.h"
#include "data/NomePessoaArquivo.h"

#include <gtest/gtest.h>

TEST(CollateBr, FoldsByTheCharacterTableKeepingLength)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("CONCEIÇÃO"), QStringLiteral("CONCEICAO")},
        {QStringLiteral("São Paulo"), QStringLiteral("SAO PAUlO")},
        {QStringLiteral("nº 5"), QStringLiteral("N  5")},
        {QStringLiteral("aceinouy"), QStringLiteral("ACEINOUY")},
        {QStringLiteral("bdfghjklmpqrstvwxz"), QStringLiteral("bdfghjklmpqrstvwxz")},
        {QStringLiteral("ÀÁÂÃÄÅàáâãäå"), QStringLiteral("AAAAAAAAAAAA")},
        {QStringLiteral("Çç"), QStringLiteral("CC")},
        {QStringLiteral("ÈÉÊËèéêë"), QStringLiteral("EEEEEEEE")},
        {QStringLiteral("ÌÍÎÏìíîï"), QStringLiteral("IIIIIIII")},
        {QStringLiteral("Ññ"), QStringLiteral("NN")},
        {QStringLiteral("ÒÓÔÕÖòóôõö"), QStringLiteral("OOOOOOOOOO")},
        {QStringLiteral("ÙÚÛÜùúûü"), QStringLiteral("UUUUUUUU")},
        {QStringLiteral("ÝýÿŸ"), QStringLiteral("YYYY")},
        {QStringLiteral("ÆæÐð×÷ØøÞþßªº°\u00A0€Šœ"), QString(18, QLatin1Char(' '))},
        {QStringLiteral("0123 !#%&'()*+,-./:;<=>?@[]_{}~"), QStringLiteral("0123 !#%&'()*+,-./:;<=>?@[]_{}~")},
        {QStringLiteral("AB\U0001F600C"), QStringLiteral("AB C")}, // one character outside the BMP: one blank
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(udf_CollateBr(in), out) << in.toStdString();

    // Every character 128..255 of the single-byte page folds to a letter or a blank.
    for (char16_t u = 0xA0; u <= 0xFF; ++u) {
        const QString folded = udf_CollateBr(QString(QChar(u)));
        ASSERT_EQ(folded.size(), 1);
        EXPECT_TRUE(QStringLiteral(" ACEINOUY").contains(folded.at(0))) << int(u);
    }
}

TEST(CollateBr, WrittenFilesGetWholeCapitals)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("www.santaritadecaldas.mg.gov.br"), QStringLiteral("WWW.SANTARITADECALDAS.MG.GOV.BR")},
        {QStringLiteral("São Paulo"), QStringLiteral("SAO PAULO")},
        {QStringLiteral("bdfghjklmpqrstvwxz"), QStringLiteral("BDFGHJKLMPQRSTVWXZ")},
        {QStringLiteral("nº 5-b"), QStringLiteral("N  5-B")},
        {QStringLiteral("ßæ"), QStringLiteral("  ")}, // no letter outside the table grows into two
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(maiusculasSemAcento(in), out) << in.toStdString();
}

// A person's name in every government file: folded letter by letter, a hyphen a blank, every other
// sign and digit dropped, one blank between words.
TEST(NomePessoaArquivo, OneFoldForEveryGovernmentFile)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Luís Gonçalves Íñigo"), QStringLiteral("LUIS GONCALVES INIGO")},
        {QStringLiteral("Éder Lima D'Ávila"), QStringLiteral("EDER LIMA DAVILA")},
        {QStringLiteral("Maria José Del-Rei 2 Souza"), QStringLiteral("MARIA JOSE DEL REI SOUZA")},
        {QStringLiteral("  ÂNGELA   MÜLLER  "), QStringLiteral("ANGELA MULLER")},
        {QStringLiteral("ÁUREA BRÁS 3º"), QStringLiteral("AUREA BRAS")},
        {QStringLiteral("ANA|MARIA\tSÁ."), QStringLiteral("ANAMARIASA")},
        {QStringLiteral("- 12 -"), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nomePessoaArquivo(in), out) << in.toStdString();
}
