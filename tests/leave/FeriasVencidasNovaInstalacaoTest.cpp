// A rescission with "Férias Vencidas" on a database as a new installation has
// it: the events it ships (base salary, the rescission categories, INSS and
// income tax), not typed by the test, through either engine.

#include "../calculation/MotorFixture.h"

#include "leave/CalculoRescisao.h"
#include "leave/TermoRescisaoTRCT.h"

#include <gtest/gtest.h>

namespace ferias_vencidas_nova_instalacao_test {

using calctest::M;

// Runs a whole dismissal through the real database and checks the money by hand-worked figures.
// SetUp writes the entity's structure; dispensado adds a bond, its base-salary lines and a
// rescission row; ambiente packs what the calculation needs; folha reads the resulting January
// lines back. All of them share the one open transaction tx, and codigo carries the new
// rescission's key from dispensado to the test. The order matters: choose the engine, create the
// bond, calculate, and only then read the payroll and the termination form.
class FeriasVencidasNovaInstalacao : public ::testing::Test
{
protected:
    // Declared ahead of att and tx because members are destroyed in reverse order: the transaction
    // and the attachment go before the database they use.
    testsupport::TestDatabase files;   // the events as shipped
    db::Attachment att;
    db::Transaction tx;
    calctest::MensagensGravadas sink;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        // Every row from here to VINCULOS has code 1, the literal that dispensado writes in the
        // bond's and the payroll lines' reference columns. Changing a code here means changing it
        // there too.
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Orgao', '01', '01')");
        tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 1, '01', '01')");
        tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'Fonte')");
        tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'Depto')");
        tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'Sede')");
        tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'Setor', 1, '001', 'N', 'S')");
        tx.execute("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (1, 'Lotacao', 1)");
        // The salary of 3000 equals the BASE_CALCULO and VL_TOTAL_PRO that dispensado gives the
        // payroll lines; the expected figures all derive from it.
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "VALUES (1, 'Cargo', 'C', 3000, '1', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV) VALUES (1, 'CLT', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
        // Commits but keeps the transaction open, so dispensado and the test go on using tx
        // without starting it again.
        tx.commitRetaining();
    }

    // A bond admitted 02/01/2025, dismissed without cause on 31/01/2027, with
    // the shipped base salary in December 2026 and January 2027.
    QString dispensado(int n)
    {
        // Pads to seven digits, so 1 gives "0000001". A new n for each run keeps the lines of one
        // engine apart from those of the other, since folha selects by this number.
        const QString mat = QString::number(n).rightJustified(7, QLatin1Char('0'));
        tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
                   "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, DATA_DESLIG, COD_DESLIG, "
                   "ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                   "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, "
                   "INO_TETO_MAX, INFSEFIP, NIVEL, SAL_PROP_CH, OPT_PM) VALUES (:MAT, :P, 1, 1, 1, 1, 1, 1, 1, 1, "
                   "200, 40, '2025-01-02', '2027-01-31', '11', 'S', 'S', '001', '1', '1', 'S', '00', 'N', 'N', 'N', "
                   "'N', 'N', 'N', 'N', 'S', '1', 'N', 'N')",
                   {{"MAT", mat}, {"P", n}});
        // The event's code and OPERACAO come from the shipped PROVENTOS row, and MIN settles on
        // one event should several have CPROV 'SB'. With no such event the SELECT yields no row
        // and nothing is inserted. "202612" splits into year "2026" and month "12".
        for (const char* comp : {"202612", "202701"})
            tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                       "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                       "CD_CARGO, VINCULO) SELECT '2026-12-01', :ANO, :MES, 'teste', :P, :MAT, CODIGO, CPROV, 'P', "
                       "OPERACAO, 'S', 30, 3000, 3000, 'C', 'N', 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1 FROM PROVENTOS "
                       "WHERE CODIGO = (SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = 'SB')",
                       {{"ANO", QString::fromLatin1(comp).left(4)}, {"MES", QString::fromLatin1(comp).mid(4)},
                        {"P", n}, {"MAT", mat}});
        // The admission and dismissal dates repeat those of the bond and must be changed together
        // with them. FERIAS_VENCIDAS 'S' is the tick under test, and RETURNING hands back the
        // generated key.
        db::Query q(tx, QStringLiteral(
                            "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                            "FERIAS_VENCIDAS, ANO_REF, MES_REF) VALUES (GEN_ID(GEN_RESCISAO_ID, 1), :M, '2027-01-31', "
                            "'2025-01-02', '2', '2', 'S', '2027', '01') RETURNING CODIGO"));
        q.bind("M", mat).execute();
        q.next();
        codigo = q.value(0).toInt();
        q.close();
        tx.commitRetaining();
        return mat;
    }

    // The result points to the fixture's sink, so it must not outlive the test; messages of the
    // calculation are then found in sink.textos.
    leave::AmbienteRescisao ambiente()
    {
        leave::AmbienteRescisao a{FuncaoGeral::DbCtx{tx, env}, {}, QStringLiteral("ADMIN"), &sink};
        // Both factories are supplied, so the test switches engines through CALCULOS_NOVOS alone.
        a.motores = calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha};
        // Fixes today as the dismissal day, so that the result does not depend on when the test
        // runs.
        a.hoje = [] { return QDate(2027, 1, 31); };
        return a;
    }

    // Loads January 2027 only, which leaves out the December line dispensado wrote. The rows are a
    // snapshot, so call it after calcular.
    std::vector<calculation::PayRow> folha(const QString& mat)
    {
        calculation::PayRowStore store(tx);
        return store.load({mat, QStringLiteral("2027"), QStringLiteral("01"), QLatin1Char('N')});
    }

    // Overwritten by each call of dispensado; read it before the next one.
    std::int64_t codigo = 0;
};

