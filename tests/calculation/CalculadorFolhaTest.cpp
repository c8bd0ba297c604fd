// The newer engine over one bond: its steps' edge cases on a small entity,
// the scales of posted rows, the grants its posts create, one unit per bond,
// the messages of a run over several bonds and what its loader reads.

#include "EntidadeCarga.h"
#include "calculation/CalculoLote.h"
#include "calculation/UCalculadorFolha.h"
#include "data/TDm.h"

#include <ibase.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace calculador_folha_test {

using namespace calculation;
using sys::Currency;

namespace {

// The amount is built from decimal text, so four-place values such as 1000.007 arrive exactly. The
// parse result is dereferenced without a check, so a literal passed here has to be a valid number.
Currency M(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// Stands in for the message window: texts pile up in call order until a test clears them, so a
// test can check both what was said and that nothing was said.
struct Gravador : data::MessageSink
{
    // The override below would hide the other overloads of show inherited from the base class;
    // this using declaration keeps them callable on a Gravador.
    QStringList textos;
    using data::MessageSink::show;
    // The first argument and the icon are dropped, so the tests compare the text alone.
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// The loads' entity with the events, tax tables and bonds of the engine's cases.
// Competence 06/2099; the bond 0000001 of person 1 is on the general regime
// (bond type 2), exempt from nothing, with a base-salary row of 30 days at 3,000.00.
struct Entidade : calctest::EntidadeCarga
{
    // Outlives each run, so messages of successive runs accumulate unless the caller clears
    // textos.
    Gravador sink;
    FuncaoGeral::SqlEnv env;
    // Bound to the base class's transaction, which exists by the time the members are initialised;
    // rows added here and SQL run on tx therefore see each other without a commit.
    PayRowStore store{tx};
    // Refilled by calcular on each run; a test that builds its own context has to load it itself.
    ConfiguracaoCalculo cfg;

    // The base is built with 0 bonds of its own, so the bond added at the end is the one the tests
    // reason about. What the base does supply, such as event 1 and bond type 1, is adjusted or
    // reused here.
    Entidade() : EntidadeCarga(0)
    {
        // The starting point has the optional behaviours off; single cases switch INS_EVE_LIC_MED,
        // CAD_FERIAS_AUTOMATICO or DIG_PM_INSS_IR to 'S'. TERCOFERIAS '01' makes the vacation
        // third look for events flagged ACUM_3FERIAS.
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                   "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', BASE_PMSS13 = 'N', SALARIO_FAMILIA = '01', SALBASE = '02', "
                   "TERCOFERIAS = '01'");
        // Type 2 is the general regime and the default of vinculo(). Cases that need an own-scheme
        // bond move it to type 1, which is not inserted here.
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV) VALUES (2, 'Celetista', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
        // INSS from 10.00 (a smaller base falls in no band), IRRF and family allowance of 2099.
        const char* inss[][3] = {{"10", "1412", "7.5"}, {"1412.01", "2666.68", "9"}, {"2666.69", "4000.03", "12"},
                                 {"4000.04", "7786.02", "14"}};
        // The bands are progressive: a base of 3,000.00 pays 105.90 in the first, 112.9212 in the
        // second and 39.9984 in the third, 258.8196 in total. Changing a limit or a rate here
        // changes the expected INSS amounts below.
        for (const auto& f : inss)
            tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                       "VALUES (:A, :B, :P, 908.86, '2099', '01')",
                       {{"A", M(f[0])}, {"B", M(f[1])}, {"P", M(f[2])}});
        // The header of the income-tax table; the bands inserted next point to it through COD_TAB
        // 1.
        tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (1, '01', '2099', 189.59, 0)");
        const char* irrf[][4] = {{"0", "2259.20", "0", "0"}, {"2259.21", "2826.65", "7.5", "169.44"},
                                 {"2826.66", "3751.05", "15", "381.44"}, {"3751.06", "4664.68", "22.5", "662.77"},
                                 {"4664.69", "99999999", "27.5", "896"}};
        // Numbers the bands 1 to 5, since ITENS_IRRF gets its CODIGO from the insert.
        int c = 1;
        for (const auto& f : irrf)
            tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                       "VALUES (:C, 1, :A, :B, :P, :D)",
                       {{"C", c++}, {"A", M(f[0])}, {"B", M(f[1])}, {"P", M(f[2])}, {"D", M(f[3])}});
        // The ceiling of 1,819.26 lies below the bond's base of 3,000.00, so the default bond
        // earns no family allowance. A case that needs an eligible income lowers the base first.
        tx.execute("INSERT INTO INSS_SAL_FAMILIA (ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
                   "VALUES ('2099', '01', 0, 1819.26, 62.04, 14)");

        // Event 1 already exists in the base entity, hence an update. ORDEM '001' sorts it ahead
        // of the events below, whose amounts may depend on the base salary. ACUM_LIQUIDO is not
        // set here, so a test that needs it reads it from the table.
        tx.execute("UPDATE PROVENTOS SET INSS = 'S', IR = 'S', AC_QUIQUENIO = 'S', AC_PMSS = 'S', VALOR_FIXO = 'N', "
                   "ACUM_FAMILIA = 'S', ATIVO = 'S', ORDEM = '001' WHERE CODIGO = 1");
        // Events 10 and 29 share the kind PD but differ in operation, 'P' against 'M', so a test
        // can have a percentage item and a plain amount of the same kind. Filtering a summary by
        // PD returns both.
        evento(10, "PD", "+", "P", "010", "S", "01");
        evento(11, "IN", "-", "P", "100");
        evento(12, "IR", "-", "P", "110");
        // The 11 is the own scheme's percentage: 3,000.00 x 11 % gives the 330.00 expected of PM.
        // Event 26 repeats it for the thirteenth, where 1,500.00 gives 165.00.
        evento(13, "PM", "-", "P", "105", "N", nullptr, "11");
        evento(14, "SF", "+", "M", "050");
        // 5 % of the 3,000.00 base salary is the 150.00 that the bonus case expects.
        evento(15, "QE", "+", "P", "020", "N", nullptr, "5");
        evento(16, "GR", "+", "P", "030");
        evento(17, "AP", "+", "M", "031");
        evento(18, "HA", "+", "M", "032");
        evento(19, "SP", "+", "M", "033");
        evento(20, "UT", "+", "M", "040");
        evento(21, "DS", "+", "M", "060");
        evento(22, "DT", "-", "P", "120");
        evento(23, "DP", "+", "M", "070", "S");
        evento(24, "RD", "-", "P", "130");
        evento(25, "ID", "-", "P", "131");
        evento(26, "PS", "-", "P", "132", "N", nullptr, "11");
        evento(27, "DA", "-", "M", "140");
        evento(28, "AS", "+", "P", "141");
        evento(29, "PD", "+", "M", "011", "S");
        // The bond comes after its bond type and the row after its bond and event, so each
        // record's references are in place when it is inserted.
        vinculo("0000001", 1);
        linha("0000001", 1, "SB", 'P', "30", "3000");
        // Stores the setup but keeps the same transaction open, so a savepoint set later undoes a
        // case's changes and leaves the setup standing.
        tx.commitRetaining();
    }

