// The statement of admissions and hirings: one line per bond and distinct
// remuneration, the admission period, the optional columns and the closing line.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "reports/employees/reports/TFrmFiltroRptDemonstrativoAdmissContra.h"

namespace rel_admissoes_test {

using reports_employees::EscolhaAdmissoes;

class AdmissoesRel : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET NUM_LEI = 'LEI 12/20' WHERE CODIGO = 1");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2025-06-01' WHERE CODIGO = 2");
        deptest::evento(tx, 1, "+", "M");
        // ANA earns 1500 in March and 1800 in April; BRUNO 1000 in both.
        auto linha = [&](const char* mat, int pessoa, const char* mes, int valor) {
            const auto k = deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(valor), QString::fromLatin1(mat), pessoa);
            tx.execute("UPDATE FOLHA SET MES_REF = :M, VL_TOTAL_PRO = :V, VINCULO = 1 WHERE CODIGO = :K",
                       {{"M", QString::fromLatin1(mes)}, {"V", sys::Currency::fromUnits(valor)}, {"K", k}});
        };
        linha("0000123", 7, "03", 1500);
        linha("0000123", 7, "04", 1800);
        linha("0000124", 8, "03", 1000);
        linha("0000124", 8, "04", 1000);
        dm.commitRetaining();
    }
    QStringList linhas(const EscolhaAdmissoes& e)
    {
        const data::ConsultaSelecao s = reports_employees::consultaAdmissoes(e);
        db::Query q(dm.VADIravid, s.sql);
        for (const auto& [n, v] : s.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(QStringLiteral("SERV")).toString().trimmed() + " " +
                     q.value(QStringLiteral("REMU")).toCurrency().toString(2);
        r.sort();
        return r;
    }
    static EscolhaAdmissoes ano()
    {
        EscolhaAdmissoes e;
        e.base.vinculos = {1};
        e.base.ano = "2026";
        e.base.tipoFolha = "N";
        return e;
    }
};

TEST_F(AdmissoesRel, OneLinePerBondAndDistinctRemuneration)
{
    EXPECT_EQ(linhas(ano()), (QStringList{"ANA LIMA 1500.00", "ANA LIMA 1800.00", "BRUNO COSTA 1000.00"}));
    auto marco = ano();
    marco.base.mes = "03";
    EXPECT_EQ(linhas(marco), (QStringList{"ANA LIMA 1500.00", "BRUNO COSTA 1000.00"}));
    auto periodo = ano();
    periodo.inicio = QDate(2025, 1, 1);
    periodo.fim = QDate(2025, 12, 31);
    EXPECT_EQ(linhas(periodo), QStringList{"BRUNO COSTA 1000.00"});
    auto outroAno = ano();
    outroAno.base.ano = "2025";
    EXPECT_TRUE(linhas(outroAno).isEmpty());
    auto banco = ano();
    banco.banco = "1'--";
    EXPECT_THROW(reports_employees::consultaAdmissoes(banco), data::FiltroBaseErro);
}

TEST_F(AdmissoesRel, ColumnsAndClosingLine)
{
    EXPECT_EQ(reports_employees::linhaFechamentoAdmissoes("CÂMARA", QDate(2026, 3, 7)), "CÂMARA, em 07 de Março de 2026");
    EXPECT_EQ(reports_employees::linhaFechamentoAdmissoes("CÂMARA", QDate()), "CÂMARA");

    reports_employees::OpcoesAdmissoes o;
    o.ato = true;
    o.admiss = true;
    o.emissao = QDate(2026, 3, 7);
    const QString com =
        pdfPages(reports_employees::documentoAdmissoes(ctx(), ano(), o), "admissoes.pdf").join("\f");
    EXPECT_EQ(reports_fixture::missingInOrder(com, {"ADMISSÕES E CONTRATAÇÕES DE SERVIDORES",
                                                    "DEMONSTRATIVO DAS ADMISSÕES E CONTRATAÇÕES DE SERVIDORES",
                                                    "LRF Art. 18, § 1º", "NOME DO SERVIDOR", "Data Admissão",
                                                    "ATO LEGAL", "REMUNERAÇÃO"}),
              QString());
    EXPECT_TRUE(reports_fixture::lineWith(com, "BRUNO COSTA").contains("01/06/2025"));
    EXPECT_TRUE(com.contains("LEI 12/20"));
    EXPECT_TRUE(com.contains("1.800,00"));
    EXPECT_TRUE(com.contains("CÂMARA MUNICIPAL DE TESTE, em 07 de Março de 2026"));

    const QString sem =
        pdfPages(reports_employees::documentoAdmissoes(ctx(), ano(), {}), "admissoes_sem.pdf").join("\f");
    EXPECT_FALSE(sem.contains("ATO LEGAL"));
    EXPECT_FALSE(sem.contains("Data Admissão"));
    EXPECT_FALSE(sem.contains("LEI 12/20"));
    EXPECT_FALSE(sem.contains(", em "));
}

} // namespace rel_admissoes_test
