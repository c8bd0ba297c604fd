/*
 * Checks the monthly CAGED file at two levels: the lines built from single records, and a whole
 * file generated from a database. The record tests fill the A, B and C structures by hand and
 * compare the 240-column lines by position. The generation tests start from six synthetic bonds
 * whose admissions, dismissals and pay are set in SetUp; each test then runs gerarCaged on the
 * fixture's open transaction and reads CAGED.TXT back. Later runs within a test write to the same
 * path, so the order of the runs matters wherever a refusal must leave the previous file
 * untouched.
 */
#include "federal/CagedGeracao.h"
#include "federal/CagedRegistros.h"

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace caged_test {

using sys::Currency;

Currency M(const char* v)
{
    // The result of parse is used unchecked, so only well-formed numbers with a decimal point,
    // such as "1234.56", may be passed.
    return *Currency::parse(QString::fromLatin1(v));
}

// A line of `largura` blanks with each text at its 1-based position.
QString linha(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    // Each text overwrites as many blanks as it is long: "RUA A,10" at 72 fills columns 72 to 79.
    // A text running past the width would lengthen the line and so fail the comparison.
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

federal::CagedC admissao()
{
    // A complete admission that other tests copy and alter in one or two fields, so a different
    // result can be traced to those fields.
    federal::CagedC c;
    c.numIdent = "11222333000181";
    c.sequencia = 3;
    c.pisPasep = "12345678901";
    // "M" is written as 1; the generated file further down shows "F" as 2.
    c.sexo = "M";
    c.nascimento = QDate(1980, 2, 3);
    c.cep = "60000123";
    c.grauInstr = "7";
    c.salario = M("1234.56");
    c.horas = 40;
    // Dates are written day first without separators, here 10012024.
    c.admissao = QDate(2024, 1, 10);
    c.tipoMov = "10";
    c.nomeEmpreg = "MARIA DA SILVA";
    c.ctps = "1234";
    c.serieCtps = "001";
    c.racaCor = "3";
    c.portDef = "2";
    c.cbo = "411005";
    c.aprendiz = "2";
    c.ufCpts = "CE";
    c.cpf = "98765432100";
    return c;
}

TEST(CagedRegistros, RegistrosABCPosicaoAPosicao)
{
    federal::CagedA a;
    // The month is padded to 01 and placed before the year.
    a.mes = "1";
    a.ano = "2024";
    a.alteracao = "1";
    a.numIdent = "11222333000181";
    // Longer than its 35 columns, 37 to 71, so it is cut after "MUI" and the address still starts
    // at 72.
    a.nome = "PREFEITURA MUNICIPAL DE UM NOME MUITO COMPRIDO";
    a.endereco = "RUA A,10";
    a.cep = "60000000";
    a.uf = "CE";
    a.ddd = "85";
    a.tel = "32120000";
    a.totMov = 7;
    EXPECT_EQ(federal::cagedRegistroA(a),
              linha(240, {{1, "AL2009 "}, {10, "012024100001111222333000181"},
                          {37, "PREFEITURA MUNICIPAL DE UM NOME MUI"}, {72, "RUA A,10"},
                          {112, "60000000CE00853212000000000"}, {139, "0000100007"}}));

    federal::CagedB b;
    b.numIdent = "11222333000181";
    b.primEntreg = "2";
    // A short postcode is filled with zeros on the right: 6000 becomes 60000000.
    b.cep = "6000";
    b.nome = "PREFEITURA";
    b.endereco = "RUA A,10";
    b.bairro = "CENTRO";
    b.uf = "CE";
    b.totEmp = 3;
    // Filled with zeros on the left instead, to the seven digits 0084116.
    b.cnae = "84116";
    // The area code is cut to its first two digits and padded to four: 853 is written as 0085.
    b.ddd = "853";
    b.tel = "32120000";
    EXPECT_EQ(federal::cagedRegistroB(b),
              linha(240, {{1, "B111222333000181000022060000000"}, {37, "PREFEITURA"}, {77, "RUA A,10"},
                          {117, "CENTRO"}, {137, "CE0000330084116008532120000"}}));

    // An admission keeps its code and "00"; schooling "7" is the number "07"; 1,234.56 is
    // "00123456"; race "3" is "6".
    EXPECT_EQ(federal::cagedRegistroC(admissao()),
              linha(240, {{1, "C1112223330001810000312345678901103021980" "07"},
                          {48, "00123456401001202410"}, {68, "00MARIA DA SILVA"}, {110, "000012340001"},
                          {129, "624110052CE"}, {141, "9876543210060000123"}}));
}

TEST(CagedRegistros, DesligamentoRacaESalario)
{
    struct Caso { const char* codigo; const char* tipo; };
    // The pairs cover mapped two-digit codes as well as the fallbacks: 90 and an empty code give
    // 45, and a single character gives 32, even an underscore.
    for (const Caso& k : {Caso{"20", "32"}, Caso{"21", "31"}, Caso{"12", "45"}, Caso{"31", "80"}, Caso{"50", "40"},
                          Caso{"64", "60"}, Caso{"76", "50"}, Caso{"90", "45"}, Caso{"", "45"}, Caso{"2", "32"},
                          Caso{"1", "32"}, Caso{"_", "32"}}) {
        federal::CagedC c = admissao();
        c.tipoMov = k.codigo;
        // A dismissal day makes the same record a dismissal: its code is then translated and the
        // day written as 07, where the admission keeps its code and has 00.
        c.diaDeslig = 7;
        const QString l = federal::cagedRegistroC(c);
        EXPECT_EQ(l.mid(65, 4), QString::fromLatin1(k.tipo) + "07") << k.codigo;
    }
    struct Raca { const char* de; const char* para; };
    // An empty or unlisted race is written as 8, the same as race 4.
    for (const Raca& k : {Raca{"1", "2"}, Raca{"2", "4"}, Raca{"3", "6"}, Raca{"4", "8"}, Raca{"5", "1"},
                          Raca{"", "8"}, Raca{"9", "8"}})
        EXPECT_EQ(federal::cagedRacaCor(k.de), QString::fromLatin1(k.para)) << k.de;

    // Salaries are written in cents on eight digits, and this is the largest that fits.
    EXPECT_EQ(federal::cagedSalario(M("999999.99")), QStringLiteral("99999999"));
    // Half a cent is rounded up to one cent.
    EXPECT_EQ(federal::cagedSalario(M("0.005")), QStringLiteral("00000001"));
    federal::CagedC caro = admissao();
    // 1,000,000.00 is 100000000 cents, nine digits for eight columns, so the record is refused and
    // not cut.
    caro.salario = M("1000000");
    EXPECT_THROW(federal::cagedRegistroC(caro), textfile::FieldError);
    caro.salario = M("-1");
    EXPECT_THROW(federal::cagedRegistroC(caro), textfile::FieldError);

    // An uncut field that is too long is refused, not written over the next ones.
    federal::CagedC longo = admissao();
    // With its punctuation the number has 18 characters, while its field holds 14.
    longo.numIdent = "11.222.333/0001-81";
    EXPECT_THROW(federal::cagedRegistroC(longo), textfile::FieldError);
}

// Six bonds, one person each; January 2024 against December 2023:
//   1 paid in December, stays;              2 paid in December (N 1,500.00 and C 200.00), dismissed 20/01 code 11;
//   3 paid in December 800.00, dismissed 31/01 without a code;  4 paid in December, dismissed 15/12/2023;
//   5 admitted 10/01, paid 1,234.56 in January, dismissed 25/01 code "2";
//   6 admitted 05/01, paid in January only by payroll types C (300.00) and F (500.00).
class CagedGeracao : public ::testing::Test
{
protected:
    // The members are destroyed in reverse order: the transaction goes before its attachment, and
    // the attachment before the database files.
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
        p.vinculos = 6;
        // Leaves the payroll to the pagar calls below, on which the headcounts and salaries
        // expected by the tests rest.
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', RAZAO_SOCIAL = 'PREFEITURA TESTE', "
                   "ENDERECO = 'RUA A', NRUA = '10', BAIRRO = 'CENTRO', CEP = '60000000', CNAE = '8411600', "
                   "TELEFONE = '8532120000'");
        // The expected A and B lines carry PI, so the state comes from this table; the CE in the C
        // lines is that of the work card.
        tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
        // The numbers are built from the registration, so a line tells whose it is: person 5 has
        // the PIS 10000000005.
        tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '100000' || LPAD(MATRICULA, 5, '0'), SEXO = 'F', "
                   "DATANASC = '1980-02-03', CEP = '60000123', GRAU_INSTRUCAO = '07', CTPS = '1234', "
                   "SERIE_CTPS = '001', RACA_COR = '1', UF_CTPS = 'CE', CPF = '123456789' || LPAD(MATRICULA, 2, '0'), "
                   "NOME = 'SERVIDOR ' || MATRICULA");
        // Puts the six bonds in one plain state, admitted in 2010 and not dismissed. It has to
        // come before the single changes below, which it would otherwise wipe out.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2010-03-01', DATA_DESLIG = NULL, COD_DESLIG = NULL, "
                   "HORA_SEM = 40, COD_ADM = '10'");
        // With CBOCAGED null, the lines carry the code in CBO.
        tx.execute("UPDATE CARGOS SET CBO = '411005', CBOCAGED = NULL");
        deslig(2, "2024-01-20", "11");
        deslig(3, "2024-01-31", nullptr);
        deslig(4, "2023-12-15", "12");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-01-10', COD_ADM = '20' WHERE MATRICULA = '0000005'");
        deslig(5, "2024-01-25", "2");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-01-05' WHERE MATRICULA = '0000006'");
        pagar(1, "2023", "12", "N", "1000");
        pagar(2, "2023", "12", "N", "1500");
        pagar(2, "2023", "12", "C", "200");
        pagar(3, "2023", "12", "N", "800");
        // Paid in December but dismissed on the 15th of that month, so bond 4 does not count as
        // employed at the start of January.
        pagar(4, "2023", "12", "N", "900");
        pagar(1, "2024", "01", "N", "1000");
        pagar(2, "2024", "01", "N", "700");
        pagar(5, "2024", "01", "N", "1234.56");
        // Bond 6 gets no row of type N, so its salary has to come from the larger of these two,
        // 500.00.
        pagar(6, "2024", "01", "C", "300");
        pagar(6, "2024", "01", "F", "500");
        // Commits the data but keeps the transaction open, since the tests go on using it.
        tx.commitRetaining();
    }

    void deslig(int vinculo, const char* data, const char* codigo)
    {
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C WHERE MATRICULA = :M",
                   {{"D", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)},
                    {"C", codigo ? db::Value(QString::fromLatin1(codigo)) : db::Value()},
                    {"M", entidade::Perfil::matricula(vinculo)}});
    }

    void pagar(int vinculo, const char* ano, const char* mes, const char* tipoFolha, const char* pro)
    {
        // Organ, unit, sector and the other references are copied from the bond itself. The insert
        // selects from that bond, so a registration that does not exist adds no row and raises no
        // error.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, :ANO, :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, 1, 'SB', 'P', "
                   "'+', 'M', 1, 0, 'C', :TF, 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, 0 FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"ANO", ano}, {"MES", mes}, {"TF", tipoFolha}, {"PRO", M(pro)},
                    {"MAT", entidade::Perfil::matricula(vinculo)}});
    }

    federal::ParametrosCaged parametros(const char* ano = "2024", const char* mes = "01")
    {
        federal::ParametrosCaged p;
        p.ano = QString::fromLatin1(ano);
        p.mes = QString::fromLatin1(mes);
        // The path is the same for each run of a test, and lerLinhas reads this very file.
        p.caminho = pasta.filePath("CAGED.TXT");
        return p;
    }

    QStringList lerLinhas()
    {
        QFile f(pasta.filePath("CAGED.TXT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The last line must end in CR LF as well; the split therefore yields an empty last piece,
        // which is removed below.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        linhas.removeLast();
        for (const QString& l : linhas)
            EXPECT_EQ(l.size(), 240) << l.toStdString();
        return linhas;
    }
};

TEST_F(CagedGeracao, JaneiroAdmissoesAntesDosDesligamentos)
{
    // A worker's name as every government file writes it (nomePessoaArquivo): no accent, Ñ an N, the
    // apostrophe and digits dropped, a hyphen a blank.
    tx.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
               "WHERE MATRICULA = :M)",
               {{"N", QStringLiteral("SERVIDOR 3 D'ÁVILA-ÍÑIGO")}, {"M", entidade::Perfil::matricula(3)}});
    const federal::ResultadoCaged r = federal::gerarCaged(tx, parametros());
    EXPECT_EQ(r.empregadosInicio, 3);   // 1, 2, 3 (4 left in December)
    EXPECT_EQ(r.admissoes, 2);
    // Two admissions and three dismissals give the 00005 at the end of the A line.
    EXPECT_EQ(r.desligamentos, 3);
    const QStringList l = lerLinhas();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], linha(240, {{1, "AL2009 "}, {10, "012024100001111222333000181PREFEITURA TESTE"},
                                {72, "RUA A,10"}, {112, "60000000PI008532120000000000000100005"}}));
    EXPECT_EQ(l[1], linha(240, {{1, "B111222333000181000022160000000"}, {37, "PREFEITURA TESTE"},
                                {77, "RUA A,10"}, {117, "CENTRO"}, {137, "PI0000338411600008532120000"}}));

    struct Esperado { int sequencia; const char* pis; const char* salario; const char* movimento; };
    // The sequence starts at 3 because the A and B lines are 1 and 2. Admissions come first, so
    // bond 5 appears twice: as number 3 when admitted and as number 7 when dismissed.
    const Esperado esperados[] = {
        {3, "10000000005", "00123456", "2000"},   // admission of 5: its code, day "00"
        {4, "10000000006", "00050000", "1000"},   // 6: no normal row, the largest of C and F
        {5, "10000000002", "00150000", "3120"},   // 2: December's normal row only, code 11
        {6, "10000000003", "00080000", "4531"},   // 3: no code
        {7, "10000000005", "00123456", "3225"},   // 5: no December row, January's; code "2"
    };
    // l[0] and l[1] are the A and B lines, hence the offset of 2. The positions given to mid count
    // from 0, so 16 is column 17.
    for (int i = 0; i < 5; ++i) {
        const QString& c = l[i + 2];
        const Esperado& e = esperados[i];
        EXPECT_EQ(c.mid(16, 5), QString::number(e.sequencia).rightJustified(5, u'0')) << i;
        EXPECT_EQ(c.mid(21, 11), QString::fromLatin1(e.pis)) << i;
        EXPECT_EQ(c.mid(47, 8), QString::fromLatin1(e.salario)) << i;
        EXPECT_EQ(c.mid(65, 4), QString::fromLatin1(e.movimento)) << i;
        EXPECT_EQ(c.mid(32, 11), QStringLiteral("20302198007")) << i;
        // Race 1 is written as 2, followed by 2, the occupation 411005, 2 and the state CE.
        EXPECT_EQ(c.mid(128, 11), QStringLiteral("224110052CE")) << i;
    }
    // l[5] is bond 3. The dropped digit leaves no double blank behind: "SERVIDOR 3 D'ÁVILA"
    // becomes "SERVIDOR DAVILA".
    EXPECT_EQ(l[5].mid(69, 40), QStringLiteral("SERVIDOR DAVILA INIGO").leftJustified(40));
    EXPECT_EQ(l[4].mid(69, 40), QStringLiteral("SERVIDOR").leftJustified(40));
}

