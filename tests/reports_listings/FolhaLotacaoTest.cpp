// The payroll listing by posting on the small payroll: the selection of its
// filter (admission, level, account, bank, event, advanced lists), the reference
// rules of its event lines, the PDF read back in order (bonds, notes, the
// posting's summary with its bases, charges at the entity's rates and payment
// split, each organ's own signatory), an all own-scheme posting, and the
// statements a run costs whatever its size.

#include "reports/listings/FolhaLotacao.h"
#include "reports/listings/reports/TRptfolha.h"

#include "EntidadeSintetica.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/ReferenciaContraCheque.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
namespace folha_lotacao_teste {

using listings::OpcoesFolhaLotacao;
using listings::reports::ExecucaoFolhaLotacao;
using reports_fixture::missingInOrder;

// The smallest choice the listing accepts in these tests: one month, one payroll type and two bond
// types, with every optional part left at its default.
OpcoesFolhaLotacao marco()
{
    OpcoesFolhaLotacao o;
    // Year, month and type exist twice, in the filter's choices and in the options themselves. The
    // chained assignments keep both copies equal, and a test that moves to another period has to
    // set both.
    o.escolhas.ano = o.ano = "2026";
    o.escolhas.mes = o.mes = "03";
    o.escolhas.tipoFolha = o.tipoFolha = "N";
    o.escolhas.vinculos = {3, 23};
    return o;
}

class FolhaLotacaoTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
        // Sets the manager who signs for a posting whose organ has no signatory of its own, and
        // the two rates behind the own-scheme charges in the summary. There is no where clause, so
        // each row of ENTIDADE gets them.
        exec("update ENTIDADE set GESTOR = 'MARIA GESTORA', PERC_PMSS = 11, PM_FUND_RESERVA = 2");
        // Both flags are set on every bond type, so the missing INSS and RAT lines of the
        // own-scheme test cannot be put down to a flag that is off.
        exec("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S'");
    }

    // The registrations the main statement lists.
    QStringList matriculas(const OpcoesFolhaLotacao& o)
    {
        // Tests the selection through the real statement, without laying out a page.
        const listings::Consulta c = listings::consultaFolhaLotacao(o);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        QStringList l;
        while (q.next()) {
            // Trimming comes before right(1), because a padded column would otherwise yield a
            // blank instead of the last digit.
            const QString m = q.value(QStringLiteral("MATRICULA")).toString().trimmed().right(1);
            // The statement returns a row per pay line, so a bond comes back several times and is
            // kept once.
            if (!l.contains(m))
                l << m;
        }
        // Sorted so that the cases compare which bonds are chosen and do not depend on the
        // listing's order.
        l.sort();
        return l;
    }

    // Returns the whole text for ordered searches; a caller that needs to look at single pages
    // passes paginas as well.
    QString listar(const OpcoesFolhaLotacao& o, const QString& nome, QStringList* paginas = nullptr)
    {
        ExecucaoFolhaLotacao execucao(dm.VADIravid, o);
        // The entity's data is read here, after SetUp has written its manager and rates.
        const report::Document doc =
            execucao.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
        const QStringList p = pdfPages(doc, nome);
        if (paginas)
            *paginas = p;
        return p.join(u'\f');
    }
};

