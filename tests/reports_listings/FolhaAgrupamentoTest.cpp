// The payroll listing with a chosen grouping on the small payroll: the selection of its
// filter, an employee's block of lines as a pure function of its rows, the reference
// rules, the PDF read back for each grouping (headings, blocks, lists, the group
// summary with its bases and charges), the competence's missing rates, and the
// statements a run costs whatever its size.

#include "reports/listings/FolhaAgrupamento.h"
#include "reports/listings/reports/TRptFolhaModelo2.h"
#include "reports/listings/reports/TRptFolhaOrgaSetorLota.h"

#include "EntidadeSintetica.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/ReferenciaContraCheque.h"

#include <gtest/gtest.h>

namespace {
namespace folha_agrupamento_teste {

using listings::AgrupamentoFlexivel;
using listings::EventoAgrupamento;
using listings::FuncionarioAgrupamento;
using listings::LinhaAgrupamento;
using listings::OpcoesFolhaAgrupamento;
using listings::reports::ExecucaoFolhaAgrupamento;
using reports_fixture::missingInOrder;
using sys::Currency;

OpcoesFolhaAgrupamento marco(AgrupamentoFlexivel a = AgrupamentoFlexivel::OrgaoSetor)
{
    OpcoesFolhaAgrupamento o;
    o.escolhas.ano = "2026";
    o.escolhas.mes = "03";
    o.escolhas.tipoFolha = "N";
    o.escolhas.vinculos = {3, 23};
    o.tipoFolha = "N - Normal";
    o.agrupamento = a;
    return o;
}

class FolhaAgrupamentoTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
        exec("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S'");
        exec("insert into MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) values (5, '5', 'ENSINO FUNDAMENTAL')");
        exec("update FOLHA set CODIGO_MOD_SIOPE = 5 where MATRICULA in ('0000001', '0000004')");
    }

    // The registrations the main statement lists, in its order.
    QStringList matriculas(const OpcoesFolhaAgrupamento& o)
    {
        const listings::Consulta c = listings::consultaFolhaAgrupamento(o);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        QStringList l;
        while (q.next()) {
            const QString m = q.value(QStringLiteral("MATRICULA")).toString().trimmed().right(1);
            if (!l.contains(m))
                l << m;
        }
        return l;
    }

    QString listar(const OpcoesFolhaAgrupamento& o, const QString& nome, QStringList* paginas = nullptr)
    {
        ExecucaoFolhaAgrupamento execucao(dm.VADIravid, o);
        const report::Document doc =
            execucao.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
        const QStringList p = pdfPages(doc, nome);
        if (paginas)
            *paginas = p;
        return p.join(u'\f');
    }
};

