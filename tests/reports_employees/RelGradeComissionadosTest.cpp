// The commissioned posts grid: quotas against active commissioned occupants
// per salary level and per organ, each organ on its own page.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "reports/employees/reports/TFrmFiltroRptGradeComissionados.h"

namespace rel_grade_test {

class GradeComissionados : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM) VALUES (2, 'SECRETARIA DE SAUDE', '02')");
        for (int c : {2, 3, 4})
            tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (:C, :N, "
                       "'1', 3000, '411010', 'N')",
                       {{"C", c}, {"N", QStringLiteral("DIRETOR %1").arg(c)}});
        tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (1, 3000, 'DAS-1', 40)");
        tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (2, 4000, 'DAS-2', 40)");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, TIPO_VINCULO) VALUES (1, 'COMISSIONADO', 'X', 'S', '10', 'S', 1, 'N', 1, '4')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, TIPO_VINCULO) VALUES (2, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
        auto cota = [&](int k, int orgao, int cargo, int qtde) {
            tx.execute("INSERT INTO ORGAO_COMISSIONADOS (CODIGO, CD_ORGAO, CD_CARGO, QTDE) VALUES (:K, :O, :C, :Q)",
                       {{"K", k}, {"O", orgao}, {"C", cargo}, {"Q", qtde}});
        };
        cota(1, 1, 2, 3);
        cota(2, 1, 3, 2);
        cota(3, 1, 4, 7); // nobody in it
        cota(4, 2, 2, 1);
        const char* nomes[] = {"ANA", "BIA", "CAIO", "DANI", "EVA", "FABIO", "GIL"};
        for (int i = 0; i < 7; ++i)
            deptest::pessoa(tx, 10 + i, QString::fromLatin1(nomes[i]));
        auto ocupante = [&](int k, int pessoa, int orgao, int cargo, int nivel, int tipo, const char* ativo) {
            deptest::vinculo(tx, k, QStringLiteral("%1").arg(100 + k, 7, 10, QChar('0')), pessoa, ativo);
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = :O, CARGO = :C, CD_NIVSAL = :N, VINCULO = :T "
                       "WHERE CODIGO = :K",
                       {{"O", orgao}, {"C", cargo}, {"N", nivel}, {"T", tipo}, {"K", k}});
        };
        ocupante(1, 10, 1, 2, 1, 1, "S");
        ocupante(2, 11, 1, 2, 2, 1, "S");
        ocupante(3, 12, 1, 3, 1, 1, "S");
        ocupante(4, 13, 1, 3, 1, 1, "S");
        ocupante(5, 14, 1, 3, 1, 1, "N"); // inactive
        ocupante(6, 15, 1, 3, 1, 2, "S"); // not commissioned
        ocupante(7, 16, 2, 2, 1, 1, "S");
        dm.commitRetaining();
    }
};

TEST_F(GradeComissionados, OccupiedAgainstQuotasPerLevelAndOrgan)
{
    data::FiltroBaseEscolhas e;
    e.vinculos = {1, 2};
    const QStringList paginas =
        pdfPages(reports_employees::documentoGradeComissionados(ctx(), e, "maria"), "grade_comissionados.pdf");
    ASSERT_EQ(paginas.size(), 2);
    auto fechamentos = [](const QString& p) {
        QStringList r;
        for (const QString& l : p.split('\n'))
            if (l.contains("Vagas Ocupadas:"))
                r << l.simplified();
        return r;
    };
    EXPECT_TRUE(paginas[0].contains("SECRETARIA DE ADMINISTRACAO"));
    EXPECT_EQ(fechamentos(paginas[0]), (QStringList{"Vagas Ocupadas: 1 Total de vagas: 3",
                                                    "Vagas Ocupadas: 1 Total de vagas: 3",
                                                    "Vagas Ocupadas: 2 Total de vagas: 2",
                                                    "Vagas Ocupadas: 4 Total de vagas: 5"}));
    EXPECT_FALSE(paginas[0].contains("EVA"));
    EXPECT_FALSE(paginas[0].contains("FABIO"));
    EXPECT_FALSE(paginas[0].contains("DIRETOR 4"));
    EXPECT_TRUE(paginas[1].contains("SECRETARIA DE SAUDE"));
    EXPECT_EQ(fechamentos(paginas[1]),
              (QStringList{"Vagas Ocupadas: 1 Total de vagas: 1", "Vagas Ocupadas: 1 Total de vagas: 1"}));

    // The organ filter keeps the second organ only.
    e.orgao = "2";
    EXPECT_EQ(reports_employees::linhasGradeComissionados(ctx(), e).rowCount(), 1);
}

} // namespace rel_grade_test
