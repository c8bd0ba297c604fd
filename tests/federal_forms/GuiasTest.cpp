// The GPS, GPM and DARF filters over the small March 2026 payroll, with the
// general-scheme bonds ANA (organ 1), DAVI (organ 2) and FABIO (organ 1), the
// own-scheme bonds BRUNO and CARLA (organ 1), family allowance, maternity pay
// and sickness aid added, and the employer rates of March: 20 % employer share,
// RAT 1 times FAP 1.05, 5.8 % other entities, own scheme 11 % with a 2.0005 %
// reserve fund. Every box is compared with sums worked out by hand.

#include "federal/forms/GuiasFolhaCentral.h"
#include "federal/forms/TFrmFiltroRptGuias.h"
#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/AppErrors.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace guias_test {

using listagem_fixture::M;

// Runs the guides' filter forms against a seeded payroll and checks both the rows they hand over
// and the text they print. SetUp inserts the payroll and the extra rows, a test opens a form
// through abrir or abrirCentral, sets its choices and calls executarOK. The form's callback then
// stores the report definition and its rows in saidas instead of showing them, and pdf lays a
// stored pair out into page texts. A refused choice adds nothing to saidas and leaves its message
// in mensagens. References into saidas hold only until the next successful executarOK, because the
// vector may reallocate.
struct Saida
{
    report::Report definicao;
    report::DataSource linhas;
};

// An extra event of a category and its pay row for a bond in a payroll of March 2026.
void eventoExtra(db::Transaction& tx, int codigo, const char* cprov, const char* tipo, const char* nome)
{
    // The event code also serves as ORDEM. IR and INSS are 'N' here and in the month's history row
    // below, so an added event is not marked as part of either base: the 1200 of maternity pay is
    // deducted from a guide without raising its 5050 base.
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
               "CLASSIFICACAO, ORDEM, AC_PMSS) values (:C, :N, :T, 'S', 'P', 'N', 'N', 'N', 'S', 'S', 'S', 'S', :CP, "
               "'S', 'N', 'N', 'S', 'N', 'O', :C, 'N')",
               {{"C", codigo}, {"N", nome}, {"T", tipo}, {"CP", cprov}});
    // The history row is keyed to payroll type N of March 2026, with the same code in CODIGO and
    // CD_PROVENTO. An event needs both inserts to exist in the register and in the month's own
    // copy of its flags.
    tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, "
               "IR, AC_PMSS) values (:C, '2026', '03', 'N', :C, 'S', 'N', 'N', 'N')",
               {{"C", codigo}});
}

// Adds one pay row for an existing bond, credit or discount. The last two arguments are the
// payroll type and the kind of thirteenth: "D" with "A" stands for an advance, "D" with "F" for
// the final instalment, as the thirteenth's refusal messages bear out.
void linhaExtra(db::Transaction& tx, const char* matricula, int evento, const char* cprov, bool credito,
                const char* valor, const char* tipoFolha = "N", const char* decimo = "N")
{
    // Insert from a select on the bond, so organ, sector, post and bond type come from the
    // registration and the row falls into the same guide as the bond's other pay. An unknown
    // MATRICULA inserts nothing and raises no error, so the bond has to exist first. A credit
    // fills VL_TOTAL_PRO and leaves VL_TOTAL_DSP null; a discount puts 0 in the first and the
    // value in the second.
    tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO) select null, current_date, '2026', '03', 'maria', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, :TP, "
               "'P', 'S', 1, 0, :PRO, :DSP, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, VF.CARGO, "
               "VF.VINCULO from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = :M",
               {{"M", matricula}, {"E", evento}, {"CP", cprov}, {"TP", credito ? "P" : "D"},
                {"PRO", credito ? db::Value(M(valor)) : db::Value(M("0"))},
                {"DSP", credito ? db::Value() : db::Value(M(valor))}, {"TF", tipoFolha}, {"TD", decimo}});
}

// Shared base of the guide tests: it holds the captured reports and the open forms, and offers the
// helpers that fill a filter and read a cell or a page. Monetary expectations are traced to the
// rows seeded in SetUp, so changing one seeded value shifts the totals of several tests.
class GuiasTest : public reports_fixture::BaseRelatorios
{
protected:
    // In order of capture, so back() is the last report produced. Tests also compare its size
    // before and after a refusal to prove that no report came out.
    std::vector<Saida> saidas;
    // Owns the dialogs that abrir returns as plain pointers; they stay valid until TearDown, which
    // lets a test keep using one form while it opens another.
    std::vector<std::unique_ptr<QDialog>> forms;