    // Adds an event with neutral flags: it counts towards the net amount but feeds no vacation,
    // thirteenth or family-allowance base. A test that needs such an incidence updates PROVENTOS
    // afterwards.
    void evento(int codigo, const char* cprov, const char* tipo, const char* operacao, const char* ordem,
                const char* inss = "N", const char* tipoBase = nullptr, const char* valor = nullptr)
    {
        tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                   "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                   "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, VALOR_FIXO, ORDEM, VALOR, BASE_SALMIN, "
                   "FIXO) VALUES (:C, 'Evento', :I, :I, 'N', 'S', 'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', 'N', '1', 'N', "
                   "'S', :T, :O, :TB, :VF, :ORD, :V, 'N', 'S')",
                   {{"C", codigo},
                    {"I", QString::fromLatin1(inss)},
                    {"CP", QString::fromLatin1(cprov)},
                    {"T", QString::fromLatin1(tipo)},
                    {"O", QString::fromLatin1(operacao)},
                    {"TB", tipoBase ? db::Value(QString::fromLatin1(tipoBase)) : db::Value()},
                    {"VF", valor ? "S" : "N"},
                    {"ORD", QString::fromLatin1(ordem)},
                    {"V", valor ? db::Value(M(valor)) : db::Value()}});
    }

    // Adds an active bond that payroll processing accepts, on organ 1 unless told otherwise.
    void vinculo(const char* mat, int pessoa, int tipo = 2, const char* orgao = "1")
    {
        // Admission on 2094-01-10 gives exactly five completed years in June 2099, which the
        // waiting-period cases rely on. The exemption and second-bond flags are 'N', so
        // contributions and tax apply in full. NIVEL '1' leaves the bond open to family allowance;
        // one case sets it to 'S' to shut that off.
        tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
                   "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, "
                   "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                   "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
                   "SAL_PROP_CH, OPT_PM) VALUES (:MAT, :P, :T, 1, :O, 1, 1, 1, 1, 1, 150, 40, '2094-01-10', 'S', 'S', "
                   "'001', '1', '1', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', '1', 'N', 'N')",
                   {{"MAT", QString::fromLatin1(mat)}, {"P", pessoa}, {"T", tipo}, {"O", QString::fromLatin1(orgao).toInt()}});
    }

    // A row of the bond's payroll (competence 06/2099 'N' unless given), ACAO 'C' unless given.
    PayRow linha(const char* mat, int evento, const char* cprov, char tipoProv, const char* qtd, const char* base,
                 const char* valor = nullptr, char acao = 'C', char tipoFolha = 'N', const char* mes = "06")
    {
        // These identifiers are constants and are not read from the bond: a row for 0000009 or
        // 0000002 would still carry person 1, bond type 2 and organ 1. They also stay as written
        // when a test later changes VINCULOS_FUNCIONARIO.
        BondOfRow b;
        b.cdFunciona = 1;
        b.orgao = b.unidOrc = b.setor = b.lotacao = b.fonte = b.departamento = b.cargo = 1;
        b.vinculo = 2;
        PayRow r = newPayRow(PayrollKey{QString::fromLatin1(mat), "2099", QString::fromLatin1(mes), QChar(tipoFolha)},
                             QChar('N'), b, evento, QString::fromLatin1(cprov), "teste", QDate(2099, 6, 1));
        r.tipoProv = QChar(tipoProv);
        // Rows start with operation 'M'. For a percentage row the caller has to update OPERACAO to
        // 'P' afterwards, using the code of the returned row.
        r.operacao = QChar('M');
        r.quantidade = M(qtd);
        r.baseCalculo = M(base);
        // Without a valor the row keeps the amount newPayRow gave it. Tests pass one to plant a
        // stale or deliberately different amount and see whether the run replaces it.
        if (valor)
            r.setValor(M(valor));
        r.acao = QChar(acao);
        // The row is written before the copy is returned, and callers dereference the copy's
        // codigo to update the stored row.
        store.add(r);
        return r;
    }

    // Runs the newer engine for one bond in the test's own transaction. With no resumo a message
    // reaches sink at once; with one, messages are gathered there until the caller shows them.
    void calcular(const char* mat = "0000001", char tipo = 'N', TTipoDecimo td = tdNone, const char* mes = "06",
                  ResumoMensagens* resumo = nullptr)
    {
        // Read again on each run, so an UPDATE of PARAMS_SYSTEM made by a case just before takes
        // effect. A configuration cached at construction would leave those cases testing the
        // default settings.
        cfg = lerConfiguracaoCalculo(tx);
        ContextoCalculo ctx{FuncaoGeral::DbCtx{tx, env, nullptr, nullptr}, store, cfg, "teste", QDate(2099, 6, 30),
                            sink, resumo};
        UCalculadorFolha(ctx).Calcula("2099", QString::fromLatin1(mes), "1", QString::fromLatin1(mat), "", "1",
                                      QString(QChar(tipo)), td);
    }

    std::vector<PayRow> folha(const char* mat = "0000001", char tipo = 'N', const char* mes = "06")
    {
        // Loads through the store from the database, so the checks see what was saved and not what
        // the engine held in memory.
        return store.load(PayrollKey{QString::fromLatin1(mat), "2099", QString::fromLatin1(mes), QChar(tipo)});
    }
    // The payroll as "CPROV amount" in CODIGO order, amounts at the column's two places.
    QStringList resumo(const char* mat = "0000001", char tipo = 'N', const char* mes = "06")
    {
        QStringList r;
        // Two decimals are enough for the comparison, but they can hide a difference in the third
        // or fourth place; such a check needs the PayRow itself.
        for (const PayRow& l : folha(mat, tipo, mes))
            r << l.cprov + ' ' + l.valor().toString(2);
        return r;
    }
    QStringList de(const QStringList& resumo, const char* cprov)
    {
        // The anchor and the trailing space make the whole kind match, so a kind cannot be found
        // inside another text. An absent kind gives an empty list, and repeated rows give one
        // entry each, which lets a comparison with a one-element list also prove there is no
        // duplicate.
        return resumo.filter(QRegularExpression(QStringLiteral("^%1 ").arg(QLatin1String(cprov))));
    }
    int contar(const QString& sql) { return db::scalar(tx, sql).toInt(); }
};

