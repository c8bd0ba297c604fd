// The payroll listing by event on the small payroll of March 2026: the rows each
// choice of the filter selects (groupings, the event list, the advanced filter over
// the typed codes, a month without payroll type, zero lines, repeated events, the
// yearly sums), the listings read back from their PDF (each event's own value
// column, bonds counted once, the yearly grid four months to a line, a negative
// amount with its sign) and the reference rules of the listing.

#include "reports/listings/FolhaEvento.h"
#include "reports/listings/reports/TRptEveFolha.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/ReferenciaContraCheque.h"

#include <gtest/gtest.h>

namespace {
namespace folhaevento_teste {

using listings::AgrupamentoEvento;
using listings::OpcoesFolhaEvento;
using reports_fixture::missingInOrder;

// Gives a valid starting point that each test then bends in one or two fields. Fields not set here
// keep the defaults of OpcoesFolhaEvento, so the expected row counts below depend on those
// defaults too. The bond types have to be filled, because an empty list makes consultaFolhaEvento
// throw.
OpcoesFolhaEvento marco()
{
    OpcoesFolhaEvento o;
    o.escolhas.ano = "2026";
    // Two digits, like the month text in the pay rows. Clearing this field turns the listing into
    // the yearly one.
    o.escolhas.mes = "03";
    o.escolhas.tipoFolha = "N";
    o.escolhas.vinculos = {3, 23};
    // Only the printed text after "Folha:"; the rows are chosen by escolhas.tipoFolha, so the two
    // have to be kept in step by hand.
    o.tipoFolhaTexto = "N-Normal";
    o.usuario = "MARIA";
    return o;
}

class FolhaEventoTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        // Runs before the inserts, which go through dm.
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        // Commits the inserted payroll while VADIravid stays usable for the queries and reports
        // that follow.
        dm.commitRetaining();
    }

    // The rows of the statement: (event, registration, month) of each.
    QStringList linhas(const OpcoesFolhaEvento& o)
    {
        // Runs the statement built for the listing itself, so a change in the builder shows up
        // here without any PDF.
        const listings::ConsultaEvento c = listings::consultaFolhaEvento(o);
        db::Query q(dm.VADIravid, c.sql);
        // The filter values travel apart from the SQL text, so every pair has to be bound before
        // execute().
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        // One entry per row, repeated rows included, since callers use the size as a row count.
        // The last digit is enough to tell the registrations apart: "0000002" on event 6 in March
        // becomes "6/2/03".
        while (q.next())
            r << QStringLiteral("%1/%2/%3")
                     .arg(q.value("CD_PROVENTO").toString(), q.value("MATRICULA").toString().right(1),
                          q.value("MES_REF").toString());
        return r;
    }

    // Builds the document in memory, sends it through a PDF named nome and returns the text read
    // back. Pages are joined with a form feed, so one ordered search can run across page breaks.
    QString pdf(const OpcoesFolhaEvento& o, const QString& nome)
    {
        listings::reports::ExecucaoFolhaEvento e(dm.VADIravid, o);
        const report::Document doc =
            e.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
        return pdfPages(doc, nome).join(u'\f');
    }
};

