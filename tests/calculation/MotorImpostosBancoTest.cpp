// The tax routines' outside signatures on a real database: the loads read
// once for the competence, answering for every bond with the values worked
// out by hand beside each case.

#include "EntidadeCarga.h"
#include "calculation/ImpostosMotor.h"

#include "../employees/DependentesDb.h"

#include <gtest/gtest.h>

namespace motor_impostos_banco_test {

using namespace calculation;
using sys::Currency;

namespace {

Currency M(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// Three bonds of the loads' entity (own scheme, 3,000.00 of base salary in 05/2024); the
// person 1 holds bonds 0000001 and 0000003. The published INSS table of 01/2024 and
// income-tax table of 02/2024.
struct MotorBanco : calctest::EntidadeCarga, ::testing::Test
{
    MotorBanco() : EntidadeCarga(3)
    {
        const char* const inss[][3] = {{"0", "1412.00", "7.5"},
                                       {"1412.01", "2666.68", "9"},
                                       {"2666.69", "4000.03", "12"},
                                       {"4000.04", "7786.02", "14"},
                                       {"7786.03", "9999999.99", "14"}};
        for (const auto& f : inss)
            tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                       "VALUES (:MIN, :MAX, :P, 908.86, '2024', '01')",
                       {{"MIN", f[0]}, {"MAX", f[1]}, {"P", f[2]}});
        tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) "
                   "VALUES (9001, '02', '2024', 189.59, 1903.98)");
        const char* const irrf[][4] = {{"0", "2259.20", "0", "0"},
                                       {"2259.21", "2826.65", "7.5", "169.44"},
                                       {"2826.66", "3751.05", "15", "381.44"},
                                       {"3751.06", "4664.68", "22.5", "662.77"},
                                       {"4664.69", "9999999.99", "27.5", "896.00"}};
        int codigo = 9001;
        for (const auto& f : irrf)
            tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                       "VALUES (:C, 9001, :MIN, :MAX, :A, :D)",
                       {{"C", codigo++}, {"MIN", f[0]}, {"MAX", f[1]}, {"A", f[2]}, {"D", f[3]}});
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 1 WHERE MATRICULA = '0000003'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PINSS = 'N'");
        // Person 1: two children of the income tax, born 2015; a child of the allowance only
        // whose 14th birthday falls in 05/2024; an adult of neither.
        for (const char* nasc : {"2015-03-01", "2015-08-01"}) {
            deptest::dependente(tx, 1, QStringLiteral("FILHO"), QDate::fromString(QString::fromLatin1(nasc), Qt::ISODate));
            tx.execute("UPDATE DEPENDENTES SET IRRF = 'S' WHERE DAT_NASC = :D", {{"D", QDate::fromString(QString::fromLatin1(nasc), Qt::ISODate)}});
        }
        deptest::dependente(tx, 1, QStringLiteral("CATORZE"), QDate(2010, 5, 20));
        deptest::dependente(tx, 1, QStringLiteral("ADULTO"), QDate(1990, 1, 1), "N");
        deptest::pessoa(tx, 1, QStringLiteral("PESSOA UM"));
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1959-05-01' WHERE MATRICULA = 1");
        tx.commitRetaining();
    }
};

TEST_F(MotorBanco, DependentesEFaixasDaCompetencia)
{
    MotorImpostos m(tx);
    EXPECT_EQ(m.NumDepend("1", "05", "2024", "S"), 2);
    // The allowance counts the month of the 14th birthday (05/2024) and not the month after.
    EXPECT_EQ(m.NumDepend("1", "05", "2024", "N"), 3);
    EXPECT_EQ(m.NumDepend("1", "06", "2024", "N"), 2);
    EXPECT_EQ(m.NumDepend("2", "05", "2024", "S"), 0);
    const QHash<std::int64_t, int> todos = m.NumDependCompetencia("05", "2024", "N");
    EXPECT_EQ(todos.value(1), 3);
    EXPECT_FALSE(todos.contains(2));

    struct Faixa
    {
        const char* base;
        const char* taxa;
    };
    // The effective rates of the progressive contribution (amount / base x 100, three places):
    // 1,412.01 gives 105.9009; 2,666.68 gives 105.90 + 1,254.68 x 9 % = 218.8212; 2,666.69 adds
    // 0.01 x 12 %; 7,786.02 gives 908.8618.
    for (const Faixa& f : {Faixa{"1412.00", "7.5"}, Faixa{"1412.01", "7.5"}, Faixa{"2666.68", "8.206"},
                           Faixa{"2666.69", "8.206"}, Faixa{"7786.02", "11.673"}})
        EXPECT_EQ(m.FaixaInss("05", "2024", "0000001", "N", M(f.base)), M(f.taxa)) << f.base;
    EXPECT_EQ(m.TetoMaximoINSS("2024", "05"), M("908.86"));
    // 5,000.00 - 550.00 - 189.59 = 4,260.41, 22.5 % = 958.59225 - 662.77 = 295.82225 -> 295.8222 (half even).
    EXPECT_EQ(m.CalculaIRRF_Autonomo("2024", "05", 1, M("5000"), M("550"), QDate()), M("295.8222"));
}