// One row of the case table: prepare the data, run, check. The steps are callables, so a case can
// run twice or on another payroll while the loop stays the same.
struct Caso
{
    const char* nome;
    std::function<void(Entidade&)> preparar;
    // A case that calculates another payroll has to read that payroll itself, because the summary
    // handed to conferir is that of the normal payroll of 06/2099.
    std::function<void(Entidade&)> calcular;   // the default run when empty
    std::function<void(Entidade&, const QStringList&)> conferir;
};

} // namespace

// Table-driven: the cases share one entity and are isolated by a savepoint, so a case must keep
// its changes within the database or in what the loop resets.
TEST(CalculadorFolha, EdgeCasesOfTheSteps)
{
    const Caso casos[] = {
        {"the post's kind replaces the bond type's; six waiting years stop five completed",
         [](Entidade& e) {
             e.tx.execute("UPDATE CARGOS SET TIPO_ATS = '3'");
             // The bond has five completed years and the wait is six, so the bonus is withheld
             // although the post's kind '3' would allow it. The next case changes just the wait,
             // which pins the limit between 5 and 6.
             e.tx.execute("UPDATE VINCULOS SET TIPO_ATS = 1, CARENCIA_ATS = 6 WHERE CODIGO = 2");
         },
         {}, [](Entidade& e, const QStringList& r) { EXPECT_TRUE(e.de(r, "QE").isEmpty()) << r.join('|').toStdString(); }},
        {"five waiting years: the five-yearly bonus is added and computed",
         [](Entidade& e) {
             e.tx.execute("UPDATE CARGOS SET TIPO_ATS = '3'");
             // The wait is met exactly, so equality counts as served: five completed years against
             // five required.
             e.tx.execute("UPDATE VINCULOS SET TIPO_ATS = 1, CARENCIA_ATS = 5 WHERE CODIGO = 2");
         },
         {}, [](Entidade& e, const QStringList& r) { EXPECT_EQ(e.de(r, "QE"), QStringList{"QE 150.00"}); }},
        {"no five-yearly bonus in a thirteenth payroll",
         [](Entidade& e) {
             e.tx.execute("UPDATE CARGOS SET TIPO_ATS = '3'");
             // The thirteenth payroll is separate from the normal one, so it needs a base-salary
             // row of its own; without it the missing bonus would prove nothing.
             e.linha("0000001", 1, "SB", 'P', "30", "3000", nullptr, 'C', 'D');
         },
         [](Entidade& e) { e.calcular("0000001", 'D'); },
         [](Entidade& e, const QStringList&) {
             // The summary passed in belongs to the normal payroll, which this case never
             // calculates; hence the explicit read of the 'D' payroll.
             EXPECT_TRUE(e.de(e.resumo("0000001", 'D'), "QE").isEmpty());
         }},
        {"a leave ending on the 12th leaves 18 days of base salary",
         [](Entidade& e) {
             e.tx.execute("UPDATE PARAMS_SYSTEM SET INS_EVE_LIC_MED = 'S'");
             // The leave began in May, so in June it takes days 1 to 12: 30 - 12 = 18 days, and
             // 3,000.00 / 30 x 18 = 1,800.00.
             e.tx.execute("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                          "DATA_FINAL) VALUES (1, 1, '0000001', '01', 'Doença', '2099-05-20', '2099-06-12')");
         },
         {},
         [](Entidade& e, const QStringList& r) {
             EXPECT_EQ(e.de(r, "SB"), QStringList{"SB 1800.00"});
             // front() is the base-salary row because the constructor added it first and the rows
             // come in CODIGO order.
             EXPECT_EQ(e.folha().front().quantidade, M("18"));
         }},
        {"31 days of base salary are saved as 30",
         [](Entidade& e) { e.tx.execute("UPDATE FOLHA SET QUANTIDADE = 31 WHERE CPROV = 'SB'"); }, {},
         [](Entidade& e, const QStringList& r) {
             // Uncapped, 31 days would pay 3,100.00. The quantity is checked as well, since a
             // correct amount next to a stored 31 would still be wrong on later runs.
             EXPECT_EQ(e.de(r, "SB"), QStringList{"SB 3000.00"});
             EXPECT_EQ(e.folha().front().quantidade, M("30"));
         }},
        {"cash allowance, on-call hours, sixth part and a percentage GR keep their values",
         [](Entidade& e) {
             // The amounts are chosen so that recomputing would show: 1 x 100 is not 111.11, 5 x
             // 10 is not 22.22, 500 is not 33.33, and 10 % of 3,000.00 is not 44.44.
             e.linha("0000001", 17, "AP", 'P', "1", "100", "111.11");
             e.linha("0000001", 18, "HA", 'P', "5", "10", "22.22");
             e.linha("0000001", 19, "SP", 'P', "1", "500", "33.33");
             PayRow gr = e.linha("0000001", 16, "GR", 'P', "1", "10", "44.44");
             // The row was added with operation 'M'; this makes the 10 a percentage, which is the
             // variant of GR whose amount has to stay.
             e.tx.execute("UPDATE FOLHA SET OPERACAO = 'P' WHERE CODIGO = :C", {{"C", *gr.codigo}});
         },
         {},
         [](Entidade& e, const QStringList& r) {
             EXPECT_EQ(e.de(r, "AP"), QStringList{"AP 111.11"});
             EXPECT_EQ(e.de(r, "HA"), QStringList{"HA 22.22"});
             EXPECT_EQ(e.de(r, "SP"), QStringList{"SP 33.33"});
             EXPECT_EQ(e.de(r, "GR"), QStringList{"GR 44.44"});
         }},
        {"admitted on 29 February: the automatic vacation record runs from 1 March",
         [](Entidade& e) {
             e.tx.execute("UPDATE PARAMS_SYSTEM SET CAD_FERIAS_AUTOMATICO = 'S'");
             e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2088-02-29'");
             // Without this flag the third would be computed without a base and its message would
             // fail the loop's check for silence.
             e.tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S' WHERE CODIGO = 1");   // the third has its base
             e.linha("0000001", 20, "UT", 'P', "1", "900");
         },
         {},
         [](Entidade& e, const QStringList&) {
             db::Query q(e.tx, "SELECT INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, TIPOFOLHA FROM FERIAS WHERE MATRICULA = '0000001'");
             q.execute();
             // An ASSERT leaves just this lambda, so the loop still reaches its rollback and the
             // next case starts from the common setup.
             ASSERT_TRUE(q.next());
             // The admission day does not exist in 2098 or 2099, so both ends of the acquisition
             // period move to 1 March.
             EXPECT_EQ(q.value(0).toDate(), QDate(2098, 3, 1));
             EXPECT_EQ(q.value(1).toDate(), QDate(2099, 3, 1));
             // The leave itself is recorded as the whole month of the competence, 1 to 30 June.
             EXPECT_EQ(q.value(2).toDate(), QDate(2099, 6, 1));
             EXPECT_EQ(q.value(3).toDate(), QDate(2099, 6, 30));
             // Exactly one record: a run that inserted a second period would be caught here.
             EXPECT_FALSE(q.next());
         }},
        {"an INSS base below the first band adds no INSS row",
         [](Entidade& e) { e.tx.execute("UPDATE FOLHA SET BASE_CALCULO = 5 WHERE CPROV = 'SB'"); }, {},
         [](Entidade& e, const QStringList& r) {
             // 30 days at a base of 5.00 give 5.00, below the first band's minimum of 10.00. The
             // salary is still paid; just the contribution row stays out.
             EXPECT_EQ(e.de(r, "SB"), QStringList{"SB 5.00"});
             EXPECT_TRUE(e.de(r, "IN").isEmpty());
         }},
        {"a walked INSS row that comes out 0 is removed",
         [](Entidade& e) {
             e.tx.execute("UPDATE FOLHA SET BASE_CALCULO = 5 WHERE CPROV = 'SB'");
             // Unlike the previous case the row already exists, with 5.00 x 7.5 % rounded to 0.38.
             // The run recomputes it to 0 and has to delete it, not leave the old amount or a zero
             // row.
             e.linha("0000001", 11, "IN", 'D', "1", "7.5", "0.38");
         },
         {}, [](Entidade& e, const QStringList& r) { EXPECT_TRUE(e.de(r, "IN").isEmpty()) << r.join('|').toStdString(); }},
        {"a general-regime bond gets INSS and income tax",
         [](Entidade&) {}, {},
         [](Entidade& e, const QStringList& r) {
             // 1,412.00 x 7.5 % + 1,254.68 x 9 % + 333.32 x 12 % = 258.8196; the INSS event does not
             // count for income tax here, so the simplified 564.80 applies: 2,435.20 x 7.5 % - 169.44
             EXPECT_EQ(e.de(r, "IN"), QStringList{"IN 258.82"});
             EXPECT_EQ(e.de(r, "IR"), QStringList{"IR 13.20"});
         }},
        {"a typed income-tax row keeps its amount through both passes",
         [](Entidade& e) {
             e.tx.execute("UPDATE PARAMS_SYSTEM SET DIG_PM_INSS_IR = 'S'");
             // The planted amount of 1 differs from the row's base of 123.45, so the expected
             // result shows that the row was computed from what was typed and then survived the
             // tax calculation; the engine's own tax for this bond would be 13.20.
             e.linha("0000001", 12, "IR", 'D', "1", "123.45", "1", 'D');
         },
         {}, [](Entidade& e, const QStringList& r) { EXPECT_EQ(e.de(r, "IR"), QStringList{"IR 123.45"}); }},
        {"a bond type going from general regime to own scheme swaps INSS for PM",
         [](Entidade& e) {
             // The row is what a run under the general regime could have left behind. The bond
             // changes to the own scheme afterwards, so the next run finds a contribution that no
             // longer applies.
             e.linha("0000001", 11, "IN", 'D', "1", "12", "360");
             e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 1");
         },
         {},
         [](Entidade& e, const QStringList& r) {
             EXPECT_TRUE(e.de(r, "IN").isEmpty());
             // 3,000.00 x 11 % = 330.00; no PM row was prepared, so the run added it.
             EXPECT_EQ(e.de(r, "PM"), QStringList{"PM 330.00"});
             for (const PayRow& l : e.folha())
                 if (l.cprov == "PM")
                     EXPECT_EQ(l.basePm, M("3000"));
         }},
        {"the final thirteenth of December deducts the June advance",
         [](Entidade& e) {
             // The advance sits in the June payroll of type 'D', while the run is for December.
             // The engine has to look back across competences to find the 1,500.00.
             e.linha("0000001", 21, "DS", 'P', "1", "1500", "1500", 'D', 'D', "06");
             e.linha("0000001", 21, "DS", 'P', "1", "3000", nullptr, 'D', 'D', "12");
         },
         [](Entidade& e) { e.calcular("0000001", 'D', tdFinal, "12"); },
         [](Entidade& e, const QStringList&) {
             const QStringList r = e.resumo("0000001", 'D', "12");
             // The gross thirteenth stays at 3,000.00 and the advance appears as a deduction of
             // its own, so the two are not netted into one row.
             EXPECT_EQ(e.de(r, "DS"), QStringList{"DS 3000.00"});
             EXPECT_EQ(e.de(r, "DT"), QStringList{"DT 1500.00"});
         }},
        {"the final thirteenth without an earlier thirteenth loses its DT rows",
         [](Entidade& e) {
             e.linha("0000001", 21, "DS", 'P', "1", "3000", nullptr, 'D', 'D', "12");
             // With no earlier thirteenth to deduct, this planted 700.00 has nothing behind it,
             // and the run has to drop it.
             e.linha("0000001", 22, "DT", 'D', "1", "700", "700", 'C', 'D', "12");
         },
         [](Entidade& e) { e.calcular("0000001", 'D', tdFinal, "12"); },
         [](Entidade& e, const QStringList&) { EXPECT_TRUE(e.de(e.resumo("0000001", 'D', "12"), "DT").isEmpty()); }},
        {"a payroll with a proportional thirteenth ends with one RD and one ID",
         [](Entidade& e) {
             e.linha("0000001", 23, "DP", 'P', "6", "3000", nullptr, 'D');
             // Two rows of each kind are planted with a stale 5.00, so the case covers both
             // removing duplicates and recomputing the one that stays.
             for (int i = 0; i < 2; ++i) {
                 e.linha("0000001", 24, "RD", 'D', "1", "0", "5");
                 e.linha("0000001", 25, "ID", 'D', "1", "0", "5");
             }
             // PS is the own scheme's deduction on the thirteenth; on this general-regime bond it
             // has to go.
             e.linha("0000001", 26, "PS", 'D', "1", "0", "5");
         },
         {},
         [](Entidade& e, const QStringList& r) {
             // 6 twelfths of 3,000.00 = 1,500.00, which is also the base of the thirteenth's
             // contribution below.
             EXPECT_EQ(e.de(r, "DP"), QStringList{"DP 1500.00"});
             EXPECT_EQ(e.de(r, "RD").size(), 1);
             EXPECT_EQ(e.de(r, "ID"), QStringList{"ID 113.82"}); // 1,412.00 x 7.5 % + 88.00 x 9 %
             EXPECT_TRUE(e.de(r, "PS").isEmpty());
             // the thirteenth's income-tax base of the RD row
             EXPECT_EQ(e.contar("SELECT COUNT(*) FROM BASES WHERE MATRICULA = '0000001' AND ANO = '2099' "
                                "AND MES = '06' AND TIPO_FOL = 'N' AND BASE_IRRF IS NOT NULL"),
                       1);
         }},
        {"an own-scheme bond with a proportional thirteenth ends with one RD and one PS",
         [](Entidade& e) {
             // The mirror of the previous case: under the own scheme PS stays and ID goes. No RD
             // row is planted, so the run has to add it.
             e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 1");
             e.linha("0000001", 23, "DP", 'P', "6", "3000", nullptr, 'D');
             e.linha("0000001", 25, "ID", 'D', "1", "0", "5");
             e.linha("0000001", 26, "PS", 'D', "1", "0", "5");
             e.linha("0000001", 26, "PS", 'D', "1", "0", "5");
         },
         {},
         [](Entidade& e, const QStringList& r) {
             // 1,500.00 is within the zero-rate band up to 2,259.20, so the tax is 0. The row is
             // kept all the same, whereas zero INSS and family-allowance rows are removed.
             EXPECT_EQ(e.de(r, "RD"), QStringList{"RD 0.00"});
             EXPECT_TRUE(e.de(r, "ID").isEmpty());
             // 1,500.00 x 11 % = 165.00, and one entry means the two planted rows were reduced to
             // one.
             EXPECT_EQ(e.de(r, "PS"), QStringList{"PS 165.00"});
         }},
        {"a family-allowance row that comes out 0 is removed",
         [](Entidade& e) { e.linha("0000001", 14, "SF", 'P', "1", "62.04", "62.04"); }, {},
         [](Entidade& e, const QStringList& r) { EXPECT_TRUE(e.de(r, "SF").isEmpty()) << r.join('|').toStdString(); }},
        {"a bond without family allowance never keeps an SF row",
         [](Entidade& e) {
             // 1,000.00 is under the allowance ceiling of 1,819.26, so the removal can be put down
             // to NIVEL 'S' and not to the income, which was the cause in the previous case.
             e.tx.execute("UPDATE FOLHA SET BASE_CALCULO = 1000 WHERE CPROV = 'SB'");
             e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET NIVEL = 'S'");
             e.linha("0000001", 14, "SF", 'P', "1", "62.04", "62.04");
         },
         {}, [](Entidade& e, const QStringList& r) { EXPECT_TRUE(e.de(r, "SF").isEmpty()); }},
        {"a normal payroll without any advance payroll in the competence gets no DA row",
         [](Entidade&) {}, {}, [](Entidade& e, const QStringList& r) { EXPECT_TRUE(e.de(r, "DA").isEmpty()); }},
        {"with the bond's advance paid in the competence the DA row is added",
         [](Entidade& e) { e.linha("0000001", 28, "AS", 'P', "1", "40", "1200", 'C', 'A'); }, {},
         [](Entidade& e, const QStringList& r) { EXPECT_EQ(e.de(r, "DA"), QStringList{"DA 1200.00"}); }},
        {"a base salary with a fourth decimal reaches a later percentage item at two places",
         [](Entidade& e) {
             // 7 x 1,000.007 / 30 = 233.3350 in memory, 233.34 stored; 300 % of it is 700.02 (700.01 from 233.3350)
             e.tx.execute("UPDATE FOLHA SET QUANTIDADE = 7, BASE_CALCULO = 1000.007 WHERE CPROV = 'SB'");
             // For this row the base of 300 is the percentage, once the next line sets the
             // operation to 'P'.
             PayRow pd = e.linha("0000001", 10, "PD", 'P', "1", "300");
             e.tx.execute("UPDATE FOLHA SET OPERACAO = 'P' WHERE CODIGO = :C", {{"C", *pd.codigo}});
         },
         {},
         [](Entidade& e, const QStringList& r) {
             EXPECT_EQ(e.de(r, "SB"), QStringList{"SB 233.34"});
             EXPECT_EQ(e.de(r, "PD"), QStringList{"PD 700.02"});
         }},
        {"a typed row the engine computes gains its grant; a row only added does not",
         [](Entidade& e) { e.linha("0000001", 29, "PD", 'P', "1", "50", "50", 'D'); }, {},
         [](Entidade& e, const QStringList& r) {
             EXPECT_EQ(e.de(r, "PD"), QStringList{"PD 50.00"});
             EXPECT_EQ(e.de(r, "IN"), QStringList{"IN 264.82"}); // 3,050.00: 258.8196 + 50.00 x 12 %
             const auto concessoes = [&](int evento) {
                 return e.contar(QStringLiteral("SELECT COUNT(*) FROM CONCESSAO_ITENS WHERE MATRICULA = '0000001' "
                                                "AND CONC_CD_PROVENTO = %1").arg(evento));
             };
             // Computing a row in edit creates its grant; the typed event 29 and the base salary
             // each get exactly one.
             EXPECT_EQ(concessoes(29), 1);
             EXPECT_EQ(concessoes(1), 1);   // the base salary, computed in edit
             EXPECT_EQ(concessoes(11), 0);  // INSS, added in this run
             // The added INSS row leaves a history record although it gains no grant, so the two
             // tables are not filled by the same condition.
             EXPECT_EQ(e.contar("SELECT COUNT(*) FROM CONCESSAO_ITENS_HISTORICO WHERE MATRICULA = '0000001' "
                                "AND CONC_CD_PROVENTO = 11"),
                       1);
         }},
        {"an alimony deduction writes the pensioner's credit row, then rewrites it",
         [](Entidade& e) {
             // The debit's event and the credit's event are linked by the dependant below: 30 is
             // deducted from the payer and 31 is paid to the pensioner's bond.
             e.evento(30, "PD", "-", "M", "090");
             e.evento(31, "PD", "+", "M", "091");
             // The credit row is written under this bond and takes its person from it, so it has
             // to exist before the run.
             e.vinculo("0000009", 9);
             e.tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF, "
                          "CD_DESCONTO, CD_PROVENTO, MATRICULA_PENSIONISTA) VALUES (1, 1, 'Pensionista', 'Filho', "
                          "'2090-01-01', '01', 'N', 'N', 30, 31, '0000009')");
             e.linha("0000001", 30, "PD", 'D', "1", "400", nullptr, 'D');
         },
         [](Entidade& e) {
             e.calcular();
             // Checked between the runs, because the final check cannot tell whether the first run
             // had already written the credit.
             EXPECT_EQ(e.resumo("0000009"), QStringList{"PD 400.00"});
             e.tx.execute("UPDATE FOLHA SET BASE_CALCULO = 500 WHERE MATRICULA = '0000001' AND CD_PROVENTO = 30");
             // The second run has to find the credit written by the first. If it added another,
             // the pensioner would show two rows and the comparison with a single entry would
             // fail.
             e.calcular();
         },
         [](Entidade& e, const QStringList& r) {
             EXPECT_EQ(e.de(r, "PD"), QStringList{"PD 500.00"});
             EXPECT_EQ(e.resumo("0000009"), QStringList{"PD 500.00"});
             const PayRow credito = e.folha("0000009").front();
             // Person 9 is the pensioner's; copying the payer's row unchanged would leave 1 here.
             EXPECT_EQ(credito.cdFunciona, 9);
             EXPECT_EQ(credito.cprov, "PD");
         }},
    };
    // One entity; each case runs under a savepoint rolled back after it.
    Entidade e;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same name is set again for each case; Firebird replaces an older savepoint of that
        // name within the transaction.
        e.tx.execute("SAVEPOINT CASO");
        // The recorded messages live in memory and are not undone by the rollback, so they are
        // cleared by hand.
        e.sink.textos.clear();
        c.preparar(e);
        // An empty std::function tests false; calling it would throw, so the default run takes its
        // place.
        if (c.calcular)
            c.calcular(e);
        else
            e.calcular();
        c.conferir(e, e.resumo());
        // Applies to the whole table: a case whose calculation says anything fails, even if its
        // amounts are right.
        EXPECT_TRUE(e.sink.textos.isEmpty()) << e.sink.textos.join('|').toStdString();
        e.tx.execute("ROLLBACK TO SAVEPOINT CASO");
    }
}