// The filter's conditions against the registrations they leave (1 ANA ... 6 FABIO; ELZA has no pay rows).
TEST_F(FolhaLotacaoTest, SelectionFollowsTheFiltersRules)
{
    // ajuste changes a fresh marco(); esperadas holds the last digits of the registrations, in
    // ascending order because matriculas() sorts them.
    struct Caso
    {
        const char* nome;
        std::function<void(OpcoesFolhaLotacao&)> ajuste;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"nothing chosen", [](OpcoesFolhaLotacao&) {}, {"1", "2", "3", "4", "6"}},
        {"one admission date only: no condition",
         [](OpcoesFolhaLotacao& o) { o.filtro.admissaoInicio = QDate(2021, 1, 1); }, {"1", "2", "3", "4", "6"}},
        {"admission period",
         [](OpcoesFolhaLotacao& o) {
             // Both ends are needed for the condition to apply, as the case above with a start
             // date alone shows.
             o.filtro.admissaoInicio = QDate(2020, 1, 1);
             o.filtro.admissaoFim = QDate(2021, 12, 31);
         },
         {"1", "2"}},
        {"higher level", [](OpcoesFolhaLotacao& o) { o.filtro.nivel = data::NivelEnsino::Superior; }, {"1", "4"}},
        {"paid into an account",
         [](OpcoesFolhaLotacao& o) { o.filtro.conta = data::ComConta::Sim; }, {"1", "3", "6"}},
        {"paid by payslip", [](OpcoesFolhaLotacao& o) { o.filtro.conta = data::ComConta::Nao; }, {"2", "4"}},
        {"bank", [](OpcoesFolhaLotacao& o) { o.filtro.banco = "237"; }, {"4"}},
        {"bank typed beside the advanced lists",
         [](OpcoesFolhaLotacao& o) {
             // The typed bank still counts beside the advanced lists. The listing by event behaves
             // the other way round and ignores it, so the two filters cannot simply be merged.
             o.escolhas.avancado = true;
             o.filtro.banco = "104";
         },
         {"2"}},
        {"an event lists whole bonds", [](OpcoesFolhaLotacao& o) { o.filtro.evento = "9"; }, {"1"}},
        {"the advanced switch ignores the basic edits",
         [](OpcoesFolhaLotacao& o) {
             // With the advanced switch on, organ 2 is ignored and all five bonds remain; the next
             // case sets the same organ without the switch and leaves only DAVI.
             o.escolhas.avancado = true;
             o.escolhas.orgao = "2";
         },
         {"1", "2", "3", "4", "6"}},
        {"basic organ", [](OpcoesFolhaLotacao& o) { o.escolhas.orgao = "2"; }, {"4"}},
        {"advanced budget units",
         [](OpcoesFolhaLotacao& o) {
             o.escolhas.avancado = true;
             o.escolhas.listaUO.codigos = {QStringLiteral("2")};
             // False makes the list the units to keep; true would make it the units to drop.
             o.escolhas.listaUO.excluir = false;
         },
         {"4"}},
        {"bond types", [](OpcoesFolhaLotacao& o) { o.escolhas.vinculos = {3}; }, {"2", "3"}},
    };
    for (const Caso& c : casos) {
        OpcoesFolhaLotacao o = marco();
        c.ajuste(o);
        EXPECT_EQ(matriculas(o), c.esperadas) << c.nome;
    }

    // An event lists every row of its bonds, not only the event's; zero lines only when asked.
    OpcoesFolhaLotacao o = marco();
    // Only ANA has event 9. Her six lines are salary, ANUENIO, overtime, INSS, IRRF and the loan,
    // and all of them have to stay, or her totals would be wrong on paper.
    o.filtro.evento = "9";
    const listings::Consulta c = listings::consultaFolhaLotacao(o);
    // The statement is wrapped as a derived table, so it has to stay valid inside a from clause,
    // with its parameters still bound by name.
    EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from (" + c.sql + ")", c.params).toInt(), 6);
    // Starts over so that the event chosen above does not narrow the count of zero lines.
    o = marco();
    o.filtro.eventosZerados = true;
    const listings::Consulta z = listings::consultaFolhaLotacao(o);
    // DAVI's overtime is the zero line of the small payroll; it has to appear exactly once when
    // zero lines are asked for.
    EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from (" + z.sql + ") where COD_PROV = 3 and MATRICULA = '0000004'",
                         z.params)
                  .toInt(),
              1);

    // A bank or event that is no number is refused before anything is read.
    for (const auto& [banco, evento] : {std::pair{"1A", ""}, std::pair{"", "9X"}}) {
        // In each pair one field is bad and the other empty, so every refusal has a single cause.
        o = marco();
        o.filtro.banco = banco;
        o.filtro.evento = evento;
        EXPECT_THROW(listings::consultaFolhaLotacao(o), data::FiltroBaseErro) << banco << evento;
    }
}