    // The order matters: the base class prepares the database and the root directory, then the
    // payroll goes in, then the events, and last the rows that refer to those events and to the
    // bonds.
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        db::Transaction& tx = dm.VADIravid;
        listagem_fixture::inserir(tx);
        // Every bond type starts out with the employer's share switched on. The tests that later
        // set DESC_PTR to 'N' for type 3 rely on this starting point to see the share drop to
        // 0,00.
        tx.execute("update VINCULOS set DESC_PTR = 'S', DESC_RAT = 'S'");
        // 2.0005 % of CARLA's base of 1000 is 20.005, a half cent, so the own-scheme guide shows
        // whether the reserve is rounded up to 20.01. The 5.8 % gives 292.90 on the general base
        // of 5050.
        tx.execute("update FAP_COMPETENCIA set PERC_OUTRAS_INSS = 5.8, PM_FUND_RESERVA = 2.0005");
        eventoExtra(tx, 30, "SF", "+", "SALARIO FAMILIA");
        eventoExtra(tx, 31, "LM", "+", "LICENCA MATERNIDADE");
        eventoExtra(tx, 32, "XD", "+", "AUXILIO DOENCA");
        eventoExtra(tx, 33, "PM", "-", "PREVIDENCIA MUNICIPAL");
        eventoExtra(tx, 34, "IR", "-", "IRRF FERIAS");
        linhaExtra(tx, "0000004", 30, "SF", true, "50");
        linhaExtra(tx, "0000006", 31, "LM", true, "1200");
        linhaExtra(tx, "0000003", 30, "SF", true, "30");
        linhaExtra(tx, "0000003", 31, "LM", true, "25");
        linhaExtra(tx, "0000003", 32, "XD", true, "40");
        // A discount, unlike the four credits around it: CARLA's own 110 towards the municipal
        // scheme, which the GPM adds to the employer's share while her 30, 25 and 40 are deducted.
        linhaExtra(tx, "0000003", 33, "PM", false, "110");
        dm.commitRetaining();
    }
    void TearDown() override
    {
        // The forms hold a pointer to dm and a callback into this fixture, so they go before the
        // base class takes its data down. Pending events are then run while the fixture is still
        // whole.
        forms.clear();
        QApplication::processEvents();
        // The root was set through a free function and would outlive this test, so it is cleared
        // here and not left pointing at the test's directory.
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        return c;
    }

    template <class F>
    F* abrir()
    {
        // The form goes straight into forms, which owns it from then on. Its callback is replaced
        // before the form is shown, so a report ends up in saidas as a copy of definition and
        // rows. Running the events lets whatever the form queued on opening finish before the test
        // touches its fields.
        auto* f = new F(contexto());
        forms.emplace_back(f);
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) { saidas.push_back({r, d}); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Fills the choices a guide needs: year 2026, month, payroll type and every bond type ticked.
    // The combos are searched by the beginning of the entry, so "03" or "N" is enough whatever
    // text follows it.
    static void competencia(ui::TFrmFiltroBase* f, const char* tipo = "N", const char* mes = "03")
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QString::fromLatin1(tipo), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    // Reads a cell as trimmed text. Monetary cells go through valor instead, which fixes two
    // decimals and prints no thousands separator: 1010,00 here is 1.010,00 on the printed guide.
    static QString texto(const report::DataSource& d, int row, const char* coluna)
    {
        return report::formatValue(d.value(row, QString::fromLatin1(coluna))).trimmed();
    }
    static QString valor(const report::DataSource& d, int row, const char* coluna)
    {
        return report::formatValue(d.value(row, QString::fromLatin1(coluna)), QStringLiteral("0.00"));
    }

    // Lays out the captured pair and returns one string for each page. The guides print two copies
    // on a page, which is why a text present once in each copy is expected twice.
    QStringList pdf(const Saida& s, const QString& nome)
    {
        const report::Document doc = report::layout(s.definicao, s.linhas);
        return pdfPages(doc, nome);
    }
};

// ----------------------------------------------------------------- GPS

TEST_F(GuiasTest, GpsGeralSomaOsTiposDaViewEImprimeAsCaixas)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    EXPECT_EQ(f->CBBEntidades->currentText(), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"));
    EXPECT_EQ(f->CBBTIPO->currentText(), QStringLiteral("1 - Geral"));
    competencia(f);
    f->cbExibirFiltros->setChecked(true);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(saidas.size(), 1u);
    const report::DataSource& d = saidas[0].linhas;
    // The general grouping folds both organs into a single row, so every amount below is a sum
    // over the whole entity.
    ASSERT_EQ(d.rowCount(), 1);
    // Base 1850 + 2000 + 1200; employer 20 %; RAT 1 x 1.05 % (53.025 rounded once); 5.8 % others;
    // employees' INSS of every bond; family allowance of DAVI, maternity pay of FABIO.
    EXPECT_EQ(valor(d, 0, "BASE_INSS"), QStringLiteral("5050,00"));
    EXPECT_EQ(valor(d, 0, "PATRONAL"), QStringLiteral("1010,00"));
    // 5050 x 1 % x 1.05 is 53.025, expected as 53,03. The guides by organ give 32.03 and 21.00,
    // which add up to the same figure.
    EXPECT_EQ(valor(d, 0, "RAT"), QStringLiteral("53,03"));
    EXPECT_EQ(valor(d, 0, "OUTRAS"), QStringLiteral("292,90"));
    EXPECT_EQ(valor(d, 0, "EMPREGADOS"), QStringLiteral("775,50"));
    EXPECT_EQ(valor(d, 0, "SAL_FAM"), QStringLiteral("50,00"));
    EXPECT_EQ(valor(d, 0, "LIC_MAT"), QStringLiteral("1200,00"));
    // 1010.00 + 53.03 + 775.50 - 50.00 - 1200.00 = 588.53. The other entities' 292.90 stays
    // outside this box and enters only the final total, 881.43.
    EXPECT_EQ(valor(d, 0, "VALOR_SEM_OUTRAS"), QStringLiteral("588,53"));
    EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("881,43"));

    // The rows being right does not prove the boxes are, so the same figures are looked for in the
    // page text, this time with thousands separators.
    const QStringList paginas = pdf(saidas[0], QStringLiteral("gps_geral.pdf"));
    ASSERT_EQ(paginas.size(), 1);
    const QString t = paginas[0];
    // Both copies alike; box 9 repeats the detail line of other entities.
    for (const auto& [s, vezes] : std::initializer_list<std::pair<const char*, int>>{
             {"GUIA DA PREVIDÊNCIA SOCIAL - GPS", 2}, {"CÂMARA MUNICIPAL DE TESTE", 2}, {"FILTRO: GERAL", 2},
             {"03/2026", 2}, {"12.345.678/0001-95", 2}, {"2402", 2}, {"588,53", 2}, {"292,90", 4}, {"881,43", 2},
             {"1.010,00", 2}, {"5.050,00", 2}, {"Licença Maternidade-------:", 2}, {"CEP: 60000-000", 2}})
        EXPECT_EQ(t.count(QString::fromUtf8(s)), vezes) << s << "\n" << t.toStdString();
    // The bond types only beside the second copy.
    EXPECT_EQ(t.count(QStringLiteral("VÍNCULOS:")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral(" 3-ESTATUTARIO"))) << t.toStdString();
}