// Admitted 02/01/2025, dismissed without cause on 31/01/2027, notice of 36 days
// indemnified, "Férias Vencidas" ticked, 3.000,00: the period 02/01/2025 to
// 01/01/2026 in double (its concession period ended on 01/01/2027: 6.000,00,
// third 2.000,00), the period 02/01/2026 to 01/01/2027 due in full (3.000,00,
// third 1.000,00), the current period's month and the notice's twelfth
// proportional (2/12, 500,00, third 166,67), 30 days of salary, the notice
// 3.600,00.
TEST_F(FeriasVencidasNovaInstalacao, FiguresWorkedByHandWithEitherEngine)
{
    int n = 0;
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        // Precedes dispensado, whose commitRetaining also commits this setting.
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
        const QString mat = dispensado(++n);
        // Leaves only the current engine's messages to be printed if calcular fails.
        sink.textos.clear();
        const std::optional<leave::RescisaoCalculo> r = leave::lerRescisao(tx, codigo);
        ASSERT_TRUE(r && r->feriasVencidas);
        leave::CalculoRescisao calculo(ambiente(), {});
        ASSERT_TRUE(calculo.calcular(*r, "2027", "01")) << sink.textos.join('|').toStdString();

        const auto jan = folha(mat);
        // Adds up the lines of one category, optionally only those with a given quantity. FI needs
        // that filter because its lines for the different periods differ by quantity: 24, 12 or 1.
        // A line without a value counts as zero.
        auto soma = [&](const char* cprov, std::optional<int> quantidade = std::nullopt) {
            sys::Currency t;
            for (const calculation::PayRow& l : calctest::MotorFixture::de(jan, cprov))
                if (!quantidade || l.quantidade == sys::Currency::fromUnits(*quantidade))
                    t += l.vlTotalPro.value_or(sys::Currency());
            return t;
        };
        // Quantities count twelfths of 3.000,00, that is 250,00 each: 24 x 250,00 = 6.000,00, and
        // 12 x 250,00 = 3.000,00 below.
        EXPECT_EQ(soma("FI", 24), M("6000"));                  // the first period, in double
        EXPECT_EQ(soma("FI", 12), M("3000"));                  // the second period
        // Two twelfths of 250,00. Only their sum is checked here; the split between them is
        // checked on the form, in ferInd and ferPro.
        EXPECT_EQ(soma("FP") + soma("FI", 1), M("500"));        // 2/12 with the notice
        EXPECT_EQ(soma("TP"), M("3166.67"));                    // 2.000,00 + 1.000,00 + 166,67
        EXPECT_EQ(soma("SB"), M("3000"));
        // One day is 3.000,00 / 30 = 100,00, and 36 days make 3.600,00. The 36 are 30 days plus 3
        // for each of the two full years of service.
        EXPECT_EQ(soma("AV"), M("3600"));
        const auto av = calctest::MotorFixture::de(jan, "AV");
        // Must stop the test when there is no line, as front() on an empty list is undefined.
        ASSERT_EQ(av.size(), 1u);
        EXPECT_EQ(av.front().quantidade, M("36"));
        const auto leitura = leave::lerTRCT(tx, {mat, "2027", "01", {}, {}, {}, {}});
        ASSERT_TRUE(leitura.has_value());
        const leave::RegistroTRCT trct = leave::montarRegistroTRCT(*leitura);
        // 66.1 and 66.2, each period its field, oldest first; no vacation pay of the month (FE).
        QStringList campos66;
        // Joins dates, the double mark and the amount in one string, so the list comparison below
        // checks the number and order of periods as well as their content.
        for (const leave::FeriasVencidasPeriodo& f : trct.ferVencidas)
            campos66 << leave::textoPeriodoFeriasVencidas(f) + u'|' + f.valor.toString(2);
        EXPECT_EQ(campos66, (QStringList{"02/01/2025 a 01/01/2026 (em dobro)|6000.00",
                                         "02/01/2026 a 01/01/2027|3000.00"}));
        EXPECT_EQ(trct.fer, M("0"));
        EXPECT_EQ(trct.ferInd, M("250"));    // 71
        EXPECT_EQ(trct.ferPro, M("250"));    // 65
        EXPECT_EQ(trct.ferTer, M("3166.67"));
        EXPECT_EQ(trct.aviPre, M("3600"));
    }
}

} // namespace ferias_vencidas_nova_instalacao_test
