// The per-diem register offscreen and the per-diem report as printed: days
// and total follow the dates, the unit value and the half day; the save's
// date checks; the search text bound; a registration that names no bond
// refused; the half day kept by the column's one decimal place; only per
// diems paid in the chosen month of bonds present in that payroll listed.

#include "PayrollFormsSupport.h"

#include "payroll/Diarias.h"
#include "payroll/forms/TfrmDiarias.h"
#include "payroll/reports/TRptDiariasNovo.h"

#include "access/SchemaProbes.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using payroll::forms::TfrmDiarias;

namespace {

// Covers per diems from typing to print: the calculation while editing, the checks on save, the
// search, the column added by the schema upkeep and the report. SetUp gives every test two bonds.
// Tests of the form work on dataset 0 and press its buttons, while the search and report tests
// first store finished rows with diaria, which bypasses the form's calculation. Payroll rows are
// added just for the report, whose list depends on them.
class DiariasTest : public payrolltest::PayrollFormTest
{
protected:
    void SetUp() override
    {
        PayrollFormTest::SetUp();
        // The apostrophe and the accent in this name are what the search test types.
        servidor(1, QStringLiteral("MARIA D'ÁVILA"));
        servidor(2, QStringLiteral("JOAO SOUZA"), 6);
    }
    TfrmDiarias* abrir() { return keep(new TfrmDiarias(env(QStringLiteral("PA"), QStringLiteral("T2369020")))); }

    // Stores dates, days, half day and unit value as constants; registration, payment date, total
    // and note vary. The total is written as given and need not equal 2.5 x 100, which lets the
    // report tests recognise a row by its amount.
    void diaria(int codigo, const char* mat, const char* pag, const char* valor, const char* obs = "")
    {
        dm.VADIravid.execute(
            "insert into DIARIAS (CODIGO, MATRICULA, INICIO, FIM, QUANT_DIAS, MEIA_DIARIA, VAL_UNITARIO, VALOR, "
            "DESTINO, MOTIVO, ATO, DTA_ATO, DTA_PAG, OBSERVACAO) values (:C, :M, '2024-03-04', '2024-03-06', 2.5, "
            "'S', 100, :V, 'BELEM', 'CURSO', '12/2024', '2024-03-01', :P, :O)",
            {{"C", codigo}, {"M", QString::fromLatin1(mat)}, {"V", QString::fromLatin1(valor)},
             {"P", QString::fromLatin1(pag)}, {"O", QString::fromLatin1(obs)}});
        dm.commitRetaining();
    }