// Splits the same payroll in ever smaller groups. The parts have to add up to the general guide:
// 174.43 + 707.00 = 881.43 by organ, and 110.00 + 64.43 = 174.43 for the sectors of organ 1.
TEST_F(GuiasTest, GpsAgrupamentosFiltrosENegativos)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(f);
    struct Caso
    {
        const char* tipo;
        int guias;
        const char* filtro;
    };
    // By organ: organ 1's maternity pay leaves box 6 negative while box 11 stays positive.
    f->CBBTIPO->setCurrentText(QStringLiteral("2 - Por Órgão"));
    ASSERT_TRUE(f->executarOK());
    {
        const report::DataSource& d = saidas.back().linhas;
        ASSERT_EQ(d.rowCount(), 2);
        EXPECT_EQ(texto(d, 0, "ORGAO"), QStringLiteral("SECRETARIA DE ADMINISTRACAO"));
        EXPECT_EQ(valor(d, 0, "RAT"), QStringLiteral("32,03"));
        // Organ 1: 610.00 employer + 32.03 RAT + 555.50 employees - 1200.00 maternity = -2.47.
        // Adding 5.8 % of 3050, which is 176.90, brings the total back to 174.43. The negative box
        // has to be shown as it is, not cut to zero.
        EXPECT_EQ(valor(d, 0, "VALOR_SEM_OUTRAS"), QStringLiteral("-2,47"));
        EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("174,43"));
        EXPECT_EQ(texto(d, 1, "ORGAO"), QStringLiteral("SECRETARIA DE SAUDE"));
        EXPECT_EQ(valor(d, 1, "VALOR_SEM_OUTRAS"), QStringLiteral("591,00"));
        EXPECT_EQ(valor(d, 1, "VALOR"), QStringLiteral("707,00"));
        const QStringList p = pdf(saidas.back(), QStringLiteral("gps_orgao.pdf"));
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[0].count(QStringLiteral("FILTRO: ÓRGÃO")), 2);
        EXPECT_EQ(p[0].count(QStringLiteral("-2,47")), 2) << p[0].toStdString();
    }
    // By organ and sector, with coded names: one guide per sector, ordered by organ and sector.
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    // A second form is opened once the parameter is changed. From here the names carry their
    // codes, as in "01 - SECRETARIA DE ADMINISTRACAO", where the first form's report had the bare
    // name.
    auto* n = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(n);
    n->CBBTIPO->setCurrentText(QStringLiteral("3 - Por Órgão/Setor"));
    ASSERT_TRUE(n->executarOK()) << mensagens.textos.join('|').toStdString();
    {
        const report::DataSource& d = saidas.back().linhas;
        ASSERT_EQ(d.rowCount(), 3);
        EXPECT_EQ(texto(d, 0, "ORGAO"), QStringLiteral("01 - SECRETARIA DE ADMINISTRACAO"));
        // Ordered by the organ's and the sector's names.
        EXPECT_EQ(texto(d, 0, "SETOR"), QStringLiteral("0101012 - COMPRAS"));
        EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("110,00")); // BRUNO's INSS only
        // PESSOAL comes after COMPRAS although its code, 0101001, is the lower one: the name
        // decides, not the code printed in front of it.
        EXPECT_EQ(texto(d, 1, "SETOR"), QStringLiteral("0101001 - PESSOAL"));
        EXPECT_EQ(valor(d, 1, "VALOR"), QStringLiteral("64,43"));
        EXPECT_EQ(texto(d, 2, "ORGAO"), QStringLiteral("02 - SECRETARIA DE SAUDE"));
    }
}

// Typed filters narrow the general guide without splitting it. The registration "6" finds bond
// 0000006, and the filter line names both the grouping and the typed organ.
TEST_F(GuiasTest, GpsGeralComOrgaoDigitadoEBondUnico)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(f);
    f->EOrg->setText(QStringLiteral("1"));
    f->EMatricula->setText(QStringLiteral("6"));
    QApplication::processEvents();
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    ASSERT_EQ(d.rowCount(), 1);
    // FABIO alone: 240 + 12.60 + 132 - 1200 maternity.
    EXPECT_EQ(valor(d, 0, "VALOR_SEM_OUTRAS"), QStringLiteral("-815,40"));
    // -815.40 plus 5.8 % of FABIO's base of 1200, which is 69.60, gives -745.80. Here even the
    // final total is negative, and the guide is still produced.
    EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("-745,80"));
    const QStringList p = pdf(saidas.back(), QStringLiteral("gps_orgao_digitado.pdf"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].count(QStringLiteral("FILTRO: GERAL, ÓRGÃO")), 2) << p[0].toStdString();
    EXPECT_EQ(p[0].count(QStringLiteral("SECRETARIA DE ADMINISTRACAO")), 2);
    EXPECT_EQ(p[0].count(QStringLiteral("-815,40")), 2);
}

