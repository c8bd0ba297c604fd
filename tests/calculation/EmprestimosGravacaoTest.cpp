// Loan instalments written to the database: the row and the loan's progress
// in one unit of the caller's transaction, and the loads of running loans.

#include "EntidadeCarga.h"
#include "calculation/Emprestimos.h"
#include "calculation/ItemLoads.h"
#include "data/PayRowStore.h"

#include <gtest/gtest.h>

using namespace calculation;

namespace {

struct Base : calctest::EntidadeCarga
{
    explicit Base(int vinculos) : EntidadeCarga(vinculos)
    {
        tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                   "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                   "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO) VALUES (40, 'Emprestimo', 'N', 'N', "
                   "'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '-', 'M', 'N')");
        db::Query e(tx, QStringLiteral(
            "INSERT INTO EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
            "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM, COMP_ATUAL) VALUES (:C, :MAT, :P, 40, 3000, 250, 12, :PAG, "
            "'2024', '03', '2025', '02', :COMP)"));
        for (int i = 1; i <= vinculos; ++i) {
            const QString mat = QString::number(i).rightJustified(7, QLatin1Char('0'));
            e.bind("C", i).bind("MAT", mat).bind("P", i).bind("PAG", 2).bind("COMP", "202404").executeUpdate();
        }
        // a finished loan and one not begun: never loaded
        tx.execute("INSERT INTO EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
                   "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM) VALUES (9001, '0000001', 1, 40, 100, 50, 2, 2, '2024', "
                   "'01', '2024', '12')");
        tx.execute("INSERT INTO EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
                   "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM) VALUES (9002, '0000001', 1, 40, 100, 50, 2, 0, '2024', "
                   "'06', '2024', '07')");
        tx.commitRetaining();
    }

    std::pair<int, QString> emprestimo(int codigo)
    {
        db::Query q(tx, QStringLiteral("SELECT QTDE_PAG, COMP_ATUAL FROM EMPRESTIMO WHERE CODIGO = :C"));
        q.bind("C", codigo);
        q.execute();
        EXPECT_TRUE(q.next());
        return {int(q.value(0).toInt()), q.value(1).toString()};
    }
    std::int64_t linhasDoEvento()
    {
        return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 40")).toInt();
    }
};

} // namespace

TEST(GravacaoEmprestimos, LoadsOneStatementForOneBondOrTwoHundred)
{
    Base um(1);
    Base duzentos(200);
    CargaEmprestimos a(um.tx);
    CargaEmprestimos b(duzentos.tx);
    const auto ea = a.emprestimos("2024", "05");
    const auto eb = b.emprestimos("2024", "05");
    EXPECT_EQ(a.comandos(), 1);
    EXPECT_EQ(b.comandos(), 1);
    EXPECT_EQ(eb.size(), 200);
    const std::vector<EmprestimoItem> doUm = ea.value("0000001");
    ASSERT_EQ(doUm.size(), 1u);  // not the finished one, not the one from June
    const EmprestimoItem& e = doUm[0];
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.qtdePag, 2);
    EXPECT_EQ(e.compAtual, "202404");
    EXPECT_EQ(e.vlPrest, sys::Currency::fromUnits(250));
    EXPECT_EQ(a.doVinculo("0000001", "2024", "06").size(), 2u);
}

TEST(GravacaoEmprestimos, RowAndProgressWrittenTogether)
{
    Base b(1);
    CargaItens carga(b.tx);
    const TabelasItens t = carga.tabelas();
    const FolhasItens f = carga.folhas("2024", "05");
    CargaEmprestimos ce(b.tx);
    PayRowStore store(b.tx);
    GravacaoEmprestimos grava(b.tx, store);
    const ItemContext c{t, f, *t.vinculo("0000001"), "2024", "05", QChar('N'), "teste", QDate(2024, 5, 31)};
    const auto p = AdicionaEmprestimo(grava, c, ce.doVinculo("0000001", "2024", "05"));
    ASSERT_EQ(p.size(), 1u);
    ASSERT_TRUE(p[0].linha.codigo.has_value());
    EXPECT_EQ(b.emprestimo(1), std::make_pair(3, QString("202405")));
    const auto linhas = store.load({"0000001", "2024", "05", QChar('N')});
    const auto it = std::find_if(linhas.begin(), linhas.end(), [](const PayRow& r) { return r.cdProvento == 40; });
    ASSERT_NE(it, linhas.end());
    EXPECT_EQ(it->ref, QString("3/12"));
    EXPECT_EQ(it->vlTotalDsp, sys::Currency::fromUnits(250));
}

// The loan changed after it was read: nothing of the call stays (neither the
// row nor the loan), the work done before the call in the same transaction stays.
TEST(GravacaoEmprestimos, FailureLeavesLoanAndRowUnchanged)
{
    Base b(1);
    CargaItens carga(b.tx);
    const TabelasItens t = carga.tabelas();
    const FolhasItens f = carga.folhas("2024", "05");
    const std::vector<EmprestimoItem> lidos = CargaEmprestimos(b.tx).doVinculo("0000001", "2024", "05");
    b.tx.execute("UPDATE EMPRESTIMO SET QTDE_PAG = 3, COMP_ATUAL = '202405' WHERE CODIGO = 1");  // another run
    b.tx.execute("UPDATE FOLHA SET QUANTIDADE = 29 WHERE MATRICULA = '0000001' AND ANO_REF = '2024' AND MES_REF = '05'");
    PayRowStore store(b.tx);
    GravacaoEmprestimos grava(b.tx, store);
    const ItemContext c{t, f, *t.vinculo("0000001"), "2024", "05", QChar('N'), "teste", QDate(2024, 5, 31)};
    std::vector<ParcelaEmprestimo> p = AdicionaEmprestimo(c, lidos);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_THROW(grava.gravar(p), ErroEmprestimo);
    EXPECT_FALSE(p[0].linha.codigo.has_value());
    EXPECT_EQ(b.linhasDoEvento(), 0);
    EXPECT_EQ(b.emprestimo(1), std::make_pair(3, QString("202405")));
    EXPECT_EQ(db::scalar(b.tx, "SELECT QUANTIDADE FROM FOLHA WHERE MATRICULA = '0000001' AND ANO_REF = '2024' "
                               "AND MES_REF = '05'").toInt(), 29);
    // Read again, the same call goes through and counts nothing twice.
    p = AdicionaEmprestimo(c, CargaEmprestimos(b.tx).doVinculo("0000001", "2024", "05"));
    grava.gravar(p);
    EXPECT_EQ(b.linhasDoEvento(), 1);
    EXPECT_EQ(b.emprestimo(1), std::make_pair(3, QString("202405")));
}
