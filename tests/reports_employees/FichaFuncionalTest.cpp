// The functional record: one section per person, the bonds the filter copies
// keep, each with its own vacations and leaves, the decoded texts, and the
// closing block with each person's own bar code.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "reports/employees/reports/FichaFuncional.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace ficha_funcional_test {

using reports_employees::EscolhaFichaFuncional;
using reports_employees::OpcoesFichaFuncional;

// Unknown codes decode to an empty text instead of being printed raw, and the marital status is
// accepted both as a word and as a single letter.
TEST(FichaFuncionalTextos, DecodingTables)
{
    EXPECT_EQ(reports_employees::grauInstrucaoTexto("07"), "ENSINO MÉDIO");
    EXPECT_EQ(reports_employees::grauInstrucaoTexto("03"), "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4ª SÉRIE");
    EXPECT_EQ(reports_employees::grauInstrucaoTexto("10"), "");
    EXPECT_EQ(reports_employees::estadoCivilTexto("Casado(a)"), "Casado");
    EXPECT_EQ(reports_employees::estadoCivilTexto("E"), "União Estável");
    EXPECT_EQ(reports_employees::estadoCivilTexto("X"), "");
    EXPECT_EQ(reports_employees::nacionalidadeTexto("1-BRASILEIRO(A)"), "1-BRASILEIRO(A)");
    // The row's older text is shown as the register shows it.
    EXPECT_EQ(reports_employees::nacionalidadeTexto("3-ESTRANGEIRO C/ V.TEMPORARIO"), "3-ESTRANGEIRO C/ VISTO TEMPORÁRIO");
    EXPECT_EQ(reports_employees::nacionalidadeTexto(""), "");
    // Without the leading number the text is not recognised, so nothing is shown even though the
    // word itself is readable.
    EXPECT_EQ(reports_employees::nacionalidadeTexto("BRASILEIRA"), "");
    // Accents are removed, letters are upper-cased and the name is cut to 30 characters, which
    // ends "PEREIRA" at "PERE". The number follows after a space and is not shortened.
    EXPECT_EQ(reports_employees::textoCodigoBarras(QString::fromUtf8("joão da conceição e silva pereira"), "52998224725"),
              "JOAO DA CONCEICAO E SILVA PERE 52998224725");
}

// ANA (7): bonds 0000123 and 0000125 of type 1 and 0000127 of type 2; BRUNO (8): 0000124;
// CARLA (9): 0000126, her municipality unknown.
class FichaFuncionalRel : public reports_fixture::BaseRelatorios
{
protected:
    // Builds persons whose bonds differ in type, admission, vacations and leaves, so that each
    // filter or section has something to keep and something to drop. The updates come after the
    // inserts they modify.
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        for (int v : {1, 2})
            tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                       "VINCULO_DIRF) VALUES (:C, :N, 'X', 'S', '10', 'S', 1, 'N', 1)",
                       {{"C", v}, {"N", v == 1 ? "EFETIVO" : "CONTRATADO"}});
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::pessoa(tx, 9, "CARLA DIAS", "39053344705");
        // In this table MATRICULA is the person's number (7, 8, 9), whereas in the bond tables it
        // is the registration such as '0000124'.
        tx.execute("UPDATE FUNCIONARIO SET NACIONALIDADE = '' WHERE MATRICULA = 8");
        // CARLA's bond would pass the type filter, so her absence from the results comes from this
        // municipality code alone.
        tx.execute("UPDATE FUNCIONARIO SET COD_IBGE = '9999999' WHERE MATRICULA = 9");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        deptest::vinculo(tx, 3, "0000125", 7);
        deptest::vinculo(tx, 4, "0000126", 9);
        deptest::vinculo(tx, 5, "0000127", 7);
        // Gives ANA one bond outside the selected type, to show that the filter also applies to
        // the bonds printed inside a person's section.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 2 WHERE MATRICULA = '0000127'");
        // Earlier than ANA's admission in 2020, so ordering by admission reverses the order by
        // name.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2010-01-01' WHERE MATRICULA = '0000124'");
        deptest::dependente(tx, 7, "PEDRO LIMA", QDate(2012, 12, 31));
        // Each of ANA's bonds gets its own vacation with distinct dates, so a date found in the
        // printed text identifies the bond it was listed under.
        ferias(1, "0000123", 7, QDate(2020, 2, 1), QDate(2021, 1, 31), QDate(2021, 3, 1), QDate(2021, 3, 30));
        ferias(2, "0000125", 7, QDate(2021, 2, 1), QDate(2022, 1, 31), QDate(2022, 7, 1), QDate(2022, 7, 30));
        ferias(3, "0000127", 7, QDate(2019, 2, 1), QDate(2020, 1, 31), QDate(2020, 5, 4), QDate(2020, 6, 2));
        // Only the second bond has a leave, so the leaves block must appear exactly once for ANA.
        tx.execute("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL) "
                   "VALUES (1, 7, '0000125', '01', 'DOENCA', '2023-04-03', '2023-04-12')");
        dm.commitRetaining();
        // Fixes today's date so that printed ages do not change with the calendar. PEDRO, born on
        // 31/12/2012, has not had his 2026 birthday yet: 2026 - 2012 - 1 = 13.
        env.hoje = [] { return QDate(2026, 6, 15); };
    }
    // Parameters a and b are the acquisition period, c and d the days actually taken. The third
    // date is bound as CC because C already holds the code.
    void ferias(int codigo, const char* matricula, int pessoa, QDate a, QDate b, QDate c, QDate d)
    {
        dm.VADIravid.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                             "VALUES (:C, :P, :M, :A, :B, :CC, :D)",
                             {{"C", codigo}, {"P", pessoa}, {"M", matricula}, {"A", a}, {"B", b}, {"CC", c}, {"D", d}});
    }
    // Selects bond type 1 only, and returns a fresh object so that each check starts from the same
    // state.
    static EscolhaFichaFuncional tipo1()
    {
        EscolhaFichaFuncional e;
        e.base.vinculos = {1};
        return e;
    }
    // Runs only the query that chooses the persons and keeps its row order, so selection and
    // sorting can be checked without building a document.
    QStringList nomes(const EscolhaFichaFuncional& e)
    {
        QStringList r;
        db::Query q = reports_employees::abrirConsulta(dm.VADIravid, reports_employees::consultaPessoasFicha(e));
        while (q.next())
            r << q.value("NOME").toString().trimmed();
        return r;
    }
};