// Separates a refusal from an empty result: a missing entity stops the form with a message, while
// a bank that matches no one still returns true with a report of no rows. The DARF form treats the
// empty case differently and refuses it.
TEST_F(GuiasTest, GpsRecusasEBancoLigado)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(f);
    // The empty entity entry is refused with a message.
    f->CBBEntidades->setCurrentIndex(0);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Selecione a entidade."));
    EXPECT_TRUE(saidas.empty());
    f->CBBEntidades->setCurrentIndex(1);
    // The bank is compared as typed, bound: a quote in it selects nothing and breaks nothing.
    f->EBanco->setText(QStringLiteral("23'"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    // The form accepted the choice, so there is a captured report to look at; it simply has no
    // row.
    EXPECT_EQ(saidas.back().linhas.rowCount(), 0);
    f->EBanco->setText(QStringLiteral("237"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.back().linhas.rowCount(), 1);
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("707,00")); // DAVI
}

// An organ tied to another entity leaves the guide of the entity first selected: 881.43 falls to
// 174.43, and DAVI's 707.00 appears only when the second entity is chosen. The payment code
// follows the selected entity too.
TEST_F(GuiasTest, GpsOrgaoDeOutraEntidadeSoNaEntidadeDele)
{
    exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
         "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
         "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
         "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (2, 'FUNDO MUNICIPAL DE SAUDE', '98765432000110', '1', "
         "'1', '582', '8411600', 'N', '1', 'RUA B', '5', 'CENTRO', '60000001', '2304400', 'GESTOR', '2208', 1, 20, "
         "'N', 30, '1', '1', '', '', '', '', '', '', '', '')");
    exec("update ORGAO set CD_SUBENT = 2 where CODIGO = 2");
    // The form is opened after the second entity is inserted, so that its name can be found in the
    // combo further down.
    auto* f = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(f);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.back().linhas.rowCount(), 1);
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("174,43")); // organ 1 only
    f->CBBEntidades->setCurrentIndex(f->CBBEntidades->findText(QStringLiteral("FUNDO MUNICIPAL DE SAUDE")));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.back().linhas.rowCount(), 1);
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("707,00"));
    EXPECT_EQ(texto(saidas.back().linhas, 0, "GPS"), QStringLiteral("2208"));
}

// ----------------------------------------------------------------- GPM

TEST_F(GuiasTest, GpmSomaOsTiposComAReservaArredondada)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPMFolha>();
    EXPECT_FALSE(f->CBParcFinal->isVisibleTo(f));
    competencia(f);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    ASSERT_EQ(d.rowCount(), 1);
    // CARLA: base 1000, 11 % employer share plus the 2.0005 % reserve (20.005 rounded to 20.01).
    EXPECT_EQ(valor(d, 0, "BASE_PM"), QStringLiteral("1000,00"));
    // 11 % of 1000 is 110.00 and the reserve of 20.005 counts as 20.01, so the box holds 130.01
    // and not 130.00.
    EXPECT_EQ(valor(d, 0, "PATRONAL_PM"), QStringLiteral("130,01"));
    EXPECT_EQ(valor(d, 0, "EMPREGADOS_PM"), QStringLiteral("110,00"));
    EXPECT_EQ(valor(d, 0, "SAL_FAM_PM"), QStringLiteral("30,00"));
    EXPECT_EQ(valor(d, 0, "AUX_DOENCA"), QStringLiteral("40,00"));
    EXPECT_EQ(valor(d, 0, "LIC_MAT_PM"), QStringLiteral("25,00"));
    // 130.01 + 110.00 - 30.00 - 40.00 - 25.00 = 145.01: both contributions, less the family
    // allowance, sickness aid and maternity pay already paid to the employee.
    EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("145,01"));
    const QStringList p = pdf(saidas.back(), QStringLiteral("gpm_geral.pdf"));
    ASSERT_EQ(p.size(), 1);
    for (const auto& [s, vezes] : std::initializer_list<std::pair<const char*, int>>{
             {"GUIA DA PREVIDÊNCIA MUNICIPAL - GPM", 2}, {"2026/03", 2}, {"145,01", 4}, {"130,01", 2},
             {"Auxílio Doença", 2}, {"FILTRO: GERAL", 2}})
        EXPECT_EQ(p[0].count(QString::fromUtf8(s)), vezes) << s << "\n" << p[0].toStdString();
    EXPECT_FALSE(p[0].contains(QStringLiteral("ATENÇÃO")));

    // The entity in use being the pension institute: the maternity line shows 0 and the total
    // deducts what the line shows.
    exec("update ENTIDADE set IPM = 'S', INST_PREV = 'INSTITUTO DE PREVIDENCIA', SIGLA = 'IPM'");
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(valor(saidas.back().linhas, 0, "LIC_MAT_PM"), QStringLiteral("0,00"));
    // With the maternity line at 0 the 25.00 is no longer deducted: 145.01 + 25.00 = 170.01. A
    // total still at 145.01 would contradict the line printed above it.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("170,01"));
    EXPECT_EQ(texto(saidas.back().linhas, 0, "INSTITUTO"), QStringLiteral("INSTITUTO DE PREVIDENCIA - IPM"));
    // A long name wraps within its box, whole, its lines never reaching box 3 beside it.
    exec("update ENTIDADE set INST_PREV = 'INSTITUTO DE PREVIDENCIA SOCIAL DOS SERVIDORES DE SANTA RITA'");
    ASSERT_TRUE(f->executarOK());
    const QStringList paginas = pdf(saidas.back(), QStringLiteral("gpm_instituto.pdf"));
    const QString longo = paginas.join(u'\n');
    EXPECT_TRUE(longo.contains(QStringLiteral("INSTITUTO DE PREVIDENCIA SOCIAL"))) << longo.toStdString();
    EXPECT_TRUE(longo.contains(QStringLiteral("SANTA RITA - IPM"))) << longo.toStdString();
    // Its lines fit the room above the title.
    const report::Document doc = report::layout(saidas.back().definicao, saidas.back().linhas);
    // pages.front() on an empty document is undefined behaviour, so the test stops here if the
    // layout gave no page.
    ASSERT_FALSE(doc.pages.empty());
    // Counts the matching elements so that the loop cannot pass by finding none; the check after
    // it demands at least one.
    int nomes = 0;
    for (const report::PlacedBand& b : doc.pages.front().bands)
        for (const report::PlacedElement& e : b.elements)
            if (e.text.startsWith(QStringLiteral("INSTITUTO DE PREVIDENCIA SOCIAL"))) {
                ++nomes;
                EXPECT_EQ(e.lines.size(), 2) << e.lines.join(u'|').toStdString();
                // The 1e-6 absorbs floating point error when the text height equals the box height
                // exactly.
                EXPECT_LE(e.lines.size() * e.lineHeight, e.element.rect.height() + 1e-6);
            }
    EXPECT_GE(nomes, 1);
}