// The filter's conditions and each grouping's order against the registrations they leave
// (1 ANA ... 6 FABIO; ELZA has no pay rows).
TEST_F(FolhaAgrupamentoTest, SelectionAndOrderFollowTheFiltersRules)
{
    struct Caso
    {
        const char* nome;
        std::function<void(OpcoesFolhaAgrupamento&)> ajuste;
        QStringList esperadas;
    };
    const Caso casos[] = {
        // Organ 1 sector 1 (ANA, CARLA, FABIO), sector 12 (BRUNO), organ 2 (DAVI).
        {"organ and sector", [](OpcoesFolhaAgrupamento&) {}, {"1", "3", "6", "2", "4"}},
        {"organ, sector and posting",
         [](OpcoesFolhaAgrupamento& o) { o.agrupamento = AgrupamentoFlexivel::OrgaoSetorLotacao; }, {"1", "3", "6", "2", "4"}},
        {"one group: by name", [](OpcoesFolhaAgrupamento& o) { o.agrupamento = AgrupamentoFlexivel::Geral; },
         {"1", "2", "3", "4", "6"}},
        {"SIOPE: only rows with a modality",
         [](OpcoesFolhaAgrupamento& o) { o.agrupamento = AgrupamentoFlexivel::ModalidadeSiope; }, {"1", "4"}},
        {"one admission date only: no condition",
         [](OpcoesFolhaAgrupamento& o) { o.filtro.admissaoFim = QDate(2021, 1, 1); }, {"1", "3", "6", "2", "4"}},
        {"higher level with an admission period: both",
         [](OpcoesFolhaAgrupamento& o) {
             o.filtro.nivel = data::NivelEnsino::Superior;
             o.filtro.admissaoInicio = QDate(2019, 1, 1);
             o.filtro.admissaoFim = QDate(2019, 12, 31);
         },
         {"4"}},
        {"paid by payslip", [](OpcoesFolhaAgrupamento& o) { o.filtro.conta = data::ComConta::Nao; }, {"2", "4"}},
        {"bank", [](OpcoesFolhaAgrupamento& o) { o.filtro.banco = "104"; }, {"2"}},
        {"the bank typed gives way to the advanced lists",
         [](OpcoesFolhaAgrupamento& o) {
             o.escolhas.avancado = true;
             o.filtro.banco = "104";
         },
         {"1", "3", "6", "2", "4"}},
        {"an event lists whole bonds", [](OpcoesFolhaAgrupamento& o) { o.filtro.evento = "7"; }, {"1", "2"}},
        {"advanced budget units",
         [](OpcoesFolhaAgrupamento& o) {
             o.escolhas.avancado = true;
             o.escolhas.listaUO.codigos = {QStringLiteral("2")};
             o.escolhas.listaUO.excluir = false;
         },
         {"4"}},
        {"basic budget unit", [](OpcoesFolhaAgrupamento& o) { o.escolhas.unidOrc = "1"; }, {"1", "3", "6", "2"}},
    };
    for (const Caso& c : casos) {
        OpcoesFolhaAgrupamento o = marco();
        c.ajuste(o);
        EXPECT_EQ(matriculas(o), c.esperadas) << c.nome;
    }

    // Every row of a bond with the event; zero lines only when asked; only events entering the net pay.
    OpcoesFolhaAgrupamento o = marco();
    o.filtro.evento = "9";
    listings::Consulta c = listings::consultaFolhaAgrupamento(o);
    EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from (" + c.sql + ")", c.params).toInt(), 6);
    for (const bool zerados : {false, true}) {
        o = marco();
        o.filtro.eventosZerados = zerados;
        c = listings::consultaFolhaAgrupamento(o);
        EXPECT_EQ(db::scalar(dm.VADIravid,
                             "select count(*) from (" + c.sql + ") where CD_PROVENTO = 3 and MATRICULA = '0000004'",
                             c.params)
                      .toInt(),
                  zerados ? 1 : 0);
        EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from (" + c.sql + ") where CD_PROVENTO = 17", c.params).toInt(),
                  0);
    }

    // A letter in the event code is refused with a message, before anything is read.
    o = marco();
    o.filtro.evento = "7A";
    try {
        listings::consultaFolhaAgrupamento(o);
        ADD_FAILURE() << "accepted";
    } catch (const data::FiltroBaseErro& e) {
        EXPECT_TRUE(e.message().contains("7A")) << e.message().toStdString();
    }
}

FuncionarioAgrupamento ana()
{
    FuncionarioAgrupamento f;
    f.matricula = "0000001";
    f.nome = "ANA";
    f.cargo = "AUXILIAR";
    f.horas = "200";
    f.admissao = QDate(2020, 1, 10);
    f.tipoVinculo = "CELETISTA";
    f.dependentesIr = 2;
    f.dependentesSf = 1;
    f.nivel = "NS-01 - 1.500,00";
    f.agencia = "00001";
    f.conta = "12345";
    return f;
}

EventoAgrupamento ev(bool credito, int codigo, const char* valor, const char* ref = "")
{
    return {credito, codigo, QStringLiteral("EV%1").arg(codigo), *Currency::parse(QString::fromLatin1(valor)),
            QString::fromLatin1(ref)};
}

// Each line as "indice:prov/desc:left|totals".
QStringList resumo(const std::vector<LinhaAgrupamento>& l)
{
    QStringList r;
    for (const LinhaAgrupamento& x : l)
        r << QStringLiteral("%1:%2/%3:%4|%5|%6|%7")
                 .arg(x.indice)
                 .arg(x.provCodigo ? QString::number(*x.provCodigo) : QString())
                 .arg(x.descCodigo ? QString::number(*x.descCodigo) : QString())
                 .arg(x.inf1, x.inf3, x.inf4, x.inf5);
    return r;
}

