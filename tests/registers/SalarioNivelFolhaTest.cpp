// Carrying a salary level's salary into the latest normal payroll and
// computing the level's bonds again with the older engine.

#include "../calculation/EntidadeCarga.h"
#include "calculation/UCalculosFolha.h"
#include "registers/SalarioNivelFolha.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace registers;

namespace {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// The older engine as built, with each call recorded; `falharNa` makes the
// call of that number raise after the real one ran.
struct MotorGravado : calculation::CalculoFolha
{
    std::unique_ptr<calculation::CalculoFolha> real;
    QStringList& chamadas;
    int falharNa;
    MotorGravado(calculation::ContextoCalculo& c, QStringList& ch, int f)
        : real(calculation::criarUCalculosFolha(c)), chamadas(ch), falharNa(f)
    {
    }
    void Calcula(const QString& ano, const QString& mes, const QString& cd_funciona, const QString& matricula,
                 const QString& NIVSAL, const QString& cd_cargo, const QString& sTipoFolha,
                 calculation::TTipoDecimo TipoDecimo) override
    {
        real->Calcula(ano, mes, cd_funciona, matricula, NIVSAL, cd_cargo, sTipoFolha, TipoDecimo);
        chamadas << QStringList{ano, mes, cd_funciona, matricula, NIVSAL, cd_cargo, sTipoFolha,
                                QString::number(TipoDecimo)}
                        .join('|');
        if (chamadas.size() == falharNa)
            throw std::runtime_error("falha");
    }
};

// The loads' entity with three bonds on level 8 (salary 3,000.00), each with
// an SB row (3,000.00) in six competences, the latest normal one 11/2024.
// Bond 0000003 leaves the level.
struct SalarioNivel : ::testing::Test
{
    calctest::EntidadeCarga e{3};
    Mensagens sink;
    FuncaoGeral::SqlEnv env;
    QStringList perguntas, chamadas, status;
    bool resposta = true;
    int falharNa = 0;
    std::unique_ptr<AmbienteSalarioNivel> amb;

    void SetUp() override
    {
        e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                     "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', BASE_PMSS13 = 'N', SALARIO_FAMILIA = '01', SALBASE = '03'");
        e.tx.execute("UPDATE PROVENTOS SET NOME = 'Vencimento', ATIVO = 'S', ORDEM = '001', VALOR_FIXO = 'N' "
                     "WHERE CODIGO = 1");
        e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_NIVSAL = NULL WHERE MATRICULA = '0000003'");
        e.tx.execute("UPDATE NIVEL_SALARIO SET SALARIO = 4000 WHERE CODIGO = 8");
        e.tx.commitRetaining();
        amb.reset(new AmbienteSalarioNivel{FuncaoGeral::DbCtx{e.tx, env, nullptr, nullptr}, {}, "operador",
                                           QDate(2024, 11, 20), sink, {}, {}, {}, {}});
        amb->antigo = [this](calculation::ContextoCalculo& c) -> std::unique_ptr<calculation::CalculoFolha> {
            return std::make_unique<MotorGravado>(c, chamadas, falharNa);
        };
        amb->perguntar = [this](const QString& t) {
            perguntas << t;
            return resposta;
        };
        amb->abrirStatus = [this](int total) { status << QStringLiteral("abre %1").arg(total); };
        amb->avancarStatus = [this](int n, int total) { status << QStringLiteral("%1 de %2").arg(n).arg(total); };
        amb->fecharStatus = [this] { status << QStringLiteral("fecha"); };
    }

    // The SB rows of a bond in a competence as "BASE_CALCULO|VL_TOTAL_PRO", by CODIGO.
    QStringList sb(const char* mat, const char* comp = "202411")
    {
        QStringList r;
        db::Query q(e.tx, "SELECT BASE_CALCULO, VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = :M AND CPROV = 'SB' "
                          "AND ANO_REF || MES_REF = :C AND TIPOFOLHA = 'N' ORDER BY CODIGO");
        q.bind("M", QString::fromLatin1(mat)).bind("C", QString::fromLatin1(comp)).execute();
        while (q.next())
            r << q.value(0).toCurrency().toString(2) + '|' + q.value(1).toCurrency().toString(2);
        return r;
    }
    // Every pay row, to compare before and after.
    QStringList folha()
    {
        QStringList r;
        db::Query q(e.tx, "SELECT CODIGO, MATRICULA, ANO_REF || MES_REF, CPROV, QUANTIDADE, BASE_CALCULO, "
                          "VL_TOTAL_PRO FROM FOLHA ORDER BY CODIGO");
        q.execute();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << q.value(i).toString();
            r << c.join('|');
        }
        return r;
    }
    void segundaLinhaSb(const char* mat, const char* decimo = "N")
    {
        e.tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                     "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                     "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                     "VINCULO) VALUES ('2024-11-30', '2024', '11', 't', 1, :MAT, 1, 'SB', 'P', 'M', 'N', 30, 100, 100, "
                     "'C', 'N', :D, '1', 1, 1, 1, 1, 1, 1, 1, 1)",
                     {{"MAT", QString::fromLatin1(mat)}, {"D", QString::fromLatin1(decimo)}});
        e.tx.commitRetaining();
    }
};

} // namespace