// Runs each case under every grouping from 0 to 8, because a grouping may change order and
// headings but not the number of rows. A join that multiplied or lost rows under one grouping
// would fail only there, and the message names that grouping.
TEST_F(FolhaEventoTest, EachChoiceSelectsItsRows)
{
    // escolha changes a fresh marco() in place; linhas is the number of rows expected after that.
    struct Caso
    {
        const char* nome;
        std::function<void(OpcoesFolhaEvento&)> escolha;
        int linhas;
    };
    // With excluir false only the listed codes stay, with true they are the ones left out. The two
    // list cases below therefore split the 15 non-zero lines of March between them: 9 rows of
    // events 1 and 6, and 6 rows of the others.
    const auto lista = [](std::initializer_list<const char*> codigos, bool excluir) {
        data::FiltroLista l;
        for (const char* c : codigos)
            l.codigos << QString::fromLatin1(c);
        l.excluir = excluir;
        return l;
    };
    // March 'N' has 16 lines, one of them (DAVI's overtime) zero; 'C' has one more
    // line of ANA; February one line of ANA.
    const Caso casos[] = {
        {"monthly, zero lines dropped", [](OpcoesFolhaEvento&) {}, 15},
        {"zero lines kept", [](OpcoesFolhaEvento& o) { o.zerados = true; }, 16},
        {"a month without type", [](OpcoesFolhaEvento& o) { o.escolhas.tipoFolha.clear(); }, 16},
        {"typed event", [](OpcoesFolhaEvento& o) { o.evento = "6"; }, 5},
        {"typed level", [](OpcoesFolhaEvento& o) { o.nivelSalarial = "2"; }, 0},
        {"typed bank", [](OpcoesFolhaEvento& o) { o.banco = "1"; }, 11},
        {"list kept (Seleção)",
         [&](OpcoesFolhaEvento& o) { o.escolhas.avancado = true; o.listaEventos = lista({"1", "6"}, false); }, 9},
        {"list excluded (Deselecão or none)",
         [&](OpcoesFolhaEvento& o) { o.escolhas.avancado = true; o.listaEventos = lista({"1", "6"}, true); }, 6},
        {"advanced ignores the typed event, level and bank",
         [](OpcoesFolhaEvento& o) { o.escolhas.avancado = true; o.evento = "6"; o.nivelSalarial = "2"; o.banco = "9"; },
         15},
        {"typed by hand only", [](OpcoesFolhaEvento& o) { o.digitados = true; }, 0},
        {"yearly, type N", [](OpcoesFolhaEvento& o) { o.escolhas.mes.clear(); }, 16},
        // ANA's overtime of the supplementary payroll sums into her March row of the event.
        {"yearly, every type", [](OpcoesFolhaEvento& o) { o.escolhas.mes.clear(); o.escolhas.tipoFolha.clear(); }, 16},
    };
    // The upper bound is written by hand, so a grouping with a higher value is covered only once
    // the bound is raised.
    for (int g = 0; g <= 8; ++g)
        for (const Caso& c : casos) {
            // Starts again from marco() in each pass, so that no choice leaks from one case into
            // the next.
            OpcoesFolhaEvento o = marco();
            o.agrupamento = AgrupamentoEvento(g);
            c.escolha(o);
            EXPECT_EQ(linhas(o).size(), c.linhas) << c.nome << ", grouping " << g;
        }
}

TEST_F(FolhaEventoTest, YearlySumsZeroLinesOutBeforeSummingAndListsUnitsWithTheirOrgan)
{
    // A second February line of ANA's salary and a zero one: the yearly row sums the first two only.
    listagem_fixture::linha(dm.VADIravid, "0000001", 1, "1", "100", "100", nullptr, "02");
    // Event 3 has no other February line in the result, so if zero lines were not dropped it would
    // come out as a second February row and break the count below.
    listagem_fixture::linha(dm.VADIravid, "0000001", 3, "1", "0", "0", nullptr, "02");
    dm.commitRetaining();
    OpcoesFolhaEvento o = marco();
    // No month means one row per event and month, with the lines of that month added up.
    o.escolhas.mes.clear();
    o.agrupamento = AgrupamentoEvento::UnidadeOrc;
    const listings::ConsultaEvento c = listings::consultaFolhaEvento(o);
    db::Query q(dm.VADIravid, c.sql);
    for (const auto& [n, v] : c.params)
        q.bind(n, v);
    q.execute();
    QStringList unidades;
    int fevereiro = 0;
    while (q.next()) {
        unidades << q.value("NOME_ORG_GRUP").toString().trimmed() + "/" + q.value("NOME_UO_GRUP").toString().trimmed();
        // ANA's February salary of 1500 and the added 100 have to arrive as a single row of 1600.
        if (q.value("MES_REF").toString() == "02") {
            ++fevereiro;
            EXPECT_EQ(q.value("VL_TOTAL_PRO").toCurrency(), listagem_fixture::M("1600"));
            EXPECT_EQ(q.value("MES_EXTENSO").toString(), "FEV");
        }
    }
    // Guards the checks inside the loop, which would pass unnoticed if no February row came at
    // all. It also fails if the two salary lines stayed apart.
    EXPECT_EQ(fevereiro, 1);
    // removeDuplicates keeps the first occurrence of each text, so the comparison checks the order
    // of the organs as well as their names.
    unidades.removeDuplicates();
    EXPECT_EQ(unidades, QStringList({"SECRETARIA DE ADMINISTRACAO/GABINETE", "SECRETARIA DE SAUDE/FUNDO"}));
}

