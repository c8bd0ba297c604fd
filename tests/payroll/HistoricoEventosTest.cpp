// The payroll's copy of the event flags (PROVENTOS_HISTORICOS): written by the
// calculation run, completed by the closing and frozen by it, so that a closed
// payroll's payslips keep the bases it was paid with when an event's flags change.

#include "FolhaSintetica.h"

#include "calculation/CalculoFolha.h"
#include "data/FuncaoGeral.h"
#include "data/HistoricoEventos.h"
#include "payroll/Fechamento.h"
#include "payslips/FigurasContraCheque.h"

#include <QTemporaryDir>

#include <map>

using namespace folhasintetica;

namespace {

class HistoricoEventosTest : public FolhaSintetica
{
protected:
    QTemporaryDir temp;

    bool fechar()
    {
        payroll::ParametrosFechamento p{"2024", "05", "N", {}, false, temp.path()};
        return payroll::Fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, p, calcular()).executar({}).fechada;
    }
    void recalcular()
    {
        payroll::FiltroRecalculo f;
        f.tipo = "N";
        f.escolhas.vinculos = {1, 2, 3, 4};
        calcular()({"2024", "05", "N", calculation::tdNone}, payroll::selecionarRecalculo(tx, f).vinculos, {});
        tx.commitRetaining();
    }
    // Every bond's payslip bases of 2024/05 "inss|irrf|pm", read afresh.
    std::map<QString, QString> bases()
    {
        payslips::FigurasContraCheque figuras(tx);
        std::map<QString, QString> r;
        db::Query q(tx, "SELECT MATRICULA, VINCULO, FIXAR_BASE_PM, BASE_PM FROM VINCULOS_FUNCIONARIO");
        q.execute();
        while (q.next()) {
            const payslips::BasesContraCheque b = figuras.bases(
                "2024", "05", "N", q.value(0).toString().trimmed(), q.value(1).toInt(),
                q.value(2).isNull() ? QString() : q.value(2).toString(),
                q.value(3).isNull() ? sys::Currency() : q.value(3).toCurrency());
            r[q.value(0).toString().trimmed()] = b.inss.toString(2) + '|' + b.irrf.toString(2) + '|' + b.pm.toString(2);
        }
        return r;
    }
    // Every bond's credits minus debits of the rows whose event carries INSS now.
    std::map<QString, QString> somaInssAtual()
    {
        std::map<QString, QString> r;
        db::Query q(tx, "SELECT V.MATRICULA, COALESCE(SUM(IIF(P.INSS = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - "
                        "COALESCE(F.VL_TOTAL_DSP, 0), 0)), 0) FROM VINCULOS_FUNCIONARIO V LEFT JOIN FOLHA F "
                        "ON F.MATRICULA = V.MATRICULA AND F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' "
                        "LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO GROUP BY V.MATRICULA");
        q.execute();
        while (q.next())
            r[q.value(0).toString().trimmed()] = q.value(1).toCurrency().toString(2);
        return r;
    }
    QString linhas(const QString& sql)
    {
        db::Query q(tx, sql);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r.join(u',');
    }
    // One bond's calculation, as the maintenance form's "Calcular" runs it.
    void calcularVinculo(const QString& matricula)
    {
        db::Query v(tx, "SELECT CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M");
        v.bind("M", matricula).execute();
        ASSERT_TRUE(v.next());
        const QString pessoa = v.value(0).toString(), nivel = v.value(1).isNull() ? QString() : v.value(1).toString(),
                      cargo = v.value(2).toString();
        v.close();
        const calculation::ConfiguracaoCalculo conf = calculation::lerConfiguracaoCalculo(tx);
        calculation::PayRowStore store(tx);
        calculation::ContextoCalculo c{FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, store, conf, "ANA",
                                       QDate(2024, 5, 31), sink};
        calculation::EscolherCalculo(calculation::motoresDoPrograma(), c)
            ->Calcula("2024", "05", pessoa, matricula, nivel, cargo, "N", calculation::tdNone);
        tx.commitRetaining();
    }
    // The own scheme's base of a bond: "payslip|guide|PM row", the payslip's
    // figure, the GPM guide's view and the base the PM row was computed on.
    QString basesPm(const QString& matricula)
    {
        payslips::FigurasContraCheque figuras(tx);
        const QString folha = "SELECT %1 FROM FOLHA WHERE MATRICULA = '" + matricula
            + "' AND ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' AND CPROV = 'PM'";
        return figuras.bases("2024", "05", "N", matricula, 2, "N", sys::Currency()).pm.toString(2) + '|'
            + escalar("SELECT CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(18, 2)) FROM VIEW_DADOS_GPM WHERE MATRICULA = '"
                      + matricula + "' AND ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' AND TIPO = 'BASE_PM'")
            + '|' + escalar(folha.arg("SUM(BASE_PM)"));
    }
    QString copiaDiferente()
    {
        return escalar("SELECT COUNT(*) FROM PROVENTOS_HISTORICOS H JOIN PROVENTOS P ON P.CODIGO = H.CD_PROVENTO "
                       "WHERE H.ANO_REF = '2024' AND H.MES_REF = '05' AND H.TIPOFOLHA = 'N' AND "
                       "(H.INSS IS DISTINCT FROM P.INSS OR H.IR IS DISTINCT FROM P.IR OR H.AC_PMSS IS DISTINCT FROM "
                       "P.AC_PMSS OR H.ACUM_LIQUIDO IS DISTINCT FROM P.ACUM_LIQUIDO OR H.MEDIA13 IS DISTINCT FROM P.MEDIA13)");
    }
};

