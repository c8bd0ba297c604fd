// The appropriation of provisions on a database: the month's accrual of the
// thirteenth salary, January's restart, the vacation-third month that writes
// the period off, a dismissed bond, a payment above the balance, another
// operator and a rerun.

#include "calculation/Apropriacao.h"

#include "../employees/DependentesDb.h"

namespace {

using calculation::Apropriacao;
using sys::Currency;

Currency money(const char* s) { return Currency::parse(QString::fromLatin1(s)).value(); }

TEST(Apropriacao, AcquisitionPeriodHoldingTheCompetence)
{
    const QDate agosto(2015, 8, 10);
    EXPECT_EQ(calculation::CalculaPeriodoAquisitivo(agosto, "2021", "05"), "2020/2021");
    EXPECT_EQ(calculation::CalculaPeriodoAquisitivo(agosto, "2021", "09"), "2021/2022");
    EXPECT_EQ(calculation::CalculaPeriodoAquisitivo(agosto, "2021", "08"), "2021/2022");
    EXPECT_EQ(calculation::CalculaPeriodoAquisitivo(agosto, "2021", "07"), "2020/2021");
}

class ApropriacaoDb : public deptest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV) values (1, 'CLT', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
        tx.execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
                   "matching (COD_IBGE)");
        for (const char* e : {"1, 'OUTRA', 'N', 10, 1, 5, 0.5", "2, 'EM USO', 'S', 20, 2, 11, 1"})
            tx.execute(QStringLiteral(
                           "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, ENT_PADRAO, INSS_EMPRESA, RAT, PERC_PMSS, FAP, "
                           "INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, ENDERECO, NRUA, BAIRRO, CEP, "
                           "COD_IBGE, CARGO_GEST, GPS, DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, "
                           "CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, "
                           "NOMEENTCONF) values (%1, '12345678000190', '1', '1244', '582', '8411600', '1', '2', 'RUA', "
                           "'10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 30, '0000', '0000', '0000', "
                           "'0000', '0000', '0000', '0000', '0000', '0000', '0000')")
                           .arg(QString::fromLatin1(e)));
        tx.execute("update PARAMS_SYSTEM set HAB_APR = 'S'");
        deptest::evento(tx, 1, "+", "M");
        deptest::evento(tx, 2, "+", "M");
        deptest::evento(tx, 3, "+", "M");
        tx.execute("update PROVENTOS set ACUM_13SALARIO = 'S', ACUM_3FERIAS = 'S', INSS = 'S', CPROV = 'SB' where CODIGO = 1");
        tx.execute("update PROVENTOS set CPROV = 'DS' where CODIGO = 2");
        tx.execute("update PROVENTOS set CPROV = 'UT' where CODIGO = 3");
        deptest::pessoa(tx, 7, QStringLiteral("MARIA"));
        deptest::vinculo(tx, 1, QStringLiteral("0000123"), 7);   // admitted 01/02/2020
    }

    void linha(int evento, const char* cprov, const char* mes, const char* valor, const char* tipoFolha = "N",
               const char* tipoDecimo = "N", const char* base = "0")
    {
        linhaDe(QStringLiteral("0000123"), evento, cprov, mes, valor, tipoFolha, tipoDecimo, base);
    }
    void linhaDe(const QString& matricula, int evento, const char* cprov, const char* mes, const char* valor,
                 const char* tipoFolha = "N", const char* tipoDecimo = "N", const char* base = "0")
    {
        tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                   "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, "
                   "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                   "CD_CARGO, VINCULO) values (null, current_date, '2026', :MES, 'root', 7, :MAT, :EV, :CP, 'P', "
                   "'M', 'N', 1, :B, :V, 'C', :TF, :TD, '1', 1, 1, 1, 0, 0, 0, 1, 1)",
                   {{"MAT", matricula}, {"MES", mes}, {"EV", evento}, {"CP", cprov}, {"B", money(base)}, {"V", money(valor)},
                    {"TF", tipoFolha}, {"TD", tipoDecimo}});
    }

    struct Cab
    {
        Currency saldoAnt, saldo, rem;
        QString ref;
        int aprs = 0;
        Currency apr, pg, baixa;
    };
    Cab cab(const char* tipo, const char* mes)
    {
        db::Query q(tx, "select CA.SALD_ANT_APR, CA.SALD_APR, CA.REM, CA.REF, (select count(*) from APR A where "
                        "A.CD_CAB_APR = CA.CODIGO), (select first 1 VLR_APR from APR A where A.CD_CAB_APR = CA.CODIGO), "
                        "(select first 1 VLR_PG from APR A where A.CD_CAB_APR = CA.CODIGO), (select first 1 VLR_BAIXA "
                        "from APR A where A.CD_CAB_APR = CA.CODIGO) from CAB_APR CA join TP_APR TA on TA.CODIGO = "
                        "CA.CD_TP_CPR where CA.MATRICULA = '0000123' and TA.TIPO = :T and CA.ANO = '2026' and CA.MES = :M");
        q.bind("T", tipo).bind("M", mes);
        q.execute();
        EXPECT_TRUE(q.next()) << tipo << " " << mes;
        Cab c;
        auto m = [&](int i) { return q.value(i).isNull() ? Currency() : q.value(i).toCurrency(); };
        c.saldoAnt = m(0), c.saldo = m(1), c.rem = m(2);
        c.ref = q.value(3).isNull() ? QString() : q.value(3).toString();
        c.aprs = int(q.value(4).toInt());
        c.apr = m(5), c.pg = m(6), c.baixa = m(7);
        return c;
    }
    int count(const char* table) { return int(scalar(QStringLiteral("select count(*) from ") + table).toInt()); }

    // Every CAB_APR row with its APR rows, keys left out, in a fixed order.
    QStringList guardado()
    {
        db::Query q(tx, "select TA.TIPO, CA.ANO, CA.MES, CA.MATRICULA, CA.SALD_ANT_APR, CA.SALD_APR, CA.REM, CA.REF, "
                        "CA.CD_ORGAO, CA.CD_UNID_ORC, CA.CD_SETOR, CA.CD_FONTE, CA.CD_DEPTO, CA.CD_CARGO, CA.VINCULO, "
                        "A.VLR_APR, A.VLR_PG, A.VLR_BAIXA, A.TIPOFOLHA from CAB_APR CA join TP_APR TA on TA.CODIGO = "
                        "CA.CD_TP_CPR left join APR A on A.CD_CAB_APR = CA.CODIGO order by 1, 2, 3, 4, A.CODIGO");
        q.execute();
        QStringList linhas;
        while (q.next()) {
            QStringList campos;
            for (int c = 0; c < 19; ++c)
                campos << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            linhas << campos.join(QLatin1Char('|'));
        }
        return linhas;
    }

    // Rows this connection has inserted, updated or deleted so far.
    std::int64_t escritas()
    {
        db::Transaction t(att);
        const std::int64_t n =
            db::scalar(t, "select R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES from "
                          "MON$ATTACHMENTS A join MON$RECORD_STATS R on R.MON$STAT_ID = A.MON$STAT_ID where "
                          "A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                .toInt();
        t.commit();
        return n;
    }
};