TEST_F(FolhaEventoTest, RepeatedEventsOnlyAndRefusedChoices)
{
    // BRUNO already has one line of event 6 in March; this makes it two.
    listagem_fixture::linha(dm.VADIravid, "0000002", 6, "1", "11", "15");
    dm.commitRetaining();
    OpcoesFolhaEvento o = marco();
    o.duplicados = true;
    // Both copies are expected, not one row standing for the pair, and no event that occurs once
    // for a bond.
    EXPECT_EQ(linhas(o), QStringList({"6/2/03", "6/2/03"}));

    // A typed code that is no number, a bank of four digits and no bond type: the
    // operator's message, no statement; a code list is bound, so quotes do nothing.
    for (const auto& muda : std::vector<std::function<void(OpcoesFolhaEvento&)>>{
             [](OpcoesFolhaEvento& x) { x.evento = "1 OR 1=1"; },
             [](OpcoesFolhaEvento& x) { x.banco = "0001"; },
             [](OpcoesFolhaEvento& x) { x.escolhas.vinculos.clear(); },
             [](OpcoesFolhaEvento& x) { x.escolhas.avancado = true; x.listaEventos.codigos = {"1) OR (1=1"}; }}) {
        // A new set of options per change, so that each refusal has a single cause.
        OpcoesFolhaEvento r = marco();
        muda(r);
        // The builder itself throws, before any query object exists. That holds for the code list
        // too: an entry that is no number is refused just like a typed event. The bank "0001" is
        // numeric and fails all the same.
        EXPECT_THROW(listings::consultaFolhaEvento(r), data::FiltroBaseErro);
    }
}

TEST_F(FolhaEventoTest, MonthlyListingPrintsEachEventWithItsValueColumnInEveryMode)
{
    // ANA's INSS twice: both lines print, both are summed, ANA counts once.
    listagem_fixture::linha(dm.VADIravid, "0000001", 6, "1", "11", "10");
    // A negative debit prints with its minus.
    listagem_fixture::linha(dm.VADIravid, "0000003", 7, "1", "7.5", "-12.5");
    dm.commitRetaining();
    // The page head and ANA's row are checked for all three groupings; totals are checked only for
    // the ungrouped listing and the one by sector, whose layouts differ.
    for (AgrupamentoEvento g : {AgrupamentoEvento::Nenhum, AgrupamentoEvento::Orgao, AgrupamentoEvento::Setor}) {
        OpcoesFolhaEvento o = marco();
        o.agrupamento = g;
        // The position and the hours are printed side by side, which is why "AUXILIAR" comes
        // before "220" in the expected order.
        o.terceira = listings::TerceiraColuna::Cargo;
        o.cargaHoraria = true;
        o.escolhas.avancado = true;
        o.listaEventos.codigos = {"1", "6", "7"};
        o.listaEventos.excluir = false;
        // The grouping's number in the name gives each pass a file of its own.
        const QString t = pdf(o, QStringLiteral("evento-%1.pdf").arg(int(g)));
        // missingInOrder returns an empty text when every piece is found in the given order.
        // Amounts in the rows carry no thousands separator ("1500,00"), while the totals do
        // ("5.700,00"), so the expected texts differ in form.
        EXPECT_EQ(missingInOrder(t, {"FOLHA DE PAGAMENTO - P/EVENTO", "Competência:", "Março de 2026", "Usuário:", "MARIA",
                                     "Folha:", "N-Normal", "Evento:", "1 - SALARIO BASE", "Matrícula", "Funcionário",
                                     "Cargo", "CH", "Ref", "Valor", "0000001", "ANA", "AUXILIAR", "220", "30d",
                                     "1500,00"}),
                  "")
            << int(g) << t.toStdString();
        // The added INSS line of 10,00 is part of 785,50, yet the bond count stays at 5 because
        // ANA has two of the six lines. For IRRF the negative line is subtracted: the other lines
        // come to 70,00, and 70,00 - 12,50 gives 57,50.
        if (g == AgrupamentoEvento::Nenhum) {
            // Salary: credits of four bonds; INSS: debits of five bonds over six lines.
            EXPECT_EQ(missingInOrder(t, {"1 - SALARIO BASE", "Total de Vínculos:", "4", "Total do Evento:", "5.700,00",
                                         "6 - INSS", "203,50", "10,00", "Total de Vínculos:", "5", "Total do Evento:",
                                         "785,50", "7 - IRRF", "-12,50", "Total do Evento:", "57,50"}),
                      "")
                << t.toStdString();
        } else if (g == AgrupamentoEvento::Setor) {
            // Totals close from the inside out: sector, organ, event. The month stands in the
            // heading as year/month, above the organ.
            EXPECT_EQ(missingInOrder(t, {"Evento:", "1 - SALARIO BASE", "2026/03", "Órgão:",
                                         "1 - SECRETARIA DE ADMINISTRACAO", "Setor:", "1 - PESSOAL", "Total Setor:",
                                         "Total Órgão:", "Total do Evento:", "5.700,00"}),
                      "")
                << t.toStdString();
        }
    }
}

