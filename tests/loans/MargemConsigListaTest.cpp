// The margin list, its CSV and the declaration rows over a hand-made payroll of the synthetic
// entity; the margins checked against the per-bond statements of the margin rule.

#include "ConsignadosDb.h"
#include "MargensFolhaDb.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "loans/MargemConsigLista.h"
#include "loans/MargemDeclaracao.h"

#include <QDir>
#include <QFile>

#include <map>
#include <set>

namespace margemlistatest {

using consigtest::matricula;
using loans::AgrupamentoMargem;

// The fixture keeps one selection, s, beside the transaction of its base class. SetUp fills the
// payroll and that selection; a test then edits s or the tables and reads again, so what a test
// sees depends on the state of both at the moment of the read.
class MargemLista : public consigtest::Base
{
protected:
    void SetUp() override
    {
        consigtest::Base::SetUp();
        // Emptying the payroll first leaves the rows written below as its whole content, which is
        // what lets the tests name exact bonds and totals.
        tx.execute(QStringLiteral("DELETE FROM FOLHA"));
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104'"));
        // Bond 5 alone gets bank "001", so a bank filter can pick it out by inclusion or by
        // leaving out "104".
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '001' WHERE MATRICULA = '0000005'"));
        // Salary and INSS count for the margin; the bonus does not; the loan instalment (EC) is
        // what is already committed and a consignment.
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'S', AC_MARGEM_CONS = 'N', CONSIGNACAO = 'N'"));
        // The flags were cleared on every event just above, so the margin base is built from
        // events 1 and 7 and nothing else. Flagging another event here would change each
        // hand-worked figure in this file.
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO IN (1, 7)"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET CONSIGNACAO = 'S' WHERE CODIGO = 4"));
        // Bond 1: base 2700, 30 % = 810, minus 200 committed: 610.
        folha(1, entidade::evSalarioBase, "3000", "0");
        folha(1, entidade::evInss, "0", "300");
        folha(1, entidade::evConsignado, "0", "200");
        // Bond 2: its INSS row in another sector: two lines, each with the whole margin.
        folha(2, entidade::evSalarioBase, "1000.01", "0");
        folha(2, entidade::evInss, "0", "100", 99);
        // Bond 3: only the bonus, which does not count: not listed.
        folha(3, entidade::evGratificacao, "500", "0");
        // Bond 4: instalments above the margin: zero.
        folha(4, entidade::evSalarioBase, "100", "0");
        // 30 % of 100 is 30, less 60 committed is -30. The list shows such a bond with a margin of
        // zero instead of dropping it, which sets it apart from bond 3.
        folha(4, entidade::evConsignado, "0", "60");
        // Bond 5: paid through "001".
        folha(5, entidade::evSalarioBase, "900", "0");
        tx.commitRetaining();

        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        // These are codes of bond types, not bond numbers: bond 5 is expected in the lists
        // although 5 is not in the set.
        s.filtro.vinculos = {1, 2, 3, 4};
    }

    // Writes one pay row: pro is the earning and dsp the deduction, both as decimal text so that
    // cents such as 1000.01 are given exactly. A sector is passed just when the row must lie apart
    // from the bond's other rows.
    void folha(int vinculo, int evento, const char* pro, const char* dsp, int setor = 0)
    {
        consigtest::linhaFolha(tx, vinculo, evento, pro, dsp, setor);
    }

    // Builds a new reader on each call, so an edit of s or of the tables made since the last call
    // is taken into account. The reader refills the same x until proxima returns false, hence the
    // copy into the vector.
    std::vector<loans::LinhaMargemConsig> linhas()
    {
        loans::LeitorMargemConsig l(tx, s);
        std::vector<loans::LinhaMargemConsig> r;
        loans::LinhaMargemConsig x;
        while (l.proxima(x))
            r.push_back(x);
        return r;
    }

    // Keeps duplicates: a bond with pay rows in two sectors appears twice, and the filter cases
    // count on that.
    QStringList matriculas()
    {
        QStringList r;
        for (const auto& l : linhas())
            r << l.matricula;
        return r;
    }

    // SetUp leaves percentual alone. The mail merge and declaration tests do not set it either, so
    // their 810 and 610 on a base of 2700 count on a default of 30.
    loans::SelecaoMargemConsig s;
};

