// The employee salary listing's statement: each amount kind with its events,
// the range with both ends included, the year without a month, and the listing
// printed from it.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "reports/employees/reports/TFrmFiltroRptSalFunc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace rel_sal_func_test {

using reports_employees::EscolhaSalFunc;

class SalFuncRel : public reports_fixture::BaseRelatorios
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
        deptest::evento(tx, 1, "+", "M");  // base salary, social security and income tax
        deptest::evento(tx, 2, "+", "M");  // none of them
        deptest::evento(tx, 3, "+", "M");  // outside net pay
        deptest::evento(tx, 50, "-", "M"); // income tax only
        tx.execute("UPDATE PROVENTOS SET INSS = 'S', IR = 'S', CPROV = 'SB' WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'N' WHERE CODIGO = 3");
        tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO = 50");
        auto linha = [&](int evento, const char* mat, int pessoa, const char* mes, const char* pro, const char* dsp) {
            const auto k = deptest::linhaFolha(tx, evento, sys::Currency(), QString::fromLatin1(mat), pessoa);
            tx.execute(QStringLiteral("UPDATE FOLHA SET MES_REF = '%1', VL_TOTAL_PRO = %2, VL_TOTAL_DSP = %3, "
                                      "VINCULO = 1 WHERE CODIGO = :K")
                           .arg(QString::fromLatin1(mes), QString::fromLatin1(pro), QString::fromLatin1(dsp)),
                       {{"K", k}});
        };
        linha(1, "0000123", 7, "03", "1000", "NULL");
        linha(2, "0000123", 7, "03", "200", "NULL");
        linha(3, "0000123", 7, "03", "500", "NULL");
        linha(50, "0000123", 7, "03", "NULL", "100");
        linha(1, "0000124", 8, "03", "1000.01", "NULL");
        linha(1, "0000124", 8, "04", "700", "NULL");
        dm.commitRetaining();
    }
    static EscolhaSalFunc marco(const char* tipo)
    {
        EscolhaSalFunc e;
        e.base.vinculos = {1};
        e.base.ano = "2026";
        e.base.mes = "03";
        e.base.tipoFolha = "N";
        e.tipoSalario = QString::fromUtf8(tipo);
        return e;
    }
    QStringList valores(const EscolhaSalFunc& e)
    {
        db::Query q = reports_employees::abrirConsulta(dm.VADIravid, reports_employees::consultaSalFunc(e));
        QStringList r;
        while (q.next())
            r << q.value(QStringLiteral("MATRICULA")).toString().trimmed() + " " +
                     q.value(QStringLiteral("COMP")).toString().trimmed() + " " +
                     q.value(QStringLiteral("VL_TOTAL")).toCurrency().toString(2);
        return r;
    }
    // The listing's form with every bond type ticked; what it prints goes to docs.
    std::unique_ptr<reports_employees::TFrmFiltroRptSalFunc> formulario()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto f = std::make_unique<reports_employees::TFrmFiltroRptSalFunc>(c);
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->mostrarDocumento = [this](const report::Document& d) { docs.push_back(d); };
        return f;
    }
    std::vector<report::Document> docs;
};

TEST_F(SalFuncRel, AmountKindsAndRange)
{
    struct Caso
    {
        const char* tipo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"", {"0000123 202603 1200.00", "0000124 202603 1000.01"}},
        {"1 - Salário Bruto", {"0000123 202603 1200.00", "0000124 202603 1000.01"}},
        {"2 - Salário Líquido", {"0000123 202603 1100.00", "0000124 202603 1000.01"}},
        {"3 - Remuneração", {"0000123 202603 1000.00", "0000124 202603 1000.01"}},
        {"4 - Base IRRF", {"0000123 202603 900.00", "0000124 202603 1000.01"}},
        {"5 - Salário Base", {"0000123 202603 1000.00", "0000124 202603 1000.01"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(valores(marco(c.tipo)), c.esperado) << c.tipo;

    // 0 to 1000, both ends included; a maximum of 0 sets no range.
    auto faixa = marco("5 - Salário Base");
    faixa.sal2 = sys::Currency::fromUnits(1000);
    EXPECT_EQ(valores(faixa), QStringList{"0000123 202603 1000.00"});
    faixa.sal1 = sys::Currency::fromUnits(1000);
    faixa.sal2 = sys::Currency();
    EXPECT_EQ(valores(faixa).size(), 2);

    // The year alone: every competence of it.
    auto ano = marco("1 - Salário Bruto");
    ano.base.mes.clear();
    EXPECT_EQ(valores(ano), (QStringList{"0000123 202603 1200.00", "0000124 202603 1000.01", "0000124 202604 700.00"}));
    // Another payroll type finds nothing.
    ano.base.tipoFolha = "C";
    EXPECT_TRUE(valores(ano).isEmpty());
}

TEST_F(SalFuncRel, FormRefusesWithoutYearAndPrintsTheListing)
{
    auto f = formulario();
    f->resize(1366, 768);
    f->show();
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");
    f->EAno->clear();
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList{"Preencha pelo menos o ano"});
    EXPECT_TRUE(docs.empty());

    f->EAno->setText("2026");
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText("03", Qt::MatchStartsWith));
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    f->CBBSalBruto->setCurrentIndex(3);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_EQ(docs.size(), 1u) << mensagens.textos.join(" | ").toStdString();
    const QString texto = pdfPages(docs[0], "sal_func.pdf").join("\f");
    EXPECT_TRUE(texto.contains("ANA LIMA"));
    EXPECT_TRUE(texto.contains("900,00"));
    EXPECT_TRUE(texto.contains("1.000,01"));
}

// Persons' names in Portuguese order: an accented capital sorts with its letter (ÂNGELA before
// CONCEIÇÃO before LUÍS), in the statement and in the listing printed from it.
TEST_F(SalFuncRel, AccentedNamesSortWithTheirLetters)
{
    db::Transaction& tx = dm.VADIravid;
    tx.execute("UPDATE FUNCIONARIO SET NOME = 'LUÍS LIMA' WHERE MATRICULA = 7");
    tx.execute("UPDATE FUNCIONARIO SET NOME = 'ÂNGELA COSTA' WHERE MATRICULA = 8");
    deptest::pessoa(tx, 9, "CONCEIÇÃO SOUZA", "39053344705");
    deptest::vinculo(tx, 3, "0000125", 9);
    const auto k = deptest::linhaFolha(tx, 1, sys::Currency(), "0000125", 9);
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 800, VINCULO = 1 WHERE CODIGO = :K", {{"K", k}});
    dm.commitRetaining();

    EXPECT_EQ(valores(marco("1 - Salário Bruto")),
              (QStringList{"0000124 202603 1000.01", "0000125 202603 800.00", "0000123 202603 1200.00"}));

    auto f = formulario();
    f->EAno->setText("2026");
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText("03", Qt::MatchStartsWith));
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_EQ(docs.size(), 1u) << mensagens.textos.join(" | ").toStdString();
    const QString texto = pdfPages(docs[0], "sal_func_nomes.pdf").join("\f");
    const qsizetype angela = texto.indexOf("ÂNGELA COSTA"), conceicao = texto.indexOf("CONCEIÇÃO SOUZA"),
                    luis = texto.indexOf("LUÍS LIMA");
    ASSERT_GE(angela, 0);
    EXPECT_LT(angela, conceicao);
    EXPECT_LT(conceicao, luis);
}

} // namespace rel_sal_func_test