TEST_F(FolhaEventoTest, WithoutThirdColumnTheHoursTakeItsPlace)
{
    OpcoesFolhaEvento o = marco();
    o.cargaHoraria = true;
    // Limits the listing to the salary, so that ANA has a single row to look up.
    o.evento = "1";
    const QString t = pdf(o, QStringLiteral("evento-sem-cargo.pdf"));
    // terceira is left at its default here, so neither the position nor the CPF may appear, as
    // heading or as value.
    EXPECT_FALSE(t.contains("AUXILIAR"));
    EXPECT_FALSE(t.contains("CPF"));
    // Searching only ANA's own line keeps pieces of other bonds' rows, such as another "220", from
    // satisfying the check.
    const QString ana = reports_fixture::lineWith(t, "ANA");
    // The hours stand right after the name, the reference and amount after them.
    EXPECT_EQ(missingInOrder(ana, {"0000001", "ANA", "220", "30d", "1500,00"}), "") << ana.toStdString();
    // With a third column chosen again, the hours move back behind it: the CPF comes first, then
    // "220".
    o.terceira = listings::TerceiraColuna::Cpf;
    EXPECT_EQ(missingInOrder(pdf(o, QStringLiteral("evento-cpf.pdf")), {"CPF", "ANA", "00000000001", "220"}), "");
}