TEST(LinhasFuncionario, BlockRules)
{
    struct Caso
    {
        const char* nome;
        std::vector<EventoAgrupamento> eventos;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"two credits, three debits",
         {ev(true, 1, "100"), ev(true, 2, "50"), ev(false, 6, "10"), ev(false, 7, "5"), ev(false, 9, "1")},
         {"0:1/6:|||", "1:2/7:AUXILIAR|||", "2:/9:10/01/2020|||", "3:/:02|NS-01 - 1.500,00||",
          "4:/:00001|150,00|16,00|134,00"}},
        {"six credits: the totals after a line left free",
         {ev(true, 1, "1"), ev(true, 2, "1"), ev(true, 3, "1"), ev(true, 4, "1"), ev(true, 5, "1"), ev(true, 8, "1"),
          ev(false, 6, "2")},
         {"0:1/6:|||", "1:2/:AUXILIAR|||", "2:3/:10/01/2020|||", "3:4/:02|NS-01 - 1.500,00||", "4:5/:00001|||",
          "5:8/:|||", "7:/:|6,00|2,00|4,00"}},
        {"only debits, from the top",
         {ev(false, 6, "10"), ev(false, 7, "20")},
         {"0:/6:|||", "1:/7:AUXILIAR|||", "2:/:10/01/2020|||", "3:/:02|NS-01 - 1.500,00||",
          "4:/:00001|0,00|30,00|-30,00"}},
        {"zero amounts", {ev(true, 1, "0"), ev(false, 6, "0")},
         {"0:1/6:|||", "1:/:AUXILIAR|||", "2:/:10/01/2020|||", "3:/:02|NS-01 - 1.500,00||",
          "4:/:00001|0,00|0,00|0,00"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(resumo(listings::linhasFuncionario(ana(), c.eventos)).join(" ; ").toStdString(),
                  c.esperado.join(" ; ").toStdString())
            << c.nome;

    // The data of every line 0 to 4, and a reference cut to seven characters.
    const auto l = listings::linhasFuncionario(ana(), {ev(true, 3, "1", "12,5h(s)"), ev(false, 6, "1", "11%")});
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].provRef, "12,5h(s");
    EXPECT_EQ(l[0].descRef, "11%");
    EXPECT_EQ(l[1].inf2, "200");
    EXPECT_EQ(l[2].inf2, "CELETISTA");
    EXPECT_EQ(l[3].inf2, "01");
    EXPECT_EQ(l[4].inf2, "12345");
}

TEST(ReferenciaAgrupamento, RulesByCategory)
{
    struct Caso
    {
        const char* cprov;
        const char* ref;
        const char* q;
        const char* b;
        const char* operacao;
        const char* falta;
        const char* noturno;
        const char* esperado;
    };
    const Caso casos[] = {
        {"AE", nullptr, "2", "5", "P", "", "", "10%"},
        {"HE", nullptr, "12,5", "0", "M", "", "", "12,5h(s)"},
        {"HC", nullptr, "4", "0", "M", "", "", "4h(s)"},
        {"FE", nullptr, "30", "0", "M", "", "", "30"},
        {"LM", nullptr, "30", "0", "M", "", "", "30d"},
        {"CS", nullptr, "30", "0", "M", "", "", "30d"},
        {"DS", nullptr, "1", "0", "M", "", "", "1"},
        {"DA", nullptr, "3", "0", "M", "", "", "3"},
        {"FP", nullptr, "5", "0", "M", "", "", "5/12"},
        {"FA", nullptr, "2", "0", "M", "03", "", "2"},
        {"AN", nullptr, "8", "0", "M", "", "06", "8h(s)"},
        {"AN", nullptr, "8", "0", "M", "", "07", ""},
        {"RD", nullptr, "1", "3", "P", "", "", "3%"},
        {"PD", nullptr, "3", "2", "P", "", "", "2%"},
        {"EC", "13", "2", "0", "M", "", "", "12/13"},
        {"EC", "12", "13", "0", "M", "", "", "12"},
        {"XX", nullptr, "1", "1", "M", "", "", ""},
    };
    for (const Caso& c : casos) {
        payslips::LinhaReferencia l;
        l.cprov = QString::fromLatin1(c.cprov);
        if (c.ref)
            l.ref = QString::fromLatin1(c.ref);
        l.quantidade = *Currency::parse(QString::fromLatin1(c.q).replace(u',', u'.'));
        l.base = *Currency::parse(QString::fromLatin1(c.b).replace(u',', u'.'));
        l.operacao = QString::fromLatin1(c.operacao);
        payslips::ContextoReferencia ctx;
        ctx.falta = QString::fromLatin1(c.falta);
        ctx.adicionalNoturno = QString::fromLatin1(c.noturno);
        EXPECT_EQ(payslips::textoReferencia(l, ctx, payslips::VarianteReferencia::ListagemAgrupamento),
                  QString::fromLatin1(c.esperado))
            << c.cprov << " " << (c.ref ? c.ref : "");
    }
}