    static QString texto(const ds::Dataset* d, const char* campo)
    {
        return d->fieldByName(QString::fromLatin1(campo)).value().toString();
    }
};

TEST_F(DiariasTest, DaysAndTotalFollowTheDatesTheValueAndTheHalfDay)
{
    auto* f = abrir();
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    ASSERT_TRUE(d->isEditing());
    for (const char* calculado : {"QUANT_DIAS", "VALOR"})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(f->control(calculado))->isReadOnly()) << calculado;
    struct Passo { std::function<void()> faz; const char* dias; const char* valor; bool meia; };
    // The steps build on one another, so their order matters. Both end days count: 10 to 12 March
    // is 3 days, and at 100 a day 300. The half day takes off 0.5, giving 2.5 and 250. Moving the
    // end to the 13th gives 4 days and unticks the half, hence 400 and not 350. Without a unit
    // value the total is null; without a start date the days are null too.
    const Passo passos[] = {
        {[&] { d->fieldByName("INICIO").setAsDate(QDate(2024, 3, 10)); }, "", "", false},
        {[&] { d->fieldByName("FIM").setAsDate(QDate(2024, 3, 12)); }, "3", "", false},
        {[&] { d->fieldByName("VAL_UNITARIO").setAsString("100"); }, "3", "300", false},
        {[&] { f->CBMeiaDiar->setChecked(true); }, "2.5", "250", true},
        {[&] { f->CBMeiaDiar->setChecked(false); }, "3", "300", false},
        {[&] { f->CBMeiaDiar->setChecked(true); }, "2.5", "250", true},
        {[&] { d->fieldByName("FIM").setAsDate(QDate(2024, 3, 13)); }, "4", "400", false},  // the half cleared
        {[&] { d->fieldByName("FIM").setAsDate(QDate(2024, 3, 10)); }, "1", "100", false},
        {[&] { d->fieldByName("VAL_UNITARIO").clear(); }, "1", "", false},
        {[&] { d->fieldByName("INICIO").clear(); }, "", "", false},
    };
    int n = 0;
    for (const Passo& p : passos) {
        p.faz();
        ++n;
        // Null is kept apart from zero: a null field is compared as an empty text, and asCurrency
        // is called just when there is a value.
        const sys::Currency dias = d->fieldByName("QUANT_DIAS").isNull() ? sys::Currency()
                                                                         : d->fieldByName("QUANT_DIAS").asCurrency();
        // One decimal place is printed and a trailing .0 removed, so 3.0 is compared as 3 while
        // 2.5 stays as it is.
        EXPECT_EQ(d->fieldByName("QUANT_DIAS").isNull() ? QString() : dias.toString(1).remove(".0"),
                  QString::fromLatin1(p.dias)) << "step " << n;
        const ds::Field& v = d->fieldByName("VALOR");
        EXPECT_EQ(v.isNull() ? QString() : v.asCurrency().toString(0), QString::fromLatin1(p.valor)) << "step " << n;
        EXPECT_EQ(f->CBMeiaDiar->isChecked(), p.meia) << "step " << n;
    }
}

TEST_F(DiariasTest, SaveChecksTheDatesAndTheBondAndKeepsTheHalfDay)
{
    auto* f = abrir();
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    // Typed key by key like an operator would. The single digit ends up stored as 0000002.
    QTest::keyClicks(qobject_cast<QLineEdit*>(f->control("MATRICULA")), "2");
    d->fieldByName("MOTIVO").setAsString("REUNIAO");
    d->fieldByName("ATO").setAsString("7/2024");
    d->fieldByName("DESTINO").setAsString("BRASILIA");
    d->fieldByName("INICIO").setAsDate(QDate(2024, 1, 10));
    d->fieldByName("FIM").setAsDate(QDate(2024, 1, 12));
    d->fieldByName("DTA_PAG").setAsDate(QDate(2024, 1, 20));
    // Ticked after both dates are in, because changing a date can clear it.
    f->CBMeiaDiar->setChecked(true);

    struct Caso { QDate ato; QString msg; };
    // The trip starts on 10 January 2024. An act dated the day after the start is refused, and so
    // is one of 15 December of the year before; 5 January 2024, used further down, passes.
    const Caso recusas[] = {{QDate(2023, 12, 15), payroll::kMsgDataAto}, {QDate(2024, 1, 11), payroll::kMsgDataAto}};
    for (const Caso& k : recusas) {
        d->fieldByName("DTA_ATO").setAsDate(k.ato);
        f->BTNSalvar->click();
        ASSERT_FALSE(sink.texts().empty());
        EXPECT_EQ(sink.texts().last(), k.msg);
        // A refused save leaves the record in edit, so each following case corrects the same
        // record instead of starting a new one.
        EXPECT_TRUE(d->isEditing());
    }
    d->fieldByName("DTA_ATO").setAsDate(QDate(2024, 1, 5));
    // The act date is valid from here on, so the end on the 9th, one day before the start, is what
    // the save reports.
    d->fieldByName("FIM").setAsDate(QDate(2024, 1, 9));
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts().last(), payroll::kMsgInicioFim);
    d->fieldByName("FIM").setAsDate(QDate(2024, 1, 12));
    // Changing the end date has cleared the half day, so it is ticked again; the stored 2.5 days
    // further down depend on it.
    f->CBMeiaDiar->setChecked(true);
    auto* mat = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
    mat->clear();
    QTest::keyClicks(mat, "99");
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts().last(), "A matrícula 0000099 não pertence a nenhum vínculo.");
    // Counts after all four refusals, two for the act date, one for the period and one for the
    // bond, so none of them left a row behind.
    EXPECT_EQ(committed("select count(*) from DIARIAS").toInt(), 0);

    mat->clear();
    QTest::keyClicks(mat, "2");
    f->BTNSalvar->click();      // no unit value: no total
    ASSERT_FALSE(d->isEditing()) << sink.texts().join("|").toStdString();
    // Joining a null with || makes the whole text null in SQL, so the missing total is turned into
    // the word nulo first. The days are 10 to 12 January, 3 less the half, which the column keeps
    // as 2.5.
    EXPECT_EQ(committed("select MATRICULA || '|' || QUANT_DIAS || '|' || MEIA_DIARIA || '|' || "
                        "coalesce(cast(VALOR as varchar(20)), 'nulo') from DIARIAS").toString(),
              "0000002|2.5|S|nulo");
    EXPECT_EQ(texto(d, "NOME"), "JOAO SOUZA");     // the list read again, the saved one current
    EXPECT_TRUE(f->CBMeiaDiar->isChecked());
    // The right was asked once, by New. The five presses of Save did not ask again.
    EXPECT_EQ(gate.asks, QStringList({"T2369020:INSERIR"}));
}