TEST_F(SalarioNivel, NothingWhenTheBaseSalaryIsNotTheLevelsOrTheAnswerIsNo)
{
    const QStringList antes = folha();
    for (const char* salbase : {"01", "02", "3", ""}) {
        e.tx.execute("UPDATE PARAMS_SYSTEM SET SALBASE = :S", {{"S", QString::fromLatin1(salbase)}});
        EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::NaoSeAplica) << salbase;
    }
    EXPECT_TRUE(perguntas.isEmpty());

    e.tx.execute("UPDATE PARAMS_SYSTEM SET SALBASE = '03'");
    resposta = false;
    EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::Recusado);
    EXPECT_EQ(perguntas, QStringList{kMsgReajustarSalarios});
    EXPECT_EQ(folha(), antes);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(sink.textos.isEmpty());
}

TEST_F(SalarioNivel, ClosedCompetenceIsLeftAloneAndSaysSo)
{
    const QStringList antes = folha();
    e.tx.execute("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA) VALUES ('2024', '11', 'N')");
    EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::FolhaFechada);
    EXPECT_EQ(sink.textos, QStringList{kMsgFolhaFechadaSalarioNivel.arg("11/2024")});
    EXPECT_EQ(folha(), antes);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(status.isEmpty());

    // Closed for another payroll type only: the normal one is carried.
    e.tx.execute("UPDATE FP_GERADA SET TIPOFOLHA = 'C'");
    EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::Feito);
    EXPECT_EQ(sb("0000001"), QStringList{"5100.00|5100.00"});
}

TEST_F(SalarioNivel, LevelsBondsUpdatedAndComputedTwice)
{
    // Bond 2's row was typed in (ACAO 'D'): the engine keeps its base, so the
    // level's salary written into it shows.
    e.tx.execute("UPDATE FOLHA SET ACAO = 'D' WHERE MATRICULA = '0000002' AND ANO_REF = '2024' AND MES_REF = '11'");
    e.tx.commitRetaining();
    const QStringList outraCompetencia = sb("0000001", "202405");
    const QStringList foraDoNivel = sb("0000003");
    EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::Feito);
    EXPECT_EQ(perguntas, QStringList{kMsgReajustarSalarios});
    // By hand: the level's 4,000.00 less its 15% salary complement (3,400.00),
    // in proportion to the bond's 150 of the level's 100 hours: 5,100.00.
    EXPECT_EQ(sb("0000001"), QStringList{"5100.00|5100.00"});
    EXPECT_EQ(sb("0000002").first().section('|', 0, 0), "4000.00");
    EXPECT_EQ(sb("0000001", "202405"), outraCompetencia);
    EXPECT_EQ(sb("0000003"), foraDoNivel);
    EXPECT_EQ(chamadas, (QStringList{"2024|11|1|0000001|8|1|N|0", "2024|11|1|0000001|8|1|N|0",
                                     "2024|11|2|0000002|8|1|N|0", "2024|11|2|0000002|8|1|N|0"}));
    EXPECT_EQ(status, (QStringList{"abre 2", "1 de 2", "2 de 2", "fecha"}));
    // Committed: a rollback keeps it.
    e.tx.rollbackRetaining();
    EXPECT_EQ(sb("0000002").first().section('|', 0, 0), "4000.00");
}

TEST_F(SalarioNivel, BondWithTwoBaseSalaryRowsRunsTwice)
{
    // Typed-in rows (ACAO 'D') keep their base: the salary written shows.
    segundaLinhaSb("0000001");
    e.tx.execute("UPDATE FOLHA SET ACAO = 'D' WHERE MATRICULA = '0000001' AND ANO_REF = '2024' AND MES_REF = '11'");
    e.tx.commitRetaining();
    EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::Feito);
    // Both selections update the first row; the bond is computed four times.
    const QStringList linhas = sb("0000001");
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas.at(0).section('|', 0, 0), "4000.00");
    EXPECT_EQ(linhas.at(1).section('|', 0, 0), "100.00");
    EXPECT_EQ(sb("0000002"), QStringList{"5100.00|5100.00"});
    EXPECT_EQ(chamadas.filter("|0000001|").size(), 4);
    EXPECT_EQ(chamadas.filter("|0000002|").size(), 2);
    EXPECT_EQ(status, (QStringList{"abre 3", "1 de 3", "2 de 3", "3 de 3", "fecha"}));
}

TEST_F(SalarioNivel, ThirteenthCodeOfTheSelectedRow)
{
    const struct
    {
        const char* letra;
        calculation::TTipoDecimo codigo;
    } casos[] = {{"F", calculation::tdFinal},
                 {"A", calculation::tdAdiantamento},
                 {"R", calculation::tdNone},
                 {"N", calculation::tdNone}};
    for (const auto& c : casos) {
        e.tx.execute("UPDATE FOLHA SET TIPODECIMO = :D WHERE MATRICULA = '0000002'", {{"D", QString::fromLatin1(c.letra)}});
        e.tx.commitRetaining();
        chamadas.clear();
        EXPECT_EQ(CarregarSalarioNivel(*amb, 8), ResultadoSalarioNivel::Feito) << c.letra;
        const QStringList dele = chamadas.filter("|0000002|");
        ASSERT_EQ(dele.size(), 2) << c.letra;
        EXPECT_EQ(dele.first().section('|', 7, 7), QString::number(c.codigo)) << c.letra;
    }
}

TEST_F(SalarioNivel, FailureLeavesNothingWritten)
{
    const QStringList antes = folha();
    falharNa = 3;   // the first call of the second bond
    EXPECT_THROW(CarregarSalarioNivel(*amb, 8), std::runtime_error);
    EXPECT_EQ(folha(), antes);
    EXPECT_EQ(status.last(), "fecha");
}
