// The information for accounting on a throwaway database: the budget-unit and
// payroll-totals files byte for byte over their edge cases, and the input the
// run refuses before writing anything.

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"
#include "integration/InfContabilidade.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inf_contabilidade_test {

// Reads the raw bytes, so that line ends are compared too. A file that cannot be opened gives a
// marker, which tells it apart from an empty one.
QByteArray conteudo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Prepares units and bonds whose court codes overlap or differ on purpose; the pay is left to each
// test, through pagar().
class InfContabilidade : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    // The files are written here and the folder vanishes with the test, so a file found in it was
    // made by that test.
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 2;
        // The totals checked below are exact sums, so the month must hold only what pagar()
        // inserts.
        ep.linhasDoMes = false;
        entidade::gerar(tx, ep);
        sql("update LOTACAO set INFTCM = 'S'");
        sql("update SETOR set INF_TCM = 'S'");
        // Organ 01 is the one that books the family allowance as budgetary, which brings the 50 of
        // bond 2 into its total.
        sql("update PARAMS_SYSTEM set ORGS_SF_ORC = '01'");
        // Two names under the pair 01/01; a unit registered under its own organ code 09.
        sql("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM) values (3, 'UNIDADE 3B', 1, '01', '01')");
        // The unit belongs to organ 2 but carries the code 09, and so must be listed twice, as
        // 09/04 and as 02/04.
        sql("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM) values (4, 'UNIDADE 4', 2, '04', '09')");
        // Puts bond 4 under the second name of the pair 01/01, while bond 2 stays under the first:
        // their pay must still add up in one line.
        sql("update VINCULOS_FUNCIONARIO set CD_UNID_ORC = 3 where MATRICULA = '0000004'");
        // Bond 5 admitted in the month, in unit 4.
        sql("update VINCULOS_FUNCIONARIO set CD_UNID_ORC = 4, DAT_ADMISS = '2015-03-10' where MATRICULA = '0000005'");
        // The event's number is used for its court code as well, since arg fills each place marked
        // %1.
        for (const auto& [ev, classe] : {std::pair{1, "O"}, {7, "B"}, {10, "E"}, {14, "O"}})
            sql(QStringLiteral("insert into IR_TCM_CE (CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                               "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) "
                               "values (%1, '%1', '%2', 'J', '1', '2010-01-01', '2010-01-01', 'A', '1', '2010-01-01', "
                               "'2010-01-01')").arg(ev).arg(classe));
        // The situation 1 leads to the types that begin with A and 2 to those with I. Bond 1 is
        // left out on purpose, to show that pay without this record is not counted.
        for (const auto& [v, sit] : {std::pair{2, "1"}, {3, "2"}, {4, "1"}})
            sql(QStringLiteral(
                    "insert into FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
                    "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
                    "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) select MATRICULA, CD_FUNCIONA, '2010-01-01', '01', "
                    "'C', '%1', 'E', 'E', 'P', '1', '2010-01-01', 'A', '1', '2010-01-01', '2010-01-01', 'J' "
                    "from VINCULOS_FUNCIONARIO where MATRICULA = '%2'")
                    .arg(sit, entidade::Perfil::matricula(v)));
    }

    void sql(const QString& s) { tx.execute(s); }

    // Inserts one pay row by crossing a bond with an event, so its organ, unit and the rest come
    // from the bond as it stands at that moment. The event's sign decides whether the value is an
    // earning or a deduction, and without a category the event's own is used. A bond or event that
    // does not exist inserts nothing and raises no error.
    void pagar(int vinculo, int evento, const char* valor, const char* tipoFolha = "N", const char* cprov = nullptr)
    {
        tx.execute(QStringLiteral(
                       "insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, "
                       "VL_TOTAL_PRO, VL_TOTAL_DSP) select current_date, '2015', '03', 'T', VF.CD_FUNCIONA, "
                       "VF.MATRICULA, P.CODIGO, coalesce(:CP, P.CPROV), iif(P.TIPO = '+', 'P', 'D'), P.OPERACAO, 'S', "
                       "0, 0, 'C', :TF, 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                       "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, iif(P.TIPO = '+', :V, 0), iif(P.TIPO = '+', 0, :V) "
                       "from VINCULOS_FUNCIONARIO VF, PROVENTOS P where VF.MATRICULA = :MAT and P.CODIGO = :EV"),
                   {{"CP", cprov ? db::Value(QString::fromLatin1(cprov)) : db::Value()},
                    {"TF", tipoFolha},
                    {"V", *sys::Currency::parse(QString::fromLatin1(valor))},
                    {"MAT", entidade::Perfil::matricula(vinculo)},
                    {"EV", evento}});
    }

    // Valid options for March 2015, which the tests spoil one at a time. No date is given for the
    // complementary payroll, so it must take the normal one.
    integration::OpcoesInfContabilidade opcoes()
    {
        integration::OpcoesInfContabilidade o;
        o.ano = "2015";
        o.mes = "03";
        o.dataNormal = QDate(2015, 4, 5);
        o.dataDecimo = QDate(2015, 4, 20);
        o.vinculos = {"2"};
        o.pasta = pasta.path();
        return o;
    }
};

} // namespace inf_contabilidade_test

using inf_contabilidade_test::InfContabilidade;
using inf_contabilidade_test::conteudo;