TEST_F(ApropriacaoDb, ThirteenthAccruesAMonthlyTwelfthAndRestartsInJanuary)
{
    linha(1, "SB", "01", "3000.00");
    linha(1, "SB", "02", "3000.00");
    Apropriacao a(tx);
    // Another operator: nothing written.
    EXPECT_FALSE(a.Apropriar(false, "0000123", "2026", "01", "N"));
    EXPECT_EQ(count("CAB_APR"), 0);

    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "01", "N"));
    Cab jan = cab("13SA", "01");
    EXPECT_EQ(jan.saldoAnt, Currency());
    EXPECT_EQ(jan.saldo, money("250.00"));
    EXPECT_EQ(jan.rem, money("3000.00"));
    EXPECT_EQ(jan.apr, money("250.00"));
    // Employer INSS of the entity in use: 20 + 2 x 1 = 22 % of 3000 / 12.
    EXPECT_EQ(cab("13PP", "01").saldo, money("55.00"));
    EXPECT_EQ(cab("13PR", "01").saldo, Currency());     // the bond is in the general scheme
    EXPECT_EQ(cab("TRFE", "01").saldo, money("83.33"));  // a third: / 3 / 12
    EXPECT_EQ(cab("FERI", "01").ref, "2025/2026");

    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "02", "N"));
    EXPECT_EQ(cab("13SA", "02").saldoAnt, money("250.00"));
    EXPECT_EQ(cab("13SA", "02").saldo, money("500.00"));

    // A rerun edits the same rows.
    const int cabs = count("CAB_APR"), aprs = count("APR");
    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "02", "N"));
    EXPECT_EQ(count("CAB_APR"), cabs);
    EXPECT_EQ(count("APR"), aprs);
    EXPECT_EQ(cab("13SA", "02").saldo, money("500.00"));
    EXPECT_EQ(cab("13SA", "02").aprs, 1);

    // A December balance does not reach January for the thirteenth types, but does for vacation.
    EXPECT_EQ(a.GerSaldoAntApr("0000123", "2027", "01", "13SA"), Currency());
    EXPECT_EQ(a.GerSaldoAntApr("0000123", "2027", "01", "FERI"), money("500.00"));
}

