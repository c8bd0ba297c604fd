// The payroll comparison between two competences, the event comparison's filter and
// the bonds with negative net pay: their rules on small cases, their statements on
// the listing fixture, the reports read back, and the forms on the screen.

#include "reports/summaries/ComparacaoEventosFiltro.h"
#include "reports/summaries/ComparativoFolha.h"
#include "reports/summaries/LiquidoNegativo.h"
#include "reports/summaries/ResumoSinteticoFiltro.h"
#include "reports/summaries/reports/AnalisesReports.h"
#include "reports/summaries/reports/TFrmFiltroRptComparativoFolha.h"
#include "reports/summaries/reports/TFrmFiltroRptCompativoEve1.h"
#include "reports/summaries/reports/TFrmFiltroRptFuncNegativos.h"
#include "reports/summaries/reports/TFrmFiltroRptResSintetico.h"
#include "reports/summaries/reports/TRptComparativoFolha.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/textprint/Canvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>
#include <map>

#include <gtest/gtest.h>

namespace {
namespace comparativos_teste {

using listagem_fixture::M;
using summaries::EstruturaFolha;
using summaries::PagamentoComparado;
using summaries::ParametrosComparativo;

// Gives every attribute the same code and name and then overrides organ and sector, so two
// structures built here differ only where a test makes them differ. A movement found between them
// therefore has a known cause.
EstruturaFolha estrutura(std::int64_t orgao, std::int64_t setor = 1)
{
    EstruturaFolha e;
    // The loop runs to NumAtributos rather than naming attributes, so none is left without a
    // value. The organ and sector assignments have to follow it, or they would be overwritten with
    // 1 and "UM".
    for (int a = 0; a < summaries::NumAtributos; ++a) {
        e.codigo[a] = 1;
        e.nome[a] = QStringLiteral("UM");
    }
    e.codigo[summaries::AtOrgao] = orgao;
    e.nome[summaries::AtOrgao] = QStringLiteral("ORGAO %1").arg(orgao);
    e.codigo[summaries::AtSetor] = setor;
    e.nome[summaries::AtSetor] = QStringLiteral("SETOR %1").arg(setor);
    return e;
}

// Makes one payment row of a bond. comp is year and month run together, as in "202603". The
// defaults make it a fixed credit in organ 1, sector 1, so a case spells out only what it is
// about.
PagamentoComparado pg(const char* comp, std::int64_t evento, const char* valor, std::int64_t orgao = 1,
                      bool credito = true, bool fixo = true)
{
    PagamentoComparado p;
    p.competencia = QString::fromLatin1(comp);
    p.evento = evento;
    p.nomeEvento = QStringLiteral("EVENTO %1").arg(evento);
    p.credito = credito;
    // Zero-padded to three digits so that text order follows the event code: 2 gives "002" and 10
    // gives "010", whereas the bare texts would put "10" before "2".
    p.ordem = QStringLiteral("%1").arg(evento, 3, 10, QLatin1Char('0'));
    p.fixo = fixo;
    p.valor = M(valor);
    p.estrutura = estrutura(orgao);
    return p;
}

// Splits each six-digit competence into its year and month, "202603" becoming "2026" and "03". The
// text is not checked, so callers must pass four year digits followed by the month.
ParametrosComparativo params(const char* atual = "202603", const char* anterior = "202602")
{
    ParametrosComparativo p;
    p.anoAtual = QString::fromLatin1(atual).left(4);
    p.mesAtual = QString::fromLatin1(atual).mid(4);
    p.anoAnterior = QString::fromLatin1(anterior).left(4);
    p.mesAnterior = QString::fromLatin1(anterior).mid(4);
    p.tipoFolha = QStringLiteral("N");
    return p;
}

// A valid pair returns an empty string, and every refusal returns the same message, so a blank
// field and a wrong order cannot be told apart by the text.
TEST(ComparativoFolha, CompetencesMustIncreaseAndThePreviousOneIsRequired)
{
    const QString erro = QStringLiteral("As competências selecionadas estão inválidas.");
    struct Caso
    {
        const char *ano, *mes, *anoAnt, *mesAnt;
        bool valido;
    };
    // January 2024 against January 2023 passes although the months are equal, so year and month
    // count together; equal competences are refused. The last two cases leave one previous part
    // blank. Joined as text, "02" or "2026" would still sort before "202603", so order alone would
    // not catch them.
    for (const Caso& c : {Caso{"2026", "03", "2026", "02", true}, Caso{"2024", "01", "2023", "01", true},
                          Caso{"2026", "03", "2026", "03", false}, Caso{"2026", "02", "2026", "03", false},
                          Caso{"2026", "03", "", "02", false}, Caso{"2026", "03", "2026", "", false}}) {
        SCOPED_TRACE(std::string(c.ano) + c.mes + "/" + c.anoAnt + c.mesAnt);
        EXPECT_EQ(summaries::validarCompetenciasComparativo(c.ano, c.mes, c.anoAnt, c.mesAnt),
                  c.valido ? QString() : erro);
    }
}

// Each case hands compararVinculo the rows of a single bond and looks only at whether the bond is
// listed. The rows behind that decision are checked in the next test.
TEST(ComparativoFolha, WhichBondsAreListed)
{
    struct Caso
    {
        const char* nome;
        std::vector<PagamentoComparado> linhas;
        bool listado;
        // The default is March against February 2026, which lets most cases leave the parameters
        // out. Those that compare other months or switch an option on pass their own.
        ParametrosComparativo p = params();
    };
    ParametrosComparativo janeiro = params("202401", "202301");
    ParametrosComparativo fixos = params();
    fixos.somenteFixos = true;
    ParametrosComparativo lista = params();
    // The blanks around the code are deliberate: the entry must still match event 2, whose amounts
    // of 100 and 300 would otherwise get the bond listed.
    lista.eventosIgnorados = {QStringLiteral(" 2 ")};
    ParametrosComparativo orgaos = params();
    // Switches off the organ as a reason for listing. The case using it has equal amounts and
    // moves from organ 1 to organ 2, so nothing else could list the bond.
    orgaos.ignorarMovimento[summaries::AtOrgao] = true;
    // Amounts and structure are tested apart. In the two January to March cases the February row
    // has two roles: its 500 is left out of the amounts, yet its organ 2 replaces January's organ
    // 1 as the previous structure, so March's organ 1 counts as a move even though January had the
    // same organ.
    const std::vector<Caso> casos = {
        {"0,10 is no difference", {pg("202602", 1, "100"), pg("202603", 1, "100.10")}, false},
        {"0,11 is", {pg("202602", 1, "100"), pg("202603", 1, "100.11")}, true},
        {"-0,11 is too", {pg("202602", 1, "100.11"), pg("202603", 1, "100")}, true},
        {"only in the current competence", {pg("202603", 1, "100")}, true},
        {"only in the previous competence", {pg("202602", 1, "100")}, true},
        {"January against January of the year before", {pg("202301", 1, "100"), pg("202401", 1, "120")}, true, janeiro},
        {"an intermediate competence's amount is not compared",
         {pg("202601", 1, "100", 1), pg("202602", 1, "500", 1), pg("202603", 1, "100", 1)}, false,
         params("202603", "202601")},
        {"an intermediate competence sets the previous structure",
         {pg("202601", 1, "100", 1), pg("202602", 1, "999", 2), pg("202603", 1, "100", 1)}, true,
         params("202603", "202601")},
        {"an organ change lists", {pg("202602", 1, "100", 1), pg("202603", 1, "100", 2)}, true},
        {"unless \"Órgãos\" is ticked", {pg("202602", 1, "100", 1), pg("202603", 1, "100", 2)}, false, orgaos},
        {"a variable event with \"Comparar Somente Eventos Fixos\"",
         {pg("202602", 2, "100", 1, true, false), pg("202603", 2, "300", 1, true, false)}, false, fixos},
        {"an event of the ignored list", {pg("202602", 2, "100"), pg("202603", 2, "300")}, false, lista},
        {"the 13th's column is neither competence", {pg("202513", 1, "700"), pg("202602", 1, "100"), pg("202603", 1, "100")},
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(summaries::compararVinculo(c.linhas, c.p).listado, c.listado);
    }
}

// Rows of an event are matched by open cells. February's 100 starts a row, March's first 100 fills
// that row's free March cell, and March's 40 finds the cell taken and starts a second row.
TEST(ComparativoFolha, AnEventPaidTwiceInAMonthTakesASecondRow)
{
    const auto r = summaries::compararVinculo({pg("202602", 1, "100"), pg("202603", 1, "100"), pg("202603", 1, "40")},
                                              params());
    ASSERT_EQ(r.eventos.size(), 2u);
    EXPECT_EQ(r.eventos[0].valor("202602"), M("100"));
    EXPECT_EQ(r.eventos[0].valor("202603"), M("100"));
    EXPECT_EQ(r.eventos[1].valor("202603"), M("40"));
    // A competence without a payment reads as zero rather than as missing, which is why the 40
    // counts as a full difference of 40, well above the 0,10 allowed.
    EXPECT_EQ(r.eventos[1].valor("202602"), M("0"));
    EXPECT_TRUE(r.listado) << "40 in the current competence against nothing before";
    // A zero amount leaves its cell open: the next row of the month fills it.
    const auto z = summaries::compararVinculo({pg("202603", 1, "0"), pg("202603", 1, "40")}, params());
    // Were the zero to occupy the March cell, the 40 would start a second row and the size would
    // be 2.
    ASSERT_EQ(z.eventos.size(), 1u);
    EXPECT_EQ(z.eventos[0].valor("202603"), M("40"));
}

TEST(ComparativoFolha, MovementLinesPaddedAndInTheirOrder)
{
    // Organ, sector and, further down, cargo are the attributes that differ. The others stay at 1
    // and "UM" on both sides and must produce no line, hence the three lines expected.
    EstruturaFolha ant = estrutura(7, 1), atu = estrutura(12, 3);
    atu.nome[summaries::AtOrgao] = QStringLiteral("SECRETARIA MUNICIPAL DE INFRAESTRUTURA E OBRAS");
    atu.codigo[summaries::AtCargo] = 250;
    atu.nome[summaries::AtCargo] = QStringLiteral("PROFESSOR");
    const QStringList l = summaries::linhasMovimentacao(ant, atu);
    ASSERT_EQ(l.size(), 3);
    // Codes are right-aligned in three columns and names take exactly 30. "ORGAO 7" has 7
    // characters and gets 23 blanks, while the longer name is cut after "INFRAE", its thirtieth
    // character. The fixed widths keep the "atual" half of successive lines aligned.
    EXPECT_EQ(l[0], QStringLiteral("Órgão anterior:   7-ORGAO 7%1  Órgão atual : 12-SECRETARIA MUNICIPAL DE INFRAE")
                        .arg(QString(23, u' ')));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("Setor anterior:   1-SETOR 1"))) << l[1].toStdString();
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("Cargo anterior:   1-UM"))) << l[2].toStdString();
    // The last name on the line is padded as well: "PROFESSOR" has 9 characters and 21 blanks
    // follow. The three-digit code 250 leaves no blank after the colon.
    EXPECT_TRUE(l[2].endsWith(QStringLiteral("  Cargo atual :250-PROFESSOR") + QString(21, u' ')));
    EXPECT_TRUE(summaries::linhasMovimentacao(ant, ant).isEmpty());
}