TEST_F(MotorBanco, DeducoesDoContrachequeNoPrimeiroVinculo)
{
    struct Caso
    {
        const char* ajuste;    // applied before the loads
        const char* matricula;
        const char* esperado;
    };
    // Each case keeps the changes of the cases before it.
    const Caso casos[] = {
        // On the person's first bond with rows, 2 x 189.59 = 379.18 give way to the simplified
        // discount of 564.80 (no legal-deduction rows); nothing on the other.
        {"", "0000001", "564.80"},
        {"", "0000003", "0"},
        // Retired and 65 on 01/06/2024 (born 01/05/1959): 564.80 + 1,903.98 = 2,468.78.
        {"UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'S' WHERE MATRICULA = '0000001'", "0000001", "2468.78"},
        // Born 02/06/1959: 64 on 01/06/2024, no retiree's portion.
        {"UPDATE FUNCIONARIO SET DATANASC = '1959-06-02' WHERE MATRICULA = 1", "0000001", "564.80"},
        // The other bond taxes the gross of both without deducting: neither shows deductions.
        {"UPDATE VINCULOS_FUNCIONARIO SET IRRF_BRUTO_2VINCULOS = 'S', DEDUZIR_IR_OUTROVINC = 'N' "
         "WHERE MATRICULA = '0000003'", "0000001", "0"},
    };
    for (const Caso& c : casos) {
        if (*c.ajuste) {
            tx.execute(QString::fromLatin1(c.ajuste));
            tx.commitRetaining();
        }
        MotorImpostos m(tx);
        FuncaoGeral::MotorBases& bases = m;
        EXPECT_EQ(bases.DeducoesIRRF("1", c.matricula, "05", "N", "2024"), M(c.esperado)) << c.ajuste << " " << c.matricula;
    }
}

TEST_F(MotorBanco, BaseDaPrevidenciaPropria)
{
    // Events 1 (base salary) and 3 enter the base; a debit of event 3 is subtracted, a credit of
    // event 2 and the complementary payroll's rows are not counted.
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE CODIGO IN (1, 3)");
    const char* linhas[][5] = {{"3", "", "250.55", "N", "0000002"},
                               {"2", "700", "", "N", "0000002"},
                               {"1", "999", "", "C", "0000002"}};
    for (const auto& l : linhas)
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                   "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                   "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                   "CD_CARGO, VINCULO) VALUES ('2024-05-31', '2024', '05', 'teste', 2, :MAT, :EV, 'CS', 'P', 'M', 'N', "
                   "1, 0, :PRO, :DSP, 'C', :TF, 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1)",
                   {{"MAT", l[4]}, {"EV", QString::fromLatin1(l[0]).toInt()},
                    {"PRO", *l[1] ? db::Value(M(l[1])) : db::Value()},
                    {"DSP", *l[2] ? db::Value(M(l[2])) : db::Value()}, {"TF", l[3]}});
    tx.commitRetaining();
    MotorImpostos m(tx);
    FuncaoGeral::MotorBases& bases = m;
    // 3,000.00 - 250.55 = 2,749.45.
    EXPECT_EQ(bases.BaseCalculoPMSS("0000002", "05", "2024", "N", 0), M("2749.45"));
    // The complementary payroll: 999.00 alone.
    EXPECT_EQ(bases.BaseCalculoPMSS("0000002", "05", "2024", "C", 0), M("999.00"));
    // A bond that pays the INSS has no own-scheme base.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PINSS = 'S' WHERE MATRICULA = '0000002'");
    tx.commitRetaining();
    MotorImpostos outro(tx);
    EXPECT_EQ(static_cast<FuncaoGeral::MotorBases&>(outro).BaseCalculoPMSS("0000002", "05", "2024", "N", 0), Currency());
}