TEST_F(FolhaEventoTest, YearlyListingPutsTwelveMonthsOnThreeGridLines)
{
    // February and March are left out because the fixture already holds ANA's salary for them;
    // inserting them again would double those months. Ten added months and two existing ones make
    // twelve.
    const char* meses[] = {"01", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    for (const char* m : meses)
        listagem_fixture::linha(dm.VADIravid, "0000001", 1, "30", "1500", "1500", nullptr, m);
    dm.commitRetaining();
    OpcoesFolhaEvento o = marco();
    o.escolhas.mes.clear();
    // The registration is typed without its leading zeros and still has to find "0000001".
    o.escolhas.matricula = "1";
    o.evento = "1";
    o.legenda = true;
    o.legOrgao = "SECRETARIA DE ADMINISTRACAO";
    const QString t = pdf(o, QStringLiteral("evento-anual.pdf"));
    EXPECT_EQ(missingInOrder(t, {"Exercício:", "2026", "Órgão:", "SECRETARIA DE ADMINISTRACAO", "Lotação:", "TODAS",
                                 "Cargo:", "TODOS", "Evento:", "1 - SALARIO BASE", "0000001", "ANA"}),
              "")
        << t.toStdString();
    // marco() does set a user, but this listing has no place for it, unlike the monthly one.
    EXPECT_FALSE(t.contains("Usuário:"));
    // Each grid line is looked up by its first month: twelve months, four to a line, begin at JAN,
    // MAI and SET.
    const QString l1 = reports_fixture::lineWith(t, "JAN");
    const QString l2 = reports_fixture::lineWith(t, "MAI");
    const QString l3 = reports_fixture::lineWith(t, "SET");
    EXPECT_EQ(missingInOrder(l1, {"JAN", "1500,00", "FEV", "MAR", "ABR", "1500,00"}), "") << l1.toStdString();
    EXPECT_EQ(missingInOrder(l2, {"MAI", "JUN", "JUL", "AGO"}), "") << l2.toStdString();
    EXPECT_EQ(missingInOrder(l3, {"SET", "OUT", "NOV", "DEZ"}), "") << l3.toStdString();
    // Shows that the line really breaks after ABR; the ordered searches alone would also accept a
    // longer line.
    EXPECT_FALSE(l1.contains("MAI"));
    // 12 x 1.500,00 = 18.000,00. Twelve monthly amounts still count as one bond.
    EXPECT_EQ(missingInOrder(t, {"DEZ", "Total", "18.000,00", "Total de Vínculos:", "1", "Total do Evento:",
                                 "18.000,00"}),
              "")
        << t.toStdString();
}

// Needs no database: the text depends only on the line, the context and the variant.
TEST(ReferenciaEvento, TheListingsRulesByCategory)
{
    using payslips::LinhaReferencia;
    const auto M = listagem_fixture::M;
    // cprov is the event's category, ref a reference stored with the line, q and b its quantity
    // and base; an empty ref stands for none.
    struct Caso
    {
        const char* cprov;
        const char* ref;
        const char* q;
        const char* b;
        const char* operacao;
        const char* esperado;
    };
    // For EC the stored reference is the number of instalments and the quantity those still to go:
    // 24 - 3 + 1 = 22 gives "22/24". A quantity above the reference leaves just "24", and without
    // a reference the quantity prints alone. AE with operation P multiplies: 2 x 5 gives "10%". TR
    // and RD expect an empty text even with a quantity and a base.
    const Caso casos[] = {
        {"EC", "24", "3", "0", "M", "22/24"},  {"EC", "24", "30", "0", "M", "24"}, {"EC", "", "3", "150", "M", "3"},
        {"FE", "", "30", "0", "M", "30"},      {"HE", "", "10", "0", "M", "10h(s)"}, {"AE", "", "2", "5", "P", "10%"},
        {"SB", "", "30", "1500", "M", "30d"},  {"DP", "", "5", "0", "M", "5/12"},  {"DS", "", "12", "0", "M", "1"},
        {"IR", "", "1", "27,5", "P", "27,5%"}, {"TR", "", "1", "5", "P", ""},     {"PD", "", "1", "8", "P", "8%"},
        {"AN", "", "4", "0", "M", "4h(s)"},    {"FA", "", "2", "0", "M", "2d"},    {"RD", "", "1", "5", "P", ""},
    };
    // One context serves the whole table; its codes for night work and absence are there for the
    // AN and FA rows.
    payslips::ContextoReferencia c;
    c.adicionalNoturno = "03";
    c.falta = "01";
    for (const Caso& x : casos) {
        LinhaReferencia l;
        l.cprov = x.cprov;
        // An empty entry leaves l.ref untouched, so the text has to come from the quantity and
        // base.
        if (*x.ref)
            l.ref = QString::fromLatin1(x.ref);
        l.quantidade = M(x.q);
        l.base = *sys::Currency::parse(QString::fromLatin1(x.b));
        l.operacao = x.operacao;
        // The variant matters: the same AE line reads "10%" here and "10%/2 Anos" in the listing
        // by posting.
        EXPECT_EQ(payslips::textoReferencia(l, c, payslips::VarianteReferencia::ListagemEvento), x.esperado)
            << x.cprov << " " << x.ref << " " << x.q;
    }
}

} // namespace folhaevento_teste
} // namespace
