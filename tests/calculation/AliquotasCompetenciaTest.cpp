// What the opening of a competence records before the hand-over: the month's
// employer rates (copied forward, or the entity's on the very first month) and
// the open competence that the report filters start on.

#include "TestDatabase.h"

#include "calculation/AberturaCompetencia.h"
#include "calculation/AliquotasCompetencia.h"

#include <gtest/gtest.h>

namespace {

using calculation::OrigemAliquotas;

class AliquotasCompetencia : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
    }

    // The entity in use with its rates as typed on its form.
    void entidade(const char* fap)
    {
        tx.execute(QStringLiteral(
                       "INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
                       "PORTE, ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, "
                       "PERC_OUTRAS_INSS, PERC_PMSS, PM_FUND_RESERVA, ENT_PADRAO, DIA_COMERC, COD_CONVBB_PG, "
                       "NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, "
                       "NOMEENTASSIS, NOMEENTCONF) VALUES (1, 'MUNICIPIO', '12345678000190', '1', '1244', '582', "
                       "'8411600', '1', '2', 'RUA', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, %1, "
                       "20, 5.8, 14, 2.5, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
                       "'0000', '0000')")
                       .arg(QString::fromLatin1(fap)));
    }

    void linha(const char* ano, const char* mes, const char* fap, const char* pmss)
    {
        tx.execute(QStringLiteral("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, "
                                  "PERC_PMSS, PM_FUND_RESERVA) VALUES ('%1', '%2', %3, 3, 22, 4.5, %4, 1.5)")
                       .arg(QString::fromLatin1(ano), QString::fromLatin1(mes), QString::fromLatin1(fap),
                            QString::fromLatin1(pmss)));
    }

    // The competence's row as "FAP|RAT|INSS|OUTRAS|PMSS|RESERVA" (empty for a null), or "" without one.
    QString taxas(const char* ano, const char* mes)
    {
        db::Query q(tx, QStringLiteral("SELECT FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, PM_FUND_RESERVA "
                                       "FROM FAP_COMPETENCIA WHERE ANO = :A AND MES = :M"));
        q.bind("A", QString::fromLatin1(ano)).bind("M", QString::fromLatin1(mes)).execute();
        if (!q.next())
            return {};
        QStringList r;
        for (int i = 0; i < 6; ++i)
            r << (q.value(i).isNull() ? QString() : q.value(i).toCurrency().toString(4));
        return r.join(QLatin1Char('|'));
    }

    QString compAberta()
    {
        return db::scalar(tx, QStringLiteral("SELECT COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
    }
};

TEST_F(AliquotasCompetencia, TheFirstRowStartsFromTheEntitysRatesAndLaterMonthsCarryTheLatestRowForward)
{
    entidade("1.05");
    auto r = calculation::prepararAliquotasPatronais(tx, "2026", "12");
    EXPECT_EQ(r.origem, OrigemAliquotas::Entidade);
    // FAP, RAT, the entity's INSS, other entities, own scheme and its reserve fund.
    EXPECT_EQ(taxas("2026", "12"), "1.0500|2.0000|20.0000|5.8000|14.0000|2.5000");

    // The operator changes the own scheme's rate for December; January carries the change.
    tx.execute("UPDATE FAP_COMPETENCIA SET PERC_PMSS = 22 WHERE ANO = '2026' AND MES = '12'");
    r = calculation::prepararAliquotasPatronais(tx, "2027", "01");
    EXPECT_EQ(r.origem, OrigemAliquotas::Copiada);
    EXPECT_EQ(r.de, "202612");
    EXPECT_EQ(taxas("2027", "01"), "1.0500|2.0000|20.0000|5.8000|22.0000|2.5000");

    // A month that has its row keeps it as typed.
    tx.execute("UPDATE FAP_COMPETENCIA SET FAP = 0.9 WHERE ANO = '2027' AND MES = '01'");
    r = calculation::prepararAliquotasPatronais(tx, "2027", "01");
    EXPECT_EQ(r.origem, OrigemAliquotas::Existente);
    EXPECT_EQ(taxas("2027", "01"), "0.9000|2.0000|20.0000|5.8000|22.0000|2.5000");
}

TEST_F(AliquotasCompetencia, TheCopyTakesTheLatestEarlierRowWhateverTheGapAndTheEntityIsNotReadAgain)
{
    entidade("1");
    linha("2026", "01", "0.8", "11");
    linha("2026", "03", "1.2", "13");
    linha("2026", "09", "1.9", "19");   // later than the month opened: not its source
    const auto r = calculation::prepararAliquotasPatronais(tx, "2026", "06");
    EXPECT_EQ(r.origem, OrigemAliquotas::Copiada);
    EXPECT_EQ(r.de, "202603");
    EXPECT_EQ(taxas("2026", "06"), "1.2000|3.0000|22.0000|4.5000|13.0000|1.5000");
}

TEST_F(AliquotasCompetencia, AnEntityFactorOutsideTheRegistersRangeStartsTheRowWithoutFapAndNoEntityWritesNothing)
{
    auto r = calculation::prepararAliquotasPatronais(tx, "2026", "12");
    EXPECT_EQ(r.origem, OrigemAliquotas::Nenhuma);
    EXPECT_EQ(taxas("2026", "12"), "");
    // The entity's FAP left at its default 0: the reports then ask for the month's FAP.
    entidade("0");
    r = calculation::prepararAliquotasPatronais(tx, "2026", "12");
    EXPECT_EQ(r.origem, OrigemAliquotas::Entidade);
    EXPECT_EQ(taxas("2026", "12"), "|2.0000|20.0000|5.8000|14.0000|2.5000");
}

TEST_F(AliquotasCompetencia, TheFirstNormalPayrollDefinesTheOpenCompetenceAndLaterOnesMoveItForwardOnly)
{
    EXPECT_EQ(compAberta(), "");
    const struct
    {
        const char* comp;
        const char* compAnt;
        bool muda;
        const char* depois;
    } casos[] = {
        {"202612", "", true, "202612"},        // the first opening of a new installation
        {"202612", "", false, "202612"},       // the same again: nothing to change
        {"202611", "", true, "202611"},        // still no normal rows: the first opening decides
        {"202612", "202611", true, "202612"},  // the latest normal month, later than the recorded one
        {"202610", "202612", false, "202612"}, // an older month reopened for maintenance
        {"202612", "202612", false, "202612"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(calculation::registrarCompetenciaAberta(tx, QString::fromLatin1(c.comp), QString::fromLatin1(c.compAnt)),
                  c.muda)
            << c.comp << " after " << c.compAnt;
        EXPECT_EQ(compAberta(), QString::fromLatin1(c.depois)) << c.comp;
    }
}

} // namespace
