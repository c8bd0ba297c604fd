// One bond's payslip rows over a range of competences: each competence gives the
// rows a run by payroll of that competence gives the bond, whether its payroll has
// its own version of the events or not.

#include "payslips/ConjuntoContraCheque.h"

#include "ExportaDb.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace payslips;

class ContraChequeFuncionarioTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        // March has its version of the events (every one counting in the net pay, event 8
        // too); February has none (the register's flags: event 8 does not count); January's
        // version lacks event 2.
        exportatest::popular(*tx);
        for (const char* mes : {"01", "02"}) {
            exportatest::linha(*tx, "0000001", 1, 1, 1, "30", "3000", "3000", nullptr, nullptr, "N", "N", mes);
            exportatest::linha(*tx, "0000001", 1, 1, 2, "2", "5", "150", nullptr, nullptr, "N", "N", mes);
            exportatest::linha(*tx, "0000001", 1, 1, 8, "1", "1", "999", nullptr, nullptr, "N", "N", mes);
        }
        tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                    "INSS, IR, AC_PMSS) values (101, '2026', '01', 'N', 1, 'S', 'S', 'S', 'S')");
        tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                    "INSS, IR, AC_PMSS) values (108, '2026', '01', 'N', 8, 'S', 'S', 'S', 'S')");
        tx->commitRetaining();
    }

    // COMP and event code of each row, in order.
    QStringList linhas(const ConsultaContraCheque& c)
    {
        QStringList r;
        lerContraCheques(*tx, c, [&](const db::Query& q) {
            r << q.value(QStringLiteral("COMP")).toString() + u':' + q.value(QStringLiteral("COD_PROV")).toString();
            return true;
        });
        return r;
    }
    QStringList porFolha(const char* mes)
    {
        EscolhasContraCheque e;
        e.filtro.ano = QStringLiteral("2026");
        e.filtro.mes = QString::fromLatin1(mes);
        e.filtro.tipoFolha = QStringLiteral("N");
        e.filtro.vinculos = {1, 2};
        e.filtro.matricula = QStringLiteral("0000001");
        return linhas(consultaContraCheque(e, temHistorico(*tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha)));
    }
};

TEST_F(ContraChequeFuncionarioTest, EachCompetenceAsARunByPayrollTakesIt)
{
    const QStringList todas
        = linhas(consultaContraChequeFuncionario({"2026", "01", "2026", "03", "N", "0000001"}));
    QStringList esperado = porFolha("01") + porFolha("02") + porFolha("03");
    std::sort(esperado.begin(), esperado.end());
    QStringList obtido = todas;
    std::sort(obtido.begin(), obtido.end());
    EXPECT_EQ(obtido, esperado);
    EXPECT_EQ(porFolha("01"), (QStringList{"202601:1", "202601:8"})) << "January's version has no event 2";
    EXPECT_EQ(porFolha("02"), (QStringList{"202602:1", "202602:2"})) << "February has no version: the register's flags";
    EXPECT_TRUE(todas.first().startsWith(QStringLiteral("202601")));
    EXPECT_TRUE(todas.last().startsWith(QStringLiteral("202603")));

    EXPECT_TRUE(linhas(consultaContraChequeFuncionario({"2026", "03", "2026", "01", "N", "0000001"})).isEmpty())
        << "a first competence after the last";
    EXPECT_TRUE(linhas(consultaContraChequeFuncionario({"2026", "01", "2026", "03", "D", "0000001"})).isEmpty());
    EXPECT_EQ(linhas(consultaContraChequeFuncionario({"2026", "02", "2026", "02", "N", "0000001"})), porFolha("02"));
}

} // namespace
