/*
 * Runs the actuarial export against a small generated database and reads back the files it leaves
 * in a temporary folder. The fixture seeds the entity once per test; the tests then shape bonds,
 * persons and pay rows through its helpers, run the export with a set of options and compare the
 * written lines field by field. Everything goes through one shared transaction, so the export sees
 * rows the test has just written. Order matters: a pay row copies the bond's type, organ and
 * person at the moment it is inserted, so a bond must be set up before it is paid.
 */
#include "pension/CalculoAtuarial.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "PlanilhaLida.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace calculo_atuarial_test {

using pension::atuarial::Tabela;

// Keeps message texts in memory so that a run needs no user interface. The using declaration keeps
// the base's show overloads visible, which the override would otherwise hide by name.
struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// Six bonds of a generated entity; only those given pay rows in 05/2024 'N' belong
// to the population. Bond types: 1 general, 2 own, 3 own by option, 4 autonomous.
class CalculoAtuarial : public ::testing::Test
{
protected:
    // The declaration order is also the lifetime order: members are destroyed in reverse, so the
    // transaction goes first, then the attachment, and the database files last.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    // Google Test builds a new fixture object for each test, so each starts with an empty folder,
    // which is deleted along with the fixture.
    QTemporaryDir pasta;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 6;
        // No generated pay rows for the month: a bond enters the population through the rows a
        // test gives it with pagar.
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        // Removes the generated dependants, so that the line counts of the dependants' file depend
        // on the test's own inserts.
        tx.execute("DELETE FROM DEPENDENTES");
        // With the flag at 'N' on all bonds, a bond reaches the retired file through the type
        // lists passed in the options, not through its own flag.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'N'");
        // The blanket 'N' has to come before the next statement: together they leave the flag on
        // events 1 and 2 alone, whatever the generator had set.
        tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'N'");
        tx.execute("UPDATE PROVENTOS SET AC_PMSS = 'S' WHERE CODIGO IN (1, 2)");
        // Commits the seed but keeps the transaction open, so the tests go on writing and reading
        // through the same tx.
        tx.commitRetaining();
    }

    // A person made known: name, birth, and the rest fixed.
    void pessoa(int vinculo, const char* nome, const char* nascimento)
    {
        // The update reaches the person through the bond, so bonds that share a person change
        // together, and a bond must already point to its final person when this is called. The CPF
        // has 14 digits on purpose: the file of actives shows its first 11, the file of the
        // retired shows it whole.
        tx.execute("UPDATE FUNCIONARIO SET NOME = :N, CPF = '12345678901234', DATANASC = :D, GRAU_INSTRUCAO = '07', "
                   "SEXO = 'F', PAI = 'PAI', MAE = 'MÃE', ESTADO_CIVIL = 'C', NOMECONJUGE = NULL, "
                   "DATA_NASCCONJUGE = NULL WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
                   "WHERE MATRICULA = :M)",
                   {{"N", nome}, {"D", QDate::fromString(QString::fromLatin1(nascimento), Qt::ISODate)}, {"M", mat(vinculo)}});
    }

    // Pads to the seven digits used as key, so 1 becomes "0000001"; a longer number would stay
    // uncut.
    static QString mat(int vinculo) { return QString::number(vinculo).rightJustified(7, u'0'); }

    void vinculo(int v, int tipo, const char* admissao = "2010-03-01")
    {
        // Organ and post are fixed at code 1, so a test that renames post 1 changes the post name
        // of each bond set up here.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = :T, ORGAO = 1, CARGO = 1, DAT_ADMISS = :D WHERE MATRICULA = :M",
                   {{"T", tipo}, {"D", QDate::fromString(QString::fromLatin1(admissao), Qt::ISODate)}, {"M", mat(v)}});
    }

    void pagar(int v, int evento, const char* valor, const char* tipoProv = "P")
    {
        // Inserts by selecting from the bond and the event, so an unknown bond or event code adds
        // no row and raises no error. The amount goes to the credit column even for kind "D", with
        // the debit column at zero; a discount row therefore tests that the sums look at the row's
        // kind and not just at the credit amount. The text in valor must parse as an amount,
        // because the result is dereferenced unchecked.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', '05', 'T', VF.CD_FUNCIONA, VF.MATRICULA, PR.CODIGO, "
                   "PR.CPROV, :TP, '+', 'M', 1, 0, 'C', 'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, "
                   "VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, 0 FROM VINCULOS_FUNCIONARIO VF "
                   "JOIN PROVENTOS PR ON PR.CODIGO = :E WHERE VF.MATRICULA = :MAT",
                   {{"E", evento}, {"TP", tipoProv}, {"PRO", *sys::Currency::parse(QString::fromLatin1(valor))},
                    {"MAT", mat(v)}});
    }

    pension::atuarial::Opcoes opcoes(const char* aposentados, const char* pensionistas)
    {
        pension::atuarial::Opcoes o;
        o.escolhas.ano = QStringLiteral("2024");
        o.escolhas.mes = QStringLiteral("05");
        o.escolhas.tipoFolha = QStringLiteral("N");
        // The four types admit each kind of bond to the population; the two lists below then pick,
        // by type, who is also written as retired or pensioner.
        o.escolhas.vinculos = {1, 2, 3, 4};
        o.aposentados = QString::fromLatin1(aposentados);
        o.pensionistas = QString::fromLatin1(pensionistas);
        o.pasta = pasta.path();
        return o;
    }

    // Returns the lines of a written table with the header at index 0, so a size of 3 means two
    // records. The bytes are read as Latin-1 and split at CRLF; a file that fails to open is
    // reported and gives an empty list, which the callers' size assertions then catch.
    QStringList linhas(Tabela t)
    {
        QFile f(QDir(pasta.path()).filePath(pension::atuarial::nomeArquivo(t)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // The CRLF that closes the last record leaves one empty piece after the split. Just that
        // one is dropped, so an additional blank line at the end would still show in the size.
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

TEST_F(CalculoAtuarial, WritesTheEightTablesAsTheActuaryReadsThem)
{
    vinculo(1, 2);
    pessoa(1, "ANA", "1899-12-30"); // no birth date
    // Longer than the 20 characters the last column of the actives keeps: the expected text ends
    // at "PROFESSOR DE EDUCACA".
    tx.execute("UPDATE CARGOS SET NOME = 'PROFESSOR DE EDUCACAO BASICA NIVEL II' WHERE CODIGO = 1");
    pagar(1, entidade::evSalarioBase, "1234567.89");
    pagar(1, entidade::evGratificacao, "100.00");
    pagar(1, entidade::evGratificacao, "50.50"); // both count
    // Bond 2: retired type 3 with APOSENTADO 'N': in both files; nothing paid but a discount.
    vinculo(2, 3, "2001-02-03");
    pessoa(2, "BIA", "1950-07-08");
    pagar(2, entidade::evInss, "10.00", "D");
    // Bond 3 has no pay rows: not in the population.
    vinculo(3, 2);
    tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF, CPF) "
               "SELECT 90, CD_FUNCIONA, 'FILHO', 'FILHO(A)', 'M', '2015-01-02', 'N', '99988877766' "
               "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'");

    // Type 3 is listed as retired and no type as pensioner, so bond 2 is the one that reaches the
    // file of the retired.
    const auto r = pension::atuarial::gerar(tx, opcoes("3", ""), mensagens);
    EXPECT_TRUE(r.falhas.isEmpty());
    ASSERT_EQ(r.gravados.size(), 8);

    const QStringList ativos = linhas(Tabela::Ativos);
    // Header, bond 1 and bond 2; bond 3 has the same type as bond 1 but no pay rows, so it is
    // absent.
    ASSERT_EQ(ativos.size(), 3);
    EXPECT_EQ(ativos[0],
              QStringLiteral("\"MATR\u00EDCULA\";\"NOME\";\"CPF\";\"DT. NASCIMENTO\";\"ESCOLARIDADE\";\"SEXO\";"
                             "\"NOME PAI\";\"NOME DA M\u00E3E\";\"ESTADO CIVIL\";\"NOME C\u00F4NJUGE\";"
                             "\"DT. NASCIMENTO C\u00F4NJUGE\";\"TM DE SERVI\u00E7OS ANTERIOR\";\"DT. ADMISS\u00E3O\";"
                             "\"DT. CARGO\";\"TP. V\u00EDNCULO\";\"LOTA\u00E7\u00E3O\";\"CARREIRA\";\"CARGO\";\"NIVEL\";"
                             "\"VL BASE\";\"VL BASE_EXTENSO\";\"GRATIFICA\u00E7\u00E3O\";\"GRATIFICA\u00E7\u00E3O_EXTENSO\";"
                             "\"NCARGO\""));
    // Counting separators gives the number of columns because no heading contains a semicolon: 23
    // separators, 24 columns.
    EXPECT_EQ(ativos[0].count(u';') + 1, 24);
    // The bonus is 100.00 + 50.50 = 150.50 and leaves out the base-salary row, which has its own
    // column. The birth date 1899-12-30 comes out as an empty field, and the CPF is cut to 11
    // digits.
    EXPECT_EQ(ativos[1],
              QStringLiteral("\"0000001\";\"ANA\";\"12345678901\";\"\";\"07\";\"F\";\"PAI\";\"M\u00C3E\";\"C\";\"\";\"\";"
                             "\"\";\"01/03/2010\";\"\";\"2\";\"1\";\"\";\"1\";\"\";\"R$ 1.234.567,89\";"
                             "\"UM MILH\u00C3O, DUZENTOS E TRINTA E QUATRO MIL, QUINHENTOS E SESSENTA E SETE REAIS E "
                             "OITENTA E NOVE CENTAVOS\";\"R$ 150,50\";\"CENTO E CINQUENTA REAIS E CINQUENTA CENTAVOS\";"
                             "\"PROFESSOR DE EDUCACA\""))
        << ativos[1].toStdString();
    EXPECT_TRUE(ativos[2].startsWith(QStringLiteral("\"0000002\";\"BIA\";"))) << ativos[2].toStdString();
    // Bond 2's single row is a discount of 10.00, so both amounts are zero, spelled "ZERO" without
    // a currency word.
    EXPECT_TRUE(ativos[2].endsWith(QStringLiteral("\"R$ 0,00\";\"ZERO\";\"R$ 0,00\";\"ZERO\";\"PROFESSOR DE EDUCACA\"")))
        << ativos[2].toStdString();

    const QStringList inativos = linhas(Tabela::Inativos);
    ASSERT_EQ(inativos.size(), 2);
    EXPECT_EQ(inativos[0],
              QStringLiteral("\"MATRICULA\";\"NOME\";\"CPF\";\"NASCIMENTO\";\"ESCOLARIDADE\";\"SEXO\";\"TP_PARENTESCO\";"
                             "\"ESTADO_CIVIL\";\"NOME_CONJUGE\";\"NASC_CONJUGE\";\"TIPO DE BENEF\u00EDCIO\";"
                             "\"DATA DE CONCESS\u00C3O\";\"DATA DE T\u00C9RMINO\";\"SALARIO_BASE\";\"SALARIO_BASE_EXTENSO\""));
    // The date of concession is the bond's admission, 2001-02-03, written day first. The CPF keeps
    // its 14 digits here, unlike in the file of actives.
    EXPECT_EQ(inativos[1], QStringLiteral("\"0000002\";\"BIA\";\"12345678901234\";\"08/07/1950\";\"07\";\"F\";\"\";\"C\";"
                                          "\"\";\"\";\"INATIVO\";\"03/02/2001\";\"\";\"R$ 0,00\";\"ZERO\""));

    const QStringList dep = linhas(Tabela::Dependentes);
    ASSERT_EQ(dep.size(), 2);
    EXPECT_EQ(dep[0].count(u';') + 1, 10);
    // The second field is "0" for bond 1, whose type 2 is in neither list of this run; a bond of a
    // listed type gets "1", as the test of the two passes shows.
    EXPECT_EQ(dep[1], QStringLiteral("\"0000001\";\"0\";\"FILHO\";\"99988877766\";\"\";\"FILHO(A)\";\"02/01/2015\";\"\";"
                                     "\"M\";\"\""));

    const QStringList esc = linhas(Tabela::Escolaridade);
    // The header and eleven levels of schooling; since the codes start at 01, the line index
    // equals the code, as with "03" at index 3.
    ASSERT_EQ(esc.size(), 12);
    EXPECT_EQ(esc[0], QStringLiteral("\"C\u00F3DIGO\";\"DESCRI\u00E7\u00E3O\""));
    EXPECT_EQ(esc[3], QStringLiteral("\"03\";\"ENSINO FUNDAMENTAL INCOMPLETO AT\u00C9 4\u00BA S\u00C9RIE\""));
    const QStringList civil = linhas(Tabela::EstadoCivil);
    ASSERT_EQ(civil.size(), 7);
    EXPECT_EQ(civil[6], QStringLiteral("\"E\";\"UNI\u00C3O EST\u00C1VEL\""));
    const QStringList vinc = linhas(Tabela::Vinculos);
    EXPECT_EQ(vinc[0], QStringLiteral("\"C\u00F3DIGO\";\"NOME\""));
    // A lower bound, the header and at least four types, because the bond types come from the
    // generated entity and not from this test.
    EXPECT_GE(vinc.size(), 5);
    EXPECT_EQ(linhas(Tabela::Cargos)[0].count(u';') + 1, 2);
    EXPECT_EQ(linhas(Tabela::Orgaos)[0].count(u';') + 1, 2);
}

// The amounts are summed from the competence's rows apart from the statements of persons:
// each keeps the conditions of its column.
TEST_F(CalculoAtuarial, AmountsKeepTheirConditionsOverTheCompetenceRows)
{
    vinculo(1, 2);
    pessoa(1, "ANA", "1980-01-01");
    pagar(1, entidade::evSalarioBase, "1000.00");
    pagar(1, entidade::evGratificacao, "100.00");
    // The odd amounts 7.00 and 11.00 serve as keys: the updates below find their rows by
    // VL_TOTAL_PRO, so no other row of this test may carry either value when they run.
    pagar(1, entidade::evGratificacao, "7.00");
    pagar(1, entidade::evGratificacao, "5.00", "D"); // a row that is no credit kind: no bonus
    // A base-salary row whose event is gone counts in the base salary only.
    tx.execute("UPDATE FOLHA SET CD_PROVENTO = 999999, CPROV = 'SB' WHERE VL_TOTAL_PRO = 7");
    // Bond 2 (retired type 3): the benefit takes the credits of rows with an event.
    vinculo(2, 3);
    pessoa(2, "BIA", "1950-07-08");
    pagar(2, entidade::evSalarioBase, "300.00");
    pagar(2, entidade::evGratificacao, "11.00");
    tx.execute("UPDATE FOLHA SET CD_PROVENTO = 999999 WHERE VL_TOTAL_PRO = 11");
    // Another competence of bond 1 is not summed.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
               "VL_TOTAL_DSP) SELECT DAT_GERAR, ANO_REF, '04', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
               "VL_TOTAL_DSP FROM FOLHA WHERE MATRICULA = '0000001'");

    // April received a copy of each row of bond 1. If the month were not filtered, the base salary
    // would read 2.014,00 and the bonus 200,00.
    const auto r = pension::atuarial::gerar(tx, opcoes("3", ""), mensagens);
    ASSERT_EQ(r.gravados.size(), 8);
    const QStringList ativos = linhas(Tabela::Ativos);
    ASSERT_EQ(ativos.size(), 3);
    EXPECT_TRUE(ativos[1].startsWith(QStringLiteral("\"0000001\";\"ANA\";"))) << ativos[1].toStdString();
    // Base salary is 1000.00 + 7.00: the row with the unknown event still counts through its own
    // CPROV 'SB'. The semicolons and quotes around the text make the match cover a whole field.
    EXPECT_TRUE(ativos[1].contains(QStringLiteral(";\"R$ 1.007,00\";"))) << ativos[1].toStdString();
    // The bonus keeps just the 100.00: the 7.00 has lost its event and the 5.00 is of kind "D".
    EXPECT_TRUE(ativos[1].contains(QStringLiteral(";\"R$ 100,00\";\"CEM REAIS\";"))) << ativos[1].toStdString();
    const QStringList inativos = linhas(Tabela::Inativos);
    ASSERT_EQ(inativos.size(), 2);
    EXPECT_TRUE(inativos[1].startsWith(QStringLiteral("\"0000002\";\"BIA\";"))) << inativos[1].toStdString();
    EXPECT_TRUE(inativos[1].contains(QStringLiteral("\"INATIVO\";"))) << inativos[1].toStdString();
    // The benefit is 300.00 and not 311.00, because the 11.00 row points to an event that no
    // longer exists.
    EXPECT_TRUE(inativos[1].contains(QStringLiteral(";\"R$ 300,00\";"))) << inativos[1].toStdString();
}

