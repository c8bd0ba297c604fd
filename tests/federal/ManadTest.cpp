/*
 * Checks the MANAD file on two levels: single records formatted from filled structures, and whole
 * files generated from a small synthetic payroll. For the latter, the fixture prepares six bonds
 * in two organs, a test pays them row by row, runs the generation and compares the complete file.
 * The opening and closing records are built by shared helpers, so a test spells out just the K
 * lines between them and the counts they lead to. These counts recur in the block totals, the 9900
 * lines and the final total, so adding one K line to an expectation means raising its count and
 * the total as well.
 */
#include "federal/ManadGeracao.h"
#include "federal/ManadRegistros.h"

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace manad_test {

using sys::Currency;
namespace manad = federal::manad;

// Takes a well-formed literal with a decimal point, as the parse result is dereferenced directly.
Currency M(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

TEST(ManadRegistros, ValoresEConversoes)
{
    // Amounts go out with a decimal comma, no thousands mark and no trailing zeros, rounded to two
    // places: 1234.567 gives 1234,57 and 0.005 gives 0,01.
    struct Valor { const char* v; const char* texto; };
    for (const Valor& k : {Valor{"1234.5", "1234,5"}, Valor{"1500", "1500"}, Valor{"0.25", "0,25"}, Valor{"0", "0"},
                           Valor{"1234.567", "1234,57"}, Valor{"0.005", "0,01"}, Valor{"-10", "-10"},
                           Valor{"-0.5", "-0,5"}, Valor{"1234.50", "1234,5"}})
        EXPECT_EQ(manad::valor(M(k.v)), QString::fromLatin1(k.texto)) << k.v;

    struct Mapa { const char* de; const char* vinculo; const char* ato; const char* folha; };
    // The same code is fed to three mappings. A code without a match gives 9 for bond and
    // appointment, and nothing for the payroll. Blanks count: "V" followed by two blanks is bond
    // 6, a bare "V" falls to 9.
    for (const Mapa& k : {Mapa{"J", "3", "9", ""}, Mapa{"M", "5", "9", ""}, Mapa{"S", "5", "9", ""},
                          Mapa{"L", "7", "9", ""}, Mapa{"H", "9", "9", ""}, Mapa{"V  ", "6", "9", ""},
                          Mapa{"V", "9", "9", ""}, Mapa{"", "9", "9", ""}, Mapa{"A", "9", "1", ""},
                          Mapa{"D", "9", "2", "2"}, Mapa{"P", "9", "3", ""}, Mapa{"C", "9", "4", "4"},
                          Mapa{"N", "9", "9", "1"}, Mapa{"O", "9", "9", "4"}}) {
        EXPECT_EQ(manad::indicadorVinculo(k.de), QString::fromLatin1(k.vinculo)) << k.de;
        EXPECT_EQ(manad::tipoAtoNomeacao(k.de), QString::fromLatin1(k.ato)) << k.de;
        EXPECT_EQ(manad::indicadorFolha(k.de), QString::fromLatin1(k.folha)) << k.de;
    }

    // Fields left unset stay empty but keep their bars, so the positions of the later fields do
    // not move.
    manad::Reg0000 r0;
    r0.dtaIni = QDate(2010, 1, 1);
    r0.dtaFim = QDate(2010, 12, 31);
    EXPECT_EQ(manad::reg0000(r0), QStringLiteral("0000") + QString(12, u'|') + QStringLiteral("01012010|31122010|||"));

    manad::Reg0050 c;
    // The bar would split the field and is replaced by a blank; with the blanks around it three
    // remain, as they are not merged.
    c.nome = QStringLiteral("JOSE | CONTADOR");
    c.dtaIni = QDate(2010, 1, 1);
    EXPECT_EQ(manad::reg0050(c), QStringLiteral("0050|JOSE   CONTADOR||||01012010") + QString(12, u'|'));

    // A missing birth date and a rejected dismissal date are both written as 30121899, not left
    // empty. The two codes go through the mappings tested above: "V" with its blanks gives 6, "P"
    // gives 3.
    manad::RegK050 k;
    k.cnpj = QStringLiteral("11222333000181");
    k.dtaIncAlt = QDate(2011, 1, 1);
    k.codRegTrab = QStringLiteral("0000001");
    k.dtaAdm = QDate(2010, 3, 1);
    k.dtaDemiss = QDate(2010, 2, 1);   // before the admission: not written
    k.trServPublico = QStringLiteral("V  ");
    k.tipoExped = QStringLiteral("P");
    EXPECT_EQ(manad::regK050(k),
              QStringLiteral("K050|11222333000181|01012011|0000001|||||30121899|01032010||6|3||30121899"));

    // Payroll code D is written as 2. Unlike texts, the numeric fields left unset come out as 0.
    manad::RegK250 m;
    m.codTipoTcm = QStringLiteral("D");
    m.dataPag = QDate(2011, 1, 29);
    m.basePs = M("1500.20");
    EXPECT_EQ(manad::regK250(m), QStringLiteral("K250||2||||29012011||||0|0|0|1500,2"));
}

TEST(ManadRegistros, DataDePagamento)
{
    struct Caso { int ano; int mes; QDate pagamento; };
    // The rule runs from the month's last day: a Sunday or Monday goes back to the Saturday
    // before, while the Thursday and the Saturday here stay. The February row holds the last day,
    // 28, and the comparison puts the expected 26 in its place.
    for (const Caso& k : {Caso{2011, 1, QDate(2011, 1, 29)},    // Monday 31
                          Caso{2011, 7, QDate(2011, 7, 30)},    // Sunday 31
                          Caso{2011, 4, QDate(2011, 4, 30)},    // Saturday 30
                          Caso{2011, 2, QDate(2011, 2, 28)},    // Monday 28 -> Saturday 26
                          Caso{2011, 3, QDate(2011, 3, 31)}})   // Thursday
        EXPECT_EQ(federal::dataPagamentoManad(k.ano, k.mes),
                  k.mes == 2 ? QDate(2011, 2, 26) : k.pagamento) << k.mes;
}

// Six bonds in two organs; bonds 1 and 2 of the general regime reported to SEFIP, the
// others of the own scheme (never declared); no dependants.
class ManadGeracao : public ::testing::Test
{
protected:
    // Declared in the order of use, so that destruction runs backwards: transaction, attachment,
    // database.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir pasta;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        // No payroll lines are generated with the entity, so a test that pays nobody has an empty
        // period, and the other tests know each row that exists.
        entidade::Parametros p;
        p.vinculos = 6;
        p.orgaos = 2;
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        tx.execute("DELETE FROM DEPENDENTES");
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', RAZAO_SOCIAL = 'PREFEITURA TESTE', "
                   "COD_IBGE = '2304400'");
        // The state in record 0000 comes from this table, while registration, name and town code
        // come from ENTIDADE above.
        tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
        tx.execute("UPDATE ORGAO SET NOME = 'ORGAO ' || CODIGO");
        // Bond type 1 becomes the type that is declared and all others the own scheme; the next
        // update of VINCULOS_FUNCIONARIO then puts bonds 1 and 2 in type 1 and the rest in type 2.
        tx.execute("UPDATE VINCULOS SET REG_PREV = '1', INFSEFIP = 'S', CATEGORIA = 1 WHERE CODIGO = 1");
        tx.execute("UPDATE VINCULOS SET REG_PREV = '2' WHERE CODIGO <> 1");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = IIF(MATRICULA IN ('0000001', '0000002'), 1, 2), "
                   "DAT_ADMISS = '2010-03-01', DATA_DESLIG = NULL, AGENT_NOCIV = '00'");
        // Numbers derived from the person make the expected lines predictable: person 1 gets CPF
        // 12345678901 and PIS 10000000001. The digit in the name disappears in the file, leaving
        // SERVIDOR.
        tx.execute("UPDATE FUNCIONARIO SET CPF = '123456789' || LPAD(MATRICULA, 2, '0'), "
                   "PIS_PASEP = '100000' || LPAD(MATRICULA, 5, '0'), NOME = 'SERVIDOR ' || MATRICULA, "
                   "DATANASC = '1980-02-03'");
        tx.execute("UPDATE CARGOS SET CBO = '411005', NOME = 'AGENTE'");
        // Events 1 and 14 form the bases for INSS and income tax; event 7 is a discount outside
        // both. The last two fields of the K300 lines reflect this: 1 for salary, 2 for the
        // thirteenth, 3 for event 7.
        tx.execute("UPDATE PROVENTOS SET INSS = 'S', IR = 'S' WHERE CODIGO IN (1, 14)");
        tx.execute("UPDATE PROVENTOS SET INSS = 'N', IR = 'N', CPROV = 'IN', NOME = 'INSS' WHERE CODIGO = 7");
        tx.execute("UPDATE PROVENTOS SET NOME = 'SALARIO' WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET NOME = 'DECIMO' WHERE CODIGO = 14");
        tx.commitRetaining();
    }

    // Inserts one payroll row. The organ is an argument and not taken from the bond, which allows
    // one bond to be paid in two organs; the remaining placement columns are copied from the bond,
    // so an unknown bond inserts nothing.
    void pagar(int vinculo, const char* ano, const char* mes, const char* tipoFolha, const char* tipoDecimo,
               int orgao, int evento, const char* tipoProv, const char* valor)
    {
        const Currency v = M(valor);
        // P puts the value in the earnings column, any other type in the discounts; the opposite
        // column gets zero.
        const bool credito = QByteArray(tipoProv) == "P";
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, :ANO, :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, 'SB', :TP, "
                   "'+', 'M', 1, 0, 'C', :TF, :TD, '1', :ORG, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"ANO", ano}, {"MES", mes}, {"E", evento}, {"TP", tipoProv}, {"TF", tipoFolha}, {"TD", tipoDecimo},
                    {"ORG", orgao}, {"PRO", credito ? v : Currency()}, {"DSP", credito ? Currency() : v},
                    {"MAT", entidade::Perfil::matricula(vinculo)}});
    }

    // The period is the one thing that varies between tests; the other values reappear in the
    // lines built by abertura(), so the two must be changed together.
    federal::ParametrosManad parametros(QDate inicio, QDate fim)
    {
        federal::ParametrosManad p;
        p.inicio = inicio;
        p.fim = fim;
        p.finalidade = QStringLiteral("62");
        p.contabilista.nome = QStringLiteral("JOSE");
        p.contabilista.crc = QStringLiteral("CE-1");
        p.contabilista.dtaIni = QDate(2010, 1, 1);
        p.empresaTecnica.nome = QStringLiteral("FIRMA");
        p.empresaTecnica.dtaIniServ = QDate(2010, 1, 1);
        p.empresaTecnica.dtaFimServ = QDate(2011, 12, 31);
        p.caminho = pasta.filePath(QStringLiteral("manad.txt"));
        return p;
    }

    QStringList lerLinhas()
    {
        QFile f(pasta.filePath(QStringLiteral("manad.txt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must end with a line break. The split then leaves one empty string at the end,
        // which is removed so that the list size equals the number of lines.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        linhas.removeLast();
        return linhas;
    }

    // Builds the closing lines from the counts of the K records. The total is passed in rather
    // than computed, so each test states it independently: 8 opening lines, the K lines and 26
    // closing ones.
    static QStringList fechamento(int k050, int k100, int k150, int k250, int k300, int total)
    {
        // The 2 stands for K001 and for K990 itself, which both belong to the block.
        QStringList l = {QStringLiteral("K990|%1").arg(2 + k050 + k100 + k150 + k250 + k300), "L001|1", "L990|2",
                         "9001|0"};
        // Each record type has its line even when its count is zero, which makes 20 lines of type
        // 9900. Together with 9001, 9990 and 9999 they give the 23 written in 9990.
        const std::pair<const char*, int> n[] = {
            {"0000", 1}, {"0001", 1}, {"I001", 1}, {"I990", 1}, {"0050", 1}, {"0100", 1}, {"0990", 1},
            {"K001", 1}, {"K050", k050}, {"K100", k100}, {"K150", k150}, {"K250", k250}, {"K300", k300},
            {"K990", 1}, {"L001", 1}, {"L990", 1}, {"9001", 1}, {"9900", 20}, {"9990", 1}, {"9999", 1}};
        for (const auto& [t, q] : n)
            l << QStringLiteral("9900|%1|%2").arg(QString::fromLatin1(t)).arg(q);
        l << "9990|23" << QStringLiteral("9999|%1").arg(total);
        return l;
    }

    static QStringList abertura(const char* ini, const char* fim)
    {
        // Here too the block totals include themselves: 0990 counts 0000, 0001, 0050, 0100 and
        // 0990, and I990 counts I001 and I990.
        return {QStringLiteral("0000|PREFEITURA TESTE|11222333000181||||PI||2304400|||0|%1|%2|003|62|2")
                    .arg(QString::fromLatin1(ini), QString::fromLatin1(fim)),
                "0001|0", QStringLiteral("0050|JOSE|||CE-1|01012010") + QString(12, u'|'),
                "0100|FIRMA||01012010|31122011|||||", "0990|5", "I001|1", "I990|2", "K001|0"};
    }
};

TEST_F(ManadGeracao, PeriodoSemFolhaTemOsOrgaosEContagensZero)
{
    // The organs are listed even though nobody was paid in the period, hence 8 + 2 + 26 = 36
    // lines.
    const federal::ResultadoManad r = federal::gerarManad(tx, parametros(QDate(2010, 1, 1), QDate(2010, 12, 31)));
    QStringList esperado = abertura("01012010", "31122010");
    esperado << "K100|01012010|1|11222333000181|ORGAO 1|" << "K100|01012010|2|11222333000181|ORGAO 2|";
    esperado << fechamento(0, 2, 0, 0, 0, 36);
    EXPECT_EQ(lerLinhas(), esperado);
    EXPECT_EQ(r.linhas, 36);
}

// The state of record 0000 is the configuration's; without one nothing is made, not even an
// earlier file replaced.
TEST_F(ManadGeracao, SemUfNaConfiguracaoRecusaSemGerar)
{
    {
        // The inner scope closes the file, so its content is on disk before the generation is
        // tried.
        QFile anterior(pasta.filePath(QStringLiteral("manad.txt")));
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    // A state made of blanks must be refused just like an empty one.
    for (const char* uf : {"''", "'  '"}) {
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET UF = %1").arg(QLatin1String(uf)));
        try {
            federal::gerarManad(tx, parametros(QDate(2010, 1, 1), QDate(2010, 12, 31)));
            // Reached when no exception came; without it the test would pass over a generation
            // that went through.
            ADD_FAILURE() << "gerado sem UF " << uf;
        } catch (const federal::ErroManad& e) {
            EXPECT_EQ(e.message(), federal::kMsgManadSemUf);
        }
        QFile f(pasta.filePath(QStringLiteral("manad.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anterior"));
        // Hidden files are counted too, so a temporary file left in the folder by the refused run
        // would fail the test.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(ManadGeracao, VinculoEmDoisOrgaosEDecimoFinal)
{
    // Bond 1 in January 2011 (31st a Monday): organ 1 salary 1,000.00 and INSS 100.00,
    // organ 2 salary 500.25. Bond 2: the final thirteenth in July (31st a Sunday).
    // Bond 3 (own scheme) and an advance payroll of bond 1 are never declared.
    pagar(1, "2011", "01", "N", "N", 1, 1, "P", "1000");
    pagar(1, "2011", "01", "N", "N", 1, 7, "D", "100");
    pagar(1, "2011", "01", "N", "N", 2, 1, "P", "500.25");
    // If this advance were taken in, the base of bond 1 in organ 1 would be 1,300 instead of the
    // expected 1,000.
    pagar(1, "2011", "01", "A", "N", 1, 1, "P", "300");
    pagar(2, "2011", "07", "D", "F", 2, 14, "P", "800");
    pagar(3, "2011", "01", "N", "N", 1, 1, "P", "999");
    // A worker's name as every government file writes it (nomePessoaArquivo).
    tx.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
               "WHERE MATRICULA = '0000001')",
               {{"N", QStringLiteral("Servidor 1 D'Ávila-Íñigo")}});
    tx.commitRetaining();
    federal::ResultadoManad r = federal::gerarManad(tx, parametros(QDate(2011, 1, 1), QDate(2011, 7, 31)));

    // The bases in K250 are not reduced by the INSS discount, and each organ has its own line. The
    // thirteenth has period 132011 but is paid on 30 July, from the month of its payroll row. K300
    // follows another order than K250: the thirteenth comes first there and last in K250.
    QStringList esperado = abertura("01012011", "31072011");
    esperado << "K050|11222333000181|01012011|0000001|12345678901|10000000001|1|SERVIDOR DAVILA INIGO|03021980|01032010||9|9||30121899"
             << "K050|11222333000181|01012011|0000002|12345678902|10000000002|1|SERVIDOR|03021980|01032010||9|9||30121899"
             << "K100|01012011|1|11222333000181|ORGAO 1|" << "K100|01012011|2|11222333000181|ORGAO 2|"
             << "K150|11222333000181|01012011|1|SALARIO" << "K150|11222333000181|01012011|7|INSS"
             << "K150|11222333000181|01012011|14|DECIMO"
             << "K250|11222333000181|1|1|0000001|012011|29012011|411005|00|AGENTE|0|0|1000|1000"
             << "K250|11222333000181|1|2|0000001|012011|29012011|411005|00|AGENTE|0|0|500,25|500,25"
             << "K250|11222333000181|2|2|0000002|132011|30072011|411005|00|AGENTE|0|0|800|800"
             << "K300|11222333000181|2|2|0000002|132011|14|800|P|2|2"
             << "K300|11222333000181|1|1|0000001|012011|7|100|D|3|3"
             << "K300|11222333000181|1|1|0000001|012011|1|1000|P|1|1"
             << "K300|11222333000181|1|2|0000001|012011|1|500,25|P|1|1";
    // 14 K lines between the opening and the closing: 8 + 14 + 26 = 48.
    esperado << fechamento(2, 2, 3, 3, 4, 48);
    EXPECT_EQ(lerLinhas(), esperado);
    EXPECT_EQ(r.k250, 3);

    // A failure to put the file in place leaves the earlier file whole.
    federal::ParametrosManad p = parametros(QDate(2010, 1, 1), QDate(2010, 12, 31));
    // Replaces the final renaming by one that fails and supplies an error text. The run uses 2010,
    // whose file would have 36 lines, so the 48 found afterwards show that the earlier file is
    // still there.
    p.renomear = [](const QString&, const QString&, QString* e) {
        *e = QStringLiteral("sem espaço");
        return false;
    };
    EXPECT_THROW(federal::gerarManad(tx, p), textfile::Error);
    EXPECT_EQ(lerLinhas().size(), 48);
    // A missing path is refused as a MANAD error, whereas the failed renaming above surfaced as a
    // text file error.
    p.caminho.clear();
    EXPECT_THROW(federal::gerarManad(tx, p), federal::ErroManad);
}

TEST_F(ManadGeracao, MestresPessoaAPessoaComDependentesEVinculoDeDuasPessoas)
{
    // Bond 1 in January: 1,000.00 under its person and 200.00 under bond 2's person (one
    // master, the first person's; the bases of both rows). Bond 2 in March: 700.00 and 50.00
    // of another post (one master, the first post's; the bases of both). Dependants: bond 1's
    // person one counted for both, bond 2's one for income tax and one for the family
    // allowance, bond 3's person (no master) one.
    const auto pessoa = [](int vinculo) {
        // Returns a subselect as text, to be placed inside other statements wherever the person
        // code of a bond is needed.
        return QStringLiteral("(SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '%1')")
            .arg(entidade::Perfil::matricula(vinculo));
    };
    // Unlike the payroll rows, a dependant hangs on the person and not on the bond, so the bond is
    // translated first.
    const auto dependente = [&](int vinculo, const char* nasc, const char* irrf, const char* sf) {
        tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, DEP_SF) "
                                  "VALUES (%1, 'DEP', 'FILHO', :N, :I, :S)")
                       .arg(pessoa(vinculo)),
                   {{"N", QDate::fromString(QString::fromLatin1(nasc), Qt::ISODate)}, {"I", irrf}, {"S", sf}});
    };
    // The last two arguments mark income tax and family allowance. Bond 1 reaches 1 and 1 through
    // one dependant, bond 2 through two different ones, so counting dependants without looking at
    // the marks would give 2 for bond 2.
    dependente(1, "2005-06-01", "S", "S");
    dependente(2, "1990-01-01", "S", "N");
    dependente(2, "2006-01-01", "N", "S");
    dependente(3, "2006-01-01", "S", "S");
    pagar(1, "2011", "01", "N", "N", 1, 1, "P", "1000");
    pagar(1, "2011", "01", "N", "N", 1, 1, "P", "200");
    // Picks the row just inserted by its highest CODIGO, so it must directly follow its pagar()
    // call. The bases then add up to 1,000 + 200 = 1,200 under the first person.
    tx.execute(QStringLiteral("UPDATE FOLHA SET CD_FUNCIONA = %1 WHERE CODIGO = (SELECT MAX(CODIGO) FROM FOLHA)")
                   .arg(pessoa(2)));
    pagar(2, "2011", "03", "N", "N", 2, 1, "P", "700");
    pagar(2, "2011", "03", "N", "N", 2, 1, "P", "50");
    tx.execute("UPDATE CARGOS SET CBO = '999999' WHERE CODIGO = (SELECT MAX(CODIGO) FROM CARGOS)");
    // Gives the 50.00 row the other post, again by highest CODIGO. The expected master keeps CBO
    // 411005 from the 700.00 row, with a base of 750.
    tx.execute("UPDATE FOLHA SET CD_CARGO = (SELECT MAX(CODIGO) FROM CARGOS) WHERE CODIGO = (SELECT MAX(CODIGO) FROM FOLHA)");
    tx.commitRetaining();
    const federal::ResultadoManad r = federal::gerarManad(tx, parametros(QDate(2011, 1, 1), QDate(2011, 3, 31)));

    QStringList esperado = abertura("01012011", "31032011");
    esperado << "K050|11222333000181|01012011|0000001|12345678901|10000000001|1|SERVIDOR|03021980|01032010||9|9||30121899"
             << "K050|11222333000181|01012011|0000002|12345678902|10000000002|1|SERVIDOR|03021980|01032010||9|9||30121899"
             << "K100|01012011|1|11222333000181|ORGAO 1|" << "K100|01012011|2|11222333000181|ORGAO 2|"
             << "K150|11222333000181|01012011|1|SALARIO"
             << "K250|11222333000181|1|1|0000001|012011|29012011|411005|00|AGENTE|1|1|1200|1200"
             << "K250|11222333000181|1|2|0000002|032011|31032011|411005|00|AGENTE|1|1|750|750"
             << "K300|11222333000181|1|1|0000001|012011|1|1200|P|1|1"
             << "K300|11222333000181|1|2|0000002|032011|1|750|P|1|1";
    // Nine K lines this time: 8 + 9 + 26 = 43.
    esperado << fechamento(2, 2, 1, 2, 2, 43);
    EXPECT_EQ(lerLinhas(), esperado);
    EXPECT_EQ(r.chavesK250, 1);   // bond 1's key, its bond paid under two persons
}

} // namespace manad_test