TEST(ReferenciaLotacao, RulesByCategory)
{
    using payslips::LinhaReferencia;
    // Unlike the table for the listing by event, each row brings its own context (tipoAts, falta,
    // noturno), because here the same category changes its text with it. A null ref means the line
    // has no stored reference.
    struct Caso
    {
        const char* cprov;
        const char* ref;
        const char* q;
        const char* b;
        const char* operacao;
        const char* tipoAts;
        const char* falta;
        const char* noturno;
        const char* esperado;
    };
    // AE multiplies and adds the years: 2 x 5 gives "10%/2 Anos", with the singular for one year.
    // FA prints days when the context's code is "01" and hours for "02"; AN is empty for "07". EC
    // counts 13 - 2 + 1 = 12, hence "12/13", and prints only "12" when the quantity exceeds the
    // reference. A reference stored on SB is printed as it stands, even cut short, in place of
    // "30d".
    const Caso casos[] = {
        {"AE", nullptr, "2", "5", "P", "", "", "", "10%/2 Anos"},
        {"QE", nullptr, "1", "5", "P", "", "", "", "5%/1 Ano"},
        {"TR", nullptr, "3", "2", "P", "4", "", "", "6%/3"},
        {"HE", nullptr, "10", "0", "M", "", "", "", "10h/50%"},
        {"HS", nullptr, "2,5", "0", "M", "", "", "", "2,5h/75%"},
        {"HC", nullptr, "4", "0", "M", "", "", "", "4h/100%"},
        {"FE", nullptr, "30", "0", "M", "", "", "", "30"},
        {"SB", nullptr, "30", "1500", "M", "", "", "", "30d"},
        {"DS", nullptr, "1", "0", "M", "", "", "", "1"},
        {"FA", nullptr, "2", "0", "M", "", "01", "", "2d"},
        {"FA", nullptr, "2", "0", "M", "", "02", "", "2h"},
        {"AN", nullptr, "8", "0", "M", "", "", "03", "8d/25%"},
        {"AN", nullptr, "8", "0", "M", "", "", "07", ""},
        {"IR", nullptr, "1", "27,5", "P", "", "", "", "27,5%"},
        {"CS", nullptr, "30", "0", "M", "", "", "", ""},
        {"PD", nullptr, "3", "0", "M", "", "", "", "3"},
        {"HL", nullptr, "1", "4,5", "P", "", "", "", "4,5%"},
        {"EC", "13", "2", "0", "M", "", "", "", "12/13"},
        {"EC", "12", "13", "0", "M", "", "", "", "12"},
        {"XX", nullptr, "1", "1", "M", "", "", "", ""},
        {"SB", "12,5h(s", "30", "0", "M", "", "", "", "12,5h(s"},
    };
    for (const Caso& c : casos) {
        LinhaReferencia l;
        l.cprov = QString::fromLatin1(c.cprov);
        // The null check also keeps a null pointer away from fromLatin1; without a reference l.ref
        // keeps its default.
        if (c.ref)
            l.ref = QString::fromLatin1(c.ref);
        // The table writes decimals with a comma, as they print, and the comma becomes a point for
        // parsing. The result is dereferenced at once, so every quantity and base in the table has
        // to be a valid number.
        l.quantidade = *sys::Currency::parse(QString::fromLatin1(c.q).replace(u',', u'.'));
        l.base = *sys::Currency::parse(QString::fromLatin1(c.b).replace(u',', u'.'));
        l.operacao = QString::fromLatin1(c.operacao);
        // Created anew for each row, so that one row's codes do not reach the next.
        payslips::ContextoReferencia ctx;
        ctx.tipoAts = QString::fromLatin1(c.tipoAts);
        ctx.falta = QString::fromLatin1(c.falta);
        ctx.adicionalNoturno = QString::fromLatin1(c.noturno);
        EXPECT_EQ(payslips::textoReferencia(l, ctx, payslips::VarianteReferencia::ListagemLotacao),
                  QString::fromLatin1(c.esperado))
            << c.cprov << " " << (c.ref ? c.ref : "");
    }
}