// Checks the set-based list against the rule that works out one bond at a time, so the two ways of
// computing a margin cannot drift apart. The worked amounts after the loop pin the result itself,
// which mere agreement would not.
TEST_F(MargemLista, MarginsEqualTheRulePerBondAtEachPercentage)
{
    // Zero and one hundred are the ends of the range; 30 and 35 are ordinary values. Which bonds
    // are listed must not change with the percentage, so a margin of zero is still a line.
    for (int pct : {30, 0, 100, 35}) {
        s.percentual = sys::Currency::fromUnits(pct);
        const auto ls = linhas();
        // A multiset, because bond 2 must be counted twice; a plain set would hide a lost or
        // repeated line.
        std::multiset<QString> mats;
        for (const auto& l : ls) {
            mats.insert(l.matricula);
            EXPECT_EQ(l.margem, FuncaoGeral::MargemConsig(ctx(), l.matricula, "05", "2024", "N", s.percentual))
                << l.matricula.toStdString() << " at " << pct;
            EXPECT_EQ(l.bruto, FuncaoGeral::SalBruto(ctx(), "2024", "05", "N", l.matricula)) << l.matricula.toStdString();
        }
        EXPECT_EQ(mats, (std::multiset<QString>{matricula(1), matricula(2), matricula(2), matricula(4), matricula(5)}))
            << pct;
    }
    // The loop leaves percentual at 35, and the amounts below are worked at 30.
    s.percentual = sys::Currency::fromUnits(30);
    std::map<QString, std::vector<loans::LinhaMargemConsig>> por;
    for (const auto& l : linhas())
        por[l.matricula].push_back(l);
    EXPECT_EQ(por[matricula(1)][0].margem, sys::Currency::fromUnits(610));
    // liquido holds the margin base, 3000 - 300, and not the net pay, which would be 2500 after
    // the instalment of 200.
    EXPECT_EQ(por[matricula(1)][0].liquido, sys::Currency::fromUnits(2700));
    EXPECT_EQ(por[matricula(4)][0].margem, sys::Currency());
    // The two lines of bond 2: each its own rows' base, both the bond's whole margin.
    ASSERT_EQ(por[matricula(2)].size(), 2u);
    // Sets are used for the sectors and the bases because the order of the bond's two lines is not
    // part of what is checked.
    std::set<qint64> setores{por[matricula(2)][0].setor, por[matricula(2)][1].setor};
    EXPECT_TRUE(setores.count(99));
    std::set<sys::Currency> bases{por[matricula(2)][0].liquido, por[matricula(2)][1].liquido};
    // Each line's base comes from its own sector's rows: 1000.01 from the salary, and -100 from
    // the INSS row standing alone. A negative base on a line is therefore normal.
    EXPECT_EQ(bases, (std::set<sys::Currency>{*sys::Currency::parse("1000.01"), sys::Currency::fromUnits(-100)}));
    EXPECT_EQ(por[matricula(2)][0].margem, por[matricula(2)][1].margem);
    // The margin takes both rows together: 1000.01 - 100 = 900.01, and 30 % of that is 270.003.
    // The third decimal is kept, so a reader of the list has to do any rounding to cents itself.
    EXPECT_EQ(por[matricula(2)][0].margem, *sys::Currency::parse("270.003"));
}

