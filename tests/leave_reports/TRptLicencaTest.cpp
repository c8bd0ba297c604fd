// The leave report: its conditions over the leaves and bonds, and "LICENÇAS"
// read back from the PDF.

#include "ReportsFixture.h"
#include "../leave/LeaveDb.h"

#include "leave/RelatorioAfastamentos.h"
#include "leave/reports/TFrmFiltroRptAfastamentos.h"
#include "leave/reports/TRptLicenca.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <set>

namespace {

using leave::FiltroAfastamentos;
using leavetest::iso;

// Seeds one set of five leaves over three bonds and checks it from two sides. One path runs the
// filter's SQL conditions directly and compares the leave codes they select; the other drives the
// filter form to its preview callback, lays out the report it hands over and reads the text back
// from a PDF. Both rely on the same seeded rows, so changing a date, bond state or bank in the
// set-up shifts the expected results of both tests.
class TRptLicencaTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        leavetest::estrutura(tx);
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF) values (1, 'EFETIVO', '1 - PERMANENTE', 'S', '10', 'S', 1, 'N', '1', 1)");
        // The length matters: the printing test expects this name cut after 30 characters, at
        // "FER" of FERREIRA.
        leavetest::pessoa(tx, 7, QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA LIMA"));   // 40 characters
        leavetest::pessoa(tx, 8, QStringLiteral("JOSE SOUZA"));
        leavetest::pessoa(tx, 9, QStringLiteral("ANA LUIZA"));
        leavetest::vinculo(tx, 1, "0000001", 7, "2015-01-01", "S", 1, "001");
        // The only bond with state "N" and bank 104, so the inactive and the bank cases both
        // select exactly its leaves, 2 and 4.
        leavetest::vinculo(tx, 2, "0000002", 8, "2015-01-01", "N", 1, "104");
        leavetest::vinculo(tx, 3, "0000003", 9, "2015-01-01", "S", 1, "001");
        // Leave range of the tests: March 2024.
        leavetest::afastamento(tx, 1, "0000001", 7, "2024-03-05", "2024-03-20", "S", "05", "05 - LICENÇA TRATAMENTO DE SAUDE");
        // Starts before March and ends after it, so neither of its dates falls inside the range.
        leavetest::afastamento(tx, 2, "0000002", 8, "2024-02-01", "2024-04-30", "S", "05", "05 - LICENÇA TRATAMENTO DE SAUDE");
        leavetest::afastamento(tx, 3, "0000003", 9, "2024-03-10", nullptr, "N", "09", "09 - LICENÇA SEM VENCIMENTO/REMUNERACAO.");
        leavetest::afastamento(tx, 4, "0000002", 8, "2024-01-10", nullptr, "N", "09", "09 - LICENÇA SEM VENCIMENTO/REMUNERACAO.");
        // Starts in February and ends on 2 March, so it is listed for March by its end date alone.
        leavetest::afastamento(tx, 5, "0000003", 9, "2024-02-20", "2024-03-02", "S", "03", "03 - LICENÇA INSS.");
        dm.commitRetaining();
    }

    // The leave keys the conditions select.
    std::set<int> chaves(const FiltroAfastamentos& f)
    {
        const data::CondicaoFiltro c = leave::condicoesAfastamentos(f);
        // The conditions are appended as text, so they depend on the aliases a and vf used here;
        // "1 = 1" keeps the statement valid when the filter adds nothing.
        db::Query q(dm.VADIravid, "select a.codigo from afastamento a join vinculos_funcionario vf on "
                                  "vf.matricula = a.matricula where 1 = 1" + c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        std::set<int> out;
        while (q.next())
            out.insert(int(q.value(0).toInt()));
        return out;
    }

    // Opens the form with March 2024 as the open competence. Its callbacks write into this
    // fixture, so the form must not outlive the test.
    std::unique_ptr<leave::reports::TFrmFiltroRptAfastamentos> abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202403");
        // An exception passed to the handler becomes text in erros, which the assertions on
        // executarOK print when it returns false.
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto f = std::make_unique<leave::reports::TFrmFiltroRptAfastamentos>(c);
        // Stands in for the preview window: keeps the last report and its rows for layout, and
        // counts the calls.
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
            ++previas;
        };
        // Ticks the whole list, so the tests start with no entry left out.
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return f;
    }

    QStringList erros;
    report::Report relatorio;
    report::DataSource linhas;
    int previas = 0;
};