// Checks that one bond's calculation is all or nothing: a database error on one row undoes the
// rows already rewritten, while the surrounding transaction stays usable.
TEST(CalculadorFolha, AFailingRowLeavesTheBondAsBefore)
{
    Entidade e;
    // The stale amount would be rewritten; the INSS row the run adds copies an organ that does not exist.
    e.tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1 WHERE CPROV = 'SB'");
    // The 7 is stale, as the computed amount would be 50.00. A partial write therefore shows as a
    // changed amount, not just as a missing or extra row.
    e.linha("0000001", 29, "PD", 'P', "1", "50", "7", 'D');
    // The organ changes on the bond alone. The stored rows keep organ 1 and can still be updated,
    // so the failure comes when a new row is inserted, after there is something to undo.
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99");
    const std::vector<PayRow> antes = e.folha();
    // Packs two counts into one number, grants in the thousands and history below: 2 grants and 3
    // history records give 2003. It stays unambiguous while the history has fewer than 1,000
    // records. RDB$DATABASE is Firebird's one-row system table.
    const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM CONCESSAO_ITENS) * 1000 + "
                                            "(SELECT COUNT(*) FROM CONCESSAO_ITENS_HISTORICO) FROM RDB$DATABASE");
    const int registros = e.contar(contagem);
    try {
        e.calcular();
        // Reached when the run did not throw; without it a calculation that accepted the bad organ
        // could pass unnoticed.
        FAIL() << "the organ's reference was not refused";
    } catch (const db::Error& erro) {
        // Pins the cause to the foreign key, so another database error does not count as the
        // expected failure.
        EXPECT_TRUE(erro.hasIscCode(isc_foreign_key)) << erro.what();
    }
    // Compares whole rows, stale amounts included, so restoring the number of rows alone is not
    // enough.
    EXPECT_EQ(e.folha(), antes);
    EXPECT_EQ(e.contar(contagem), registros); // no grant nor history written
    // The transaction goes on: the same bond computes once its organ is mended.
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 1");
    e.calcular();
    // The planted amount of 1 is now replaced by 3,000.00, which proves the second run really
    // calculated.
    EXPECT_EQ(e.de(e.resumo(), "SB"), QStringList{"SB 3000.00"});
}