// Turns on the optional parts and follows the printed text from the heading to the last signature;
// the next test covers the listing with them off.
TEST_F(FolhaLotacaoTest, PrintsBondsNotesAndThePostingSummaryInOrder)
{
    OpcoesFolhaLotacao o = marco();
    o.funcSemProc = o.assinaturaGestor = o.mostrarFiltros = o.mostrarAdmissao = o.mostrarCh = true;
    o.mostrarNivel = o.expNomeacao = o.ferias = o.assinaturaFunc = true;
    o.informacoes = "FOLHA DE MARCO";
    // The pages are kept apart too, for the check on the last page at the end.
    QStringList paginas;
    const QString t = listar(o, QStringLiteral("folha-lotacao.pdf"), &paginas);
    // The figures tie together. ANA: 1.500 + 150 + 200 = 1.850,00, less 403,50 leaves 1.446,50.
    // The posting: 4.050,00 - 775,50 = 3.274,50, which is also the payment split, 3.404,50 by bank
    // and -130,00 by payslip. The INSS base of 3.050,00 gives 610,00 at 20% and 30,50 at 1%.
    // Changing one amount in the fixture therefore moves several of these texts.
    const QString falta = missingInOrder(
        t,
        {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "RELATÓRIO:", "FOLHA DE PAGAMENTO - POR LOTAÇÃO", "INFORMAÇÕES:",
         "FOLHA DE MARCO", "ÓRGÃO:", "TODOS", "SETOR:", "TODOS", "FONTE:", "TODAS", "LOTAÇÃO:", "TODAS", "DEPTO:",
         "TODOS", "CARGO:", "TODOS", "VÍNCULOS:", "3-ESTATUTARIO", "23-CELETISTA",
         "ORGAO:", "SECRETARIA DE ADMINISTRACAO", "COMPETÊNCIA:", "Março de 2026", "EMISSÃO:", "TIPO:", "N",
         // ANA: title, level, act, event lines and references, totals, admission, signature.
         "0000001", "ANA", "AUXILIAR ADMINISTRATIVO", "NS-01", "Exp. Nomeação:", "123/2020", "Data:", "05/01/2020",
         "Tipo:", "P-Portaria", "EVENTO", "REFERÊNCIA", "PROVENTOS", "DESCONTOS", "VALOR LÍQUIDO", "SALARIO BASE",
         "30d", "1.500,00", "ANUENIO", "10%/2 Anos", "150,00", "HORA EXTRA", "10h/50%", "200,00", "INSS", "11%",
         "203,50", "IRRF", "7,5%", "50,00", "EMPRESTIMO", "10/12", "150,00", "VÍNCULO:", "CELETISTA", "CH:", "200",
         "TOTAIS", "1.850,00", "403,50", "1.446,50", "Dta. Admiss.:", "10/01/2020", "Obs.:", "Assinatura: ____",
         // BRUNO's net prints with its sign.
         "0000002", "BRUNO", "TOTAIS", "130,00", "-130,00",
         "0000003", "CARLA", "Obs.:", "GOZANDO FÉRIAS", "0000006", "FABIO", "Obs.:", "LICENÇA MATERNIDADE",
         // The posting's lists and summary.
         "Funcionários Afastados", "FABIO", "04 - LICENÇA MATERNIDADE", "01/02/2026 a 30/04/2026",
         "Funcionários Desligados", "ELZA", "15/03/2026", "11 - Rescisão sem justa causa por iniciativa do empregador.",
         "RESUMO DA LOTAÇÃO", "CÓD", "DESCRIÇÃO", "QTDE", "PROVENTOS", "DESPESAS", "TOTAIS", "SALARIO BASE", "3",
         "3.700,00", "INSS", "4", "555,50", "TOTAL DE PROVENTOS", "4.050,00", "TOTAL DE DESCONTOS", "775,50",
         "TOTAL LÍQUIDO", "3.274,50", "BASE P/CÁLCULO DO INSS", "2", "3.050,00", "INSS EMPRESA", "(20%)", "2",
         "610,00", "ALÍQUOTA RAT", "(1%)", "2", "30,50", "BASE P/CÁLCULO PREV. MUNICIPAL", "2",
         "VALOR PATRONAL PREV. MUNICIPAL", "2", "FUNDO RESERVA PREV. MUNICIPAL", "2", "PAGAMENTO EM BANCO:", "3",
         "3.404,50", "PAGAMENTO EM CONTRA CHEQUE:", "1", "-130,00", "TOTAL DE VÍNCULOS:", "4",
         "Pague-se em", "JOSE DA SILVA", "SECRETARIO",
         // The second organ: DAVI's two leaves (the lowest CODIGO decides), no bank payment, the entity's manager.
         "SECRETARIA DE SAUDE", "0000004", "DAVI", "Obs.:", "LICENÇA MÉDICA", "RESUMO DA LOTAÇÃO",
         "PAGAMENTO EM CONTRA CHEQUE:", "1", "1.780,00", "TOTAL DE VÍNCULOS:", "1", "MARIA GESTORA", "PRESIDENTE"});
    // falta holds what was not found in its place; the full text is printed with it because a
    // piece may be present but out of order.
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
    // Each posting on pages of its own; no bank payment in the second.
    const qsizetype saude = t.indexOf("SECRETARIA DE SAUDE", t.indexOf("RESUMO DA LOTAÇÃO"));
    // The second organ's part is taken from its first mention after the first summary, so the bank
    // line of the first posting does not count here. DAVI is its only bond and is paid by payslip.
    EXPECT_FALSE(t.mid(saude).contains("PAGAMENTO EM BANCO:"));
    EXPECT_FALSE(t.mid(saude).contains("JOSE DA SILVA")) << "each posting signed for by its own organ";
    // No discount of that kind occurs in the payroll, so its line must not print even with the
    // options on.
    EXPECT_FALSE(t.contains("DESCONTO FORA DO LIQUIDO"));
    // The last page may not hold the first organ's name together with ANA's registration, which
    // would mean that the postings ran into each other.
    EXPECT_FALSE(paginas.last().contains("SECRETARIA DE ADMINISTRACAO") && paginas.last().contains("0000001"));
}

