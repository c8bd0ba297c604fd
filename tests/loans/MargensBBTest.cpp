// The Banco do Brasil margin file and the margin view over a hand-made payroll of the
// synthetic entity: the lines are written out here field by field from the layout's tables.

#include "ConsignadosDb.h"
#include "MargensFolhaDb.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "loans/MargensParceiros.h"
#include "loans/UConsigBBMargens.h"

#include <QFile>

namespace margensbbtest {

using consigtest::linha;
using consigtest::matricula;

// Splits a generated file into its records. The CRLF closing the last record leaves one empty
// piece, which is removed; a blank record before it would stay and be seen. Latin-1 maps one byte
// to one character, so positions in the string are columns in the file. A file that cannot be
// opened gives no lines.
QStringList linhasDe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The fixture holds what the generator needs besides the transaction: the selection s and the
// header data h. Its helpers rebuild the expected records from the tables, so names and CPFs need
// not be written into the tests.
class MargensBB : public consigtest::Base
{
protected:
    void SetUp() override
    {
        consigtest::Base::SetUp();
        tx.execute(QStringLiteral("DELETE FROM FOLHA"));
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104'"));
        // Bond 6 is put in the bank although it has no pay rows yet; the refusal test adds a row
        // to it later. Bond 5 stays at "104" and so outside the file.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '001' WHERE MATRICULA IN ('0000001', "
                                  "'0000002', '0000003', '0000004', '0000006')"));
        // Salary and INSS count for the margin; the bonus does not; the loan instalment (EC) is
        // what is already committed.
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'S', AC_MARGEM_CONS = 'N', CONSIGNACAO = 'N'"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO IN (1, 7)"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET CONSIGNACAO = 'S' WHERE CODIGO = 4"));
        // Bond 1: base 3000 - 300 = 2700, 30 % = 810, minus 200 committed: 610.00; net 2500.
        folha(1, entidade::evSalarioBase, "3000", "0");
        folha(1, entidade::evInss, "0", "300");
        folha(1, entidade::evConsignado, "0", "200");
        // Bond 2: two sectors in its pay rows; base 1000.01 -> 300.003; net 1500.01.
        folha(2, entidade::evSalarioBase, "1000.01", "0");
        folha(2, entidade::evGratificacao, "500", "0", 99);
        // Bond 3: net pay zero, no detail.
        folha(3, entidade::evSalarioBase, "100", "0");
        folha(3, entidade::evInss, "0", "100");
        // Bond 4: instalments above 30 %: margin zero, still a detail; net 40.
        folha(4, entidade::evSalarioBase, "100", "0");
        folha(4, entidade::evConsignado, "0", "60");
        // Bond 5: paid through another bank.
        folha(5, entidade::evSalarioBase, "900", "0");
        tx.commitRetaining();

        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        s.filtro.vinculos = {1, 2, 3, 4};
        h.convenio = QStringLiteral("12345");
        h.agencia = QStringLiteral("1234X");
        h.conta = QStringLiteral("00000012345Y");
        // The time is fixed because it is written into the file header, where 10/06/2024 08:30:15
        // becomes "10062024083015".
        h.geracao = QDateTime(QDate(2024, 6, 10), QTime(8, 30, 15));
        // Fills in the entity's own data, such as the name and registration number that the header
        // records show. It must run before a file is generated, and it leaves the agreement,
        // agency and account set above as they are.
        loans::lerEntidadeMargensBB(tx, h);
    }

    void folha(int vinculo, int evento, const char* pro, const char* dsp, int setor = 0)
    {
        consigtest::linhaFolha(tx, vinculo, evento, pro, dsp, setor);
    }

    // The name is stored with the person, not with the bond, hence the join through CD_FUNCIONA.
    QString nome(int v) { return db::scalar(tx, "SELECT F.NOME FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO V ON "
                                                "V.CD_FUNCIONA = F.MATRICULA WHERE V.MATRICULA = :M", {{"M", matricula(v)}}).toString(); }
    QString cpfDe(int v) { return db::scalar(tx, "SELECT F.CPF FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO V ON "
                                                 "V.CD_FUNCIONA = F.MATRICULA WHERE V.MATRICULA = :M", {{"M", matricula(v)}}).toString(); }

    // Builds a detail record from pairs of starting column, counted from 1, and text. centavos is
    // the margin in whole cents without a separator, filled with zeros to nine digits: 610.00 is
    // given as "61000" and written as "000061000".
    QString detalheEsperado(int seq, int v, const QString& centavos)
    {
        return linha(240, {{1, "0010001300"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "H0"},
                           {16, nome(v).left(30)}, {52, cpfDe(v).rightJustified(11, u'0')},
                           {63, matricula(v).rightJustified(12, u'0')}, {75, "122"}, {79, centavos.rightJustified(9, u'0')},
                           {88, "00000000"}, {98, QString(64, u'0')}, {182, QString(20, u'0')}});
    }

    // Generates with the fixture's current s and h and returns the path for reading. A test that
    // generates twice can give a second name to keep the files apart.
    QString gerar(const QString& nomeArquivo = QStringLiteral("margens.txt"))
    {
        const QString destino = pasta.filePath(nomeArquivo);
        loans::gerarMargensBB(ctx(), s, h, destino);
        return destino;
    }

    loans::SelecaoMargensBB s;
    loans::CabecalhoMargensBB h;
};

