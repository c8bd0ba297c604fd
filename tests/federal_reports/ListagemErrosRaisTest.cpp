#include "federal/reports/ListagemErrosRais.h"

#include <gtest/gtest.h>

namespace listagem_erros_rais_test {

QStringList corpo(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("Servidor :%1-NOME").arg(i, 7, 10, QLatin1Char('0'));
    return l;
}

TEST(ListagemErrosRais, Cabecalhos71E70LinhasERodape)
{
    const QStringList continuacao = {QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"),
                                     QStringLiteral("CLIENTE    : PREFEITURA"),
                                     QStringLiteral("RELATÓRIO  : RELATÓRIO DE ERROS DA GERAÇÃO DA RAIS"),
                                     QString(90, u'-')};
    struct Caso { int linhas; int paginas; };
    for (const Caso& k : {Caso{5, 1}, Caso{71, 2}, Caso{72, 2}, Caso{141, 3}, Caso{142, 3}}) {
        const textprint::TextDocument doc = federal::reports::documentoErrosRais(QStringLiteral("PREFEITURA"),
                                                                                 corpo(k.linhas));
        ASSERT_EQ(int(doc.pages().size()), k.paginas) << k.linhas;
        const QStringList p1 = doc.pageText(0);
        EXPECT_EQ(p1.at(3), QStringLiteral("OBS        : OS ERROS LISTADOS NESSE RELATÓRIO NÃO IMPEDIRAM A GERAÇÃO DO "
                                           "ARQUIVO"));
        EXPECT_EQ(p1.at(5), QStringLiteral("             PELO GERADOR DE DECLARAÇÕES DA RAIS(GDRAIS)"));
        EXPECT_EQ(p1.at(6), QString(80, u'-'));
        EXPECT_EQ(p1.at(7), QStringLiteral("Servidor :0000001-NOME"));
        if (k.paginas == 1) {
            EXPECT_EQ(p1.size(), 7 + k.linhas);
            continue;
        }
        ASSERT_EQ(p1.size(), 7 + 71 + 1);
        EXPECT_EQ(p1.at(77), QStringLiteral("Servidor :0000071-NOME"));
        EXPECT_EQ(p1.last(), QStringLiteral("Pag.    1"));
        const QStringList p2 = doc.pageText(1);
        EXPECT_EQ(p2.mid(0, 4), continuacao);
        if (k.linhas == 72) {
            EXPECT_EQ(p2.at(4), QStringLiteral("Servidor :0000072-NOME"));
        }
        if (k.paginas == 3) {
            ASSERT_EQ(p2.size(), 4 + 70 + 1);
            EXPECT_EQ(p2.at(73), QStringLiteral("Servidor :0000141-NOME"));
            EXPECT_EQ(p2.last(), QStringLiteral("Pag.    2"));
            QStringList p3 = continuacao;
            if (k.linhas == 142)
                p3 << QStringLiteral("Servidor :0000142-NOME");
            EXPECT_EQ(doc.pageText(2), p3);
        } else {
            EXPECT_EQ(p2.size(), 4 + k.linhas - 71);
        }
    }
}

} // namespace listagem_erros_rais_test