TEST(CalculadorFolha, AMissingEventIsOneMessageWithItsNumberOfBonds)
{
    Entidade e;
    // Removing the INSS event leaves the run with nothing to add for the contribution, which each
    // of the three bonds will report.
    e.tx.execute("DELETE FROM PROVENTOS WHERE CODIGO = 11");
    for (const char* m : {"0000002", "0000003"}) {
        e.vinculo(m, 1);
        e.linha(m, 1, "SB", 'P', "30", "3000");
    }
    // Created outside the loop and passed to each run, so equal messages from different bonds meet
    // in one place and are counted.
    ResumoMensagens resumo;
    for (const char* m : {"0000001", "0000002", "0000003"})
        e.calcular(m, 'N', tdNone, "06", &resumo);
    // While a summary is in use nothing may reach the sink; otherwise the user would see one
    // message per bond.
    EXPECT_TRUE(e.sink.textos.isEmpty());
    EXPECT_EQ(resumo.textos(), QStringList{mensagemSemEventoInss() + "\r\r(3 vínculos)"});
    resumo.mostrar(e.sink);
    EXPECT_EQ(e.sink.textos.size(), 1);
    // Showing also empties the summary, so a second call would not repeat the messages.
    EXPECT_TRUE(resumo.vazio());
    // One bond alone: the message as it is, at once.
    e.calcular();
    EXPECT_EQ(e.sink.textos.last(), "Não foi possível calcular o INSS \rpois não há nenhum evento cadastrado com essa característica");
}