// Compares the whole file record by record: two headers, the details and two trailers. Bond 3 has
// no net pay and bond 5 another bank, so neither has a detail.
TEST_F(MargensBB, FileOfTheBondsWithPositiveNetPayOneDetailEach)
{
    const QStringList l = linhasDe(gerar());
    // Twenty columns in all: the agreement filled to nine digits, the four of "0126" and seven
    // blanks.
    const QString convenio = QStringLiteral("0000123450126") + QString(7, u' ');
    const QString empresa = QStringLiteral("MUNICIPIO SINTETICO").leftJustified(30);
    // The counts follow from the records. The batch has 5 (its header, three details, its
    // trailer), the file 7. The amounts add up to 61000 + 30000 + 0 = 91000 cents. Bond 2's
    // 300.003 is written as 30000, and bond 4 is detail number 3 because skipped bonds do not use
    // up a number.
    const QStringList esperado = {
        linha(240, {{1, "00100000"}, {18, "212345678000190"}, {33, convenio}, {53, "01234X000000012345Y "},
                    {73, empresa}, {103, "BANCO DO BRASIL SA"}, {143, "110062024083015000001081"},
                    {167, "00000CDC240000000000TESTE"}}),
        linha(240, {{1, "00100011 0801100000000010000000212345678000190"}, {53, convenio},
                    {73, "01234X000000012345Y "}, {93, empresa}}),
        detalheEsperado(1, 1, "61000"),
        detalheEsperado(2, 2, "30000"),
        detalheEsperado(3, 4, "0"),
        linha(240, {{1, "00100015"}, {16, "000005"}, {22, QString(60, u'0')}, {82, "00003"},
                    {87, "000000000091000"}, {102, "000000000"}}),
        linha(240, {{1, "00199999"}, {18, "000001000007000000"}}),
    };
    // The synthetic names sort bond by bond.
    ASSERT_EQ(l.size(), esperado.size()) << l.join("\n").toStdString();
    // Comparing line by line names the record that differs; the size check above keeps both lists
    // within range.
    for (int i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i], esperado[i]) << "linha " << i + 1;
}

// The file's reading brings base and committed amount already summed per bond, and the margin is
// worked out from these. The same rule asked by registration reads the payroll again, and both
// must agree.
TEST_F(MargensBB, MarginsOfTheGroupedReadEqualThePerBondRule)
{
    FuncaoGeral::SqlEnv e;
    // Counts the calls, because checks placed inside a callback would pass unnoticed if it were
    // never called.
    int lidas = 0;
    loans::lerMargensBB(tx, loans::consultaMargensBB(s), [&](const loans::LinhaMargemBB& l, qint64 total) {
        ++lidas;
        // The total is 4, one more than the details of the file: bond 3, with net pay zero, is
        // read here and left out when the records are written.
        EXPECT_EQ(total, 4);
        EXPECT_EQ(FuncaoGeral::MargemConsig(l.base, s.percentual, l.comprometido),
                  FuncaoGeral::MargemConsig(FuncaoGeral::DbCtx{tx, e}, l.matricula, "05", "2024", "N", s.percentual))
            << l.matricula.toStdString();
    });
    EXPECT_EQ(lidas, 4);
}