TEST_F(FichaFuncionalRel, PersonsChosenOnceByTheirBonds)
{
    // ANA once for two bonds; CARLA's municipality is unknown.
    EXPECT_EQ(nomes(tipo1()), (QStringList{"ANA LIMA", "BRUNO COSTA"}));
    auto e = tipo1();
    e.ordem = "3 - Admissão";
    // BRUNO was admitted in 2010 and ANA in 2020, so he comes first here.
    EXPECT_EQ(nomes(e), (QStringList{"BRUNO COSTA", "ANA LIMA"}));
    e.ordem = "2 - Matrícula";
    EXPECT_EQ(nomes(e), (QStringList{"ANA LIMA", "BRUNO COSTA"}));
    // "Inativo" counts with the basic filters only.
    e = tipo1();
    // No bond in the fixture is inactive, so the filter empties the list.
    e.ativo = reports_employees::ParRadio::Segundo;
    EXPECT_TRUE(nomes(e).isEmpty());
    // The inactive choice is still set, but with the advanced filters on it is ignored and both
    // persons return.
    e.base.avancado = true;
    EXPECT_EQ(nomes(e).size(), 2);
    // Only persons with a photo.
    e = tipo1();
    // None of the fixture's persons has a photo, so the result is empty.
    e.apenasComFoto = true;
    EXPECT_TRUE(nomes(e).isEmpty());
    // "Calcula SF" is the stored 'N'.
    e = tipo1();
    e.calculaSF = reports_employees::ParRadio::Primeiro;
    EXPECT_EQ(nomes(e).size(), 2);
    e.calculaSF = reports_employees::ParRadio::Segundo;
    EXPECT_TRUE(nomes(e).isEmpty());
}

TEST_F(FichaFuncionalRel, SectionPerPersonWithItsBondsAndClosingBlock)
{
    // Set before the document is built, because the state decides whether the court data is
    // printed.
    exec("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
    OpcoesFichaFuncional o;
    o.codigoBarras = true;
    o.assinatura = true;
    // The document is kept in a variable because it is used twice: rendered to text here, and
    // walked element by element for the bar codes below.
    const report::Document doc = reports_employees::documentoFichaFuncional(ctx(), tipo1(), o, "maria");
    const QStringList paginas = pdfPages(doc, "ficha_funcional.pdf");
    ASSERT_EQ(paginas.size(), 2);
    const QString& ana = paginas[0];
    // The order shows the nesting: personal data, dependents, then each bond followed by its own
    // vacations and leaves, and the closing block last. The age of 46 also depends on the fixed
    // date.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  ana, {"CÂMARA MUNICIPAL DE TESTE", "FICHA FUNCIONAL", "Nº de Identificação:", "7", "Grau de Instrução:",
                        "ENSINO MÉDIO", "ANA LIMA", "Feminino", "Casado", "Idade:", "46 Anos", "1-BRASILEIRO(A)",
                        "FORTALEZA-CE", "Rua A,1,Centro,60000000 - FORTALEZA - CE", "Dependentes:", "PEDRO LIMA", "13 Anos",
                        "Vínculos do Funcionário:", "0000123", "1-EFETIVO", "411010", "1-AUXILIAR", "C COMIS:", "200 horas",
                        "01/02/2020", "Férias:", "01/02/2020", "31/01/2021", "01/03/2021", "30/03/2021", "0000125", "Férias:",
                        "01/07/2022", "Afastamentos:", "03/04/2023", "DOENCA", "Ao assinar abaixo",
                        "Ass. Empregado.:", "FORTALEZA - CE,"}),
              QString());
    // The bond of another type and its vacation are not listed; no court data outside Ceará.
    EXPECT_FALSE(ana.contains("0000127"));
    // This is the start of the vacation of bond 0000127, so the date would reveal a vacation
    // printed without its bond.
    EXPECT_FALSE(ana.contains("04/05/2020"));
    EXPECT_FALSE(ana.contains("Expediente de Nomeação"));
    EXPECT_EQ(ana.count("Afastamentos:"), 1);
    // BRUNO: empty nationality, his own closing block.
    EXPECT_TRUE(paginas[1].contains("BRUNO COSTA"));
    EXPECT_FALSE(paginas[1].contains("BRASILEIRO"));
    EXPECT_TRUE(paginas[1].contains("Ass. Empregado.:"));

    // Each person's closing block carries that person's bar code.
    QStringList codigos;
    // Walks pages, bands and elements to read the text each bar code was given. The list follows
    // page order, so it also shows that a person's code is on that person's page and not repeated
    // from the first one.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::PlacedBand& b : doc.pageAt(p)->bands)
            for (const report::PlacedElement& e : b.elements)
                if (e.element.kind == report::ElementKind::Barcode)
                    codigos << e.text;
    EXPECT_EQ(codigos, (QStringList{"ANA LIMA 52998224725", "BRUNO COSTA 11144477735"}));

    // Neither bar code nor signature: no closing block; no vacation data when asked.
    o = {};
    o.semFerias = true;
    const QString sem = pdfPages(reports_employees::documentoFichaFuncional(ctx(), tipo1(), o, "maria"), "ficha_sem.pdf").join("\f");
    EXPECT_FALSE(sem.contains("Ass. Empregado"));
    EXPECT_FALSE(sem.contains("Férias:"));
    EXPECT_TRUE(sem.contains("Afastamentos:"));
}

