// The portal file and the SIPREV files on a small synthetic entity: bytes as the portal and
// the pension institute read them, and nothing left behind when a file is not completed.

#include "EntidadeSintetica.h"
#include "RegistroTribunal.h"
#include "TabelasOficiaisTeste.h"
#include "TestDatabase.h"
#include "integration/ExportaPortal.h"
#include "integration/Siprev.h"
#include "data/FuncaoGeral.h"
#include "integration/UGeradorRH.h"
#include "platform/db/ReadsAhead.h"
#include "calculation/ImpostosLoads.h"
#include "calculation/ImpostosMotor.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <QHash>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace integration;

namespace {

// Gives the whole content as bytes, with no text conversion, so the CR LF line ends and the
// Windows-1252 letters reach the comparisons untouched. A file that cannot be opened reads as
// empty, the same as one with nothing in it: a missing export shows up as a failed comparison of
// contents and not as an error here.
QByteArray lerArquivo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The portal's options for a competence, payroll type and bond types, with the filter made from
// them as the form makes it.
OpcoesPortal opcoesDoPortal(const QString& ano, const QString& mes, const QString& tipoFolha, const QList<std::int64_t>& vinculos,
                            const QString& caminho, const QDate& hoje)
{
    // The same choices go into the options twice, once as plain fields and once inside the filter
    // built from them. Whoever changes a choice afterwards has to rebuild the filter too, as
    // PortalDeUmaCompetencia does when it moves on to the thirteenth's payroll; otherwise the
    // plain fields and the rows selected would speak of different payrolls.
    data::FiltroBaseEscolhas e;
    e.ano = ano;
    e.mes = mes;
    e.tipoFolha = tipoFolha;
    e.vinculos = vinculos;
    OpcoesPortal o;
    o.ano = e.ano;
    o.mes = e.mes;
    o.tipoFolha = e.tipoFolha;
    o.vinculos = e.vinculos;
    o.filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    o.caminho = caminho;
    o.hoje = hoje;
    return o;
}

// Holds a database, a folder for the files written and one open transaction, which the test's
// statements and the exporters share. The order of the members matters: C++ destroys them in
// reverse, so the transaction goes before its attachment, and the attachment before the folder and
// the database behind it.
class PortalSiprev : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    // These three switches are read once, in SetUp. A derived fixture has to set them before it
    // calls PortalSiprev::SetUp, since a change made later has no effect on the rows already
    // generated.
    bool comLinhas = false;
    bool impostos = false;
    bool semEntidade = false; // the database as created, the test writing every row itself

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        // The transaction is left open, without a commit, when SetUp ends. What the generator and
        // the test write is visible to the exporters because they are handed this same
        // transaction; another connection would not see it until a commit.
        tx.start(att);
        // Leaves the attachment and the transaction ready but writes no row, so a test that
        // expects a file byte by byte knows where each value in it comes from.
        if (semEntidade)
            return;
        // A small entity, six bonds over two organs. Tests lean on these sizes: one swaps the
        // organs with 3 minus the code, which turns 1 into 2 and 2 into 1, and several need at
        // least three or four bonds with pay rows in the month.
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 2;
        ep.linhasDoMes = comLinhas;
        ep.impostos = impostos;
        entidade::gerar(tx, ep);
    }

    // The common case of the tests: May 2024, the payroll of type "N" and bond types 1 and 2. The
    // current day is passed in as 3 June 2024 instead of being read from the clock, so the dates
    // the file carries (03062024) are the same on whatever day the test runs.
    OpcoesPortal opcoes(const QString& nome)
    {
        return opcoesDoPortal(QStringLiteral("2024"), QStringLiteral("05"), QStringLiteral("N"), {1, 2},
                              QDir(pasta.path()).filePath(nome), QDate(2024, 6, 3));
    }

    // The filter's bonds with pay rows in the month (registrations and their persons), in
    // registration order.
    std::pair<QStringList, QList<qint64>> vinculosDoMes()
    {
        // The pay rows are asked for through IN and not through a join, so a bond comes once
        // however many rows it has. The two lists of the result run in parallel: position i of the
        // persons belongs to position i of the registrations. A person who holds two bonds is
        // there twice.
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA "
                                       "IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' "
                                       "AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)) ORDER BY VF.MATRICULA"));
        q.execute();
        std::pair<QStringList, QList<qint64>> r;
        while (q.next()) {
            r.first << q.value(0).toString();
            r.second << q.value(1).toInt();
        }
        return r;
    }

    // A copy of every pay row of registration `de` under registration `para`.
    void copiarLinhas(const QString& de, const QString& para)
    {
        // No month or payroll type limits the copy: whatever rows `de` has are taken. The person's
        // code stays that of the source, so the copy names a person even when `para` has no bond.
        // Columns outside the list, such as CODIGO, REF, TIPOFALTA and CD_FUNCAO, are not carried
        // over.
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                       "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                       "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                       "VL_TOTAL_DSP) SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, :N, CD_PROVENTO, CPROV, "
                       "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                       "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                       "VL_TOTAL_DSP FROM FOLHA WHERE MATRICULA = :M"),
                   {{QStringLiteral("N"), db::Value(para)}, {QStringLiteral("M"), db::Value(de)}});
    }

    // Writes the file without progress, then with it, and hands `verificar` each file's lines
    // (CR LF taken off) and the count the progress last showed with a phase text holding
    // `fase` (-1 without progress).
    void semEComProgresso(const QString& fase,
                          const std::function<void(bool comProgresso, const QList<QByteArray>& linhas, int total)>& verificar)
    {
        // The two rounds write to files of different names, so the second cannot be mistaken for
        // what the first left behind. The caller's check runs once for each, and is told which
        // round it is so that it can word its failure and test the total just where there is one.
        for (const bool comProgresso : {false, true}) {
            OpcoesPortal o = opcoes(comProgresso ? QStringLiteral("com.txt") : QStringLiteral("sem.txt"));
            int total = -1;
            if (comProgresso)
                o.progresso = [&](const QString& texto, int, int t) {
                    // Each call with the phase overwrites the count, so what remains is the total
                    // of the phase's last step. If no text holds `fase`, the total stays at -1 and
                    // a check against a row count fails, which also catches a phase that was
                    // renamed.
                    if (texto.contains(fase))
                        total = t;
                };
            exportarPortal(tx, o);
            QList<QByteArray> linhas;
            // Splitting at the line feed leaves one empty piece after the last CR LF, and it is
            // handed over with the rest. Callers may still take field 0 of it, because splitting
            // an empty text gives one empty field; a higher field has to wait until the record
            // code has been tested.
            for (const QByteArray& l : lerArquivo(o.caminho).split('\n'))
                linhas << (l.endsWith('\r') ? l.chopped(1) : l);
            verificar(comProgresso, linhas, total);
        }
    }
};

// The entity is generated without pay rows, yet the file is still complete: the opening records,
// the ticked bond types and the closing counts. This fixes which records are written regardless of
// content and which ones, such as K050 or K300, appear just as a count of 0.
TEST_F(PortalSiprev, PortalDeCompetenciaVazia)
{
    const OpcoesPortal o = opcoes(QStringLiteral("portal.txt"));
    const ResultadoPortal r = exportarPortal(tx, o);
    const QByteArray bytes = lerArquivo(o.caminho);
    QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Drops the empty piece behind the final CR LF, which is why the line before insists that the
    // file ends with one. Without this the count would be 35 and not 34.
    linhas.removeLast();
    ASSERT_EQ(linhas.size(), 34);
    // The bond types ticked, as registered.
    EXPECT_TRUE(linhas[6].startsWith("K060|1|"));
    // For these two lines just the code and the bond type are fixed here; the rest depends on how
    // the synthetic entity registers its bonds. They are then pasted into the expected bytes as
    // they were read.
    EXPECT_TRUE(linhas[7].startsWith("K060|2|"));
    // The pasted lines keep their carriage return, as the split was at the line feed, so they take
    // a bare "\n". The counts can be added up: K990 says 4 for K001, two K060 and itself; 9990
    // says 23 for 9001, the twenty 9900 lines, 9990 and 9999; and 9999 says 34 for the whole file.
    QByteArray esperado = "0000|MUNICIPIO SINTETICO|12345678000190||||CE||2304400|||0|03062024|03062024|003|1|2|3.0\r\n"
                          "0001|0\r\n0990|5\r\nI001|1\r\nI990|2\r\nK001|0\r\n"
        + linhas[6] + "\n" + linhas[7] + "\n"
        + "K990|4\r\nL001|1\r\nL990|2\r\n9001|0\r\n"
          "9900|0000|1\r\n9900|0001|1\r\n9900|I001|1\r\n9900|I990|1\r\n9900|0050|1\r\n9900|0100|1\r\n"
          "9900|0990|1\r\n9900|K001|1\r\n9900|K050|0\r\n9900|K100|0\r\n9900|K150|0\r\n9900|K250|0\r\n"
          "9900|K300|0\r\n9900|K990|1\r\n9900|L001|1\r\n9900|L990|1\r\n9900|9001|1\r\n9900|9900|20\r\n"
          "9900|9990|1\r\n9900|9999|1\r\n9990|23\r\n9999|34\r\n";
    EXPECT_EQ(bytes, esperado);
    EXPECT_EQ(r.linhas, 34);
}

// A small competence written whole: two bonds of the thirteenth's payroll of a month that ends
// on a Saturday, built row by row, and the file expected byte by byte.
class PortalPequeno : public PortalSiprev
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which looks at the switch to decide whether the
        // synthetic entity is generated.
        semEntidade = true;
        PortalSiprev::SetUp();
    }

    // An event in the register and, with the same flags, in the November 2024 thirteenth's payroll.
    void evento(int codigo, const char* nome, const char* cprov, const char* tipo, const char* ir, const char* inss,
                const char* pmss)
    {
        // The order of this list is relied on below: the payroll's own flags are inserted with
        // positions 0, 4, 5 and 6, that is the code and the IR, INSS and PM values. A pair added
        // in the middle would shift them.
        const std::vector<std::pair<QString, db::Value>> p {
            {QStringLiteral("C"), codigo}, {QStringLiteral("N"), QString::fromLatin1(nome)},
            {QStringLiteral("CP"), QString::fromLatin1(cprov)}, {QStringLiteral("T"), QString::fromLatin1(tipo)},
            {QStringLiteral("IR"), QString::fromLatin1(ir)}, {QStringLiteral("INSS"), QString::fromLatin1(inss)},
            {QStringLiteral("PM"), QString::fromLatin1(pmss)}};
        // Just the columns that differ between the events are parameters; the rest are the same
        // constants for all of them. In particular FALTAS is 'N' and OPERACAO 'M', so the
        // differences the file shows between these events come from the category, the kind and the
        // three tax flags.
        tx.execute(QStringLiteral(
                       "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                       "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                       "AC_MARGEM_CONS, AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, :N, "
                       ":IR, :INSS, 'N', 'S', 'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', 'N', '1', 'N', :PM, 'N', :T, 'M', 'N', "
                       "'N', 'S')"),
                   p);
        // The flags are stored a second time, tied to year, month and payroll type 'D'. Having two
        // copies lets the test change the register alone afterwards and see which of the two the
        // exporter reads for each figure.
        tx.execute(QStringLiteral("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, IR, INSS, "
                                  "AC_PMSS) VALUES ('2024', '11', 'D', :C, :IR, :INSS, :PM)"),
                   {p[0], p[4], p[5], p[6]});
    }

    // A pay row of November 2024 in organ 1 and budget unit 1; `valores` gives, in order, the
    // person, registration, event, category, kind, operation, quantity, base, payroll type, kind
    // of thirteenth, sector, post, function, bond type, credit and debit.
    void linha(const char* valores)
    {
        // The values are pasted in as SQL text, so a caller can write NULL, a number or a quoted
        // text in its place. There must be sixteen of them, in the order of the first sixteen
        // columns; the twelve constants appended after them fill the columns from DAT_GERAR to
        // CD_DEPTO.
        tx.execute(QStringLiteral("INSERT INTO FOLHA (CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
                                  "QUANTIDADE, BASE_CALCULO, TIPOFOLHA, TIPODECIMO, CD_SETOR, CD_CARGO, CD_FUNCAO, VINCULO, "
                                  "VL_TOTAL_PRO, VL_TOTAL_DSP, DAT_GERAR, ANO_REF, MES_REF, USUARIO, FIXO, ACAO, "
                                  "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_LOTA, CD_FONTE, CD_DEPTO) VALUES (")
                   + QLatin1String(valores)
                   + QStringLiteral(", '2024-11-29', '2024', '11', 'TESTE', 'N', 'C', '1', 1, 1, 0, 0, 0)"));
    }
};

