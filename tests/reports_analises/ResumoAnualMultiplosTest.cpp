// The annual summary and the persons with several bonds: their statements on the
// listing fixture (with second bonds added), TOTAIS_FOLHA's contribution columns,
// the reports read back, and the forms.

#include "reports/summaries/MultiplosVinculos.h"
#include "reports/summaries/ResumoAnual.h"
#include "reports/summaries/reports/AnalisesReports.h"
#include "reports/summaries/reports/TFrmFiltroRptMultiplosVinculos.h"
#include "reports/summaries/reports/TFrmFiltroRptResAnual.h"

#include "ListagemFolhaFixture.h"
#include "Printers.h"
#include "ReportsFixture.h"
#include "data/FigurasFolha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace anual_multiplos_teste {

using listagem_fixture::M;

class AnualMultiplosDb : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        listagem_fixture::inserir(tx);
        tx.execute("update VINCULOS set DESC_PTR = 'S'");
        // A bond type of no pension scheme the listing knows.
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (5, 'OUTRO', '1', 'S', '10', 'S', 1, 'N', '4', "
                   "1, 'N', 0)");
        // Second bonds: ANA's own-scheme bond in sector 12 (a contribution of category PM);
        // BRUNO's of type 5; CARLA's without pay rows; DAVI's paid only in the supplementary payroll.
        segundoVinculo(tx, "0000007", 1, 3, 12, "001");
        segundoVinculo(tx, "0000008", 2, 5, 1, "001");
        segundoVinculo(tx, "0000009", 3, 23, 1, "001");
        segundoVinculo(tx, "0000010", 4, 23, 3, "237");
        listagem_fixture::linha(tx, "0000007", 1, "30", "800", "800");
        listagem_fixture::linha(tx, "0000007", 6, "1", "11", "88");
        tx.execute("update FOLHA set CPROV = 'PM' where MATRICULA = '0000007' and CD_PROVENTO = 6");
        listagem_fixture::linha(tx, "0000007", 7, "1", "0", "10");
        listagem_fixture::linha(tx, "0000008", 1, "30", "300", "300");
        listagem_fixture::linha(tx, "0000010", 1, "30", "100", "100", nullptr, "03", "C");
        dm.commitRetaining();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        BaseRelatorios::TearDown();
    }

    // A bond of an existing person: the fixture's insert keys a bond by its person, so it is made
    // under a stand-in person and then moved to its own key and person.
    void segundoVinculo(db::Transaction& tx, const char* matricula, int pessoa, int tipo, int setor, const char* banco)
    {
        if (db::scalar(tx, "select count(*) from FUNCIONARIO where MATRICULA = 9").toInt() == 0)
            listagem_fixture::pessoa(tx, 9, QStringLiteral("PROVISORIA"));
        listagem_fixture::vinculo(tx, {matricula, 9, tipo, setor == 3 ? 2 : 1, setor, "2024-01-01", "N", "N", banco});
        tx.execute("update VINCULOS_FUNCIONARIO set CD_FUNCIONA = :P, CODIGO = :K where MATRICULA = :M",
                   {{"P", pessoa}, {"K", 100 + QString::fromLatin1(matricula).toInt()}, {"M", matricula}});
    }

    // Each line as its chosen columns joined with "|", amounts with two places.
    QStringList ler(const data::CondicaoFiltro& c, const QStringList& colunas)
    {
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList l;
            for (const QString& col : colunas) {
                const db::Value v = q.value(col);
                l << (v.isNull() ? QStringLiteral("-")
                      : v.holds<sys::Currency>() ? v.toCurrency().toString(2)
                                                               : v.toString().trimmed());
            }
            r << l.join(u'|');
        }
        return r;
    }

    summaries::ParametrosResumoAnual anual(const char* ano = "2026", const char* tipo = "")
    {
        summaries::ParametrosResumoAnual p;
        p.escolhas.ano = QString::fromLatin1(ano);
        p.escolhas.tipoFolha = QString::fromLatin1(tipo);
        p.escolhas.filtrarVinculos = false;
        return p;
    }

    summaries::ParametrosMultiplosVinculos multiplos(const char* tipo = "N")
    {
        summaries::ParametrosMultiplosVinculos p;
        p.escolhas.ano = QStringLiteral("2026");
        p.escolhas.mes = QStringLiteral("03");
        p.escolhas.tipoFolha = QString::fromLatin1(tipo);
        p.escolhas.vinculos = {3, 5, 23};
        return p;
    }

    template <class Form>
    void mostrar(Form& f, const char* png)
    {
        f.resize(std::min(f.width(), 1366), std::min(f.height(), 768));
        f.show();
        QApplication::processEvents();
        EXPECT_LE(f.frameGeometry().width(), 1366);
        EXPECT_LE(f.frameGeometry().height(), 768);
        const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
        EXPECT_TRUE(f.grab().save(QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(QString::fromLatin1(png))));
    }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = "202603";
        return c;
    }
};