TEST_F(FichaFuncionalRel, VacationsOnAnotherPageAndCourtData)
{
    exec("UPDATE PARAMS_SYSTEM SET UF = 'CE'");
    // The court row belongs to bond 0000123, which prints on the first page. The stored letters
    // 'P' and 'M' are expected there as the words PORTARIA and LEI MUNICIPAL.
    exec("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, "
         "TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
         "DATA_PUBLI_AMPARO, TIPO_AMPARO) VALUES (1, '0000123', 7, '2020-02-01', '1', '1', '1', '1', '1', '1', '15/2020', "
         "'2020-01-20', 'P', '7', '2019-01-01', '2019-01-02', 'M')");
    OpcoesFichaFuncional o;
    o.feriasOutraPagina = true;
    auto e = tipo1();
    // Limits the document to ANA, so the page count below depends only on her two bonds of type 1.
    e.base.funcionario = "7";
    const QStringList paginas = pdfPages(reports_employees::documentoFichaFuncional(ctx(), e, o, "maria"), "ficha_verso.pdf");
    // Personal data and first bond; its vacations (and, on that page, the second bond);
    // the second bond's vacations and its leaves on the same page.
    ASSERT_EQ(paginas.size(), 3) << paginas.join("\n=====\n").toStdString();
    // Three pages must exist before they are indexed; on failure the whole text is printed to show
    // where the breaks fell.
    EXPECT_TRUE(paginas[0].contains("Dados do Expediente de Nomeação"));
    EXPECT_TRUE(paginas[0].contains("15/2020"));
    EXPECT_TRUE(paginas[0].contains("PORTARIA"));
    EXPECT_TRUE(paginas[0].contains("LEI MUNICIPAL"));
    EXPECT_TRUE(paginas[1].contains("Férias:"));
    EXPECT_TRUE(paginas[2].contains("Férias:"));
    EXPECT_TRUE(paginas[2].contains("Afastamentos:"));
}

TEST_F(FichaFuncionalRel, FormSaysWhenNoPersonIsSelected)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    auto f = std::make_unique<reports_employees::TFrmFiltroRptFichaFuncional>(c);
    f->usuario = "maria";
    int mostrados = 0;
    // Stands in for the preview and counts the documents shown. Two pages are expected, one each
    // for ANA and BRUNO.
    f->mostrarDocumento = [&](const report::Document& d) {
        ++mostrados;
        EXPECT_EQ(d.pageCount(), 2);
    };
    f->resize(1366, 768);
    f->show();
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");
    // Sets every entry explicitly, leaving only the first checked, so the result does not depend
    // on the form's initial state.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    // Nobody has a photo, so this option produces an empty selection and the message instead of a
    // document.
    f->cbFuncFoto->setChecked(true);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(mensagens.textos.contains("Essa consulta não retornou nenhum registro."));
    // The same form is used again, which shows that an empty result does not block a later
    // attempt.
    f->cbFuncFoto->setChecked(false);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 1) << mensagens.textos.join(" | ").toStdString();
    // Exactly one history row after two clicks: the attempt without persons recorded nothing.
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM HISTORICO_REGISTROS WHERE DESC_OPERACAO STARTING WITH "
                                       "'Emissão de Ficha Funcional. Data: '")
                  .toInt(),
              1);
}

} // namespace ficha_funcional_test
