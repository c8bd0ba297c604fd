// The financial record: where each pay row lands in the event-by-month
// matrix, which bonds and rows are taken, the structure shown, and the printed
// record with its totals, fault counts, court acts and the 2017 note.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "reports/employees/reports/FichaFinanceira.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace ficha_financeira_test {

using reports_employees::LinhaFicha;
using reports_employees::PagamentoFicha;
using sys::Currency;

Currency rs(int reais)
{
    return Currency::fromUnits(reais);
}

// The cells of a line as text, "-" for an empty one.
QString celulas(const LinhaFicha& l)
{
    // An empty cell must stay distinguishable from one holding zero, because 0.00 marks an event
    // that was booked in that month. toString(2) fixes the two decimals that the expected strings
    // rely on.
    QStringList c;
    for (const auto& m : l.meses)
        c << (m ? m->toString(2) : QStringLiteral("-"));
    return c.join(' ');
}

// Each case turns the resulting lines into "event: 13 cells" strings in the order matrizFicha
// returns them, so one comparison covers the cells, the number of lines and the sorting.
TEST(FichaFinanceiraMatriz, EachRowFillsTheFirstFreeCellOfItsEvent)
{
    struct Caso
    {
        const char* nome;
        std::vector<PagamentoFicha> pagamentos;
        QStringList esperado; // event: cells
    };
    // The templates supply the event, its name, the order text and the credit flag. The column and
    // both amounts are set per row by com, so the initial values of those fields do not matter in
    // the cases.
    const PagamentoFicha salario{3, 1, "SALARIO", "001", true, {}, {}};
    // Takes the template by value, so one const template can yield several rows. The debit
    // defaults to zero, which suits credit events; debit events pass both amounts.
    const auto com = [](PagamentoFicha p, int coluna, Currency pro, Currency dsp = {}) {
        p.coluna = coluna;
        p.provento = pro;
        p.desconto = dsp;
        return p;
    };
    const PagamentoFicha inss{1, 2, "INSS", "010", false, {}, {}};
    const PagamentoFicha gratif{1, 3, "GRATIFICACAO", "005", true, {}, {}};
    // Input order matters. In the first case 200 takes March on line one, 1000 finds it occupied
    // and opens line two, and the April 1000 returns to line one because April is still free
    // there. In the third case the credit of 50 on a debit event gives 0.00, and the later 30
    // overwrites that cell instead of opening a line.
    const std::vector<Caso> casos = {
        // Complementary (taken first) and normal in March, one row in April: two lines.
        {"two rows in one month open a second line",
         {com(salario, 3, rs(200)), com(salario, 3, rs(1000)), com(salario, 4, rs(1000))},
         {"1: - - 200.00 1000.00 - - - - - - - - -", "1: - - 1000.00 - - - - - - - - - -"}},
        {"a debit event takes the debited amount; credit only gives 0",
         {com(inss, 1, rs(50), rs(0)), com(inss, 2, rs(0), rs(80))},
         {"2: 0.00 80.00 - - - - - - - - - - -"}},
        {"a zero cell is filled again, not left for a new line",
         {com(inss, 1, rs(50), rs(0)), com(inss, 1, rs(0), rs(30))},
         {"2: 30.00 - - - - - - - - - - - -"}},
        {"credits first, then the event order as text",
         {com(inss, 1, {}, rs(10)), com(salario, 1, rs(100)), com(gratif, 13, rs(7))},
         {"1: 100.00 - - - - - - - - - - - -", "3: - - - - - - - - - - - - 7.00", "2: 10.00 - - - - - - - - - - - -"}},
    };
    for (const Caso& c : casos) {
        // Names the failing case in the output, since all cases share one expectation.
        SCOPED_TRACE(c.nome);
        QStringList obtido;
        for (const LinhaFicha& l : reports_employees::matrizFicha(c.pagamentos))
            obtido << QString::number(l.evento) + ": " + celulas(l);
        EXPECT_EQ(obtido, c.esperado);
    }
    // March and the 13th column are different cells, so both rows share one line, and total() must
    // include column 13: 200 + 50 = 250.
    const auto linhas = reports_employees::matrizFicha({com(salario, 3, rs(200)), com(salario, 13, rs(50))});
    // Stops here if the count is wrong, because the next statement indexes the first line.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].total(), rs(250));
}