// Unticking a bond type's employer share is easy to overlook, so the guide has to name the type
// and the number of bonds it leaves out. The count covers bonds with own-scheme pay, hence 1 and
// not 2.
TEST_F(GuiasTest, GpmDizQuaisVinculosFicamForaDaParteDoEmpregador)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPMFolha>();
    competencia(f);
    // Every type with "Calcular Patronal ?": no word.
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    EXPECT_FALSE(pdf(saidas.back(), QStringLiteral("gpm_com_patronal.pdf")).value(0).contains(QStringLiteral("Fora da")));
    // The statutory type unticked: no employer share, and the guide says which type left how many bonds
    // out (CARLA: BRUNO has no own-scheme pay).
    exec("update VINCULOS set DESC_PTR = 'N' where CODIGO = 3");
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    EXPECT_EQ(valor(saidas.back().linhas, 0, "PATRONAL_PM"), QStringLiteral("0,00"));
    // The notice wraps on the page, and simplified turns line breaks and repeated blanks into
    // single spaces, so the phrases are found wherever the lines break.
    const QString t = pdf(saidas.back(), QStringLiteral("gpm_sem_patronal.pdf")).value(0).simplified();
    EXPECT_EQ(t.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("3 - ESTATUTARIO (1)")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Cadastros > Vínculos")), 2) << t.toStdString();
}

// Goes through the filters that change what the GPM covers: admission period, grouping by source
// and posting, and the thirteenth, where the "parcela final" box must agree with the kind of
// thirteenth already in the payroll.
TEST_F(GuiasTest, GpmAdmissaoFontePostoEDecimo)
{
    auto* f = abrir<federal::forms::TFrmFiltroRptGPMFolha>();
    competencia(f);
    // CARLA was admitted on 2022-03-15: a period without her gives no guide; one date alone applies none.
    f->deInicio->setData(QDate(2023, 1, 1));
    f->deFim->setData(QDate(2024, 1, 1));
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(saidas.back().linhas.rowCount(), 0);
    // With the end date cleared only 2023-01-01 is left. CARLA, admitted in 2022, comes back, so a
    // lone start date is ignored and not read as "from this day on".
    f->deFim->limpar();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(saidas.back().linhas.rowCount(), 1);

    // One guide per source and posting, the posting on the sector line, no filter line.
    exec("update LOTACAO set NOME = 'LOTACAO CENTRAL' where CODIGO = 0");
    exec("update FONTE set NOME = 'RECURSOS PROPRIOS' where CODIGO = 0");
    f->CBBTIPO->setCurrentText(QStringLiteral("5 - Por Fonte/Lotação"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(saidas.back().linhas.rowCount(), 1);
    EXPECT_EQ(texto(saidas.back().linhas, 0, "FONTE"), QStringLiteral("RECURSOS PROPRIOS"));
    EXPECT_EQ(texto(saidas.back().linhas, 0, "SETOR"), QStringLiteral("LOTACAO CENTRAL"));
    const QStringList p = pdf(saidas.back(), QStringLiteral("gpm_fonte_lotacao.pdf"));
    EXPECT_FALSE(p.value(0).contains(QStringLiteral("FILTRO:")));

    // The thirteenth salary: the first pay row of the payroll decides which message refuses the choice.
    linhaExtra(dm.VADIravid, "0000003", 1, "SB", true, "1000", "D", "A");
    dm.commitRetaining();
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("D"), Qt::MatchStartsWith));
    // The change handler is called outright, so the box has been shown and ticked by the time the
    // next two lines look at it.
    f->CBBTIPOFOLHAChange();
    EXPECT_TRUE(f->CBParcFinal->isVisibleTo(f));
    EXPECT_TRUE(f->CBParcFinal->isChecked());
    // Taken before the two refusals and compared after them: neither may let a report through.
    const auto n = saidas.size();
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Existe uma folha de décimo como parcela de adiantamento,"
                                                      "desmarque a opção parcela final."));
    EXPECT_EQ(mensagens.titulos.last(), QStringLiteral("Atenção"));
    // The same row now counts as the final instalment. With the box unticked just below, the
    // mismatch is the reverse of the first one and the other message is expected.
    exec("update FOLHA set TIPODECIMO = 'F' where TIPOFOLHA = 'D'");
    f->CBParcFinal->setChecked(false);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Existe uma folha de décimo aberta como parcela final,"
                                                      "marque a opção parcela final."));
    EXPECT_EQ(saidas.size(), n);
    // Ticked, the final thirteenth prints "13" in place of the month.
    f->CBParcFinal->setChecked(true);
    // Back to the first grouping, since the previous choice by source and posting would otherwise
    // still be in force.
    f->CBBTIPO->setCurrentIndex(0);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::Document doc = report::layout(saidas.back().definicao, saidas.back().linhas);
    if (doc.pageCount() > 0) {
        const QStringList t = pdfPages(doc, QStringLiteral("gpm_13.pdf"));
        EXPECT_EQ(t.value(0).count(QStringLiteral("2026/13")), 2) << t.value(0).toStdString();
    }
    // Other payroll types hide and untick the box.
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    f->CBBTIPOFOLHAChange();
    EXPECT_FALSE(f->CBParcFinal->isVisibleTo(f));
    EXPECT_FALSE(f->CBParcFinal->isChecked());
}

// ----------------------------------------------------------------- DARF