// The retired and the pensioners are written in two passes, so one bond whose type is in both
// lists yields two lines, the retired one first. The dependants go the other way round: one person
// with two bonds yields one line per bond.
TEST_F(CalculoAtuarial, RetiredAndPensionerPassesAndDependantsPerBond)
{
    // Bond 2 (type 2, own scheme) is listed as retired and as pensioner: written twice.
    vinculo(2, 2);
    pessoa(2, "CARLA", "1960-01-01");
    pagar(2, entidade::evSalarioBase, "1000.00");
    pagar(2, entidade::evGratificacao, "200.00"); // the benefit is every credit of the bond
    // Bond 1 of type 1 (general scheme) listed as pensioner: the pensioners' pass needs an own-scheme type.
    vinculo(1, 1);
    pagar(1, entidade::evSalarioBase, "10.00");
    // Bond 5 shares bond 2's person: her dependant is written once per bond.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
               "WHERE MATRICULA = '0000002') WHERE MATRICULA = '0000005'");
    // Both this call and the reassignment of the person come before the payment, since the pay row
    // copies type and person from the bond.
    vinculo(5, 4);
    pagar(5, entidade::evSalarioBase, "10.00");
    tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF) "
               "SELECT 91, CD_FUNCIONA, 'NETO', 'NETO', 'M', '2020-01-02', 'N' "
               "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000002'");

    // The blanks around the numbers in the second list are accepted; type 1 in it is valid as text
    // but brings no line for bond 1.
    pension::atuarial::gerar(tx, opcoes("2", " 2 , 1"), mensagens);
    const QStringList inativos = linhas(Tabela::Inativos);
    // Header plus two lines, both for bond 2. A fourth line would mean that bond 1 had passed as
    // pensioner.
    ASSERT_EQ(inativos.size(), 3);
    EXPECT_TRUE(inativos[1].contains(QStringLiteral("\"INATIVO\""))) << inativos[1].toStdString();
    EXPECT_TRUE(inativos[2].contains(QStringLiteral("\"PENSIONISTA\"")));
    EXPECT_TRUE(inativos[2].startsWith(QStringLiteral("\"0000002\";\"CARLA\"")));
    // 1000.00 + 200.00 = 1200.00, base salary and bonus together, where the actives show them in
    // separate columns.
    EXPECT_TRUE(inativos[2].endsWith(QStringLiteral("\"R$ 1.200,00\";\"UM MIL, DUZENTOS REAIS\"")))
        << inativos[2].toStdString();

    QStringList dep = linhas(Tabela::Dependentes);
    ASSERT_EQ(dep.size(), 3);
    // The header is taken out before sorting so that it cannot land among the records; sorting
    // then makes the checks independent of the order in which the two bonds were written.
    dep.removeFirst();
    dep.sort();
    EXPECT_TRUE(dep[0].startsWith(QStringLiteral("\"0000002\";\"1\";\"NETO\""))) << dep[0].toStdString();
    // Same dependant, different second field: bond 2's type is in the lists and gives "1", bond
    // 5's type 4 is not and gives "0".
    EXPECT_TRUE(dep[1].startsWith(QStringLiteral("\"0000005\";\"0\";\"NETO\""))) << dep[1].toStdString();
}