TEST_F(MargemLista, FiltersBothOverTheBondAndItsPayRows)
{
    // preparar edits the shared selection in place. esperadas must be written in sorted order,
    // since the registrations read are sorted before the comparison.
    struct Caso
    {
        const char* nome;
        std::function<void(loans::SelecaoMargemConsig&)> preparar;
        QStringList esperadas;
    };
    // The registration case types "2" and expects "0000002", so a short number is completed before
    // matching. In the advanced cases the flag beside a list tells whether its codes are kept
    // (false) or left out (true).
    const Caso casos[] = {
        {"bank typed", [](auto& x) { x.banco = QStringLiteral("001"); }, {matricula(5)}},
        {"registration", [](auto& x) { x.filtro.matricula = QStringLiteral("2"); }, {matricula(2), matricula(2)}},
        // The bond's register is in its own sector: the other sector's rows match only one side.
        {"sector of the pay rows only", [](auto& x) { x.filtro.setor = QStringLiteral("99"); }, {}},
        {"advanced bonds", [](auto& x) {
             x.filtro.avancado = true;
             x.filtro.listaFunc = {{matricula(1), matricula(4)}, false};
         }, {matricula(1), matricula(4)}},
        {"advanced bank excluded", [](auto& x) {
             x.filtro.avancado = true;
             x.filtro.listaBanco = {{QStringLiteral("104")}, true};
         }, {matricula(5)}},
        {"bond type", [](auto& x) { x.filtro.vinculos = {99}; }, {}},
    };
    for (const Caso& c : casos) {
        // The filters live in the fixture's s, so it is saved and put back around each case;
        // otherwise the conditions of one case would add up with those of the next.
        loans::SelecaoMargemConsig guardada = s;
        c.preparar(s);
        QStringList m = matriculas();
        m.sort();
        EXPECT_EQ(m, c.esperadas) << c.nome;
        // A second reader that has not been advanced: vazio must give its answer before the first
        // call of proxima.
        loans::LeitorMargemConsig l(tx, s);
        EXPECT_EQ(l.vazio(), c.esperadas.isEmpty()) << c.nome;
        s = guardada;
    }
    s.banco = QStringLiteral("1;X");
    // The refusal comes while the query is being built from the selection: no transaction is
    // passed, so a bank list with a part that is not a number fails before any reading.
    EXPECT_THROW(loans::consultaMargemConsig(s), data::FiltroBaseErro);
}

// Order is checked on neighbouring lines, first by the group's code and then by name inside the
// group, so the test does not depend on which sectors the synthetic entity has.
TEST_F(MargemLista, OrderedByTheGroupThenTheName)
{
    // Bond 1 would come first by name as well as by registration. Renaming its holder to ZULMIRA
    // separates the two orders; the name belongs to the person, so it is reached through
    // CD_FUNCIONA.
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET NOME = 'ZULMIRA' WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
                              "VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001')"));
    s.agrupamento = AgrupamentoMargem::Setor;
    const auto ls = linhas();
    for (std::size_t i = 1; i < ls.size(); ++i) {
        EXPECT_LE(ls[i - 1].setor, ls[i].setor);
        if (ls[i - 1].setor == ls[i].setor)
            EXPECT_LE(ls[i - 1].nome, ls[i].nome);
    }
    // The printed list's rows carry the group's title.
    s.agrupamento = AgrupamentoMargem::Orgao;
    // The reader is handed over as a shared_ptr made in the call, so the data source has to keep
    // it alive while rows are being asked for.
    const report::DataSource d = loans::cursorMargemConsig(std::make_shared<loans::LeitorMargemConsig>(tx, s), s.agrupamento);
    ASSERT_TRUE(d.hasRow(0));
    const QString orgao = report::keyText(d.value(0, QStringLiteral("CD_ORGAO")));
    // The organ's name is read directly from its table, so the expected title does not come from
    // the code that builds it.
    const QString nome = db::scalar(tx, "SELECT NOME FROM ORGAO WHERE CODIGO = :C", {{"C", orgao.toInt()}}).toString().trimmed();
    EXPECT_EQ(report::keyText(d.value(0, QStringLiteral("GRUPO"))), QStringLiteral("Órgão : ") + orgao + " - " + nome);
}

