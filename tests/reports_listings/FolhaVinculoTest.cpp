// The payroll listing by bond on the small payroll of March: the PDF read back in
// order (each organ's bond types on their own pages, the employee heading, the loan
// instalment, the employee's FGTS and PIS/PASEP, the bond type's summary without the
// INSS lines for a base of zero, the payment block and the organ's person as stored),
// and a typed bank that narrows the employees but none of the summaries.

#include "reports/listings/reports/TRptFolhaVinculo.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <gtest/gtest.h>

namespace folha_vinculo_test {
namespace {

using listings::OpcoesFolhaSetor;
using listings::reports::ExecucaoFolhaSetor;
using listings::reports::TRptFolhaVinculo;
using reports_fixture::missingInOrder;

OpcoesFolhaSetor marco()
{
    OpcoesFolhaSetor o;
    o.escolhas.ano = "2026";
    o.escolhas.mes = "03";
    o.escolhas.tipoFolha = "N";
    o.escolhas.vinculos = {3, 23};
    o.filtro.bancoDigitado = data::BancoDigitado::Sempre;
    o.tipoFolhaTexto = "N - NORMAL";
    o.emissao = "31/03/2026";
    return TRptFolhaVinculo::opcoes(o);
}

class FolhaVinculoTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        exec("update ENTIDADE set GESTOR = 'MARIA GESTORA', FGTS = 8");
        exec("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S' where CODIGO = 23");
        // FABIO's loan: instalment 15 of a count of 12.
        listagem_fixture::linha(dm.VADIravid, "0000006", 9, "15", "100", "100", "12");
    }

    QStringList paginas(const OpcoesFolhaSetor& o, const QString& nome)
    {
        ExecucaoFolhaSetor execucao(dm.VADIravid, o);
        const report::Document doc =
            execucao.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
        return pdfPages(doc, nome + QStringLiteral(".pdf"));
    }
};

TEST_F(FolhaVinculoTest, PrintsEachOrgansBondTypesWithTheirOwnSummaries)
{
    OpcoesFolhaSetor o = marco();
    o.afastados = o.assinaturaResponsavel = o.assinaturaFuncionario = o.fgts = o.pisPasep = o.vinculo = true;
    o.cargasHorarias = o.dadosFiltro = o.cargo2 = o.nivelSalarial = true;
    o.filtros = {QStringLiteral(" Orgão.... : todos")};
    const QStringList p = paginas(o, QStringLiteral("folha-vinculo"));
    const QString t = p.join(u'\f');
    const QString falta = missingInOrder(
        t,
        {// The filter and the bond types once, then organ 1, bond type 3: the header shows the sector
         // of the group's first row (BRUNO's).
         "RELATÓRIO:", "FOLHA DE PAGAMENTO - POR VÍNCULO", "Filtros:", "Orgão.... : todos", "VÍNCULOS:",
         "3-ESTATUTARIO", "23-CELETISTA", "Órgão:", "1 SECRETARIA DE ADMINISTRACAO", "Competência:",
         "Março de 2026", "Tipo:", "N - NORMAL", "Emissão:", "31/03/2026", "12 COMPRAS",
         // BRUNO: a bond type without FGTS shows 0,00; his PIS/PASEP still prints.
         "0000002", "BRUNO", "Vínc.:", "ESTATUTARIO", "CH:", "200", "Nível Salarial:", "1.500,00 - NS-01", "Cargo 2",
         "ASSESSOR ESPECIAL", "INSS", "110,00", "IRRF", "20,00", "Totais", "FGTS", "0,00", "PisPasep", "12000000002",
         "Assinatura: ____", "0000003", "CARLA", "RESUMO DO VÍNCULO", "SALARIO BASE", "1", "1.000,00", "INSS", "2",
         "220,00", "Total de Proventos", "1.000,00", "Total de Descontos", "240,00", "Total Líquido", "760,00",
         "Total Líquido sem SF e LM", "760,00", "Pagamento em Banco", "1", "890,00", "Pagamento em Contra Cheque", "1",
         "-130,00", "Total de Vínculos:", "2", "Pague-se em __/__/____", "JOSE DA SILVA", "SECRETARIO",
         // Organ 1, bond type 23: ANA's loan in course, FABIO's past its count printed as stored.
         "1 PESSOAL", "0000001", "ANA", "EMPRESTIMO", "10/12", "150,00", "FGTS", "148,00", "PisPasep", "12000000001",
         "0000006", "FABIO", "EMPRESTIMO", "12", "100,00", "FGTS", "96,00", "Funcionários Afastados", "FABIO",
         "Funcionários Desligados", "ELZA", "RESUMO DO VÍNCULO", "Total de Proventos", "3.050,00",
         "Base P/Cálculo do INSS", "3.050,00", "Total Empregados INSS", "335,50", "INSS Empresa", "(20%)", "610,00",
         "Alíquota RAT X FAP", "(1% X 1,05 = 1,05%)", "32,03", "Total GPS", "977,53", "Total FGTS", "244,00",
         "Total de Vínculos:", "3",
         // Organ 2: its responsible person as stored, no stand-in.
         "2 SECRETARIA DE SAUDE", "0000004", "DAVI", "RESUMO DO VÍNCULO", "Pague-se em __/__/____", "INDEFINIDO",
         "NENHUM"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("-2/12"));
    EXPECT_FALSE(t.contains("MARIA GESTORA"));
    EXPECT_FALSE(t.contains("RESUMO DO SETOR"));
    EXPECT_EQ(t.count("VÍNCULOS:"), 1);
    EXPECT_FALSE(t.contains("CNPJ:"));

    // Bond type 3 pays no INSS: a base of 0,00 hides the INSS base, employer INSS, RAT, GPS and FGTS lines.
    const qsizetype tipo3 = t.indexOf("RESUMO DO VÍNCULO");
    const QString resumo3 = t.mid(tipo3, t.indexOf("Pague-se", tipo3) - tipo3);
    for (const char* linha : {"Base P/Cálculo do INSS", "INSS Empresa", "Alíquota RAT", "Total GPS", "Total FGTS"})
        EXPECT_FALSE(resumo3.contains(QString::fromUtf8(linha))) << linha;
    // Three groups, each on pages of its own.
    EXPECT_EQ(t.count("RESUMO DO VÍNCULO"), 3);
    for (const QString& pagina : p)
        EXPECT_FALSE(pagina.contains("BRUNO") && pagina.contains("ANA")) << pagina.toStdString();
}

TEST_F(FolhaVinculoTest, TypedBankNarrowsTheEmployeesButNoneOfTheSummaries)
{
    OpcoesFolhaSetor o = marco();
    o.filtro.banco = "1";
    const QString t = paginas(o, QStringLiteral("folha-vinculo-banco")).join(u'\f');
    EXPECT_FALSE(t.contains("BRUNO")) << "bank 104";
    EXPECT_FALSE(t.contains("DAVI")) << "bank 237";
    // Bond type 3 lists CARLA alone, but its summary and payments still count BRUNO.
    const QString falta =
        missingInOrder(t, {"CARLA", "RESUMO DO VÍNCULO", "INSS", "2", "220,00", "IRRF", "1", "20,00",
                           "Total de Descontos", "240,00", "Pagamento em Contra Cheque", "1", "-130,00",
                           "Total de Vínculos:", "2", "ANA", "FABIO", "RESUMO DO VÍNCULO"});
    EXPECT_TRUE(falta.isEmpty()) << falta.toStdString() << "\n" << t.toStdString();
}

} // namespace
} // namespace folha_vinculo_test