TEST_F(HistoricoEventosTest, AClosedPayrollsPayslipsKeepTheBasesItWasPaidWith)
{
    // The run left one row per event with pay rows, with the flags as they stand.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM PROVENTOS_HISTORICOS WHERE ANO_REF = '2024' AND MES_REF = '05' "
                      "AND TIPOFOLHA = 'N'"),
              escalar("SELECT COUNT(DISTINCT CD_PROVENTO) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' "
                      "AND TIPOFOLHA = 'N'"));
    EXPECT_EQ(copiaDiferente(), "0");
    ASSERT_TRUE(fechar());

    // After calculation and closing, each payslip's INSS base is the sum of the flagged rows.
    const std::map<QString, QString> antes = bases();
    const std::map<QString, QString> somas = somaInssAtual();
    ASSERT_EQ(antes.size(), std::size_t(vinculos));
    int comBase = 0;
    for (const auto& [matricula, b] : antes) {
        EXPECT_EQ(b.section(u'|', 0, 0), somas.at(matricula)) << matricula.toStdString();
        if (b.section(u'|', 0, 0) != QLatin1String("0.00"))
            ++comBase;
    }
    EXPECT_GT(comBase, vinculos / 2);

    // The base salary's event stops counting for INSS and IRRF after the closing:
    // the closed payroll's payslips do not change, and a run leaves its copy alone.
    const QString sb = escalar("SELECT FIRST 1 CD_PROVENTO FROM FOLHA WHERE CPROV = 'SB' AND ANO_REF = '2024'");
    tx.execute("UPDATE PROVENTOS SET INSS = 'N', IR = 'N' WHERE CODIGO = :C", {{"C", sb.toInt()}});
    tx.commitRetaining();
    EXPECT_EQ(bases(), antes);
    EXPECT_EQ(data::atualizarHistoricoEventos(tx, "2024", "05", u'N'), 0);
    EXPECT_EQ(copiaDiferente(), "1");

    // Reopened, the payroll's next run takes the flags as they stand now.
    ASSERT_TRUE(payroll::reabrirFolha(tx, "2024", "05", "N", {}));
    recalcular();
    EXPECT_EQ(copiaDiferente(), "0");
    const std::map<QString, QString> depois = bases();
    const std::map<QString, QString> somasDepois = somaInssAtual();
    for (const auto& [matricula, b] : depois)
        EXPECT_EQ(b.section(u'|', 0, 0), somasDepois.at(matricula)) << matricula.toStdString();
    EXPECT_NE(depois, antes);
}