TEST_F(GuiasTest, DarfDatasDaCompetencia)
{
    struct Caso
    {
        int ano, mes;
        const char* periodo;
        const char* vencimento;
    };
    for (const Caso& c : {Caso{2024, 3, "31/03/2024", "20/04/2024"}, Caso{2024, 2, "29/02/2024", "20/03/2024"},
                          Caso{2023, 2, "28/02/2023", "20/03/2023"}, Caso{2024, 12, "31/12/2024", "20/01/2025"}}) {
        EXPECT_EQ(federal::periodoApuracaoDarf(c.ano, c.mes), QString::fromLatin1(c.periodo));
        EXPECT_EQ(federal::vencimentoDarf(c.ano, c.mes), QString::fromLatin1(c.vencimento));
    }
    // A short bank code is padded with zeros to three digits, and an empty one comes back empty
    // and accepted, meaning no bank filter. Letters or a fourth digit give a result that tests
    // false, even for "0012", whose number would fit.
    EXPECT_EQ(federal::bancoDarf(QStringLiteral("1")), QStringLiteral("001"));
    EXPECT_EQ(federal::bancoDarf(QStringLiteral("001")), QStringLiteral("001"));
    EXPECT_EQ(federal::bancoDarf(QString()), QString());
    EXPECT_FALSE(federal::bancoDarf(QStringLiteral("1A")));
    EXPECT_FALSE(federal::bancoDarf(QStringLiteral("0012")));
}

// Each income tax event gets a DARF of its own, summed over the bonds: 50 + 20 = 70 for the
// ordinary event and 15 for the vacation one. The data comes from the entity in use alone,
// although two are marked as default.
TEST_F(GuiasTest, DarfUmPorEventoDaEntidadeEmUso)
{
    linhaExtra(dm.VADIravid, "0000004", 34, "IR", false, "15");
    // A second entity marked default does not double the DARFs.
    exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
         "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
         "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
         "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (2, 'OUTRA ENTIDADE', '98765432000110', '1', "
         "'1', '582', '8411600', 'N', '1', 'RUA B', '5', 'CENTRO', '60000001', '2304400', 'GESTOR', '2208', 1, 20, "
         "'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
    auto* f = abrir<federal::forms::TFrmFiltroRptDarf>();
    competencia(f);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    ASSERT_EQ(d.rowCount(), 2);
    QStringList valores{valor(d, 0, "VALOR"), valor(d, 1, "VALOR")};
    // Sorted as text so that the check does not depend on the order in which the two events come
    // out.
    valores.sort();
    // IRRF of ANA 50 and BRUNO 20; the vacation IRRF of DAVI 15.
    EXPECT_EQ(valores, (QStringList{"15,00", "70,00"}));
    EXPECT_EQ(texto(d, 0, "RAZAO_SOCIAL"), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"));
    const QStringList p = pdf(saidas.back(), QStringLiteral("darf.pdf"));
    ASSERT_EQ(p.size(), 2);
    for (const auto& [s, vezes] : std::initializer_list<std::pair<const char*, int>>{
             {"1ª Via", 1}, {"2ª Via", 1}, {"0561", 2}, {"31/03/2026", 2}, {"20/04/2026", 2},
             {"12.345.678/0001-95", 2}, {"DARF", 2}})
        EXPECT_EQ(p[0].count(QString::fromUtf8(s)), vezes) << s << "\n" << p[0].toStdString();

    // The bank typed as one digit or three selects the same bank; letters are refused.
    f->EBanco->setText(QStringLiteral("1"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.back().linhas.rowCount(), 1);
    // The bank leaves out BRUNO's 20 and DAVI's 15, so one DARF with ANA's 50 is left.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("50,00"));
    f->EBanco->setText(QStringLiteral("001"));
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("50,00"));
    const auto n = saidas.size();
    f->EBanco->setText(QStringLiteral("AB"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("AB"))) << mensagens.textos.last().toStdString();
    // Nothing found: the message, and no report.
    f->EBanco->setText(QStringLiteral("999"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    EXPECT_EQ(saidas.size(), n);
}

// ----------------------------------------------------------------- the central filter's guides

class GuiasFolhaCentralTest : public GuiasTest
{
protected:
    std::unique_ptr<listings::reports::TFrmFiltroRptFolha> central;

    // The central filter's callback reaches into this fixture and its context points at dm, so it
    // is destroyed before the base class clears its own forms and data.
    void TearDown() override
    {
        central.reset();
        GuiasTest::TearDown();
    }

    // The central filter in the mode, its OK handing the choices to the guides as the program does.
    listings::reports::TFrmFiltroRptFolha* abrirCentral(listings::ModoFolhaCentral modo, const char* tipo = "N")
    {
        listings::reports::FolhaCentralContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202603");
        // Stands in for the program's wiring: the filter calls this entry for the chosen mode, and
        // the guide's report is captured in saidas like those of the other forms. It captures
        // this, so it must not be used after the fixture is gone.
        c.relatorios[modo] = [this](const listings::EscolhasFolhaCentral& e, QWidget*) {
            try {
                federal::forms::imprimirGuiaFolhaCentral(
                    FuncaoGeral::ContextoDe(dm, nullptr, env), e,
                    [this](const report::Report& r, const report::DataSource& d) { saidas.push_back({r, d}); });
            } catch (const data::FiltroBaseErro& erro) {
                // A refusal from the guide becomes a recorded message followed by Abort. The tests
                // then see executarOK return false, just as they do with the stand-alone forms.
                mensagens.show(QString(), erro.message());
                throw data::Abort();
            }
        };
        // Replaces any earlier central filter, which is destroyed at this point. A pointer
        // returned by a previous call must not be used after this one.
        central = std::make_unique<listings::reports::TFrmFiltroRptFolha>(c, modo);
        central->show();
        QApplication::processEvents();
        central->CBBMov->setCurrentIndex(central->CBBMov->findText(QString::fromLatin1(tipo), Qt::MatchStartsWith));
        return central.get();
    }
    // Returns the first page of the latest report only, or an empty string when there is none.
    // Tests that expect several guides count the pages through pdf.
    QString caixaPdf(const QString& nome)
    {
        const QStringList p = pdf(saidas.back(), nome);
        return p.value(0);
    }
};

TEST_F(GuiasFolhaCentralTest, GpsDaFolhaConcordaComAGuiaDaView)
{
    auto* g = abrir<federal::forms::TFrmFiltroRptGPSFolha>();
    competencia(g);
    ASSERT_TRUE(g->executarOK());
    // Copied as text, not kept as a reference, because the next report is appended to saidas and
    // may move its elements.
    const QString daView = valor(saidas.back().linhas, 0, "VALOR_SEM_OUTRAS");

    auto* f = abrirCentral(listings::ModoFolhaCentral::Gps);
    f->CBDadosFiltro->setChecked(true);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    ASSERT_EQ(d.rowCount(), 1);
    // 5050 x 20 % + 5050 x 1 x 1.05 % + 775.50 - (1200 + 50), as the view's guide.
    EXPECT_EQ(valor(d, 0, "VALOR"), daView);
    EXPECT_EQ(valor(d, 0, "BASE"), QStringLiteral("5050,00"));
    // This guide's PATRONAL includes the RAT: 1010.00 + 53.025 = 1063.025, shown as 1063,03, where
    // the view's guide keeps 1010,00 and 53,03 in separate columns.
    EXPECT_EQ(valor(d, 0, "PATRONAL"), QStringLiteral("1063,03"));
    const QString t = caixaPdf(QStringLiteral("gps_folha.pdf"));
    EXPECT_EQ(t.count(QStringLiteral("R$ 588,53")), 4) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("03/2026")), 2);
    EXPECT_EQ(t.count(QStringLiteral("CÂMARA MUNICIPAL DE TESTE Tel.:")), 2);
    EXPECT_EQ(t.count(QStringLiteral("Vínculos:")), 1);

    // A FAP of 1.2345 enters as 1.23: RAT 5050 x 1.23 % = 62.115.
    exec("update FAP_COMPETENCIA set FAP = 1.2345");
    ASSERT_TRUE(f->executarOK());
    // 1010 + 62.115 + 775.50 - 1250 = 597.615, shown as 597,62. With the full 1.2345 the RAT would
    // be 62.34 and the total 597,84, so this figure reveals which FAP was used.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("597,62"));
    // Without the competence's row the guide is refused with a message naming it.
    exec("delete from FAP_COMPETENCIA");
    const auto n = saidas.size();
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("03/2026"))) << mensagens.textos.last().toStdString();
    EXPECT_EQ(saidas.size(), n);
}