TEST_F(MargensBB, FiltersChooseThePayRowsBasicAndAdvanced)
{
    // Advanced: the list of registrations; the basic organ code typed beside it plays no part.
    s.filtro.avancado = true;
    s.filtro.orgao = QStringLiteral("999");
    s.filtro.listaFunc.codigos = {matricula(2)};
    s.filtro.listaFunc.excluir = false;
    QStringList l = linhasDe(gerar());
    // Four fixed records and one detail, which is therefore the third line.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[2], detalheEsperado(1, 2, "30000"));

    // Basic: the sector typed chooses bond 2's row in it; its margin is still the whole bond's.
    s.filtro = {};
    // Resetting the filter also cleared the period, the payroll type and the bond types, so they
    // are given again before the sector is added.
    s.filtro.ano = QStringLiteral("2024");
    s.filtro.mes = QStringLiteral("05");
    s.filtro.tipoFolha = QStringLiteral("N");
    s.filtro.vinculos = {1, 2, 3, 4};
    s.filtro.setor = QStringLiteral("99");
    l = linhasDe(gerar(QStringLiteral("setor.txt")));
    // The row in sector 99 is the bonus, which does not count for the margin. The 30000 cents can
    // come only from the salary row outside that sector.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[2], detalheEsperado(1, 2, "30000"));
}

TEST_F(MargensBB, RefusalsLeaveNoFileAndAnEarlierOneUntouched)
{
    const QString destino = pasta.filePath(QStringLiteral("anterior.txt"));
    {
        // The inner block closes the file, and so writes it out, before the generator is given the
        // same path.
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR");
    }
    // Returns the message of the refusal, or an empty string when generation went through, so a
    // missing refusal shows up as a failed comparison. Other exceptions are not caught here.
    const auto recusa = [&] {
        try {
            loans::gerarMargensBB(ctx(), s, h, destino);
        } catch (const loans::RecusaMargensBB& x) {
            return x.mensagem();
        }
        return QString();
    };
    // A negative net pay.
    folha(6, entidade::evInss, "0", "10");
    // Bond 6 now has a net pay of -10. One such bond refuses the whole file, even though bonds 1,
    // 2 and 4 could be written.
    tx.commitRetaining();
    EXPECT_EQ(recusa(), loans::kMsgMargensNegativo);
    // Nothing to write.
    s.filtro.vinculos = {4};
    // Narrowing to bond 3 also takes the negative bond 6 out of the selection; otherwise the
    // earlier refusal would come again instead of the one for an empty file.
    s.filtro.matricula = matricula(3);
    EXPECT_EQ(recusa(), loans::kMsgMargensVazio);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both refusals were given this path, so the old content shows that neither touched it.
    EXPECT_EQ(f.readAll(), "ANTERIOR");
}

// Tests the field formats without a database. An empty agreement counts as zero, and one of nine
// digits fills its field exactly.
TEST(MargensBBRegistros, AgreementAndAmountFields)
{
    struct Caso
    {
        const char* convenio;
        const char* esperado;
    };
    // The agreement is a number: zeros on its left, the movement code after it.
    for (const Caso& c : {Caso{"12345", "0000123450126"}, Caso{"123456", "0001234560126"},
                          Caso{"123456789", "1234567890126"}, Caso{"", "0000000000126"}})
        EXPECT_EQ(loans::convenioMargensBB(QString::fromLatin1(c.convenio), QStringLiteral("0126")),
                  QString::fromLatin1(c.esperado));
    loans::DetalheMargemBB d;
    d.sequencia = 7;
    d.nome = QStringLiteral("NOME COM MAIS DE TRINTA CARACTERES AO TODO");
    d.cpf = QStringLiteral("123");
    d.matricula = QStringLiteral("0000042");
    // Four decimals show how the cents are obtained: 1234.5678 becomes 123456, cut and not rounded
    // to 123457.
    d.margem = *sys::Currency::parse(QStringLiteral("1234.5678"));
    const QString l = loans::detalhe(d);
    ASSERT_EQ(l.size(), 240);
    // mid counts from 0, so position 8 is column 9 of the layout; the other positions below are
    // shifted in the same way.
    EXPECT_EQ(l.mid(8, 5), QStringLiteral("00007"));
    EXPECT_EQ(l.mid(15, 30), QStringLiteral("NOME COM MAIS DE TRINTA CARACT"));
    EXPECT_EQ(l.mid(51, 11), QStringLiteral("00000000123"));
    EXPECT_EQ(l.mid(78, 9), QStringLiteral("000123456"));
    // A margin that does not fit nine digits is refused, not cut.
    d.margem = sys::Currency::fromUnits(10000000);
    // 10,000,000.00 is 1,000,000,000 cents, ten digits, one more than the field holds. The largest
    // margin that fits is 9,999,999.99.
    EXPECT_THROW(loans::detalhe(d), textfile::FieldError);
}

