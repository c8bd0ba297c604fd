// The listing by sector's bases line against the payslip's bases, on a new
// installation's database: in a rescission month the month's INSS and income-tax
// bases without the thirteenth, the thirteenth's apart, the vacation due under
// its own caption (as on the payslip); in a month whose income tax took the
// simplified discount, the base after it, on the vacation notice too. Amounts
// "9.000,00", the CPF formatted.

#include "../leave/RescisaoVencidasCaso.h"

#include "payslips/ConjuntoContraCheque.h"
#include "payslips/FigurasContraCheque.h"
#include "leave/reports/TRptAvisoFerias.h"
#include "reports/listings/reports/TRptFolhaSetor.h"

#include "ReportsFixture.h"
#include "calculation/TabelasImpostos.h"
#include "platform/report/Format.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace folha_setor_bases {

listings::OpcoesFolhaSetor opcoes(const char* ano, const char* mes)
{
    listings::OpcoesFolhaSetor o;
    o.escolhas.ano = QString::fromLatin1(ano);
    o.escolhas.mes = QString::fromLatin1(mes);
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1};
    o.tipoFolhaTexto = QStringLiteral("N - NORMAL");
    o.bases = true;
    return o;
}

// The listing's text with its blanks squeezed; the competence's employer rates typed first.
QString listagem(db::Transaction& tx, const listings::OpcoesFolhaSetor& o)
{
    tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) VALUES (:A, :M, 1, 0, 0) "
               "MATCHING (ANO, MES)",
               {{"A", o.ano()}, {"M", o.mes()}});
    listings::reports::ExecucaoFolhaSetor execucao(tx, o);
    const report::Document doc = execucao.documento(report::EntityInfo{}, nullptr, report::PageStorage::Memory);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("folha-setor.pdf"));
    QString erro;
    EXPECT_TRUE(report::writePdf(doc, pdf, &erro)) << erro.toStdString();
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty()) {
        QFile::remove(keep + "/folha-setor-bases.pdf");
        QFile::copy(pdf, keep + "/folha-setor-bases.pdf");
        if (doc.pageCount() > 0)
            report::renderPage(doc, 0, 110).save(keep + "/folha-setor-bases.png");
    }
    QString t = reports_fixture::textoPdf(pdf).join(u'\f');
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

QString valor(sys::Currency c) { return report::formatNumber(c, QStringLiteral("###,###,##0.00")); }

// The event names the payslip prints for the bond's FI rows, as its rows come out.
QStringList nomesFeriasNoContraCheque(db::Transaction& tx, const char* ano, const char* mes)
{
    payslips::EscolhasContraCheque e;
    e.filtro.ano = QString::fromLatin1(ano);
    e.filtro.mes = QString::fromLatin1(mes);
    e.filtro.tipoFolha = QStringLiteral("N");
    e.filtro.vinculos = {1};
    const payslips::ConsultaContraCheque c =
        payslips::consultaContraCheque(e, payslips::temHistorico(tx, e.filtro.ano, e.filtro.mes, QStringLiteral("N")));
    QStringList nomes;
    // The in-memory rows and the cursor the models print from.
    const report::DataSource tabela = payslips::conjuntoContraCheque(tx, c, {QStringLiteral("CPROV"), QStringLiteral("NPROV")});
    for (int i = 0; tabela.hasRow(i); ++i)
        if (report::keyText(tabela.value(i, QStringLiteral("CPROV"))).trimmed() == u"FI")
            nomes << report::keyText(tabela.value(i, QStringLiteral("NPROV"))).trimmed();
    const report::DataSource cursor = payslips::cursorContraCheque(tx, c, {QStringLiteral("CPROV"), QStringLiteral("NPROV")});
    for (int i = 0; cursor.hasRow(i); ++i)
        if (report::keyText(cursor.value(i, QStringLiteral("CPROV"))).trimmed() == u"FI")
            nomes << report::keyText(cursor.value(i, QStringLiteral("NPROV"))).trimmed();
    return nomes;
}