TEST(LiquidoNegativo, ShortestAmountAndPages)
{
    // The short form drops trailing zeros, and the decimal comma with them when no decimals
    // remain, so -10.50 prints as "-10,5" and -10 as "-10". Thousands get no separator.
    EXPECT_EQ(summaries::liquidoCurto(M("-0.01")), QStringLiteral("-0,01"));
    EXPECT_EQ(summaries::liquidoCurto(M("-10")), QStringLiteral("-10"));
    EXPECT_EQ(summaries::liquidoCurto(M("-10.50")), QStringLiteral("-10,5"));
    EXPECT_EQ(summaries::liquidoCurto(M("-1234.56")), QStringLiteral("-1234,56"));

    // Makes n bonds numbered from 0000001 with the same negative amount, so a number or name found
    // on a page tells exactly which bond landed there.
    const auto linhas = [](int n) {
        std::vector<summaries::LiquidoNegativo> v;
        for (int i = 0; i < n; ++i)
            v.push_back({QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')), QStringLiteral("PESSOA %1").arg(i + 1),
                         M("-1.5")});
        return v;
    };
    // "Matrícula" fills its 9 columns: the heads touch.
    const QString cab = QStringLiteral("MatrículaNome                           Líquido");
    {
        // 61 bonds fill the first page; no page of a heading and a footer only follows.
        const textprint::TextDocument d = summaries::listagemNegativos(QStringLiteral("CAMARA"), linhas(61));
        ASSERT_EQ(d.pages().size(), 1u);
        const QStringList p1 = d.pageText(0);
        // Six heading lines, 61 bonds and the footer make 68 lines. The same sum is used for the
        // later pages, with 60 bonds at most.
        ASSERT_EQ(p1.size(), 6 + 61 + 1);
        EXPECT_EQ(p1[1], QStringLiteral("CLIENTE    : CAMARA"));
        EXPECT_EQ(p1[4], cab);
        EXPECT_EQ(p1[5], QStringLiteral("------- ------------------------------ -----------"));
        EXPECT_EQ(p1[6], QStringLiteral("0000001  PESSOA 1                       -1,5"));
        EXPECT_EQ(p1.last(), QStringLiteral("Pag.    1"));
    }
    {
        const textprint::TextDocument d = summaries::listagemNegativos(QStringLiteral("CAMARA"), linhas(62));
        // One bond more than the first page holds: number 62 must open a second page that repeats
        // the whole heading and carries its own page number.
        ASSERT_EQ(d.pages().size(), 2u);
        EXPECT_EQ(d.pageText(0).size(), 6 + 61 + 1);
        const QStringList p2 = d.pageText(1);
        ASSERT_EQ(p2.size(), 6 + 1 + 1);
        EXPECT_EQ(p2[0], QStringLiteral("SISTEMA    : Folha de Pagamento"));
        EXPECT_TRUE(p2[6].startsWith(QStringLiteral("0000062  PESSOA 62")));
        EXPECT_EQ(p2[7], QStringLiteral("Pag.    2"));
    }
    {
        // The later pages hold 60: 61 + 60 + 1 make three.
        const textprint::TextDocument d = summaries::listagemNegativos(QStringLiteral("CAMARA"), linhas(122));
        ASSERT_EQ(d.pages().size(), 3u);
        // A full later page has 67 lines, one fewer than the first, because it takes 60 bonds
        // under the same six heading lines.
        EXPECT_EQ(d.pageText(1).size(), 6 + 60 + 1);
    }
}

