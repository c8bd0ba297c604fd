// Carrying a new normal month forward over a small synthetic entity: which
// items recur and how, the complementary items, the vacation-advance credits
// with their discount, the leave flags, the list's order and a cancel.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "calculation/NovoMesNormal.h"
#include "data/AppErrors.h"

#include <gtest/gtest.h>

namespace {

using calculation::NovoMesNormal;
using entidade::Perfil;

class NovoMesNormalTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 40;   // normal month 2024/05
        entidade::gerar(tx, p);
        tx.execute("DELETE FROM AFASTAMENTO");
        tx.commitRetaining();
    }

    calculation::ParametrosNovoMes parametros(bool compAnt = false, bool compl_ = false)
    {
        calculation::ParametrosNovoMes p;
        p.ano = "2024";
        p.mes = "06";
        p.anoAnt = "2024";
        p.mesAnt = "05";
        p.transfCompAnt = compAnt;
        p.transfCompl = compl_;
        p.usuario = "ANA";
        p.hoje = QDate(2024, 6, 3);
        return p;
    }

    // A row of a bond's payroll, with the structure codes of the bond.
    void linha(int v, const char* ano, const char* mes, char tipoFolha, int evento, const char* cprov, char tipoProv,
               const char* qtd, db::Value pro = {}, db::Value dsp = {}, const char* acao = "C")
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) SELECT '2024-05-31', :A, :M, 'X', CD_FUNCIONA, MATRICULA, :E, :CP, :TP, 'M', 'N', :Q, 10, "
                   ":PRO, :DSP, :AC, :TF, 'N', '1', ORGAO, CD_UNID_ORC, SETOR, LOTACAO, FONTE, DEPARTAMENTO, CARGO, "
                   "VINCULO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MAT",
                   {{"A", ano}, {"M", mes}, {"E", evento}, {"CP", cprov}, {"TP", QString(QChar::fromLatin1(tipoProv))},
                    {"Q", QString::fromLatin1(qtd)}, {"PRO", pro}, {"DSP", dsp}, {"AC", acao},
                    {"TF", QString(QChar::fromLatin1(tipoFolha))}, {"MAT", Perfil::matricula(v)}});
    }
    void conceder(int v, int evento, const char* fixo)
    {
        tx.execute("INSERT INTO CONCESSAO_ITENS (CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, FIXO) VALUES (:E, :P, "
                   ":MAT, :F)",
                   {{"E", evento}, {"P", Perfil::pessoa(v)}, {"MAT", Perfil::matricula(v)}, {"F", fixo}});
    }
    // "evento:quantidade:acao" of a bond's new normal rows, by event.
    std::string novas(int v)
    {
        db::Query q(tx, "SELECT CD_PROVENTO, QUANTIDADE, ACAO FROM FOLHA WHERE MATRICULA = :MAT AND ANO_REF = '2024' "
                        "AND MES_REF = '06' AND TIPOFOLHA = 'N' ORDER BY CD_PROVENTO, CODIGO");
        q.bind("MAT", Perfil::matricula(v)).execute();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toCurrency().toString(),
                                                                          q.value(2).toString());
        return out.join(' ').toStdString();
    }
};