// The view's amounts of bond 1 and bond 2, by hand from the rows above.
TEST_F(MargensBB, ViewGivesEachKindOfAmount)
{
    struct Caso
    {
        int vinculo;
        const char* tipo;
        const char* valor;
    };
    // For bond 1 the deductions are 300 + 200 = 500 and the net is 3000 - 500. MARGEM is the base
    // of 2700 before any percentage. Bond 2's gross, 1000.01 + 500, joins its two sectors, and its
    // absent deductions are a row with zero, not a missing row.
    for (const Caso& c : {Caso{1, "BRUTO", "3000"}, Caso{1, "DESCTO", "500"}, Caso{1, "LIQUIDO", "2500"},
                          Caso{1, "MARGEM", "2700"}, Caso{1, "CONSIGNACOES", "200"}, Caso{2, "BRUTO", "1500.01"},
                          Caso{2, "DESCTO", "0"}, Caso{2, "LIQUIDO", "1500.01"}, Caso{2, "MARGEM", "1000.01"},
                          Caso{2, "CONSIGNACOES", "0"}}) {
        db::Query q(tx, QStringLiteral("SELECT VALOR, NOME, ATIVO, ACUM_LIQUIDO FROM VIEW_BRUTO_LIQ_MARG_CONS WHERE "
                                       "MATRICULA = :M AND TIPO = :T AND ANO_REF = '2024' AND MES_REF = '05' AND "
                                       "TIPOFOLHA = 'N'"));
        q.bind("M", matricula(c.vinculo)).bind("T", QString::fromLatin1(c.tipo));
        q.execute();
        ASSERT_TRUE(q.next()) << c.tipo;
        EXPECT_EQ(q.value(0).toCurrency(), *sys::Currency::parse(QString::fromLatin1(c.valor))) << c.vinculo << c.tipo;
        EXPECT_EQ(q.value(1).toString(), nome(c.vinculo));
        // Bond 2 has pay rows in two sectors, so a view that grouped by sector as well would give
        // a second row here.
        EXPECT_FALSE(q.next()) << "one row per bond and kind";
    }
    // Five bonds with pay rows times five kinds: kinds with a zero amount are counted, while bonds
    // without pay rows add nothing.
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM VIEW_BRUTO_LIQ_MARG_CONS").toInt(), 5 * 5);
}