// The file is generated and then read back as bytes, which checks the encoding, line ends, quoting
// and column order together, beyond the values themselves.
TEST_F(MargemLista, MailMergeDataFileHasTheColumnsWordsAndFormats)
{
    s.filtro.matricula = QStringLiteral("1");
    UMalaDireta::LinhasCSV linhas = loans::linhasCsvMargemConsig(std::make_shared<loans::LeitorMargemConsig>(tx, s));
    const QString arquivo = pasta.filePath(QStringLiteral("doc/margens.csv"));
    QDir().mkpath(pasta.filePath(QStringLiteral("doc")));
    // The count returned is of data rows: one here, while the file has two lines with the header.
    EXPECT_EQ(UMalaDireta::GeraCSV(arquivo, loans::opcoesMalaDiretaMargem(), linhas, mensagens), 1);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 is needed to get the accent of "TRÊS" back. The last line also ends in CRLF, and
    // skipping empty parts removes the piece left after it.
    const QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], QStringLiteral("\"MATRICULA\";\"NOME\";\"CPF\";\"VALOR_MARGEM\";\"VALOR_MARGEM_EXTENSO\";\"SETOR\";"
                                   "\"ORGAO\";\"VINCULO\";\"DATANASC\";\"ORGAO_NOME\";\"CARGO_NOME\";\"LIQUIDO\";"
                                   "\"LIQUIDO_EXTENSO\";\"BRUTO\";\"BRUTO_EXTENSO\";\"ADMISSAO\""));
    const QStringList v = l[1].split(QStringLiteral(";"));
    // Stops here if the count is off, since the checks below index by column. Splitting keeps the
    // quotes, which is why the expected values carry them.
    ASSERT_EQ(v.size(), 16);
    EXPECT_EQ(v[0], QStringLiteral("\"0000001\""));
    EXPECT_EQ(v[3], QStringLiteral("\"R$ 610,00\""));
    EXPECT_EQ(v[4], QStringLiteral("\"SEISCENTOS E DEZ REAIS\""));
    // The LIQUIDO column is the margin base of 2700, before the instalment; the 610 of the margin
    // column is 30 % of it less 200.
    EXPECT_EQ(v[11], QStringLiteral("\"R$ 2.700,00\""));
    EXPECT_EQ(v[13], QStringLiteral("\"R$ 3.000,00\""));
    EXPECT_EQ(v[14], QStringLiteral("\"TRÊS MIL REAIS\""));
    // Dates in words.
    EXPECT_TRUE(v[8].contains(QStringLiteral(" DE "), Qt::CaseInsensitive)) << v[8].toStdString();
}

TEST(MargemDeclaracaoRegras, ReferenceColumnByCategory)
{
    // The order of the settings matters: the first chooses the text of AN, the second that of DS
    // and the third that of FA, as the single-setting checks at the end of the test show.
    const loans::ConfigReferencia cfg{QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("03")};
    const auto q = [](const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); };
    struct Caso
    {
        const char* cprov;
        const char* ref;
        const char* quantidade;
        const char* base;
        const char* operacao;
        const char* esperado;
    };
    // AE and QE multiply quantity by base: 3 x 5 gives 15 % and 2 x 2.5 gives 5 %. A REF already
    // filled in wins for SB, where "10" replaces "30d", but not for FI, where the quantity gives
    // the twelfths. With operation P the base is shown as a percentage, as in EC; an unknown
    // category gives an empty text.
    const Caso casos[] = {
        {"AE", "", "3", "5", "M", "15%/3 Anos"},   {"AE", "", "1", "5", "M", "5%/1 Ano"},
        {"QE", "", "2", "2.5", "M", "5%/2"},       {"GR", "", "7", "0", "M", "1"},
        {"FE", "", "30", "0", "M", "30"},          {"SB", "", "30", "0", "M", "30d"},
        {"SB", "10", "30", "0", "M", "10"},        {"AN", "", "12.5", "0", "M", "12,5h/20%"},
        {"HE", "", "4", "0", "M", "4h/50%"},       {"HS", "", "4", "0", "M", "4h/75%"},
        {"HC", "", "4", "0", "M", "4h/100%"},      {"FP", "", "5", "0", "M", "5/12"},
        {"FA", "", "2", "0", "M", "2j"},           {"IN", "", "1", "11", "M", "11%"},
        {"CA", "", "1", "11", "M", ""},            {"PD", "", "3", "20", "M", "3"},
        {"EC", "", "3", "20", "P", "20%"},         {"HL", "", "3", "20", "X", ""},
        {"DI", "", "2", "0", "M", "2/12"},         {"DS", "", "1", "0", "M", "07/12"},
        {"IR", "", "1", "27.5", "M", "27,5%/2"},   {"ZZ", "", "1", "1", "M", ""},
        // The vacation due of a whole period: its REF names the period, the reference is its twelfths.
        {"FI", "02/01/2022", "24", "0", "M", "24/12"}, {"FI", "02/01/2023", "12", "0", "M", "12/12"},
    };
    for (const Caso& c : casos) {
        loans::ReferenciaLinha l{QString::fromLatin1(c.ref), QString::fromLatin1(c.cprov), QString::fromLatin1(c.operacao),
                                 QStringLiteral("J"), q(c.quantidade), q(c.base)};
        // The two functions supply numbers that are not in the line: 7 appears in the "07/12" of
        // DS and 2 in the "27,5%/2" of IR. Different values reveal a swap of the arguments.
        EXPECT_EQ(loans::referenciaDeclaracao(l, cfg, [] { return 7; }, [] { return 2; }), QString::fromUtf8(c.esperado))
            << c.cprov << " " << c.ref;
    }
    // The settings choose the night bonus, absence and thirteenth-salary texts.
    loans::ReferenciaLinha an{{}, QStringLiteral("AN"), QStringLiteral("M"), {}, q("2"), {}};
    EXPECT_EQ(loans::referenciaDeclaracao(an, {QStringLiteral("03"), {}, {}}, {}, {}), QStringLiteral("2d/25%"));
    // A setting outside the known codes gives an empty reference, not the text of some other code.
    EXPECT_EQ(loans::referenciaDeclaracao(an, {QStringLiteral("09"), {}, {}}, {}, {}), QString());
    loans::ReferenciaLinha fa{{}, QStringLiteral("FA"), QStringLiteral("M"), {}, q("2"), {}};
    EXPECT_EQ(loans::referenciaDeclaracao(fa, {{}, {}, QStringLiteral("02")}, {}, {}), QStringLiteral("2h"));
    loans::ReferenciaLinha ds{{}, QStringLiteral("DS"), QStringLiteral("M"), {}, q("1"), {}};
    // Under setting "03" the quantity alone is shown, and the 7 offered by the function plays no
    // part.
    EXPECT_EQ(loans::referenciaDeclaracao(ds, {{}, QStringLiteral("03"), {}}, [] { return 7; }, {}), QStringLiteral("1"));
    loans::ReferenciaLinha ir{{}, QStringLiteral("IR"), QStringLiteral("M"), {}, q("1"), q("15")};
    // When the second function gives zero the suffix is dropped: "15%", not "15%/0".
    EXPECT_EQ(loans::referenciaDeclaracao(ir, cfg, {}, [] { return 0; }), QStringLiteral("15%"));
}