// Data are chosen so that each rule shows in the bytes: who is paid in the chosen payroll and who
// is not, a final instalment beside an advance, absent fields, accents, and a register that no
// longer agrees with the payroll. A change in any inserted value has to be followed into the
// expected text and the counts at its end.
TEST_F(PortalPequeno, ArquivoInteiroDeUmaCompetencia)
{
    // The registration number begins with a zero and is stored as text: the file must show all
    // fourteen digits, 07654321000112. The accented name tests the file's encoding, where Í is the
    // single byte CD.
    tx.execute("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
               "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
               "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
               "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF, FGTS) VALUES (1, 'MUNICÍPIO DE TESTE', '07654321000112', '1', "
               "'1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', '60000000', '2304400', "
               "'PREFEITO', '2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
               "'0000', '0000', 8)");
    tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'SECRETARIA DE EDUCAÇÃO', '01', '01')");
    tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) "
               "VALUES (1, 'FUNDO DE EDUCACAO', 1, '01', '01')");
    // The three sectors separate three cases. A is where the thirteenth is paid, B comes only from
    // another payroll of a bond that is listed, and C only from a bond that is not. The file names
    // A and B, so K120 has two lines.
    for (const char* s : {"(1, 'ESCOLA A', 1)", "(2, 'ESCOLA B', 1)", "(3, 'ESCOLA C', 1)"})
        tx.execute(QStringLiteral("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO) VALUES ") + QLatin1String(s));
    tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "VALUES (1, 'PROFESSOR', '1', 1500.00, '231205', 'N')");
    tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "VALUES (2, 'AUXILIAR ADMINISTRATIVO', '2', 1234.50, '411005', 'N')");
    // This post is named by pay rows of payroll 'P' alone. Unlike ANA's sector of that payment it
    // stays out of the file: there is no K070 line for it, which shows that posts come from the
    // chosen payroll's rows.
    tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "VALUES (3, 'VIGIA', '3', 1412.00, '517420', 'N')");
    tx.execute("INSERT INTO CLASSES (CODIGO, NOME, CD_CARGO) VALUES (1, 'CLASSE A', 1)");
    tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA, CD_CARGO, CD_CLASSE) "
               "VALUES (1, 1500.00, 'N1', 200, 1, 1)");
    tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA, CD_CARGO, CD_CLASSE) "
               "VALUES (2, 1234.50, 'N2', 180, 2, 1)");
    tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA, CD_CARGO, CD_CLASSE) "
               "VALUES (3, 1412.00, 'N3', 200, 3, 1)");
    // Each text ends with a closing parenthesis so that it reads as a full row. The loop cuts that
    // character off and appends the columns the three have in common, together with a new
    // parenthesis.
    for (const char* v : {"(1, 'EFETIVO', 'S', 'S', 'N', 'N', NULL, NULL, '2', 4)",
                          "(2, 'CELETISTA', 'S', 'S', 'S', 'N', 'N', 'S', '1', 1)",
                          "(3, 'TEMPORARIO', 'N', 'S', 'N', 'N', 'S', 'N', '1', 2)"})
        tx.execute(QStringLiteral("INSERT INTO VINCULOS (CODIGO, NOME, RAIS, INFSEFIP, CALC_FGTS, AUTONOMO, DESC_RAT, "
                                  "DESC_PTR, REG_PREV, CATEGORIA, VINC_BB, VINCULO_RAIS, LICITACAO, VINCULO_DIRF) VALUES ")
                       .append(QLatin1String(v).chopped(1))
                       .append(QStringLiteral(", 'X', '10', 'N', 1)")));
    // The income-tax table in force: 50.00 a dependant (the fixture's tables alone).
    testsupport::apagarTabelasOficiais(tx);
    // The figure can be followed into ANA's master. Her thirteenth of 100.00 less the contribution
    // of 10.00 leaves 90.00, and one dependant takes off another 50.00: the income-tax base in her
    // K250 line is 40.
    tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (1, '01', '2024', 50, 0)");
    evento(1, "SALARIO BASE", "SB", "+", "S", "S", "N");
    evento(7, "INSS", "IN", "-", "S", "N", "N");
    evento(9, "PREVIDENCIA MUNICIPAL", "PM", "-", "S", "N", "S");
    evento(10, "SALARIO FAMILIA", "SF", "+", "N", "N", "N");
    evento(14, "13 SALARIO", "DS", "+", "S", "S", "N");
    // Neither this event nor its amounts reach the file: its rows belong to payroll 'P', so K150
    // lists five events and not six.
    evento(20, "PASEP", "PA", "+", "N", "N", "N");
    // The register changed since the payroll was calculated: the masters' bases go by the
    // payroll's own flags (an event without them counts in none), the items' indicators by the
    // register.
    tx.execute("UPDATE PROVENTOS SET INSS = 'N' WHERE CODIGO = 1");
    // Shows the register's side: BRUNO's family allowance gets the income-tax indicator 2 in its
    // K300 line, like the other events flagged 'S', although the event had 'N' when it was
    // created.
    tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO = 10");
    // With its flags for the payroll gone, the allowance counts in none of BRUNO's bases, even
    // though the register now says 'S'. His income-tax base is therefore the salary alone, written
    // ",5", and not 25.50. Reading the register as a fallback would change that figure.
    tx.execute("DELETE FROM PROVENTOS_HISTORICOS WHERE CD_PROVENTO = 10");

    // Three persons. ANA (with her son) and BRUNO are paid in the thirteenth's payroll;
    // CARLA (with a son) only in the PASEP payment.
    tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, CIDADE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, TIPO_PIS_PASEP, PIS_PASEP, DATA_CAD_PASEP, T_ELEITOR, "
               "ZONA_ELEITORAL, SECAO_ELEITORAL, CTPS, SERIE_CTPS, UF_CTPS, DATA_EMISS_CTPS, TELEFONE1, TELEFONE2, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, PAI, MAE, NOMECONJUGE, CPFCONJUGE, "
               "DATA_NASCCONJUGE) VALUES (1, 'ANA PEREIRA', '1980-04-15', '11122233344', 'RUA DAS FLORES', '120', "
               "'CENTRO', '60000000', '2304400', 'FORTALEZA', '07', '2001002003', 'SSP', '1998-07-01', '1', "
               "'12345678901', '2010-04-05', '123456789012', '045', '123', '1234567', '00012', 'CE', '2005-03-03', "
               "'8532001000', NULL, 'CASADA', 'F', 'BRASILEIRA', '2304400', 'CAPAZ', 'JOSE PEREIRA', 'MARIA PEREIRA', "
               "'PAULO PEREIRA', '55566677788', '1978-09-30')");
    // BRUNO is the person with gaps. His absent PASEP date is expected as 30121899, the zero day
    // of the date type, while absent texts such as the father or the work card give empty fields.
    // The place of birth is a code, and the name CAUCAIA is looked up from it.
    tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, CIDADE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, TIPO_PIS_PASEP, PIS_PASEP, DATA_CAD_PASEP, T_ELEITOR, "
               "ZONA_ELEITORAL, SECAO_ELEITORAL, CTPS, SERIE_CTPS, UF_CTPS, DATA_EMISS_CTPS, TELEFONE1, TELEFONE2, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, PAI, MAE, NOMECONJUGE, CPFCONJUGE, "
               "DATA_NASCCONJUGE) VALUES (2, 'BRUNO CONCEIÇÃO', '1990-12-01', '22233344455', 'RUA B', '7', 'JARDIM', "
               "'61600000', '2303709', NULL, '00', '3003004005', 'SSP', '2008-01-02', '2', NULL, NULL, "
               "'987654321098', '012', '034', NULL, NULL, NULL, NULL, NULL, '85999990000', 'SOLTEIRO', 'M', "
               "'BRASILEIRA', '2303709', 'CAPAZ', NULL, 'ROSA CONCEIÇÃO', NULL, NULL, NULL)");
    // CARLA is complete enough to be written, so her absence from the file has one cause: she has
    // no row in payroll 'D', although her bond type is among those ticked.
    tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, TIPO_PIS_PASEP, PIS_PASEP, T_ELEITOR, ZONA_ELEITORAL, "
               "SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (3, "
               "'CARLA DIAS', '1985-02-02', '33344455566', 'RUA C', '3', 'CENTRO', '60000000', '2304400', '05', "
               "'4004005006', 'SSP', '2003-03-03', '2', '99988877766', '111222333444', '001', '002', 'SOLTEIRA', 'F', "
               "'BRASILEIRA', '2304400', 'CAPAZ', 'LUCIA DIAS')");
    tx.execute("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
               "VALUES (1, 'LUCAS PEREIRA', 'FILHO', '2015-06-10', 'S', 'S')");
    // The counterpart of LUCAS. A dependant is listed when the person has a bond in the chosen
    // payroll, so this one must not give a K051 line.
    tx.execute("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
               "VALUES (3, 'DAVI DIAS', 'FILHO', '2016-07-07', 'S', 'S')");
    // The bonds: ANA's with a court row; BRUNO's dismissed the day before his admission and
    // without a court row.
    for (const char* v : {"(1, '0000001', 1, 1, 1, 1, 200, 40, '2010-03-01', NULL, '001', '1234', '55501', '01')",
                          "(2, '0000002', 2, 2, 2, 2, 180, 36, '2020-05-10', '2020-05-09', '104', '0567', '99887', '00')",
                          "(3, '0000003', 3, 3, 3, 3, 200, 40, '2015-01-01', NULL, '001', '4321', '11122', '00')"})
        tx.execute(QStringLiteral("INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, "
                                  "CD_NIVSAL, HORAS_TRAB, HORA_SEM, DAT_ADMISS, DATA_DESLIG, BANCO, AGENCIA, CONTA, "
                                  "AGENT_NOCIV, ORGAO, CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, ATIVO, PROCESSA, "
                                  "CONTRA_CHEQUE, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                                  "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES ")
                       .append(QLatin1String(v).chopped(1))
                       .append(QStringLiteral(", 1, 1, 1, 0, 0, 0, 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
                                              "'S', 'N')")));
    // Fills the fields of ANA's K050 line that come after the admission date, for example number
    // 15 of 20 February 2010. BRUNO has no such row: his line is still written, with an empty
    // number, the zero day 30121899 and other codes in those places.
    tx.execute("INSERT INTO FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, "
               "TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
               "DATA_PUBLI_AMPARO, TIPO_AMPARO) VALUES ('0000001', 1, '2010-03-01', '01', 'C', 'A', 'E', 'E', 'P', "
               "'15', '2010-02-20', 'D', '1', '2010-02-20', '2010-02-20', 'L')");

    // ANA: the final instalment of the thirteenth (100.00), her pension contribution (10.00) and
    // the PASEP in another sector and post. BRUNO, as a clerk in the teacher's function: the
    // advance of the thirteenth (a salary of 0.50), an INSS of nothing and a family allowance.
    // CARLA: the PASEP only.
    linha("1, '0000001', 14, 'DS', 'P', 'M', 1, 0, 'D', 'F', 1, 1, NULL, 1, 100.00, NULL");
    // Flagged for the income tax and entered as a debit, so it lowers ANA's base. In the items the
    // contribution keeps a positive amount, 10, and the letter D says which way it goes.
    linha("1, '0000001', 9, 'PM', 'D', 'M', 1, 14, 'D', 'F', 1, 1, NULL, 1, NULL, 10.00");
    linha("1, '0000001', 20, 'PA', 'P', 'M', 1, 0, 'P', 'N', 2, 3, NULL, 1, 300.00, NULL");
    // The quantity 30 becomes the reference "30d" and the amount 0.50 becomes ",5": a comma for
    // the decimals and no zero in front. As an advance, kind 'A', it belongs to competence 112024,
    // while ANA's final instalment goes to 132024.
    linha("2, '0000002', 1, 'SB', 'P', 'M', 30, 0.5, 'D', 'A', 1, 2, 1, 2, 0.50, NULL");
    // An amount of zero gives no K300 line, which leaves BRUNO with two items. The event is
    // nevertheless listed in K150, so the two records do not draw on the same condition.
    linha("2, '0000002', 7, 'IN', 'D', 'M', 1, 7.5, 'D', 'A', 1, 2, 1, 2, NULL, 0");
    // Quantity 2 is this item's reference and 25 its amount. The event comes after the salary in
    // BRUNO's items.
    linha("2, '0000002', 10, 'SF', 'P', 'M', 2, 12.5, 'D', 'A', 1, 2, 1, 2, 25.00, NULL");
    linha("3, '0000003', 20, 'PA', 'P', 'M', 1, 0, 'P', 'N', 3, 3, NULL, 3, 300.00, NULL");

    // Bond type 3 is ticked even though nobody of that type is in this payroll: it still gets its
    // K060 line, because those lines follow the choice and not the rows. The day passed in, 2
    // December 2024, appears as 02122024 throughout the expected text, apart from the payment date
    // of 29 November.
    OpcoesPortal o = opcoesDoPortal(QStringLiteral("2024"), QStringLiteral("11"), QStringLiteral("D"), {1, 2, 3},
                                    QDir(pasta.path()).filePath(QStringLiteral("portal.txt")), QDate(2024, 12, 2));

    // The PASEP payment names nothing but ANA's sector B (the sectors come from every payroll
    // of the bonds listed). Windows-1252: \xC7 Ç, \xC3 Ã, \xCD Í, \xE9 é.
    const QByteArray esperado =
        "0000|MUNIC\xCD" "PIO DE TESTE|07654321000112||||CE||2304400|||0|02122024|02122024|003|1|2|3.0\r\n"
        "0001|0\r\n"
        "0990|5\r\n"
        "I001|1\r\n"
        "I990|2\r\n"
        "K001|0\r\n"
        "K050|07654321000112|02122024|0000001|11122233344|12345678901|4|ANA PEREIRA|15041980|01032010||5|2|15|"
        "20022010|1|2001002003|JOSE PEREIRA|MARIA PEREIRA|FORTALEZA|F|CASADA|BRASILEIRA|RUA DAS FLORES|120|CENTRO|"
        "FORTALEZA|Ensino M\xE9" "dio|01071998|SSP|12345678901|05042010|123456789012|045|123|1234567|00012|CE||"
        "8532001000||PAULO PEREIRA|55566677788|30/09/1978\r\n"
        "K050|07654321000112|02122024|0000002|22233344455||1|BRUNO CONCEI\xC7\xC3O|01121990|10052020||9|9||30121899|2|"
        "3003004005||ROSA CONCEI\xC7\xC3O|CAUCAIA|M|SOLTEIRO|BRASILEIRA|RUA B|7|JARDIM|||02012008|SSP||30121899|"
        "987654321098|012|034||||||85999990000|||\r\n"
        "K051|LUCAS PEREIRA|10/06/2015|11122233344\r\n"
        "K060|1|EFETIVO|S|S|N|N|||2\r\n"
        "K060|2|CELETISTA|S|S|S|N|N|S|1\r\n"
        "K060|3|TEMPORARIO|N|S|N|N|S|N|1\r\n"
        "K070|1|PROFESSOR|1500|231205\r\n"
        "K070|1|PROFESSOR|1500|231205\r\n"
        "K070|2|AUXILIAR ADMINISTRATIVO|1234,5|411005\r\n"
        "K080|1|CLASSE A\r\n"
        "K080|1|CLASSE A\r\n"
        "K090|1|N1|1\r\n"
        "K090|2|N2|1\r\n"
        "K100|02122024|1|07654321000112|SECRETARIA DE EDUCA\xC7\xC3O|\r\n"
        "K110|1|1|FUNDO DE EDUCACAO\r\n"
        "K120|1|1|1|ESCOLA A\r\n"
        "K120|1|1|2|ESCOLA B\r\n"
        "K150|07654321000112|02122024|1|SALARIO BASE|P\r\n"
        "K150|07654321000112|02122024|7|INSS|D\r\n"
        "K150|07654321000112|02122024|9|PREVIDENCIA MUNICIPAL|D\r\n"
        "K150|07654321000112|02122024|10|SALARIO FAMILIA|P\r\n"
        "K150|07654321000112|02122024|14|13 SALARIO|P\r\n"
        "K250|07654321000112|D|F|1|1|1|0000001|132024|29112024|231205|01|1|PROFESSOR|1|EFETIVO|001|1234|55501|1|1|"
        "40|0|0|0|0||1|200\r\n"
        "K250|07654321000112|D|A|1|1|1|0000002|112024|29112024|411005|00|2|AUXILIAR ADMINISTRATIVO|2|CELETISTA|104|"
        "0567|99887|0|0|,5|,5|0|,5|,5|1|2|180\r\n"
        "K300|07654321000112|D|1|0000001|132024|14|100|P|2|2|12/12\r\n"
        "K300|07654321000112|D|1|0000001|132024|9|10|D|2|9|14%\r\n"
        "K300|07654321000112|D|1|0000002|112024|1|,5|P|2|9|30d\r\n"
        "K300|07654321000112|D|1|0000002|112024|10|25|P|2|4|2\r\n"
        "K990|30\r\n"
        "L001|1\r\n"
        "L990|2\r\n"
        "9001|0\r\n"
        "9900|0000|1\r\n"
        "9900|0001|1\r\n"
        "9900|I001|1\r\n"
        "9900|I990|1\r\n"
        "9900|0050|1\r\n"
        "9900|0100|1\r\n"
        "9900|0990|1\r\n"
        "9900|K001|1\r\n"
        "9900|K050|2\r\n"
        "9900|K100|1\r\n"
        "9900|K150|5\r\n"
        "9900|K250|2\r\n"
        "9900|K300|4\r\n"
        "9900|K990|1\r\n"
        "9900|L001|1\r\n"
        "9900|L990|1\r\n"
        "9900|9001|1\r\n"
        "9900|9900|20\r\n"
        "9900|9990|1\r\n"
        "9900|9999|1\r\n"
        "9990|23\r\n"
        "9999|60\r\n";
    // The same bytes with the orders kept in memory and with every record in a run of its own.
    for (const qsizetype memoria : {qsizetype(0), qsizetype(1)}) {
        SCOPED_TRACE(memoria);
        // This setting decides how much the exporter's sorts may hold before they turn to
        // temporary files, so it may change speed and disk use but not the result. Each round
        // overwrites the same path, and a file left over from the first cannot pass for the second
        // unless its bytes are right as well.
        o.memoriaDasOrdens = memoria;
        const ResultadoPortal r = exportarPortal(tx, o);
        // Compared as standard strings because GoogleTest prints those as text and shows a
        // difference line by line; raw byte arrays of this length would be unreadable in a
        // failure.
        EXPECT_EQ(lerArquivo(o.caminho).toStdString(), esperado.toStdString());
        // Adds up from the expected text: five lines up to I990, thirty of block K, two of block L
        // and the twenty-three that begin with 9.
        EXPECT_EQ(r.linhas, 60);
    }
}