// The 600 already advanced comes off the base in the general guide but not in the guide by sector,
// so the same payroll gives 189.45 in one and 315.75 in the other.
TEST_F(GuiasFolhaCentralTest, DecimoDeduzidoSoNoTotalENaoPorSetor)
{
    eventoExtra(dm.VADIravid, 35, "DT", "-", "ADIANTAMENTO 13");
    // Rows of payroll type D marked as the final instalment: 1500 of pay and the 600 taken back.
    // They are kept apart from the normal payroll of the same month, so the 5050 base plays no
    // part here.
    linhaExtra(dm.VADIravid, "0000001", 1, "SB", true, "1500", "D", "F");
    linhaExtra(dm.VADIravid, "0000001", 35, "DT", false, "600", "D", "F");
    exec("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'");
    auto* f = abrirCentral(listings::ModoFolhaCentral::Gps, "D");
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    // Base 1500 - 600; employer 180; RAT 900 x 1.05 % = 9.45.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "BASE"), QStringLiteral("900,00"));
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("189,45"));
    EXPECT_EQ(caixaPdf(QStringLiteral("gps_folha_13.pdf")).count(QStringLiteral("13/2026")), 2);

    // Opening the sector mode destroys the filter f points to; only s is used from here on.
    auto* s = abrirCentral(listings::ModoFolhaCentral::GpsSetor, "D");
    ASSERT_TRUE(s->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(texto(d, 0, "ORGAO"), QStringLiteral("Órgão: 1-SECRETARIA DE ADMINISTRACAO"));
    EXPECT_EQ(texto(d, 0, "SETOR"), QStringLiteral("Setor: 1-PESSOAL"));
    EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("315,75")); // 1500 x 20 % + 1500 x 1.05 %
    const QString t = caixaPdf(QStringLiteral("gps_setor_13.pdf"));
    EXPECT_FALSE(t.contains(QStringLiteral("Base de cálculo"))) << t.toStdString();
}

// A sector without general-scheme pay gets no guide, so BRUNO's 110 appears in neither. Rounding
// comes last: 642.025 + 445.50 - 1200 = -112.475, expected as -112,48, whereas rounding the RAT of
// 32.025 first would have given -112,47.
TEST_F(GuiasFolhaCentralTest, GpsPorSetorUmaGuiaPorOrgaoESetor)
{
    auto* s = abrirCentral(listings::ModoFolhaCentral::GpsSetor);
    ASSERT_TRUE(s->executarOK()) << mensagens.textos.join('|').toStdString();
    const report::DataSource& d = saidas.back().linhas;
    // Organ 1 sector 1 (ANA, FABIO) and organ 2 sector 3 (DAVI); BRUNO's sector has no general-scheme rows.
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(texto(d, 0, "SETOR"), QStringLiteral("Setor: 1-PESSOAL"));
    // 3050 x 21.05 % + 335.50 + 110 (CARLA's INSS counts under any scheme) - 1200.
    EXPECT_EQ(valor(d, 0, "VALOR"), QStringLiteral("-112,48"));
    EXPECT_EQ(texto(d, 1, "SETOR"), QStringLiteral("Setor: 3-POSTO DE SAUDE"));
    // DAVI alone: 400 employer + 21 RAT + 220 of his own INSS - 50 of family allowance.
    EXPECT_EQ(valor(d, 1, "VALOR"), QStringLiteral("591,00"));
    EXPECT_EQ(pdf(saidas.back(), QStringLiteral("gps_setor.pdf")).size(), 2);
}