TEST_F(MotorBanco, UmaCargaParaTodosOsVinculos)
{
    MotorImpostos m(tx);
    FuncaoGeral::MotorBases& bases = m;
    att.clearStatementCache();
    const std::uint64_t antes = att.prepareCount();
    bases.DeducoesIRRF("1", "0000001", "05", "N", "2024");
    const std::uint64_t primeiro = att.prepareCount() - antes;
    EXPECT_GT(primeiro, 0u);
    // Every other bond and routine of the competence is answered from what was read.
    for (const char* mat : {"0000001", "0000002", "0000003"}) {
        bases.DeducoesIRRF("1", mat, "05", "N", "2024");
        bases.BaseCalculoPMSS(mat, "05", "2024", "N", 0);
    }
    m.NumDepend("1", "05", "2024", "S");
    m.FaixaInss("05", "2024", "0000002", "N", M("2000"));
    EXPECT_EQ(att.prepareCount() - antes, primeiro);
}


// Six bonds of four persons for the bases answered a block of persons at a time:
// person 1 holds 0000001 and 0000003, both taxed over the person's gross;
// person 4 holds 0000004 and 0000006, the latter taxed over the gross (so 0000004
// has no base of its own); 0000002 pays the INSS; 0000005 has a fixed base.
struct MotorLote : calctest::EntidadeCarga, ::testing::Test
{
    MotorLote() : EntidadeCarga(6)
    {
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 1 WHERE MATRICULA = '0000003'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 4 WHERE MATRICULA = '0000006'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PINSS = IIF(MATRICULA = '0000002', 'S', 'N')");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET INSS_BRUTO_2VINCULOS = 'S' "
                   "WHERE MATRICULA IN ('0000001', '0000003', '0000006')");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET FIXAR_BASE_PM = 'S', BASE_PM = 1234.56 WHERE MATRICULA = '0000005'");
        tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE CODIGO IN (1, 3)");
        // On the complementary payroll 0000006 has only a row outside the own scheme, which
        // still takes 0000004's base to it.
        const char* linhas[][5] = {{"3", "", "250.55", "0000003", "N"}, {"3", "80.10", "", "0000003", "N"},
                                   {"2", "700", "", "0000006", "C"}, {"1", "500", "", "0000004", "C"}};
        for (const auto& l : linhas)
            linha(l[3], QString::fromLatin1(l[0]).toInt(), l[1], l[2], l[4]);
        tx.commitRetaining();
    }

    // A pay row of the bond (empty amounts null).
    void linha(const char* matricula, int evento, const char* pro, const char* dsp, const char* tipoFolha,
               const char* mes = "05")
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                   "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                   "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                   "CD_DEPTO, CD_CARGO, VINCULO) VALUES ('2024-05-31', '2024', :MES, 'teste', 1, :MAT, :EV, 'CS', "
                   "'P', 'M', 'N', 1, 0, :PRO, :DSP, 'C', :TF, 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1)",
                   {{"MAT", matricula}, {"TF", tipoFolha}, {"EV", evento}, {"MES", mes},
                    {"PRO", *pro ? db::Value(M(pro)) : db::Value()}, {"DSP", *dsp ? db::Value(M(dsp)) : db::Value()}});
    }

    // Runs the engine's batch over `pedidos` (in person order) into `obtido`; the statements it ran.
    static int emLote(MotorImpostos& m, const QStringList& competencias,
                      const std::vector<data::PedidoBasePropria>& pedidos, QHash<QStringList, Currency>& obtido)
    {
        size_t i = 0;
        return m.basesPropriasEmLote(
            competencias,
            [&](data::PedidoBasePropria& p) {
                if (i == pedidos.size())
                    return false;
                p = pedidos[i++];
                return true;
            },
            [&](const data::PedidoBasePropria& p, Currency base) { obtido.insert(p.chave, base); });
    }
};

