// The payroll listing by sector on a small payroll: the PDF read back in order
// (headings, event lines with their references, totals, bases, notes, the leave
// and dismissed lists, the sector summary, the payment block and signatures),
// 'Por Vínculo' groups on three columns, the page break before the summary, the
// statements a run costs whatever its size, and the dot-matrix draft's styles.

#include "reports/listings/FigurasListagem.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"

#include "EntidadeSintetica.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/textprint/Draft.h"

#include <gtest/gtest.h>

namespace {

using listings::reports::ExecucaoFolhaSetor;
using listings::OpcoesFolhaSetor;
using listings::reports::TRptFolhaSetor;
using reports_fixture::missingInOrder;

OpcoesFolhaSetor marco()
{
    OpcoesFolhaSetor o;
    o.escolhas.ano = "2026";
    o.escolhas.mes = "03";
    o.escolhas.tipoFolha = "N";
    o.escolhas.vinculos = {3, 23};
    o.tipoFolhaTexto = "N - NORMAL";
    o.emissao = "31/03/2026";
    return o;
}

// Every print option on (but the break before the summary and the split by bond type).
OpcoesFolhaSetor tudo()
{
    OpcoesFolhaSetor o = marco();
    o.dataHora = o.assinaturaFuncionario = o.assinaturaResponsavel = o.admissao = o.afastados = o.nivelSalarial = true;
    o.contas = o.cargasHorarias = o.vinculo = o.dadosFiltro = o.lotacao = o.cargo2 = o.bases = o.pisPasep = true;
    o.ferias = o.baseFixaPm = o.expedienteNomeacao = o.beneficio = true;
    o.filtros = {QStringLiteral(" Orgão.... : 1-SECRETARIA"), QString()};
    o.informacoes = QStringLiteral("FOLHA DE MARCO");
    return o;
}

class FolhaSetorTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        exec("update ENTIDADE set GESTOR = 'MARIA GESTORA'");
    }

    report::Document listar(const OpcoesFolhaSetor& o, int* comandos = nullptr)
    {
        ExecucaoFolhaSetor execucao(dm.VADIravid, o);
        report::Document doc = execucao.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
        if (comandos)
            *comandos = execucao.comandos();
        return doc;
    }

    QString pdf(const report::Document& doc, const QString& nome) { return pdfPages(doc, nome).join(u'\f'); }
};