// Admitted 01/03/2025, dismissed without cause on 15/09/2026 with the notice indemnified and the vacation
// due paid: the month pays a thirteenth (DP, DI) taxed apart.
TEST(FolhaSetorBases, RescissionMonthAsThePayslip)
{
    rescisao_projecao::InstalacaoNova e;
    ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, {"2400", "2025-03-01", "2026-09-15", "2", "2"}, "S"))
        << e.mensagens.textos.join('|').toStdString();
    payslips::FigurasContraCheque cc(e.tx);
    const payslips::BasesContraCheque b = cc.bases("2026", "09", "N", "0000001", 1, "N", {});
    const data::SomasSinalizadas somas = cc.somas("2026", "09", "N", "0000001");
    ASSERT_TRUE(b.decimo);
    ASSERT_GT(b.inssDecimo, sys::Currency());
    // What the listing printed before: the sums with the thirteenth in them.
    ASSERT_NE(b.inss, somas.inss);
    ASSERT_NE(b.irrf, somas.ir);

    const QString t = listagem(e.tx, opcoes("2026", "09"));
    const QString esperado = QStringLiteral("BASE INSS %1 BASE PM 0,00 BASE IRRF %2 FGTS %3")
                                 .arg(valor(b.inss), valor(b.irrf), valor(b.valorFgts));
    EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    const QString decimo = QStringLiteral("BASE INSS 13º %1 BASE PM 13º 0,00 BASE IRRF 13º %2")
                               .arg(valor(b.inssDecimo), valor(b.irrfDecimo));
    EXPECT_TRUE(t.contains(decimo)) << decimo.toStdString() << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CPF: 529.982.247-25"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\d\\.\\d\\d\\b")))) << t.toStdString();

    // The vacation due under its own caption and period, the notice's twelfths under the event's name,
    // on the listing as on the payslip.
    EXPECT_TRUE(t.contains(QStringLiteral("Férias Vencidas 01/03/2025-28/02/2026"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("FÉRIAS INDENIZADAS"))) << t.toStdString();
    // The sector's summary sums them apart, each under its caption.
    const qsizetype resumo = t.indexOf(QStringLiteral("RESUMO DO SETOR"));
    ASSERT_GE(resumo, 0) << t.toStdString();
    EXPECT_TRUE(t.mid(resumo).contains(QStringLiteral("Férias Vencidas"))) << t.mid(resumo).toStdString();
    EXPECT_TRUE(t.mid(resumo).contains(QStringLiteral("FÉRIAS INDENIZADAS"))) << t.mid(resumo).toStdString();
    QStringList nomes = nomesFeriasNoContraCheque(e.tx, "2026", "09");
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{"FÉRIAS INDENIZADAS", "FÉRIAS INDENIZADAS", "Férias Vencidas 01/03/2025-28/02/2026",
                                  "Férias Vencidas 01/03/2025-28/02/2026"}));
}

// A month whose income tax took the simplified discount (greater than the INSS): the base after it,
// not the gross less the INSS; no thirteenth line.
TEST(FolhaSetorBases, SimplifiedDiscountAsThePayslip)
{
    rescisao_projecao::InstalacaoNova e;
    e.vinculo("0000001", "4000", 1, "2025-03-01");
    e.folhaNormal({"0000001"}, "2026", "03", calculation::Motor::Novo);
    ASSERT_TRUE(calculation::IrrfComDescontoSimplificado(QStringLiteral("2026"), QStringLiteral("03"), QChar('N')));
    payslips::FigurasContraCheque cc(e.tx);
    const payslips::BasesContraCheque b = cc.bases("2026", "03", "N", "0000001", 1, "N", {});
    const data::SomasSinalizadas somas = cc.somas("2026", "03", "N", "0000001");
    EXPECT_FALSE(b.decimo);
    ASSERT_GT(b.irrf, sys::Currency());
    ASSERT_LT(b.irrf, somas.ir);   // the discount taken

    const QString t = listagem(e.tx, opcoes("2026", "03"));
    const QString esperado = QStringLiteral("BASE INSS %1 BASE PM 0,00 BASE IRRF %2")
                                 .arg(valor(b.inss), valor(b.irrf));
    EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("BASE INSS 13º"))) << t.toStdString();

    // The vacation notice of a vacation paid in that payroll: its "Base IRRF:" is the payslip's.
    e.tx.execute("UPDATE PROVENTOS SET AC_FERIAS = 'S', ACUM_3FERIAS = 'S' WHERE CPROV = 'SB'");
    e.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
                 "MES_REF, TIPOFOLHA) VALUES (1, 1, '0000001', '2025-03-01', '2026-02-28', '2026-03-02', '2026-03-31', "
                 "'2026', '03', 'N')");
    data::CondicaoFiltro filtro;
    filtro.sql = QStringLiteral(" AND F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA");
    filtro.params = {{QStringLiteral("FB_MES"), QStringLiteral("03")},
                     {QStringLiteral("FB_ANO"), QStringLiteral("2026")},
                     {QStringLiteral("FB_TIPOFOLHA"), QStringLiteral("N")}};
    FuncaoGeral::SqlEnv env;
    const leave::reports::TRptAvisoFerias::Dados aviso = leave::reports::TRptAvisoFerias::dados(
        FuncaoGeral::DbCtx{e.tx, env}, filtro, data::EntidadeEmUso{}, QDate(2026, 3, 2));
    ASSERT_TRUE(aviso.base.hasRow(0));
    const auto* base = std::get_if<sys::Currency>(&aviso.base.value(0, QStringLiteral("BASE_IRRF")));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(*base, b.irrf);
}

} // namespace folha_setor_bases
