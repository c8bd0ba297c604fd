// Pay differences: the accumulation rule, and runs on an embedded database
// (the worked example both ways, a month without value, a negative total, a
// debit event, the remuneration mode, the refusals and a cancel).

#include "FolhaSintetica.h"

#include "data/AppErrors.h"
#include "payroll/DiferencasSalariais.h"

using namespace folhasintetica;
using payroll::FiltroDiferencas;
using payroll::MesDiferenca;

namespace {

// With the flag off, the sum of present minus past runs over the months whose value is above zero.
// For 1100 against 1000, 1000 and 900 that is 100 + 100 + 200 = 400. The total is clamped only at
// the end, so a month paid above the present value still offsets the others.
TEST(CalculaDif, MostRecentFirstReferenceRuleAndNeverBelowZero)
{
    struct Caso
    {
        const char* atual;
        std::vector<const char*> valores;   // most recent first
        // When true, the first non-zero month is the reference, and present minus reference counts
        // once for each month above zero: 1000, 1000, 900 gives 3 x 100 = 300. With -50 then 1000,
        // the reference is -50 but only the 1000 month counts, hence 1100 + 50 = 1150.
        bool recente;
        const char* d;
    } const casos[] = {
        {"1100", {"1000", "1000", "900"}, false, "400"},
        {"1100", {"1000", "1000", "900"}, true, "300"},
        {"1100", {"0", "1000", "900"}, true, "200"},       // the reference skips a month at 0
        {"1100", {"0", "1000", "900"}, false, "300"},      // a month at 0 adds nothing
        {"1100", {"1300", "1000"}, false, "0"},            // -200 + 100: never below 0
        {"0", {"1000", "900"}, false, "0"},                // no present value
        {"1100", {"-50", "1000"}, false, "100"},           // a negative month adds nothing
        {"1100", {"-50", "1000"}, true, "1150"},           // ... but is the reference when first
        {"1100.0001", {"1000.0000"}, false, "100.0001"},
        {"1100", {}, false, "0"},
    };
    for (const Caso& c : casos) {
        std::vector<sys::Currency> v;
        for (const char* x : c.valores)
            v.push_back(M(x));
        // The present value and the flag are printed on failure because the loop runs on past a
        // mismatch and rows share one assertion.
        EXPECT_EQ(payroll::CalculaDif(M(c.atual), v, c.recente), M(c.d)) << c.atual << " " << c.recente;
    }
}

TEST(OrdenarMeses, MostRecentFirst)
{
    // Year decides before month, and month 13 sorts as later than 12 of the same year.
    std::vector<MesDiferenca> m = {{"2023", "12"}, {"2024", "01"}, {"2024", "03"}, {"2023", "13"}};
    payroll::ordenarMeses(m);
    EXPECT_EQ(m, (std::vector<MesDiferenca>{{"2024", "03"}, {"2024", "01"}, {"2023", "13"}, {"2023", "12"}}));
}

class DiferencasTest : public FolhaSintetica
{
protected:
    // The helpers below read this at the moment they are called, so a test that needs another bond
    // must reassign it before calling mes, filtro or linhasDif.
    QString mat = entidade::Perfil::matricula(5);

    void SetUp() override
    {
        // The base fixture has to run first, since the statements below already use its
        // transaction and tables.
        FolhaSintetica::SetUp();
        // Two events to receive the differences: 90 is a credit and 91 a debit. They differ only
        // in code and TIPO.
        for (const auto& [codigo, tipo] : {std::pair{90, "+"}, std::pair{91, "-"}})
            tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                       "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                       "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, "
                       "'DIFERENCA', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'S', 'N', '1', 'N', 'S', "
                       ":T, 'M', 'N', 'N', 'S')",
                       {{"C", codigo}, {"T", tipo}});
        // Fixes the present value at 1100 for the worked examples. There is no month filter, so it
        // touches each event 1 row this bond has at that point; rows added later by mes carry
        // their own amount.
        tx.execute("UPDATE FOLHA SET BASE_CALCULO = 1100, VL_TOTAL_PRO = 1100 WHERE MATRICULA = :M AND CD_PROVENTO = 1",
                   {{"M", mat}});
        tx.commitRetaining();
    }