// Several fields are wrong at once in some cases, so the test fixes which message wins: missing
// competence first, then missing event, then the order of the competences.
TEST(ComparacaoEventosFiltro, MessagesInTheirOrder)
{
    summaries::ParametrosComparacaoEventos ok;
    ok.anoFim = "2026";
    ok.mesFim = "03";
    ok.anoIni = "2025";
    ok.mesIni = "03";
    ok.evento = "1";
    EXPECT_EQ(summaries::validarComparacaoEventos(ok), QString()) << "the same month of two years";
    auto semMes = ok;
    semMes.mesIni.clear();
    // The event is cleared too, so the competence message has to come before the event message for
    // this case to pass.
    semMes.evento.clear();
    EXPECT_EQ(summaries::validarComparacaoEventos(semMes), QStringLiteral("Preencha os competências corretamente."));
    auto semEvento = ok;
    // A single blank counts as no event. The starting year 2027 also lies after 2026, yet the
    // event message is expected, because the order of the competences is checked last.
    semEvento.evento = " ";
    semEvento.anoIni = "2027";
    EXPECT_EQ(summaries::validarComparacaoEventos(semEvento), QStringLiteral("Preencha o campo evento."));
    auto igual = ok;
    // Makes both competences March 2026. Equal is refused just like a later start; the second one
    // must be strictly lower.
    igual.anoIni = "2026";
    EXPECT_EQ(summaries::validarComparacaoEventos(igual),
              QStringLiteral("A segunda competência deve ser menor que a primeira"));
}