const QStringList kColunasAnual = {"ANO_REF", "CD_PROVENTO", "CPROV", "QTDE_VINC", "TOTAL_PROVENTOS", "TOTAL_DESPESAS",
                                   "TOTAL_LIQUIDO", "QTDE"};

TEST_F(AnualMultiplosDb, AnnualLinesPerEventAndCategoryOverTheYearAndTypes)
{
    // Every payroll of 2026 and every bond type: February and the supplementary payroll add into
    // March's lines; the zero overtime row and the event outside net pay count nowhere.
    EXPECT_EQ(ler(summaries::consultaResumoAnual(anual()), kColunasAnual),
              (QStringList{"2026|1|SB|7|8400.00|-|8400.00|8.00", "2026|2|AE|1|150.00|-|150.00|1.00",
                           "2026|3|HE|1|240.00|-|240.00|2.00", "2026|6|IN|5|0.00|775.50|-775.50|5.00",
                           "2026|6|PM|1|0.00|88.00|-88.00|1.00", "2026|7|IR|3|0.00|80.00|-80.00|3.00",
                           "2026|9|EC|1|0.00|150.00|-150.00|1.00"}));

    // Two categories of one event give two lines; a row whose source has no register row counts in none;
    // a row of another year makes a line of its own when the year is left empty.
    exec("update FOLHA set CPROV = 'XX' where MATRICULA = '0000003' and CD_PROVENTO = 1");
    exec("update FOLHA set CD_FONTE = 99 where MATRICULA = '0000008'");
    exec("update FOLHA set ANO_REF = '2025' where MATRICULA = '0000001' and MES_REF = '02'");
    summaries::ParametrosResumoAnual p = anual("", "N");
    EXPECT_EQ(ler(summaries::consultaResumoAnual(p), {"ANO_REF", "CD_PROVENTO", "CPROV", "TOTAL_PROVENTOS"})
                  .join(u' '),
              QStringLiteral("2025|1|SB|1500.00 2026|1|SB|5500.00 2026|1|XX|1000.00 2026|2|AE|150.00 2026|3|HE|200.00 2026|6|IN|0.00 "
                             "2026|6|PM|0.00 2026|7|IR|0.00 2026|9|EC|0.00"));
    // Only the own-scheme bond type, and the bank bound.
    p.escolhas.filtrarVinculos = true;
    p.escolhas.vinculos = {3};
    EXPECT_EQ(ler(summaries::consultaResumoAnual(p), {"CD_PROVENTO", "CPROV", "QTDE_VINC"}),
              (QStringList{"1|SB|1", "1|XX|1", "6|IN|2", "6|PM|1", "7|IR|2"}));
    p.banco = QStringLiteral("104");
    EXPECT_EQ(ler(summaries::consultaResumoAnual(p), {"CD_PROVENTO", "CPROV", "QTDE_VINC"}),
              (QStringList{"6|IN|1", "7|IR|1"}));
    p.banco = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(ler(summaries::consultaResumoAnual(p), {"CD_PROVENTO"}).isEmpty());
}