TEST_F(NovoMesNormalTest, CarriesTheGrantedItemsAndRemovesWhatMustNotRecur)
{
    tx.execute("UPDATE FOLHA SET QUANTIDADE = 20 WHERE MATRICULA = '0000001' AND CPROV = 'SB'");
    // Bond 2: an item of May that is not granted, and an own-pension row typed by an operator.
    linha(2, "2024", "05", 'N', entidade::evGratificacao, "PD", 'P', "1");
    linha(2, "2024", "05", 'N', entidade::evPrevidencia, "PM", 'D', "1", {}, sys::Currency::fromUnits(50), "D");
    conceder(2, entidade::evPrevidencia, "S");
    // Bond 4: a fixed-value PD item not fixed in its grant.
    tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
               "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, TIPO, OPERACAO, "
               "FIXO, VALOR_FIXO) VALUES (16, 'AUXILIO', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'N', "
               "'N', '1', '+', 'M', 'N', 'S')");
    linha(4, "2024", "05", 'N', 16, "PD", 'P', "3");
    conceder(4, 16, "N");
    // Bond 5: no rows in May, its latest normal month is March.
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000005'");
    linha(5, "2024", "03", 'N', entidade::evSalarioBase, "SB", 'P', "15");
    linha(5, "2024", "04", 'C', entidade::evSalarioBase, "SB", 'P', "15");
    tx.commitRetaining();

    NovoMesNormal n(tx, parametros());
    const auto lista = n.executar();
    EXPECT_EQ(lista.size(), 40u);

    const struct { int v; const char* esperado; } casos[] = {
        {1, "1:30.0000:C"},                            // base salary restarts at 30 days
        {2, "1:30.0000:C 9:1.0000:C"},                 // ungranted item left out; typed PM calculated again
        {3, "1:30.0000:C 2:1.0000:C"},                 // fixed credit carried
        {4, "1:30.0000:C 5:5.0000:C"},                 // fixed-value PD not fixed in the grant: removed
        {5, "1:30.0000:C"},                            // from its own latest normal month
        {6, "1:30.0000:C 2:1.0000:C"},                 // overtime not fixed in the grant: removed
        {12, "1:30.0000:C 2:1.0000:C 5:13.0000:C 6:3.0000:C"},   // overtime fixed in the grant: kept
        {14, "1:30.0000:C 3:2.0000:C"},                // instalments: 3 left, carried as 2
        {28, "1:30.0000:C 3:4.0000:C 5:9.0000:C"},     // instalments: 5 carried as 4
        {35, "1:30.0000:C"},                           // the last instalment was paid: removed
        {36, "1:30.0000:C 2:1.0000:C 4:10.0000:C 5:17.0000:C 6:7.0000:C"},   // loan: 11 left, carried as 10
    };
    for (const auto& c : casos)
        EXPECT_EQ(novas(c.v), c.esperado) << "bond " << c.v;

    // The carried rows take the bond's current structure and the new competence.
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                             "WHERE F.ANO_REF = '2024' AND F.MES_REF = '06' AND (F.CD_ORGAO <> VF.ORGAO OR F.CD_SETOR <> "
                             "VF.SETOR OR F.DAT_GERAR <> '2024-06-03' OR F.TIPODECIMO <> 'N')").toInt(), 0);
    EXPECT_EQ(db::scalar(tx, "SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");

    // The calculation's list: every bond with rows, in the list's order.
    const auto calc = n.vinculosACalcular(lista);
    ASSERT_EQ(calc.size(), 40u);
    EXPECT_EQ(calc.front().matricula, lista.front().matricula);
    EXPECT_EQ(calc.back().matricula, lista.back().matricula);
    EXPECT_EQ(calc.front().tipoDecimo, QLatin1Char('N'));
}

TEST_F(NovoMesNormalTest, ComplementaryItemsOnceAndVacationCreditsWithTheirDiscount)
{
    // Bond 3 (gratification in May's normal payroll): the same event in May's
    // complementary payroll, and a granted item present in both C and O.
    linha(3, "2024", "05", 'C', entidade::evGratificacao, "PD", 'P', "1");
    linha(3, "2024", "05", 'C', entidade::evAnuenio, "AE", 'P', "4");
    linha(3, "2024", "05", 'O', entidade::evAnuenio, "AE", 'P', "4");
    conceder(3, entidade::evAnuenio, "S");
    // Bond 8: its vacation advance of June: vacation (not carried), one third, a deduction.
    linha(8, "2024", "06", 'F', entidade::evFerias, "FE", 'P', "30", sys::Currency::fromUnits(300));
    linha(8, "2024", "06", 'F', entidade::evTercoFerias, "UT", 'P', "1.5", sys::Currency::fromUnits(100));
    linha(8, "2024", "06", 'F', entidade::evInss, "IN", 'D', "1", {}, sys::Currency::fromUnits(10));
    // A credit whose event may not repeat and which the new month has already: counted in the net, not copied.
    linha(8, "2024", "06", 'F', entidade::evSalarioBase, "SB", 'P', "30", sys::Currency::fromUnits(50));
    tx.commitRetaining();

    NovoMesNormal n(tx, parametros(true, true));
    n.executar();
    EXPECT_EQ(novas(3), "1:30.0000:C 2:1.0000:C 5:4.0000:C");

    db::Query q(tx, "SELECT CD_PROVENTO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, TIPOPROV, USUARIO, "
                    "TIPO_CALCULO, CPROV FROM FOLHA WHERE MATRICULA = '0000008' AND ANO_REF = '2024' AND MES_REF = '06' "
                    "AND TIPOFOLHA = 'N' AND CD_PROVENTO IN (11, 13) ORDER BY CD_PROVENTO");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CD_PROVENTO").toInt(), entidade::evDescFerias);
    EXPECT_EQ(q.value("BASE_CALCULO").toCurrency(), sys::Currency::fromUnits(440));   // 300 + 100 + 50 - 10
    EXPECT_TRUE(q.value("VL_TOTAL_PRO").isNull());
    EXPECT_EQ(q.value("VL_TOTAL_DSP").toCurrency(), sys::Currency::fromUnits(440));
    EXPECT_EQ(q.value("QUANTIDADE").toCurrency(), sys::Currency::fromUnits(1));
    EXPECT_EQ(q.value("TIPOPROV").toString(), "D");
    EXPECT_EQ(q.value("TIPO_CALCULO").toString(), "1");
    EXPECT_EQ(q.value("USUARIO").toString(), "ANA");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CD_PROVENTO").toInt(), entidade::evTercoFerias);
    EXPECT_EQ(q.value("QUANTIDADE").toCurrency(), sys::Currency::fromUnits(2));        // 1.5 as a whole number
    EXPECT_EQ(q.value("VL_TOTAL_PRO").toCurrency(), sys::Currency::fromUnits(100));    // in its own column
    EXPECT_TRUE(q.value("VL_TOTAL_DSP").isNull());
    EXPECT_EQ(q.value("CPROV").toString(), "UT");
    EXPECT_FALSE(q.next());
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' AND TIPOFOLHA = 'N' "
                             "AND CPROV = 'DF'").toInt(), 1);
    EXPECT_EQ(novas(8), "1:30.0000:C 5:9.0000:C 11:1.0000:C 13:2.0000:C");   // one base salary
}