TEST_F(HistoricoEventosTest, TheClosingCompletesTheCopyWithoutChangingItsRows)
{
    // An event added by hand after the run, and a flag changed since the run.
    const QString sb = escalar("SELECT FIRST 1 CD_PROVENTO FROM FOLHA WHERE CPROV = 'SB' AND ANO_REF = '2024'");
    const QString outro = escalar(QStringLiteral("SELECT FIRST 1 CODIGO FROM PROVENTOS WHERE CODIGO NOT IN (SELECT "
                                                 "CD_PROVENTO FROM FOLHA) AND CODIGO <> %1 ORDER BY CODIGO")
                                      .arg(sb));
    tx.execute("DELETE FROM PROVENTOS_HISTORICOS WHERE CD_PROVENTO = :C", {{"C", sb.toInt()}});
    tx.execute("UPDATE PROVENTOS SET ACUM_LIQUIDO = IIF(ACUM_LIQUIDO = 'S', 'N', 'S') WHERE CODIGO <> :C",
               {{"C", sb.toInt()}});
    tx.commitRetaining();
    const QString todas = "SELECT CD_PROVENTO || ACUM_LIQUIDO FROM PROVENTOS_HISTORICOS WHERE CD_PROVENTO <> " + sb
        + " ORDER BY CD_PROVENTO";
    const QString copia = linhas(todas);
    ASSERT_FALSE(copia.isEmpty());
    ASSERT_TRUE(fechar());
    // The missing event came with its flags; the others kept theirs.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM PROVENTOS_HISTORICOS H JOIN PROVENTOS P ON P.CODIGO = H.CD_PROVENTO "
                      "WHERE H.CD_PROVENTO = " + sb + " AND H.INSS = P.INSS AND H.ACUM_LIQUIDO = P.ACUM_LIQUIDO"),
              "1");
    EXPECT_EQ(linhas(todas), copia);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM PROVENTOS_HISTORICOS WHERE CD_PROVENTO = " + outro), "0");
}

TEST_F(HistoricoEventosTest, OneBondsCalculationBringsThePayrollsFlagsToThoseItUsed)
{
    // An own-scheme bond whose base is its flagged sum.
    const QString m = escalar("SELECT FIRST 1 VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN VINCULOS V ON V.CODIGO = "
                              "VF.VINCULO WHERE V.REG_PREV = '2' AND VF.PINSS = 'N' AND VF.FIXAR_BASE_PM IS DISTINCT "
                              "FROM 'S' AND VF.APOSENTADO IS DISTINCT FROM 'S' ORDER BY VF.MATRICULA");
    ASSERT_NE(m, "null");
    const QString sb = escalar("SELECT FIRST 1 CD_PROVENTO FROM FOLHA WHERE CPROV = 'SB' AND ANO_REF = '2024'");
    const QString marcaSb = "SELECT AC_PMSS FROM PROVENTOS_HISTORICOS WHERE ANO_REF = '2024' AND MES_REF = '05' "
                            "AND TIPOFOLHA = 'N' AND CD_PROVENTO = " + sb;
    const QString salario = escalar("SELECT VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = '" + m
                                    + "' AND ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' AND CPROV = 'SB'");

    // The month computed with the base salary outside the own scheme's base (the scheme at 14 %).
    tx.execute("UPDATE PROVENTOS SET VALOR = 14 WHERE CPROV = 'PM'");
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'N' WHERE CODIGO = :C", {{"C", sb.toInt()}});
    tx.commitRetaining();
    recalcular();
    ASSERT_EQ(escalar(marcaSb), "N");
    const QString antes = basesPm(m);

    // The clerk ticks the own scheme on the base salary and calculates the bond:
    // the payslip, the GPM guide and the PM row read the same base, the salary's included.
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE CODIGO = :C", {{"C", sb.toInt()}});
    tx.commitRetaining();
    calcularVinculo(m);
    EXPECT_EQ(escalar(marcaSb), "S");
    const QString depois = basesPm(m);
    const QStringList b = depois.split(u'|');
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0], b[1]) << depois.toStdString();
    EXPECT_EQ(b[1], b[2]) << depois.toStdString();
    EXPECT_EQ(*sys::Currency::parse(b[1]) - *sys::Currency::parse(antes.section(u'|', 1, 1)),
              *sys::Currency::parse(salario))
        << antes.toStdString() << " -> " << depois.toStdString();
    // The deduction the payslip prints is 14 % of that base.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '" + m + "' AND ANO_REF = '2024' AND MES_REF = '05' "
                      "AND TIPOFOLHA = 'N' AND CPROV = 'PM' AND VL_TOTAL_DSP = CAST(" + b[1] + " * 14 / 100 AS "
                      "NUMERIC(18, 2))"),
              "1");

    // Closed, the payroll keeps its copy whatever a bond's calculation uses.
    ASSERT_TRUE(fechar());
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'N' WHERE CODIGO = :C", {{"C", sb.toInt()}});
    tx.commitRetaining();
    calcularVinculo(m);
    EXPECT_EQ(escalar(marcaSb), "S");
    EXPECT_EQ(basesPm(m).section(u'|', 0, 1), depois.section(u'|', 0, 1));
}

} // namespace