// Puts the listing fixture's pay rows into the database before each test and adds helpers for a
// February payroll and for the comparison's parameters. Tests change those rows freely with exec,
// so the expected figures hold only after the updates made in the same test.
class ComparativosDb : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
    }
    void TearDown() override
    {
        // Lets events still queued by forms the test has shown run while the base fixture's
        // objects are still there.
        QApplication::processEvents();
        BaseRelatorios::TearDown();
    }

    // A pay row of February copied from March's, with another amount.
    void fevereiro(const char* matricula, int evento, const char* valor)
    {
        // An insert from a select: if the bond has no normal March row for the event, nothing is
        // inserted and the statement itself reports no error. TIPOPROV 'P' sends the amount to
        // VL_TOTAL_PRO and anything else to VL_TOTAL_DSP, with zero in the other column. Organ,
        // sector and cargo come from March's row as it stands at the time of the call, so March
        // must be changed afterwards if a move is wanted.
        exec(QStringLiteral("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                            "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                            "VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
                            "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) select null, current_date, '2026', '02', "
                            "'maria', F.CD_FUNCIONA, F.MATRICULA, F.CD_PROVENTO, F.CPROV, F.TIPOPROV, F.OPERACAO, 'S', "
                            "F.QUANTIDADE, F.BASE_CALCULO, IIF(F.TIPOPROV = 'P', :V, 0), IIF(F.TIPOPROV = 'P', 0, :V), "
                            "'C', 'N', 'N', '1', F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_LOTA, F.CD_FONTE, "
                            "F.CD_DEPTO, F.CD_CARGO, F.VINCULO from FOLHA F where F.MATRICULA = :M and F.MES_REF = '03' "
                            "and F.TIPOFOLHA = 'N' and F.CD_PROVENTO = :E"),
             {{"V", M(valor)}, {"M", matricula}, {"E", evento}});
    }

    // Returns a fresh copy on each call, so a test can add an organ or a bank to one comparison
    // without touching the next. Both bond codes are ticked; with no code left out, all five bonds
    // can be selected.
    ParametrosComparativo comparacao()
    {
        ParametrosComparativo p = params();
        p.tipoFolhaTexto = QStringLiteral("N - Folha Normal");
        p.escolhas.vinculos = {3, 23};
        return p;
    }
};

TEST_F(ComparativosDb, ComparisonOfTwoPayrollsAndItsReport)
{
    // February: ANA as in March but for the salary (1500 both months already) and INSS;
    // CARLA identical; DAVI's salary 2000.10; FABIO's INSS 0,11 lower.
    exec("delete from FOLHA where MATRICULA = '0000001' and MES_REF = '02'");
    // The nested choice gives the amounts by event: 1 is 1500, 2 is 150, 3 is 200, 7 is 50 and 9
    // is 150. INSS, event 6, is set apart below because it is the one meant to differ.
    for (int e : {1, 2, 3, 7, 9})
        fevereiro("0000001", e, e == 1 ? "1500" : e == 2 ? "150" : e == 3 ? "200" : e == 7 ? "50" : "150");
    fevereiro("0000001", 6, "250.00");
    fevereiro("0000003", 1, "1000");
    fevereiro("0000003", 6, "110");
    // March pays 2000, so the gap is exactly 0,10, the largest difference that still counts as
    // none.
    fevereiro("0000004", 1, "2000.10");
    fevereiro("0000004", 6, "220");
    fevereiro("0000006", 1, "1200");
    // March withholds 132,00, so this leaves 0,11, the smallest difference that gets a bond
    // listed.
    fevereiro("0000006", 6, "131.89");
    // BRUNO only in March (debits only); CARLA moved to sector 12 in March.
    exec("update FOLHA set CD_SETOR = 12 where MATRICULA = '0000003' and MES_REF = '03'");

    const summaries::ResultadoComparativo r = summaries::compararFolhas(ctx(), comparacao());
    // Counts the bonds selected and compared, not those listed: five are examined and four appear
    // below. The restriction to organ 2 shows the same split, with one bond counted and no rows.
    EXPECT_EQ(r.vinculos, 5);
    // Pins the number of statements for five bonds, so a query added to the work on each bond
    // fails here. The form's test expects the same 10.
    EXPECT_EQ(r.comandos, 10);
    QStringList matriculas;
    // A bond can take several rows, so each number is kept once, at its first appearance. The
    // comparison below then checks the order of the bonds as well as the choice.
    for (int i = 0; r.linhas.hasRow(i); ++i) {
        const QString m = report::keyText(r.linhas.value(i, QStringLiteral("MATRICULA")));
        if (!matriculas.contains(m))
            matriculas << m;
    }
    // ANA (INSS), BRUNO (only March), CARLA (sector), FABIO (0,11); DAVI's 0,10 is not.
    EXPECT_EQ(matriculas, QStringList({"0000001", "0000002", "0000003", "0000006"}));

    // Restricted to the organ 2: DAVI only, who differs by 0,10: nothing listed.
    ParametrosComparativo so2 = comparacao();
    so2.escolhas.orgao = QStringLiteral("2");
    const auto r2 = summaries::compararFolhas(ctx(), so2);
    EXPECT_EQ(r2.vinculos, 1);
    EXPECT_TRUE(r2.linhas.isEmpty());
    // A bank that no bond has selects nobody.
    ParametrosComparativo banco = comparacao();
    banco.banco = QStringLiteral("999");
    EXPECT_EQ(summaries::compararFolhas(ctx(), banco).vinculos, 0);

    // Current year and month come first and the previous ones after, which is the order of the
    // report's line "Comparação entre Março de 2026 e Fevereiro de 2026".
    summaries::reports::TRptComparativoFolha::Campos campos{"2026", "03", "2026", "02"};
    const report::Document doc = summaries::reports::TRptComparativoFolha::documento(
        data::entidadeRelatorio(ctx(), true), campos, summaries::compararFolhas(ctx(), comparacao()).linhas);
    const QString t = pdfPages(doc, "comparativo_folha.pdf").join(u'\n');
    // An empty result means the texts were found in this order. ANA's net for February is 1500 +
    // 150 + 200 - 250 - 50 - 150 = 1.400,00; with March's INSS of 203,50 it is 1.446,50. The INSS
    // difference is therefore -46,50 and the net difference 46,50, with opposite signs.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  t, {"RELATÓRIO COMPARATIVO DE FOLHA", "Órgão:", "SECRETARIA DE ADMINISTRACAO", "PESSOAL",
                      "Comparação entre Março de 2026 e Fevereiro de 2026", "0000001", "ANA", "Vínc.:", "CELETISTA",
                      "Cód.", "Evento", "Valor Anterior", "Valor Atual", "Diferença", "SALARIO BASE", "1500,00",
                      "1500,00", "0,00", "INSS", "250,00", "203,50", "-46,50", "Totais", "1.400,00", "1.446,50",
                      "46,50"}),
              QString());
    // CARLA's movement line.
    EXPECT_TRUE(t.simplified().contains(QStringLiteral("Movimentações Setor anterior: 1-PESSOAL Setor atual : 12-COMPRAS")))
        << t.toStdString();
    // CARLA alone moved. BRUNO is listed too, but he has no February structure to compare with,
    // and that must not be printed as a move.
    EXPECT_EQ(t.count(QStringLiteral("Movimentações")), 1);
    // BRUNO's debits only: a negative net with its sign; the cells without.
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"0000002", "BRUNO", "INSS", "0,00", "110,00", "110,00", "Totais",
                                                  "0,00", "-130,00", "-130,00"}),
              QString());
}