// The amounts are chosen so that each rule changes a total by a different figure, which makes a
// wrong sum traceable to its cause.
TEST_F(InfContabilidade, ArquivosDeUnidadesEFolhas)
{
    // Bond 2 (active, unit 01/01): the normal payroll with the thirteenth paid
    // in it (left out of AN), a family allowance of an organ that books it as
    // budgetary, a complementary payroll and the thirteenth less its advance.
    pagar(2, entidade::evSalarioBase, "1000");
    pagar(2, entidade::evSalarioFamilia, "50");
    pagar(2, entidade::evDecimo, "300");
    // A deduction does not lower the normal total: the line of unit 01/01 is 1000 + 50 + 700 =
    // 1750, without these 80.
    pagar(2, entidade::evInss, "80");
    pagar(2, entidade::evSalarioBase, "100", "C");
    pagar(2, entidade::evSalarioBase, "500", "D");
    // The category DT marks the advance, which does count against the thirteenth: 500 - 200 = 300.
    pagar(2, entidade::evInss, "200", "D", "DT");
    // Bond 4 (active, the other name of unit 01/01).
    pagar(4, entidade::evSalarioBase, "700");
    // Bond 3 (inactive, unit 02/02): deductions only, and an advance above the thirteenth.
    pagar(3, entidade::evInss, "40");
    pagar(3, entidade::evSalarioBase, "100", "D");
    // Here the advance is the larger: 100 - 150.5 = -50.5. The result must stay negative and not
    // be cut at zero.
    pagar(3, entidade::evInss, "150.5", "D", "DT");
    // Bond 1 has no court data: its unit is listed, its pay is not counted.
    pagar(1, entidade::evSalarioBase, "999");

    const QStringList arquivos = integration::gerarInfContabilidade(tx, opcoes());
    ASSERT_EQ(arquivos.size(), 2);
    // The units are listed whether or not they have pay, and a pair of codes with two names keeps
    // both.
    EXPECT_EQ(conteudo(QDir(pasta.path()).filePath("UO201503.CSV")),
              QByteArray("\"01\";\"01\";\"UNIDADE 1\"\r\n"
                         "\"01\";\"01\";\"UNIDADE 3B\"\r\n"
                         "\"02\";\"02\";\"UNIDADE 2\"\r\n"
                         "\"01\";\"02\";\"UNIDADE 2\"\r\n"
                         "\"09\";\"04\";\"UNIDADE 4\"\r\n"
                         "\"02\";\"04\";\"UNIDADE 4\"\r\n"));
    // Amounts are in cents without a separator, so 1750 is 175000. Bond 3 has only a deduction in
    // the normal payroll and still gets its line, with 0; it has no complementary pay and so no
    // line for that.
    EXPECT_EQ(conteudo(QDir(pasta.path()).filePath("FP201503.CSV")),
              QByteArray("\"01\";\"01\";\"AN\";\"201503\";\"05/04/2015\";\"175000\";\r\n"
                         "\"01\";\"01\";\"AC\";\"201503\";\"05/04/2015\";\"10000\";\r\n"
                         "\"01\";\"01\";\"AD\";\"201503\";\"20/04/2015\";\"30000\";\r\n"
                         "\"02\";\"02\";\"IN\";\"201503\";\"05/04/2015\";\"0\";\r\n"
                         "\"02\";\"02\";\"ID\";\"201503\";\"20/04/2015\";\"-5050\";\r\n"));

    // Blank dates: the complementary and thirteenth fall back to the normal's, blank itself.
    integration::OpcoesInfContabilidade o = opcoes();
    o.dataNormal = QDate();
    o.dataDecimo = QDate();
    // Builds the lines without writing the file, so the dates can be checked while the files above
    // stay as they are.
    const QStringList linhas = integration::linhasFP(tx, o);
    ASSERT_EQ(linhas.size(), 5);
    // The empty date keeps its slashes and its width, and the amount is the same 30000 as before:
    // the date plays no part in the sum.
    EXPECT_EQ(linhas[2], "\"01\";\"01\";\"AD\";\"201503\";\"  /  /    \";\"30000\";");
}

// Covers two kinds of failure: options refused before any work, and a folder that turns out not to
// take the files.
TEST_F(InfContabilidade, EntradaIncompletaNaoGravaNada)
{
    // Each case has one wrong value and the others right, so the message cannot come from another
    // check. A month of 13 counts as none chosen.
    const struct
    {
        const char* ano;
        const char* mes;
        QStringList vinculos;
        const char* mensagem;
    } casos[] = {
        {"", "03", {"2"}, "Informe o ano com quatro algarismos."},
        {"15", "03", {"2"}, "Informe o ano com quatro algarismos."},
        {"2015", "", {"2"}, "Selecione o mês."},
        {"2015", "13", {"2"}, "Selecione o mês."},
        {"2015", "03", {}, "Selecione ao menos um vínculo."},
    };
    for (const auto& c : casos) {
        integration::OpcoesInfContabilidade o = opcoes();
        o.ano = c.ano;
        o.mes = c.mes;
        o.vinculos = c.vinculos;
        // Caught by hand because the message has to be compared. If nothing is thrown, the line
        // after the call records the failure; an exception of another type leaves the loop and
        // fails the test.
        try {
            integration::gerarInfContabilidade(tx, o);
            ADD_FAILURE() << c.mensagem;
        } catch (const integration::InfContabilidadeError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
    // Checked once after the five cases: a file left by any of them would still be there.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());

    // A folder that cannot take the files: neither is left behind, and the error says so.
    integration::OpcoesInfContabilidade o = opcoes();
    // filePath only joins the names and creates nothing, so the folder does not exist when the run
    // tries to write.
    o.pasta = QDir(pasta.path()).filePath("nao/existe");
    EXPECT_ANY_THROW(integration::gerarInfContabilidade(tx, o));
    // The parent folder must be empty too: the files may not land there in place of the missing
    // one.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}