TEST_F(AnualMultiplosDb, AnnualFormAndReport)
{
    QStringList registrados;
    for (const auto& e : summaries::reports::analisesFormTable())
        registrados << e.formClass;
    EXPECT_TRUE(registrados.contains(QStringLiteral("TFrmFiltroRptResAnual")));
    EXPECT_TRUE(registrados.contains(QStringLiteral("TFrmFiltroRptMultiplosVinculos")));

    summaries::reports::TFrmFiltroRptResAnual f(contexto());
    mostrar(f, "resumo_anual_form.png");
    EXPECT_FALSE(f.CBMes_ref->isVisible());
    EXPECT_FALSE(f.CBBORDEM->isVisible());
    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };

    // No bond type ticked: every type; no payroll type selected: "Todos"; the selections printed.
    f.EAno->setText("2026");
    for (int i = 0; i < f.CLBVinculo->count(); ++i)
        f.CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    f.CBBTIPOFOLHA->setCurrentIndex(-1);
    f.EOrg->setText("1");
    f.CBFiltros->setChecked(true);
    ASSERT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    QStringList paginas = pdfPages(docs[0], "resumo_anual.pdf");
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"RESUMO ANUAL DA FOLHA DE PAGAMENTO", "Exercício:", "2026", "Tipo de folha:", "Todos",
                               "Descrição", "Cód.", "Proventos", "Despesas", "Totais", "Qtde", "SALARIO BASE", "1",
                               "6.300,00", "5", "INSS", "6", "555,50", "4", "Total de Proventos", "6.690,00",
                               "Total de Descontos", "873,50", "Total Líquido", "5.816,50", "Filtros Selecionados:",
                               "Órgãos", "1 - ", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString());
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Vínculos")));

    // One bond type and the normal payroll: its name in the title; every type listed under the filters.
    for (int i = 0; i < f.CLBVinculo->count(); ++i)
        f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
    f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findData(QStringLiteral("N")));
    f.EOrg->clear();
    ASSERT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    paginas = pdfPages(docs[1], "resumo_anual_normal.pdf");
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[0], {"Tipo de folha:", f.CBBTIPOFOLHA->currentText(),
                                                           "HORA EXTRA", "200,00", "Filtros Selecionados:", "Vínculos",
                                                           "3-ESTATUTARIO", "5-OUTRO", "23-CELETISTA"}),
              QString());

    // Nothing in the year: a report without lines, its totals' captions still printed.
    f.EAno->setText("2019");
    f.CBFiltros->setChecked(false);
    ASSERT_TRUE(f.executarOK());
    paginas = pdfPages(docs[2], "resumo_anual_vazio.pdf");
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("SALARIO BASE")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Filtros Selecionados:")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Total Líquido")));
}

TEST_F(AnualMultiplosDb, TotaisFolhaCarriesTheBasesAndContributions)
{
    const auto totais = [&](const char* matricula, const char* tipo = "N") {
        return ler({QStringLiteral("SELECT BRUTO, LIQUIDO, BASE_INSS, BASE_PM, INSS, PM, IRRF FROM TOTAIS_FOLHA "
                                   "WHERE MATRICULA = :M AND ANO = '2026' AND MES = '03' AND TIPOFOLHA = :T"),
                    {{"M", matricula}, {"T", tipo}}},
                   {"BRUTO", "LIQUIDO", "BASE_INSS", "BASE_PM", "INSS", "PM", "IRRF"});
    };
    EXPECT_EQ(totais("0000001"), QStringList{"1850.00|1446.50|1850.00|0.00|203.50|0.00|50.00"});
    EXPECT_EQ(totais("0000007"), QStringList{"800.00|702.00|0.00|800.00|0.00|88.00|10.00"});
    EXPECT_EQ(totais("0000008"), QStringList{"300.00|300.00|0.00|0.00|0.00|0.00|0.00"});
    EXPECT_TRUE(totais("0000009").isEmpty());

    // The INSS base agrees with the figure engine's for the bond.
    data::FiltroBaseEscolhas e;
    e.ano = QStringLiteral("2026");
    e.mes = QStringLiteral("03");
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {23};
    e.matricula = QStringLiteral("0000001");
    data::EscopoFiguras escopo{data::filtroBase(e, data::FiltroSobre::Folha, true), {QStringLiteral("F.MATRICULA")}};
    data::FigurasFolha figuras(dm.VADIravid, escopo);
    figuras.somar({{QStringLiteral("base"),
                    {.sinais = {QStringLiteral("INSS")}, .regime = data::RegimeFigura::PatronalGeral},
                    data::MontanteFigura::Liquido}});
    EXPECT_EQ(figuras.grupo({QStringLiteral("0000001")}).valor(QStringLiteral("base")).toString(2),
              QStringLiteral("1850.00"));
}