// The counts the closing records carry, checked against the lines themselves.
void conferirContagens(const QByteArray& bytes, QHash<QByteArray, int>* porCodigo)
{
    QList<QByteArray> linhas = bytes.split('\n');
    linhas.removeLast();
    // Two tallies are kept side by side: `n` counts the lines really there and `declarado` holds
    // what the 9900 lines say about them. They can be compared only after the loop, as the 9900
    // lines come near the end.
    QHash<QByteArray, int> n;
    QHash<QByteArray, int> declarado;
    int blocoK = 0;
    for (QByteArray l : linhas) {
        // A fatal assertion leaves the function at once, which GoogleTest allows only in functions
        // that return nothing; hence the result through a pointer. On such a failure the caller's
        // table stays as it was before the call.
        ASSERT_TRUE(l.endsWith('\r'));
        l.chop(1);
        const QByteArray codigo = l.left(4);
        ++n[codigo];
        // Counted before K990 is looked at, because that record includes itself. In the empty file
        // it says 4 and is the fourth K line.
        if (codigo.startsWith('K'))
            ++blocoK;
        if (codigo == "9900")
            declarado[l.split('|')[1]] = l.split('|')[2].toInt();
        if (codigo == "K990")
            EXPECT_EQ(l.mid(5).toInt(), blocoK);
        // The record's count covers the whole file with this line in it. The value starts at
        // position 5, behind the four characters of the code and the bar.
        if (codigo == "9999")
            EXPECT_EQ(l.mid(5).toInt(), linhas.size());
    }
    // The codes whose number depends on the data. A code with no lines and no declaration gives 0
    // on both sides and passes, so a caller that expects lines has to check the counts it gets
    // back.
    for (const char* c : {"K050", "K100", "K150", "K250", "K300"})
        EXPECT_EQ(declarado.value(c), n.value(c)) << c;
    *porCodigo = n;
}

// The entity with its month's pay rows.
class PortalComFolha : public PortalSiprev
{
protected:
    void SetUp() override
    {
        comLinhas = true;
        PortalSiprev::SetUp();
    }
};

TEST_F(PortalComFolha, PortalDeUmaCompetencia)
{
    // The month's rows with amounts; bond 1 also gets the final instalment of its thirteenth.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100.50, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    // The new row belongs to payroll 'D' and so stays out of the first export. It is made from the
    // bond's salary row, with event 14, kind of thirteenth 'F' and a credit of 0.50.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) "
               "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, 14, 'DS', 'P', OPERACAO, FIXO, 1, 0, "
               "ACAO, 'D', 'F', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO, 0.50 FROM FOLHA WHERE MATRICULA = '0000001' AND CPROV = 'SB'");
    const qint64 linhasDaFolha = db::scalar(tx, "SELECT COUNT(*) FROM FOLHA F WHERE F.TIPOFOLHA = 'N' AND "
                                                "F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.VINCULO IN (1, 2)").toInt();
    // With no rows in the month the equality with the number of K300 lines would hold as 0 against
    // 0 and prove nothing.
    ASSERT_GT(linhasDaFolha, 0);

    OpcoesPortal o = opcoes(QStringLiteral("normal.txt"));
    const ResultadoPortal r = exportarPortal(tx, o);
    QHash<QByteArray, int> n;
    const QByteArray normal = lerArquivo(o.caminho);
    conferirContagens(normal, &n);
    EXPECT_GT(r.k250, 0);
    EXPECT_EQ(n.value("K300"), linhasDaFolha); // every row has a positive amount
    EXPECT_EQ(n.value("K060"), 2);
    // 132024 is how the thirteenth's competence is written. Finding it here would mean that the
    // row of payroll 'D' had slipped through the filter.
    EXPECT_FALSE(normal.contains("|132024|"));

    // With the progress shown the lines are kept while each list's rows are read: the same
    // file, and every list counts its rows one by one up to a total that is its row count.
    {
        OpcoesPortal p = opcoes(QStringLiteral("progresso.txt"));
        struct Passo
        {
            QString texto;
            int atual, total;
        };
        std::vector<Passo> passos;
        // Each step is stored and judged after the export, since a failed assertion inside the
        // callback would leave just the callback and not the test.
        p.progresso = [&](const QString& texto, int atual, int total) { passos.push_back({texto, atual, total}); };
        exportarPortal(tx, p);
        EXPECT_EQ(lerArquivo(p.caminho), normal);
        ASSERT_FALSE(passos.empty());
        QHash<QString, int> totais;
        for (std::size_t i = 0; i < passos.size(); ++i) {
            const Passo& a = passos[i];
            // The counter is part of the text shown, for instance "2 de 5", and must agree with
            // the numbers passed beside it.
            const QString fim = QStringLiteral("%1 de %2").arg(a.atual).arg(a.total);
            ASSERT_TRUE(a.texto.endsWith(fim)) << a.texto.toStdString();
            // The steps arrive as one sequence, without a mark between lists, so a list is taken
            // to begin where the one before has reached its total. A valid run looks like 1 of 3,
            // 2 of 3, 3 of 3, 1 of 5; a skipped step, a repeated one or a total that changes
            // midway breaks it.
            const bool inicio = i == 0 || passos[i - 1].atual == passos[i - 1].total;
            ASSERT_EQ(a.atual, inicio ? 1 : passos[i - 1].atual + 1) << a.texto.toStdString();
            if (!inicio)
                ASSERT_EQ(a.total, passos[i - 1].total) << a.texto.toStdString();
            // With the counter cut off, the text that remains names the list, and the table ends
            // up with one total for each name.
            totais.insert(a.texto.chopped(fim.size()).trimmed(), a.total);
        }
        EXPECT_EQ(passos.back().atual, passos.back().total);
        EXPECT_EQ(totais.value(QStringLiteral("Gerando cadastro de Funcionários")), n.value("K050"));
        EXPECT_EQ(totais.value(QStringLiteral("Gerando Cadastro de Setores")), n.value("K120"));
        EXPECT_EQ(totais.value(QStringLiteral("Gerando cadastro de Eventos")), n.value("K150"));
        // For the items the total counts the rows read, which may be more than the lines written,
        // since a row without a positive amount gives no K300 line. The other lists are held to
        // equality.
        EXPECT_GE(totais.value(QStringLiteral("Gerando Itens de Folha de Pagamento")), n.value("K300"));
    }

    // The thirteenth's payroll: competence "13" and the year, paid on the month's last day (a Friday).
    data::FiltroBaseEscolhas e;
    e.ano = QStringLiteral("2024");
    e.mes = QStringLiteral("05");
    e.tipoFolha = QStringLiteral("D");
    e.vinculos = {1, 2, 3, 4};
    o.tipoFolha = e.tipoFolha;
    o.vinculos = e.vinculos;
    // Built again because the filter was made from the earlier choices. All four bond types are
    // ticked this time, yet one master and one item are expected, as a single row of payroll 'D'
    // exists.
    o.filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    o.caminho = QDir(pasta.path()).filePath(QStringLiteral("decimo.txt"));
    exportarPortal(tx, o);
    const QByteArray decimo = lerArquivo(o.caminho);
    conferirContagens(decimo, &n);
    EXPECT_EQ(n.value("K250"), 1);
    EXPECT_EQ(n.value("K300"), 1);
    for (const QByteArray& l : decimo.split('\n')) {
        // The competence follows the registration, and the payment date after it is 31 May 2024.
        // The lines still end in a carriage return here, which is why the item's reference is
        // compared as "12/12\r".
        if (l.startsWith("K250|"))
            EXPECT_TRUE(l.contains("|D|F|") && l.contains("|0000001|132024|31052024|")) << l.constData();
        if (l.startsWith("K300|"))
            EXPECT_TRUE(l.contains("|0000001|132024|14|,5|P|") && l.endsWith("|12/12\r")) << l.constData();
    }
}

// Each item's reference from its own row's reference and kind of absence, however many rows share
// them: an absent reference is neither an empty nor a blank one, and rows that differ only in
// their kind of absence keep theirs.
TEST_F(PortalComFolha, ReferenciasETiposDeFaltaDeCadaLinha)
{
    // An event of absences (the settings name no unit: the quantity and the row's kind of
    // absence) beside the advance of salary (the row's reference, else the fallback one).
    tx.execute(
        "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
        "AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) SELECT 90, 'FALTAS', IR, INSS, H_EXTRA, "
        "ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, 'FA', AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
        "AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO "
        "FROM PROVENTOS WHERE CODIGO = 15");
    tx.execute("UPDATE PARAMS_SYSTEM SET FALTA = '00'");
    // The optional texts tell three states apart that are easily merged: no value stores a null,
    // an empty text stores an empty text, and a blank stays a blank. The expected references
    // differ between them.
    struct Caso
    {
        int evento;
        int valor; // tells the rows apart in the file
        std::optional<QString> ref, tipoFalta;
        QByteArray referencia;
    };
    // The quantity is 2 throughout. For event 15 an absent reference gives the fallback "2H/60%",
    // but an empty one stays empty. For event 90 the row's kind is put behind the quantity in
    // small letters: "H" gives "2h" and none gives "2". Cases 5, 6 and 10 repeat earlier ones
    // after others have come between, so a value carried over from the previous row would be
    // noticed.
    const Caso casos[] = {
        {15, 1, std::nullopt, std::nullopt, "2H/60%"},
        {15, 2, QString(), std::nullopt, ""},
        {15, 3, QStringLiteral(" "), std::nullopt, " "},
        {15, 4, QStringLiteral("7"), std::nullopt, "7"},
        {15, 5, std::nullopt, std::nullopt, "2H/60%"},
        {15, 6, QString(), std::nullopt, ""},
        {90, 7, std::nullopt, std::nullopt, "2"},
        {90, 8, std::nullopt, QStringLiteral(" "), "2 "},
        {90, 9, std::nullopt, QStringLiteral("H"), "2h"},
        {90, 10, std::nullopt, std::nullopt, "2"},
        {90, 11, std::nullopt, QStringLiteral("D"), "2d"},
    };
    // Each new row is a copy of the bond's salary row with event, amount, reference and kind of
    // absence replaced. All of them carry the category 'AS', those of event 90 too, so it is the
    // event's entry in the register, with category 'FA', that sets its references apart.
    db::Query ins(tx, QStringLiteral(
                          "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                          "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, "
                          "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, "
                          "VL_TOTAL_PRO, REF, TIPOFALTA) "
                          "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, :E, 'AS', 'P', OPERACAO, "
                          "FIXO, 2, 0, ACAO, 'N', TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
                          "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, :V, :R, :T FROM FOLHA "
                          "WHERE MATRICULA = '0000001' AND CPROV = 'SB' AND TIPOFOLHA = 'N'"));
    for (const Caso& c : casos) {
        ins.bind(QStringLiteral("E"), c.evento).bind(QStringLiteral("V"), c.valor);
        if (c.ref)
            ins.bind(QStringLiteral("R"), *c.ref);
        else
            ins.bindNull(QStringLiteral("R"));
        if (c.tipoFalta)
            ins.bind(QStringLiteral("T"), *c.tipoFalta);
        else
            ins.bindNull(QStringLiteral("T"));
        // Exactly one salary row may match. With two of them every case would be inserted twice
        // and its amount would no longer point to a single line.
        ASSERT_EQ(ins.executeUpdate(), 1);
    }

    const OpcoesPortal o = opcoes(QStringLiteral("referencias.txt"));
    exportarPortal(tx, o);
    // K300|CNPJ|type|organ|registration|competence|event|amount|kind|IR|INSS|reference: the
    // event and reference of each of the rows above, by its amount.
    QHash<QByteArray, QByteArrayList> porValor;
    for (QByteArray l : lerArquivo(o.caminho).split('\n')) {
        l.chop(1);
        const QList<QByteArray> c = l.split('|');
        // Limits the lines to the two events of this registration, since other bonds of the entity
        // may be paid event 15 as well. The size is tested first because the last piece of the
        // split has no fields to look at.
        if (c.size() == 12 && c[0] == "K300" && c[4] == "0000001" && (c[6] == "15" || c[6] == "90"))
            porValor[c[7]] << c[6] + '|' + c[11];
    }
    // A list of one element is expected for each amount, so a missing line and a doubled one fail
    // just as a wrong reference does.
    for (const Caso& c : casos)
        EXPECT_EQ(porValor.value(QByteArray::number(c.valor)),
                  QByteArrayList {QByteArray::number(c.evento) + '|' + c.referencia})
            << c.valor;
}

TEST_F(PortalComFolha, FuncionariosDeMesmoNomeEmOrdemDeMatricula)
{
    // Three bonds of the month whose persons share a name (one with a trailing blank), the
    // first person holding the last registration: the employees come in the database's
    // order of name and registration, with or without the progress shown.
    auto [matriculas, pessoas] = vinculosDoMes();
    matriculas = matriculas.mid(0, 3);
    pessoas = pessoas.mid(0, 3);
    ASSERT_EQ(matriculas.size(), 3);
    // Sorting the persons and handing them out from the end gives the first registration the
    // highest person code. An exporter that broke the tie of equal names by person would then
    // produce the exact reverse of the right order.
    std::sort(pessoas.begin(), pessoas.end());
    for (int i = 0; i < 3; ++i) {
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = :P WHERE MATRICULA = :M"),
                   {{QStringLiteral("P"), db::Value(pessoas.at(2 - i))}, {QStringLiteral("M"), db::Value(matriculas.at(i))}});
        // Only the first bond's person gets the name with a blank at the end. The database treats
        // both names as equal and goes on to the registration; a comparison of the raw texts would
        // put the longer name last.
        tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = :P"),
                   {{QStringLiteral("N"), db::Value(i == 0 ? QStringLiteral("JOSE DA SILVA ") : QStringLiteral("JOSE DA SILVA"))},
                    {QStringLiteral("P"), db::Value(pessoas.at(2 - i))}});
    }
    db::Query ordem(tx, QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC "
                                       "ON FUNC.MATRICULA = VF.CD_FUNCIONA WHERE VF.MATRICULA IN ('%1', '%2', '%3') "
                                       "ORDER BY FUNC.NOME, VF.MATRICULA")
                                    .arg(matriculas.at(0), matriculas.at(1), matriculas.at(2)));
    ordem.execute();
    QStringList esperada;
    while (ordem.next())
        esperada << ordem.value(0).toString();
    ordem.close();
    // Confirms the premise before the exporter is tried: by the database's own comparison the
    // three names are a tie, and the registrations alone decide.
    ASSERT_EQ(esperada, matriculas);

    for (const bool comProgresso : {false, true}) {
        OpcoesPortal o = opcoes(comProgresso ? QStringLiteral("com.txt") : QStringLiteral("sem.txt"));
        if (comProgresso)
            o.progresso = [](const QString&, int, int) {};
        exportarPortal(tx, o);
        QStringList vistas;
        // The registration is searched for with a bar on each side, so it matches as a whole field
        // and not as part of a longer number. The persons' other lines are left out, and the order
        // of discovery is the order in the file.
        for (const QByteArray& l : lerArquivo(o.caminho).split('\n'))
            if (l.startsWith("K050|"))
                for (const QString& m : matriculas)
                    if (l.contains(("|" + m + "|").toLatin1()))
                        vistas << m;
        EXPECT_EQ(vistas, esperada) << (comProgresso ? "with progress" : "without progress");
    }
}