TEST_F(FolhaLotacaoTest, OwnSchemePostingAndOptionsOff)
{
    // Only the own-scheme bonds: no INSS or RAT line, the three own-scheme lines with one count.
    OpcoesFolhaLotacao o = marco();
    // Leaves BRUNO and CARLA, the two bonds behind the count of 2 checked below.
    o.escolhas.vinculos = {3};
    const QString t = listar(o, QStringLiteral("folha-lotacao-proprio.pdf"));
    // Some texts are absent because their option is off, others because no chosen bond pays INSS.
    // "ÓRGÃO:" with accents belongs to the block of filters; the posting's own heading is written
    // "ORGAO:" and is not meant here.
    for (const char* ausente : {"BASE P/CÁLCULO DO INSS", "INSS EMPRESA", "ALÍQUOTA RAT", "ÓRGÃO:",
                                "TODAS", "Funcionários Afastados", "Pague-se", "Assinatura:", "Dta. Admiss.:", "CH:",
                                "Exp. Nomeação:", "Data/Hora:", "GOZANDO FÉRIAS"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(ausente))) << ausente << "\n" << t.toStdString();
    for (const char* linha : {"BASE P/CÁLCULO PREV. MUNICIPAL", "VALOR PATRONAL PREV. MUNICIPAL",
                              "FUNDO RESERVA PREV. MUNICIPAL"}) {
        // simplified() reduces each run of blanks to one space, so the check does not depend on
        // the column widths.
        const QString l = reports_fixture::lineWith(t, QString::fromUtf8(linha)).simplified();
        // The blanks on both sides make the 2 a figure of its own, not a digit within an amount or
        // a rate.
        EXPECT_TRUE(l.contains(QStringLiteral(" 2 "))) << l.toStdString();
    }
    // Without an observation or the signature, no observation row: CARLA's vacation note is not asked for.
    EXPECT_FALSE(t.contains("Obs.:"));
}