TEST(MargemDeclaracaoRegras, MarginsSignatoryAndSentences)
{
    // Consignments above the gross margin: negative, in figures and in words.
    const loans::MargensDeclaracao m = loans::margensDeclaracao(sys::Currency::fromUnits(1000),
                                                                *sys::Currency::parse("350.5"), sys::Currency::fromUnits(30));
    EXPECT_EQ(m.bruta, sys::Currency::fromUnits(300));
    // 300 - 350.5 = -50.5. Unlike the list, which stops at zero, the declaration keeps the
    // negative amount.
    EXPECT_EQ(m.disponivel, *sys::Currency::parse("-50.5"));
    // The margin is written without padding decimals, "-50,5", while the percentage in the caption
    // has two, "30,00%".
    EXPECT_EQ(m.margem, QStringLiteral("-50,5"));
    EXPECT_TRUE(m.extenso.startsWith(QStringLiteral("MENOS CINQ"))) << m.extenso.toStdString();
    EXPECT_EQ(m.legendaBruta, QStringLiteral("MARGEM BRUTA (30,00%)"));
    EXPECT_EQ(loans::frasedeclaracao(QStringLiteral("ANA"), m),
              QStringLiteral("INFORMAMOS QUE O(A) SERVIDOR(A) ANA, POSSUI A MARGEM DE -50,5 (") + m.extenso
                  + QStringLiteral(") QUE PODE SER CONSIGNADO MENSALMENTE EM FOLHA DE PAGAMENTO."));
    EXPECT_EQ(loans::margensDeclaracao(sys::Currency::fromUnits(1234), {}, *sys::Currency::parse("12.5")).margem,
              QStringLiteral("154,25"));

    // The carriage return separates the name from the post, which go on two lines of one field.
    const QString gestor = QStringLiteral("PREFEITO\rGESTOR");
    EXPECT_EQ(loans::signatarioDeclaracao("JOANA", "SECRETARIA", "PREFEITO", "GESTOR"), QStringLiteral("JOANA\rSECRETARIA"));
    // Surrounding spaces do not count: " PREFEITO " is still the manager, so the manager's own
    // post is used and not "SECRETARIA".
    EXPECT_EQ(loans::signatarioDeclaracao(" PREFEITO ", "SECRETARIA", "PREFEITO", "GESTOR"), gestor);
    EXPECT_EQ(loans::signatarioDeclaracao(".", "SECRETARIA", "PREFEITO", "GESTOR"), gestor);
    // Name and post go together: with the post missing, JOANA is not paired with the manager's
    // post, and both parts fall back to the manager.
    EXPECT_EQ(loans::signatarioDeclaracao("JOANA", "", "PREFEITO", "GESTOR"), gestor);
    EXPECT_EQ(loans::signatarioDeclaracao("", "", "PREFEITO", "GESTOR"), gestor);

    // With no bank given the sentence starts with the space that would have followed its name.
    EXPECT_EQ(loans::concordanciaDeclaracao({}, QStringLiteral("ANA")),
              QStringLiteral(" CONCORDA COM O EMPRÉSTIMO AO SERVIDOR(A) ANA"));
    EXPECT_TRUE(loans::secaoBancoDeclaracao({}, QStringLiteral("MUNICIPIO")).contains(QStringLiteral("ESTE BANCO (), ESTÁ")));
}