    // The bond's event row of 2024/05 copied into an earlier month of 2024 with this amount.
    void mes(const char* mes, const char* valor, int evento = 1, const char* coluna = "VL_TOTAL_PRO")
    {
        // The column name is put in with arg because SQL cannot bind an identifier. Only the
        // chosen amount column is filled, and BASE_CALCULO is copied from May, so it does not
        // follow the amount given. If the bond has no May row for the event, the SELECT is empty
        // and nothing is inserted, without an error.
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, %1, ACAO, TIPOFOLHA, TIPODECIMO, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
                       "SELECT DAT_GERAR, ANO_REF, :MES, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
                       "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, :V, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                       "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA "
                       "WHERE MATRICULA = :M AND CD_PROVENTO = :E AND ANO_REF = '2024' AND MES_REF = '05'")
                       .arg(QString::fromLatin1(coluna)),
                   {{"MES", mes}, {"V", M(valor)}, {"M", mat}, {"E", evento}});
        tx.commitRetaining();
    }

    FiltroDiferencas filtro(std::vector<MesDiferenca> meses, bool recente = false)
    {
        // Builds a filter that passes validation for one bond, comparing event 1 and writing to
        // event 90. Tests then change just the fields they are about; remuneration tests must also
        // clear eventoBase, as the two together are refused.
        FiltroDiferencas f;
        f.ano = "2024";
        f.mes = "05";
        f.tipo = "N";
        f.escolhas.vinculos = {1, 2, 3, 4};
        f.escolhas.matricula = mat;
        f.eventoBase = "1";
        f.eventoDif = "90";
        f.anoComparacao = "2024";
        f.mesComparacao = "03";
        f.meses = std::move(meses);
        f.valorMesRecente = recente;
        return f;
    }

    payroll::ResultadoDiferencas executar(const FiltroDiferencas& f, const calculation::ProgressoLote& p = {})
    {
        // An empty message means the filter was accepted. The expectation is not fatal, so the run
        // below still happens after a refusal and may add further failures.
        EXPECT_EQ(payroll::validarDiferencas(tx, f), "");
        return payroll::executarDiferencas(tx, f, "ANA", QDate(2024, 5, 31), sink, p);
    }

    // The difference rows of the bond in 2024/05: base, kind, credit, debit; in key order.
    QStringList linhasDif(int evento = 90)
    {
        // Ordering by CODIGO makes the result comparable as a list when several runs have each
        // added a row.
        db::Query q(tx, "SELECT BASE_CALCULO, TIPOPROV, VL_TOTAL_PRO, VL_TOTAL_DSP, USUARIO FROM FOLHA WHERE "
                        "MATRICULA = :M AND CD_PROVENTO = :E AND ANO_REF = '2024' AND MES_REF = '05' ORDER BY CODIGO");
        q.bind("M", mat).bind("E", evento);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 5; ++i)
                c << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString().trimmed());
            r << c.join(u' ');
        }
        return r;
    }
};

// The first run sums each month's own difference, 100 + 100 + 200 = 400. The second uses 03 as the
// reference for all three months, 3 x 100 = 300, and leaves the first row in place.
TEST_F(DiferencasTest, WorkedExampleBothWaysAndASecondRunAddsASecondRow)
{
    mes("03", "1000");
    mes("02", "1000");
    mes("01", "900");
    // Entered in any order.
    payroll::ResultadoDiferencas r = executar(filtro({{"2024", "01"}, {"2024", "03"}, {"2024", "02"}}));
    EXPECT_EQ(r.selecionados, 1);
    EXPECT_EQ(r.linhas, 1);
    EXPECT_EQ(linhasDif(), QStringList{"400.00 P 400.00 null ANA"});
    executar(filtro({{"2024", "01"}, {"2024", "03"}, {"2024", "02"}}, true));
    EXPECT_EQ(linhasDif(), (QStringList{"400.00 P 400.00 null ANA", "300.00 P 300.00 null ANA"}));
}