TEST_F(TRptLicencaTest, RangesStateTypeAndBankSelectTheLeaves)
{
    struct Caso
    {
        const char* nome;
        FiltroAfastamentos filtro;
        std::set<int> esperado;
    };
    // A leave is selected when its start or its end lies in the range: 1 by both, 3 by its start
    // on 10 March, 5 by its end on 2 March.
    FiltroAfastamentos licenca;
    licenca.licencaInicio = iso("2024-03-01");
    licenca.licencaFim = iso("2024-03-31");
    // Half a range does not filter: leave 4, open since January, is still returned along with the
    // other four.
    FiltroAfastamentos soInicio;
    soInicio.licencaInicio = iso("2024-03-01");
    FiltroAfastamentos comeco;
    comeco.inicioDe = iso("2024-02-01");
    comeco.inicioAte = iso("2024-02-29");
    FiltroAfastamentos termino;
    termino.fimDe = iso("2024-03-01");
    termino.fimAte = iso("2024-03-31");
    // The state is the bond's, not the "S" or "N" given on the leave: leave 3 has "N" but belongs
    // to an active bond and is selected.
    FiltroAfastamentos ativos;
    ativos.ativo = "S";
    FiltroAfastamentos inativos;
    inativos.ativo = "N";
    FiltroAfastamentos tipo;
    tipo.codAfast = "09";
    FiltroAfastamentos banco;
    banco.banco = "104";
    const Caso casos[] = {
        // Spanning the range (2) and an open leave from before it (4) are not listed.
        {"leave period", licenca, {1, 3, 5}},
        {"only the first date", soInicio, {1, 2, 3, 4, 5}},
        {"start range", comeco, {2, 5}},
        {"end range", termino, {1, 5}},
        {"no state chosen", FiltroAfastamentos{}, {1, 2, 3, 4, 5}},
        {"active", ativos, {1, 3, 5}},
        {"inactive", inativos, {2, 4}},
        {"type", tipo, {3, 4}},
        {"bank", banco, {2, 4}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(chaves(c.filtro), c.esperado) << c.nome;

    // A bank code containing a quote must be refused with an exception while the conditions are
    // being built, before any query runs.
    FiltroAfastamentos ruim;
    ruim.banco = "1'1";
    EXPECT_THROW(leave::condicoesAfastamentos(ruim), data::FiltroBaseErro);
}

TEST_F(TRptLicencaTest, PrintsTheLeavesByTypeWithCutNamesAndTheEntityFooter)
{
    auto f = abrir();
    EXPECT_EQ(f->windowTitle(), "Relatório de afastamentos");
    // The form derives its default range from the open competence: 202403 becomes the first and
    // last day of March.
    EXPECT_EQ(f->DtLicencaIni->data(), iso("2024-03-01"));
    EXPECT_EQ(f->DtLicencaFim->data(), iso("2024-03-31"));
    EXPECT_FALSE(f->RbSim->isChecked() || f->RbNao->isChecked() || f->RbAmbos->isChecked());
    ASSERT_TRUE(f->executarOK()) << erros.join("|").toStdString();
    ASSERT_EQ(previas, 1);
    // Leaves 1, 3 and 5, the same ones the leave period case selects for these dates.
    ASSERT_EQ(linhas.rowCount(), 3);

    const report::Document doc = report::layout(relatorio, linhas);
    const QStringList pages = pdfPages(doc, "licencas.pdf");
    ASSERT_EQ(pages.size(), 1);
    const QString& p = pages[0];
    // The order proves the grouping by type, 03, 05, then 09. Registration 0000003 is expected
    // twice because its two leaves have different types, and the entity's name twice, as heading
    // and as footer.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  p, {"CÂMARA MUNICIPAL DE TESTE", "LICENÇAS", "TIPO:", "03 - LICENÇA INSS.", "MATRÍCULA", "NOME", "CARGO",
                      "Dta. INÍCIO", "Dta. FIM", "0000003", "ANA LUIZA", "1-AUXILIAR ADMINISTRATIVO", "20/02/2024",
                      "02/03/2024", "05 - LICENÇA TRATAMENTO DE SAUDE", "0000001", "MARIA APARECIDA DOS SANTOS FER",
                      "09 - LICENÇA SEM VENCIMENTO/REMUNERACAO.", "0000003", "10/03/2024",
                      "CÂMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"})
                  .toStdString(),
              "")
        << p.toStdString();
    EXPECT_FALSE(p.contains("MARIA APARECIDA DOS SANTOS FERR"));   // 30 characters of 40
    // Both leaves of this bond fall outside the March rule, so its registration must not be
    // printed.
    EXPECT_FALSE(p.contains("0000002"));
    // Optional aid for looking at the page: with the variable set to a directory, an image is
    // saved there; no assertion depends on it.
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        report::renderPage(doc, 0, 60).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/licencas.png");

    // Nothing matches: previewed all the same.
    f->EBanco->setText("341");
    ASSERT_TRUE(f->executarOK()) << erros.join("|").toStdString();
    // The callback runs a second time even with zero rows, replacing the earlier rows, and the
    // layout still gives one page with the title.
    EXPECT_EQ(previas, 2);
    EXPECT_EQ(linhas.rowCount(), 0);
    const QStringList vazio = pdfPages(report::layout(relatorio, linhas), "vazio.pdf");
    ASSERT_EQ(vazio.size(), 1);
    EXPECT_TRUE(vazio[0].contains("LICENÇAS"));
}

} // namespace
