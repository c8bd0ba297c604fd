// The dependants listing (kinship in words, each bond of a person with its
// dependants, the preset competence, the CSV columns) and the family-allowance
// term (who counts as up to fourteen, one page per person, the reference date).

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/employees/reports/RelDependentes.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace rel_dependentes_test {

using reports_employees::EscolhaDependentes;

// ANA (7) with bonds 0000123 and 0000125 and three dependants; BRUNO (8) with none; CARLA (9) with one child.
class DependentesRel : public reports_fixture::BaseRelatorios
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
        deptest::pessoa(tx, 9, "CARLA DIAS", "39053344705");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        deptest::vinculo(tx, 3, "0000125", 7);
        deptest::vinculo(tx, 4, "0000126", 9);
        deptest::dependente(tx, 7, "PEDRO LIMA", QDate(2012, 12, 31));          // 14 by the year parts in 2026
        deptest::dependente(tx, 7, "JOANA LIMA", QDate(2011, 1, 1));            // 15
        const auto mae = deptest::dependente(tx, 7, "MARIA LIMA", QDate(1950, 6, 1));
        tx.execute("UPDATE DEPENDENTES SET TIPO_DEP = '02' WHERE CODIGO = :C", {{"C", mae}});
        const auto esposo = deptest::dependente(tx, 7, "JOSE LIMA", QDate(2015, 6, 1));
        tx.execute("UPDATE DEPENDENTES SET TIPO_DEP = '99' WHERE CODIGO = :C", {{"C", esposo}});
        const auto enteado = deptest::dependente(tx, 9, "LUCAS DIAS", QDate(2020, 3, 3));
        tx.execute("UPDATE DEPENDENTES SET TIPO_DEP = '05' WHERE CODIGO = :C", {{"C", enteado}});
        deptest::evento(tx, 1, "+", "M");
        deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1500), "0000123", 7);
        dm.commitRetaining();
    }
    static EscolhaDependentes todos()
    {
        EscolhaDependentes e;
        e.base.vinculos = {1};
        return e;
    }
};

TEST_F(DependentesRel, ListingByBondWithKinshipInWords)
{
    const QString texto =
        pdfPages(reports_employees::documentoDependentes(ctx(), todos()), "dependentes.pdf").join("\f");
    EXPECT_TRUE(texto.contains("RELATÓRIO DE DEPENDENTES"));
    // Each of ANA's bonds lists her four dependants; BRUNO has none and is absent.
    EXPECT_EQ(reports_fixture::missingInOrder(texto, {"0000123", "ANA LIMA", "JOANA LIMA", "JOSE LIMA", "MARIA LIMA",
                                                      "PEDRO LIMA", "0000125", "JOANA LIMA", "PEDRO LIMA", "0000126",
                                                      "CARLA DIAS", "LUCAS DIAS"}),
              QString());
    EXPECT_FALSE(texto.contains("BRUNO"));
    EXPECT_EQ(texto.count("1 - Filho"), 4);
    EXPECT_EQ(texto.count("2 - Pai/Mãe"), 2);
    EXPECT_TRUE(reports_fixture::lineWith(texto, "JOSE LIMA").contains("01/06/2015"));
    EXPECT_FALSE(reports_fixture::lineWith(texto, "JOSE LIMA").contains("Filho"));

    // The preset competence keeps the bonds with pay rows in it: ANA's first bond only.
    auto e = todos();
    e.base.ano = "2026", e.base.mes = "03", e.base.tipoFolha = "N";
    const QString comp = pdfPages(reports_employees::documentoDependentes(ctx(), e), "dependentes_comp.pdf").join("\f");
    EXPECT_EQ(comp.count("PEDRO LIMA"), 1);
    EXPECT_FALSE(comp.contains("0000125"));
}

TEST_F(DependentesRel, CsvColumnsAndBankCode)
{
    auto e = todos();
    e.banco = "001";
    db::Query q = reports_employees::abrirConsulta(dm.VADIravid, reports_employees::consultaDependentes(e));
    EXPECT_EQ(data::colunasRelatorio(q),
              (QStringList{"MATRICULA", "NOMEFUNC", "NOMEDEP", "DEPNASC", "DEP_SF", "IRRF", "TIPO_DEP", "SEXO"}));
    int n = 0;
    while (q.next())
        ++n;
    EXPECT_EQ(n, 9);
    e.banco = "1' OR '1'='1";
    EXPECT_THROW(reports_employees::consultaDependentes(e), data::FiltroBaseErro);
}

TEST_F(DependentesRel, TermListsChildrenUpToFourteenByYearOnePagePerPerson)
{
    EXPECT_EQ(reports_employees::dataReferenciaTermo("2024", "02 - Fevereiro"), QDate(2024, 2, 29));
    EXPECT_EQ(reports_employees::dataReferenciaTermo("2026", "12"), QDate(2026, 12, 31));
    EXPECT_FALSE(reports_employees::dataReferenciaTermo("", "03").isValid());
    EXPECT_FALSE(reports_employees::dataReferenciaTermo("2026", "").isValid());

    const QStringList paginas = pdfPages(
        reports_employees::documentoTermoSF(ctx(), todos(), QDate(2026, 1, 31)), "termo_sf.pdf");
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains("ANA LIMA"));
    // Listed once although ANA has two bonds; her fifteen-year-old and the other kinds are not.
    EXPECT_EQ(paginas[0].count("PEDRO LIMA"), 1);
    EXPECT_FALSE(paginas[0].contains("JOANA LIMA"));
    EXPECT_FALSE(paginas[0].contains("MARIA LIMA"));
    EXPECT_FALSE(paginas[0].contains("JOSE LIMA"));
    EXPECT_TRUE(paginas[1].contains("LUCAS DIAS"));
    for (const QString& p : paginas) {
        EXPECT_EQ(reports_fixture::missingInOrder(p, {"TERMO DE RESPONSABILIDADE", "3.040/82", "EMPRESA",
                                                      "CÂMARA MUNICIPAL DE TESTE", "12.345.678/0001-95",
                                                      "NOME DO SEGURADO", "BENEFICIÁRIOS",
                                                      "a perda do direito ao salário-família.",
                                                      "termos do art. 482 da Consolidação das Leis do Trabalho.",
                                                      "ASSINATURA"}),
                  QString());
    }
    // A year later PEDRO is fifteen by the year parts.
    const QStringList depois =
        pdfPages(reports_employees::documentoTermoSF(ctx(), todos(), QDate(2027, 12, 31)), "termo_sf_2027.pdf");
    EXPECT_FALSE(depois.join("\f").contains("PEDRO LIMA"));
}

TEST_F(DependentesRel, TermFormRefusesWithoutMonth)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    auto f = std::make_unique<reports_employees::TFrmFiltroRptTermoSF>(c);
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    int mostrados = 0;
    f->mostrarDocumento = [&](const report::Document&) { ++mostrados; };
    f->resize(1366, 768);
    f->show();
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");
    f->EAno->setText("2026");
    f->CBMes_ref->setCurrentIndex(-1);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 0);
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains("mês")) << mensagens.textos[0].toStdString();
    mensagens.textos.clear();
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText("01", Qt::MatchStartsWith));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 1) << mensagens.textos.join(" | ").toStdString();
}

} // namespace rel_dependentes_test