// The persons come in name order and, under one name, in registration order, whatever order
// the persons and bonds were written in; a trailing blank does not make another name.
TEST_F(CalculoAtuarial, EqualNamesComeInRegistrationOrder)
{
    for (int v : {1, 2, 3}) {
        vinculo(v, 2);
        pagar(v, entidade::evSalarioBase, "100.00");
    }
    // Bonds 1 and 3 swap persons: the person written first holds the later registration.
    auto pessoaDe = [&](int v) {
        db::Query q(tx, QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));
        q.bind(QStringLiteral("M"), db::Value(mat(v)));
        q.execute();
        EXPECT_TRUE(q.next());
        return q.value(0).toInt();
    };
    // Both persons are read before either update, because once bond 1 points elsewhere its former
    // person can no longer be found through it.
    const auto p1 = pessoaDe(1);
    const auto p3 = pessoaDe(3);
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = :P WHERE MATRICULA = :M", {{"P", p3}, {"M", mat(1)}});
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = :P WHERE MATRICULA = :M", {{"P", p1}, {"M", mat(3)}});
    // Names are given after the swap, since pessoa follows the bond to whichever person it holds
    // now.
    pessoa(1, "ANA", "1980-01-01");
    pessoa(2, "ANA ", "1981-01-01");
    pessoa(3, "ANA", "1982-01-01");
    pessoa(4, "AAA", "1983-01-01"); // no pay rows: not written
    // Inserted for bond 3 first, with code 93, and then for bond 1 with code 91, the reverse of
    // the order expected in the file.
    for (int v : {3, 1})
        tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF) "
                   "SELECT 90 + :V, CD_FUNCIONA, 'FILHO', 'FILHO', 'M', '2015-01-02', 'N' "
                   "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M",
                   {{"V", v}, {"M", mat(v)}});

    auto o = opcoes("2", "");
    QStringList textos;
    o.progresso = [&](const QString& t, int, int) { textos << t; };
    pension::atuarial::gerar(tx, o, mensagens);
    auto matriculas = [&](Tabela t) {
        QStringList m;
        const QStringList l = linhas(t);
        // Starts at 1 to pass over the header. The first field keeps its quotation marks, which is
        // why the expected values carry them too.
        for (qsizetype i = 1; i < l.size(); ++i)
            m << l[i].section(u';', 0, 0);
        return m;
    };
    const QStringList tres = {QStringLiteral("\"0000001\""), QStringLiteral("\"0000002\""),
                              QStringLiteral("\"0000003\"")};
    // If the trailing blank of bond 2's "ANA " made it a different name, bond 2 would come after
    // bond 3 instead of between the two.
    EXPECT_EQ(matriculas(Tabela::Ativos), tres);
    EXPECT_EQ(matriculas(Tabela::Inativos), tres);
    EXPECT_EQ(matriculas(Tabela::Dependentes), (QStringList{tres[0], tres[2]}));
    // The total counts what is really written: three persons, without "AAA", and two dependants.
    EXPECT_TRUE(textos.contains(QStringLiteral("Gerando Informações dos Ativos: Registro 3 de 3")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Gerando Informações dos Dependentes: Registro 2 de 2")));
}

TEST_F(CalculoAtuarial, RefusesBadListsBeforeWritingAndAnEmptyListSelectsNobody)
{
    vinculo(1, 2);
    pagar(1, entidade::evSalarioBase, "10.00");
    // A wrong separator, a letter, an empty item and words instead of numbers: a list must be
    // whole numbers divided by commas.
    for (const char* ruim : {"2;3", "2,x", "1,,2", "1 OR 1=1"}) {
        try {
            pension::atuarial::gerar(tx, opcoes(ruim, ""), mensagens);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << ruim;
        } catch (const data::FiltroBaseErro& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Aposentados"))) << e.message().toStdString();
        }
    }
    auto o = opcoes("", "");
    // An empty set of bond types is refused, whereas an empty list of retired types is valid and
    // simply selects nobody.
    o.escolhas.vinculos.clear();
    EXPECT_THROW(pension::atuarial::gerar(tx, o, mensagens), data::FiltroBaseErro);
    // Must stand before the successful run below: after five refusals the folder is still empty,
    // so the checks come before the first file is created.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());

    const auto r = pension::atuarial::gerar(tx, opcoes("", ""), mensagens);
    EXPECT_EQ(r.gravados.size(), 8);
    // The file of the retired is still written, with its header alone; the file of actives has the
    // header and bond 1.
    EXPECT_EQ(linhas(Tabela::Inativos).size(), 1);
    EXPECT_EQ(linhas(Tabela::Ativos).size(), 2);
}

TEST_F(CalculoAtuarial, FolderOfTheChosenFileOrTheRoot)
{
    EXPECT_EQ(pension::atuarial::pastaArquivos(QString(), QStringLiteral("/raiz")), QStringLiteral("/raiz"));
    // A bare file name has no folder of its own, so it falls back to the root just as an empty
    // text does.
    EXPECT_EQ(pension::atuarial::pastaArquivos(QStringLiteral("arquivo.csv"), QStringLiteral("/raiz")),
              QStringLiteral("/raiz"));
    EXPECT_EQ(pension::atuarial::pastaArquivos(QStringLiteral("/dados/x/a.csv"), QStringLiteral("/raiz")),
              QStringLiteral("/dados/x"));
    // An existing folder is returned as it is, not replaced by its parent as happens with a file
    // path.
    EXPECT_EQ(pension::atuarial::pastaArquivos(pasta.path(), QStringLiteral("/raiz")), pasta.path());
}

TEST_F(CalculoAtuarial, SpreadsheetOfTheActives)
{
    vinculo(1, 2);
    pessoa(1, "ANA", "1980-04-05");
    pagar(1, entidade::evSalarioBase, "1500.25");
    QStringList textos;
    auto o = opcoes("", "");
    o.progresso = [&](const QString& t, int, int) { textos << t; };
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("ativos.xlsx"));
    QString erro;
    ASSERT_TRUE(pension::atuarial::exportarPlanilha(tx, Tabela::Ativos, o, caminho, &erro)) << erro.toStdString();
    // Compares the complete list, so exactly one progress message is expected, for the one bond
    // with pay rows.
    EXPECT_EQ(textos, QStringList{QStringLiteral("Salvando Informações dos Ativos no Arquivo: Registro 1 de 1")});
    const auto folhas = planilha_test::lerPlanilha(caminho);
    ASSERT_EQ(folhas.size(), 1);
    const auto& f = folhas[0];
    using planilha_test::ref;
    EXPECT_EQ(f[ref(0, 0)].texto, QStringLiteral("Matrícula"));
    EXPECT_EQ(f[ref(1, 0)].texto, QStringLiteral("0000001"));
    EXPECT_EQ(f[ref(1, 1)].texto, QStringLiteral("ANA"));
    // Column 19, counted from zero, is the base salary, in the same position as in the text file.
    // Here it is a numeric cell holding 1500.25, not a formatted text with the currency sign.
    EXPECT_EQ(f[ref(1, 19)].texto, QStringLiteral("1500.25"));
    EXPECT_EQ(f[ref(1, 19)].tipo, planilha_test::Celula::Tipo::Numero);
    // Row 0 is the heading and row 1 the single person, so row 2 must not exist.
    EXPECT_FALSE(f.tem(ref(2, 0)));
}

} // namespace calculo_atuarial_test