TEST_F(ComparativosDb, NegativeNetPay)
{
    // BRUNO: debits only (-130); ANA: 0,01 above zero after the change; CARLA exactly zero.
    exec("update FOLHA set VL_TOTAL_DSP = 1000 where MATRICULA = '0000003' and CD_PROVENTO = 6");
    // Month and payroll type are named because ANA has other pay rows, February's among them,
    // which must keep their amounts.
    exec("update FOLHA set VL_TOTAL_DSP = 1760.00 where MATRICULA = '0000001' and CD_PROVENTO = 9 and MES_REF = '03' "
         "and TIPOFOLHA = 'N'");
    summaries::ParametrosNegativos p;
    p.escolhas.ano = "2026";
    p.escolhas.mes = "03";
    p.escolhas.tipoFolha = "N";
    p.escolhas.vinculos = {3, 23};
    int comandos = 0;
    auto r = summaries::liquidosNegativos(ctx(), p, &comandos);
    // One statement fetches the whole selection, however many bonds it holds. The counter is
    // optional: later calls pass nullptr or leave it out.
    EXPECT_EQ(comandos, 1);
    // ANA: 1500 + 150 + 200 - 203,50 - 50 - 1760 = -163,50 (the event outside net pay does not count).
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nome, QStringLiteral("ANA"));
    EXPECT_EQ(r[0].liquido, M("-163.50"));
    EXPECT_EQ(r[1].nome, QStringLiteral("BRUNO"));
    EXPECT_EQ(r[1].liquido, M("-130"));

    // Without event 9 ANA's net is 1500 + 150 + 200 - 203,50 - 50 = 1596,50. A debit of 1596.49
    // therefore leaves +0,01, and the 1596.51 set next leaves -0,01, one cent on either side of
    // zero.
    exec("update FOLHA set VL_TOTAL_DSP = 1596.49 where MATRICULA = '0000001' and CD_PROVENTO = 9 and MES_REF = '03' "
         "and TIPOFOLHA = 'N'");
    r = summaries::liquidosNegativos(ctx(), p, nullptr);
    ASSERT_EQ(r.size(), 1u) << "ANA at +0,01 is not listed";
    // This amount stays in place for the rest of the test: the filters below need both ANA and
    // BRUNO negative, and the printed listing expects ANA's "-0,01".
    exec("update FOLHA set VL_TOTAL_DSP = 1596.51 where MATRICULA = '0000001' and CD_PROVENTO = 9 and MES_REF = '03' "
         "and TIPOFOLHA = 'N'");
    r = summaries::liquidosNegativos(ctx(), p, nullptr);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].liquido, M("-0.01"));

    // Level and account: ANA has the higher level and an account; BRUNO the middle level and a payslip.
    for (const auto& [nivel, conta, esperado] :
         {std::tuple{"N", "", "BRUNO"}, std::tuple{"S", "", "ANA"}, std::tuple{"", "N", "ANA"}, std::tuple{"", "S", "BRUNO"}}) {
        // Starts again from p so that one filter works at a time; a blank value leaves its filter
        // off. Mind the account's letters: "N" picks ANA, who has an account, and "S" picks BRUNO,
        // who has a payslip.
        auto q = p;
        q.nivel = nivel;
        q.conta = conta;
        r = summaries::liquidosNegativos(ctx(), q, nullptr);
        ASSERT_EQ(r.size(), 1u) << nivel << conta;
        EXPECT_EQ(r[0].nome, QString::fromLatin1(esperado));
    }
    auto b = p;
    b.banco = "104";
    r = summaries::liquidosNegativos(ctx(), b, nullptr);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].nome, QStringLiteral("BRUNO"));

    // The listing on the text canvas, read back from its PDF.
    const report::Document doc = textprint::canvasDocument(
        summaries::listagemNegativos(data::entidadeEmUso(ctx()).razaoSocial, summaries::liquidosNegativos(ctx(), p)));
    // Reading the pages back from the PDF checks the canvas output as well as the rows: entity
    // name, heading, both bonds in order and the footer.
    const QString t = pdfPages(doc, "negativos.pdf").join(u'\n');
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"SISTEMA    : Folha de Pagamento", "CÂMARA MUNICIPAL DE TESTE",
                                                  "FUNCIONARIOS COM VALORES LIQUIDOS NEGATIVOS", "Matrícula", "0000001",
                                                  "ANA", "-0,01", "0000002", "BRUNO", "-130", "Pag.    1"}),
              QString());
}