TEST_F(DiariasTest, TheSearchTextIsAValueNotStatement)
{
    diaria(1, "0000001", "2024-03-10", "250");
    diaria(2, "0000002", "2024-03-10", "250");
    auto* f = abrir();
    EXPECT_EQ(f->dataset(0)->recordCount(), 2);
    // Setting the text filters the list at once, with no button. A fragment is enough to find the
    // name.
    f->ELocalizar->setText("D'ÁV");
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_EQ(texto(f->dataset(0), "NOME"), "MARIA D'ÁVILA");
    // The box follows the current record: diaria stores S as the half day.
    EXPECT_TRUE(f->CBMeiaDiar->isChecked());
    // The quotes are compared as part of the name, so no row matches. The empty sink shows that
    // the statement also ran without an error message.
    f->ELocalizar->setText("' OR ''='");
    EXPECT_EQ(f->dataset(0)->recordCount(), 0);
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("|").toStdString();
    // Brings the full list back before the picture is taken.
    f->ELocalizar->clear();
    QWidget* w = f;
    w->grab().save(qEnvironmentVariable("ZZ_SHOTS_DIR", "/tmp/zz-shots") + "/TfrmDiarias.png");
}

TEST_F(DiariasTest, TheSchemaUpkeepAddsTheDaysWithOneDecimalPlace)
{
    // Takes the column away so that the upkeep has something to add; with the column in place the
    // Ran result would not be exercised.
    dm.VADIravid.executeImmediate("ALTER TABLE DIARIAS DROP QUANT_DIAS");
    dm.commitRetaining();
    acesso::SchemaProbes probes(dm, &sink);
    // Takes the statement from the upkeep's own table instead of repeating it here, so the test
    // follows any change made there.
    for (const auto& p : acesso::SchemaProbes::probes())
        if (QLatin1String(p.table) == "DIARIAS" && QLatin1String(p.name) == "QUANT_DIAS")
            EXPECT_EQ(probes.SUB_CRIA_CAMPOS("DIARIAS", "QUANT_DIAS", QString::fromLatin1(p.statement), true),
                      acesso::SchemaProbes::Result::Ran);
    // The system tables hold the scale as a negative power of ten: -1 is one decimal place, so 2.5
    // is kept as the integer 25. The 9 is the precision in digits.
    EXPECT_EQ(committed("select F.RDB$FIELD_SCALE || '|' || F.RDB$FIELD_PRECISION from RDB$RELATION_FIELDS R "
                        "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = "
                        "'DIARIAS' and R.RDB$FIELD_NAME = 'QUANT_DIAS'").toString(),
              "-1|9");
}

// ------------------------------------------------------------ report