TEST_F(ApropriacaoDb, APaymentAboveTheBalanceWritesOffOnlyTheBalance)
{
    linha(1, "SB", "01", "3000.00");
    linha(1, "SB", "02", "3000.00");
    linha(2, "DS", "02", "900.00", "D", "A");   // a thirteenth advance, above the 250.00 balance
    Apropriacao a(tx);
    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "01", "N"));
    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "02", "N"));
    const Cab c = cab("13SA", "02");
    EXPECT_EQ(c.pg, money("900.00"));
    EXPECT_EQ(c.baixa, money("250.00"));
    EXPECT_EQ(c.saldo, money("250.00"));   // 250 + 250 - 250
}

TEST_F(ApropriacaoDb, TheVacationThirdMonthAccruesNothingAndWritesThePeriodOff)
{
    for (const char* mes : {"01", "02"})
        linha(1, "SB", mes, "3000.00");
    linha(3, "UT", "03", "1000.00", "N", "N", "3000.00");
    linha(1, "SB", "03", "3000.00");
    tx.execute("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
               "MES_REF, TIPOFOLHA) values (1, 7, '0000123', '2025-02-01', '2026-01-31', '2026-03-01', '2026-03-30', "
               "'2026', '03', 'N')");
    Apropriacao a(tx);
    for (const char* mes : {"01", "02", "03"})
        ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", mes, "N"));
    const Cab feri = cab("FERI", "03");
    EXPECT_EQ(feri.saldoAnt, money("500.00"));
    EXPECT_EQ(feri.pg, money("3000.00"));      // the third's base settles the vacation
    EXPECT_EQ(feri.baixa, money("500.00"));
    EXPECT_EQ(feri.saldo, Currency());
    EXPECT_EQ(feri.ref, "2025/2026");
    EXPECT_EQ(cab("TRFE", "03").pg, money("1000.00"));
    EXPECT_EQ(cab("TRFE", "03").saldo, Currency());
    QString ref;
    EXPECT_EQ(a.VlrApr("0000123", "2026", "03", "FERI", {}, {}, ref), Currency());
}

TEST_F(ApropriacaoDb, ADismissedBondAccruesAndSettlesNothing)
{
    linha(1, "SB", "01", "3000.00");
    linha(1, "SB", "02", "3000.00");
    Apropriacao a(tx);
    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "01", "N"));
    tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-02-15' where MATRICULA = '0000123'");
    ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", "02", "N"));
    const Cab c = cab("13SA", "02");
    EXPECT_EQ(c.saldoAnt, money("250.00"));
    EXPECT_EQ(c.saldo, Currency());
    EXPECT_EQ(c.rem, Currency());
    EXPECT_EQ(c.pg, Currency());
    // Appropriation disabled: nothing done.
    tx.execute("update PARAMS_SYSTEM set HAB_APR = 'N'");
    EXPECT_FALSE(a.Apropriar(true, "0000123", "2026", "02", "N"));
}