TEST_F(DiferencasTest, MonthsAtZeroNegativeTotalsAndTheReferenceOrder)
{
    // These three rows stay for all the cases below. Against 1100, month 03 is worth 100, month 02
    // is worth -200 and month 01 is worth 200.
    mes("03", "1000");
    mes("02", "1300");
    mes("01", "900");
    struct Caso
    {
        // In the last case, taking the typed order would make 900 the reference and give 2 x 200 =
        // 400, so the expected 200 shows that the months were sorted first.
        std::vector<MesDiferenca> meses;
        bool recente;
        QStringList esperado;
    } const casos[] = {
        // 04 has no row: adds nothing, and the reference comes from 03.
        {{{"2024", "04"}, {"2024", "03"}, {"2024", "01"}}, true, {"200.00 P 200.00 null ANA"}},
        {{{"2024", "04"}, {"2024", "03"}, {"2024", "01"}}, false, {"300.00 P 300.00 null ANA"}},
        // 100 - 200 < 0: no row, the bond not recomputed.
        {{{"2024", "03"}, {"2024", "02"}}, false, {}},
        // Most recent first: the reference is 03's 1000, whatever the order typed.
        {{{"2024", "01"}, {"2024", "03"}}, true, {"200.00 P 200.00 null ANA"}},
    };
    for (const Caso& c : casos) {
        // Taken before the run, so that a case with no expected row can show the payroll was left
        // exactly as it was.
        const QStringList antes = folha();
        const payroll::ResultadoDiferencas r = executar(filtro(c.meses, c.recente));
        EXPECT_EQ(linhasDif(), c.esperado);
        EXPECT_EQ(r.linhas, c.esperado.size());
        if (c.esperado.isEmpty())
            EXPECT_EQ(folha(), antes);
        // Removes this case's difference row; otherwise linhasDif would return it again in the
        // next case.
        tx.execute("DELETE FROM FOLHA WHERE CD_PROVENTO = 90");
        tx.commitRetaining();
    }
}

TEST_F(DiferencasTest, DebitEventComparesAndWritesDebits)
{
    // Reassigned before mes and filtro are called, so both work on a bond that has event 3.
    mat = escalar("SELECT FIRST 1 MATRICULA FROM FOLHA WHERE CD_PROVENTO = 3 AND ANO_REF = '2024' ORDER BY MATRICULA");
    // Stops here if no bond has the event, as the steps below would have no row to work on.
    ASSERT_NE(mat, "null");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = 500 WHERE MATRICULA = :M AND CD_PROVENTO = 3", {{"M", mat}});
    tx.commitRetaining();
    mes("03", "300", 3, "VL_TOTAL_DSP");
    // The present debit is 500 and month 03 holds 300, so 200 is expected in the debit column,
    // with the credit column left null.
    FiltroDiferencas f = filtro({{"2024", "03"}});
    f.eventoBase = "3";
    f.eventoDif = "91";
    executar(f);
    EXPECT_EQ(linhasDif(91), QStringList{"200.00 D null 200.00 ANA"});
}

TEST_F(DiferencasTest, RemunerationModeWritesEveryBondAndRecomputesIt)
{
    FiltroDiferencas f = filtro({{"2024", "04"}});
    // Clearing the bond and setting the body widens the run from one bond to all those selected in
    // ORGAO 1.
    f.escolhas.matricula.clear();
    f.escolhas.orgao = "1";
    f.eventoBase.clear();
    f.remuneracao = true;
    f.mesComparacao = "05";
    const payroll::ResultadoDiferencas r = executar(f);
    const QString doOrgao = escalar("SELECT COUNT(DISTINCT F.MATRICULA) FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF "
                                    "ON VF.MATRICULA = F.MATRICULA WHERE VF.ORGAO = 1");
    EXPECT_EQ(QString::number(r.selecionados), doOrgao);
    EXPECT_EQ(QString::number(r.linhas), doOrgao);
    // No remuneration was set up for 04, and each bond still gets a row with base 0. This differs
    // from the event mode, where a total of zero or less writes no row.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 90 AND BASE_CALCULO = 0"), doOrgao);
    // A month with the remuneration: its difference against the present one.
    tx.execute("DELETE FROM FOLHA WHERE CD_PROVENTO = 90");
    // Copies the bond's event 1 row into 04 with 1000. The earlier difference rows were deleted
    // first, so that linhasDif finds a single row after the next run.
    mes("04", "1000");
    f = filtro({{"2024", "04"}});
    f.eventoBase.clear();
    f.remuneracao = true;
    f.mesComparacao = "05";
    executar(f);
    // Works out the present remuneration independently: credits minus debits, with nulls as zero,
    // over events flagged INSS or AC_PMSS. Event 90 is excluded because the run has just written
    // its own row to this month.
    const sys::Currency atual = M(escalar("SELECT SUM(COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)) "
                                          "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V "
                                          "ON V.CODIGO = F.VINCULO WHERE F.MATRICULA = :M AND F.ANO_REF = '2024' AND "
                                          "F.MES_REF = '05' AND F.CD_PROVENTO <> 90 AND V.REG_PREV IN ('1', '2') AND "
                                          "(P.INSS = 'S' OR P.AC_PMSS = 'S')",
                                          {{"M", mat}})
                                       .toLatin1());
    // Fatal on purpose, because the next line indexes the first row and would read past an empty
    // list.
    ASSERT_EQ(linhasDif().size(), 1);
    // The expected value is floored at zero too, so the check holds even if the bond's present
    // remuneration is below 1000.
    EXPECT_EQ(M(linhasDif()[0].section(u' ', 0, 0).toLatin1()), std::max(atual - M("1000"), sys::Currency()));
}