// Guards the cost of loading one bond: the number of commands must not grow with the size of the
// entity.
TEST(CalculadorFolha, OneBondsLoadIsTheSameForOneBondOrTwoHundred)
{
    auto carregar = [](int vinculos) {
        calctest::EntidadeCarga e(vinculos);
        // Statements prepared while filling the entity could otherwise be reused by the loader and
        // hide some of its prepares.
        e.att.clearStatementCache();
        const std::uint64_t antes = e.att.prepareCount();
        CargaVinculo carga(e.tx);
        const CargaVinculo::Vinculo v = carga.carregar("0000001", "2024", "05");
        // Just the requested bond may be held, even when the entity has two hundred.
        EXPECT_EQ(carga.registros().vinculos.size(), 1);
        EXPECT_EQ(v.folhas.porMatricula.size(), 1);
        // the year 2024 and the two months before May, then its latest competence before those (12/2023)
        EXPECT_EQ(v.folhas.linhas("0000001").size(), 5u);
        // The search is strictly before the given competence: asking with 202405, which is itself
        // loaded, gives 202404.
        EXPECT_EQ(v.folhas.ultimaCompetenciaAntes("202405"), "202404");
        EXPECT_EQ(v.folhas.competenciasRegulares, (std::set<QString>{"202403", "202404", "202405"}));
        // Commands and prepares are both returned: one would catch a query repeated per bond, the
        // other new statement texts built per bond.
        return std::make_pair(carga.comandos(), e.att.prepareCount() - antes);
    };
    // The checks inside the lambda run for both sizes too, so the loaded content is compared as
    // well as the cost.
    EXPECT_EQ(carregar(1), carregar(200));
}