TEST_F(PortalComFolha, FuncionariosComoAsJuncoesDoCadastroOsDao)
{
    // Three bonds of the filter: the first with two court rows (a line for each, in the
    // rows' order), the second with one, the third of a person born in a place the register
    // of municipalities does not hold (no line, but its master and its dependant stay).
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 4);
    // The third person's place of birth is about to be made invalid. If that person also held one
    // of the first two bonds, those lines would vanish as well and the expected counts would be
    // off.
    ASSERT_NE(pessoas.at(2), pessoas.at(0));
    ASSERT_NE(pessoas.at(2), pessoas.at(1));
    const auto registroTcm = [&](const QString& m, const QString& numExped) {
        testsupport::registroTribunal(tx, m, numExped);
    };
    // Number 22 is stored before 11 on purpose. The two lines must come in the order of the rows,
    // and a sort by this number would turn them round.
    registroTcm(matriculas.at(0), QStringLiteral("22"));
    registroTcm(matriculas.at(0), QStringLiteral("11"));
    registroTcm(matriculas.at(1), QStringLiteral("33"));
    // The employees' line needs the name of the municipality, and a code that the register lacks
    // finds none. The master and the dependant do not need it, so they are expected to remain.
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET CD_NATURALIDADE = 'NENHUM' WHERE MATRICULA = %1").arg(pessoas.at(2)));
    tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
                              "VALUES (%1, 'DORA', 'FILHO', DATE '2016-02-03', 'S', 'S')")
                   .arg(pessoas.at(2)));

    // What the employees' joins give, in name and registration order.
    QList<QByteArray> esperadas;
    // The reference is the plain join the file has to agree with. Court rows are joined on the
    // left, so a bond without one keeps its line with an empty number, and TC.CODIGO settles the
    // order between the two rows of the first bond.
    db::Query juncao(tx, QStringLiteral("SELECT VF.MATRICULA, COALESCE(TC.NUM_EXPED, '') FROM VINCULOS_FUNCIONARIO VF "
                                        "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                                        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                        "JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.CD_NATURALIDADE "
                                        "LEFT JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = VF.MATRICULA "
                                        "WHERE VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = '2024' "
                                        "AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)) "
                                        "ORDER BY FUNC.NOME, VF.MATRICULA, TC.CODIGO"));
    juncao.execute();
    while (juncao.next())
        esperadas << (juncao.value(0).toString() + u'|' + juncao.value(1).toString()).toLatin1();
    juncao.close();
    // One line more for the second court row and one less for the unknown birthplace: the two
    // changes cancel out, and the number equals that of the bonds.
    ASSERT_EQ(esperadas.size(), matriculas.size());
    ASSERT_TRUE(esperadas.contains((matriculas.at(0) + QStringLiteral("|22")).toLatin1()));

    semEComProgresso(QStringLiteral("Funcionários"), [&](bool comProgresso, const QList<QByteArray>& linhas, int total) {
        QList<QByteArray> vistas;
        bool mestre = false, dependente = false;
        for (const QByteArray& l : linhas) {
            const QList<QByteArray> c = l.split('|');
            if (c.at(0) == "K050")
                vistas << c.at(3) + '|' + c.at(13);
            // The master is recognised by its registration as a whole field. Both flags stay set
            // once a line has been found, as the lines arrive in no order that matters here.
            mestre = mestre || (c.at(0) == "K250" && c.contains(matriculas.at(2).toLatin1()));
            dependente = dependente || (c.at(0) == "K051" && c.at(1) == "DORA");
        }
        EXPECT_EQ(vistas, esperadas) << (comProgresso ? "with progress" : "without progress");
        EXPECT_TRUE(mestre);
        EXPECT_TRUE(dependente);
        // The total shown has to match the lines written: it counts both lines of the first bond
        // and leaves out the one whose birthplace is unknown.
        if (comProgresso)
            EXPECT_EQ(total, esperadas.size());
    });
    // The same file with every record of the orders in a run of its own.
    OpcoesPortal o = opcoes(QStringLiteral("normal.txt"));
    exportarPortal(tx, o);
    const QByteArray normal = lerArquivo(o.caminho);
    o.caminho = QDir(pasta.path()).filePath(QStringLiteral("pouca.txt"));
    o.memoriaDasOrdens = 1;
    exportarPortal(tx, o);
    EXPECT_EQ(lerArquivo(o.caminho), normal);

    // Committed, the long reads (pay rows, court rows, dependants, bonds, persons, vacations) go
    // ahead on connections of their own: the same file, with the runs in memory and in files.
    tx.commitRetaining();
    for (const qsizetype memoria : {qsizetype(0), qsizetype(1)}) {
        SCOPED_TRACE(memoria);
        o.caminho = QDir(pasta.path()).filePath(QStringLiteral("adiante.txt"));
        o.memoriaDasOrdens = memoria;
        // The counter is not reset between exports, so the value before the run is taken off. Six
        // is one for each of the long reads named above; a new read ahead in the exporter has to
        // be added to this number.
        const std::uint64_t antesAdiante = db::readsAheadStarted();
        exportarPortal(tx, o);
        EXPECT_EQ(db::readsAheadStarted() - antesAdiante, 6u);
        EXPECT_EQ(lerArquivo(o.caminho), normal);
    }
}

TEST_F(PortalComFolha, FuncionariosComAPessoaDeCadaVinculo)
{
    // Persons without a bond before, between and after those of the bonds; the second bond
    // moved to a new person (whose name puts it first), the third left without a person and
    // the fourth with a person code no person has (no line for either, their masters stay):
    // each bond takes its own person or none.
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 4);
    const QString colunas = QStringLiteral(
        "NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, "
        "T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE");
    const auto novaPessoa = [&](qint64 codigo, const QString& nome) {
        tx.execute(QStringLiteral("INSERT INTO FUNCIONARIO (MATRICULA, %1) SELECT :C, %2 FROM FUNCIONARIO WHERE MATRICULA = :P")
                       .arg(colunas, QString(colunas).replace(QStringLiteral("NOME,"), QStringLiteral("CAST(:N AS VARCHAR(50)),"))),
                   {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), nome}, {QStringLiteral("P"), pessoas.at(0)}});
    };
    const qint64 maior = db::scalar(tx, QStringLiteral("SELECT MAX(MATRICULA) FROM FUNCIONARIO")).toInt();
    // Code 0 puts a person without a bond in front of the codes the bonds use, and those above the
    // highest put others behind. The exporter thus meets persons it must pass over at the start,
    // in the middle and at the end of the sequence.
    novaPessoa(0, QStringLiteral("ANTES DE TODOS"));
    novaPessoa(maior + 1, QStringLiteral("SEM VINCULO"));
    // The one new person who gets a bond, between two who do not. The name begins with AAA, so the
    // bond that stood second by registration has to move to the top of a list ordered by name.
    novaPessoa(maior + 2, QStringLiteral("AAA PESSOA NOVA"));
    novaPessoa(maior + 3, QStringLiteral("DEPOIS DE TODOS"));
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = :P WHERE MATRICULA = :M"),
               {{QStringLiteral("P"), maior + 2}, {QStringLiteral("M"), matriculas.at(1)}});
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = NULL WHERE MATRICULA = :M"),
               {{QStringLiteral("M"), matriculas.at(2)}});
    // Differs from the null above: here a code is present but leads nowhere. A search that stops
    // at the nearest person would hand this bond somebody else's data.
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = -5 WHERE MATRICULA = :M"),
               {{QStringLiteral("M"), matriculas.at(3)}});

    QList<QByteArray> esperadas;
    db::Query juncao(tx, QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME FROM VINCULOS_FUNCIONARIO VF "
                                        "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                                        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                        "JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.CD_NATURALIDADE "
                                        "WHERE VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = '2024' "
                                        "AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)) "
                                        "ORDER BY FUNC.NOME, VF.MATRICULA"));
    juncao.execute();
    while (juncao.next())
        esperadas << (juncao.value(0).toString() + u'|' + juncao.value(1).toString()).toLatin1();
    juncao.close();
    // The two bonds without a person drop out of the join. The moved one stays and comes first,
    // which the next check makes certain before the file is compared.
    ASSERT_EQ(esperadas.size(), matriculas.size() - 2);
    ASSERT_EQ(esperadas.first(), (matriculas.at(1) + QStringLiteral("|AAA PESSOA NOVA")).toLatin1());

    semEComProgresso(QStringLiteral("Funcionários"), [&](bool comProgresso, const QList<QByteArray>& linhas, int) {
        QList<QByteArray> vistas;
        int mestresSemPessoa = 0;
        for (const QByteArray& l : linhas) {
            const QList<QByteArray> c = l.split('|');
            if (c.at(0) == "K050")
                vistas << c.at(3) + '|' + c.at(7);
            // Counts master lines, not bonds, so one for each of the two is expected. The master
            // does not depend on finding the person.
            if (c.at(0) == "K250" && (c.contains(matriculas.at(2).toLatin1()) || c.contains(matriculas.at(3).toLatin1())))
                ++mestresSemPessoa;
        }
        EXPECT_EQ(vistas, esperadas) << (comProgresso ? "with progress" : "without progress");
        EXPECT_EQ(mestresSemPessoa, 2);
    });
}

TEST_F(PortalComFolha, CargosOrgaosEUnidadesDeCadaLinhaDoVinculo)
{
    // Three copies of a bond's row of the month, which come together, given two posts, organs
    // and budget units no other row has, the second copy's only on it (A, B, A): the posts',
    // organs' and units' lists name both, whatever the order the rows are read in.
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_FALSE(matriculas.isEmpty());
    // Looks for the first two codes of a table that no pay row uses, in whatever month. Such a
    // code can get into the file only through the rows this test changes. The list is shorter than
    // two when the entity has fewer to spare.
    const auto livres = [&](const char* tabela, const char* coluna) {
        QList<qint64> r;
        db::Query q(tx, QStringLiteral("SELECT FIRST 2 T.CODIGO FROM %1 T WHERE NOT EXISTS (SELECT 1 FROM FOLHA F "
                                       "WHERE F.%2 = T.CODIGO) ORDER BY T.CODIGO")
                            .arg(QLatin1String(tabela), QLatin1String(coluna)));
        q.execute();
        while (q.next())
            r << q.value(0).toInt();
        return r;
    };
    const QList<qint64> cargosLivres = livres("CARGOS", "CD_CARGO"), orgaosLivres = livres("ORGAO", "CD_ORGAO"),
                        unidadesLivres = livres("UNID_ORC", "CD_UNID_ORC");
    // Two free posts are required, as without them the test would have nothing to show. Organs and
    // units are not held to this: if there are not two free ones, the rows keep what they have.
    ASSERT_EQ(cargosLivres.size(), 2);
    // Three more rows of the bond, copies of its first (which keeps its post and structure).
    const QString colunas = QStringLiteral(
        "DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, "
        "QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
        "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO");
    for (int i = 0; i < 3; ++i)
        tx.execute(QStringLiteral("INSERT INTO FOLHA (%1) SELECT %1 FROM FOLHA WHERE CODIGO = (SELECT MIN(CODIGO) "
                                  "FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = '2024' AND MES_REF = '05' "
                                  "AND TIPOFOLHA = 'N')")
                       .arg(colunas),
                   {{QStringLiteral("M"), matriculas.at(0)}});
    QList<qint64> linhas;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = '2024' "
                                       "AND MES_REF = '05' AND TIPOFOLHA = 'N' ORDER BY CODIGO"));
        q.bind(QStringLiteral("M"), matriculas.at(0));
        q.execute();
        while (q.next())
            linhas << q.value(0).toInt();
    }
    ASSERT_GE(linhas.size(), 4);
    for (int i = 0; i < linhas.size(); ++i) {
        // Gives the value for row i: nothing for the first, which keeps its own, then the two free
        // codes in turn, so rows 1, 2 and 3 get A, B and A. A null is turned back into the row's
        // present value by the COALESCE in the statement.
        const auto um = [&](const QList<qint64>& livres) {
            return livres.size() == 2 && i > 0 ? db::Value(livres.at((i - 1) % 2)) : db::Value();
        };
        tx.execute(QStringLiteral("UPDATE FOLHA SET CD_CARGO = COALESCE(:C, CD_CARGO), CD_ORGAO = COALESCE(:O, CD_ORGAO), "
                                  "CD_UNID_ORC = COALESCE(:U, CD_UNID_ORC) WHERE CODIGO = :L"),
                   {{QStringLiteral("C"), um(cargosLivres)}, {QStringLiteral("O"), um(orgaosLivres)},
                    {QStringLiteral("U"), um(unidadesLivres)}, {QStringLiteral("L"), linhas.at(i)}});
    }
    // What the filter's rows name, as the database gives it.
    const auto codigos = [&](const char* coluna) {
        // The codes come from the filter's rows after the change, so the expectation holds for the
        // whole month and not just for the bond that was altered. As a set it ignores order and
        // repetition.
        QSet<QByteArray> r;
        db::Query q(tx, QStringLiteral("SELECT DISTINCT F.%1 FROM FOLHA F WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' "
                                       "AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)")
                            .arg(QLatin1String(coluna)));
        q.execute();
        while (q.next())
            r << q.value(0).toString().toLatin1();
        return r;
    };
    const QSet<QByteArray> cargos = codigos("CD_CARGO"), orgaos = codigos("CD_ORGAO"), unidades = codigos("CD_UNID_ORC");
    // Makes sure that both free posts are really in the filter's rows; otherwise file and database
    // could agree without the case having been tried.
    for (const qint64 c : cargosLivres)
        ASSERT_TRUE(cargos.contains(QByteArray::number(c)));

    semEComProgresso(QStringLiteral("Cargos"), [&](bool comProgresso, const QList<QByteArray>& linhas, int) {
        QSet<QByteArray> k070, k100, k110;
        for (const QByteArray& l : linhas) {
            const QList<QByteArray> c = l.split('|');
            if (c.at(0) == "K070")
                k070 << c.at(1);
            else if (c.at(0) == "K100")
                k100 << c.at(2);
            else if (c.at(0) == "K110")
                k110 << c.at(1);
        }
        EXPECT_EQ(k070, cargos) << (comProgresso ? "with progress" : "without progress");
        EXPECT_EQ(k100, orgaos);
        EXPECT_EQ(k110, unidades);
    });
}