// The declaration has one row per pay event, and the totals of the bond are repeated on each row.
// The test then changes who signs and ends with a bond that has nothing to declare.
TEST_F(MargemLista, DeclarationRowsCarryTheirBondsTotals)
{
    s.filtro.matricula = QStringLiteral("1");
    tx.execute(QStringLiteral("UPDATE ORGAO SET RESPONSAVEL = 'JOANA', CARGO_RESP = 'SECRETARIA'"));
    // Gives the INSS row a reference of its own, which must reach the REFERENCIA column unchanged.
    tx.execute(QStringLiteral("UPDATE FOLHA SET REF = '11%' WHERE CD_PROVENTO = 7"));
    loans::DeclaracaoMargemLeitura r = loans::lerDeclaracaoMargem(ctx(), s, QStringLiteral("BANCO DO BRASIL"));
    ASSERT_FALSE(r.vazia);
    const report::DataSource& d = r.dados;
    QStringList eventos;
    for (int i = 0; d.hasRow(i); ++i) {
        eventos << report::keyText(d.value(i, QStringLiteral("CDPROV")));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("BASE"))), QStringLiteral("2.700,00"));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("CONSIG"))), QStringLiteral("200,00"));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("BRUTA"))), QStringLiteral("810,00"));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("DISPONIVEL"))), QStringLiteral("610,00"));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("SIGNATARIO"))), QStringLiteral("JOANA\rSECRETARIA"));
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("CONCORDANCIA"))),
                  QStringLiteral("BANCO DO BRASIL CONCORDA COM O EMPRÉSTIMO AO SERVIDOR(A) ")
                      + report::keyText(d.value(i, QStringLiteral("NOME"))));
        if (report::keyText(d.value(i, QStringLiteral("CDPROV"))) == u"7")
            EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("REFERENCIA"))), QStringLiteral("11%"));
    }
    eventos.sort();
    // The instalment, event 4, has its own row too, although it is not part of the base.
    EXPECT_EQ(eventos, (QStringList{"1", "4", "7"}));
    EXPECT_TRUE(report::keyText(d.value(0, QStringLiteral("FRASE"))).contains(QStringLiteral("MARGEM DE 610 (SEISCENTOS E DEZ REAIS)")));

    // A bond whose register is in another organ than its pay rows: the entity's manager signs.
    tx.execute(QStringLiteral("UPDATE ENTIDADE SET GESTOR = 'PREFEITO', CARGO_GEST = 'GESTOR'"));
    tx.execute(QStringLiteral("UPDATE FOLHA SET CD_ORGAO = (SELECT MAX(CODIGO) FROM ORGAO) WHERE MATRICULA = '0000001'"));
    // Taking the highest organ for the pay rows and the lowest for the register makes them differ
    // as long as the entity has two. JOANA is still set on every organ, so it is the mismatch that
    // brings in the manager.
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = (SELECT MIN(CODIGO) FROM ORGAO) WHERE MATRICULA = '0000001'"));
    loans::DeclaracaoMargemLeitura outro = loans::lerDeclaracaoMargem(ctx(), s, {});
    ASSERT_TRUE(outro.dados.hasRow(0));
    EXPECT_EQ(report::keyText(outro.dados.value(0, QStringLiteral("SIGNATARIO"))), QStringLiteral("PREFEITO\rGESTOR"));

    s.filtro.matricula = QStringLiteral("3");
    // With the earnings of its single pay row at zero, bond 3 has nothing left to show, and the
    // reading reports itself empty.
    tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = 0 WHERE MATRICULA = '0000003'"));
    EXPECT_TRUE(loans::lerDeclaracaoMargem(ctx(), s, {}).vazia);
}

} // namespace margemlistatest