// ANA (7) bond 0000123, BRUNO (8) bond 0000124, the year 2024.
class FichaRel : public reports_fixture::BaseRelatorios
{
protected:
    // The base fixture must be set up before the database is used. Structure, bond type and
    // persons are inserted before the bonds, and the events before the updates that adjust them,
    // as an update on a missing row would change nothing without failing.
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        // This is the same transaction pag writes through, so the master data and the pay rows are
        // committed together at the end.
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        // Post 2 exists so that pay rows can carry a post other than the bond's registered one;
        // the expected lines tell them apart as DIGITADOR and AUXILIAR.
        tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "values (2, 'DIGITADOR', '5- EXECUCAO', 1500, '411010', 'N')");
        // Type 1 is the bond type selected by ano(), so both bonds pass that filter.
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        // Gives the two bonds different levels, which lets the level filter separate them.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET NIVEL = 'S' WHERE MATRICULA = '0000124'");
        // Events 1 and 3 are credits, 2 and 4 debits. pag repeats this split when it picks the
        // amount column, so a new event or a changed sign has to be reflected there too.
        deptest::evento(tx, 1, "+", "M");
        deptest::evento(tx, 2, "-", "M");
        deptest::evento(tx, 3, "+", "M");
        deptest::evento(tx, 4, "-", "M");
        // The order texts put the events in the sequence 1 (001), 3 (005), 2 (010), 4 (020), which
        // differs from their numeric codes.
        tx.execute("UPDATE PROVENTOS SET ORDEM = '001' WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET ORDEM = '010' WHERE CODIGO = 2");
        // Event 3: subject to income tax, not counted in net pay. Event 4: faults.
        tx.execute("UPDATE PROVENTOS SET ORDEM = '005', IR = 'S', ACUM_LIQUIDO = 'N' WHERE CODIGO = 3");
        tx.execute("UPDATE PROVENTOS SET ORDEM = '020', CPROV = 'FA' WHERE CODIGO = 4");
        // ANA: March normal and complementary, April normal; June under post 2 with a 13th advance;
        // December normal and the final 13th; a salary advance and a PASEP row left out.
        pag("0000123", 7, "03", "N", 1, 1000);
        // Inserted after the normal row, yet expected in the first March cell. The result
        // therefore depends on the sorting by payroll type, not on insertion order.
        pag("0000123", 7, "03", "C", 1, 200);
        pag("0000123", 7, "04", "N", 1, 1000);
        pag("0000123", 7, "06", "N", 1, 1100, "N", 2);
        // A 13th advance stays in the month it was paid, so this 500 lands in June and competes
        // with the normal 1100 for that cell.
        pag("0000123", 7, "06", "D", 1, 500, "A", 2);
        pag("0000123", 7, "07", "N", 1, 1100);
        pag("0000123", 7, "12", "N", 1, 1100);
        // The final 13th goes to column 13 although its month is 12, leaving the December cell to
        // the normal 1100.
        pag("0000123", 7, "12", "D", 1, 600, "F");
        pag("0000123", 7, "05", "A", 1, 400);
        pag("0000123", 7, "05", "P", 1, 300);
        pag("0000123", 7, "03", "N", 2, 90);
        // Event 3 does not count in net pay, so this 70 is missing from the default lines and
        // appears only with the income-tax selection.
        pag("0000123", 7, "03", "N", 3, 70);
        // The two fault rows carry quantities 2 and 1 with a zero amount. Together they give 3
        // faults in March, while their amounts share one 0.00 cell because a zero cell may be
        // filled again.
        pag("0000123", 7, "03", "N", 4, 0, "N", 1, 2);
        pag("0000123", 7, "03", "C", 4, 0, "N", 1, 1);
        // BRUNO: only debits; his latest competence holds only a 13th payroll under post 2.
        pag("0000124", 8, "01", "N", 2, 100);
        pag("0000124", 8, "02", "N", 2, 100);
        pag("0000124", 8, "11", "D", 2, 40, "F", 2);
        // A credit on event 3 brings the taxable amount to the DIRF floor but, like ANA's 70, adds
        // nothing to the default lines or to the printed totals.
        pag("0000124", 8, "01", "N", 3, 6000);
        // Commits the rows but keeps the transaction open, so the tests can go on using it.
        dm.commitRetaining();
    }
    // Inserts one pay row for 2024. The defaults describe an ordinary row: no 13th, post 1 and no
    // faults. Callers name only what differs, and faltas is stored as the row's quantity.
    void pag(const char* matricula, int pessoa, const char* mes, const char* tipo, int evento, int valor,
             const char* decimo = "N", int cargo = 1, int faltas = 0)
    {
        // Decides which amount column is filled. The other one is stored as null, not zero, so the
        // report also has to cope with a missing amount.
        const bool credito = evento == 1 || evento == 3;
        dm.VADIravid.execute(
            "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
            "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) values (null, "
            "current_date, '2024', :MES, 'maria', :P, :M, :E, :CP, 'P', 'M', 'N', :Q, 0, :PRO, :DSP, 'C', :T, :D, '1', 1, "
            "1, 1, 0, 0, 0, :CARGO)",
            {{"MES", mes}, {"P", pessoa}, {"M", matricula}, {"E", evento}, {"CP", evento == 4 ? "FA" : "PD"},
             {"Q", faltas}, {"PRO", credito ? db::Value(rs(valor)) : db::Value()},
             {"DSP", credito ? db::Value() : db::Value(rs(valor))}, {"T", tipo}, {"D", decimo}, {"CARGO", cargo}});
    }
    // The base selection: the whole year 2024 and bond type 1. Tests take a fresh copy before
    // changing one option, so settings do not leak from one check to the next.
    static reports_employees::EscolhaFicha ano()
    {
        reports_employees::EscolhaFicha e;
        e.base.ano = "2024";
        e.base.vinculos = {1};
        return e;
    }
    // Each line as "MATRICULA event: cells (CARGO)".
    QStringList linhas(const reports_employees::EscolhaFicha& e)
    {
        QStringList r;
        // Reads the report's own data source, so the query, the matrix and the choice of post are
        // tested together without printing.
        const report::DataSource d = reports_employees::linhasFicha(ctx(), e);
        for (int i = 0; d.hasRow(i); ++i) {
            QStringList c;
            for (int m = 1; m <= 13; ++m) {
                // Builds the zero-padded field names M01 to M13, the last being the 13th salary. A
                // null cell becomes "-", as in celulas.
                const report::Value v = d.value(i, QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')));
                c << (report::isNull(v) ? QStringLiteral("-") : std::get<Currency>(v).toString(2));
            }
            r << report::keyText(d.value(i, "MATRICULA")) + " " + report::keyText(d.value(i, "CD_PROVENTO")) + ": " +
                     c.join(' ') + " (" + report::keyText(d.value(i, "CARGO")) + ")";
        }
        return r;
    }
};