TEST_F(PortalComFolha, DependentesDosVinculosDoFiltroUmaVezCada)
{
    // A person holding two bonds of the filter, with two dependants of one name (other birth
    // dates) and one more; the person of a bond outside the filter with one of their own.
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, IIF(VF.MATRICULA IN (SELECT F.MATRICULA FROM "
                                   "FOLHA F WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' "
                                   "AND F.VINCULO IN (1, 2)), 1, 0) FROM VINCULOS_FUNCIONARIO VF ORDER BY VF.MATRICULA"));
    q.execute();
    QStringList noFiltro;
    qint64 pessoa = 0;
    while (q.next())
        if (q.value(2).toInt() == 1) {
            noFiltro << q.value(0).toString();
            // Keeps the person of the first bond that is in the filter. The flag in the third
            // column is 1 for such bonds and 0 for others, and the query's order makes it the
            // lowest registration.
            if (!pessoa)
                pessoa = q.value(1).toInt();
        }
    q.close();
    ASSERT_GE(noFiltro.size(), 3);
    // The person now has two bonds in the payroll. Listing the dependants bond by bond would write
    // them twice, and three lines are expected, not six.
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = :P WHERE MATRICULA = :M"),
               {{QStringLiteral("P"), db::Value(pessoa)}, {QStringLiteral("M"), db::Value(noFiltro.at(1))}});
    // The last bond leaves the filter (its pay rows go), and with it its person.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M"), {{QStringLiteral("M"), db::Value(noFiltro.last())}});
    // Finds the last bond's person only if no other bond of that person is still paid. In that
    // case the statement returns no row, the code reads as 0 and the next line stops the test,
    // since the person would still belong to the filter.
    const qint64 fora = db::scalar(tx, QStringLiteral("SELECT VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF WHERE "
                                                      "VF.MATRICULA = '%1' AND NOT EXISTS (SELECT 1 FROM "
                                                      "VINCULOS_FUNCIONARIO V2 JOIN FOLHA F ON F.MATRICULA = V2.MATRICULA "
                                                      "WHERE V2.CD_FUNCIONA = VF.CD_FUNCIONA AND F.VINCULO IN (1, 2))")
                                           .arg(noFiltro.last()))
                              .toInt();
    ASSERT_NE(fora, 0);
    ASSERT_NE(fora, pessoa);
    const QString cpf = db::scalar(tx, QStringLiteral("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = %1").arg(pessoa)).toString();
    tx.execute("DELETE FROM DEPENDENTES");
    // Inserted in neither the order of names nor that of dates. The file is expected to sort by
    // name and then by birth date: ANA of 2010, ANA of 2012, BRUNO. CARLA belongs to the person
    // who left the filter and must not appear.
    for (const auto& [dono, nome, nascimento] : {std::tuple {pessoa, "BRUNO", "2011-03-04"}, {pessoa, "ANA", "2012-01-01"},
                                                 {pessoa, "ANA", "2010-01-01"}, {fora, "CARLA", "2009-09-09"}})
        tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
                                  "VALUES (:P, :N, 'FILHO', :D, 'S', 'S')"),
                   {{QStringLiteral("P"), db::Value(dono)}, {QStringLiteral("N"), db::Value(QString::fromLatin1(nome))},
                    {QStringLiteral("D"), db::Value(QDate::fromString(QLatin1String(nascimento), Qt::ISODate))}});

    const QByteArray c = cpf.toLatin1();
    const QList<QByteArray> esperadas {"K051|ANA|01/01/2010|" + c, "K051|ANA|01/01/2012|" + c, "K051|BRUNO|04/03/2011|" + c};
    semEComProgresso(QStringLiteral("Dependentes"), [&](bool comProgresso, const QList<QByteArray>& linhas, int total) {
        QList<QByteArray> vistas;
        for (const QByteArray& l : linhas)
            if (l.startsWith("K051|"))
                vistas << l;
        EXPECT_EQ(vistas, esperadas) << (comProgresso ? "with progress" : "without progress");
        // Three and not four or six: the total leaves out the dependant of the person outside the
        // filter and counts those of the two bonds once.
        if (comProgresso)
            EXPECT_EQ(total, 3);
    });
}

TEST_F(PortalComFolha, MestresEItensNaOrdemDoBancoEDependentesDeQuemNaoTemVinculo)
{
    // Amounts on every row; the rows of the first bond of the filter paid again by the other
    // organ (two masters for it); the person of the last bond of the filter left without a bond
    // (its bond and every later one moved to the first person), its pay rows still naming
    // it, with an income-tax dependant.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + CD_PROVENTO, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    // Used in every query of the test by pasting, so each of them has to call the pay table F.
    const QString filtro = QStringLiteral("F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)");
    const QString primeira = db::scalar(tx, QStringLiteral("SELECT MIN(F.MATRICULA) FROM FOLHA F WHERE ") + filtro).toString();
    tx.execute(QStringLiteral(
                   "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
                   "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP) "
                   "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
                   "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, 3 - CD_ORGAO, "
                   "3 - CD_ORGAO, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP "
                   "FROM FOLHA F WHERE F.MATRICULA = :M AND ")
                   + filtro,
               {{QStringLiteral("M"), primeira}});
    // The person with the highest code among those paid. That choice lets one update take the
    // bonds of this person, and of any later one, away.
    const qint64 pessoa = db::scalar(tx, QStringLiteral("SELECT MAX(F.CD_FUNCIONA) FROM FOLHA F WHERE ") + filtro).toInt();
    const QString semVinculo
        = db::scalar(tx, QStringLiteral("SELECT MIN(F.MATRICULA) FROM FOLHA F WHERE F.CD_FUNCIONA = %1 AND ").arg(pessoa)
                             + filtro)
              .toString();
    // The pay rows are not touched and still name the person. The dependants for the income tax
    // therefore have to be found through the pay row's person, as the bond now points to someone
    // else.
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = (SELECT MIN(CD_FUNCIONA) FROM "
                              "VINCULOS_FUNCIONARIO) WHERE CD_FUNCIONA >= %1")
                   .arg(pessoa));
    ASSERT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA >= %1").arg(pessoa))
                  .toInt(),
              0);
    tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
                              "VALUES (%1, 'FILHO', 'Filho', DATE '2015-01-01', 'S', 'N')")
                   .arg(pessoa));
    int dependentesIr = 0;
    // The expected number is asked of the tax calculation itself, for the same month and year, so
    // the test does not repeat the rules on who counts. It has to be above zero, or a master that
    // found no dependants would pass.
    calculation::CargaImpostos(tx).dependentesPorPessoa(
        pessoa, [&](std::int64_t, const std::vector<calculation::DependenteImposto>& deps) {
            dependentesIr = calculation::NumDepend(deps, QStringLiteral("05"), QStringLiteral("2024"), QStringLiteral("S"));
        });
    ASSERT_GT(dependentesIr, 0);

    // The database's order: the masters by registration, person and organ; the items by
    // organ, registration, the event's category and flags, the row's kind and the event.
    QStringList mestres, itens;
    {
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.CD_ORGAO FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON "
                                       "VF.MATRICULA = F.MATRICULA WHERE ")
                            + filtro + QStringLiteral(" GROUP BY F.MATRICULA, F.CD_FUNCIONA, F.CD_ORGAO ORDER BY 1, F.CD_FUNCIONA, 2"));
        q.execute();
        while (q.next())
            mestres << q.value(0).toString() + u'|' + q.value(1).toString();
    }
    {
        // Rows whose amount is not positive are left out, as they give no item. The kind decides
        // which of the two amount columns is looked at, credit for 'P' and debit otherwise.
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.CD_ORGAO, F.CD_PROVENTO FROM FOLHA F JOIN PROVENTOS P ON "
                                       "P.CODIGO = F.CD_PROVENTO WHERE ")
                            + filtro
                            + QStringLiteral(" AND IIF(F.TIPOPROV = 'P', F.VL_TOTAL_PRO, F.VL_TOTAL_DSP) > 0 ORDER BY "
                                             "F.CD_ORGAO, F.MATRICULA, P.CPROV, P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO"));
        q.execute();
        while (q.next())
            itens << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    }
    // The copied rows must really have produced a second group, or the order by organ within one
    // registration would go untested.
    ASSERT_EQ(std::count_if(mestres.cbegin(), mestres.cend(), [&](const QString& m) { return m.startsWith(primeira + u'|'); }),
              2);

    const OpcoesPortal o = opcoes(QStringLiteral("ordem.txt"));
    exportarPortal(tx, o);
    QStringList vistosMestres, vistosItens;
    QString depIr;
    for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
        // Positions in the lines: a master has the organ in field 4, the registration in 7 and the
        // income-tax dependants in 19; an item has the organ in 3, the registration in 4 and the
        // event in 6. The texts are put together in the same order as those from the queries.
        const QStringList c = QString::fromLatin1(l).split(u'|');
        if (l.startsWith("K250|")) {
            vistosMestres << c.at(7) + u'|' + c.at(4);
            if (c.at(7) == semVinculo)
                depIr = c.at(19);
        }
        if (l.startsWith("K300|"))
            vistosItens << c.at(4) + u'|' + c.at(3) + u'|' + c.at(6);
    }
    EXPECT_EQ(vistosMestres, mestres);
    EXPECT_EQ(vistosItens, itens);
    EXPECT_EQ(depIr, QString::number(dependentesIr));
}

TEST_F(PortalComFolha, OMesmoArquivoComAsOrdensEmArquivosTemporarios)
{
    // Amounts on every row; the first bond's rows also under registrations that have no bond,
    // ordered before, between and after the bonds' (no master for them, as a join with the
    // bonds leaves them out; their items stay); a row of the second bond under another post
    // (another group, but the same organ and competence: still one master); dependants of two
    // persons, one of them twice.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + CD_PROVENTO, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 2);
    // The letter makes the middle one sort directly behind the first bond, before the second.
    // Together the three test a merge of pay rows and bonds at the start, between two matches and
    // at the end.
    const QStringList semVinculo {QStringLiteral("0000000"), matriculas.first() + u'A', QStringLiteral("9999999")};
    for (const QString& m : semVinculo)
        copiarLinhas(matriculas.first(), m);
    tx.execute(QStringLiteral(
                   "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, (SELECT MIN(C.CODIGO) FROM CARGOS C "
                   "WHERE C.CODIGO <> F.CD_CARGO), VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP FROM FOLHA F WHERE F.MATRICULA = :M"),
               {{QStringLiteral("M"), db::Value(matriculas.at(1))}});
    tx.execute("DELETE FROM DEPENDENTES");
    // The two entries of ANA for the first person have the same birth date and count as one, while
    // the same name under another person is a line of its own. That makes three lines, or two if
    // the first and the last bond belong to one person.
    for (const auto& [dono, nome] : {std::pair {pessoas.first(), "BRUNO"}, {pessoas.first(), "ANA"},
                                     {pessoas.first(), "ANA"}, {pessoas.last(), "ANA"}})
        tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
                                  "VALUES (:P, :N, 'FILHO', DATE '2012-01-01', 'S', 'S')"),
                   {{QStringLiteral("P"), db::Value(dono)},
                    {QStringLiteral("N"), db::Value(QString::fromLatin1(nome))}});

    // The transaction has changed rows of its own: the run reads them itself.
    OpcoesPortal o = opcoes(QStringLiteral("normal.txt"));
    const std::uint64_t antes = db::readsAheadStarted();
    exportarPortal(tx, o);
    // Another connection would not see rows that are still uncommitted, so no read may be started
    // ahead. The counter has to stand still, in contrast to the six reads expected after a commit
    // in the test above.
    EXPECT_EQ(db::readsAheadStarted(), antes);
    const QByteArray normal = lerArquivo(o.caminho);
    QStringList mestres;
    int dependentes = 0, itensSemVinculo = 0;
    for (const QByteArray& l : normal.split('\n')) {
        const QString matricula = QString::fromLatin1(l).section(u'|', 7, 7);
        if (l.startsWith("K250|"))
            mestres << matricula;
        if (l.startsWith("K300|") && semVinculo.contains(QString::fromLatin1(l).section(u'|', 4, 4)))
            ++itensSemVinculo;
        if (l.startsWith("K051|"))
            ++dependentes;
    }
    // Compares the whole list: the registrations without a bond give no master, and the second
    // bond appears once in spite of its rows under two posts.
    EXPECT_EQ(mestres, matriculas);
    // The same registrations do have items, so the two records treat a missing bond differently.
    EXPECT_GT(itensSemVinculo, 0);
    EXPECT_EQ(dependentes, pessoas.first() == pessoas.last() ? 2 : 3);

    // Every record in a run of its own: the runs merged give the same file.
    o.caminho = QDir(pasta.path()).filePath(QStringLiteral("pouca.txt"));
    o.memoriaDasOrdens = 1;
    exportarPortal(tx, o);
    EXPECT_EQ(lerArquivo(o.caminho), normal);
}

// The sectors of a registration's rows outside the filter's (another payroll type) are listed
// when the registration is the filter's, not when it is not, whether the marks are kept in
// memory or in temporary files.
TEST_F(PortalComFolha, SetoresDeLinhasForaDoFiltroSoDeMatriculaDoFiltro)
{
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_FALSE(matriculas.isEmpty());
    QList<qint64> livres;
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 2 T.CODIGO FROM SETOR T WHERE NOT EXISTS (SELECT 1 FROM FOLHA F "
                                       "WHERE F.CD_SETOR = T.CODIGO) ORDER BY T.CODIGO"));
        q.execute();
        while (q.next())
            livres << q.value(0).toInt();
    }
    ASSERT_EQ(livres.size(), 2);
    // Registration, payroll type and sector are left out here because the insert supplies them
    // itself. The rest comes from one May row of the first bond, so the two new rows differ from
    // each other in registration and sector alone.
    const QString colunas = QStringLiteral(
        "DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, "
        "BASE_CALCULO, ACAO, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
        "VINCULO");
    // A row of the payroll "F" in a sector no row has: under the first bond's registration, and
    // under one no row of the filter has.
    const std::pair<QString, qint64> linhas[] = {{matriculas.first(), livres.at(0)},
                                                 {QStringLiteral("9999999"), livres.at(1)}};
    for (const auto& [matricula, setor] : linhas)
        tx.execute(QStringLiteral("INSERT INTO FOLHA (%1, MATRICULA, TIPOFOLHA, CD_SETOR) SELECT %1, :N, 'F', :S "
                                  "FROM FOLHA WHERE CODIGO = (SELECT MIN(CODIGO) FROM FOLHA WHERE MATRICULA = :M "
                                  "AND ANO_REF = '2024' AND MES_REF = '05')")
                       .arg(colunas),
                   {{QStringLiteral("N"), db::Value(matricula)}, {QStringLiteral("S"), db::Value(setor)},
                    {QStringLiteral("M"), db::Value(matriculas.first())}});
    for (const qsizetype memoria : {qsizetype(0), qsizetype(1)}) {
        OpcoesPortal o = opcoes(QStringLiteral("setores.txt"));
        o.memoriaDasOrdens = memoria;
        exportarPortal(tx, o);
        QSet<qint64> setores;
        for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
            const QList<QByteArray> c = l.split('|');
            // Field 3 of K120 is the sector's code, behind the organ and the unit. The test for
            // the size also skips the empty piece at the end of the file.
            if (c.size() > 3 && c[0] == "K120")
                setores << c[3].toLongLong();
        }
        EXPECT_TRUE(setores.contains(livres.at(0))) << memoria;
        EXPECT_FALSE(setores.contains(livres.at(1))) << memoria;
    }
}

