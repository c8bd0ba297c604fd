// The rest of a vacation period registered in part, as the payslip and the
// listings name it, on a new installation's database: admitted 01/03/2024 at
// 3.000,00, a first part of 10 days of the period 01/03/2024 to 28/02/2025
// registered, dismissed without cause on 15/04/2025 with the notice worked
// (the period's concession runs to 28/02/2026: simple). The other 20 days are
// 8 twelfths, 2.000,00, under "Férias Vencidas 01/03/2024-28/02/2025 (20 dias)"
// with the reference 8/12 wherever a row is captioned or counted, with either engine.

#include "../leave/RescisaoVencidasCaso.h"

#include "leave/FeriasVencidasPagas.h"
#include "payslips/ConjuntoContraCheque.h"
#include "reports/listings/FigurasListagem.h"

#include "ReportsFixture.h"

namespace ferias_parciais_listagem {

TEST(FeriasParciais, ThePayslipAndTheListingsNameTheDaysOwed)
{
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        rescisao_projecao::InstalacaoNova e;
        const auto parte = [&e] {
            e.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                         "ANO_REF, MES_REF, TIPOFOLHA) SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, MATRICULA, "
                         "'2024-03-01', '2025-02-28', '2025-03-01', '2025-03-10', '2025', '03', 'N' "
                         "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'");
        };
        ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, {"3000", "2024-03-01", "2025-04-15", "2", "1"}, novo,
                                                           parte))
            << e.mensagens.textos.join('|').toStdString();
        const QString legenda = QStringLiteral("Férias Vencidas 01/03/2024-28/02/2025 (20 dias)");

        // The row: 8 twelfths of the base, REF the period's first day.
        db::Query q(e.tx, "SELECT F.QUANTIDADE, F.VL_TOTAL_PRO, F.REF, F.CPROV FROM FOLHA F WHERE F.MATRICULA = "
                          "'0000001' AND F.ANO_REF = '2025' AND F.MES_REF = '04' AND F.CPROV = 'FI'");
        q.execute();
        ASSERT_TRUE(q.next());
        const sys::Currency quantidade = q.value(0).toCurrency();
        EXPECT_EQ(quantidade.toString(3), "8.000");
        EXPECT_EQ(q.value(1).toCurrency().toString(2), "2000.00");
        const std::optional<QString> ref = q.value(2).toString();
        EXPECT_EQ(*ref, "01/03/2024");
        EXPECT_FALSE(q.next());
        q.close();

        // The payslip: its rows in memory and the cursor its models print from.
        payslips::EscolhasContraCheque esc;
        esc.filtro.ano = QStringLiteral("2025");
        esc.filtro.mes = QStringLiteral("04");
        esc.filtro.tipoFolha = QStringLiteral("N");
        esc.filtro.vinculos = {1};
        const payslips::ConsultaContraCheque c = payslips::consultaContraCheque(
            esc, payslips::temHistorico(e.tx, esc.filtro.ano, esc.filtro.mes, QStringLiteral("N")));
        QStringList nomes;
        for (const report::DataSource& d :
             {payslips::conjuntoContraCheque(e.tx, c, {QStringLiteral("CPROV"), QStringLiteral("NPROV")}),
              payslips::cursorContraCheque(e.tx, c, {QStringLiteral("CPROV"), QStringLiteral("NPROV")})})
            for (int i = 0; d.hasRow(i); ++i)
                if (report::keyText(d.value(i, QStringLiteral("CPROV"))).trimmed() == u"FI")
                    nomes << report::keyText(d.value(i, QStringLiteral("NPROV"))).trimmed();
        EXPECT_EQ(nomes, (QStringList{legenda, legenda}));

        // The listings: the caption, the reference in each listing's variant, and the summaries' condition.
        listings::FigurasListagem figuras(e.tx);
        EXPECT_EQ(figuras.nomeEvento(QStringLiteral("FÉRIAS INDENIZADAS"), QStringLiteral("FI"), quantidade, "2025",
                                     "04", "0000001", ref),
                  legenda);
        payslips::LinhaReferencia l;
        l.cprov = QStringLiteral("FI");
        l.ref = ref;
        l.quantidade = quantidade;
        for (const payslips::VarianteReferencia v :
             {payslips::VarianteReferencia::Modelo6, payslips::VarianteReferencia::ListagemSetor,
              payslips::VarianteReferencia::ListagemEvento})
            EXPECT_EQ(figuras.referencia(l, v, 1, 1, "0000001", "2025", "04"), "8/12");
        EXPECT_EQ(db::scalar(e.tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA F WHERE F.ANO_REF = '2025' AND "
                                                  "F.MES_REF = '04' AND ")
                                       + leave::sqlLinhaFeriasVencidas(QStringLiteral("F")))
                      .toInt(),
                  1);
    }
}

} // namespace ferias_parciais_listagem