TEST_F(DiariasTest, ReportListsThePaymentsOfTheMonthOfBondsInThatPayroll)
{
    diaria(1, "0000001", "2024-03-10", "250", "LEVAR RELATORIO");
    diaria(2, "0000001", "2024-04-02", "300");      // paid in April
    diaria(3, "0000002", "2024-03-15", "100");      // no pay row of the type
    // Payroll rows decide what is listed: bond 1 is in type N in both March and April, bond 2 just
    // in type C in March.
    folha(1, "2024", "03", 5);
    folha(1, "2024", "04", 5);
    folha(2, "2024", "03", 6, "C");

    using payroll::reports::TRptDiariasNovo;
    TRptDiariasNovo::Escolha e;
    e.base.ano = "2024";
    e.base.mes = "03";
    e.base.tipoFolha = "N";
    // This 1 is not a registration: with the same value the type C selection below still returns
    // the per diem of bond 0000002.
    e.base.vinculos = {1};
    // The selection is captured by reference, so each call uses whatever was changed in it since
    // the last one.
    auto valores = [&] {
        const report::DataSource rows = TRptDiariasNovo::linhas(ctx(), e);
        QStringList v;
        for (int i = 0; i < rows.rowCount(); ++i)
            v << std::get<sys::Currency>(rows.value(i, "VALOR")).toString(0);
        return v;
    };
    EXPECT_EQ(valores(), QStringList({"250"}));
    // Without a month the whole year qualifies, and bond 1 has a type N row in each month it was
    // paid, so 300 of April joins 250.
    e.base.mes.clear();
    e.ordem = 3;
    EXPECT_EQ(valores(), QStringList({"250", "300"}));
    e.base.tipoFolha = "C";
    EXPECT_EQ(valores(), QStringList({"100"}));
    // Adding this bank empties the list that had just returned 100, so the bank narrows the
    // selection together with the other criteria.
    e.banco = "237";
    EXPECT_EQ(valores(), QStringList());

    // Starts again from an empty selection, which also drops the bank; the fields still wanted are
    // set once more.
    e = {};
    e.ordem = 3;
    e.base.ano = "2024";
    e.base.tipoFolha = "N";
    e.base.vinculos = {1};
    const report::DataSource rows = TRptDiariasNovo::linhas(ctx(), e);
    const report::EntityInfo ent = data::entidadeRelatorio(ctx(), true);
    const QString todos = textoPdf(report::layout(TRptDiariasNovo::definicao(ent, true, true), rows), "TRptDiariasNovo");
    // The second per diem prints 300,00 although its 2.5 days at 100 would make 250, so the total
    // on paper is the stored one and not a new calculation.
    EXPECT_TRUE(emOrdem(todos, {"RELATÓRIO DE DIÁRIAS", "Matrícula", "0000001", "Nome", "MARIA D'ÁVILA", "Ato",
                                "12/2024", "Data Ato", "01/03/2024", "Data Início", "04/03/2024", "Data Fim",
                                "06/03/2024", "Destino", "BELEM", "Data Pagamento", "10/03/2024", "Motivo", "CURSO",
                                "Quant. Dias", "2,5", "Valor Unitário", "100,00", "Valor Total", "250,00",
                                "Observação", "LEVAR RELATORIO", "0000001", "02/04/2024", "300,00"}))
        << todos.toStdString();
    // With both flags off the unit value and the note disappear, label and content, while days and
    // total remain.
    const QString curto = textoPdf(report::layout(TRptDiariasNovo::definicao(ent, false, false), rows),
                                   "TRptDiariasNovo-curto");
    EXPECT_EQ(curto.indexOf("Valor Unitário"), -1);
    EXPECT_EQ(curto.indexOf("Observação"), -1);
    EXPECT_EQ(curto.indexOf("LEVAR RELATORIO"), -1);
    EXPECT_TRUE(emOrdem(curto, {"Quant. Dias", "2,5", "Valor Total", "250,00"})) << curto.toStdString();
}

} // namespace
