// The postings listing: postings with bonds only, their counts, the entity's
// address line in the footer, as the printed page reads.

#include "EstruturaSupport.h"

#include "registers/reports/TRptLotacao.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Painter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class TRptLotacaoTest : public estruturatest::EstruturaTest
{
};

TEST_F(TRptLotacaoTest, PostingsWithBondsAndTheirCounts)
{
    // Matched on the municipality's code, so it works whether or not that row is there already.
    exec("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
         "matching (COD_IBGE)");
    // COD_IBGE 2304400 ties the entity to the municipality above, whose name is looked for on the
    // printed page.
    exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
         "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
         "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
         "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO DE TESTE', '12345678000190', '1', "
         "'1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', "
         "'2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000')");
    exec("insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (7, 'ESCOLA CENTRAL', 0, 1)");
    // This posting gets no bond and must not appear in the listing.
    exec("insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (8, 'POSTO SEM NINGUEM', 0, 1)");
    setor(30, 10, 1, 5);
    for (int n = 1; n <= 3; ++n)
        vinculo(n, 30, 5);   // posting 0
    // Moves two of the three bonds to posting 7, which leaves one in posting 0: the counts
    // expected are 2 and 1.
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 7 where MATRICULA in ('0000001', '0000002')");

    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(dm, nullptr, env().sqlEnv);
    const report::DataSource rows = registers::reports::TRptLotacao::linhas(c);
    // One row for posting 7 and one for posting 0; posting 8 is left out.
    ASSERT_EQ(rows.rowCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/lotacoes.pdf";
    ASSERT_TRUE(report::writePdf(registers::reports::TRptLotacao::documento(c), pdf));
    // Needs the pdftotext program on the machine. The layout option keeps code, name and count of
    // a posting on one line, as the patterns below require, and the final dash sends the text to
    // standard output.
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // False as well when the program could not be started, so the test stops here and does not go
    // on to compare an empty text.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_NE(text.indexOf("LISTAGEM DE LOTAÇÕES"), -1) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("7\\s+ESCOLA CENTRAL\\s+2"))) << text.toStdString();
    // Posting 0 is matched without a name between its code and its count.
    EXPECT_TRUE(text.contains(QRegularExpression("0\\s+1"))) << text.toStdString();
    EXPECT_EQ(text.indexOf("POSTO SEM NINGUEM"), -1);
    EXPECT_NE(text.indexOf("RUA DAS FLORES"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("FORTALEZA"), -1);
}

} // namespace