TEST_F(DiferencasTest, EachMissingInputIsRefusedBeforeAnything)
{
    struct Caso
    {
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // the filter in a single way, so the message can be tied to that change.
        void (*mudar)(FiltroDiferencas&);
        QString mensagem;
    } const casos[] = {
        {[](FiltroDiferencas& f) { f.ano.clear(); }, payroll::kMsgPreenchaCompetencia},
        {[](FiltroDiferencas& f) { f.ano = "24"; }, payroll::kMsgPreenchaCompetencia},
        {[](FiltroDiferencas& f) { f.mes.clear(); }, payroll::kMsgPreenchaCompetencia},
        {[](FiltroDiferencas& f) { f.tipo.clear(); }, payroll::kMsgPreenchaCompetencia},
        {[](FiltroDiferencas& f) { f.eventoDif.clear(); }, payroll::kMsgEventoDiferenca},
        {[](FiltroDiferencas& f) { f.eventoDif = "999"; }, payroll::kMsgEventoDiferenca},
        {[](FiltroDiferencas& f) { f.meses.clear(); }, payroll::kMsgMesesDiferenca},
        {[](FiltroDiferencas& f) { f.eventoBase.clear(); }, payroll::kMsgEventoBase},
        {[](FiltroDiferencas& f) { f.eventoBase = "1'"; }, payroll::kMsgEventoBase},
        {[](FiltroDiferencas& f) { f.remuneracao = true; }, payroll::kMsgBaseNaRemuneracao},
        {[](FiltroDiferencas& f) { f.escolhas.vinculos.clear(); }, "Selecione pelo menos um tipo de vínculo."},
        {[](FiltroDiferencas& f) { f.cargaHoraria = "40h"; }, "A carga horária \"40h\" não é válida."},
    };
    for (const Caso& c : casos) {
        // Rebuilt for each case so that changes do not pile up and an earlier refusal cannot hide
        // the one being tested.
        FiltroDiferencas f = filtro({{"2024", "03"}});
        c.mudar(f);
        EXPECT_EQ(payroll::validarDiferencas(tx, f), c.mensagem);
    }
}

TEST_F(DiferencasTest, CancelLeavesEveryRow)
{
    FiltroDiferencas f = filtro({{"2024", "04"}});
    // The run must cover many bonds, since the callback below only asks to stop once its count
    // reaches 10.
    f.escolhas.matricula.clear();
    f.eventoBase.clear();
    f.remuneracao = true;
    f.mesComparacao = "05";
    const QStringList antes = folha();
    // Returning false from the progress callback cancels the run, which surfaces as data::Abort.
    // The comparison after it shows that no row from the bonds already handled remains.
    EXPECT_THROW(payroll::executarDiferencas(tx, f, "ANA", QDate(2024, 5, 31), sink, [](int n, int) { return n < 10; }),
                 data::Abort);
    EXPECT_EQ(folha(), antes);
}

} // namespace
