// The autonomous workers' report as printed: a payment imported without an
// occupation ("000000") listed, a typed code "123" finding "000123", the
// optional lines following the boxes, and the filter's empty answer.

#include "PayrollFormsSupport.h"

#include "payroll/reports/TFrmFiltroRptAutonomos.h"
#include "payroll/reports/TRptAutonomos.h"

#include "data/reports/EntidadeRelatorio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using payroll::reports::TRptAutonomos;

namespace {

// Runs the autonomous workers' report against a test database in two ways: directly, through
// linhas and definicao, and through the filter form's OK. SetUp stores two workers and three
// payments. The selection test reads back only the service descriptions, while the other tests lay
// the rows out and search the text of the resulting PDF. Expected lists are exact, so a payment
// added to SetUp changes what several tests must expect.
class AutonomosRelatorioTest : public payrolltest::PayrollFormTest
{
protected:
    void SetUp() override
    {
        PayrollFormTest::SetUp();
        // Updates the occupation if the code is already there, so the insert cannot fail on a
        // duplicate key and the name is PEDREIRO in either case.
        exec("update or insert into CBO (ID_CBO, NOME) values ('000123', 'PEDREIRO') matching (ID_CBO)");
        exec("insert into AUTONOMOS (CODIGO, NOME, PIS, CPF, RG, DATANASC, RUA, NRUA, BAIRRO, CIDADE, UF, CEP) values "
             "(1, 'JOSE DA SILVA', '12012345672', '52998224725', 'RG77', '1980-02-01', 'RUA A', '10', 'CENTRO', "
             "'BELEM', 'PA', '66000-000')");
        exec("insert into AUTONOMOS (CODIGO, NOME, PIS) values (2, 'PEDRO ALVES', '13012345689')");
        // IRRF is null here, unlike in the other two payments; the layout test expects it printed
        // as 0,00. The occupation 000000 prints with nothing after its hyphen.
        exec("insert into AUTONOMOS_LANCAMENTOS (CODIGO, CD_AUTONOMO, ANO_REF, MES_REF, REMUNERACAO, INSS, IRRF, ISS, "
             "LIQUIDO, CATEGORIA, CBO, AGENT_NOCIV, DESCRICAO_SERVICO) values (1, 1, '2024', '03', 1000, 110, null, "
             "0, 890, 15, '000000', '02', 'FRETE')");
        exec("insert into AUTONOMOS_LANCAMENTOS (CODIGO, CD_AUTONOMO, ANO_REF, MES_REF, REMUNERACAO, INSS, IRRF, ISS, "
             "LIQUIDO, CATEGORIA, CBO, AGENT_NOCIV, DESCRICAO_SERVICO) values (2, 2, '2024', '03', 500, 55, 0, 0, 445, "
             "13, '000123', '00', 'MURO')");
        // Same worker and month as payment 2 but a year earlier, so leaving the year blank adds
        // this row and naming 2024 drops it.
        exec("insert into AUTONOMOS_LANCAMENTOS (CODIGO, CD_AUTONOMO, ANO_REF, MES_REF, REMUNERACAO, INSS, IRRF, ISS, "
             "LIQUIDO, CATEGORIA, CBO, AGENT_NOCIV, DESCRICAO_SERVICO) values (3, 2, '2023', '03', 700, 0, 0, 0, 700, "
             "13, '000123', '00', 'TELHADO')");
    }
    // Reduces a selection to its service descriptions in row order. Each payment has a different
    // description, so one list shows both which payments were chosen and how they were sorted.
    QStringList descricoes(const TRptAutonomos::Escolha& e)
    {
        const report::DataSource rows = TRptAutonomos::linhas(ctx(), e);
        QStringList d;
        for (int i = 0; i < rows.rowCount(); ++i)
            d << std::get<QString>(rows.value(i, "DESCRICAO_SERVICO"));
        return d;
    }
};

TEST_F(AutonomosRelatorioTest, SelectionByNumbersAndPaymentsWithoutOccupation)
{
    struct Caso { TRptAutonomos::Escolha e; QStringList esperado; };
    // Each selection gives year, month, occupation and worker, and an empty string leaves that
    // criterion out. Where both of PEDRO ALVES's payments qualify, TELHADO of 2023 comes before
    // MURO of 2024 although its key, 3, is the higher one. The last case is text that equals no
    // occupation code, so the list is empty.
    const Caso casos[] = {
        {{"2024", "03", "", ""}, {"FRETE", "MURO"}},           // "000000" is listed
        {{"", "03", "", ""}, {"FRETE", "TELHADO", "MURO"}},    // every year
        {{"2024", "03", "123", ""}, {"MURO"}},                 // the code as a number
        {{"", "", "", "2"}, {"TELHADO", "MURO"}},
        {{"", "", "1' OR '1'='1", ""}, {}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(descricoes(k.e), k.esperado) << k.e.ano.toStdString() << k.e.cbo.toStdString();
}

TEST_F(AutonomosRelatorioTest, OptionalLinesFollowTheBoxes)
{
    const report::DataSource rows = TRptAutonomos::linhas(ctx(), {"2024", "03", "", ""});
    const report::EntityInfo ent = data::entidadeRelatorio(ctx(), true);
    // The four flags switch the optional parts on. These same rows are laid out again below with
    // all four off, so any difference between the two texts comes from the flags.
    const QString todos = textoPdf(report::layout(TRptAutonomos::definicao(ent, {true, true, true, true}), rows),
                                   "TRptAutonomos");
    EXPECT_TRUE(emOrdem(todos, {"RELATÓRIO DE AUTÔNOMOS", "Nome", "JOSE DA SILVA", "CPF", "52998224725",
                                "Mês/Ano do Serviço", "03/2024", "PIS/PASEP", "12012345672", "RG", "RG77",
                                "Nascimento", "01/02/1980", "Categoria", "15- CONTRIBUINTE INDIVIDUAL - TRANSPORTADOR",
                                "CBO", "000000-", "Remuneração", "1.000,00", "INSS", "110,00", "IRRF", "0,00", "ISS",
                                "0,00", "Líquido", "890,00", "Descrição do Serviço", "FRETE", "Agente Nocivo",
                                "02- Exposto (aposentadoria especial 15 anos de trabalho)", "Logradouro", "RUA A",
                                "Nº", "10", "Bairro", "CENTRO", "Cidade", "BELEM", "UF", "PA", "CEP", "66000-000",
                                "PEDRO ALVES", "13- CONTRIBUINTE INDIVIDUAL", "000123-PEDREIRO", "500,00"}))
        << todos.toStdString();
    const QString curto = textoPdf(report::layout(TRptAutonomos::definicao(ent, {false, false, false, false}), rows),
                                   "TRptAutonomos-curto");
    // These are labels and values of the optional parts. PEDREIRO stands for the occupation line,
    // since the name reaches the page through the occupation alone.
    for (const char* fora : {"Categoria", "CONTRIBUINTE", "PEDREIRO", "Agente Nocivo", "Logradouro", "66000-000"})
        EXPECT_EQ(curto.indexOf(QString::fromUtf8(fora)), -1) << fora;
    EXPECT_TRUE(emOrdem(curto, {"JOSE DA SILVA", "Remuneração", "1.000,00", "FRETE", "PEDRO ALVES"}));
}

TEST_F(AutonomosRelatorioTest, FilterPassesItsBoxesAndSaysWhenEmpty)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env().sqlEnv;
    auto* f = keep(new payroll::reports::TFrmFiltroRptAutonomos(c));
    EXPECT_TRUE(f->CBCategoria->isChecked());
    EXPECT_TRUE(f->CBCBO->isChecked());
    EXPECT_FALSE(f->CBAgenteNociv->isChecked());
    EXPECT_FALSE(f->CBEndereco->isChecked());
    // The name label looks the code up exactly as typed, so 123 shows nothing and 000123 shows
    // PEDREIRO. The report is more lenient and accepts the short form.
    f->ECODCBO->setText("123");
    EXPECT_EQ(f->LCBO->text(), "");          // the name of the code as stored
    f->ECODCBO->setText("000123");
    EXPECT_EQ(f->LCBO->text(), "PEDREIRO");
    // Goes back to the short code, so the run below also proves that the form hands 123 on and the
    // report still finds 000123.
    f->ECODCBO->setText("123");
    int mostrados = 0;
    // Takes the place of the report display and counts its calls. The count is checked right after
    // executarOK, so the form must call this before that method returns.
    f->mostrarRelatorio = [&](const report::Report& r, const report::DataSource& rows) {
        ++mostrados;
        const QString t = textoPdf(report::layout(r, rows), "TRptAutonomos-filtro");
        EXPECT_EQ(t.indexOf("Categoria"), -1);
        EXPECT_NE(t.indexOf("000123-PEDREIRO"), -1);
    };
    // Unticked before OK, with the occupation box left ticked: the callback therefore expects no
    // Categoria but does expect 000123-PEDREIRO.
    f->CBCategoria->setChecked(false);
    f->EAno->setText("2024");
    f->executarOK();
    EXPECT_EQ(mostrados, 1) << sink.texts().join("|").toStdString();
    // No payment exists for 2030. The count staying at 1 shows that the display is not called for
    // an empty result.
    f->EAno->setText("2030");
    f->executarOK();
    EXPECT_EQ(mostrados, 1);
    // Stops the test here if nothing was shown, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().text, "Essa consulta não retornou registros.");
    EXPECT_EQ(sink.shown.last().title, "Atenção");
}

} // namespace
