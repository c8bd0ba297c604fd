/*
 * Exercises the annual RAIS declaration at two levels. The record tests fill the structs for types
 * 0, 1, 2 and 9 by hand, format them and compare slices of the 551-character lines, with no
 * database. The fixture tests build a small synthetic database, write payroll rows into it with
 * pagar, run federal::gerarRais in the same transaction, then read the written file back and
 * compare positions, messages and the error list. The run reads only what that transaction sees,
 * so a test must pay and update its bonds before it generates.
 */
#include "federal/RaisGeracao.h"
#include "federal/RaisRegistros.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace rais_test {

using sys::Currency;
namespace rais = federal::rais;

// Builds a Currency from a literal by dereferencing the parse result unchecked, so the text must
// be a number that Currency::parse accepts.
Currency M(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

// The text at 1-based positions [inicio, fim] of a line.
QString pos(const QString& linha, int inicio, int fim)
{
    // QString::mid counts from zero and takes a length, so positions 23 to 23 become mid(22, 1). A
    // line that is too short yields a shorter text instead of an error, which is why the tests
    // check the size of 551 first.
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// Values are chosen too long, too precise or absent on purpose: the test pins how each kind of
// field is cut, padded or defaulted, and that no such value shifts the fields after it.
TEST(RaisRegistros, LinhasDe551PosicoesComOsCamposNoLugar)
{
    rais::Tipo0 t0;
    t0.numArq = QStringLiteral("1");
    t0.cnpj = QStringLiteral("11222333000181");
    t0.indSubArq = QStringLiteral("00");
    t0.telResp = QStringLiteral("3212345678");
    t0.dddResp = QStringLiteral("85");
    t0.indRet = QStringLiteral("2");
    t0.dataGer = QDate(2025, 2, 3);
    t0.emailResp = QString(46, u'E');   // one more than its field
    // Collects the fields whose value had to be cut. Passing it is optional: tipo1 below is called
    // without it.
    rais::Cortes cortes;
    const QString l0 = rais::tipo0(t0, &cortes);
    ASSERT_EQ(l0.size(), 551);
    EXPECT_EQ(pos(l0, 1, 6), QStringLiteral("000001"));
    EXPECT_EQ(pos(l0, 23, 23), QStringLiteral("0"));
    // Area code 85 is followed by a nine-digit phone. The ten digits given are reduced to the
    // first eight, 32123456, and a zero is put in front. This cut is not listed in cortes, which
    // holds only the e-mail.
    EXPECT_EQ(pos(l0, 213, 223), QStringLiteral("85032123456"));
    // Indicator 2, then eight zeros where a rectification would carry its date, then the
    // generation date as ddmmyyyy. With indicator 1 both dates are filled, as the test
    // SemCandidatoTresLinhasERetificacao shows.
    EXPECT_EQ(pos(l0, 224, 240), QStringLiteral("20000000003022025"));
    EXPECT_EQ(pos(l0, 241, 285), QString(45, u'E'));
    EXPECT_EQ(pos(l0, 286, 337), QString(52, u' '));   // the later field stays in place
    ASSERT_EQ(cortes.size(), 1);
    EXPECT_EQ(cortes[0].campo, QStringLiteral("E-mail do responsável"));

    rais::Tipo1 t1;
    t1.anoBase = QStringLiteral("2024");
    t1.simples = QStringLiteral("2");
    t1.indFimAtiv = QStringLiteral("2");
    t1.dataFimAtiv = QDate(2025, 1, 1);
    t1.emailEnt = QStringLiteral("rh@prefeitura.gov");
    t1.tipoPonto = QStringLiteral("01");
    t1.valorContriSind = M("1.2399");
    const QString l1 = rais::tipo1(t1);
    ASSERT_EQ(l1.size(), 551);
    EXPECT_EQ(pos(l1, 220, 236), QStringLiteral("RH@PREFEITURA.GOV"));
    EXPECT_EQ(pos(l1, 298, 303), QStringLiteral("202402"));
    // Position 335 holds the end-of-activity indicator 2. With that value the date set above,
    // 01/01/2025, is not written and its eight positions stay zero.
    EXPECT_EQ(pos(l1, 326, 343), QStringLiteral("000000000200000000"));
    // Amounts are cents without a separator, cut and not rounded: 1.2399 gives 123, where rounding
    // would give 124.
    EXPECT_EQ(pos(l1, 381, 389), QStringLiteral("000000123"));
    EXPECT_EQ(pos(l1, 436, 454), QStringLiteral("12000000000000002" "01"));

    rais::Tipo2 t2;
    t2.seqArq = QStringLiteral("3");
    t2.serieCtps = QStringLiteral("1234567");          // cut to five
    t2.dataDeslig = QDate(2024, 5, 10);                 // no code: "12"
    // Both amounts carry a fraction of a cent that must vanish: 1000.009 becomes 100000 cents and
    // 0.009 becomes 0.
    t2.meses[0] = M("1000.009");
    t2.meses[11] = M("0.009");
    t2.horasExtras[2] = 5;
    t2.sexo = QStringLiteral("1");
    t2.alvaraMenor = QStringLiteral("2");
    t2.filSind = QStringLiteral("2");
    t2.raca = QString();
    t2.codIbge = QStringLiteral("23044001");            // eight: cut to seven, as the field is
    t2.cnpjAssis = QStringLiteral("123456789012345");   // a field that is not cut: cut and reported
    // Emptied so that the count checked below speaks of the type 2 record alone and not of the
    // e-mail cut earlier.
    cortes.clear();
    const QString l2 = rais::tipo2(t2, &cortes);
    ASSERT_EQ(l2.size(), 551);
    // An absent date is not left blank or zero here but written as 30/12/1899; the missing
    // admission at 127 to 134 gets the same. The dismissal field differs and falls back to zeros.
    EXPECT_EQ(pos(l2, 87, 94), QStringLiteral("30121899"));   // absent birth
    EXPECT_EQ(pos(l2, 122, 126), QStringLiteral("12345"));
    EXPECT_EQ(pos(l2, 127, 134), QStringLiteral("30121899"));
    // Two digits of code, then day and month without the year: 10/05/2024 with no code gives 12,
    // 10, 05.
    EXPECT_EQ(pos(l2, 157, 162), QStringLiteral("121005"));
    EXPECT_EQ(pos(l2, 163, 171), QStringLiteral("000100000"));
    // Each month takes nine positions from 163 on, so month index m starts at 163 + 9m: January at
    // 163, December at 163 + 99 = 262. The later tests find their months by the same sum.
    EXPECT_EQ(pos(l2, 262, 270), QStringLiteral("000000000"));
    // The null race leaves position 293 blank. The default of 9 for an unknown race comes from
    // racaRais, not from the record formatter.
    EXPECT_EQ(pos(l2, 293, 296), QStringLiteral(" 2 2"));
    EXPECT_EQ(pos(l2, 452, 473), QStringLiteral("12345678901234" "00000000"));
    EXPECT_EQ(pos(l2, 496, 502), QStringLiteral("2304400"));
    // Overtime hours take three positions per month from 503 on, so index 2, March, lies at 503 +
    // 6 = 509.
    EXPECT_EQ(pos(l2, 509, 511), QStringLiteral("005"));
    EXPECT_EQ(pos(l2, 539, 551), QStringLiteral("22222        "));
    // Three values were too long, but only the CNPJ is reported. The CTPS series and the
    // municipality code are shortened silently, as a normal part of writing those fields.
    ASSERT_EQ(cortes.size(), 1);
    EXPECT_EQ(cortes[0].campo, QStringLiteral("CNPJ da contribuição assistencial"));
    EXPECT_EQ(cortes[0].valor, QStringLiteral("123456789012345"));

    rais::Tipo2 semDeslig;
    // Without a dismissal date the whole field is zero; the fallback code 12 appears only when
    // there is a date.
    EXPECT_EQ(pos(rais::tipo2(semDeslig), 157, 162), QStringLiteral("000000"));

    rais::Tipo9 t9;
    t9.seqArq = 5;
    t9.qtdeT1 = 1;
    t9.qtdeT2 = 2;
    const QString l9 = rais::tipo9(t9);
    ASSERT_EQ(l9.size(), 551);
    // An empty CNPJ is filled with zeros, while the empty two-position field before the record
    // type 9 is filled with blanks.
    EXPECT_EQ(pos(l9, 1, 35), QStringLiteral("000005" "00000000000000" "  9" "000001" "000002"));
}

TEST(RaisRegistros, MapasDoCadastro)
{
    // One table serves two maps: de is the code as registered, raca and grau the expected results.
    // A row is checked against one of the two columns only, so the other one is left empty.
    struct Caso { const char* de; const char* raca; const char* grau; };
    for (const Caso& k : {Caso{"", "9", ""}, Caso{"1", "2", ""}, Caso{"2", "4", ""}, Caso{"3", "6", ""},
                          Caso{"4", "8", ""}, Caso{"5", "1", ""}, Caso{"7", "", ""}, Caso{"01 - ANALF", "", "1"},
                          Caso{"08", "", "8"}, Caso{"09", "", "9"}, Caso{"12 - DOUTOR", "", "9"},
                          Caso{"13", "", ""}, Caso{"XX", "", ""}}) {
        // The length of the code selects the map: up to one character goes to racaRais, longer
        // ones to grauInstrucaoRais. The empty code is thus a race test and expects 9, not an
        // empty result. A new schooling case needs at least two characters to reach its map.
        if (QByteArray(k.de).size() <= 1)
            EXPECT_EQ(rais::racaRais(QString::fromLatin1(k.de)), QString::fromLatin1(k.raca)) << k.de;
        else
            EXPECT_EQ(rais::grauInstrucaoRais(QString::fromLatin1(k.de)), QString::fromLatin1(k.grau)) << k.de;
    }
    // Code 13 is a number but not an accepted one. In the generation test below a bond dismissed
    // with 13 is therefore written with the fallback 12.
    EXPECT_TRUE(rais::codigoDesligamentoRais(12));
    EXPECT_TRUE(rais::codigoDesligamentoRais(80));
    EXPECT_FALSE(rais::codigoDesligamentoRais(13));
    // The arguments pair crosswise: first with third and second with fourth are each a month and
    // its year. The result is true when the second date is not before the first: 03/2024 against
    // 03/2024 holds, 03/2024 against 02/2024 does not, and 12/2023 against 01/2024 holds because
    // the year outranks the month.
    EXPECT_TRUE(federal::Remunacao_posterior_admissao(QStringLiteral("03"), QStringLiteral("03"),
                                                      QStringLiteral("2024"), QStringLiteral("2024")));
    EXPECT_FALSE(federal::Remunacao_posterior_admissao(QStringLiteral("03"), QStringLiteral("02"),
                                                       QStringLiteral("2024"), QStringLiteral("2024")));
    EXPECT_TRUE(federal::Remunacao_posterior_admissao(QStringLiteral("12"), QStringLiteral("01"),
                                                      QStringLiteral("2023"), QStringLiteral("2024")));
}

// Four bonds in two organs. Bonds 1 to 3 are of a RAIS bond type, bond 4 not.
class RaisGeracao : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order of declaration, so the transaction goes before the
    // attachment and the attachment before the database files. Keep this order when adding
    // members.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir pasta;

    // Generates the synthetic entity and then overwrites the columns the record positions are
    // checked against, so that the expected texts do not depend on what the generator chose. Tests
    // change single columns on top of this state.
    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 4;
        p.orgaos = 2;
        // Keeps the generator from writing payroll rows. Each test starts with an empty FOLHA and
        // adds its own with pagar; the first refusal in AnoQueOBancoNaoTemOuTemEmParte relies on
        // this.
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        // The accents are deliberate: the file must show PREFEITURA SAO JOSE, while the result's
        // cliente keeps the name as stored.
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', RAZAO_SOCIAL = 'PREFEITURA SÃO JOSÉ', "
                   "COD_IBGE = '2304400', SIMPLES = '1', TELEFONE = '8532123456', END_INTERNET = 'rh@pref.gov' WHERE ENT_PADRAO = 'S'");
        tx.execute("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
                   "MATCHING (COD_IBGE)");
        // Organs without a sub-entity count as belonging to the entity in use, so by default a row
        // of either organ is declared.
        tx.execute("UPDATE ORGAO SET CD_SUBENT = NULL");
        // Only bond type 1 is flagged for the RAIS. The next statement gives type 2 to bond 4 and
        // type 1 to the others, which makes bond 4 the one that has pay but is not declared.
        tx.execute("UPDATE VINCULOS SET RAIS = IIF(CODIGO = 1, 'S', 'N'), VINCULO_RAIS = '30'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = IIF(MATRICULA = '0000004', 2, 1), "
                   "DAT_ADMISS = '2020-01-01', DATA_DESLIG = NULL, COD_DESLIG = NULL");
        tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '12345678919', NOME = 'SERVIDOR ' || MATRICULA, RACA_COR = '1', "
                   "GRAU_INSTRUCAO = '07', SEXO = 'F', CPF = '123456789' || LPAD(MATRICULA, 2, '0'), COD_IBGE = '2304400'");
        // Decides which earnings count as remuneration: 1, 6 and 14 do, the others do not. A bond
        // paid only with other earnings does not even become a candidate.
        tx.execute("UPDATE PROVENTOS SET INSS = IIF(CODIGO IN (1, 6, 14), 'S', 'N'), AC_PMSS = 'N'");
        tx.commitRetaining();
    }

    // Writes one payroll row by selecting the bond from VINCULOS_FUNCIONARIO, so a bond number
    // that does not exist inserts nothing and raises no error here. The organ is taken from the
    // argument and not from the bond, which lets a test split one bond's pay between two entities.
    void pagar(int vinculo, const char* mes, const char* tipoFolha, const char* tipoDecimo, int evento,
               const char* tipoProv, const char* valor, const char* cprov = "SB", const char* quantidade = "1",
               int orgao = 1, const char* ano = "2024")
    {
        const Currency v = M(valor);
        // Anything but exactly P counts as a deduction. The value goes to the earnings or the
        // deductions column, with zero in the other, and to BASE_CALCULO in both cases.
        const bool credito = QByteArray(tipoProv) == "P";
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, :ANO, :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, :TP, "
                   "'+', 'S', :Q, :BASE, 'C', :TF, :TD, '1', :ORG, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"ANO", ano}, {"MES", mes}, {"E", evento}, {"CP", cprov}, {"TP", tipoProv}, {"Q", M(quantidade)},
                    {"BASE", v}, {"TF", tipoFolha}, {"TD", tipoDecimo}, {"ORG", orgao},
                    {"PRO", credito ? v : Currency()}, {"DSP", credito ? Currency() : v},
                    {"MAT", entidade::Perfil::matricula(vinculo)}});
    }

    // Gives a fresh set on each call, so a test may alter its copy freely. The paths are the same
    // throughout one test, because they lie in the fixture's folder.
    federal::ParametrosRais parametros()
    {
        federal::ParametrosRais p;
        p.anoBase = QStringLiteral("2024");
        p.indRet = QStringLiteral("2");
        p.mesBase = QStringLiteral("05");
        p.proprietarios = QStringLiteral("0");
        p.tipoPonto = QStringLiteral("01");
        p.caminho = pasta.filePath(QStringLiteral("RAIS.DEC"));
        p.arquivoErros = pasta.filePath(QStringLiteral("Erros.txt"));
        // A fixed day in place of the clock: it is written into record 0, where the tests expect
        // 03022025.
        p.hoje = QDate(2025, 2, 3);
        return p;
    }

    // Reads the file as Latin-1, one character per byte, so a position in the text is a byte
    // position in the file. The empty piece after the last CR LF is dropped. A missing file gives
    // an empty list, which the size checks of the callers then catch.
    static QStringList linhas(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        QStringList l = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// The municipality of records 0 and 1 is written as SEFIP writes it: capitals without accents,
// the hyphen a blank.
TEST_F(RaisGeracao, MunicipioDosRegistros0E1SemAcentos)
{
    tx.execute("UPDATE MUNICIPIO SET NOME_MUNICIPIO = 'SÃO JOÃO DEL-REI', COD_UF = 'MG' WHERE COD_IBGE = '2304400'");
    pagar(1, "03", "N", "N", 1, "P", "1000");
    federal::ParametrosRais p = parametros();
    federal::gerarRais(tx, p);
    const QStringList l = linhas(p.caminho);
    ASSERT_GE(l.size(), 2);
    // Thirty positions of name, padded with blanks, and two of state. Record 1 carries the same
    // pair four positions earlier.
    EXPECT_EQ(pos(l[0], 181, 212), QStringLiteral("SAO JOAO DEL REI").leftJustified(30) + QStringLiteral("MG"));
    EXPECT_EQ(pos(l[1], 177, 208), QStringLiteral("SAO JOAO DEL REI").leftJustified(30) + QStringLiteral("MG"));
}

// Workers' names are written as SEFIP and DIRF write them (one fold for every government file):
// capitals without accents, the Ñ an N, the apostrophe and digits dropped, a hyphen a blank. Read
// back as bytes: no byte beyond ASCII in a name.
TEST_F(RaisGeracao, NomesComoNosOutrosArquivosDoGoverno)
{
    // Between them the names cover each rule of the fold. In the third, dropping the digit 2 would
    // leave two blanks side by side, yet DEL REI SOUZA is expected with a single one.
    const std::pair<int, const char*> nomes[] = {
        {1, "Luís Gonçalves Íñigo"}, {2, "Éder Lima D'Ávila"}, {3, "Maria José Del-Rei 2 Souza"}};
    for (const auto& [vinculo, nome] : nomes) {
        // MATRICULA in FUNCIONARIO is the worker's number, not the bond's, so the bond's number
        // has to be translated through CD_FUNCIONA first.
        tx.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
                   "WHERE MATRICULA = :M)",
                   {{"N", QString::fromUtf8(nome)}, {"M", entidade::Perfil::matricula(vinculo)}});
        pagar(vinculo, "03", "N", "N", 1, "P", "1000");
    }
    federal::ParametrosRais p = parametros();
    federal::gerarRais(tx, p);
    QFile f(p.caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at LF leaves a CR at the end of each piece; that does no harm, since only bytes 35
    // to 86 are compared.
    QList<QByteArray> l = f.readAll().split('\n');
    ASSERT_EQ(l.size(), 3 + 3 + 1);   // types 0, 1, three of type 2, type 9 and the empty rest after the last CR LF
    QList<QByteArray> escritos;
    for (int i = 2; i < 5; ++i)
        escritos << l[i].mid(34, 52);   // positions 35-86
    // Sorted so that the comparison does not depend on the order in which the bonds were written.
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(escritos, (QList<QByteArray>{QByteArray("EDER LIMA DAVILA").leftJustified(52),
                                           QByteArray("LUIS GONCALVES INIGO").leftJustified(52),
                                           QByteArray("MARIA JOSE DEL REI SOUZA").leftJustified(52)}));
}

// A base year the database holds no payroll of gives no file, whatever lay at the path before,
// and says why, naming the installation's first (or last) payroll; a year held in part is declared
// from the months held and its end message names the others; a declaration of nobody is never
// called a success.
TEST_F(RaisGeracao, AnoQueOBancoNaoTemOuTemEmParte)
{
    federal::ParametrosRais p = parametros();
    QFile antigo(p.caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("DECLARACAO ANTERIOR\r\n");
    antigo.close();
    // True only if the earlier file still has its exact bytes and no error file has appeared, so a
    // refused run must leave neither trace.
    const auto intacto = [&] {
        QFile f(p.caminho);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "DECLARACAO ANTERIOR\r\n" && !QFile::exists(p.arquivoErros);
    };
    // Sets the base year in the shared p, which keeps it afterwards, and returns the refusal text.
    // If nothing is thrown it returns a marker that equals none of the expected messages, so an
    // unexpected success shows up as a mismatch.
    const auto recusa = [&](const char* ano) -> QString {
        p.anoBase = QString::fromLatin1(ano);
        try {
            federal::gerarRais(tx, p);
        } catch (const federal::ErroRais& e) {
            return e.message();
        }
        return QStringLiteral("(gerado)");
    };

    EXPECT_EQ(recusa("2026"), QStringLiteral("O banco de dados ainda não tem nenhuma folha de pagamento: não há o que "
                                             "declarar de 2026. Nenhum arquivo foi gerado."));
    EXPECT_TRUE(intacto());

    // The installation's first payroll is April 2025, its last October 2027; 2026 was never paid.
    for (const char* mes : {"04", "05", "06", "07", "08", "09", "10"}) {
        pagar(1, mes, "N", "N", 1, "P", "1000", "SB", "1", 1, "2025");
        pagar(1, mes, "N", "N", 1, "P", "1000", "SB", "1", 1, "2027");
    }
    pagar(1, "12", "D", "F", 14, "P", "1000", "DS", "1", 1, "2025");   // a thirteenth, not a normal month
    tx.commitRetaining();
    // One year before the first payroll, one after the last and one between them. Each has a
    // wording of its own, because the dates that explain the gap differ.
    const struct
    {
        const char* ano;
        const char* mensagem;
    } recusados[] = {
        {"2024", "O ano de 2024 é anterior à primeira folha desta instalação, a de 04/2025: o banco de dados não tem "
                 "nenhuma folha de 2024. Nenhum arquivo foi gerado."},
        {"2028", "O banco de dados não tem nenhuma folha de 2028: a última folha desta instalação é a de 10/2027. "
                 "Nenhum arquivo foi gerado."},
        {"2026", "O banco de dados não tem nenhuma folha de 2026 (a primeira folha desta instalação é a de 04/2025 e "
                 "a última a de 10/2027). Nenhum arquivo foi gerado."},
    };
    for (const auto& c : recusados) {
        EXPECT_EQ(recusa(c.ano), QString::fromUtf8(c.mensagem)) << c.ano;
        EXPECT_TRUE(intacto()) << c.ano;
    }

    // 2025: the bond declared from April on; the months before the first payroll, and December
    // (a thirteenth only), named.
    p.anoBase = QStringLiteral("2025");
    federal::ResultadoRais r = federal::gerarRais(tx, p);
    QStringList l = linhas(p.caminho);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(pos(l[2], 163, 189), QString(27, u'0'));   // nothing in January to March
    EXPECT_EQ(pos(l[2], 190, 198), QStringLiteral("000100000"));
    // December is listed although it has a thirteenth, since only a normal payroll makes a month
    // count as held.
    EXPECT_EQ(r.folhas.mesesSemFolha, (QStringList{"01", "02", "03", "11", "12"}));
    EXPECT_TRUE(federal::avisoFinalRais(r));
    EXPECT_EQ(federal::mensagemFinalRais(r, p.arquivoErros),
              QStringLiteral("Arquivo gerado:\r%1\r\r1 vínculo(s) declarado(s) de 1 com remuneração no ano.\r\r"
                             "O banco de dados não tem folha normal de janeiro, fevereiro, março, novembro e dezembro de "
                             "2025 (a primeira folha desta instalação é a de 04/2025): o arquivo declara só os meses "
                             "que ele tem.")
                  .arg(p.caminho));

    // 2027: the months after the last payroll named with it.
    p.anoBase = QStringLiteral("2027");
    // January to March are missing here too, but the first payroll lies back in 2025 and does not
    // explain them; the message names the last one, which falls in the base year.
    r = federal::gerarRais(tx, p);
    EXPECT_EQ(federal::avisoMesesSemFolha(r.folhas),
              QStringLiteral("O banco de dados não tem folha normal de janeiro, fevereiro, março, novembro e dezembro de "
                             "2027 (a última é a de 10/2027): o arquivo declara só os meses que ele tem."));

    // Every month held, nothing declared (the bond's type is not one for the RAIS): no success said.
    for (const char* mes : {"01", "02", "03", "11", "12"})
        pagar(1, mes, "N", "N", 1, "P", "1000", "SB", "1", 1, "2027");
    // With the missing months now paid, the year is complete, so the warning that follows can only
    // come from having declared nobody. Setting the flag back to S below clears it, which shows
    // both conditions are needed for the success text.
    tx.execute("UPDATE VINCULOS SET RAIS = 'N'");
    r = federal::gerarRais(tx, p);
    EXPECT_TRUE(r.folhas.mesesSemFolha.isEmpty());
    EXPECT_EQ(r.declarados, 0);
    EXPECT_TRUE(federal::avisoFinalRais(r));
    EXPECT_EQ(federal::mensagemFinalRais(r, p.arquivoErros),
              QStringLiteral("Nenhum vínculo foi declarado: os 1 vínculo(s) com remuneração em 2027 não são de um tipo "
                             "de vínculo com \"Informar à Rais ?\" marcado (Cadastros > Vínculos) ou não têm cargo.\r"
                             "O arquivo %1 foi gravado só com os registros da entidade (tipos 0, 1 e 9).")
                  .arg(p.caminho));
    tx.execute("UPDATE VINCULOS SET RAIS = 'S'");
    r = federal::gerarRais(tx, p);
    EXPECT_FALSE(federal::avisoFinalRais(r));
    EXPECT_TRUE(federal::mensagemFinalRais(r, p.arquivoErros).startsWith(QStringLiteral("Arquivo gerado com sucesso:")));
}

TEST_F(RaisGeracao, SemCandidatoTresLinhasERetificacao)
{
    pagar(4, "03", "N", "N", 1, "P", "1000");   // bond type not flagged: no candidate record
    federal::ParametrosRais p = parametros();
    p.indRet = QStringLiteral("1");
    const federal::ResultadoRais r = federal::gerarRais(tx, p);
    const QStringList l = linhas(p.caminho);
    ASSERT_EQ(l.size(), 3);
    for (const QString& x : l)
        EXPECT_EQ(x.size(), 551);
    // A candidate is a bond with remuneration in the year, whatever its type; the flag of the bond
    // type is applied afterwards. Hence one candidate and none declared.
    EXPECT_EQ(r.candidatos, 1);
    EXPECT_EQ(r.declarados, 0);
    EXPECT_EQ(pos(l[0], 224, 240), QStringLiteral("10302202503022025"));
    EXPECT_EQ(pos(l[0], 40, 79).trimmed(), QStringLiteral("PREFEITURA SAO JOSE"));
    EXPECT_EQ(pos(l[0], 181, 212), QStringLiteral("FORTALEZA").leftJustified(30) + QStringLiteral("CE"));
    EXPECT_EQ(pos(l[1], 1, 23), QStringLiteral("00000211222333000181001"));
    EXPECT_EQ(pos(l[1], 280, 301), QStringLiteral("05" "1" "0" "00" "000000000000" "2024"));
    EXPECT_EQ(pos(l[1], 303, 303), QStringLiteral("2"));   // SIMPLES "1" gives "2"
    // Sequence number 3, the CNPJ, 00, type 9, then the totals: one record of type 1 and none of
    // type 2.
    EXPECT_EQ(pos(l[2], 1, 35), QStringLiteral("00000311222333000181009000001000000"));
    EXPECT_TRUE(r.erros.isEmpty());
    // The error file is created even when there is nothing to report, and is then empty.
    EXPECT_TRUE(QFile::exists(p.arquivoErros));
    EXPECT_EQ(QFile(p.arquivoErros).size(), 0);
    EXPECT_EQ(r.cliente, QStringLiteral("PREFEITURA SÃO JOSÉ"));
    EXPECT_TRUE(federal::mensagemFinalRais(r, p.arquivoErros)
                    .startsWith(QStringLiteral("Nenhum vínculo foi declarado: os 1 vínculo(s) com remuneração em 2024")));

    // A base year that is not four digits and an empty path are refused before anything is written.
    QFile::remove(p.caminho);
    // No text, two digits, and four characters of which the second is the letter O and not a zero.
    for (const char* ano : {"", "24", "2O24"}) {
        p.anoBase = QString::fromLatin1(ano);
        EXPECT_THROW(federal::gerarRais(tx, p), federal::ErroRais) << ano;
    }
    p.anoBase = QStringLiteral("2024");
    p.caminho.clear();
    EXPECT_THROW(federal::gerarRais(tx, p), federal::ErroRais);
    // The path is spelled out again because p.caminho has just been cleared. The file was removed
    // before the loop, so its absence shows that none of the refused runs wrote it.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("RAIS.DEC"))));
}

TEST_F(RaisGeracao, ValoresDoVinculoDecimoDesligamentoESindicatos)
{
    // Bond 1: salary, overtime, two advance rows, a December advance, a final 13th below its DT.
    pagar(1, "03", "N", "N", 1, "P", "1000.50");
    pagar(1, "03", "N", "N", 6, "P", "80", "HE", "5.7");
    pagar(1, "03", "N", "N", 7, "D", "100", "IN");
    pagar(1, "06", "N", "A", 14, "P", "300", "DS");
    pagar(1, "07", "N", "A", 14, "P", "200", "DS");
    pagar(1, "12", "N", "A", 14, "P", "999", "DS");
    pagar(1, "12", "N", "F", 14, "P", "1200", "DS");
    pagar(1, "12", "N", "F", 14, "D", "1500", "DT");
    // Bond 2: dismissed in the year with code 13, paid in February though admitted in March.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-03-01', DATA_DESLIG = '2024-05-10', "
               "COD_DESLIG = '13' WHERE MATRICULA = '0000002'");
    pagar(2, "02", "N", "N", 1, "P", "1234.56");
    pagar(2, "04", "N", "N", 1, "P", "2000");
    // Bond 3: dismissed the year after; unions of kinds 3 and 4, and three associative ones.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2025-01-10', COD_DESLIG = '11' "
               "WHERE MATRICULA = '0000003'");
    // Bond 3 gets a PIS with a letter in it, which must be reported, and no race, which must come
    // out as 9.
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '1234567891X', RACA_COR = NULL WHERE MATRICULA = "
               "(SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003')");
    // CD_PROVENTO ties a union to the payroll deduction that pays it, and TIPO picks the place in
    // the record. Three unions of type 2 are set up for a record that has room for two.
    tx.execute("INSERT INTO SINDICATO (CODIGO, CNPJ, TIPO, CD_PROVENTO) VALUES (1, '33333333000133', '3', 2)");
    tx.execute("INSERT INTO SINDICATO (CODIGO, CNPJ, TIPO, CD_PROVENTO) VALUES (2, '44444444000144', '4', 3)");
    tx.execute("INSERT INTO SINDICATO (CODIGO, CNPJ, TIPO, CD_PROVENTO) VALUES (3, '55555555000155', '2', 4)");
    tx.execute("INSERT INTO SINDICATO (CODIGO, CNPJ, TIPO, CD_PROVENTO) VALUES (4, '66666666000166', '2', 11)");
    tx.execute("INSERT INTO SINDICATO (CODIGO, CNPJ, TIPO, CD_PROVENTO) VALUES (5, '77777777000177', '2', 13)");
    pagar(3, "01", "N", "N", 1, "P", "900");
    pagar(3, "01", "N", "N", 2, "D", "10", "PD");
    pagar(3, "02", "N", "N", 2, "D", "5", "PD");
    pagar(3, "01", "N", "N", 3, "D", "7", "PD");
    pagar(3, "01", "N", "N", 4, "D", "1", "EC");
    pagar(3, "01", "N", "N", 11, "D", "2", "DF");
    pagar(3, "01", "N", "N", 13, "D", "3", "UT");
    tx.commitRetaining();

    federal::ParametrosRais p = parametros();
    const federal::ResultadoRais r = federal::gerarRais(tx, p);
    const QStringList l = linhas(p.caminho);
    ASSERT_EQ(l.size(), 6);
    for (const QString& x : l)
        ASSERT_EQ(x.size(), 551);
    EXPECT_EQ(pos(l[0], 224, 240), QStringLiteral("20000000003022025"));
    // Three records of type 2: the errors found for bonds 2 and 3 are reported but do not keep
    // them out of the file.
    EXPECT_EQ(pos(l[5], 1, 35), QStringLiteral("00000611222333000181009000001000003"));

    const QString& b1 = l[2];
    EXPECT_EQ(pos(b1, 1, 6), QStringLiteral("000003"));
    EXPECT_EQ(pos(b1, 24, 34), QStringLiteral("12345678919"));
    EXPECT_EQ(pos(b1, 95, 102), QStringLiteral("10000007"));
    EXPECT_EQ(pos(b1, 137, 145), QStringLiteral("000100050"));   // contract salary: the SB base
    EXPECT_EQ(pos(b1, 155, 162), QStringLiteral("30000000"));
    // The deduction of 100 in the same month is not subtracted: the field holds gross earnings,
    // 1000.50 + 80 = 1080.50.
    EXPECT_EQ(pos(b1, 181, 189), QStringLiteral("000108050"));   // March: 1000.50 + 80
    // The advances of June and July add up to 300 + 200 = 500.00, dated with the later month, 07.
    // The December advance of 999 shows in neither amount. The final payment would be 1200 - 1500
    // = -300 and is written as zero, still with month 12.
    EXPECT_EQ(pos(b1, 271, 292), QStringLiteral("000050000" "07" "000000000" "12"));
    EXPECT_EQ(pos(b1, 293, 296), QStringLiteral("2202"));
    EXPECT_EQ(pos(b1, 306, 306), QStringLiteral("2"));
    // A quantity of 5.7 overtime hours is cut to 5.
    EXPECT_EQ(pos(b1, 509, 511), QStringLiteral("005"));
    EXPECT_EQ(pos(b1, 539, 539), QStringLiteral("2"));

    const QString& b2 = l[3];
    EXPECT_EQ(pos(b2, 1, 6), QStringLiteral("000004"));
    EXPECT_EQ(pos(b2, 127, 134), QStringLiteral("01032024"));
    // The registered code 13 is replaced by 12, followed by the day and month of 10/05/2024.
    EXPECT_EQ(pos(b2, 157, 162), QStringLiteral("121005"));
    EXPECT_EQ(pos(b2, 172, 180), QStringLiteral("000123456"));   // February, kept though before the admission

    const QString& b3 = l[4];
    EXPECT_EQ(pos(b3, 157, 162), QStringLiteral("000000"));      // dismissed in another year
    EXPECT_EQ(pos(b3, 293, 293), QStringLiteral("9"));
    // Two slots of 14 digits of CNPJ and 8 of amount. The deductions 4 and 11 fill them with 1.00
    // and 2.00; the third union finds no slot and goes to the error list instead.
    EXPECT_EQ(pos(b3, 386, 429), QStringLiteral("55555555000155" "00000100" "66666666000166" "00000200"));
    // Amounts are summed over the year for each union: deduction 2 gives 10 + 5 = 15.00, deduction
    // 3 only 7.00.
    EXPECT_EQ(pos(b3, 452, 495), QStringLiteral("33333333000133" "00001500" "44444444000144" "00000700"));
    EXPECT_EQ(pos(b3, 539, 539), QStringLiteral("1"));

    const QStringList esperado = {
        QStringLiteral("Servidor :0000002-SERVIDOR 2"),
        QStringLiteral("          Erro: Remuneração anterior a data de admissão "),
        QStringLiteral("                Mês: Fevereiro Admissão: 01/03/2024 Valor:       1.234,56"),
        QStringLiteral("Servidor :0000003-SERVIDOR 3"),
        QStringLiteral("          Erro: Pis\\Pasep Inválido 1234567891X"),
    };
    // One line more than the fixed texts, so that reading r.erros[5] below stays within the list.
    ASSERT_GE(r.erros.size(), esperado.size() + 1);
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(r.erros[i], esperado[i]) << i;
    EXPECT_TRUE(r.erros[5].contains(QStringLiteral("77777777000177"))) << r.erros[5].toStdString();
    QFile e(p.arquivoErros);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    // The file on disk is the same list in Latin-1, with CR LF after each line, the last included.
    EXPECT_EQ(QString::fromLatin1(e.readAll()), r.erros.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(RaisGeracao, SubentidadeSemPasepECodigoDeDesligamentoInvalido)
{
    // The sub-entity is a copy of entity 1 with its own name, CNPJ and SIMPLES. ENT_PADRAO is N,
    // so entity 1 remains the one in use.
    tx.execute("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
               "NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
               "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
               "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) SELECT 2, 'CAMARA', '99888777000166', TIPO_INSC, CONCLA, FPAS, "
               "CNAE, '2', PORTE, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, 'N', DIA_COMERC, "
               "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
               "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF FROM ENTIDADE WHERE CODIGO = 1");
    tx.execute("UPDATE ORGAO SET CD_SUBENT = IIF(CODIGO = 2, 2, 1)");   // organ 1 of the entity in use
    pagar(1, "03", "N", "N", 1, "P", "1000", "SB", "1", 1);
    pagar(2, "03", "N", "N", 1, "P", "2000", "SB", "1", 2);
    pagar(3, "03", "N", "N", 1, "P", "3000", "SB", "1", 1);
    // Bond 3 is paid by both entities, 3000 in March and 9 in April. Each declaration must take
    // only its own share, which shows that the organ of the payroll row decides and not the bond.
    pagar(3, "04", "N", "N", 1, "P", "9", "SB", "1", 2);
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '11000000000' WHERE MATRICULA = "
               "(SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003')");
    tx.commitRetaining();

    federal::ParametrosRais p = parametros();
    // Without a sub-entity: organs without one or of the entity in use.
    federal::ResultadoRais r = federal::gerarRais(tx, p);
    QStringList l = linhas(p.caminho);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(pos(l[2], 163, 189), QStringLiteral("000000000000000000000100000"));
    EXPECT_EQ(pos(l[3], 181, 198), QStringLiteral("000300000000000000"));   // April's row is the other entity's

    // Bonds 1 and 3 are both within reach of this run and differ in their PIS, so the option has
    // to leave exactly one of them.
    p.semPasep = true;
    r = federal::gerarRais(tx, p);
    EXPECT_EQ(r.declarados, 1);

    p.semPasep = false;
    p.subEntidade = QStringLiteral("2");
    r = federal::gerarRais(tx, p);
    l = linhas(p.caminho);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(pos(l[0], 7, 20), QStringLiteral("99888777000166"));
    // The SIMPLES value 2 of the sub-entity is written as 1, the reverse of entity 1, where 1
    // becomes 2.
    EXPECT_EQ(pos(l[1], 303, 303), QStringLiteral("1"));
    EXPECT_EQ(pos(l[2], 1, 34), QStringLiteral("00000399888777000166002") + QStringLiteral("12345678919"));
    EXPECT_EQ(pos(l[2], 181, 189), QStringLiteral("000200000"));
    EXPECT_EQ(pos(l[3], 190, 198), QStringLiteral("000000900"));
    // The client shown in the result stays the entity in use, even when the file is made out to
    // the sub-entity.
    EXPECT_EQ(r.cliente, QStringLiteral("PREFEITURA SÃO JOSÉ"));

    // A dismissal code that is no number stops the run; the earlier file stays as it was.
    const QStringList antes = linhas(p.caminho);
    // Unlike 13, which is a number and falls back to 12, X1 cannot be read as one and ends the
    // run. Bond 2 is paid in organ 2, so it is part of the sub-entity run still set in p.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-06-30', COD_DESLIG = 'X1' "
               "WHERE MATRICULA = '0000002'");
    try {
        federal::gerarRais(tx, p);
        ADD_FAILURE() << "no refusal";
    } catch (const federal::ErroRais& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Código de desligamento inválido na matrícula 0000002-SERVIDOR 2 "
                                              "corrija e tente gerar novamente "));
    }
    EXPECT_EQ(linhas(p.caminho), antes);
}