TEST_F(CagedGeracao, MesSemMovimentoFiltroERecusas)
{
    // February: the headcount of January (1, 2, 5 and 6 paid; 2 and 5 dismissed in January: 1 and 6).
    federal::ResultadoCaged r = federal::gerarCaged(tx, parametros("2024", "02"));
    // A month without movements is still written, with its A and B lines only.
    EXPECT_EQ(r.empregadosInicio, 2);
    QStringList l = lerLinhas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].mid(143, 5), QStringLiteral("00000"));
    EXPECT_EQ(l[1].mid(138, 5), QStringLiteral("00002"));

    // The bond filter restricts the movements, not the headcount.
    data::FiltroBaseEscolhas e;
    e.vinculos = {1, 2, 3, 4};
    // The run below yields two movements, the admission and the dismissal of bond 5, where the
    // unfiltered run gives five.
    e.matricula = QStringLiteral("5");
    federal::ParametrosCaged p = parametros();
    p.filtro = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    p.primeiraEntrega = true;
    r = federal::gerarCaged(tx, p);
    l = lerLinhas();
    ASSERT_EQ(l.size(), 4);
    // Column 22 marks the first delivery: 1 here, 2 in the unfiltered January file above.
    EXPECT_EQ(l[1].mid(21, 1), QStringLiteral("1"));
    EXPECT_EQ(l[2].mid(21, 11), QStringLiteral("10000000005"));
    EXPECT_EQ(l[3].mid(65, 2), QStringLiteral("32"));

    // Refusals keep the file as it was.
    struct Caso { const char* ano; const char* mes; bool semCaminho; };
    // In turn: no month, a year that is not a number, no year, month 13, and no path.
    for (const Caso& k : {Caso{"2024", "", false}, Caso{"20x4", "01", false}, Caso{"", "01", false},
                          Caso{"2024", "13", false}, Caso{"2024", "01", true}}) {
        federal::ParametrosCaged q = parametros(k.ano, k.mes);
        if (k.semCaminho)
            q.caminho.clear();
        // Both ways must agree: the check returns a message, and generating with the same
        // parameters throws.
        EXPECT_FALSE(federal::validarCaged(q).isEmpty()) << k.ano << "/" << k.mes;
        EXPECT_THROW(federal::gerarCaged(tx, q), federal::ErroCaged);
    }
    // The four lines are those of the filtered run above.
    EXPECT_EQ(lerLinhas().size(), 4);

    // A salary that does not fit stops the run naming the bond; nothing is written.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1000000 WHERE MATRICULA = '0000005'");
    try {
        // The same transaction is passed on, so the change is seen without a commit.
        federal::gerarCaged(tx, parametros());
        FAIL() << "no refusal";
    } catch (const federal::ErroCaged& erro) {
        // The message opens with the registration and the name, so the operator can find the bond.
        EXPECT_TRUE(erro.message().startsWith(QStringLiteral("Matrícula 0000005 - SERVIDOR 5"))) << erro.message().toStdString();
    }
    // A finished January run would have left seven lines; four show that the file was not touched
    // before the error.
    EXPECT_EQ(lerLinhas().size(), 4);
}

} // namespace caged_test