TEST_F(ComparativosDb, EventComparisonStatementBoundAndFilteredByTheBond)
{
    summaries::ParametrosComparacaoEventos p;
    // The "Fim" pair is the first, later competence and the "Ini" pair the earlier one it is
    // compared with.
    p.anoFim = "2026";
    p.mesFim = "03";
    p.anoIni = "2026";
    p.mesIni = "02";
    p.evento = "1";
    p.escolhas.vinculos = {3, 23};
    // Builds the statement, binds its parameters by name and runs it, returning "name:hours" for
    // each row. The rows are not sorted here, so the lists below also check the statement's own
    // order.
    const auto ler = [&](const summaries::ParametrosComparacaoEventos& x) {
        const data::CondicaoFiltro c = summaries::consultaComparacaoEventos(x);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList m;
        while (q.next())
            m << q.value(QStringLiteral("NOME")).toString() + u':' + q.value(QStringLiteral("HORAS_TRAB")).toString();
        return m;
    };
    // BRUNO is absent because he has debits only and so no row of event 1.
    EXPECT_EQ(ler(p), QStringList({"ANA:220", "CARLA:220", "DAVI:220", "FABIO:220"}));
    auto tipo = p;
    tipo.escolhas.vinculos = {3};
    EXPECT_EQ(ler(tipo), QStringList({"CARLA:220"}));
    auto banco = p;
    banco.banco = "237";
    EXPECT_EQ(ler(banco), QStringList({"DAVI:220"}));
    auto nenhum = p;
    // The text goes through the same path as any event code. The statement must still run without
    // an error and simply find no rows.
    nenhum.evento = "1; DELETE FROM FOLHA";
    EXPECT_TRUE(ler(nenhum).isEmpty()) << "a code that is no number matches nothing";
}

// Every form: registered, fits 1366x768, Alt shortcuts unique among what shows; a PNG kept for a look.
void verificarTela(QWidget* f, const QString& png)
{
    // Only ever shrinks the form. Qt does not go below a widget's minimum size, so a form that
    // needs more than 1366x768 stays larger and fails the checks below.
    f->resize(std::min(f->width(), 1366), std::min(f->height(), 768));
    f->show();
    // The window must be shown and its events handled before the frame is measured and before
    // isVisible can tell which controls the user would see.
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    QMap<QChar, QString> atalhos;
    const auto atalho = [&](const QString& texto) {
        // Takes the letter after the first '&', as in "&Ok" giving O. A doubled "&&" is a literal
        // ampersand in Qt, and a trailing '&' marks nothing, so neither is counted.
        const qsizetype i = texto.indexOf(u'&');
        if (i < 0 || i + 1 >= texto.size() || texto[i + 1] == u'&')
            return;
        // Lower case makes "&Ok" and "&organ" clash, since Alt shortcuts ignore case.
        const QChar c = texto[i + 1].toLower();
        EXPECT_FALSE(atalhos.contains(c)) << "Alt+" << QString(c).toStdString() << ": " << texto.toStdString() << " and "
                                          << atalhos.value(c).toStdString();
        atalhos.insert(c, texto);
    };
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        if (b->isVisible())
            atalho(b->text());
    // A label's '&' acts as a shortcut only when the label has a buddy to give the focus to, so
    // labels without one cannot clash.
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy())
            atalho(l->text());
    // All tab titles count, not just the current tab's, because their shortcuts work whichever
    // page is in front.
    for (QTabWidget* t : f->findChildren<QTabWidget*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i)
                atalho(t->tabText(i));
    // The variable names the folder for the pictures; without it they go to the temporary folder.
    // The folder must already exist, since saving does not create it, and a failed save fails the
    // test.
    const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
    EXPECT_TRUE(f->grab().save(QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(png)));
}

