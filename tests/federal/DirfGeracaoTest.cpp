/*
 * Runs the DIRF declaration against a temporary database and compares the written file with
 * expected text, field by field. The fixture builds a synthetic entity, changes it by SQL and adds
 * payroll rows one by one; a test may then alter more rows, take the standard parameters, run the
 * declaration and read the file back. Fixture, tests and declaration share one transaction, so a
 * test's uncommitted changes are seen by the run. The last tests set the declaration against the
 * stored procedure DADOS_IRRF, and recreate that procedure from its script. Changing one payroll
 * row of the fixture therefore moves expectations in several tests.
 */
#include "federal/DirfGeracao.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"
#include "platform/db/ScriptRunner.h"
#include "platform/textfile/Record.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <map>
#include <set>

namespace dirf_geracao_test {

using sys::Currency;

// The parse result is dereferenced at once, so callers must pass a well-formed literal with a
// decimal point, such as "1000.01".
Currency M(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

// A monthly line from its non-zero slots (1..12, 13 the thirteenth) in cents.
QString serie(const char* tipo, const std::map<int, qint64>& centavos)
{
    // The type and each slot end in a bar, so the line closes with one as well; slots missing from
    // the map count as zero.
    QString l = QString::fromLatin1(tipo) + u'|';
    for (int i = 1; i <= 13; ++i) {
        const auto it = centavos.find(i);
        // Thirteen digits, zero-filled on the left and without a decimal mark: 100001 cents
        // (1,000.01) becomes 0000000100001.
        l += QString::number(it == centavos.end() ? 0 : it->second).rightJustified(13, u'0') + u'|';
    }
    return l;
}

// Gives the lines without their CR LF, decoded as Latin-1, and checks on the way that each
// non-empty one ended in CR. Empty lines are skipped, so they would not show up in a comparison.
QStringList lerLinhas(const QString& caminho)
{
    QFile f(caminho);
    // The marker line keeps a missing file apart from an empty one: an isEmpty() check on the
    // result also proves that the file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<sem arquivo>")};
    const QByteArray bytes = f.readAll();
    QStringList linhas;
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.isEmpty()) {
            EXPECT_TRUE(l.endsWith('\r')) << l.constData();
            linhas << QString::fromLatin1(l.chopped(1));
        }
    return linhas;
}

// The synthetic entity of 20 bonds in 2025, all bond types in class 0561 but
// the autonomous one (0588); the income-tax tables: DED_DEP 189.59 and
// DEP_APON 1,000.00 from January, 200.00 and 1,100.00 from March. Events 3
// and 4 are alimony discounts.
class DirfGeracao : public ::testing::Test
{
protected:
    // The order of these members matters: C++ destroys them in reverse, so the transaction goes
    // before its attachment, and the attachment before the database it is attached to.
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
        entidade::Parametros p;
        p.vinculos = 20;
        p.linhasDoMes = false;
        p.impostos = true;
        p.ano = QStringLiteral("2025");
        entidade::gerar(tx, p);
        // Clears the generated dependants so that the three added below for bond 1 are the whole
        // deduction and alimony data.
        tx.execute("DELETE FROM DEPENDENTES");
        tx.execute("UPDATE PIRRF SET DEP_APON = 1000");
        tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (2, '03', '2025', 200, 1100)");
        // The autonomous bond type gets the second DIRF class; this is what puts bond 18 under
        // 0588 in the expected file.
        tx.execute("UPDATE VINCULOS SET VINCULO_DIRF = 2 WHERE AUTONOMO = 'S'");
        // Events 1 (monthly pay) and 14 (thirteenth) are the taxable income of these tests. Events
        // 3 and 4 lose the income-tax mark below and count as alimony instead.
        tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO IN (1, 14)");
        tx.execute("UPDATE PROVENTOS SET IR = 'N', PENSAO_ALIMENTICIA = 'S', CPROV = 'PA' WHERE CODIGO IN (3, 4)");
        // Everybody is 45 in 2025 to begin with, so the exemption from age 65 can touch just the
        // bonds given another birth date further down.
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1980-05-05'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'N'");
        // The exemption needs both retirement and age. Bonds 2, 3, 5 and 9 are retired here, but 9
        // keeps the 1980 birth date and so its income stays fully taxable.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'S' WHERE MATRICULA IN ('0000002', '0000003', "
                   "'0000005', '0000009')");
        // Bond 1: two alimony recipients, one income-tax dependant, a final thirteenth in December.
        tx.execute("UPDATE FUNCIONARIO SET NOME = 'JOÃO DA SILVA 2' WHERE MATRICULA = 1");
        // The one dependant marked for income tax. It yields the RTDP series of bond 1: 189.59 in
        // January and February, and 200.00 for the December thirteenth, which falls under the
        // table valid from March.
        dependente("FILHO", "03", "S", "00000000000", "2010-01-02", 0);
        // The last argument ties a recipient to the discount event that pays the alimony: BEATRIZ
        // to event 3, ALICE to event 4. BEATRIZ is inserted first although ALICE is expected first
        // in the file, so insertion order cannot pass for the right order.
        dependente("BEATRIZ PENSIONISTA", "12", "N", "22200000001", "2005-06-07", 3);
        dependente("ALICE PENSIONISTA", "12", "N", "11100000001", "2008-09-10", 4);
        pagar(1, "01", "N", "N", 1, "SB", "1000.01", "0");
        pagar(1, "01", "N", "N", 7, "IN", "0", "80");
        pagar(1, "01", "N", "N", 8, "IR", "0", "10.50");
        pagar(1, "01", "N", "N", 3, "PA", "0", "100");
        pagar(1, "01", "N", "N", 4, "PA", "0", "50");
        pagar(1, "02", "N", "N", 1, "SB", "1000", "0");
        pagar(1, "02", "N", "N", 3, "PA", "0", "30");
        // Payroll type D with thirteenth type F lands in slot 13 of the series, not in slot 12,
        // although the row's month is December.
        pagar(1, "12", "D", "F", 14, "DS", "1000", "0");
        pagar(1, "12", "D", "F", 8, "IR", "0", "5");
        // Bond 2: retired and over 65, January below DEP_APON; the official pension adds up to zero.
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1950-01-01' WHERE MATRICULA = 2");
        // January's 800.00 is below the 1,000.00 limit and is exempt as a whole, so RTRT has
        // nothing for that month. February splits 1,500.00 into 1,000.00 exempt and 500.00
        // taxable, March 2,000.00 into 1,100.00 and 900.00.
        pagar(2, "01", "N", "N", 1, "SB", "800", "0");
        pagar(2, "01", "N", "N", 7, "IN", "0", "80");
        pagar(2, "02", "N", "N", 1, "SB", "1500", "0");
        pagar(2, "02", "N", "N", 7, "IN", "0", "-80");
        pagar(2, "03", "N", "N", 1, "SB", "2000", "0");
        // Bond 3: born on 29 February 1960, 65 on 1 March 2025.
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1960-02-29' WHERE MATRICULA = 3");
        // February comes before the 65th birthday and is taxed in full at 2,000.00; March has
        // 1,100.00 exempt and 900.00 taxable.
        pagar(3, "02", "N", "N", 1, "SB", "2000", "0");
        pagar(3, "03", "N", "N", 1, "SB", "2000", "0");
        // Bond 4: tax withheld without income.
        pagar(4, "01", "N", "N", 8, "IR", "0", "50");
        // Bond 5: 65 on the last day of March.
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1960-03-31' WHERE MATRICULA = 5");
        // A birthday on the month's last day is enough for the whole month: 1,100.00 exempt and
        // 900.00 taxable, as for bond 3.
        pagar(5, "03", "N", "N", 1, "SB", "2000", "0");
        // Bonds 9 (retired) and 10 (not) of one person: one block.
        pagar(9, "01", "N", "N", 1, "SB", "1000", "0");
        // The exemption does not apply to either bond, and the two amounts are added under the
        // shared CPF: 1,000.00 + 500.00 gives 1,500.00 in January.
        pagar(10, "01", "N", "N", 1, "SB", "500", "0");
        // Bond 18, autonomous (class 0588): no taxable income.
        pagar(18, "01", "N", "N", 7, "IN", "0", "100");
        // Commits the rows but keeps the transaction open, so the tests go on using tx without
        // starting it again.
        tx.commitRetaining();
    }

    // Adds a dependant to person 1, whose code is fixed in the statement. The birth date is ISO
    // text, and desconto 0 stands for no alimony event: an empty value is bound in its place.
    void dependente(const char* nome, const char* tipo, const char* irrf, const char* cpf, const char* nasc,
                    int desconto)
    {
        tx.execute("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, TIPO_DEP, IRRF, DEP_SF, CPF, "
                   "CD_DESCONTO) VALUES (1, :N, 'FILHO', 'F', :D, :T, :I, 'N', :C, :E)",
                   {{"N", nome}, {"D", QDate::fromString(QString::fromLatin1(nasc), Qt::ISODate)}, {"T", tipo},
                    {"I", irrf}, {"C", cpf}, {"E", desconto ? db::Value(desconto) : db::Value()}});
    }

    // Inserts one payroll row of 2025. Person, organ, post and the other placement columns are
    // copied from the bond by INSERT ... SELECT, so a bond number that does not exist inserts
    // nothing and raises no error.
    void pagar(int vinculo, const char* mes, const char* tipoFolha, const char* tipoDecimo, int evento,
               const char* cprov, const char* pro, const char* dsp)
    {
        // The bond number is padded to the seven digits of MATRICULA, 18 becoming 0000018. Earning
        // and discount are separate columns, and callers pass "0" for the one not used.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2025', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, 'P', "
                   "'+', 'M', 1, 0, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"MES", mes}, {"E", evento}, {"CP", cprov}, {"TF", tipoFolha}, {"TD", tipoDecimo},
                    {"PRO", M(pro)}, {"DSP", M(dsp)}, {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    federal::ParametrosDirf parametros()
    {
        federal::ParametrosDirf p;
        p.caminho = pasta.filePath(QStringLiteral("DIRF.TXT"));
        p.arquivoErros = pasta.filePath(QStringLiteral("errodirf.txt"));
        p.anoCalendario = QStringLiteral("2025");
        // Deliberately short: the RESPO line must show it filled up to eleven digits, 00000000123.
        // The blanks around the telephone below must be gone from the same line.
        p.cpfResp = QStringLiteral("123");
        p.nomeResp = QStringLiteral("MARIA");
        p.dddResp = QStringLiteral("85");
        p.telResp = QStringLiteral(" 32120000 ");
        p.ramalResp = QStringLiteral("12");
        p.emailResp = QStringLiteral("a@b.c");
        p.cpfRespCnpj = QStringLiteral("98765432100");
        p.natDec = QStringLiteral("2");
        p.regra = federal::RegraDirf::Todos;
        return p;
    }

    // The CPFs of the "BPFDEC" lines of a run.
    QStringList beneficiarios(const federal::ParametrosDirf& p)
    {
        // The returned result is dropped because the tests using this look at the file. A CPF
        // comes out once per class it is declared in, so the list may hold duplicates.
        federal::processaDirf(tx, p);
        QStringList cpfs;
        for (const QString& l : lerLinhas(p.caminho))
            if (l.startsWith(QLatin1String("BPFDEC|")))
                cpfs << l.section(u'|', 1, 1);
        return cpfs;
    }
};

TEST_F(DirfGeracao, DeclaracaoCompleta)
{
    federal::ParametrosDirf p = parametros();
    QStringList passos;
    // The callback records position and total for each step and returns true to go on; returning
    // false would abort the run, as EntradasRecusadas shows. The prefix ends in 0 so that it fits
    // both classes, 0561 and 0588.
    const federal::ResultadoDirf r = federal::processaDirf(tx, p, [&](const QString& texto, int pos, int total) {
        passos << QStringLiteral("%1/%2").arg(pos).arg(total);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Gerando dados do Código de Retenção 0")));
        return true;
    });
    // Bonds 1, 2, 3 and 5 plus the person of bonds 9 and 10. Bonds 4 and 18 have no taxable income
    // and are not counted.
    EXPECT_EQ(r.beneficiarios, 5);
    // The order of the lines is part of the expectation. Alimony is written as an INFPA and RTPA
    // pair per recipient, a series without amounts is left out, and the IDREC line of 0588 stands
    // even though nobody is declared under it.
    const QStringList esperado{
        QStringLiteral("DIRF|2018|2025|N||Q84FV63|"),
        QStringLiteral("RESPO|00000000123|MARIA|85|32120000|12||a@b.c|"),
        QStringLiteral("DECPJ|12345678000190|MUNICIPIO SINTETICO|2|98765432100|N|N|N|N|N|N|N|N||"),
        QStringLiteral("IDREC|0561|"),
        QStringLiteral("BPFDEC|10000000001|JOAO DA SILVA||S|N|"),
        serie("RTRT", {{1, 100001}, {2, 100000}, {13, 100000}}),
        serie("RTPO", {{1, 8000}}),
        serie("RTDP", {{1, 18959}, {2, 18959}, {13, 20000}}),
        QStringLiteral("INFPA|11100000001|20080910|ALICE PENSIONISTA|03|"),
        serie("RTPA", {{1, 5000}}),
        QStringLiteral("INFPA|22200000001|20050607|BEATRIZ PENSIONISTA|03|"),
        serie("RTPA", {{1, 10000}, {2, 3000}}),
        serie("RTIRF", {{1, 1050}, {13, 500}}),
        QStringLiteral("BPFDEC|10000000002|SERVIDOR||N|N|"),
        serie("RTRT", {{2, 50000}, {3, 90000}}),
        serie("RIP65", {{1, 80000}, {2, 100000}, {3, 110000}}),
        QStringLiteral("BPFDEC|10000000003|SERVIDOR||N|N|"),
        serie("RTRT", {{2, 200000}, {3, 90000}}),
        serie("RIP65", {{3, 110000}}),
        QStringLiteral("BPFDEC|10000000005|SERVIDOR||N|N|"),
        serie("RTRT", {{3, 90000}}),
        serie("RIP65", {{3, 110000}}),
        QStringLiteral("BPFDEC|10000000009|SERVIDOR||N|N|"),
        serie("RTRT", {{1, 150000}}),
        QStringLiteral("IDREC|0588|"),
        QStringLiteral("FIMDirf|"),
    };
    // A failed comparison prints both lists, which is why the lines are compared as a whole rather
    // than one at a time.
    EXPECT_EQ(lerLinhas(r.arquivo), esperado);
    EXPECT_TRUE(lerLinhas(r.arquivoErros).isEmpty());
    // Every candidate is reported, those without lines too (bond 4, bond 18).
    EXPECT_EQ(passos, (QStringList{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6", "1/1"}));
}

// A beneficiary's name goes out in plain capitals letter for letter: accented and small letters
// folded, digits and signs dropped; a "|" in a name never splits a field of the line.
TEST_F(DirfGeracao, NomesEmMaiusculasSemAcentoLetraPorLetra)
{
    // The rows below pair a stored name with the text expected in the file. An apostrophe leaves
    // no gap (d'Ávila gives DAVILA), and dropping "3º" leaves no trailing blank.
    struct Caso
    {
        int matricula;
        const char* nome;
        const char* escrito;
    };
    const Caso casos[] = {
        {2, "ÂNGELA MÜLLER", "ANGELA MULLER"},
        {3, "Éder Lima d'Ávila", "EDER LIMA DAVILA"},
        {5, "LUÍS GONÇALVES ÍÑIGO", "LUIS GONCALVES INIGO"},
        {9, "ÁUREA BRÁS 3º", "AUREA BRAS"},
    };
    for (const Caso& c : casos)
        tx.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = :M",
                   {{"N", QString::fromUtf8(c.nome)}, {"M", c.matricula}});
    federal::ParametrosDirf p = parametros();
    p.nomeResp = QStringLiteral("MARIA|SOUZA");
    const federal::ResultadoDirf r = federal::processaDirf(tx, p);
    // Looked up with operator[], so a CPF absent from the file gives an empty name and a failed
    // comparison instead of an exception.
    std::map<QString, QString> nomes;   // CPF -> name of its BPFDEC line
    QString respo;
    for (const QString& l : lerLinhas(r.arquivo)) {
        const QStringList campos = l.split(u'|');
        if (campos.at(0) == QLatin1String("BPFDEC"))
            nomes[campos.at(1)] = campos.at(2);
        if (campos.at(0) == QLatin1String("RESPO"))
            respo = l;
    }
    // The CPF is built by putting the number after ten fixed digits, which gives eleven digits
    // just for one-digit numbers; keep the cases between 1 and 9.
    for (const Caso& c : casos)
        EXPECT_EQ(nomes[QStringLiteral("1000000000%1").arg(c.matricula)], QString::fromUtf8(c.escrito)) << c.nome;
    EXPECT_EQ(respo, QStringLiteral("RESPO|00000000123|MARIA SOUZA|85|32120000|12||a@b.c|"));
}

TEST_F(DirfGeracao, ChecagensRegrasEFiltros)
{
    // Wrong indicators do not stop the run: the declaration is written with them and the check
    // file names each one. The receipt number has sixteen digits here and is cut to its first
    // twelve.
    federal::ParametrosDirf p = parametros();
    p.indRet = QStringLiteral("X");
    p.natDec = QStringLiteral("7");
    p.numRecibo = QStringLiteral("1234567890123456");
    // The check file names persons: beside the declaration (never the program's folder), and
    // both files their owner's alone under the usual umask.
    p.arquivoErros.clear();
    // The umask belongs to the whole process, so the old one is put back right after the run. With
    // 022 a plainly created file would be readable by group and others, which is what the
    // permission check has to rule out.
    const mode_t umaskAnterior = ::umask(022);
    EXPECT_EQ(beneficiarios(p).size(), 5);
    ::umask(umaskAnterior);
    // The run above had no path for the check file. Setting the expected one now lets the checks
    // below find it in the declaration's folder.
    p.arquivoErros = pasta.filePath(QStringLiteral("errodirf.txt"));
    // Qt also reports the rights of the current user, which repeat the owner's here; they are
    // masked out so that owner, group and others alone are compared.
    for (const QString& f : {p.caminho, p.arquivoErros})
        EXPECT_EQ(QFile::permissions(f) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner)
            << f.toStdString();
    EXPECT_EQ(lerLinhas(p.caminho).first(), QStringLiteral("DIRF|2018|2025|X|123456789012|Q84FV63|"));
    EXPECT_EQ(lerLinhas(p.arquivoErros),
              (QStringList{QStringLiteral("Erro Registro 1 - Identificador de Retificadora Inválido \"X\""),
                           QStringLiteral("Erro Registro 2 - Natureza de declarante inválida\"7\"")}));
    // These check functions return the message itself, and an empty string means the value is
    // valid. An empty indicator is refused, "S" accepted.
    EXPECT_EQ(federal::ErroIndRet(QString()), QStringLiteral("Erro Registro 1 - Identificador de Retificadora Inválido \"\""));
    EXPECT_TRUE(federal::ErroIndRet(QStringLiteral("S")).isEmpty());
    // Cents truncated toward zero; a series adding up to zero is not written.
    std::array<Currency, 13> valores{};
    // 0.019 becomes 1 cent, and 12345678901.239 becomes 1234567890123, which fills all thirteen
    // digits of a slot.
    valores[0] = M("0.019");
    valores[12] = M("12345678901.239");
    EXPECT_EQ(federal::RegValMensais(QStringLiteral("RTRT"), valores), serie("RTRT", {{1, 1}, {13, 1234567890123}}));
    // Slot 2 now cancels the other two, so the sum is zero although three slots are not, and the
    // whole line must vanish.
    valores[1] = -(valores[0] + valores[12]);
    EXPECT_TRUE(federal::RegValMensais(QStringLiteral("RTRT"), valores).isEmpty());

    struct Caso
    {
        const char* nome;
        federal::RegraDirf regra;
        bool soPensao;
        QStringList pensoes;
        QString pessoa;
        QStringList esperado;
    };
    // Bond 1 earned just 3,000.01 and still passes the 6,000.00 rule, because tax withheld is
    // enough to be declared under it.
    const Caso casos[] = {
        // Only bond 1 has income-tax rows (bond 4's have no income); nobody reaches 6,000.00.
        {"so IRRF", federal::RegraDirf::SoComIrrf, false, {}, {}, {"10000000001"}},
        {"acima de 6000", federal::RegraDirf::Acima6000, false, {}, {}, {"10000000001"}},
        {"so pensao", federal::RegraDirf::Todos, true, {"4"}, {}, {"10000000001"}},
        {"um funcionario", federal::RegraDirf::Todos, false, {}, "3", {"10000000003"}},
    };
    for (const Caso& c : casos) {
        // Each case starts from fresh parameters, so no filter carries over to the next one.
        federal::ParametrosDirf q = parametros();
        q.regra = c.regra;
        q.soPensao = c.soPensao;
        q.pensoes = c.pensoes;
        q.cdFunciona = c.pessoa;
        EXPECT_EQ(beneficiarios(q), c.esperado) << c.nome;
    }

    // Persons above 6,000.00 over every bond and class: bond 2 reaches it with 6,000.00 in another class.
    pagar(18, "05", "N", "N", 1, "SB", "1700", "0");
    // The payroll row copied the person when it was inserted, so bond and payroll row must both be
    // moved. Person 2 then has 800 + 1,500 + 2,000 + 1,700 = 6,000.00: the limit itself counts,
    // and the CPF is expected once under each class.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 2 WHERE MATRICULA = '0000018'");
    tx.execute("UPDATE FOLHA SET CD_FUNCIONA = 2 WHERE MATRICULA = '0000018'");
    p = parametros();
    p.regra = federal::RegraDirf::Acima6000;
    EXPECT_EQ(beneficiarios(p), (QStringList{"10000000001", "10000000002", "10000000002"}));
}

TEST_F(DirfGeracao, EntradasRecusadas)
{
    federal::ParametrosDirf p = parametros();
    // One code is not a number and the other is a number with no match; both must be refused with
    // the same error type before any file appears.
    for (const char* codigo : {"1 OR 1=1", "99"}) {
        p.codEnt = QString::fromLatin1(codigo);
        EXPECT_THROW(federal::processaDirf(tx, p), textfile::Error) << codigo;
    }
    p.codEnt.clear();
    p.cdFunciona = QStringLiteral("3; DROP");
    EXPECT_THROW(federal::processaDirf(tx, p), textfile::Error);
    EXPECT_FALSE(QFile::exists(p.caminho));
    p.cdFunciona.clear();
    // A callback returning false cancels the run with an error, and neither the declaration nor
    // the check file may stay behind.
    EXPECT_THROW(federal::processaDirf(tx, p, [](const QString&, int, int) { return false; }), textfile::Error);
    EXPECT_FALSE(QFile::exists(p.caminho));
    EXPECT_FALSE(QFile::exists(p.arquivoErros));
}

// A calendar year the database holds no payroll of writes nothing and names the installation's
// first or last payroll; a year held in part is declared, the months missing named at the end; a
// declaration of nobody is not called a success.
TEST_F(DirfGeracao, AnoQueOBancoNaoTemOuTemEmParte)
{
    federal::ParametrosDirf p = parametros();
    const struct
    {
        const char* ano;
        const char* mensagem;
    } recusados[] = {
        {"2024", "O ano de 2024 é anterior à primeira folha desta instalação, a de 01/2025: o banco de dados não tem "
                 "nenhuma folha de 2024. Nenhum arquivo foi gerado."},
        {"2026", "O banco de dados não tem nenhuma folha de 2026: a última folha desta instalação é a de 12/2025. "
                 "Nenhum arquivo foi gerado."},
        {"25", "Informe o ano calendário com quatro dígitos."},
    };
    // The message is gathered in a string that stays empty if nothing is thrown, so a missing
    // exception fails the comparison too.
    for (const auto& c : recusados) {
        p.anoCalendario = QString::fromLatin1(c.ano);
        QString mensagem;
        try {
            federal::processaDirf(tx, p);
        } catch (const textfile::Error& e) {
            mensagem = e.message();
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.ano;
        EXPECT_FALSE(QFile::exists(p.caminho)) << c.ano;
        EXPECT_FALSE(QFile::exists(p.arquivoErros)) << c.ano;
    }

    // 2025 holds January to March (December only a thirteenth).
    p.anoCalendario = QStringLiteral("2025");
    // The year is accepted although incomplete. December is named among the missing months because
    // the list asks for a normal payroll, while the refusal for 2026 above takes the same December
    // thirteenth as the last payroll.
    federal::ResultadoDirf r = federal::processaDirf(tx, p);
    EXPECT_GT(r.beneficiarios, 0);
    EXPECT_TRUE(federal::avisoFinalDirf(r));
    EXPECT_EQ(federal::mensagemFinalDirf(r),
              QStringLiteral("Arquivo gerado:\r%1\r\r%2 beneficiário(s) declarado(s).\r\rO banco de dados não tem folha "
                             "normal de abril, maio, junho, julho, agosto, setembro, outubro, novembro e dezembro de "
                             "2025: o arquivo declara só os meses que ele tem.")
                  .arg(p.caminho)
                  .arg(r.beneficiarios));

    // One person, with tax withheld and no income: nobody declared.
    p.cdFunciona = QStringLiteral("4");
    // Nobody declared is not an error: the run succeeds, the count is zero and the file holds its
    // opening records.
    r = federal::processaDirf(tx, p);
    EXPECT_EQ(r.beneficiarios, 0);
    EXPECT_TRUE(federal::mensagemFinalDirf(r).startsWith(
        QStringLiteral("Nenhum beneficiário foi declarado: nenhuma pessoa das classes da DIRF teve rendimento "
                       "tributável em 2025 pela regra escolhida.\rO arquivo %1 foi gravado só com o cabeçalho, o "
                       "responsável e o declarante.")
            .arg(p.caminho)));

    // Every month held: the success the form has always said.
    r.beneficiarios = 1;
    // The result is edited by hand, since message and warning flag are worked out from it alone.
    // At least one beneficiary and no missing month together give the plain success text.
    r.folhas.mesesSemFolha.clear();
    EXPECT_EQ(federal::mensagemFinalDirf(r), QStringLiteral("Arquivo gerado com sucesso"));
    EXPECT_FALSE(federal::avisoFinalDirf(r));
}

// The yearly figures of the database agree with the declaration of the same
// rows: every series of DIRF.TXT rebuilt from DADOS_IRRF, per CPF.
TEST_F(DirfGeracao, DadosIrrfConfereComADeclaracao)
{
    using Series = std::map<QString, std::array<Currency, 13>>;   // "CPF TIPO" -> months
    const federal::ResultadoDirf r = federal::processaDirf(tx, parametros());
    Series daDeclaracao;
    // The series lines carry no CPF; they belong to the BPFDEC line last read, so the file must be
    // walked in order.
    QString cpf;
    for (const QString& l : lerLinhas(r.arquivo)) {
        const QStringList campos = l.split(u'|');
        if (campos.at(0) == QLatin1String("BPFDEC"))
            cpf = campos.at(1);
        static const QStringList series{"RTRT", "RIP65", "RTPO", "RTDP", "RTPA", "RTIRF"};
        if (!series.contains(campos.at(0)))
            continue;
        // Added up rather than assigned, because RTPA comes once per recipient: January of bond 1
        // is 50.00 + 100.00 = 150.00.
        std::array<Currency, 13>& s = daDeclaracao[cpf + u' ' + campos.at(0)];
        for (int i = 0; i < 13; ++i)
            s[std::size_t(i)] += Currency::fromCents(campos.at(i + 1).toLongLong());
    }

    // The procedure returns monthly and thirteenth figures under separate types, while the
    // declaration has one series for both; the thirteenth is told apart by month 13.
    const std::map<QString, QString> serieDoTipo{
        {"RENDIMENTOS", "RTRT"}, {"DECIMO_VALOR", "RTRT"}, {"DED_APON", "RIP65"},  {"PREV_OFIC", "RTPO"},
        {"DECIMO_PREV", "RTPO"}, {"DED_DEP", "RTDP"},      {"DED_DEP13", "RTDP"},  {"PENSAO", "RTPA"},
        {"DECIMO_PENSAO", "RTPA"}, {"DESC_RETIDO", "RTIRF"}, {"DECIMO_IRRF", "RTIRF"}};
    Series doBanco;
    std::set<QString> classes;
    db::Query q(tx, QStringLiteral("SELECT TIPO, CPF, NOME, ID_VINC_DIRF, COD_ENT, ANO_REF, MES_REF, TOTAL "
                                   "FROM DADOS_IRRF(:ANO)"));
    q.bind(QStringLiteral("ANO"), QStringLiteral("2025"));
    q.execute();
    while (q.next()) {
        const QString tipo = q.value(0).toString();
        // Stops the test at an unknown type, which the at() further down would otherwise turn into
        // an exception.
        ASSERT_TRUE(serieDoTipo.count(tipo)) << tipo.toStdString();
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("2025"));
        classes.insert(q.value(3).toString());
        const int mes = q.value(6).toString().toInt();
        ASSERT_TRUE(mes >= 1 && mes <= 13);
        const Currency v = q.value(7).toCurrency();
        const QString chave = q.value(1).toString() + u' ';
        doBanco[chave + serieDoTipo.at(tipo)][std::size_t(mes - 1)] += v;
        // Exempt income is still contained in RENDIMENTOS, so it is taken off RTRT: for bond 2 in
        // February 1,500.00 - 1,000.00 leaves the declared 500.00.
        if (tipo == QLatin1String("DED_APON"))   // the declared income is after the exemption
            doBanco[chave + QStringLiteral("RTRT")][std::size_t(mes - 1)] -= v;
        if (tipo == QLatin1String("RENDIMENTOS"))
            EXPECT_TRUE(v > Currency());
    }
    // A series adding up to zero or less is not declared.
    for (auto it = doBanco.begin(); it != doBanco.end();) {
        Currency soma;
        for (const Currency& c : it->second)
            soma += c;
        // erase() returns the next element, which keeps the iteration valid. Bond 2's pension
        // series, 80.00 and -80.00, is removed here.
        it = soma > Currency() ? std::next(it) : doBanco.erase(it);
    }
    // Class 0588 must be absent: bond 18 has no taxable income, so the procedure may return no row
    // for it.
    EXPECT_EQ(classes, (std::set<QString>{"0561"}));
    for (const auto& [chave, serie] : daDeclaracao)
        EXPECT_TRUE(doBanco.count(chave)) << chave.toStdString();
    // The loop above looked for declared series missing from the database; this one looks the
    // other way and compares all thirteen slots. Bond 4's withheld tax must thus be absent from
    // both sides.
    for (const auto& [chave, serieBanco] : doBanco) {
        ASSERT_TRUE(daDeclaracao.count(chave)) << chave.toStdString();
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(serieBanco[std::size_t(i)], daDeclaracao.at(chave)[std::size_t(i)])
                << chave.toStdString() << " mes " << i + 1;
    }

    // A person with rows in an organ of another entity gets figures of that entity apart.
    tx.execute("UPDATE ORGAO SET CD_SUBENT = 7 WHERE CODIGO = (SELECT ORGAO FROM VINCULOS_FUNCIONARIO "
               "WHERE MATRICULA = '0000009')");
    // The organ of bond 9 was just moved to entity 7. Ordering by entity puts that group last,
    // whether or not another entity stands before it.
    db::Query e(tx, QStringLiteral("SELECT COD_ENT, SUM(TOTAL) FROM DADOS_IRRF('2025') "
                                   "WHERE CPF = '10000000009' AND TIPO = 'RENDIMENTOS' GROUP BY 1 ORDER BY 1"));
    e.execute();
    std::vector<std::pair<int, Currency>> porEntidade;
    while (e.next())
        porEntidade.emplace_back(int(e.value(0).toInt()), e.value(1).toCurrency());
    // Must come before back(), which is undefined on an empty vector.
    ASSERT_FALSE(porEntidade.empty());
    EXPECT_EQ(porEntidade.back().first, 7);
}

// The update script shipped for older databases brings the figures about.
TEST_F(DirfGeracao, DadosIrrfPeloScriptDeAtualizacao)
{
    QFile f(QStringLiteral(ZZ_SCRIPT_DIR "/DADOS_IRRF.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(f.readAll());
    // Counts the rows through whatever transaction tx is in at the moment, so it serves before and
    // after the procedure is replaced.
    const auto contar = [this] {
        db::Query q(tx, QStringLiteral("SELECT COUNT(*) FROM DADOS_IRRF('2025')"));
        q.execute();
        return q.next() ? q.value(0).toInt() : qint64(-1);
    };
    const qint64 antes = contar();
    EXPECT_GT(antes, 0);
    // Ends the transaction that has used the procedure, so that it does not stand in the way of
    // the DROP; it also keeps the fixture's rows for the second count.
    tx.commit();
    {
        // A transaction of its own, committed and out of scope before the script runs.
        db::Transaction ddl;
        ddl.start(att);
        ddl.execute("DROP PROCEDURE DADOS_IRRF");
        ddl.commit();
    }
    db::ScriptRunner runner(att);
    // The body of a procedure contains semicolons, so statements in the script are ended by
    // another sign.
    runner.setTerminator(QStringLiteral("^"));
    runner.run(script);
    // A new transaction, started after the script, sees the recreated procedure.
    tx.start(att);
    EXPECT_EQ(contar(), antes);
}

} // namespace dirf_geracao_test
