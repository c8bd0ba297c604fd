#include "integration/ErrosIntegracao.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The i-th finding: accented and empty texts, and messages of every length up to 200, so that
// findings straddle the pieces the file is read back in.
data::ErroExportacao erro(int i)
{
    return {i % 2 ? QStringLiteral("ERRO_EVENTOS") : QStringLiteral("ERRO_FUNCIONARIO"),
            QString::number(i).rightJustified(7, u'0'),
            i % 7 ? QStringLiteral("SERVIDOR JOSÉ ÇÃO %1").arg(i) : QString(),
            QStringLiteral("Campo \"Órgão\" com valor inválido: ") + QString(i % 170, QChar(u'a' + i % 26)),
            i % 2 ? QStringLiteral("Erros nos Eventos :") : QStringLiteral("Erros nos Funcionários:")};
}

bool iguais(const data::ErroExportacao& a, const data::ErroExportacao& b)
{
    return a.tipo == b.tipo && a.chave == b.chave && a.descChave == b.descChave && a.mensagem == b.mensagem &&
           a.tipoDesc == b.tipoDesc;
}

TEST(ErrosIntegracao, FindingsComeBackWholeInTheOrderAdded)
{
    integration::ErrosIntegracao erros;
    EXPECT_TRUE(erros.vazia());
    EXPECT_TRUE(erros.todas().empty());
    // About 3 MiB in the file: several pieces read back.
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        erros.adicionar(erro(i));
    ASSERT_EQ(erros.quantidade(), n);
    for (int vez = 0; vez < 2; ++vez) {
        int i = 0;
        erros.aCada([&](const data::ErroExportacao& e) {
            EXPECT_TRUE(iguais(e, erro(i))) << i << " " << e.mensagem.toStdString();
            ++i;
        });
        EXPECT_EQ(i, n);
    }

    // Emptied, then filled again from the start.
    erros.limpar();
    EXPECT_TRUE(erros.vazia());
    EXPECT_TRUE(erros.todas().empty());
    erros.adicionar(erro(5));
    const std::vector<data::ErroExportacao> uma = erros.todas();
    ASSERT_EQ(uma.size(), 1u);
    EXPECT_TRUE(iguais(uma[0], erro(5)));
}

// Each text comes back as its UTF-8 bytes read again (QString::toUtf8, then fromUtf8): characters
// of one to four bytes, and surrogates without their pair.
TEST(ErrosIntegracao, TextsComeBackAsTheirUtf8Gives)
{
    const char16_t alto = 0xD83D, baixo = 0xDE00; // a pair: U+1F600
    const QString textos[] = {
        QString(),
        QStringLiteral("ASCII só até o acento: ç ã é ÿ € ✓"),
        QString::fromUtf16(std::u16string{u'a', alto, baixo, u'b'}.c_str()),
        QString::fromUtf16(std::u16string{u'x', alto}.c_str()),           // a high one at the end
        QString::fromUtf16(std::u16string{alto, u'y', baixo, u'z'}.c_str()), // each alone
        QString::fromUtf16(std::u16string{alto, alto, baixo}.c_str()),      // one alone, then a pair
        QString::fromUtf16(std::u16string{baixo, alto}.c_str()),            // in the wrong order
        QString::fromUtf16(std::u16string{char16_t(0x7FF), char16_t(0x800), char16_t(0xFFFF)}.c_str()),
    };
    integration::ErrosIntegracao erros;
    for (const QString& t : textos)
        erros.adicionar({t, t, t, t, t});
    int i = 0;
    erros.aCada([&](const data::ErroExportacao& e) {
        const QString esperado = QString::fromUtf8(textos[i].toUtf8());
        for (const QString* lido : {&e.tipo, &e.chave, &e.descChave, &e.mensagem, &e.tipoDesc})
            EXPECT_EQ(*lido, esperado) << i;
        ++i;
    });
    EXPECT_EQ(i, int(std::size(textos)));
}

} // namespace