TEST_F(ComparativosDb, FormsOnTheScreenAndTheirOk)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = "202603";
    QStringList registrados;
    // The form classes are looked up by name in this table, so the names below have to match it
    // letter for letter.
    for (const auto& e : summaries::reports::analisesFormTable())
        registrados << e.formClass;
    for (const char* n : {"TFrmFiltroRptComparativoFolha", "TFrmFiltroRptCompativoEve1", "TFrmFiltroRptFuncNegativos"})
        EXPECT_TRUE(registrados.contains(QString::fromLatin1(n))) << n;

    {
        summaries::reports::TFrmFiltroRptComparativoFolha f(c);
        verificarTela(&f, QStringLiteral("comparativo_folha_form.png"));
        std::vector<report::Document> docs;
        // Takes the place of the report viewer: the document is kept here, and the test can count
        // how many were produced.
        f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
        f.EAno->setText("2026");
        // Searches by prefix because the entries carry text after the code, as in "N - Folha
        // Normal". An exact search for the code would find nothing and clear the selection.
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f.CLBVinculo->count(); ++i)
            f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
        // No previous competence: refused.
        EXPECT_FALSE(f.executarOK());
        EXPECT_EQ(mensagens.textos.last(), QStringLiteral("As competências selecionadas estão inválidas."));
        EXPECT_EQ(mensagens.titulos.last(), QStringLiteral("Atenção"));
        f.EAnoAnt->setText("2026");
        f.CBBMesAnt->setCurrentIndex(1);
        f.EEve->setText("6");
        f.adicionarEvento();
        ASSERT_EQ(f.LVEve->topLevelItemCount(), 1);
        // Only the code 6 was typed. The name in the second column comes from the form's own
        // lookup of the event.
        EXPECT_EQ(f.LVEve->topLevelItem(0)->text(1), QStringLiteral("INSS"));
        EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
        EXPECT_EQ(docs.size(), 1u) << "March against February: ANA's, BRUNO's ... March rows differ";
        EXPECT_EQ(f.comandosUltimaExecucao(), 10);
        // The progress label ends on the last bond, and its total matches the five bonds counted
        // in the direct comparison.
        EXPECT_EQ(f.LProg->text(), QStringLiteral("Funcionário 5 de 5"));
    }
    {
        summaries::reports::TFrmFiltroRptCompativoEve1 f(c);
        verificarTela(&f, QStringLiteral("comparativo_eventos_form.png"));
        // The event comparison does not ask for a payroll type, so unlike the other two forms in
        // this test nothing is chosen for it.
        EXPECT_FALSE(f.CBBTIPOFOLHA->isVisible());
        std::vector<report::Document> docs;
        f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
        f.EAno->setText("2026");
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        for (int i = 0; i < f.CLBVinculo->count(); ++i)
            f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
        EXPECT_FALSE(f.executarOK());
        // The event is blank as well at this point, so the form keeps the order of messages
        // checked in the filter's own test.
        EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Preencha os competências corretamente."));
        f.EANO_INI->setText("2026");
        f.CBBMES_INI->setCurrentIndex(1);
        f.EEve->setText("3");
        // Typing the code is enough to show the event's name; no button or change of focus is
        // needed.
        EXPECT_EQ(f.LEve->text(), QStringLiteral("HORA EXTRA"));
        EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
        ASSERT_EQ(docs.size(), 1u);
        // The competences are still filled in, so the form's checks pass and the refusal comes
        // from the query finding no rows.
        f.EEve->setText("77");
        EXPECT_FALSE(f.executarOK());
        EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    }
    {
        summaries::reports::TFrmFiltroRptFuncNegativos f(c);
        verificarTela(&f, QStringLiteral("negativos_form.png"));
        std::vector<QStringList> listagens;
        // Keeps just the first page's text, where the bonds start.
        f.mostrarListagem = [&](const textprint::TextDocument& d) { listagens.push_back(d.pageText(0)); };
        f.EAno->setText("2026");
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f.CLBVinculo->count(); ++i)
            f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
        EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
        ASSERT_EQ(listagens.size(), 1u);
        // Index 6 is the first line after the six heading lines. BRUNO is there because ANA's net
        // is positive with the fixture's own amounts, which this test leaves unchanged.
        EXPECT_TRUE(listagens[0][6].startsWith(QStringLiteral("0000002  BRUNO"))) << listagens[0].join(u'\n').toStdString();
        f.CBBNIVEL->setCurrentIndex(1); // higher level: ANA, whose net is positive
        EXPECT_FALSE(f.executarOK());
        EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    }
}

// The synthetic summary's withheld columns hold the thirteenth's a rescission withholds apart
// (its INSS, tax and own-scheme contribution) with the month's.
TEST_F(ComparativosDb, SyntheticSummaryWithheldColumnsHoldTheThirteenths)
{
    summaries::ParametrosFiltroSintetico p;
    p.tipo = 5; // by organ
    p.escolhas.ano = "2026";
    p.escolhas.mes = "03";
    p.escolhas.tipoFolha = "N";
    p.escolhas.vinculos = {3, 23};
    // Reads p by reference and maps each organ's code to its INSS, IRRF and PREV_MUN. It runs
    // before and after the new rows, so the checks work on the increase and do not depend on what
    // the fixture already withholds.
    const auto ler = [&] {
        const data::CondicaoFiltro c = summaries::consultaResumoSintetico(p);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        std::map<QString, std::array<sys::Currency, 3>> r;
        while (q.next())
            r[q.value(QStringLiteral("SAIDACOD")).toString()] = {q.value(QStringLiteral("INSS")).toCurrency(),
                                                               q.value(QStringLiteral("IRRF")).toCurrency(),
                                                               q.value(QStringLiteral("PREV_MUN")).toCurrency()};
        return r;
    };
    const auto antes = ler();
    // Stops here with a clear failure if organ 1 is missing; the at() calls below would throw
    // instead.
    ASSERT_TRUE(antes.count(QStringLiteral("1")));
    // ANA's thirteenth's rows, on the fixture's debit events re-categorised as the calculation writes them.
    struct Linha
    {
        int evento;
        const char* cprov;
        const char* valor;
    };
    // Event 6 is used twice with different categories, and its amounts must land in different
    // columns: 93.75 in INSS and 20.00 in PREV_MUN. The column therefore follows CPROV and not the
    // event's code.
    for (const Linha& l : {Linha{6, "ID", "93.75"}, Linha{7, "RD", "12.50"}, Linha{6, "PS", "20.00"}}) {
        listagem_fixture::linha(dm.VADIravid, "0000001", l.evento, "1", "0", l.valor);
        // Recognises the row just inserted by its highest CODIGO, so it must run straight after
        // each insert, before another row is added.
        exec(QStringLiteral("update FOLHA set CPROV = '%1' where CODIGO = (select max(CODIGO) from FOLHA)")
                 .arg(QString::fromLatin1(l.cprov)));
    }
    const auto depois = ler();
    const auto& a = antes.at(QStringLiteral("1"));
    const auto& d = depois.at(QStringLiteral("1"));
    EXPECT_EQ(d[0] - a[0], listagem_fixture::M("93.75"));  // INSS
    EXPECT_EQ(d[1] - a[1], listagem_fixture::M("12.50"));  // IRRF
    EXPECT_EQ(d[2] - a[2], listagem_fixture::M("20.00"));  // PREV_MUN
}

