/*
 * Generates a synthetic entity of 200 bonds in a test database, then counts the written rows with
 * SQL. Some counts are fixed numbers that follow from the 200 bonds, so changing that parameter or
 * the generator's proportions means working them out again; others are compared with the totals
 * gerar returns.
 */
#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

std::int64_t contar(db::Transaction& tx, const char* sql)
{
    return db::scalar(tx, QString::fromLatin1(sql)).toInt();
}

// The entity holds every kind of bond the calculation tells apart, in the
// proportions the profile gives, and the same parameters give the same rows.
TEST(EntidadeSintetica, EscreveOPerfilEmUmaTransacao)
{
    // Declared before the attachment and the transaction so that it is destroyed after both, which
    // still use its database file.
    testsupport::TestDatabase files;
    db::ConnectParams cp;
    cp.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(cp);
    // The counts below read through this same transaction, so they see the generated rows even if
    // nothing has been committed.
    db::Transaction tx(att);
    entidade::Parametros p;
    p.vinculos = 200;
    const entidade::Resumo r = entidade::gerar(tx, p);

    EXPECT_EQ(r.vinculos, 200);
    EXPECT_EQ(r.pessoas, 180);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 200);
    // The inner query keeps persons with exactly two bonds: 160 persons with one and 20 with two
    // make 180 persons and 200 bonds.
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO GROUP BY CD_FUNCIONA "
                         "HAVING COUNT(*) = 2)"), 20);
    EXPECT_EQ(contar(tx, "SELECT COUNT(DISTINCT VINCULO) FROM VINCULOS_FUNCIONARIO"), 4);
    EXPECT_EQ(contar(tx, "SELECT COUNT(DISTINCT ORGAO) FROM VINCULOS_FUNCIONARIO"), 5);
    EXPECT_EQ(contar(tx, "SELECT MAX(N) FROM (SELECT COUNT(*) N FROM DEPENDENTES GROUP BY COD_FUNCIO)"), 4);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM DEPENDENTES"), r.dependentes);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' AND CPROV = 'SB'"), 200);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM FOLHA"), r.linhasFolha);
    // Every pay row's event is granted to its bond.
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM FOLHA F WHERE NOT EXISTS (SELECT 1 FROM CONCESSAO_ITENS C "
                         "WHERE C.MATRICULA = F.MATRICULA AND C.CONC_CD_PROVENTO = F.CD_PROVENTO)"), 0);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM EMPRESTIMO"), 22);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM AFASTAMENTO"), 5);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE DTA_FIM_CONTR_TEMP IS NOT NULL"), 4);
    EXPECT_EQ(contar(tx, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE IRRF_BRUTO_2VINCULOS = 'S'"), 40);
    // Instalments of 80.00 on bonds 7, 14 ... 196, (v / 7) % 5 + 1 of them left.
    std::int64_t parcelas = 0;
    // Bond 28 gives 4 % 5 + 1 = 5 instalments, bond 35 wraps round to 1; the 28 bonds hold 84 in
    // all, 6,720.00.
    for (int v = 7; v <= 200; v += 7)
        parcelas += 80 * ((v / 7) % 5 + 1);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT SUM(BASE_CALCULO * QUANTIDADE) FROM FOLHA WHERE CD_PROVENTO = 3"))
                  .toCurrency(),
              sys::Currency::fromUnits(parcelas));
}

} // namespace