TEST_F(FolhaAgrupamentoTest, PrintsTheBlocksListsAndTheGroupSummary)
{
    OpcoesFolhaAgrupamento o = marco(AgrupamentoFlexivel::OrgaoSetorLotacao);
    o.funcSemProc = true;
    o.informacoes = "FOLHA DE MARCO";
    o.emissao = "31/03/2026";
    o.usuario = "maria";
    // A dismissed bond without a reason right after one with a reason.
    listagem_fixture::pessoa(dm.VADIravid, 7, QStringLiteral("GIL"));
    listagem_fixture::vinculo(dm.VADIravid, {"0000007", 7, 23, 1, 1, "2017-08-01", "N", "N", "001", "N"});
    exec("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-03-20', COD_DESLIG = null where MATRICULA = '0000007'");
    QStringList paginas;
    const QString t = listar(o, QStringLiteral("folha-agrupamento.pdf"), &paginas);
    const QString falta = missingInOrder(
        t,
        {"CÂMARA MUNICIPAL DE TESTE", "Usuário:", "maria", "FOLHA DE PAGAMENTO POR LOTAÇÃO", "PÁGINA 1 DE",
         "INFORMAÇÕES:", "FOLHA DE MARCO", "Cnpj:", "Referência:", "Março de 2026", "Tipo:", "N - Normal", "Emissão:",
         "31/03/2026", "Órgão:", "1", "SECRETARIA DE ADMINISTRACAO", "Setor:", "1", "PESSOAL", "Lotação:", "0",
         "Matrícula", "Nome do Funcionário", "Proventos", "Valor", "Descontos", "Valor", "Vl. Líquido",
         // ANA: three credits beside three debits, then her data, the totals on line 4.
         "0000001", "ANA", "1", "SALARIO BASE", "30d", "1.500,00", "6", "INSS", "11%", "203,50",
         "AUXILIAR ADMINISTRATIVO", "CH:", "200", "2", "ANUENIO", "10%", "150,00", "7", "IRRF", "7,5%", "50,00",
         "10/01/2020", "CELETISTA", "3", "HORA EXTRA", "10h(s)", "200,00", "9", "EMPRESTIMO", "10/12", "150,00",
         "Dep.: 00", "Fil: 00", "Nív.:", "NS-01 - 1.500,00", "AG.: 00001", "C\\C: 000000000001",
         "Total do Funcionário:", "1.850,00", "403,50", "1.446,50",
         "0000003", "CARLA", "0000006", "FABIO",
         // The group's lists and summary.
         "Funcionários Afastados", "FABIO", "04 - LICENÇA MATERNIDADE", "01/02/2026 a 30/04/2026",
         "Funcionários Desligados", "ELZA", "15/03/2026", "TIPO:", "11 - Rescisão sem justa causa", "GIL",
         "20/03/2026", "TIPO:",
         "RESUMO DO SETOR", "Cód.", "Descrição", "Qtde.", "Proventos", "Descontos", "Totais", "SALARIO BASE", "3",
         "3.700,00", "INSS", "3", "445,50", "Total de Proventos", "4.050,00", "Total de Descontos", "645,50",
         "Total Líquido", "3.404,50", "Base P/Cálculo do INSS", "3.050,00", "Total Empregados INSS", "445,50",
         "INSS Empresa", "(20%)", "610,00", "Alíquota RAT X FAP", "(1% X 1,05 = 1,05%)", "32,03", "Total GPS",
         "1.087,53", "Base P/Cálculo Prev. Municipal", "Valor Patronal Prev. Municipal", "( 11% )",
         "Fundo Reserva Prev. Municipal", "Total FGTS", "244,00", "Total Líquido sem SF e LM", "3.404,50",
         "Total orçamentário", "4.050,00",
         // BRUNO's sector, then the second organ on pages of its own.
         "COMPRAS", "0000002", "BRUNO", "Total do Funcionário:", "0,00", "130,00", "-130,00", "RESUMO DO SETOR",
         "SECRETARIA DE SAUDE", "POSTO DE SAUDE", "0000004", "DAVI", "RESUMO DO SETOR", "Total orçamentário"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("DESCONTO FORA DO LIQUIDO"));
    // GIL's reason is not ELZA's.
    const QString gil = reports_fixture::lineWith(t.mid(t.indexOf("GIL")), QStringLiteral("TIPO:"));
    EXPECT_FALSE(gil.contains("Rescisão")) << gil.toStdString();
    // BRUNO's sector has no INSS base: its INSS lines stay out; DAVI's group shows them again.
    const qsizetype compras = t.indexOf("COMPRAS"), saude = t.indexOf("SECRETARIA DE SAUDE", compras);
    const QString bruno = t.mid(compras, saude - compras);
    for (const char* l : {"Base P/Cálculo do INSS", "INSS Empresa", "Alíquota RAT", "Total GPS", "Total FGTS",
                          "Base P/Cálculo Prev. Municipal"})
        EXPECT_FALSE(bruno.contains(QString::fromUtf8(l))) << l;
    EXPECT_TRUE(bruno.contains("Valor Patronal Prev. Municipal")) << "always printed";
    EXPECT_TRUE(t.mid(saude).contains("Base P/Cálculo do INSS"));
    // Every group starts a page of its own.
    int inicios = 0;
    for (const QString& p : paginas)
        inicios += p.contains("Nome do Funcionário");
    EXPECT_EQ(inicios, 3);
}

TEST_F(FolhaAgrupamentoTest, GroupingsHeadingsAndRates)
{
    // "Geral": no organ, sector or posting; one summary for everyone.
    QString t = listar(marco(AgrupamentoFlexivel::Geral), QStringLiteral("folha-agrupamento-geral.pdf"));
    EXPECT_FALSE(t.contains("Órgão:") || t.contains("Setor:") || t.contains("Lotação:"));
    EXPECT_EQ(t.count("RESUMO DO SETOR"), 1);
    EXPECT_TRUE(missingInOrder(t, {"ANA", "BRUNO", "CARLA", "DAVI", "FABIO", "Total de Proventos", "6.050,00"})
                    .isEmpty())
        << t.toStdString();

    // "Órgão/Setor": the posting labels are hidden.
    t = listar(marco(AgrupamentoFlexivel::OrgaoSetor), QStringLiteral("folha-agrupamento-setor.pdf"));
    EXPECT_TRUE(t.contains("Setor:"));
    EXPECT_FALSE(t.contains("Lotação:"));

    // SIOPE: the modality's description where the sector stands, no sector code.
    t = listar(marco(AgrupamentoFlexivel::ModalidadeSiope), QStringLiteral("folha-agrupamento-siope.pdf"));
    EXPECT_TRUE(missingInOrder(t, {"Órgão:", "SECRETARIA DE ADMINISTRACAO", "Setor:", "ENSINO FUNDAMENTAL", "Lotação:",
                                   "ANA", "SECRETARIA DE SAUDE", "ENSINO FUNDAMENTAL", "DAVI"})
                    .isEmpty())
        << t.toStdString();
    EXPECT_FALSE(t.contains("PESSOAL") || t.contains("CARLA"));

    // Numbered structure: organ number, then organ, unit and sector numbers.
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    exec("update ORGAO set NUM_ORGAO = '01' where CODIGO = 2");
    t = listar(marco(AgrupamentoFlexivel::OrgaoSetor), QStringLiteral("folha-agrupamento-numerado.pdf"));
    EXPECT_TRUE(reports_fixture::lineWith(t, QStringLiteral("POSTO DE SAUDE")).contains("0102003"))
        << t.toStdString();

    // FAP 0: the RAT caption shows the RAT alone.
    exec("update FAP_COMPETENCIA set FAP = 0");
    t = listar(marco(AgrupamentoFlexivel::Geral), QStringLiteral("folha-agrupamento-fap0.pdf"));
    EXPECT_TRUE(reports_fixture::lineWith(t, QStringLiteral("Alíquota RAT X FAP")).contains("(1%)")) << t.toStdString();

    // No rates for the competence: refused before anything prints when a group has an INSS base ...
    exec("delete from FAP_COMPETENCIA");
    EXPECT_THROW((ExecucaoFolhaAgrupamento{dm.VADIravid, marco()}), data::TaxasAusentes);
    // ... and listed when none has.
    OpcoesFolhaAgrupamento proprio = marco();
    proprio.escolhas.vinculos = {3};
    t = listar(proprio, QStringLiteral("folha-agrupamento-proprio.pdf"));
    EXPECT_TRUE(t.contains("CARLA") && !t.contains("INSS Empresa")) << t.toStdString();
}

TEST_F(FolhaAgrupamentoTest, SecondLayoutEmployeeByEmployee)
{
    OpcoesFolhaAgrupamento o = marco(AgrupamentoFlexivel::Geral);
    o.emissao = "31/03/2026";
    listings::reports::ExecucaoFolhaModelo2 execucao(dm.VADIravid, o);
    const QString t = pdfPages(execucao.documento(data::entidadeRelatorio(ctx(), false), report::PageStorage::Memory),
                               QStringLiteral("folha-modelo2.pdf"))
                          .join(u'\f');
    const QString falta = missingInOrder(
        t, {"CÂMARA MUNICIPAL DE TESTE", "CNPJ:", "12.345.678/0001-95", "Data:", "31/03/2026",
            "Folha de Pagamento - Março/2026(N - Normal)", "Funcionário:", "ANA", "Admissão:", "10/01/2020", "Cargo:",
            "AUXILIAR ADMINISTRATIVO", "Salário Base:", "1.500,00", "Dep. SF:", "0", "Dep. IRRF:", "0",
            "PROVENTOS", "DESCONTOS", "SALARIO BASE", "30d", "1.500,00", "INSS", "11%", "203,50",
            "HORA EXTRA", "10h(s)", "200,00", "EMPRESTIMO", "10/12", "150,00", "Total", "1.850,00", "Total", "403,50",
            // By organ and sector whatever the grouping: CARLA and FABIO before BRUNO, DAVI last.
            "CARLA", "FABIO", "BRUNO", "DAVI"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
}

// The statements of a run do not grow with its bonds.
TEST(FolhaAgrupamentoComandos, EqualForTenAndTwoHundredBonds)
{
    const auto rodar = [](int vinculos) {
        testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx(att);
        entidade::Parametros ep;
        ep.vinculos = vinculos;
        entidade::gerar(tx, ep);
        tx.execute("update FOLHA set VL_TOTAL_PRO = BASE_CALCULO where TIPOPROV = 'P'");
        tx.execute("update FOLHA set VL_TOTAL_DSP = BASE_CALCULO where TIPOPROV = 'D'");
        tx.execute("update or insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) "
                   "values ('2024', '05', 1.05, 11, 2) matching (ANO, MES)");
        tx.execute("update VINCULOS set DESC_PTR = 'S', DESC_RAT = 'S'");
        OpcoesFolhaAgrupamento o;
        o.escolhas.ano = "2024";
        o.escolhas.mes = "05";
        o.escolhas.tipoFolha = "N";
        o.escolhas.vinculos = {1, 2, 3, 4};
        o.agrupamento = AgrupamentoFlexivel::OrgaoSetorLotacao;
        o.funcSemProc = true;
        ExecucaoFolhaAgrupamento execucao(tx, o);
        const report::Document doc = execucao.documento(report::EntityInfo{});
        int linhas = 0;
        for (int pg = 0; pg < doc.pageCount(); ++pg)
            for (const report::PlacedBand& b : doc.pageAt(pg)->bands)
                linhas += b.name == u"linha";
        EXPECT_GE(linhas, 5 * vinculos);
        return execucao.comandos();
    };
    const int dez = rodar(10);
    EXPECT_EQ(dez, rodar(200));
}

} // namespace folha_agrupamento_teste
} // namespace
