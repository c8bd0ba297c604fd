// The events a new database ships: one of each category the calculation and
// the rescission need, with the incidences of the law in force, each accepted
// by the event register's rules as it stands.

#include "registers/Proventos.h"

#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace registers;

class EventosInstalacao : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DaInstalacao};
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }

    // The codes of the events of a category.
    QStringList codigos(const char* cprov)
    {
        db::Query q(tx, "SELECT CODIGO FROM PROVENTOS WHERE CPROV = :C ORDER BY CODIGO");
        q.bind("C", QString::fromLatin1(cprov));
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST_F(EventosInstalacao, OneEventOfEachCategoryWithTheIncidencesOfTheLaw)
{
    // TIPO, then the flags IR, INSS, ACUM_LIQUIDO, AC_FERIAS, ACUM_3FERIAS, ACUM_13SALARIO, AC_PMSS.
    struct Caso
    {
        const char* cprov;
        const char* esperado;
    };
    const Caso casos[] = {
        // The base salary enters the vacation and its third, so a vacation notice and a rescission find their base.
        {"SB", "+ IR INSS LIQ FER 3FER 13 PM"},
        // The indemnified notice is no income (Lei 7.713/1988 art. 6º V) and pays no INSS.
        {"AV", "+ LIQ"},
        // Indemnified and proportional vacation and its third: neither INSS (Lei 8.212/1991 art. 28 § 9º d) nor IR.
        {"FI", "+ LIQ"},
        {"FP", "+ LIQ"},
        {"TP", "+ LIQ"},
        // The rescission's thirteenth bears INSS and income tax, in the thirteenth's own rows.
        {"DP", "+ IR INSS LIQ"},
        {"DI", "+ IR INSS LIQ"},
        {"ID", "- LIQ"},
        {"RD", "- LIQ"},
        {"PS", "- LIQ"},
    };
    for (const Caso& c : casos) {
        const QStringList cods = codigos(c.cprov);
        ASSERT_EQ(cods.size(), 1) << c.cprov;
        const RegistroEvento e = lerEvento(tx, cods.front().toLongLong());
        QStringList flags{e.value("TIPO")};
        const std::pair<const char*, const char*> nomes[] = {
            {"IR", "IR"},           {"INSS", "INSS"},        {"ACUM_LIQUIDO", "LIQ"}, {"AC_FERIAS", "FER"},
            {"ACUM_3FERIAS", "3FER"}, {"ACUM_13SALARIO", "13"}, {"AC_PMSS", "PM"}};
        for (const auto& [coluna, curto] : nomes)
            if (e.value(QString::fromLatin1(coluna)) == QLatin1String("S"))
                flags << QString::fromLatin1(curto);
        EXPECT_EQ(flags.join(' ').toStdString(), c.esperado) << c.cprov;
    }
    // The own scheme's thirteenth at the monthly rate, both read as a percentage.
    EXPECT_EQ(db::scalar(tx, "SELECT VALOR FROM PROVENTOS WHERE CPROV = 'PS'").toCurrency(),
              db::scalar(tx, "SELECT VALOR FROM PROVENTOS WHERE CPROV = 'PM'").toCurrency());
    EXPECT_EQ(db::scalar(tx, "SELECT VALOR FROM PROVENTOS WHERE CPROV = 'PM'").toCurrency(),
              sys::Currency::fromUnits(14));
    EXPECT_EQ(db::scalar(tx, "SELECT OPERACAO FROM PROVENTOS WHERE CPROV = 'PS'").toString(), "P");
}

TEST_F(EventosInstalacao, EveryShippedEventIsAcceptedByTheRegisterAsItIs)
{
    db::Query q(tx, "SELECT CODIGO FROM PROVENTOS ORDER BY CODIGO");
    q.execute();
    int n = 0;
    while (q.next()) {
        const RegistroEvento e = lerEvento(tx, q.value(0));
        QStringList perguntas;
        const ResultadoValidacao r = ValidarEvento(e, [&](const QString& p) {
            perguntas << p;
            return false;
        });
        EXPECT_TRUE(r.aceito) << e.value("NOME").toStdString() << ": " << r.mensagens.join(" | ").toStdString();
        EXPECT_TRUE(r.mensagens.isEmpty()) << e.value("NOME").toStdString() << ": " << r.mensagens.join(" | ").toStdString();
        EXPECT_TRUE(perguntas.isEmpty()) << e.value("NOME").toStdString();
        ++n;
    }
    EXPECT_EQ(n, 21);
}

} // namespace