// The statements of a run do not grow with its bonds.
TEST(FolhaLotacaoComandos, EqualForTenAndTwoHundredBonds)
{
    // Builds a payroll of the given size in a new database, prints it and returns how many
    // statements the run took. Only the number of bonds differs between calls, so any difference
    // in the result comes from it.
    const auto rodar = [](int vinculos) {
        testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx(att);
        entidade::Parametros ep;
        ep.vinculos = vinculos;
        entidade::gerar(tx, ep);
        // Credits and debits each get their amount in their own column, taken from the base, so
        // that the generated lines have something to print.
        tx.execute("update FOLHA set VL_TOTAL_PRO = BASE_CALCULO where TIPOPROV = 'P'");
        tx.execute("update FOLHA set VL_TOTAL_DSP = BASE_CALCULO where TIPOPROV = 'D'");
        // Gives the events a history for exactly the month and type listed below; the three
        // literals have to change together with the options.
        tx.execute("insert into PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
                   "AC_PMSS) select '2024', '05', 'N', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS from PROVENTOS");
        // Fills the year and month columns of the leaves from their dates. lpad keeps the month at
        // two digits, so May is '05' and compares correctly with other month texts.
        tx.execute("update AFASTAMENTO set ANO_INI = extract(year from DATA_INICIAL), MES_INI = lpad(extract(month "
                   "from DATA_INICIAL), 2, '0'), ANO_FIM = extract(year from DATA_FINAL), MES_FIM = lpad(extract(month "
                   "from DATA_FINAL), 2, '0')");
        OpcoesFolhaLotacao o;
        // The period of the generated payroll, again set in both copies.
        o.escolhas.ano = o.ano = "2024";
        o.escolhas.mes = o.mes = "05";
        o.escolhas.tipoFolha = o.tipoFolha = "N";
        o.escolhas.vinculos = {1, 2, 3, 4};
        // The optional parts are turned on so that any statements they need are counted too.
        o.funcSemProc = o.assinaturaGestor = o.mostrarFiltros = o.mostrarNivel = o.expNomeacao = o.ferias = true;
        // Works on the same transaction as the updates above, which is why they are visible
        // without a commit.
        ExecucaoFolhaLotacao execucao(tx, o);
        const report::Document doc = execucao.documento(report::EntityInfo{});
        EXPECT_GT(doc.pageCount(), 1);
        // Counts the bands named "linha" over all pages; each comparison adds 0 or 1.
        int linhas = 0;
        for (int pg = 0; pg < doc.pageCount(); ++pg)
            for (const report::PlacedBand& b : doc.pageAt(pg)->bands)
                linhas += b.name == u"linha";
        // More lines than bonds proves that the run really printed pay lines. An empty listing
        // would also cost the same at both sizes.
        EXPECT_GT(linhas, vinculos);
        // Read after documento(), when the statements of the run have been executed.
        return execucao.comandos();
    };
    // A single statement per bond would make the second run 190 statements dearer than the first.
    // The lower limit of 5 rules out a counter that stays at zero, for which the equality would
    // hold as well.
    const int dez = rodar(10);
    EXPECT_EQ(dez, rodar(200));
    EXPECT_GT(dez, 5);
}

} // namespace folha_lotacao_teste
} // namespace