// Runs the engine through the application's data module and checks where its shared datasets stand
// afterwards, since other code may read them from there.
TEST(CalculadorFolha, LeavesTheSharedDatasetsOnTheBondAndItsPayroll)
{
    Entidade e;
    // The data module opens its own connection to the same file and would not see rows still
    // uncommitted here.
    e.tx.commitRetaining();
    TDm dm{&e.sink};
    db::ConnectParams p;
    p.database = e.files.mainPath();
    dm.connectMain(p);
    const ConfiguracaoCalculo cfg = lerConfiguracaoCalculo(dm.VADIravid);
    // Configuration, store and context use the data module's transaction, not the entity's, so the
    // datasets see the rows the run writes.
    PayRowStore store(dm.VADIravid);
    ContextoCalculo ctx{FuncaoGeral::ContextoDe(dm, nullptr, e.env), store, cfg, "teste", QDate(2099, 6, 30), e.sink};
    UCalculadorFolha(ctx).Calcula("2099", "06", "1", "0000001", "", "1", "N", tdNone);
    ds::Dataset& folha = dm.tblManProv();
    // An ASSERT, because reading fields of a closed dataset below would make no sense.
    ASSERT_TRUE(folha.isActive());
    EXPECT_EQ(folha.recordCount(), 3); // SB, IN and IR
    folha.first();
    EXPECT_EQ(folha.fieldByName("MATRICULA").asString(), "0000001");
    ASSERT_TRUE(dm.tblVincFunc().isActive());
    EXPECT_EQ(dm.tblVincFunc().recordCount(), 1);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), "0000001");
    // Ends the data module's transaction without keeping what it still holds uncommitted.
    dm.VADIravid.rollback();
}

// One bond calculated between two runs: the payroll's copy of the flags of the
// events it computed takes the flags it used (the events it added come with
// theirs); an event of no row of the bond keeps its copy.
TEST(CalculadorFolha, OneBondsCalculationBringsThePayrollsCopyOfItsEventsToTheFlagsItUsed)
{
    Entidade e;
    // The copy says 'N' for both flags while the event now has 'S', so a refreshed copy is told
    // apart from an untouched one.
    e.tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, INSS, IR) "
                 "VALUES ('2099', '06', 'N', 1, 'N', 'N')");
    // No row of the bond uses event 29. ACUM_LIQUIDO is left out on purpose of the comparison: it
    // reads back as '-' if the copy was not touched, whereas a refresh would bring the event's
    // 'S'.
    e.tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, INSS, IR) "
                 "VALUES ('2099', '06', 'N', 29, 'S', 'S')");
    e.calcular();
    // Returns the first column as text. Trimming removes the padding of fixed-width CHAR columns,
    // which would break the comparison with literals.
    const auto linhas = [&](const char* sql) {
        db::Query q(e.tx, QString::fromLatin1(sql));
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r;
    };
    // The expected list comes from the payroll itself, so it need not be updated when a run adds
    // another event.
    const QStringList eventos = linhas("SELECT DISTINCT CD_PROVENTO FROM FOLHA WHERE ANO_REF = '2099' AND MES_REF = '06' "
                                       "AND TIPOFOLHA = 'N' ORDER BY 1");
    ASSERT_GE(eventos.size(), 3);   // SB, IN, IR at least
    // This query has no DISTINCT: an event with two copies would appear twice and fail. Event 29
    // is left out because it has a copy but no row.
    EXPECT_EQ(linhas("SELECT CD_PROVENTO FROM PROVENTOS_HISTORICOS WHERE ANO_REF = '2099' AND MES_REF = '06' "
                     "AND TIPOFOLHA = 'N' AND CD_PROVENTO <> 29 ORDER BY 1"),
              eventos);
    // Event 1 (INSS and IR 'S' now) and event 11 carry their current flags; event 29 keeps its copy.
    EXPECT_EQ(linhas("SELECT H.CD_PROVENTO || '|' || H.INSS || H.IR || COALESCE(H.ACUM_LIQUIDO, '-') "
                     "FROM PROVENTOS_HISTORICOS H WHERE H.CD_PROVENTO IN (1, 11, 29) ORDER BY H.CD_PROVENTO"),
              (QStringList{"1|SS" + linhas("SELECT ACUM_LIQUIDO FROM PROVENTOS WHERE CODIGO = 1").value(0), "11|NNS",
                           "29|SS-"}));
}