// Checks the salary field at 137 to 145 when its source differs from bond to bond, and that a bond
// left out in the middle does not pass its salary on to the next one.
TEST_F(RaisGeracao, SalarioContratualDeCadaVinculoNaOrdemDasMatriculas)
{
    // Bond 1: no 'SB' row; fixed earnings of May (the last month with a fixed 'PD'). Bond 2, not
    // declared (no earning with INSS), sits between with an 'SB' row of a later month. Bond 3:
    // two 'SB' rows in its latest month, the one written first counts.
    tx.execute("UPDATE PROVENTOS SET FIXO = IIF(CODIGO IN (1, 2), 'S', 'N')");
    pagar(1, "02", "N", "N", 1, "P", "700", "PD");
    pagar(1, "05", "N", "N", 1, "P", "800", "PD");
    // Counts towards the salary because its earning is flagged as fixed, although it has no INSS:
    // 800 + 50 = 850.00. The June row comes later but has no PD, so May remains the month used.
    pagar(1, "05", "N", "N", 2, "P", "50", "GR");
    pagar(1, "06", "N", "N", 3, "P", "999", "GR");
    pagar(2, "07", "N", "N", 3, "P", "5000", "SB");
    pagar(3, "03", "N", "N", 1, "P", "1000", "SB");
    pagar(3, "09", "N", "N", 1, "P", "1500", "SB");
    // Same month and code as the row before, but from another payroll type; 1500 is expected, not
    // 1600 or the sum.
    pagar(3, "09", "C", "N", 1, "P", "1600", "SB");
    tx.commitRetaining();

    const federal::ResultadoRais r = federal::gerarRais(tx, parametros());
    const QStringList l = linhas(parametros().caminho);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(r.candidatos, 2);
    // Sequence number and salary are compared as one text, so a right amount on the wrong record
    // also shows. Bond 3 gets number 4 directly after bond 1's 3: the skipped bond uses up no
    // number.
    EXPECT_EQ(pos(l[2], 1, 6) + pos(l[2], 137, 145), QStringLiteral("000003" "000085000"));
    EXPECT_EQ(pos(l[3], 1, 6) + pos(l[3], 137, 145), QStringLiteral("000004" "000150000"));
}

} // namespace rais_test