TEST_F(PortalComFolha, EstruturaNumerada)
{
    // Numbers of the structure in place of its codes; one budget unit without a number.
    tx.execute("UPDATE ORGAO SET NUM_ORGAO = '7' || CODIGO");
    // Unit 1 is the case worth watching. In the sectors' list the missing number makes the joined
    // texts null as well, so both fields are empty; in the masters it counts as an empty text and
    // the organ's 7 and code carry on. Organ 71 with such a unit gives "71||" in one record and
    // "71|71|71S3" in the other for sector 3.
    tx.execute("UPDATE UNID_ORC SET NUM_UO = IIF(CODIGO = 1, NULL, 'U' || CODIGO)");
    tx.execute("UPDATE SETOR SET NUM_SETOR = 'S' || CODIGO");
    const QString doMes = QStringLiteral(
        "FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
        "JOIN UNID_ORC UO ON UO.CODIGO = F.CD_UNID_ORC WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' ");
    // The sectors as the database joins and orders them ("||" null when a part is).
    QStringList setores;
    db::Query q(tx, QStringLiteral("SELECT DISTINCT F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, S.NOME, O.NUM_ORGAO, "
                                   "O.NUM_ORGAO || UO.NUM_UO, O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR ")
                        + doMes
                        + QStringLiteral("AND F.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE ANO_REF = '2024' "
                                         "AND MES_REF = '05' AND TIPOFOLHA = 'N' AND VINCULO IN (1, 2))"));
    q.execute();
    // A null reads as an empty text here, which gives the same empty fields the file is expected
    // to have.
    while (q.next())
        setores << QStringList {QStringLiteral("K120"), q.value(4).toString(), q.value(5).toString(),
                                q.value(6).toString(), q.value(3).toString()}
                       .join(u'|');
    q.close();
    // The masters' numbers: the organ's, then the unit's and the sector's appended.
    QSet<QString> mestres;
    db::Query m(tx, QStringLiteral("SELECT DISTINCT O.NUM_ORGAO, O.NUM_ORGAO || COALESCE(UO.NUM_UO, ''), "
                                   "O.NUM_ORGAO || COALESCE(UO.NUM_UO, '') || COALESCE(S.NUM_SETOR, '') ")
                        + doMes + QStringLiteral("AND F.TIPOFOLHA = 'N' AND F.VINCULO IN (1, 2)"));
    m.execute();
    while (m.next())
        mestres << QStringList {m.value(0).toString(), m.value(1).toString(), m.value(2).toString()}.join(u'|');
    m.close();
    // The contrast is tested only if some sector really hangs on the unit without a number, so its
    // presence is checked before the export.
    ASSERT_TRUE(std::any_of(setores.cbegin(), setores.cend(), [](const QString& l) { return l.startsWith("K120|71||"); }));

    OpcoesPortal o = opcoes(QStringLiteral("numerado.txt"));
    o.numerado = true;
    exportarPortal(tx, o);
    QStringList k120;
    QSet<QString> k250;
    for (QByteArray l : lerArquivo(o.caminho).split('\n')) {
        l.chop(1);
        if (l.startsWith("K120|"))
            k120 << QString::fromLatin1(l);
        // Takes fields 4 to 6 together, the organ, the unit and the sector. Several masters may
        // share them, which is why these are compared as a set while the sectors are compared as a
        // list.
        if (l.startsWith("K250|"))
            k250 << QString::fromLatin1(l).section(u'|', 4, 6);
    }
    EXPECT_EQ(k120, setores);
    EXPECT_EQ(k250, mestres);
}

TEST_F(PortalComFolha, HistoricosDoAno)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100.50, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (1, 'GERAL', NULL)");
    // The history files reach a bond through its post's career, as the joins spelled out in
    // HistoricosNaOrdemEComAsSomasDoBanco show; a post without one would leave its bonds out.
    tx.execute("UPDATE CARGOS SET CD_CARREIRA = 1");
    // A thirteenth-only competence of an own-scheme bond: listed with 0.00.
    const QString proprio = db::scalar(tx, "SELECT MIN(F.MATRICULA) FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                                           "WHERE V.REG_PREV = '2'").toString();
    ASSERT_FALSE(proprio.isEmpty());
    // Moves a copy of the salary row to November, payroll 'D', with a credit of 500. Since the
    // bond has no other row in that month, its November entry shows what becomes of a month that
    // has a thirteenth and nothing else.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) "
               "SELECT DAT_GERAR, ANO_REF, '11', USUARIO, CD_FUNCIONA, MATRICULA, 14, 'DS', 'P', OPERACAO, FIXO, 1, 0, "
               "ACAO, 'D', 'F', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO, 500 FROM FOLHA WHERE MATRICULA = :M AND CPROV = 'SB'",
               {{QStringLiteral("M"), proprio}});
    const qint64 bonds = db::scalar(tx, "SELECT COUNT(DISTINCT F.MATRICULA) FROM FOLHA F JOIN VINCULOS V ON "
                                        "V.CODIGO = F.VINCULO WHERE V.REG_PREV = '2'").toInt();
    siprev::Opcoes o;
    o.ano = QStringLiteral("2024");
    o.mes = QStringLiteral("05");
    o.pasta = pasta.path();
    const QByteArray fin = lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricosFinanceiros, o));
    // The blank after the name belongs to the search: it keeps closing tags from being counted
    // and, with them, a doubled result. One element for each own-scheme bond is expected.
    EXPECT_EQ(fin.count("<historicosFinanceiros "), bonds);
    // Selected by May, its children cover the year: May and the thirteenth-only November.
    const int inicio = fin.indexOf("matricula=\"" + proprio.toLatin1() + "\"");
    ASSERT_GE(inicio, 0);
    // Cuts out the piece from the bond's registration to its closing tag, so the checks that
    // follow cannot be met by another bond's months.
    const QByteArray bloco = fin.mid(inicio, fin.indexOf("</historicosFinanceiros>", inicio) - inicio);
    EXPECT_EQ(bloco.count("<dadosHistoricoFinanceiro "), 2);
    // The 500 credited in payroll 'D' adds nothing to the three amounts, and the payroll date is
    // the first day of the month. The entry is nevertheless there, so a month is listed as soon as
    // it has a row of whatever kind.
    EXPECT_TRUE(bloco.contains("anoContribuicao=\"2024\" mesContribuicao=\"11\" compoeMediaBeneficio=\"1\" "
                               "decimoTerceiroSalario=\"0\" folhaPagamento=\"20241101\" remuneracaoBruta=\"0.00\" "
                               "remuneracaoCargo=\"0.00\" remuneracaoContrib=\"0.00\""))
        << bloco.constData();
    EXPECT_TRUE(bloco.contains("mesContribuicao=\"05\"")) << bloco.constData();
    EXPECT_TRUE(bloco.contains("<historicoFuncionalRpps situacaoFuncional=\"1\"/>"));

    const QByteArray fun = lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricoFuncional, o));
    // Bonds with no functional situation are left out, as "14" is.
    const qint64 comSituacao = db::scalar(tx, "SELECT COUNT(DISTINCT F.MATRICULA) FROM FOLHA F JOIN VINCULOS V ON "
                                              "V.CODIGO = F.VINCULO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = "
                                              "F.MATRICULA WHERE V.REG_PREV = '2' AND F.MES_REF = '05' "
                                              "AND VF.SITUACAO_FUNCIONAL <> '14'").toInt();
    // In SQL a comparison with null is not true, so the query's "<> '14'" leaves out bonds without
    // a situation as well as those with 14. The month is limited to May, the one chosen in the
    // options.
    EXPECT_EQ(fun.count("<vinculosFuncionaisRpps "), comSituacao);
}

// The history files put their lines in the database's order of names (accented and
// small letters after capitals, equal names by CPF) and add up a month's pay rows that
// are stored apart, as the grouped statement over the registers does.
TEST_F(PortalComFolha, HistoricosNaOrdemEComAsSomasDoBanco)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100.50 + CD_FUNCIONA, NULL), "
               "VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (1, 'GERAL', NULL)");
    tx.execute("UPDATE CARGOS SET CD_CARREIRA = 1");
    // Both arrays are read by position. The two MARIAs get CPFs that begin with 9 and 4, so the
    // one stored later must come first, and the row number added at the end keeps the CPFs apart.
    const char* nomes[] = {"ÁLVARO", "ana", "ZE", "MARIA", "MARIA", "ANA"};
    const char* cpfs[] = {"1", "2", "3", "9", "4", "5"};
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO ORDER BY MATRICULA"));
        q.execute();
        for (int i = 0; q.next(); ++i)
            tx.execute("UPDATE FUNCIONARIO SET NOME = :N, CPF = :C WHERE MATRICULA = :M",
                       {{QStringLiteral("N"), QString::fromUtf8(nomes[i % 6])},
                        {QStringLiteral("C"), QString::fromLatin1(cpfs[i % 6]) + QString::number(i)},
                        {QStringLiteral("M"), q.value(0)}});
    }
    // Every bond's May rows again, stored after all others: a normal row that counts and a
    // thirteenth's row that does not, both of the groups read before.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) "
               "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
               "OPERACAO, FIXO, 1, 0, ACAO, T.TIPO, 'F', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
               "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, 7.25 FROM FOLHA "
               "CROSS JOIN (SELECT 'N' TIPO FROM RDB$DATABASE UNION ALL SELECT 'D' FROM RDB$DATABASE) T "
               "WHERE ANO_REF = '2024' AND MES_REF = '05' AND CPROV = 'SB'");
    // Splits the events into two groups by even and odd codes, so that the sum over the
    // pension-contribution events and the sum over all of a month's rows can come out different.
    tx.execute("UPDATE PROVENTOS SET AC_PMSS = IIF(MOD(CODIGO, 2) = 0, 'S', 'N')");

    // The joins a pay row must pass to be in the files. Both queries below use the same text, one
    // to get the bonds in order and one to limit the sums to them, so they cannot disagree about
    // who is included. It begins with a blank because it is pasted behind a column list.
    const QString grupo = QStringLiteral(
        " FROM FOLHA F JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
        "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN CARREIRA CR ON CR.CODIGO = C.CD_CARREIRA "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "WHERE V.REG_PREV = '2' AND F.ANO_REF = '2024'");
    QStringList ordem;
    {
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA") + grupo
                            + QStringLiteral(" GROUP BY FUNC.NOME, FUNC.CPF, F.MATRICULA ORDER BY FUNC.NOME, FUNC.CPF, F.MATRICULA"));
        q.execute();
        while (q.next())
            ordem << q.value(0).toString();
    }
    ASSERT_GE(ordem.size(), 3);
    QStringList somas;
    {
        // Rows of these payroll types add nothing to the sums, but they still take part in the
        // grouping, so their month appears even if it has no others.
        const QString normal = QStringLiteral("F.TIPOFOLHA NOT IN ('D','A','F','P')");
        // Three sums for a bond and month, in the order of the file's attributes: the credits of
        // pension events, the credits of category 'SB', and the credits less debits of pension
        // events. The outer join keeps rows whose event is not registered.
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.MES_REF, "
                                       "SUM(IIF(%1 AND P.AC_PMSS = 'S', COALESCE(F.VL_TOTAL_PRO, 0), 0)), "
                                       "SUM(IIF(%1 AND F.CPROV = 'SB', COALESCE(F.VL_TOTAL_PRO, 0), 0)), "
                                       "SUM(IIF(%1 AND P.AC_PMSS = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - "
                                       "COALESCE(F.VL_TOTAL_DSP, 0), 0)) FROM FOLHA F "
                                       "LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.ANO_REF = '2024' "
                                       "AND F.MATRICULA IN (SELECT F.MATRICULA")
                            .arg(normal)
                        + grupo + QStringLiteral(") GROUP BY F.MATRICULA, F.MES_REF"));
        q.execute();
        while (q.next())
            somas << q.value(0).toString() + u' ' + q.value(1).toString() + u' '
                    + FuncaoGeral::FormatarValor(q.value(2).toCurrency()) + u' '
                    + FuncaoGeral::FormatarValor(q.value(3).toCurrency()) + u' '
                    + FuncaoGeral::FormatarValor(q.value(4).toCurrency());
    }

    siprev::Opcoes o;
    o.ano = QStringLiteral("2024");
    o.pasta = pasta.path();
    const QString fin = QString::fromLatin1(lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricosFinanceiros, o)));
    QStringList noArquivo, somasNoArquivo;
    // The first piece is dropped because it holds what stands before the first element, the XML
    // header and the entity.
    for (const QString& bloco : fin.split(QStringLiteral("<historicosFinanceiros ")).mid(1)) {
        // Twelve is the length of the text searched for, from the blank to the opening quote, so
        // the position lands on the first character of the value.
        const int i = bloco.indexOf(QStringLiteral(" matricula=\"")) + 12;
        const QString matricula = bloco.mid(i, bloco.indexOf(u'"', i) - i);
        noArquivo << matricula;
        for (const QString& d : bloco.split(QStringLiteral("<dadosHistoricoFinanceiro ")).mid(1)) {
            auto attr = [&](const QString& nome) {
                // Skips the name, the equals sign and the opening quote; the value then runs to
                // the next quote.
                const int a = d.indexOf(nome + QStringLiteral("=\"")) + nome.size() + 2;
                return d.mid(a, d.indexOf(u'"', a) - a);
            };
            somasNoArquivo << matricula + u' ' + attr(QStringLiteral("mesContribuicao")) + u' '
                    + attr(QStringLiteral("remuneracaoBruta")) + u' ' + attr(QStringLiteral("remuneracaoCargo")) + u' '
                    + attr(QStringLiteral("remuneracaoContrib"));
        }
    }
    EXPECT_EQ(noArquivo, ordem);
    // The query for the sums has no order of its own, so both sides are sorted before they are
    // compared. The order of the bonds has been checked on its own just before.
    somas.sort();
    somasNoArquivo.sort();
    EXPECT_EQ(somasNoArquivo, somas);
    EXPECT_TRUE(fin.contains(QStringLiteral("remuneracaoCargo=\"")));

    const QString fun = QString::fromLatin1(lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricoFuncional, o)));
    QStringList funcional;
    // A bond may have several elements in this file. Neighbouring ones are taken as one entry,
    // while a registration that came back after another would be listed again and fail the
    // comparison.
    for (const QString& bloco : fun.split(QStringLiteral("<vinculosFuncionaisRpps matricula=\"")).mid(1))
        if (const QString m = bloco.left(bloco.indexOf(u'"')); funcional.isEmpty() || funcional.back() != m)
            funcional << m;
    QStringList comSituacao;
    // Derived from the bonds' order found above by leaving out those without a countable
    // situation, so both files are held to one and the same order.
    for (const QString& m : ordem)
        if (db::scalar(tx, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M AND SITUACAO_FUNCIONAL <> '14'",
                       {{QStringLiteral("M"), m}}).toInt() > 0)
            comSituacao << m;
    EXPECT_EQ(funcional, comSituacao);

    // The same files with the sorts' records in runs of one or a few, kept in files.
    for (const qsizetype memoria : {qsizetype(1), qsizetype(600)}) {
        SCOPED_TRACE(memoria);
        o.memoriaDasOrdens = memoria;
        EXPECT_EQ(QString::fromLatin1(lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricosFinanceiros, o))), fin);
        EXPECT_EQ(QString::fromLatin1(lerArquivo(siprev::gerar(tx, siprev::Arquivo::HistoricoFuncional, o))), fun);
    }
}

// The masters' income-tax base is the bond's income-tax sum less its deductions, the
// same figure the tax routines give one bond at a time, for bonds of one person and
// of several, with dependants and without.
class PortalComImpostos : public PortalSiprev
{
protected:
    void SetUp() override
    {
        // Both switches are needed before the base SetUp: the pay rows to have something to tax
        // and the tax data that the generator adds on request.
        comLinhas = impostos = true;
        PortalSiprev::SetUp();
    }
    // Amounts on every row (the salary by person) and every event of the month's payroll in
    // the income tax.
    void valoresEEventosDoImposto()
    {
        // The salary grows with the person's code, 3700 for person 1 and 4400 for person 2, so
        // bases that were given to the wrong bond show up as a wrong figure.
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', IIF(CPROV = 'SB', 3000 + 700 * CD_FUNCIONA, 100.50), "
                   "NULL), VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
        tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, IR) "
                   "SELECT DISTINCT '2024', '05', 'N', CD_PROVENTO, 'S' FROM FOLHA WHERE NOT EXISTS (SELECT 1 FROM "
                   "PROVENTOS_HISTORICOS H WHERE H.ANO_REF = '2024' AND H.MES_REF = '05' AND H.TIPOFOLHA = 'N' "
                   "AND H.CD_PROVENTO = FOLHA.CD_PROVENTO)");
        // Comes after the insert that adds the events still missing, so those that were there
        // before are switched on as well. With the whole payroll in the tax, the expected sum can
        // be taken over a bond's rows without looking at events.
        tx.execute("UPDATE PROVENTOS_HISTORICOS SET IR = 'S' WHERE ANO_REF = '2024' AND MES_REF = '05'");
    }
};