TEST_F(ComparativosDb, SyntheticSummarySelection)
{
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    // Puts each line as code, name, number of bonds, earnings and net, with two decimals. Sorting
    // makes the lists below independent of the statement's order.
    const auto ler = [&](const summaries::ParametrosFiltroSintetico& p) {
        const data::CondicaoFiltro c = summaries::consultaResumoSintetico(p);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q.value(QStringLiteral("SAIDACOD")).toString(), q.value(QStringLiteral("SAIDANOME")).toString(),
                          q.value(QStringLiteral("FUNC")).toString(),
                          q.value(QStringLiteral("VENCIMENTOS")).toCurrency().toString(2),
                          q.value(QStringLiteral("LIQUIDO")).toCurrency().toString(2));
        r.sort();
        return r;
    };
    summaries::ParametrosFiltroSintetico p;
    p.tipo = 3;
    p.numerado = true;
    p.escolhas.ano = "2026";
    p.escolhas.mes = "03";
    p.escolhas.tipoFolha = "N";
    p.escolhas.vinculos = {3, 23};
    // Sector 1: ANA (1850 - 253,50; the event outside net pay left out), CARLA, FABIO; by the sector's full number.
    EXPECT_EQ(ler(p), QStringList({"0101001|PESSOAL|3|3700.00|3404.50", "0101012|COMPRAS|1|0.00|-130.00",
                                   "0202003|POSTO DE SAUDE|1|2000.00|1780.00"}));
    // Kind 8: the organ's number travels as CD_ORGAO, one line per organ and sector.
    p.tipo = summaries::kResumoOrgaoSetor;
    {
        // Run apart from the helper above because this kind also returns CD_ORGAO and ONOME, which
        // the helper does not read.
        const data::CondicaoFiltro c = summaries::consultaResumoSintetico(p);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(QStringLiteral("CD_ORGAO")).toString() + u'|' + q.value(QStringLiteral("ONOME")).toString() + u'|'
                     + q.value(QStringLiteral("SAIDACOD")).toString();
        r.sort();
        EXPECT_EQ(r, QStringList({"01|SECRETARIA DE ADMINISTRACAO|0101001", "01|SECRETARIA DE ADMINISTRACAO|0101012",
                                  "02|SECRETARIA DE SAUDE|0202003"}));
    }
    // Unnumbered organs: the pay row's code.
    p.tipo = 5;
    p.numerado = false;
    // Organ 1 joins the sectors PESSOAL and COMPRAS from the first list: 3 + 1 bonds, 3700.00 +
    // 0.00 in earnings and 3404.50 - 130.00 = 3274.50 net.
    EXPECT_EQ(ler(p), QStringList({"1|SECRETARIA DE ADMINISTRACAO|4|3700.00|3274.50", "2|SECRETARIA DE SAUDE|1|2000.00|1780.00"}));
    // The blank month: the whole year (ANA's February salary added).
    p.escolhas.mes.clear();
    // ANA's 1500 of February raises the earnings from 3700.00 to 5200.00 and the net from 3274.50
    // to 4774.50. The bonds stay at 4, since one paid in two months is counted once.
    EXPECT_EQ(ler(p).first(), QStringLiteral("1|SECRETARIA DE ADMINISTRACAO|4|5200.00|4774.50"));
    // A blank payroll type or year: nothing.
    auto semTipo = p;
    // A blank payroll type does not mean every type, in contrast to the blank month, which p still
    // has here and which means the whole year.
    semTipo.escolhas.tipoFolha.clear();
    EXPECT_TRUE(ler(semTipo).isEmpty());
    auto semAno = p;
    semAno.escolhas.ano.clear();
    EXPECT_TRUE(ler(semAno).isEmpty());
    EXPECT_EQ(summaries::validarResumoSintetico(summaries::ParametrosFiltroSintetico{}),
              QStringLiteral("Seleciona pelo menos um vínculo."));

    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = "202603";
    summaries::reports::TFrmFiltroRptResSintetico f(c);
    verificarTela(&f, QStringLiteral("resumo_sintetico_form.png"));
    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f.EAno->setText("2026");
    f.CBMes_ref->setCurrentIndex(0);
    f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    // Unticks the bonds explicitly, so the refusal does not depend on what the form ticks when it
    // opens.
    for (int i = 0; i < f.CLBVinculo->count(); ++i)
        f.CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f.executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Seleciona pelo menos um vínculo."));
    for (int i = 0; i < f.CLBVinculo->count(); ++i)
        f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
    // The test has not chosen a kind, so this pins the form's initial choice, on which the
    // report's expected title and layout depend.
    EXPECT_EQ(f.CBBTIPO_RES->currentText(), QStringLiteral("RESUMO POR ÓRGÃO/SETOR"));
    EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QString t = pdfPages(docs[0], "resumo_sintetico_filtro.pdf").join(u'\n');
    // The organ's number and name must come before its sectors, and the grand total after them.
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"RESUMO POR ÓRGÃO/SETOR", "Exercício:", "2026", "01",
                                                  "SECRETARIA DE ADMINISTRACAO", "0101001", "PESSOAL", "0101012",
                                                  "Totais Gerais"}),
              QString());
}

} // namespace comparativos_teste
} // namespace