TEST_F(NovoMesNormalTest, ComplementaryItemsFromEachBondsOwnLatestPayrollsNeverRepeatANormalItem)
{
    // Bond 35: its last instalment (May's normal payroll) is paid, and May's
    // complementary payroll has the same event: neither comes back.
    linha(35, "2024", "05", 'C', entidade::evParcela, "PD", 'D', "4");
    // Bond 6: overtime not granted as fixed (left out) in May's normal payroll and in April's complementary one.
    linha(6, "2024", "04", 'C', entidade::evHoraExtra, "HE", 'P', "2");
    // Bond 5: no rows in May; its latest normal payroll is March, its latest
    // complementary one April, with its base salary again and a granted gratification.
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000005'");
    linha(5, "2024", "03", 'N', entidade::evSalarioBase, "SB", 'P', "15");
    linha(5, "2024", "04", 'C', entidade::evSalarioBase, "SB", 'P', "15");
    linha(5, "2024", "04", 'C', entidade::evGratificacao, "PD", 'P', "1");
    conceder(5, entidade::evGratificacao, "S");
    tx.commitRetaining();

    NovoMesNormal n(tx, parametros(false, true));
    n.executar();
    const struct { int v; const char* esperado; } casos[] = {
        {35, "1:30.0000:C"},
        {6, "1:30.0000:C 2:1.0000:C"},
        {5, "1:30.0000:C 2:1.0000:C"},
        {14, "1:30.0000:C 3:2.0000:C"},   // no complementary payroll: as before
    };
    for (const auto& c : casos)
        EXPECT_EQ(novas(c.v), c.esperado) << "bond " << c.v;
}

TEST_F(NovoMesNormalTest, LeaveFlags)
{
    tx.execute("UPDATE PARAMS_SYSTEM SET INS_EVE_LIC_MED = 'S', DESAVITAR_LM_XD = 'S'");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N'");
    const struct { int v; const char* cod; const char* fim; const char* inst; } afast[] = {
        {9, "04", "2024-05-31", "N"},    // last day of May under 04: not back
        {11, "04", "2024-06-10", "N"},   // the 10th of June: back, whatever the code
        {13, "08", "2024-05-31", "N"},   // last day of May under 08: back
        {15, "15", "2024-05-20", "S"},   // paid by the institute, ended in May: leaves
        {17, "15", "2024-06-30", "S"},   // ends on June's last day: neither
    };
    for (const auto& a : afast)
        tx.execute("INSERT INTO AFASTAMENTO (CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
                   "PAG_INST) VALUES (:P, :MAT, :C, 'X', '2024-01-01', :F, :I)",
                   {{"P", Perfil::pessoa(a.v)}, {"MAT", Perfil::matricula(a.v)}, {"C", a.cod}, {"F", a.fim},
                    {"I", a.inst}});
    NovoMesNormal n(tx, parametros());
    EXPECT_EQ(n.retornosDeAfastamento(), 2);
    EXPECT_EQ(n.saidasParaAfastamento(), 1);
    db::Query q(tx, "SELECT LIST(MATRICULA || PROCESSA || ATIVO, ' ') FROM (SELECT MATRICULA, PROCESSA, ATIVO FROM "
                    "VINCULOS_FUNCIONARIO WHERE MATRICULA IN ('0000009', '0000011', '0000013', '0000015', '0000017') "
                    "ORDER BY MATRICULA)");
    q.execute();
    q.next();
    EXPECT_EQ(q.value(0).toString().toStdString(), "0000009NS 0000011SS 0000013SS 0000015NN 0000017NS");
}

TEST_F(NovoMesNormalTest, ListOrderAndCancel)
{
    NovoMesNormal n(tx, parametros(true));
    const auto lista = n.listaVinculos();
    ASSERT_EQ(lista.size(), 40u);
    // The bonds of persons with two bonds last.
    QStringList ultimos;
    for (std::size_t i = lista.size() - 8; i < lista.size(); ++i)
        ultimos << lista[i].matricula;
    EXPECT_EQ(ultimos.join(' ').toStdString(), "0000009 0000010 0000019 0000020 0000029 0000030 0000039 0000040");

    EXPECT_THROW(n.executar([](int pos, int) { return pos < 3; }), data::Abort);
    tx.rollbackRetaining();
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06'").toInt(), 0);
    EXPECT_TRUE(db::scalar(tx, "SELECT COMP_ABERTA FROM PARAMS_SYSTEM").isNull());
}

} // namespace