TEST_F(PortalComImpostos, BaseDoImpostoDeRendaDosMestres)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', IIF(CPROV = 'SB', 3000 + 700 * CD_FUNCIONA, 100.50), "
               "NULL), VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    // One dependant, for the person of the first bond. The other bonds show the case without, so
    // both ways of arriving at a deduction are compared.
    tx.execute("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
               "SELECT FIRST 1 CD_FUNCIONA, 'FILHO', 'Filho', DATE '2015-01-01', 'S', 'N' FROM VINCULOS_FUNCIONARIO "
               "ORDER BY MATRICULA");
    tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, IR) "
               "SELECT DISTINCT '2024', '05', 'N', CD_PROVENTO, 'S' FROM FOLHA WHERE NOT EXISTS (SELECT 1 FROM "
               "PROVENTOS_HISTORICOS H WHERE H.ANO_REF = '2024' AND H.MES_REF = '05' AND H.TIPOFOLHA = 'N' "
               "AND H.CD_PROVENTO = FOLHA.CD_PROVENTO)");
    tx.execute("UPDATE PROVENTOS_HISTORICOS SET IR = 'S' WHERE ANO_REF = '2024' AND MES_REF = '05'");

    const OpcoesPortal o = opcoes(QStringLiteral("bases.txt"));
    exportarPortal(tx, o);
    calculation::MotorImpostos motor(tx);
    int comBase = 0, comDeducao = 0;
    for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
        if (!l.startsWith("K250|"))
            continue;
        const QList<QByteArray> c = l.split('|');
        const QString matricula = QString::fromLatin1(c.at(7));
        const sys::Currency soma = db::scalar(tx, "SELECT SUM(COALESCE(VL_TOTAL_PRO, 0) - COALESCE(VL_TOTAL_DSP, 0)) "
                                                  "FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' "
                                                  "AND TIPOFOLHA = 'N' AND MATRICULA = :M",
                                              {{QStringLiteral("M"), matricula}})
                                       .toCurrency();
        // The tax calculation is asked about a single bond, whereas the exporter works the
        // deductions out for the whole payroll. The figures of the two have to agree line by line.
        const sys::Currency deducao = motor.DeducoesIRRF({}, matricula, QStringLiteral("05"), QStringLiteral("N"),
                                                         QStringLiteral("2024"));
        // Deductions larger than the income give a base of zero and not a negative one, and the
        // file then shows a plain "0".
        const sys::Currency esperado = std::max(soma - deducao, sys::Currency());
        EXPECT_EQ(QString::fromLatin1(c.at(21)), esperado > sys::Currency() ? portal::valor(esperado) : QStringLiteral("0"))
            << l.constData();
        comBase += esperado > sys::Currency();
        comDeducao += deducao > sys::Currency();
    }
    // Guards against an empty success: at least one master must have a positive base and at least
    // one a deduction, otherwise the comparisons in the loop say little.
    EXPECT_GT(comBase, 0);
    EXPECT_GT(comDeducao, 0);
}

// The masters look a bond's bases up by its trimmed registration: a bond whose registration
// begins with a blank takes the bases of the rows under the registration without it, though
// the database's order puts the two apart; the other bonds keep their own, whether the orders
// hold their records in memory or in temporary files.
TEST_F(PortalComImpostos, BasesPelaMatriculaAparada)
{
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', IIF(CPROV = 'SB', 3000 + 700 * CD_FUNCIONA, 100.50), "
               "NULL), VL_TOTAL_DSP = IIF(TIPOPROV = 'D', 10, NULL)");
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 3);
    // The second bond is taken, so there are others on both sides of it. A leading blank sorts in
    // front of the digits, which moves the bond's rows away from those under the bare
    // registration.
    const QString m = matriculas.at(1), comBranco = u' ' + m;
    // The bond and a copy of its rows under the registration with a leading blank; its rows
    // as they were, with twice the amounts, under the bare one (no bond has it now).
    copiarLinhas(m, comBranco);
    // Has to come after the copy, so that the two registrations have different amounts. If the
    // copy has a salary of 4400.00, the bare one has 8800.00, and the file shows which rows were
    // used.
    tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = 2 * VL_TOTAL_PRO WHERE MATRICULA = :M"),
               {{QStringLiteral("M"), db::Value(m)}});
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET MATRICULA = :N WHERE MATRICULA = :M"),
               {{QStringLiteral("N"), db::Value(comBranco)}, {QStringLiteral("M"), db::Value(m)}});
    // Each registration's salary as its rows of the payroll give it.
    const auto salario = [&](const QString& matricula) {
        return db::scalar(tx, "SELECT MIN(VL_TOTAL_PRO) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' "
                              "AND TIPOFOLHA = 'N' AND CPROV = 'SB' AND MATRICULA = :M",
                          {{QStringLiteral("M"), matricula}})
            .toCurrency();
    };
    // The leading blank counts in the database's comparison, or both calls would find the same
    // rows. This confirms that the two sets of rows are really apart.
    ASSERT_EQ(salario(m), salario(comBranco) * 2);
    for (const qsizetype memoria : {qsizetype(0), qsizetype(1)}) {
        OpcoesPortal o = opcoes(QStringLiteral("aparada.txt"));
        o.memoriaDasOrdens = memoria;
        exportarPortal(tx, o);
        QStringList mestres;
        for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
            if (!l.startsWith("K250|"))
                continue;
            const QList<QByteArray> c = l.split('|');
            const QString matricula = QString::fromLatin1(c.at(7));
            mestres << matricula;
            // For the bond with the blank the trimmed registration leads to the doubled salary;
            // for the others trimming changes nothing and they must show their own.
            EXPECT_EQ(QString::fromLatin1(c.at(25)), portal::valor(salario(matricula.trimmed()))) << l.constData();
        }
        EXPECT_TRUE(mestres.contains(comBranco)) << memoria;
        // No master is added for the rows left under the bare registration, as no bond has it now.
        EXPECT_EQ(mestres.size(), matriculas.size()) << memoria;
    }
}

// The chosen payroll's income-tax deductions go to the bonds whose registration, as stored,
// is one its rows have without surrounding blanks: a bond whose registration begins with a
// blank has none of its own (its rows are the filter's under that registration, and the
// payroll's under the bare one), so its income-tax base is its bases' whole sum.
TEST_F(PortalComImpostos, DeducoesSoDeMatriculaComLinhasNaFolha)
{
    valoresEEventosDoImposto();
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 3);
    const QString m = matriculas.at(1), comBranco = u' ' + m;
    copiarLinhas(m, comBranco);
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET MATRICULA = :N WHERE MATRICULA = :M"),
               {{QStringLiteral("N"), db::Value(comBranco)}, {QStringLiteral("M"), db::Value(m)}});
    const sys::Currency soma = db::scalar(tx, "SELECT SUM(COALESCE(VL_TOTAL_PRO, 0) - COALESCE(VL_TOTAL_DSP, 0)) "
                                              "FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' "
                                              "AND TIPOFOLHA = 'N' AND MATRICULA = :M",
                                          {{QStringLiteral("M"), m}})
                                   .toCurrency();
    // A positive sum is needed because a base is not allowed to fall below zero: with nothing to
    // deduct from, a wrongly applied deduction would go unseen.
    ASSERT_GT(soma, sys::Currency());

    const OpcoesPortal o = opcoes(QStringLiteral("deducoes.txt"));
    exportarPortal(tx, o);
    QByteArrayList basesIr;
    for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
        const QList<QByteArray> c = l.split('|');
        if (c.size() > 21 && c[0] == "K250" && QString::fromLatin1(c[7]) == comBranco)
            basesIr << c[21];
    }
    // A list with one element, so exactly one master is expected for the bond. Its base equals the
    // sum with nothing taken off, although the same person and amounts would earn a deduction
    // under the bare registration.
    EXPECT_EQ(basesIr, QByteArrayList {portal::valor(soma).toLatin1()});
}

// A bond asks whether it is the filter's by its registration without trailing blanks, and for
// its deductions by its registration as stored, and the deductions of every run of rows of a
// registration add up, whether the marks are kept in memory or in temporary files: a bond
// whose stored registration has a trailing blank (its rows without) is still listed, and a
// bond whose rows come in two runs, the second under its registration with a trailing blank,
// has the deductions of both.
TEST_F(PortalComImpostos, MarcasComBrancoFinalEDeVariasCorridas)
{
    valoresEEventosDoImposto();
    const auto [matriculas, pessoas] = vinculosDoMes();
    ASSERT_GE(matriculas.size(), 3);
    const QString listada = matriculas.at(0) + u' ', duasCorridas = matriculas.at(1);
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET MATRICULA = :N WHERE MATRICULA = :M"),
               {{QStringLiteral("N"), db::Value(listada)}, {QStringLiteral("M"), db::Value(matriculas.at(0))}});
    // Without dependants nor debits, the bond's deduction is the simplified discount; a debit
    // of 100.00 of a legal deduction is added to its rows, which are then copied under a
    // registration without bond and, after those, under its own with a trailing blank.
    tx.execute(QStringLiteral("DELETE FROM DEPENDENTES WHERE COD_FUNCIO = :P"), {{QStringLiteral("P"), pessoas.at(1)}});
    // The discount is read before the debits and copies are added. Afterwards the same question
    // would already include them.
    calculation::MotorImpostos motor(tx);
    const sys::Currency desconto = motor.DeducoesIRRF({}, duasCorridas, QStringLiteral("05"), QStringLiteral("N"),
                                                      QStringLiteral("2024"));
    // Leaves room for two debits of 100.00. With a smaller discount the remainder worked out below
    // would not be positive, and the legal deductions could replace it.
    ASSERT_GT(desconto, sys::Currency::fromUnits(200));
    // The select makes one debit for each row the bond has in the payroll. The figures below count
    // on a single one of 100.00 in each run.
    tx.execute(QStringLiteral(
                   "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_DSP) "
                   "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, 'PD', 'D', "
                   "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
                   "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, 100 FROM FOLHA "
                   "WHERE MATRICULA = :M AND ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N'"),
               {{QStringLiteral("M"), db::Value(duasCorridas)}});
    copiarLinhas(duasCorridas, QStringLiteral("9999999"));
    // The order of the copies matters. This one comes last because the database ignores blanks at
    // the end: a copy made after it would pick up both runs. The rows of 9999999 stored in between
    // keep the two runs apart.
    copiarLinhas(duasCorridas, duasCorridas + u' ');
    // The database compares the registrations without trailing blanks: the sum holds both runs.
    const sys::Currency soma = db::scalar(tx, "SELECT SUM(COALESCE(VL_TOTAL_PRO, 0) - COALESCE(VL_TOTAL_DSP, 0)) "
                                              "FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' "
                                              "AND TIPOFOLHA = 'N' AND MATRICULA = :M",
                                          {{QStringLiteral("M"), duasCorridas}})
                                   .toCurrency();
    // Its deduction: the discount less both runs' debits.
    const sys::Currency deducao = desconto - sys::Currency::fromUnits(200);
    for (const qsizetype memoria : {qsizetype(0), qsizetype(1)}) {
        OpcoesPortal o = opcoes(QStringLiteral("marcas.txt"));
        o.memoriaDasOrdens = memoria;
        exportarPortal(tx, o);
        QStringList empregados;
        QByteArrayList basesIr;
        for (const QByteArray& l : lerArquivo(o.caminho).split('\n')) {
            const QList<QByteArray> c = l.split('|');
            if (c.size() > 3 && c[0] == "K050")
                empregados << QString::fromLatin1(c[3]);
            if (c.size() > 21 && c[0] == "K250" && QString::fromLatin1(c[7]) == duasCorridas)
                basesIr << c[21];
        }
        // The line carries the registration as stored, blank included, although the bond was
        // matched with rows that lack it.
        EXPECT_TRUE(empregados.contains(listada)) << memoria;
        EXPECT_EQ(basesIr, QByteArrayList {portal::valor(soma - deducao).toLatin1()}) << memoria;
    }
}

TEST_F(PortalSiprev, PortalQueNaoSeCompletaNaoDeixaArquivo)
{
    OpcoesPortal o = opcoes(QStringLiteral("falha.txt"));
    // Stands in for the last step, in which the finished file gets its final name. It reports a
    // failure after all the content has been written, the moment when most would be left behind.
    o.renomear = [](const QString&, const QString&, QString* erro) {
        *erro = QStringLiteral("disco cheio");
        return false;
    };
    EXPECT_ANY_THROW(exportarPortal(tx, o));
    // The folder has to be empty, so neither the file under its final name nor the one written
    // before it may remain.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PortalSiprev, OrgaosCarreirasEEnte)
{
    tx.execute("UPDATE ORGAO SET NOME = 'SAÚDE' WHERE CODIGO = 1");
    tx.execute("UPDATE ENTIDADE SET SIAFI = '1234'");
    siprev::Opcoes o;
    o.pasta = pasta.path();
    const QString org = siprev::gerar(tx, siprev::Arquivo::Orgaos, o);
    EXPECT_EQ(QFileInfo(org).fileName(), u"Orgaos.xml");
    // The start of each file in this test: declaration, root element and the entity with its two
    // codes. It is used again below, so a change in the header shows up in all of the comparisons.
    const QByteArray cabeca = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                              "<ns2:siprev xmlns:ns2=\"http://www.dataprev.gov.br/siprev\">\r\n"
                              "  <ente siafi=\"1234\" cnpj=\"12345678000190\"/>\r\n";
    auto orgao = [](const char* nome) {
        return QByteArray("  <orgaos erroImportacao=\"\" operacao=\"I\">\r\n"
                          "    <dadosOrgao cnpj=\"\" dddTelefone=\"\" email=\"\" esfera=\"3\" fax=\"\" gestora=\"0\" "
                          "naturezaJuridica=\"1\" nome=\"")
            + nome + "\" poder=\"1\" razaoSocial=\"\" sigla=\"\" site=\"\" telefone=\"\"/>\r\n  </orgaos>\r\n";
    };
    // The accent is gone: SAÚDE is written SAUDE. The code of the organ is not in the file, just
    // its name.
    EXPECT_EQ(lerArquivo(org), cabeca + orgao("SAUDE") + orgao("SECRETARIA 2") + "</ns2:siprev>\r\n");

    // A career without organ is written for every organ; one with an organ once.
    tx.execute("DELETE FROM CARREIRA");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (7, 'MAGISTÉRIO', 2)");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (8, 'GERAL', NULL)");
    const QByteArray car = lerArquivo(siprev::gerar(tx, siprev::Arquivo::Carreiras, o));
    auto carreira = [](const char* nome, const char* origem, const char* orgao) {
        return QByteArray("  <carreiras operacao=\"I\">\r\n    <dadosCarreira dataCriacao=\"\" dataExtincao=\"\" nome=\"")
            + nome + "\" codigoOrigem=\"" + origem + "\">\r\n      <orgao nome=\"" + orgao
            + "\" poder=\"1\"/>\r\n    </dadosCarreira>\r\n  </carreiras>\r\n";
    };
    // The origin code joins the organ and the career, so career 8 becomes 1.8 and 2.8. Career 7,
    // with an organ, comes before both.
    EXPECT_EQ(car, cabeca + carreira("MAGISTERIO", "2.7", "SECRETARIA 2") + carreira("GERAL", "1.8", "SAUDE")
                       + carreira("GERAL", "2.8", "SECRETARIA 2") + "</ns2:siprev>\r\n");

    // With nothing to write, `ente` stands alone.
    tx.execute("DELETE FROM CARREIRA");
    EXPECT_EQ(lerArquivo(siprev::gerar(tx, siprev::Arquivo::Carreiras, o)), cabeca + "</ns2:siprev>\r\n");
}