// For a retired bond the employer pays only on what exceeds a ceiling, and that ceiling is worked
// back from TETOMAX and the 11 % rate. The test moves TETOMAX from 110 to 99 to cover pay exactly
// at the limit and pay 100 above it.
TEST_F(GuiasFolhaCentralTest, GpmDaFolhaComAposentadoNoTeto)
{
    exec("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
         "values (9001, 0, 99999, 11, 20, 110, '2026', '03')");
    auto* f = abrirCentral(listings::ModoFolhaCentral::Gpm);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    // CARLA active: base 1000 at 11 %; her own-scheme contribution 110; 30 + 25 + 40 deducted.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "PATRONAL"), QStringLiteral("110,00"));
    // 110 + 110 - 95 = 125. The stand-alone GPM gives 145,01 for the same payroll; the 20.01
    // between them is the reserve fund, which this guide leaves out.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "VALOR"), QStringLiteral("125,00"));
    const QString t = caixaPdf(QStringLiteral("gpm_folha.pdf"));
    EXPECT_EQ(t.count(QStringLiteral("Valor patronal (11,00 %):")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Guia de Recolhimento da Previdência Municipal")), 2);

    // Retired exactly at the ceiling (110 x 100 / 11 = 1000): nothing is added.
    exec("update VINCULOS_FUNCIONARIO set APOSENTADO = 'S' where MATRICULA = '0000003'");
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(valor(saidas.back().linhas, 0, "BASE"), QStringLiteral("0,00"));
    EXPECT_EQ(valor(saidas.back().linhas, 0, "PATRONAL"), QStringLiteral("0,00"));
    // Ceiling 900: the excess 100 enters the base and once more on its own.
    exec("update INSS_DESC_PREV set TETOMAX = 99 where CODIGO = 9001");
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(valor(saidas.back().linhas, 0, "BASE"), QStringLiteral("100,00"));
    // 99 x 100 / 11 = 900, so 100 of CARLA's 1000 is in excess. Counted twice, it gives 200 x 11 %
    // = 22.00, although the base box shows 100,00.
    EXPECT_EQ(valor(saidas.back().linhas, 0, "PATRONAL"), QStringLiteral("22,00"));
    // Without the competence's own-scheme rate, a message naming it.
    exec("update FAP_COMPETENCIA set PERC_PMSS = null");
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("03/2026")));
}

// The central filter's GPM has to carry the same notice as the stand-alone form, in both copies,
// when a bond type is left out of the employer's share.
TEST_F(GuiasFolhaCentralTest, GpmDaFolhaDizQuaisVinculosFicamForaDaParteDoEmpregador)
{
    exec("update VINCULOS set DESC_PTR = 'N' where CODIGO = 3");
    auto* f = abrirCentral(listings::ModoFolhaCentral::Gpm);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    EXPECT_EQ(valor(saidas.back().linhas, 0, "PATRONAL"), QStringLiteral("0,00"));
    const QString t = caixaPdf(QStringLiteral("gpm_folha_sem_patronal.pdf")).simplified();
    EXPECT_EQ(t.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("3 - ESTATUTARIO (1)")), 2) << t.toStdString();
}

// Each form at its preferred size must fit a 1366 x 768 screen, and no two of its visible controls
// may share an Alt shortcut.
TEST_F(GuiasTest, FormulariosCabemNaTelaComAtalhosUnicos)
{
    std::vector<ui::TFrmFiltroBase*> fs{abrir<federal::forms::TFrmFiltroRptGPSFolha>(),
                                        abrir<federal::forms::TFrmFiltroRptGPMFolha>(),
                                        abrir<federal::forms::TFrmFiltroRptDarf>()};
    for (ui::TFrmFiltroBase* f : fs) {
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->frameGeometry().width(), 1366) << f->objectName().toStdString();
        EXPECT_LE(f->frameGeometry().height(), 768) << f->objectName().toStdString();
        // Started afresh for each form, since a letter may be reused in another window.
        QMap<QChar, QString> atalhos;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            // isVisibleTo asks about the control within its form, so options the form keeps hidden
            // at this point do not take up a letter.
            if (!w->isVisibleTo(f))
                continue;
            // Labels, buttons and check boxes expose "text" and group boxes "title"; reading them
            // as properties avoids a cast for each class. A widget with neither gives an empty
            // string and is skipped by the search for '&'.
            QString t = w->property("text").toString();
            if (t.isEmpty())
                t = w->property("title").toString();
            const int i = t.indexOf(u'&');
            // The letter after a single '&' is the shortcut. A doubled '&&' prints a plain
            // ampersand and a trailing one marks nothing, so both are passed over.
            if (i < 0 || i + 1 >= t.size() || t[i + 1] == u'&')
                continue;
            // Shortcuts ignore case, so "&Ano" and "im&agem" would clash.
            const QChar c = t[i + 1].toLower();
            EXPECT_FALSE(atalhos.contains(c)) << f->objectName().toStdString() << ": " << t.toStdString() << " / "
                                              << atalhos.value(c).toStdString();
            atalhos[c] = t;
        }
        // When the variable names a directory, a picture of each form is saved there for viewing;
        // the result of the test does not depend on it.
        const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!dir.isEmpty())
            f->grab().save(dir + "/" + f->objectName() + ".png");
    }
}

} // namespace guias_test