// A row its routine finds no base for is stored as computed and said: in
// Portuguese, naming the row's event and why; at once for one bond, once with
// the number of bonds over a run; by both engines.
TEST(CalculadorFolha, ARowComputedWithoutABaseIsSaidByBothEngines)
{
    Entidade e;
    // Event 30 is the vacation pay of this test; its ORDEM '039' places it before the third, which
    // has '040'.
    e.evento(30, "FE", "+", "M", "039");
    // The names are part of the expected messages, so they have to match the texts below exactly.
    e.tx.execute("UPDATE PROVENTOS SET NOME = '1/3 DE FERIAS' WHERE CODIGO = 20");
    e.tx.execute("UPDATE PROVENTOS SET NOME = 'FERIAS' WHERE CODIGO = 30");
    // Chooses the bases for vacation pay and the thirteenth, so their messages are about missing
    // incidences and not about a missing setting.
    e.tx.execute("UPDATE PARAMS_SYSTEM SET FERIASCHAR = '02', D13_SALARIO = '01'");
    for (const char* m : {"0000002", "0000003"}) {
        e.vinculo(m, 1);
        e.linha(m, 1, "SB", 'P', "30", "3000");
    }
    // The third goes to each of the three bonds and vacation pay just to the first, so the batch
    // run has one message to count and one that stays single.
    for (const char* m : {"0000001", "0000002", "0000003"})
        e.linha(m, 20, "UT", 'P', "1", "0");
    e.linha("0000001", 30, "FE", 'P', "1", "0");
    // Belongs to the 'D' payroll, so it speaks up just when that payroll is calculated.
    e.linha("0000001", 21, "DS", 'P', "1", "0", nullptr, 'C', 'D');
    e.tx.commitRetaining();
    const QString terco = "Evento 20 - 1/3 DE FERIAS (1/3 de férias) calculado sem base e gravado com 0,00: nenhum "
                          "provento desta folha tem a incidência \"1/3 de Férias\".";
    const QString ferias = "Evento 30 - FERIAS (férias) calculado sem base e gravado com 0,00: nenhum provento da "
                           "folha normal de 06/2099 tem a incidência \"Férias\".";
    const QString decimo = "Evento 21 - Evento (13º salário) calculado sem base e gravado com 0,00: nenhum provento do "
                           "ano tem a incidência \"13º Salário\": marque-a nos eventos da remuneração em Cadastros > "
                           "Eventos.";
    // Same event and same outcome as the first text but another reason: the setting picks no known
    // base, so no incidence could help.
    const QString configuracao = "Evento 20 - 1/3 DE FERIAS (1/3 de férias) calculado sem base e gravado com 0,00: a "
                                 "base do 1/3 de férias não está escolhida nas configurações.";
    // Runs either engine on the first bond with freshly read settings and an empty sink, and
    // returns a copy of the messages. No summary is passed, so they arrive at once and without a
    // count.
    const auto umVinculo = [&e](Motor motor, char tipo = 'N', TTipoDecimo td = tdNone) {
        e.sink.textos.clear();
        e.cfg = lerConfiguracaoCalculo(e.tx);
        ContextoCalculo ctx{FuncaoGeral::DbCtx{e.tx, e.env, nullptr, nullptr}, e.store, e.cfg, "teste",
                            QDate(2099, 6, 30), e.sink};
        EscolherCalculo(motoresDoPrograma(), ctx, motor)->Calcula("2099", "06", "1", "0000001", "", "1",
                                                                   QString(QChar(tipo)), td);
        return e.sink.textos;
    };
    for (Motor motor : {Motor::Novo, Motor::Antigo}) {
        SCOPED_TRACE(motor == Motor::Novo ? "newer engine" : "older engine");
        // The previous engine's pass ends with the incidences switched on; these two updates
        // restore the failing setup so that both engines meet the same data.
        e.tx.execute("UPDATE PARAMS_SYSTEM SET TERCOFERIAS = '01'");
        e.tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'N', AC_FERIAS = 'N', ACUM_13SALARIO = 'N' WHERE CODIGO = 1");
        const QStringList um = umVinculo(motor);
        EXPECT_TRUE(um.contains(terco)) << um.join('|').toStdString();
        // value(0) gives an empty string when no message matches, so a missing message fails the
        // comparison without an out-of-range access.
        EXPECT_EQ(um.filter("Evento 30").value(0), ferias);
        // The rows are stored as computed.
        EXPECT_EQ(e.de(e.resumo(), "UT"), QStringList{"UT 0.00"});
        EXPECT_EQ(e.de(e.resumo(), "FE"), QStringList{"FE 0.00"});
        EXPECT_TRUE(umVinculo(motor, 'D', tdFinal).contains(decimo)) << e.sink.textos.join('|').toStdString();

        // Over a run, once with its number of bonds.
        e.sink.textos.clear();
        std::vector<VinculoLote> vinculos;
        for (const char* m : {"0000001", "0000002", "0000003"})
            vinculos.push_back(VinculoLote{m, 1, std::nullopt, 1, tdNone});
        // The batch gathers the messages of the bonds itself, which is why a count appears
        // although no summary is passed here.
        calcularVinculosLote(CalculoLote{e.tx, "2099", "06", QChar('N'), motor, "teste", QDate(2099, 6, 30), e.sink},
                             vinculos);
        EXPECT_TRUE(e.sink.textos.contains(terco + "\r\r(3 vínculos)")) << e.sink.textos.join('|').toStdString();
        // One bond has event 30, so the text comes without a count even in a batch.
        EXPECT_TRUE(e.sink.textos.contains(ferias)) << e.sink.textos.join('|').toStdString();

        // No setting for the third: said so.
        e.tx.execute("UPDATE PARAMS_SYSTEM SET TERCOFERIAS = '09'");
        EXPECT_TRUE(umVinculo(motor).contains(configuracao)) << e.sink.textos.join('|').toStdString();

        // With the incidences the rows have their bases and nothing is said.
        e.tx.execute("UPDATE PARAMS_SYSTEM SET TERCOFERIAS = '01'");
        // With event 1 feeding the bases, the third is 3,000.00 / 3 = 1,000.00 and vacation pay is
        // the full 3,000.00.
        e.tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S', AC_FERIAS = 'S', ACUM_13SALARIO = 'S' WHERE CODIGO = 1");
        const QStringList nada = umVinculo(motor);
        // Looks for the shared phrase, so it covers the different "sem base" texts; it concerns
        // the normal payroll, which is the one run here.
        EXPECT_FALSE(nada.join('|').contains(QStringLiteral("sem base"))) << nada.join('|').toStdString();
        EXPECT_EQ(e.de(e.resumo(), "UT"), QStringList{"UT 1000.00"});
        EXPECT_EQ(e.de(e.resumo(), "FE"), QStringList{"FE 3000.00"});
    }
}

// Compares two routes to the same payroll: loading and saving per bond, and calculating in memory
// over a competence loaded once.
TEST(CalculadorFolha, AWholeCompetenceGivesTheSameRowsAsEachBondAlone)
{
    Entidade e;
    e.vinculo("0000002", 2, 1); // own scheme
    e.linha("0000002", 1, "SB", 'P', "30", "2000");
    e.vinculo("0000003", 3);
    // 31 days and a third decimal bring the cap to 30 and the rounding to two places into play,
    // where the in-memory route could drift from the stored one; the 10 % item then builds on that
    // result.
    e.linha("0000003", 1, "SB", 'P', "31", "5000.005");
    PayRow pd = e.linha("0000003", 10, "PD", 'P', "1", "10");
    e.tx.execute("UPDATE FOLHA SET OPERACAO = 'P' WHERE CODIGO = :C", {{"C", *pd.codigo}});
    e.linha("0000001", 29, "PD", 'P', "1", "50", "50", 'D');
    const char* const vinculos[] = {"0000001", "0000002", "0000003"};

    // The bond-by-bond run is undone before the batch, so both start from the same rows and the
    // second does not merely find the first one's results.
    e.tx.execute("SAVEPOINT UM_A_UM");
    std::map<QString, QStringList> sozinhos;
    for (const char* m : vinculos) {
        e.calcular(m);
        sozinhos[m] = e.resumo(m);
    }
    e.tx.execute("ROLLBACK TO SAVEPOINT UM_A_UM");

    // Loaded after the rollback; earlier, it would have held the rows of the undone run.
    CompetenciaMotor c = carregarCompetenciaMotor(e.tx, "2099", "06");
    for (const char* m : vinculos) {
        // The bond's lookup is dereferenced unchecked, so each registration listed has to exist in
        // the loaded competence.
        const ContextoMotor ctx{c.registros, c.competencia, *c.registros.vinculo(m),
                                ArgumentosCalculo::de("2099", "06", "1", m, "", "1", "N", tdNone), "teste",
                                QDate(2099, 6, 30)};
        FolhaMemoria memoria(c.folhas, ctx.argumentos.chave());
        // The calculation works on the memory view and returns the changes; the database is
        // written by the next call.
        AlteracoesFolha a = CalcularFolhaNova(ctx, memoria);
        gravarAlteracoes(e.tx, e.store, a);
        // Has to follow the write: the loaded payrolls then take over the codes of the saved
        // changes and stay in step with the database for the next bond.
        aplicarCodigos(c.folhas, a);
    }
    for (const char* m : vinculos) {
        EXPECT_EQ(e.resumo(m), sozinhos[m]) << m;
        // Two empty payrolls would also compare equal, so a minimum number of rows makes sure
        // something was calculated.
        EXPECT_GE(sozinhos[m].size(), 2) << m; // the base salary and its contribution at least
    }
}

} // namespace calculador_folha_test