TEST_F(PortalSiprev, ServidoresDependentesECargos)
{
    // Two persons share a CPF: A holds the own-scheme bond the filter names, B an older bond.
    db::Query b(tx, QStringLiteral("SELECT FIRST 2 VF.MATRICULA, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF "
                                   "ORDER BY VF.MATRICULA"));
    b.execute();
    QStringList mats, pessoas;
    while (b.next()) {
        mats << b.value(0).toString();
        pessoas << b.value(1).toString();
    }
    ASSERT_EQ(mats.size(), 2);
    // The two bonds must belong to different persons, as the test is about choosing between two
    // entries of one CPF.
    ASSERT_NE(pessoas[0], pessoas[1]);
    auto exec = [&](const QString& sql, std::initializer_list<std::pair<const char*, QString>> ps) {
        db::Query q(tx, sql);
        for (const auto& [n, v] : ps)
            q.bind(n, v);
        q.executeUpdate();
    };
    exec(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'S', DAT_ADMISS = '2010-05-01', "
                        "VINCULO = (SELECT FIRST 1 CODIGO FROM VINCULOS WHERE REG_PREV = '2') WHERE MATRICULA = :M"),
         {{"M", mats[0]}});
    exec(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2001-01-01' WHERE MATRICULA = :M"),
         {{"M", mats[1]}});
    exec(QStringLiteral("UPDATE FUNCIONARIO SET CPF = '123.456.789-09', NOME = 'OUTRA PESSOA' WHERE MATRICULA = :P"),
         {{"P", pessoas[0]}});
    exec(QStringLiteral(
             "UPDATE FUNCIONARIO SET CPF = '123.456.789-09', NOME = 'JOSÉ D''ÁVILA', MAE = 'MARIA & CIA', PAI = NULL, "
             "DATANASC = '1980-02-29', GRAU_INSTRUCAO = '07 - Médio', ESTADO_CIVIL = 'Viúvo', NACIONALIDADE = '10 - Brasileiro', "
             "SEXO = 'M', DATA_EMISS_CTPS = NULL, CTPS = '12.345', SERIE_CTPS = '0012', PIS_PASEP = '12056789-01', "
             "RG = '2.345.678 SSP', T_ELEITOR = '0123 4567 8901', ZONA_ELEITORAL = '012', SECAO_ELEITORAL = '034', "
             "BAIRRO = 'CENTRO', CEP = '60000-000', COMPLEMENTO = 'APTO 1', RUA = 'RUA DA CONCEIÇÃO', NRUA = '12' "
             "WHERE MATRICULA = :P"),
         {{"P", pessoas[1]}});

    siprev::Opcoes o;
    o.pasta = pasta.path();
    // Limits the files to the first bond. What is written for the servant still comes from the
    // other person, whose bond is the older one of the same CPF.
    o.basico.matricula = mats[0];
    const QByteArray cabeca = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                              "<ns2:siprev xmlns:ns2=\"http://www.dataprev.gov.br/siprev\">\r\n"
                              "  <ente siafi=\"\" cnpj=\"12345678000190\"/>\r\n";
    const QByteArray fim = "</ns2:siprev>\r\n";
    // The values are converted on the way: accents go, the ampersand is escaped, punctuation
    // leaves the CPF, the work card, the NIT and the RG, and descriptions become codes, such as 7
    // for "07 - Médio" and 3 for "Viúvo". The postal code keeps its hyphen and the series its
    // zeros.
    EXPECT_EQ(lerArquivo(siprev::gerar(tx, siprev::Arquivo::Servidores, o)),
              cabeca + "  <servidores operacao=\"I\">\r\n"
                       "    <dadosPessoais dataFalecimento=\"\" dataNascimento=\"1980-02-29\" escolaridade=\"7\" "
                       "estadoCivil=\"3\" nacionalidade=\"76\" nome=\"JOSE D'AVILA\" nomeMae=\"MARIA &amp; CIA\" nomePai=\"\" "
                       "sexo=\"M\"/>\r\n"
                       "    <documentos numeroCPF=\"12345678909\" numeroCTPS=\"12345\" numeroNIT=\"1205678901\" "
                       "numeroRG=\"2345678\" numeroTituloEleitor=\"012345678901\" secaoTituloEleitor=\"034\" "
                       "serieCTPS=\"0012\" zonaTituloEleitor=\"012\"/>\r\n"
                       "    <endereco bairro=\"CENTRO\" cep=\"60000-000\" complemento=\"APTO 1\" "
                       "logradouro=\"RUA DA CONCEICAO\" numero=\"12\"/>\r\n"
                       "  </servidores>\r\n" + fim);

    // The dependants of A's active own-scheme bond: a spouse, and a kind outside the table.
    tx.execute("DELETE FROM DEPENDENTES");
    exec(QStringLiteral("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                        "VALUES (1, :P, 'ANA LÚCIA', 'ESPOSA', '1982-07-01', '03', 'S', 'N')"),
         {{"P", pessoas[0]}});
    exec(QStringLiteral("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                        "VALUES (2, :P, 'PEDRO', 'OUTRO', '2015-01-02', '13', 'N', 'S')"),
         {{"P", pessoas[0]}});
    exec(QStringLiteral("UPDATE FUNCIONARIO SET MAE = 'JOANA', PIS_PASEP = '12345678901', RG = '99 88', "
                        "DATANASC = '1979-12-31', SEXO = 'F' WHERE MATRICULA = :P"),
         {{"P", pessoas[0]}});
    // Here the servant is the person of the filtered bond, OUTRA PESSOA, and not the one with the
    // older bond. The CPF and the RG also stay as stored, with their punctuation, unlike in the
    // servants' file.
    auto dependente = [](const char* tipo, const char* nome, const char* nasc) {
        return QByteArray("  <dependentes operacao=\"I\">\r\n    <dependencias") + tipo
            + ">\r\n      <servidorVinculo nome=\"OUTRA PESSOA\" numeroCPF=\"123.456.789-09\" numeroNIT=\"12345678901\" "
              "numeroRG=\"99 88\" dataNascimento=\"1979-12-31\" nomeMae=\"JOANA\"/>\r\n    </dependencias>\r\n"
              "    <dadosPessoais nome=\"" + nome + "\" dataNascimento=\"" + nasc
            + "\" nacionalidade=\"\" naturalidade=\"\" sexo=\"F\" nomeMae=\"DEFINIR\" nomePai=\"\"/>\r\n"
              "  </dependentes>\r\n";
    };
    // Kind 03 is written as type 1. Kind 13 has no counterpart, and then the whole attribute is
    // missing, not just its value; the dependant is still listed.
    EXPECT_EQ(lerArquivo(siprev::gerar(tx, siprev::Arquivo::Dependentes, o)),
              cabeca + dependente(" tipoDependencia=\"1\"", "ANA LUCIA", "1982-07-01")
                  + dependente("", "PEDRO", "2015-01-02") + fim);

    // Posts: of a career with an organ once; of a career without one, once per organ with the
    // other attribute order; a post of no career is not written.
    tx.execute("UPDATE CARGOS SET CD_CARREIRA = NULL");
    // The posts have just been detached from their careers, so the old careers can go and the two
    // new ones are the only ones left. Posts other than 1 and 2 remain without a career and
    // thereby stay out of the file.
    tx.execute("DELETE FROM CARREIRA");
    tx.execute("UPDATE ORGAO SET NOME = 'SAÚDE' WHERE CODIGO = 1");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (7, 'MAGISTÉRIO', 2)");
    tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (8, 'GERAL', NULL)");
    tx.execute("UPDATE CARGOS SET CD_CARREIRA = 7, NOME = 'PROFESSOR', CARGO_ACUMULACAO = '3' WHERE CODIGO = 1");
    tx.execute("UPDATE CARGOS SET CD_CARREIRA = 8, NOME = 'MÉDICO', CARGO_ACUMULACAO = NULL WHERE CODIGO = 2");
    auto cargoComOrgao = [](const char* acum, const char* cont, const char* nome, const char* cod, const char* carreira,
                            const char* orgao) {
        return QByteArray("  <cargos operacao=\"I\">\r\n    <dadosCargo cargoAcumulacao=\"") + acum
            + "\" contagemEspecial=\"" + cont + "\" tecnicoCientifico=\"0\" nome=\"" + nome + "\" codigoOrigem=\"" + cod
            + "\">\r\n      <carreira nome=\"" + carreira + "\">\r\n        <orgao nome=\"" + orgao
            + "\" poder=\"1\"/>\r\n      </carreira>\r\n    </dadosCargo>\r\n  </cargos>\r\n";
    };
    auto cargoSemOrgao = [](const char* acum, const char* cont, const char* nome, const char* cod, const char* carreira,
                            const char* orgao) {
        return QByteArray("  <cargos operacao=\"I\">\r\n    <dadosCargo cargoAcumulacao=\"") + acum
            + "\" contagemEspecial=\"" + cont + "\" nome=\"" + nome + "\" codigoOrigem=\"" + cod
            + "\" tecnicoCientifico=\"0\">\r\n      <carreira nome=\"" + carreira + "\">\r\n        <orgao nome=\"" + orgao
            + "\" poder=\"1\"/>\r\n      </carreira>\r\n    </dadosCargo>\r\n  </cargos>\r\n";
    };
    // PROFESSOR keeps the accumulation code 3 from the register, while the missing one of MÉDICO
    // becomes 1. In the order of the attributes, tecnicoCientifico stands before the name in the
    // first form and after the origin code in the second.
    EXPECT_EQ(lerArquivo(siprev::gerar(tx, siprev::Arquivo::Cargos, o)),
              cabeca + cargoComOrgao("3", "2", "PROFESSOR", "1", "MAGISTERIO", "SECRETARIA 2")
                  + cargoSemOrgao("1", "1", "MEDICO", "2", "GERAL", "SAUDE")
                  + cargoSemOrgao("1", "1", "MEDICO", "2", "GERAL", "SECRETARIA 2") + fim);
}

TEST_F(PortalSiprev, ArquivoQueNaoSePodeGravarENomeado)
{
    siprev::Opcoes o;
    // A folder that does not exist makes the opening of the file fail, without depending on access
    // rights or a full disk.
    o.pasta = QDir(pasta.path()).filePath(QStringLiteral("nao-existe"));
    try {
        siprev::gerar(tx, siprev::Arquivo::Orgaos, o);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the file, so that a user who writes several of them knows which
        // one failed. An exception of another type is not caught here and fails the test as well.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Orgaos.xml")));
    }
}

TEST(SiprevRegras, Periodos)
{
    struct Linha { const char* matricula; const char* ano; const char* mes; const char* orgao; const char* abre; };
    const QDate admissao(2020, 3, 15);
    const Linha linhas[] = {
        {"1", "2023", "01", "SAUDE", "2020-03-15"},  // the bond's first row: its admission
        {"1", "2023", "01", "EDUCACAO", ""},          // same month: nothing
        {"1", "2023", "02", "EDUCACAO", "2023-02-01"},// other month and organ
        {"1", "2023", "03", "EDUCACAO", ""},          // same organ
        {"1", "2024", "02", "SAUDE", ""},             // same month number a year later
        {"1", "2024", "04", "SAUDE", ""},             // organ of the last period? no: SAUDE differs from EDUCACAO
        {"2", "2024", "04", "SAUDE", "2020-03-15"},   // another bond
    };
    // One object sees the rows in order, because the answer for a row depends on those before it.
    // A row is measured against the last period that was opened, not against the row just above.
    siprev::CortePeriodos corte;
    // The sixth row opens a period: month 04 differs from 02 and SAUDE from EDUCACAO.
    const char* esperados[] = {"2020-03-15", "", "2023-02-01", "", "", "2024-04-01", "2020-03-15"};
    // Row 3 opens a period, as both its month, 02 after 01, and its organ have changed. Row 4
    // changes the month alone. Row 5 changes the organ, but its month is again 02, with the year
    // ignored. Row 6 differs from period 02 EDUCACAO in both and opens one on 1 April 2024.
    for (std::size_t i = 0; i < std::size(linhas); ++i) {
        const Linha& l = linhas[i];
        const auto p = corte.linha(QLatin1String(l.matricula), admissao, QLatin1String(l.ano), QLatin1String(l.mes),
                                   QLatin1String(l.orgao));
        EXPECT_EQ(p ? siprev::data(*p) : QString(), QLatin1String(esperados[i])) << i;
    }
    siprev::CortePeriodos semData;
    // A separate object, so nothing of the earlier bonds is remembered. The first row opens at the
    // admission date, and a missing date comes out as 1899-12-30, the zero day also seen in the
    // portal's file.
    EXPECT_EQ(siprev::data(*semData.linha("9", QDate(), "2024", "01", "X")), u"1899-12-30");
}

TEST(SiprevRegras, Tabelas)
{
    // The zero in front makes no difference: "1" and "01" both give 3. Codes without a
    // counterpart, the empty text and letters give no value at all, which lets the caller leave
    // the attribute out.
    const std::pair<const char*, std::optional<const char*>> tipos[] = {{"01", "3"}, {"1", "3"}, {"02", "5"},
        {"03", "1"}, {"04", "2"}, {"05", "4"}, {"06", "6"}, {"09", "9"}, {"10", "10"}, {"12", "12"}, {"99", "99"},
        {"13", std::nullopt}, {"", std::nullopt}, {"AB", std::nullopt}};
    for (const auto& [tipo, esperado] : tipos) {
        const auto r = siprev::tipoDependencia(QLatin1String(tipo));
        EXPECT_EQ(r.has_value(), esperado.has_value()) << tipo;
        if (r && esperado)
            EXPECT_EQ(*r, QLatin1String(*esperado)) << tipo;
    }
    // The number at the start is what counts, without its leading zero; the description behind it
    // is ignored. Both "00" and an absent value become 99.
    EXPECT_EQ(siprev::escolaridade(QStringLiteral("07 - Ensino Médio")), u"7");
    EXPECT_EQ(siprev::escolaridade(QStringLiteral("11")), u"11");
    EXPECT_EQ(siprev::escolaridade(QStringLiteral("00")), u"99");
    EXPECT_EQ(siprev::escolaridade(QString()), u"99");
    EXPECT_EQ(siprev::estadoCivil(QStringLiteral("Casado")).value_or("-"), u"2");
    // A single letter is understood as well as the written word. An unknown letter and an absent
    // value give no result, and value_or turns a missing one into "-" so that the comparison fails
    // plainly.
    EXPECT_EQ(siprev::estadoCivil(QStringLiteral("E")).value_or("-"), u"6");
    EXPECT_FALSE(siprev::estadoCivil(QStringLiteral("X")).has_value());
    EXPECT_FALSE(siprev::estadoCivil(QString()).has_value());
    // The folder is taken from the path of a file, whose own name is dropped. The second argument
    // is used when there is no path yet.
    EXPECT_EQ(siprev::pastaArquivos(QStringLiteral("/tmp/a/x.xml"), QStringLiteral("/raiz")), u"/tmp/a");
    EXPECT_EQ(siprev::pastaArquivos(QString(), QStringLiteral("/raiz")), u"/raiz");
}

} // namespace