// A rerun edits only what changed, and leaves the rows exactly as a first run
// over the changed pay rows writes them.
TEST_F(ApropriacaoDb, ARerunStoresWhatAFirstRunOverTheSameRowsStores)
{
    struct Caso
    {
        const char* nome;
        const char* mudanca;   // statement run between the first run and the rerun; empty: nothing changes
    };
    const Caso casos[] = {
        {"nothing changed", ""},
        {"amount changed", "update FOLHA set VL_TOTAL_PRO = 3600.05 where MES_REF = '02' and CPROV = 'SB'"},
        {"thirteenth advance paid",
         "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
         "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
         "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values (null, current_date, "
         "'2026', '02', 'root', 7, '0000123', 2, 'DS', 'P', 'M', 'N', 1, 0, 900, 'C', 'D', 'A', '1', 1, 1, 1, 0, 0, 0, "
         "1, 1)"},
        {"dismissed", "update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-02-10' where MATRICULA = '0000123'"},
        {"event no longer vacation-relevant", "update PROVENTOS set ACUM_3FERIAS = 'N' where CODIGO = 1"},
    };
    linha(1, "SB", "01", "3000.00");
    linha(1, "SB", "02", "3000.00");
    tx.commitRetaining();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Apropriacao a(tx);
        for (const char* mes : {"01", "02"})
            ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", mes, "N"));
        const QStringList antes = guardado();
        const std::int64_t escritasAntes = escritas();
        if (*c.mudanca)
            tx.execute(QString::fromLatin1(c.mudanca));
        const std::int64_t depoisDaMudanca = escritas();
        for (const char* mes : {"01", "02"})
            ASSERT_TRUE(a.Apropriar(true, "0000123", "2026", mes, "N"));
        const QString rerun = guardado().join(QLatin1Char('\n'));
        if (!*c.mudanca) {
            EXPECT_EQ(rerun, antes.join(QLatin1Char('\n')));
            EXPECT_EQ(escritas(), escritasAntes);   // nothing rewritten
        } else {
            EXPECT_GT(escritas(), depoisDaMudanca);
        }
        // The same rows written from nothing over the changed pay rows.
        tx.execute("delete from APR");
        tx.execute("delete from CAB_APR");
        Apropriacao b(tx);
        for (const char* mes : {"01", "02"})
            ASSERT_TRUE(b.Apropriar(true, "0000123", "2026", mes, "N"));
        EXPECT_EQ(rerun, guardado().join(QLatin1Char('\n')));
        tx.rollbackRetaining();
    }
}

// Over many bonds, what carregar() reads for all of them at once leads to
// exactly the rows the one-bond reads lead to, on a first run and a rerun.
TEST_F(ApropriacaoDb, ManyBondsReadAtOnceStoreWhatOneBondAtATimeStores)
{
    std::vector<QString> matriculas;
    for (int i = 0; i < 36; ++i) {
        const QString m = QStringLiteral("%1").arg(2000 + i, 7, 10, QLatin1Char('0'));
        matriculas.push_back(m);
        deptest::vinculo(tx, 100 + i, m, 7);
        const QByteArray valor = QByteArray::number(1000 + 37 * i) + ".51";
        const int caso = i % 9;
        for (const char* mes : {"01", "02", "03"})
            if (caso != 7 && !(caso == 5 && qstrcmp(mes, "02") == 0))   // none at all / none in February
                linhaDe(m, 1, "SB", mes, valor.constData());
        if (caso == 2) {   // a thirteenth advance, then the final thirteenth
            linhaDe(m, 2, "DS", "02", "900.00", "D", "A");
            linhaDe(m, 2, "DS", "03", "2500.00", "D", "F");
        } else if (caso == 3) {
            tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-02-10' where MATRICULA = :M", {{"M", m}});
        } else if (caso == 4) {   // vacation with its third in March
            linhaDe(m, 3, "UT", "03", "1000.00", "N", "N", "3000.00");
            tx.execute("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                       "ANO_REF, MES_REF, TIPOFOLHA) values (:K, 7, :M, '2025-02-01', '2026-01-31', '2026-03-01', "
                       "'2026-03-30', '2026', '03', 'N')",
                       {{"K", 100 + i}, {"M", m}});
        } else if (caso == 6) {   // another acquisition period
            tx.execute("update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2019-03-15' where MATRICULA = :M", {{"M", m}});
        } else if (caso == 8) {   // an advance above the balance
            linhaDe(m, 2, "DS", "02", "5000.00", "D", "A");
        }
    }
    tx.commitRetaining();
    // Run over the months, then March's rows change and February and March run again.
    const char* mudanca = "update FOLHA set VL_TOTAL_PRO = VL_TOTAL_PRO + 100.07 where MES_REF = '03' and "
                          "CPROV = 'SB' and MATRICULA > '0002020'";
    // In the list as well: a bond twice and one that does not exist.
    std::vector<QString> lista = matriculas;
    lista.push_back(matriculas[3]);
    lista.push_back(QStringLiteral("9999999"));
    auto rodar = [&](bool deUmaVez) {
        std::vector<bool> feitos;
        Apropriacao a(tx);
        auto mes = [&](const char* m) {
            if (deUmaVez)
                a.carregar(lista, "2026", m);
            for (const QString& mat : lista)
                feitos.push_back(a.Apropriar(true, mat, "2026", m, "N"));
        };
        for (const char* m : {"01", "02", "03"})
            mes(m);
        tx.execute(mudanca);
        for (const char* m : {"02", "03"})
            mes(m);
        QStringList r = guardado();
        tx.rollbackRetaining();
        return std::make_pair(feitos, r.join(QLatin1Char('\n')));
    };
    const auto umAUm = rodar(false);
    const auto deUmaVez = rodar(true);
    EXPECT_EQ(deUmaVez.first, umAUm.first);
    EXPECT_EQ(deUmaVez.second, umAUm.second);
    EXPECT_GT(umAUm.second.count(QLatin1Char('\n')), 36 * 3 * 5);
    // No rows at all (4 bonds, 5 runs), none in February (4 bonds, 2 runs), the unknown one.
    EXPECT_EQ(std::count(umAUm.first.begin(), umAUm.first.end(), false), 4 * 5 + 4 * 2 + 5);
}