// The partners' margin files over the same rows: Zetra by position, Quantum Web run together.
TEST_F(MargensBB, ZetraAndQuantumWebLinesOfEveryActiveBond)
{
    // Bond 7: a negative margin base; bond 12's bond type takes no consignment.
    folha(7, entidade::evInss, "0", "50");
    folha(12, entidade::evSalarioBase, "500", "0");
    // Every bond type is allowed first and the type of bond 12 is then excluded, so the result
    // does not depend on what the synthetic entity had set.
    tx.execute(QStringLiteral("UPDATE VINCULOS SET CONSIGNA = 'S'"));
    tx.execute(QStringLiteral("UPDATE VINCULOS SET CONSIGNA = 'N' WHERE CODIGO = (SELECT VINCULO FROM "
                              "VINCULOS_FUNCIONARIO WHERE MATRICULA = :M)"), {{"M", matricula(12)}});
    tx.commitRetaining();
    // Reads the register data of a bond as text in the order of the SELECT; the builders below
    // pick fields by that index. Items 4 and 6 are the birth and admission dates, turned into
    // DDMMYYYY.
    const auto dados = [this](int v) {
        db::Query q(tx, QStringLiteral(
            "SELECT FUNC.NOME, FUNC.CPF, FUNC.RG, L.NOME, FUNC.DATANASC, VF.ORGAO, VF.DAT_ADMISS, V.NOME, VF.VINCULO, "
            "VF.SETOR FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA JOIN "
            "LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN VINCULOS V ON V.CODIGO = VF.VINCULO WHERE VF.MATRICULA = :M"));
        q.bind("M", matricula(v));
        q.execute();
        q.next();
        QStringList r;
        for (int i = 0; i < 10; ++i)
            r << (i == 4 || i == 6 ? q.value(i).toDate().toString("ddMMyyyy") : q.value(i).toString().trimmed());
        return r;
    };
    // Builds the record of 216 columns. The two amounts take ten columns each, from 78 and 88,
    // with a decimal point, unlike the cents of the bank's file.
    const auto zetra = [&](int v, const char* margem, const char* cartao) {
        const QStringList d = dados(v);
        return linha(216, {{1, matricula(v).rightJustified(10, u'0')}, {11, d[1].rightJustified(11, u'0')},
                           {22, d[0]}, {72, "001"}, {75, d[5].rightJustified(3, u'0')}, {78, margem}, {88, cartao},
                           {98, d[4]}, {106, d[6]}, {114, "00000000"}, {122, d[7]}, {162, d[3].left(40)},
                           {202, d[2].left(15).rightJustified(15, u'0')}});
    };
    const QString destino = pasta.filePath(QStringLiteral("zetra.txt"));
    // The first percentage gives the consignment margin and the second the card margin, both on
    // the same base.
    const sys::Currency trinta = sys::Currency::fromUnits(30), dez = sys::Currency::fromUnits(10);
    const loans::ResultadoMargens r =
        loans::gerarMargensZetraQw(tx, loans::LayoutMovimento::Zetra, "202405", trinta, dez, destino);
    const QStringList l = linhasDe(destino);
    // There is one line per active bond, with or without pay rows, so the count is taken from the
    // register and not from the payroll.
    EXPECT_EQ(r.linhas, db::scalar(tx, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S'").toInt());
    ASSERT_EQ(l.size(), r.linhas);
    // 30 % of 2700 is 810 and 10 % is 270. The 200 already committed is not taken off in this
    // file, so the margin is not the 610 of the bank's file.
    EXPECT_EQ(l[0], zetra(1, "0000810.00", "0000270.00"));
    // 300.003 and 100.001 are written with two decimals, as 300.00 and 100.00.
    EXPECT_EQ(l[1], zetra(2, "0000300.00", "0000100.00"));
    EXPECT_EQ(l[11], zetra(12, "0000000.00", "0000050.00")); // no consignment, still the card
    EXPECT_EQ(l[2], zetra(3, "0000000.00", "0000000.00")); // base zero
    EXPECT_EQ(l[6], zetra(7, "0000000.00", "0000000.00")); // negative base
    EXPECT_EQ(l[7], zetra(8, "0000000.00", "0000000.00")); // no pay rows

    const QString qw = pasta.filePath(QStringLiteral("qw.txt"));
    loans::gerarMargensZetraQw(tx, loans::LayoutMovimento::QuantumWeb, "202405", trinta, dez, qw);
    const QStringList d = dados(12);
    // Nothing is padded or separated: "0.0050.00" is the margin 0.00 followed directly by the
    // card's 50.00, which is 10 % of 500.
    EXPECT_EQ(linhasDe(qw).value(11), matricula(12) + d[0] + d[1] + "0.0050.00" + d[9] + d[5] + d[8] + d[4] + d[6]);

    // No path: refused, nothing written.
    EXPECT_THROW(loans::gerarMargensZetraQw(tx, loans::LayoutMovimento::Zetra, "202405", trinta, dez, " "),
                 loans::RecusaMargens);
}

// GENP: Servidores.csv and margem.txt with its trailer, only the bonds whose type allows consignment
// and has court bond data.
TEST_F(MargensBB, GenpFilesHeaderDetailsAndTrailer)
{
    // Leaves bond type 2 as the single one that allows consignment; the row inserted next gives
    // that same type its court data. A bond needs both to enter margem.txt.
    tx.execute(QStringLiteral("UPDATE VINCULOS SET CONSIGNA = IIF(CODIGO = 2, 'S', 'N')"));
    tx.execute(QStringLiteral("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, "
                              "REG_PREV) VALUES (1, 2, '1', 'C', '1', '2')"));
    folha(12, entidade::evSalarioBase, "500", "0"); // bond type 1: not selected
    tx.commitRetaining();
    const QString caminho = pasta.filePath(QStringLiteral("genp/margem.txt"));
    // A percentage that is not whole is refused before any file.
    EXPECT_THROW(loans::gerarMargensGenp(tx, "202405", *sys::Currency::parse("30.5"), caminho, QDate(2024, 6, 3), mensagens),
                 loans::RecusaMargens);
    // The CSV lies in the same folder as margem.txt, and its absence shows that the percentage is
    // checked before the first file is begun.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("genp/Servidores.csv"))));

    const loans::ResultadoGenp r = loans::gerarMargensGenp(tx, "202405", sys::Currency::fromUnits(30), caminho,
                                                           QDate(2024, 6, 3), mensagens);
    EXPECT_EQ(r.detalhes, 5);
    const QStringList l = linhasDe(r.margem);
    ASSERT_EQ(l.size(), 7);
    // The header ends with the period 202405 followed by the date passed in, 20240603, so the
    // result does not depend on the day of the run.
    EXPECT_EQ(l[0], QStringLiteral("H") + QStringLiteral("MUNICIPIO SINTETICO").leftJustified(50)
                        + QStringLiteral("RETORNO").leftJustified(30) + "20240520240603");
    db::Query q(tx, QStringLiteral(
        "SELECT F.NOME, F.CPF, V.CARGO, C.NOME, V.ORGAO, O.NOME, V.AGENCIA, V.CONTA, V.DAT_ADMISS FROM "
        "VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA JOIN CARGOS C ON C.CODIGO = "
        "V.CARGO JOIN ORGAO O ON O.CODIGO = V.ORGAO WHERE V.MATRICULA = '0000001'"));
    q.execute();
    ASSERT_TRUE(q.next());
    // Reads from the current row of q, so it may be used only after next has succeeded.
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    const auto v15 = [](const char* v) { return QString::fromLatin1(v).rightJustified(15, u'0'); };
    QString zeros7, zeros4;
    for (int i = 0; i < 7; ++i)
        zeros7 += v15("0.00");
    for (int i = 0; i < 4; ++i)
        zeros4 += v15("0.00");
    // The blocks of amounts fit together without gaps: five of 15 columns run from 215 to 289, and
    // the fourteen from 290 end at 499, just before the "001NORMAL" at 500. The 500.00 is the INSS
    // of 300 plus the instalment of 200. Agency and account are split into number and final
    // character, each with its own zeros.
    const QString d1 = linha(532, {{1, "D"}, {2, t(0)}, {42, t(1).rightJustified(11, u'0')}, {53, QString(8, u'0') + "0000001"},
                                   {68, t(2).rightJustified(8, u'0')}, {76, t(3).left(30)}, {106, t(4).rightJustified(8, u'0')},
                                   {114, t(5).left(30)}, {144, "001"}, {147, t(6).left(4).rightJustified(6, u'0')},
                                   {153, t(6).mid(4, 1).rightJustified(2, u'0')}, {155, t(7).left(11).rightJustified(20, u'0')},
                                   {175, t(7).mid(11, 1).rightJustified(2, u'0')}, {177, v15("910.00")},
                                   {192, q.value(8).toDate().toString("ddMMyyyy")}, {200, "00000000NNNNNSN"},
                                   {215, v15("3000.00") + v15("2700.00") + v15("500.00") + v15("3000.00") + v15("0.00")},
                                   {290, zeros7 + v15("0.00") + v15("300.00") + v15("0.00") + zeros4}, {500, "001NORMAL"}});
    EXPECT_EQ(l[1], d1);
    // Column 177 again. The expected margins fit a third of the salary less 30 % of the INSS: 1000
    // - 90 = 910 for bond 1, 33.33 - 30 = 3.33 for bond 3. Here 1000.01 / 3 = 333.3367 is rounded
    // up to 333.34, where the bank's file cuts.
    EXPECT_EQ(l[2].mid(176, 15), v15("333.34"));
    EXPECT_EQ(l[3].mid(176, 15), v15("3.33"));
    EXPECT_EQ(l[4].mid(176, 15), v15("33.33"));
    EXPECT_EQ(l[5].mid(176, 15), v15("300.00"));
    // The trailer carries the number of details and the sum of their margins as written: 910.00 +
    // 333.34 + 3.33 + 33.33 + 300.00 = 1580.00.
    EXPECT_EQ(l[6], QStringLiteral("T0000000005") + v15("1580.00"));

    // The CSV of the active bonds' personal data: no title, dates DDMMYYYY.
    QFile csv(r.csv);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> c = csv.readAll().split('\n');
    // Each row ends in a newline, so the split leaves one empty piece at the end, which is not
    // counted. The CSV takes in the active bonds without regard to bond type, unlike the five
    // details of margem.txt.
    EXPECT_EQ(c.size() - 1, contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S'"));
    EXPECT_TRUE(c.value(0).startsWith("\"D\";")) << c.value(0).toStdString();
}

} // namespace margensbbtest
