#pragma once
// A rescission paid in a normal payroll, through the real calculation, on a new
// installation's shipped events and tables: the general regime, the
// installation's first payroll 2027/02, a bond of 5.000,00 admitted on
// 2019-08-12 and dismissed without cause on 2027-02-10 with the notice
// indemnified (51 days). The payroll pays the month's 1.666,67 (10 days) and
// the thirteenth's 1.250,00 (DP 416,67 + DI 833,33), and withholds INSS of
// 125,69 on the month and 93,75 on the thirteenth (219,44). Every file and
// report that splits the month from the thirteenth reads these rows back.

#include "InstalacaoNovaFixture.h"

#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"

namespace rescisao_decimo_caso {

inline const QString kMatricula = QStringLiteral("0000001");

// The figures the payroll pays and withholds, as the payslip shows them.
inline sys::Currency M(const char* v) { return *sys::Currency::parse(QString::fromLatin1(v)); }
struct Figuras
{
    sys::Currency mes = M("1666.67"), dp = M("416.67"), di = M("833.33"), decimo = M("1250.00");
    sys::Currency inssMes = M("125.69"), inssDecimo = M("93.75"), inss = M("219.44");
};

// Registers a rescission without cause of the bond, its notice indemnified, in February 2027
// (its dismissal date the bond's), and calculates it as the rescission form does; false (with
// the calculation's messages in `e.mensagens`) when the rescission is refused.
inline bool rescindir(instalacao_nova::InstalacaoNova& e, const QString& matricula)
{
    FuncaoGeral::SqlEnv env;
    db::Query q(e.tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                      "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, DATA_DESLIG, "
                      "DAT_ADMISS, '2', '2', 'N', '2027', '02' FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M "
                      "RETURNING CODIGO");
    q.bind("M", matricula);
    q.execute();
    q.next();
    const std::int64_t codigo = q.value(0).toInt();
    q.close();
    e.tx.commitRetaining();
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                              calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                              QStringLiteral("root"), &e.mensagens};
    a.hoje = [] { return QDate(2027, 2, 25); };
    leave::CalculoRescisao calculo(a, {});
    const bool ok = calculo.calcular(*leave::lerRescisao(e.tx, codigo), "2027", "02");
    e.tx.commitRetaining();
    return ok;
}

// Registers the bond, calculates February 2027 and the rescission into it; false (with the
// calculation's messages in `e.mensagens`) when the rescission is refused.
inline bool calcular(instalacao_nova::InstalacaoNova& e, calculation::Motor motor = calculation::Motor::Novo)
{
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S",
                 {{"S", QString::fromLatin1(motor == calculation::Motor::Novo ? "S" : "N")}});
    e.vinculo(kMatricula, "5000", 1, "2019-08-12");
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-02-10', COD_DESLIG = '11'");
    // The bond type pays the employer's INSS and RAT; the competence's employer rates.
    e.tx.execute("UPDATE VINCULOS SET DESC_RAT = 'S', DESC_PTR = 'S', CALC_FGTS = 'S', ALIQ_FGTS = 8 WHERE CODIGO = 1");
    e.tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS, PM_FUND_RESERVA) "
                 "VALUES ('2027', '02', 1, 2, 20, 0, 0) MATCHING (ANO, MES)");
    e.folhaNormal({kMatricula}, "2027", "02", motor);
    return rescindir(e, kMatricula);
}

// The amount of the bond's February rows of a category (credits or debits).
inline sys::Currency soma(instalacao_nova::InstalacaoNova& e, const char* cprov)
{
    return db::scalar(e.tx, "SELECT COALESCE(SUM(COALESCE(VL_TOTAL_PRO, 0) + COALESCE(VL_TOTAL_DSP, 0)), 0) FROM FOLHA "
                            "WHERE MATRICULA = :M AND ANO_REF = '2027' AND MES_REF = '02' AND TIPOFOLHA = 'N' "
                            "AND CPROV = :C",
                      {{"M", kMatricula}, {"C", QString::fromLatin1(cprov)}})
        .toCurrency();
}

} // namespace rescisao_decimo_caso