TEST_F(FichaRel, LinesPlacementStructureAndSelection)
{
    EXPECT_EQ(linhas(ano()),
              (QStringList{
                  // June: the 13th advance ('D' before 'N') opens the line, the normal row a second one.
                  "0000123 1: - - 200.00 1000.00 - 500.00 1100.00 - - - - 1100.00 600.00 (AUXILIAR)",
                  "0000123 1: - - 1000.00 - - 1100.00 - - - - - - - (AUXILIAR)",
                  "0000123 2: - - 90.00 - - - - - - - - - - (AUXILIAR)",
                  "0000123 4: - - 0.00 - - - - - - - - - - (AUXILIAR)",
                  // The latest competence (11) holds only a 13th payroll: the registered post.
                  "0000124 2: 100.00 100.00 - - - - - - - - - - 40.00 (AUXILIAR)",
              }));
    // Up to June: July and December are cut, the post is June's in any payroll type.
    auto e = ano();
    // June was paid under post 2, so the structure changes to DIGITADOR even though December, and
    // the whole-year result, show AUXILIAR.
    e.mes = 6;
    const QStringList junho = linhas(e);
    ASSERT_GE(junho.size(), 2);
    EXPECT_EQ(junho[0], "0000123 1: - - 200.00 1000.00 - 500.00 - - - - - - - (DIGITADOR)");
    EXPECT_EQ(junho[1], "0000123 1: - - 1000.00 - - 1100.00 - - - - - - - (DIGITADOR)");
    // The income-tax events instead of the net-pay ones.
    e = ano();
    // Event 3 is the one flagged for income tax, giving one line for each bond (70 and 6000),
    // while the INSS-like debit event 2 disappears.
    e.rendimentosIrrf = true;
    const QStringList ir = linhas(e);
    EXPECT_TRUE(ir.filter(" 3: ").size() == 2 && ir.filter(" 2: ").isEmpty()) << ir.join('\n').toStdString();
    // DIRF floor: BRUNO's taxable credits reach exactly 6000, ANA's 70 do not.
    e = ano();
    // The floor is inclusive: a bond with exactly 6000 is kept. The count and the lines must apply
    // the same rule, so both are checked.
    e.pisoDirf = true;
    EXPECT_EQ(reports_employees::contarVinculosFicha(ctx(), e), 1);
    EXPECT_TRUE(linhas(e).filter("0000123").isEmpty());
    // "Nível Médio" is the stored 'N', "Nível Superior" 'S'.
    e = ano();
    e.nivelMedio = reports_employees::ParRadio::Primeiro;
    EXPECT_TRUE(linhas(e).filter("0000124").isEmpty());
    e.nivelMedio = reports_employees::ParRadio::Segundo;
    EXPECT_TRUE(linhas(e).filter("0000123").isEmpty());
    // Ordering by name puts ANA first; by registration as well here, BRUNO's name after.
    e = ano();
    e.porNome = true;
    EXPECT_TRUE(linhas(e).first().startsWith("0000123"));
    // No pay row exists for 2023, so no bond is counted even though the bonds themselves are still
    // registered.
    e.base.ano = "2023";
    EXPECT_EQ(reports_employees::contarVinculosFicha(ctx(), e), 0);
}