TEST_F(FolhaSetorTest, PrintsTheSectorsEmployeesListsAndSummariesInOrder)
{
    const report::Document doc = listar(tudo());
    const QStringList paginas = pdfPages(doc, QStringLiteral("folha-setor.pdf"));
    const QString t = paginas.join(u'\f');
    const QString falta = missingInOrder(
        t,
        {// The page header and the first sector's heading.
         "CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "RELATÓRIO:", "FOLHA DE PAGAMENTO - POR SETOR", "INFORMAÇÕES:",
         "FOLHA DE MARCO", "Órgão:", "1 SECRETARIA DE ADMINISTRACAO", "Competência:", "Março de 2026", "Tipo:",
         "N - NORMAL", "Emissão:", "31/03/2026", "1 PESSOAL", "REF PESSOAL",
         // ANA: heading rows, event lines with their references, totals, bases.
         "0000001", "ANA", "AUXILIAR ADMINISTRATIVO", "Vínc.:", "CELETISTA", "Lotação.:", "CH:", "200",
         "Dta. Admiss.:", "10/01/2020", "Nível Salarial:", "1.500,00 - NS-01", "Cargo 2", "ASSESSOR ESPECIAL", "CHP:",
         "20", "JORNADA:", "220", "Exp. Nomeação:", "123/2020", "Data:", "05/01/2020", "Tipo:", "P-Portaria",
         "Tipo de Benefício : 1-Aposentadoria voluntária por", "contribuição", "Cód.",
         "Evento", "Referência", "Proventos", "Descontos", "Valor Líquido", "SALARIO BASE", "30d", "1.500,00",
         "ANUENIO", "10%/2 Anos", "150,00", "HORA EXTRA", "10h/50%", "200,00", "INSS", "11%", "203,50", "IRRF", "7,5%",
         "50,00", "EMPRESTIMO", "10/12", "150,00", "CPF:", "000.000.000-01", "CC:", "001-00001-000000000001", "Totais",
         // The payslip's bases: the income tax's after the simplified discount (1.850,00 - 607,20).
         "1.850,00", "403,50", "1.446,50", "BASE INSS", "1.850,00", "BASE PM", "0,00", "BASE IRRF", "1.242,80", "FGTS",
         "148,00", "Pis/Pasep:", "12000000001", "Assinatura: ____",
         // CARLA: an own-scheme bond (no INSS base, no FGTS), no benefit, on vacation.
         "0000003", "CARLA", "CPF:", "BASE INSS", "0,00", "BASE PM", "1.000,00", "FGTS", "0,00", "Obs.:",
         "GOZANDO FÉRIAS",
         // FABIO on leave.
         "0000006", "FABIO", "Obs.:", "LICENÇA MATERNIDADE",
         // The lists, the summary, the payment block, the signatures, the filter.
         "Funcionários Afastados", "MATRÍCULA", "NOME", "CARGO", "VÍNCULO", "0000006", "FABIO",
         "1-AUXILIAR ADMINISTRATIVO", "23-CELETISTA", "Motivo:", "04 - LICENÇA MATERNIDADE", "Período:",
         "01/02/2026 a 30/04/2026", "Funcionários Desligados", "0000005", "ELZA", "Data:", "15/03/2026", "TIPO:",
         "11 - Rescisão sem justa causa por iniciativa do empregador.", "RESUMO DO SETOR", "Descrição", "Qtde.",
         "Totais", "SALARIO BASE", "3", "3.700,00", "INSS", "3", "445,50", "Total de Proventos", "4.050,00",
         "Total de Descontos", "645,50", "Total Líquido", "3.404,50", "Pagamento em Banco", "3", "3.404,50",
         "Total de Vínculos:", "4", "Pague-se em __/__/____", "JOSE DA SILVA", "SECRETARIO", "Filtros:",
         "Orgão.... : 1-SECRETARIA", "VÍNCULOS:", "3-ESTATUTARIO", "23-CELETISTA",
         // The next sector: BRUNO's debits only.
         "12 COMPRAS", "0000002", "BRUNO", "INSS", "110,00", "IRRF", "20,00", "Totais", "130,00", "-130,00",
         "Pagamento em Contra Cheque", "1", "-130,00", "Total de Vínculos:", "1",
         // The second organ, whose responsible names nobody: the entity's manager signs.
         "2 SECRETARIA DE SAUDE", "3 POSTO DE SAUDE", "0000004", "DAVI", "Obs.:", "LICENÇA MÉDICA",
         "Funcionários Afastados", "DAVI", "08 - LICENÇA MÉDICA", "DAVI", "13 - OUTROS", "Pagamento em Contra Cheque",
         "Total de Vínculos:", "3", "Pague-se em __/__/____", "MARIA GESTORA", "PRESIDENTE"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();

    // A benefit is not carried to the next employee; the line out of the net pay is not listed.
    const qsizetype carla = t.indexOf("CARLA");
    EXPECT_FALSE(t.mid(carla, t.indexOf("FABIO", carla) - carla).contains("Tipo de Benefício"));
    // CARLA's act is of a kind without a name: its number and date, no kind.
    const QString atoCarla = reports_fixture::lineWith(t.mid(carla), "Exp. Nomeação:").simplified();
    EXPECT_EQ(atoCarla, "Exp. Nomeação: 77 Data: 01/03/2022 Tipo:");
    EXPECT_FALSE(t.contains("DESCONTO FORA DO LIQUIDO"));
    // BRUNO's credit total stays empty.
    const QString totaisBruno = reports_fixture::lineWith(t.mid(t.indexOf("BRUNO")), "Totais");
    EXPECT_TRUE(totaisBruno.simplified().endsWith("Totais 130,00 -130,00")) << totaisBruno.toStdString();
    // Each sector and organ on pages of its own (the first sector takes two).
    ASSERT_EQ(paginas.size(), 4);
    EXPECT_TRUE(paginas[1].contains("RESUMO DO SETOR") && !paginas[1].contains("COMPRAS"));
    EXPECT_TRUE(paginas[2].contains("12 COMPRAS") && !paginas[2].contains("PESSOAL"));
    EXPECT_TRUE(paginas[3].contains("POSTO DE SAUDE") && !paginas[3].contains("COMPRAS"));
    EXPECT_FALSE(paginas[3].contains("HORA EXTRA")) << "DAVI's line of zero is not listed";
}

// Persons' names in Portuguese order within a sector: an accented capital sorts with its letter
// (ÂNGELA before CONCEIÇÃO before LUÍS), not after Z.
TEST_F(FolhaSetorTest, AccentedNamesSortWithTheirLetters)
{
    // ANA, CARLA and FABIO are paid in sector 1.
    exec("update FUNCIONARIO set NOME = 'LUÍS' where MATRICULA = 1");
    exec("update FUNCIONARIO set NOME = 'ÂNGELA' where MATRICULA = 3");
    exec("update FUNCIONARIO set NOME = 'CONCEIÇÃO' where MATRICULA = 6");
    const QString t = pdf(listar(marco()), QStringLiteral("folha-setor-nomes.pdf"));
    const qsizetype angela = t.indexOf(QStringLiteral("ÂNGELA")), conceicao = t.indexOf(QStringLiteral("CONCEIÇÃO")),
                    luis = t.indexOf(QStringLiteral("LUÍS"));
    ASSERT_GE(angela, 0);
    EXPECT_LT(angela, conceicao);
    EXPECT_LT(conceicao, luis);
}

TEST_F(FolhaSetorTest, OptionsOffLeaveNoRoomAndTheVinculosCountOnlyThePaidBonds)
{
    OpcoesFolhaSetor o = marco();
    const report::Document doc = listar(o);
    const QString t = pdf(doc, QStringLiteral("folha-setor-simples.pdf"));
    for (const char* ausente : {"Funcionários Afastados", "Funcionários Desligados", "BASE INSS", "Assinatura:",
                                "Pague-se", "Filtros:", "VÍNCULOS:", "Vínc.:", "INFORMAÇÕES:", "Data/Hora:", "CC:"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(ausente))) << ausente;
    // The leave note stays: it needs no option.
    EXPECT_TRUE(missingInOrder(t, {"FABIO", "Obs.:", "LICENÇA MATERNIDADE", "Total de Vínculos:"}).isEmpty());
    EXPECT_TRUE(reports_fixture::lineWith(t, "Total de Vínculos:").simplified().endsWith("Total de Vínculos: 3"));
    // A heading without options is one row high.
    const report::PlacedBand* cab = nullptr;
    for (const report::PlacedBand& b : doc.pages[0].bands)
        if (b.name == u"cabFuncionario")
            cab = &b;
    ASSERT_NE(cab, nullptr);
    EXPECT_NEAR(cab->rect.height(), report::pxToMm(17), 0.01);
    EXPECT_NEAR(doc.pages[0].bands[0].rect.height(), report::pxToMm(51), 0.01) << "the page header without information";
}

TEST_F(FolhaSetorTest, NumberedEntityOrdersAndPrintsByNumbers)
{
    // Organ 2 numbered before organ 1: the listing follows the numbers and prints them.
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    exec("update ORGAO set NUM_ORGAO = '00' where CODIGO = 2");
    exec("update UNID_ORC set CD_ORG_TCM = '0' || CODIGO");
    const QString t = pdf(listar(marco()), QStringLiteral("folha-setor-numerado.pdf"));
    const QString falta = missingInOrder(
        t, {"00 SECRETARIA DE SAUDE", "0002003 POSTO DE SAUDE", "Cód. UO: 02.02", "DAVI", "RESUMO DO SETOR",
            "01 SECRETARIA DE ADMINISTRACAO", "0101001 PESSOAL", "Cód. UO: 01.01", "ANA", "RESUMO DO SETOR",
            "0101012 COMPRAS", "BRUNO"});
    EXPECT_TRUE(falta.isEmpty()) << falta.toStdString() << "\n" << t.toStdString();
}

TEST_F(FolhaSetorTest, ByBondTypeSectorsSplitOnThreeColumns)
{
    // Organ 1, sector 1, type 23 (ANA) and organ 1, sector 12, type 3 (BRUNO) read "1123" both as one text.
    OpcoesFolhaSetor o = marco();
    o.porVinculo = true;
    const QString t = pdf(listar(o), QStringLiteral("folha-setor-vinculo.pdf"));
    EXPECT_EQ(t.count("RESUMO DO SETOR"), 4);
    const QString falta = missingInOrder(t, {"1 PESSOAL", "CARLA", "RESUMO DO SETOR", "Total de Vínculos:", "1 PESSOAL",
                                             "ANA", "FABIO", "RESUMO DO SETOR", "12 COMPRAS", "BRUNO",
                                             "RESUMO DO SETOR", "POSTO DE SAUDE", "DAVI", "RESUMO DO SETOR"});
    EXPECT_TRUE(falta.isEmpty()) << falta.toStdString();
}

TEST_F(FolhaSetorTest, BreakBeforeTheSummaryStartsItOnANewPage)
{
    for (bool quebra : {false, true}) {
        OpcoesFolhaSetor o = marco();
        o.quebra = quebra;
        const QStringList paginas = pdfPages(listar(o), QStringLiteral("folha-setor-quebra.pdf"));
        ASSERT_FALSE(paginas.isEmpty());
        for (const QString& p : paginas) {
            if (p.contains("RESUMO DO SETOR")) {
                EXPECT_EQ(p.contains("CPF:"), !quebra) << p.toStdString();
            }
        }
        EXPECT_EQ(paginas.size(), quebra ? 6 : 3);
    }
}

TEST_F(FolhaSetorTest, DraftCarriesTheStyleOfItsRunOnly)
{
    const report::Document doc = listar(marco());
    textprint::DraftOptions negrito;
    negrito.style = textprint::Bold | textprint::Italic | textprint::Underline;
    const QByteArray comEstilo = textprint::rawStream(textprint::draftDocument(doc, negrito), textprint::CodePage::Cp850);
    const QByteArray semEstilo = textprint::rawStream(textprint::draftDocument(doc), textprint::CodePage::Cp850);
    for (const QByteArray& liga : {QByteArray("\x1b" "E"), QByteArray("\x1b" "4"), QByteArray("\x1b-\x01", 3)}) {
        EXPECT_TRUE(comEstilo.contains(liga)) << liga.toHex().toStdString();
        EXPECT_FALSE(semEstilo.contains(liga)) << liga.toHex().toStdString();
    }
    // Condensed, one sheet per page, the listing's text in the printer's code page.
    EXPECT_TRUE(semEstilo.startsWith(QByteArray("\x1b@")));
    EXPECT_EQ(semEstilo.count('\f'), doc.pageCount() - 1);
    EXPECT_TRUE(semEstilo.contains("RESUMO DO SETOR"));
    EXPECT_TRUE(semEstilo.contains(textprint::encode(QStringLiteral("Órgão:"), textprint::CodePage::Cp850)));
}

// The statements of a run do not grow with its bonds, by sector or by bond.
TEST(FolhaSetorComandos, EqualForTenAndTwoHundredBonds)
{
    const auto rodar = [](int vinculos, bool porTipo) {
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
        tx.execute("insert into PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
                   "AC_PMSS) select '2024', '05', 'N', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS from PROVENTOS");
        tx.execute("update AFASTAMENTO set ANO_INI = extract(year from DATA_INICIAL), MES_INI = lpad(extract(month "
                   "from DATA_INICIAL), 2, '0'), ANO_FIM = extract(year from DATA_FINAL), MES_FIM = lpad(extract(month "
                   "from DATA_FINAL), 2, '0')");
        tx.execute("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) values ('2024', '05', 1, 11, 2)");
        OpcoesFolhaSetor o = tudo();
        o.escolhas.ano = "2024";
        o.escolhas.mes = "05";
        o.escolhas.vinculos = {1, 2, 3, 4};
        o.resumoGeral = o.totalOrcamentario = true;
        if (porTipo) {
            o = listings::reports::TRptFolhaVinculo::opcoes(o);
            o.resumoGeral = false;
            o.fgts = true;
        }
        ExecucaoFolhaSetor execucao(tx, o);
        const report::Document doc = execucao.documento(report::EntityInfo{});
        EXPECT_GT(doc.pageCount(), 1);
        int linhasEvento = 0;
        for (int pg = 0; pg < doc.pageCount(); ++pg)
            for (const report::PlacedBand& b : doc.pageAt(pg)->bands)
                linhasEvento += b.name == u"linhaEvento";
        EXPECT_GT(linhasEvento, vinculos);
        return execucao.comandos();
    };
    for (const bool porTipo : {false, true}) {
        SCOPED_TRACE(porTipo);
        const int dez = rodar(10, porTipo);
        EXPECT_EQ(dez, rodar(200, porTipo));
        EXPECT_GT(dez, 5);
    }
}

} // namespace
