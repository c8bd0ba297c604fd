// Field 23 of the rescission term in an installation's first month: the month
// before the dismissal is one the database does not hold, so the remuneration
// printed is the one the rescission read for it, the bond's first month held
// (its base salary at the whole month, the rescission's items left out), as
// the calculation said; on a new database's shipped events and tables.

#include "../calculation/InstalacaoNovaFixture.h"

#include "calculation/MesesAnteriores.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"
#include "leave/TermoRescisaoTRCT.h"

namespace trct_primeiro_mes {

using instalacao_nova::InstalacaoNova;
using sys::Currency;

TEST(TRCTPrimeiroMes, FieldTwentyThreeIsTheMonthTheRescissionSupplied)
{
    InstalacaoNova e;
    FuncaoGeral::SqlEnv env;
    e.vinculo("0000001", "6000", 1, "2020-03-01");
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-01-20', COD_DESLIG = '11'");
    // The installation's first payroll: January 2027, the dismissal's month.
    e.folhaNormal({"0000001"}, "2027", "01", calculation::Motor::Novo);
    db::Query q(e.tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                      "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, DATA_DESLIG, "
                      "DAT_ADMISS, '2', '2', 'N', '2027', '01' FROM VINCULOS_FUNCIONARIO RETURNING CODIGO");
    q.execute();
    q.next();
    const std::int64_t codigo = q.value(0).toInt();
    q.close();
    e.tx.commitRetaining();
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                              calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                              QStringLiteral("root"), &e.mensagens};
    a.hoje = [] { return QDate(2027, 1, 25); };
    e.mensagens.textos.clear();
    leave::CalculoRescisao calculo(a, {});
    ASSERT_TRUE(calculo.calcular(*leave::lerRescisao(e.tx, codigo), "2027", "01"))
        << e.mensagens.textos.join('|').toStdString();
    // The calculation read December 2026 as January's remuneration.
    EXPECT_EQ(e.mensagens.textos.filter(calculation::mensagemMesesSupridos("202701")).size(), 1)
        << e.mensagens.textos.join('|').toStdString();

    leave::ParametrosTRCT p;
    p.matricula = QStringLiteral("0000001");
    p.ano = QStringLiteral("2027");
    p.mes = QStringLiteral("01");
    const std::optional<leave::LeituraTRCT> in = leave::lerTRCT(e.tx, p);
    ASSERT_TRUE(in.has_value());
    // January's balance is 20 days (4.000,00); the month supplied is the whole 6.000,00 salary,
    // without the notice, the thirteenth and the vacation the rescission pays.
    EXPECT_EQ(db::scalar(e.tx, "SELECT VL_TOTAL_PRO FROM FOLHA WHERE CPROV = 'SB'").toCurrency(),
              *Currency::parse(QStringLiteral("4000")));
    const leave::RegistroTRCT r = leave::montarRegistroTRCT(*in);
    EXPECT_EQ(r.remAnt, *Currency::parse(QStringLiteral("6000")));
}

} // namespace trct_primeiro_mes
