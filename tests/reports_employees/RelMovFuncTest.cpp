// The employee movements: the first placement and each change per bond, a
// change and a return as three blocks, repeated placements skipped.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "reports/employees/reports/TFrmFiltroRptMovFunc.h"

namespace rel_mov_func_test {

class MovFuncRel : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (2, 'CHEFE', "
                   "'1', 3000, '411010', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104' WHERE CODIGO = 2");
        deptest::evento(tx, 1, "+", "M");
        auto linha = [&](const char* mat, int pessoa, const char* mes, int cargo, const char* tipo = "N") {
            const auto k = deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(100), QString::fromLatin1(mat), pessoa);
            tx.execute("UPDATE FOLHA SET MES_REF = :M, CD_CARGO = :C, TIPOFOLHA = :T, VINCULO = 1 WHERE CODIGO = :K",
                       {{"M", QString::fromLatin1(mes)}, {"C", cargo}, {"T", QString::fromLatin1(tipo)}, {"K", k}});
        };
        linha("0000123", 7, "01", 1);
        linha("0000123", 7, "02", 2);
        linha("0000123", 7, "02", 2, "C"); // another payroll, same placement
        linha("0000123", 7, "03", 1);
        linha("0000123", 7, "04", 1);
        for (const char* mes : {"01", "02", "03"})
            linha("0000124", 8, mes, 1);
        dm.commitRetaining();
    }
    QStringList movimentos(const data::FiltroBaseEscolhas& e)
    {
        const report::DataSource d = reports_employees::movimentosMovFunc(ctx(), e);
        QStringList r;
        for (int i = 0; d.hasRow(i); ++i)
            r << report::keyText(d.value(i, "MATRICULA")) + " " + report::keyText(d.value(i, "MES_REF")) +
                     report::keyText(d.value(i, "TIPOFOLHA")) + " " + report::keyText(d.value(i, "CD_CARGO"));
        return r;
    }
};

TEST_F(MovFuncRel, FirstPlacementAndEachChange)
{
    data::FiltroBaseEscolhas e;
    e.vinculos = {1};
    EXPECT_EQ(movimentos(e), (QStringList{"0000123 01N 1", "0000123 02C 2", "0000123 03N 1", "0000124 01N 1"}));

    // The advanced bank list reaches the pay rows through their bond.
    e.avancado = true;
    e.listaBanco = {{"104"}, false};
    EXPECT_EQ(movimentos(e), QStringList{"0000124 01N 1"});

    e = {};
    e.vinculos = {1};
    const QString texto =
        pdfPages(reports_employees::documentoMovFunc(ctx(), e, "maria"), "movimentacoes.pdf").join("\f");
    EXPECT_TRUE(texto.contains("MOVIMENTAÇÕES DE FUNCIONÁRIOS"));
    EXPECT_EQ(texto.count("Competência"), 4);
    EXPECT_EQ(reports_fixture::missingInOrder(texto, {"0000123", "ANA LIMA", "Janeiro de 2026", "AUXILIAR",
                                                      "Fevereiro de 2026", "CHEFE", "Março de 2026", "AUXILIAR",
                                                      "0000124", "BRUNO COSTA", "Janeiro de 2026"}),
              QString());
}

} // namespace rel_mov_func_test