TEST_F(MotorLote, BasesEmBlocosDePessoasIguaisAsDeCadaVinculo)
{
    // Every bond in person order, on the normal payroll and on one with no rows, and one
    // final 13th that the 13th's routine answers.
    const std::pair<int, const char*> vinculos[] = {{1, "0000001"}, {1, "0000003"}, {2, "0000002"},
                                                     {4, "0000004"}, {4, "0000006"}, {5, "0000005"}};
    std::vector<data::PedidoBasePropria> pedidos;
    for (const auto& [pessoa, mat] : vinculos)
        for (const char* tipo : {"N", "C"})
            pedidos.push_back({pessoa, QString::fromLatin1(mat), QStringLiteral("2024"), QStringLiteral("05"),
                               QString::fromLatin1(tipo), 0, false, {QString::fromLatin1(mat), QString::fromLatin1(tipo)}});
    pedidos.push_back({1, QStringLiteral("0000001"), QStringLiteral("2024"), QStringLiteral("05"), QStringLiteral("D"), 2,
                       true, {QStringLiteral("0000001"), QStringLiteral("D")}});

    MotorImpostos referencia(tx);
    QHash<QStringList, Currency> esperado;
    for (const data::PedidoBasePropria& p : pedidos)
        esperado.insert(p.chave, p.decimo13
                                     ? referencia.BaseCalculoPMSS13(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo)
                                     : referencia.BaseCalculoPMSS(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo));
    // The person's gross over both own-scheme bonds; nothing for the bond whose other bond
    // takes the gross, nor for the one paying the INSS; the fixed base as it is.
    EXPECT_EQ(esperado.value({"0000001", "N"}), M("5829.55"));
    EXPECT_EQ(esperado.value({"0000003", "N"}), M("5829.55"));
    EXPECT_EQ(esperado.value({"0000004", "N"}), Currency());
    EXPECT_EQ(esperado.value({"0000006", "N"}), M("6000.00"));
    EXPECT_EQ(esperado.value({"0000002", "N"}), Currency());
    EXPECT_EQ(esperado.value({"0000005", "N"}), M("1234.56"));
    EXPECT_EQ(esperado.value({"0000004", "C"}), Currency());
    EXPECT_EQ(esperado.value({"0000006", "C"}), M("500.00"));

    std::vector<int> comandos;
    for (int bloco : {1, 2, 1000}) {
        MotorImpostos m(tx);
        m.definirPessoasPorBloco(bloco);
        QHash<QStringList, Currency> obtido;
        comandos.push_back(emLote(m, {QStringLiteral("202405")}, pedidos, obtido));
        EXPECT_EQ(obtido, esperado) << "blocks of " << bloco << " persons";
    }
    // The same statements whatever the block.
    EXPECT_EQ(comandos.front(), comandos.back());
    EXPECT_EQ(comandos[1], comandos.back());

    // A second run over the competence (the organs after the sectors) reads nothing again.
    MotorImpostos m(tx);
    QHash<QStringList, Currency> obtido;
    const auto rodar = [&] { return emLote(m, {QStringLiteral("202405")}, pedidos, obtido); };
    EXPECT_GT(rodar(), 0);
    obtido.clear();
    EXPECT_EQ(rodar(), 0);
    EXPECT_EQ(obtido, esperado);
}

TEST_F(MotorLote, BasesDeDuasCompetenciasIguaisAsDeCadaVinculo)
{
    // April rows added to the generated ones: several own-scheme rows of one bond summed,
    // and a row outside the own scheme of a bond taxed over the gross (which takes its
    // person's other bond's base); both competences answered in one run.
    linha("0000001", 1, "1000", "", "N", "04");
    linha("0000001", 3, "200.50", "10.25", "N", "04");
    linha("0000003", 3, "", "30", "N", "04");
    linha("0000006", 2, "70", "", "N", "04");
    linha("0000004", 1, "400", "", "N", "04");
    linha("0000005", 1, "100", "", "N", "04");
    tx.commitRetaining();
    const std::pair<int, const char*> vinculos[] = {{1, "0000001"}, {1, "0000003"}, {2, "0000002"},
                                                     {4, "0000004"}, {4, "0000006"}, {5, "0000005"}};
    std::vector<data::PedidoBasePropria> pedidos;
    for (const auto& [pessoa, mat] : vinculos)
        for (const char* mes : {"04", "05"})
            for (const char* tipo : {"N", "C"})
                pedidos.push_back({pessoa, QString::fromLatin1(mat), QStringLiteral("2024"), QString::fromLatin1(mes),
                                   QString::fromLatin1(tipo), 0, false,
                                   {QString::fromLatin1(mat), QString::fromLatin1(mes), QString::fromLatin1(tipo)}});
    MotorImpostos referencia(tx);
    QHash<QStringList, Currency> esperado;
    for (const data::PedidoBasePropria& p : pedidos)
        esperado.insert(p.chave, referencia.BaseCalculoPMSS(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo));
    EXPECT_EQ(esperado.value({"0000001", "04", "N"}), M("7160.25"));
    EXPECT_EQ(esperado.value({"0000004", "04", "N"}), Currency());
    EXPECT_EQ(esperado.value({"0000006", "04", "N"}), M("6400.00"));

    for (int bloco : {1, 1000}) {
        MotorImpostos m(tx);
        m.definirPessoasPorBloco(bloco);
        QHash<QStringList, Currency> obtido;
        emLote(m, {QStringLiteral("202404"), QStringLiteral("202405")}, pedidos, obtido);
        EXPECT_EQ(obtido, esperado) << "blocks of " << bloco << " persons";
    }
}

} // namespace

} // namespace motor_impostos_banco_test