// Read at once, the balances come from the latest earlier competence of all
// bonds: across a year, and more than ten years back; a bond missing there
// reads its own. Bond by bond and at once store the same.
TEST_F(ApropriacaoDb, EarlierBalancesReadAtOnceAcrossYearsMatchOneBondAtATime)
{
    const struct
    {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> historico;   // bond, competence 'YYYYMM'
    } casos[] = {
        {"December before and a bond only in 2014", {{"0004001", "202512"}, {"0004002", "201406"}, {"0004001", "202406"}}},
        {"only 2014", {{"0004002", "201406"}}},
    };
    const std::vector<QString> lista{QStringLiteral("0004001"), QStringLiteral("0004002"), QStringLiteral("0004003")};
    for (int i = 0; i < 3; ++i)
        deptest::vinculo(tx, 300 + i, lista[std::size_t(i)], 7);
    tx.commitRetaining();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& [m, comp] : c.historico) {
            linhaDe(QString::fromLatin1(m), 1, "SB", "07", "2400.00");
            tx.execute("update FOLHA set ANO_REF = :A, MES_REF = :M where MES_REF = '07'",
                       {{"A", QString::fromLatin1(comp).left(4)}, {"M", QString::fromLatin1(comp).mid(4)}});
            Apropriacao(tx).Apropriar(true, QString::fromLatin1(m), QString::fromLatin1(comp).left(4),
                                      QString::fromLatin1(comp).mid(4), "N");
        }
        for (const QString& m : lista)
            linhaDe(m, 1, "SB", "01", "3000.00");
        tx.commitRetaining();
        auto rodar = [&](bool deUmaVez) {
            Apropriacao a(tx);
            if (deUmaVez)
                a.carregar(lista, "2026", "01");
            for (const QString& m : lista)
                EXPECT_TRUE(a.Apropriar(true, m, "2026", "01", "N"));
            const QString r = guardado().join(QLatin1Char('\n'));
            tx.rollbackRetaining();
            return r;
        };
        const QString umAUm = rodar(false);
        EXPECT_EQ(rodar(true), umAUm);
        // The vacation balance of 2014 reaches January 2026.
        EXPECT_TRUE(umAUm.contains(QStringLiteral("FERI|2026|01|0004002|200.00"))) << umAUm.toStdString();
        tx.execute("delete from APR");
        tx.execute("delete from CAB_APR");
        tx.execute("delete from FOLHA");
        tx.commitRetaining();
    }
}

} // namespace