TEST_F(FichaRel, MonthStructureIsItsLowestPostAndFaultsCountEveryPayroll)
{
    // March also pays event 3 (not a net-pay event) under post 2; a PASEP payroll in May books a fault.
    pag("0000123", 7, "03", "N", 3, 10, "N", 2);
    pag("0000123", 7, "05", "P", 4, 0, "N", 1, 1);
    // With March as the limit, ANA has rows under posts 1 and 2 in the deciding month. The lower
    // code, 1, wins, hence AUXILIAR on all her lines.
    auto e = ano();
    e.mes = 3;
    const QStringList marco = linhas(e);
    ASSERT_FALSE(marco.isEmpty());
    for (const QString& l : marco.filter("0000123"))
        EXPECT_TRUE(l.endsWith("(AUXILIAR)")) << l.toStdString();
    const report::DataSource d = reports_employees::linhasFicha(ctx(), ano());
    ASSERT_TRUE(d.hasRow(0));
    EXPECT_EQ(report::keyText(d.value(0, "MATRICULA")), "0000123");
    QStringList faltas;
    // The faults are read from the first row, which belongs to event 1, so they are carried per
    // bond and not only on the fault event's line. May shows 1 although its PASEP payroll is kept
    // out of the matrix. There is no fault column for the 13th.
    for (int m = 1; m <= 12; ++m)
        faltas << report::keyText(d.value(0, QStringLiteral("FA%1").arg(m, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(faltas.join(' '), "0 0 3 0 1 0 0 0 0 0 0 0");
}

TEST_F(FichaRel, PrintedRecordTotalsFaultsCourtActsAndNote)
{
    exec("UPDATE PARAMS_SYSTEM SET UF = 'CE'");
    // The entity number is stored as bare digits while the ini value is punctuated. The note is
    // expected for this pair, so the comparison has to ignore the punctuation.
    exec("UPDATE ENTIDADE SET INSCRICAO = '12345678000195'");
    // QFile creates the file but not its folder, so the directory has to exist before the open.
    QDir(root.path()).mkpath("config");
    QFile ini(root.filePath("config/relatorios.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[relatorios]\ncnpj_titulo_decimo=12.345.678/0001-95\n");
    // Closing flushes the text to disk before the report reads the setting.
    ini.close();

    const QStringList paginas = pdfPages(reports_employees::documentoFicha(ctx(), ano(), "maria"), "ficha_financeira.pdf");
    // One page per bond. The assertion protects the page indexes used below.
    ASSERT_EQ(paginas.size(), 2);
    const QString& ana = paginas[0];
    // An empty result means that every text was found in the given order. "EVENTO 1" is listed
    // twice because ANA has two lines for that event.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  ana, {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "FICHA FINANCEIRA", "Ano:", "2024", "Nome", "ANA LIMA",
                        "0000123", "Cargo :", "- AUXILIAR", "Ativo..........:", "SIM", "Num. Exp. Nomeação.:",
                        "Evento", "Jan", "13º", "Total", "EVENTO 1", "EVENTO 1", "EVENTO 2", "Total de Proventos",
                        "Total de Descontos", "Total Líquido", "Qtde. de Faltas"}),
              QString());
    // Both March lines add up: 1200 credits, 90 + 0 debits, 1110 net; faults 2 + 1 in March, "0" elsewhere.
    const QString proventos = reports_fixture::lineWith(ana, "Total de Proventos");
    EXPECT_TRUE(proventos.contains("1.200,00")) << proventos.toStdString();
    // Year total: March 1200, April 1000, June 1600, July 1100, December 1100 and 13th 600 make
    // 6600. The advance of 400, the PASEP 300 and event 3's 70 are not in it.
    EXPECT_TRUE(proventos.contains("6.600,00")) << proventos.toStdString();
    EXPECT_TRUE(reports_fixture::lineWith(ana, "Total Líquido").contains("1.110,00"));
    // simplified() collapses the column spacing, so the twelve counts can be compared as one
    // string.
    EXPECT_EQ(reports_fixture::lineWith(ana, "Qtde. de Faltas").simplified(), "Qtde. de Faltas 0 0 3 0 0 0 0 0 0 0 0 0");
    // No court row: no dismissal captions.
    EXPECT_FALSE(ana.contains("Num. Exp. Deslig.:"));
    EXPECT_FALSE(ana.contains("OBS:")); // 2024: no note

    // BRUNO: debits only.
    const QString& bruno = paginas[1];
    EXPECT_TRUE(reports_fixture::lineWith(bruno, "Total de Proventos").contains("0,00"));
    // The debits 100 + 100 + 40 exceed the credits that count, which are none, so the net is
    // negative. The 6000 of event 3 does not offset them.
    EXPECT_TRUE(reports_fixture::lineWith(bruno, "Total Líquido").contains("-240,00"))
        << reports_fixture::lineWith(bruno, "Total Líquido").toStdString();

    // The 2017 note: that year and the configured entity only.
    exec("UPDATE FOLHA SET ANO_REF = '2017'");
    auto e = ano();
    e.base.ano = "2017";
    EXPECT_TRUE(pdfPages(reports_employees::documentoFicha(ctx(), e, "maria"), "ficha_2017.pdf")
                    .join("\f")
                    .contains("OBS:Dedução de IRRF em fevereiro de 2017 corresponde aos pagamentos de janeiro/2017 e "
                              "fevereiro/2017"));
    // Same year but an entity that no longer matches the configured number: the note must
    // disappear.
    exec("UPDATE ENTIDADE SET INSCRICAO = '11222333000181'");
    EXPECT_FALSE(pdfPages(reports_employees::documentoFicha(ctx(), e, "maria"), "ficha_2017b.pdf").join("\f").contains("OBS:"));
    // Outside Ceará there is no court band.
    exec("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
    EXPECT_FALSE(pdfPages(reports_employees::documentoFicha(ctx(), e, "maria"), "ficha_pi.pdf").join("\f").contains("Nomeação"));
}

TEST_F(FichaRel, FormWritesTheHistoryRowAndPreviews)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    auto f = std::make_unique<reports_employees::TFrmFiltroRptFichaFinanceira>(c);
    f->usuario = "maria";
    int mostrados = 0;
    // Receives the document in place of a preview, so the test can count how often one is shown.
    // The single page follows from the registration filter, which leaves only BRUNO.
    f->mostrarDocumento = [&](const report::Document& d) {
        ++mostrados;
        EXPECT_EQ(d.pageCount(), 1);
    };
    f->resize(1366, 768);
    f->show();
    // A screenshot is written only when the variable is set; a normal run leaves no picture
    // behind.
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    // A year without pay must give the message, no document and no history row.
    f->EAno->setText("2023");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(mensagens.textos.contains("Essa consulta não retornou nenhum registro."));
    // A lambda, so the count is queried again at each call. STARTING WITH matches the fixed
    // beginning and leaves out the date that follows it.
    const auto historicos = [&] {
        return db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM HISTORICO_REGISTROS WHERE DESC_OPERACAO STARTING WITH "
                                        "'Emissão de Ficha Financeira. Data: '").toInt();
    };
    EXPECT_EQ(historicos(), 0);
    f->EAno->setText("2024");
    f->EMatricula->setText("0000124");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 1) << mensagens.textos.join(" | ").toStdString();
    EXPECT_EQ(historicos(), 1);
    // The highest code is the newest row. section() keeps what follows ". Ano: ", which drops the
    // variable date. The month is blank because none was chosen.
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT FIRST 1 DESC_OPERACAO FROM HISTORICO_REGISTROS ORDER BY CODIGO DESC")
                  .toString()
                  .section(". Ano: ", 1),
              "2024 Mês: . Matrícula: 0000124");
}

} // namespace ficha_financeira_test