TEST_F(AnualMultiplosDb, SeveralBondsLinesAndForm)
{
    const QStringList colunas = {"NOME", "MATRICULA", "SETOR", "REMUNERACAO", "INSS", "IRRF", "LIQUIDO", "PM"};
    // ANA's two bonds; BRUNO's second bond of a type of no known scheme, its remuneration empty.
    // CARLA's second bond has no pay rows and DAVI's is paid in another payroll: neither is listed.
    EXPECT_EQ(ler(summaries::consultaMultiplosVinculos(multiplos()), colunas),
              (QStringList{"ANA|0000001|PESSOAL|1850.00|203.50|50.00|1446.50|0.00",
                           "ANA|0000007|COMPRAS|800.00|0.00|10.00|702.00|88.00",
                           "BRUNO|0000002|COMPRAS|0.00|110.00|20.00|-130.00|0.00",
                           "BRUNO|0000008|PESSOAL|-|0.00|0.00|300.00|0.00"}));
    // The supplementary payroll: DAVI has one bond paid there; ANA's second bond is not.
    EXPECT_TRUE(ler(summaries::consultaMultiplosVinculos(multiplos("C")), colunas).isEmpty());
    // The bank applies to the lines, not to the persons; a bank with a quote stays a value.
    summaries::ParametrosMultiplosVinculos p = multiplos();
    p.banco = QStringLiteral("104");
    EXPECT_EQ(ler(summaries::consultaMultiplosVinculos(p), {"MATRICULA"}), QStringList{"0000002"});
    p.banco = QStringLiteral("1'");
    EXPECT_TRUE(ler(summaries::consultaMultiplosVinculos(p), {"MATRICULA"}).isEmpty());

    summaries::reports::TFrmFiltroRptMultiplosVinculos f(contexto());
    mostrar(f, "multiplos_vinculos_form.png");
    EXPECT_TRUE(f.EBanco->isVisible());
    EXPECT_FALSE(f.CBBORDEM->isVisible());
    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f.EAno->setText("2026");
    f.CBMes_ref->setCurrentIndex(3);
    f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findData(QStringLiteral("N")));
    ASSERT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QStringList paginas = pdfPages(docs[0], "multiplos_vinculos.pdf");
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"FUNCIONÁRIOS COM MÚLTIPLOS VÍNCULOS", "Matrícula", "Nome", "Cargo", "Setor", "Rem.",
                               "Inss", "Irrf", "Líquido", "PM", "0000001", "ANA", "PESSOAL", "1.850,00", "203,50",
                               "50,00", "1.446,50", "0000007", "ANA", "COMPRAS", "800,00", "702,00", "88,00", "Total",
                               "2.650,00", "203,50", "60,00", "2.148,50", "88,00", "0000002", "BRUNO", "0000008",
                               "300,00", "Total", "0,00", "110,00", "20,00", "170,00", "0,00"}),
              QString());
    EXPECT_TRUE(reports_fixture::lineWith(paginas[0], QStringLiteral("0000008")).contains(QStringLiteral("300,00")));

    // Nobody in the month: the message, no report.
    f.CBMes_ref->setCurrentIndex(4);
    EXPECT_FALSE(f.executarOK());
    EXPECT_EQ(docs.size(), 1u);
    EXPECT_TRUE(mensagens.textos.join(u'|').contains(QStringLiteral("Essa consulta não retornou nenhum registro.")));
}

} // namespace anual_multiplos_teste
} // namespace
