// Payslip model 1 over a throwaway database: the printed texts, the places of the
// pre-printed form, the filler, bases, references, the birthday, month 13, the
// thirteenth's advance, the run's message and the net pay of every payslip.

#include "ContraChequeFixture.h"

#include <QRegularExpression>

namespace {

using namespace contracheque_fixture;

// Renders March 2026 once and checks the same document twice: first as the text of each PDF page,
// where missingInOrder must return an empty string when all texts appear in the given order, then
// as placed bands, whose pixel positions the text cannot show.
TEST_F(ContraChequeTest, PayslipsAtThePlacesOfTheForm)
{
    FigurasContraCheque f(*tx);
    const report::DataSource rows = linhas(escolhas());
    const report::Document doc = imprimir(f, rows);
    const QStringList pages = pdf(doc, QStringLiteral("modelo1"));
    // One payslip per sheet follows from the heights checked below: 519 + 556 = 1,075 px is too
    // much for one sheet, in either order, so the second and third payslips each start a new page.
    // The assertion also guards the page indexes used from here on.
    ASSERT_EQ(pages.size(), 3) << "a payslip that no longer fits the rest of a sheet starts the next";

    const QString& ana = pages[0];
    // The order matters as much as the texts. The figures tie together: 3,720.00 of earnings less
    // 650.00 of deductions is the net 3,070.00, and 8% of the FGTS base 3,250.00 is the 260.00
    // printed after it.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  ana, {"CÂMARA MUNICIPAL DE TESTE", "12.345.678/0001-95", "MAR/2026", "N - Folha Normal", "0000001", "ANA",
                        "AUXILIAR ADMINISTRATIVO", "SECRETARIA DE ADMINISTRACAO", "Dependentes:", "IR 1 SF 1",
                        "EVENTO 1 SB", "30d", "3.000,00", "EVENTO 2 AE", "10%/2 Anos", "150,00", "EVENTO 3 HE", "10h/50%",
                        "EVENTO 4 PD", "1", "EVENTO 11 SF", "EVENTO 13 QE", "3%/3", "EVENTO 14 TP", "5", "EVENTO 15 FP",
                        "7/12", "EVENTO 5 FA", "2d", "200,00", "EVENTO 6 IN", "11%", "330,00", "EVENTO 7 IR",
                        "27,5%/1", "AG:", "C/C:", "3.720,00", "650,00", "ADMISSÃO:", "01/01/2020", "RG:",
                        "3.070,00", "PIS/PASEP:", "3.000,00", "3.250,00", "260,00", "3.150,00"}),
              QString());
    EXPECT_FALSE(ana.contains(QStringLiteral("Aniversário")));
    // 2,730.41 is the income-tax sum 2,920.00 less one dependant's 189.59. The figure is still
    // calculated for this bond, so only its absence from the page shows that the model leaves it
    // out.
    EXPECT_FALSE(ana.contains(QStringLiteral("2.730,41"))) << "model 1 hides the income-tax base";
    // BRUNO: vacation third of the acquisition 2025/26, instalment 5 of 24, the fixed own-scheme base, no FGTS.
    EXPECT_EQ(reports_fixture::missingInOrder(pages[1], {"0000002", "BRUNO", "IR 0 SF 0", "EVENTO 10 UT", "Ano 25/26",
                                                         "EVENTO 9 EC", "5/24", "150,00", "3.920,00", "1.234,56"}),
              QString());
    EXPECT_FALSE(pages[1].contains(QStringLiteral("260,00")));
    EXPECT_EQ(reports_fixture::missingInOrder(pages[2], {"CARLA", "30d", "1.000,00", "110,00", "890,00", "123.45678.90-1",
                                                         "Nós te desejamos um Feliz Aniversário"}),
              QString());

    // The columns of the event lines and the form's length: 11 lines leave 1 px of filler.
    const auto eventos = bandas(doc, QStringLiteral("RLBEventos"));
    // 26 event lines are 11 for the first payslip, 13 for the second and 2 for the third. The
    // fixed indexes below, such as 23 for the second payslip's last line (11 + 13 - 1), rest on
    // this split.
    ASSERT_EQ(eventos.size(), 26u);
    const report::PlacedBand& l = *eventos[0].second;
    EXPECT_NEAR(px(elemento(l, "COD_PROV")->element.rect.left()), 27, 0.01);
    EXPECT_NEAR(px(elemento(l, "NPROV")->element.rect.left()), 59, 0.01);
    EXPECT_NEAR(px(elemento(l, "LRef")->element.rect.left()), 368, 0.01);
    EXPECT_NEAR(px(elemento(l, "TOTAL_PRO")->element.rect.left()), 446, 0.01);
    EXPECT_NEAR(px(elemento(l, "TOTAL_DSP")->element.rect.left()), 589, 0.01);
    EXPECT_EQ(elemento(l, "TOTAL_PRO")->element.align, report::Align::Right);
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    const auto branco = bandas(doc, QStringLiteral("RLBBranco"));
    const auto fim = bandas(doc, QStringLiteral("RLBand2"));
    ASSERT_EQ(cab.size(), 3u);
    ASSERT_EQ(fim.size(), 3u);
    // Each height runs from the top of RLBand1 to the bottom of RLBand2. An event line takes 19
    // px, so eleven lines and 1 px of filler make 210 px, as do two lines and 172 px. Thirteen
    // lines need 247 px, 37 more, which turns 519 into 556.
    const double alturas[] = {519, 556, 519};
    for (size_t i = 0; i < 3; ++i) {
        // The first member of each pair is the page index, so payslip i must begin on page i, and
        // at its very top as the next check asks.
        EXPECT_EQ(cab[i].first, int(i));
        EXPECT_NEAR(px(cab[i].second->rect.top()), 0, 0.01);
        EXPECT_NEAR(px(fim[i].second->rect.bottom() - cab[i].second->rect.top()), alturas[i], 0.05) << i;
    }
    // The filler: 1 px after eleven lines, none after thirteen (the payslip grows), 172 after two.
    EXPECT_NEAR(px(branco[0].second->rect.height()), 1, 0.01);
    // Two lines beyond eleven would need a negative filler (210 - 247 = -37 px). The height must
    // stop at 0, because a negative one would pull the totals up over the last event lines.
    EXPECT_NEAR(px(branco[1].second->rect.height()), 0, 0.01);
    EXPECT_NEAR(px(branco[2].second->rect.height()), 172, 0.01);
    const auto ultimaLinhaBruno = eventos[23].second;
    const auto totaisBruno = bandas(doc, QStringLiteral("RLBMensagem"))[1].second;
    // The second payslip is the one to test, as it has no filler left to keep the lines and the
    // message band apart. The small tolerance absorbs floating-point rounding when the two bands
    // touch exactly.
    EXPECT_GE(totaisBruno->rect.top() + 1e-6, ultimaLinhaBruno->rect.bottom()) << "nothing prints over the last lines";
    EXPECT_EQ(TRptContraCheque::alturaBranco(11), 1);
    EXPECT_EQ(TRptContraCheque::alturaBranco(13), 0);
}

// Compares the bases that FigurasContraCheque works out for the payslips with fixed expected
// amounts, and takes the dependants' deduction from MotorImpostos, so that both routes must agree
// for the same bond and competence.
TEST_F(ContraChequeTest, BasesAgreeWithTheBondByBondRoutines)
{
    FigurasContraCheque f(*tx);
    calculation::MotorImpostos referencia(*tx);
    struct Caso
    {
        // The first four members are what goes into bases(); the rest are the expected results.
        // fixar "S" asks for basePm to be used as the own-scheme base in place of the sum of the
        // items, while with "N" basePm has no effect.
        const char* matricula;
        int tipo;
        const char* fixar;
        const char* basePm;
        const char* inss, *ir, *pm, *baseFgts, *fgts;
        bool temFgts;
    };
    // IR sums: 3000+150+200+100-200-330 = 2920, less the dependant's deduction for ANA only.
    const Caso casos[] = {
        {"0000001", 1, "N", "0", "3250", "2920", "3150", "3250", "260", true},
        {"0000002", 2, "S", "1234.56", "3250", "2920", "1234.56", "0", "0", false},
        {"0000003", 1, "S", "999", "1000", "890", "999", "1000", "80", true},
    };
    for (const Caso& c : casos) {
        const auto b = f.bases("2026", "03", "N", c.matricula, c.tipo, c.fixar, M(c.basePm));
        const Currency deducao = referencia.DeducoesIRRF({}, c.matricula, "03", "N", "2026");
        EXPECT_EQ(b.inss, M(c.inss)) << c.matricula;
        // The expected base is cut off at zero just as the figures must be. For the first bond it
        // is 2,920 - 189.59 = 2,730.41; for a bond without deduction it is the sum itself.
        EXPECT_EQ(b.irrf, std::max(M(c.ir) - deducao, Currency())) << c.matricula;
        EXPECT_EQ(b.pm, M(c.pm)) << c.matricula;
        EXPECT_EQ(b.fgts, c.temFgts) << c.matricula;
        EXPECT_EQ(b.baseFgts, M(c.baseFgts)) << c.matricula;
        EXPECT_EQ(b.valorFgts, M(c.fgts)) << c.matricula;
    }
    // Pins the deduction to an amount. The loop above only compares the two routines, so without
    // this line it would also accept both of them leaving the dependant out.
    EXPECT_EQ(referencia.DeducoesIRRF({}, "0000001", "03", "N", "2026"), M("189.59"));
    EXPECT_EQ(f.bases("2026", "03", "N", "0000001", 1, "N", {}).salario, M("3000"));

    // A fixed own-scheme base needs an item that counts for the scheme.
    tx->execute("update PROVENTOS_HISTORICOS set AC_PMSS = 'N'");
    // The figures are built anew after the update, so the result cannot come from rows that f has
    // already read. With no item counting for the scheme, the fixed 1,234.56 must be ignored and
    // the base is 0.
    FigurasContraCheque semItens(*tx);
    EXPECT_EQ(semItens.bases("2026", "03", "N", "0000002", 2, "S", M("1234.56")).pm, Currency());
    // Deductions above the base: the income-tax base is 0.
    tx->execute("update PIRRF set DED_DEP = 5000");
    // One dependant now deducts 5,000 from a sum of 2,920, which would give -2,080; the base must
    // be 0 and not a negative amount.
    FigurasContraCheque grande(*tx);
    EXPECT_EQ(grande.bases("2026", "03", "N", "0000001", 1, "N", {}).irrf, Currency());
}

// From 05/2023 the simplified discount takes the place of the legal deductions inside the
// income-tax sum and of the dependants where it is greater; an absence lowers the income itself.
TEST_F(ContraChequeTest, TheSimplifiedDiscountReplacesTheLegalDeductionsWhereGreater)
{
    // A zero-rate band up to 2,259.20: the simplified discount is 564.80.
    tx->execute("insert into ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                "values (1, 1, 0, 2259.20, 0, 0)");
    tx->commitRetaining();
    // Created after the band is inserted, so that its figures are read with the band in place. The
    // discount of 564.80 is a quarter of the band's upper limit: 2,259.20 x 0.25.
    FigurasContraCheque f(*tx);
    // ANA: the sum 2,920.00 holds her INSS of 330.00 (not the absence of 200.00):
    // 564.80 - 330.00 = 234.80 beats the dependant's 189.59: 2,920.00 - 234.80 = 2,685.20.
    EXPECT_EQ(f.bases("2026", "03", "N", "0000001", 1, "N", {}).irrf, M("2685.20"));
    // CARLA: 1,000.00 - 110.00 = 890.00, no dependant: 890.00 - (564.80 - 110.00) = 435.20.
    EXPECT_EQ(f.bases("2026", "03", "N", "0000003", 1, "N", {}).irrf, M("435.20"));
}

// A payroll's figures are made a block of persons at a time: blocks of one person give
// what one block of all gives. ANA's second bond gets no deduction (her first bond with
// rows takes it); DIEGO has a daughter counted for income tax and a son for family allowance.
TEST_F(ContraChequeTest, FiguresMadeABlockOfPersonsAtATimeAreTheWholeRunsFigures)
{
    // The fourth argument is the person: registration 0000004 belongs to person 1, who already
    // holds 0000001, while 0000005 belongs to the new person 4. Five bonds are therefore spread
    // over four persons.
    leavetest::vinculo(*tx, 4, "0000004", 1, "2023-01-01", "S", 1);
    leavetest::pessoa(*tx, 4, "DIEGO");
    leavetest::vinculo(*tx, 5, "0000005", 4, "2023-01-01", "S", 1);
    tx->execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                "values (2, 4, 'FILHA', 'FILHA', '2010-06-01', '01', 'S', 'S')");
    tx->execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                "values (3, 4, 'FILHO', 'FILHO', '2022-06-01', '01', 'N', 'S')");
    for (const char* m : {"0000004", "0000005"}) {
        // The seventh character of the registration picks its person: 4 gives person 1, 5 gives
        // person 4. Both bonds then get the same rows, 2,000 of salary and 11% of it (220)
        // deducted, so a difference in their bases can only come from the dependants.
        const int pes = m[6] == '4' ? 1 : 4;
        linha(m, pes, 1, "30", "2000", "2000", nullptr);
        linha(m, pes, 6, "1", "11", nullptr, "220");
    }
    tx->commitRetaining();
    calculation::MotorImpostos referencia(*tx);
    EXPECT_EQ(referencia.DeducoesIRRF({}, "0000004", "03", "N", "2026"), Currency());
    EXPECT_EQ(referencia.DeducoesIRRF({}, "0000005", "03", "N", "2026"), M("189.59"));

    FigurasContraCheque todos(*tx);
    for (int porBloco : {1, 2}) {
        FigurasContraCheque f(*tx, std::nullopt, porBloco);
        for (const char* m : {"0000001", "0000002", "0000003", "0000004", "0000005"}) {
            const auto a = f.bases("2026", "03", "N", m, 1, "N", {});
            const auto b = todos.bases("2026", "03", "N", m, 1, "N", {});
            EXPECT_EQ(a.irrf, b.irrf) << porBloco << m;
            EXPECT_EQ(a.inss, b.inss) << porBloco << m;
            EXPECT_EQ(a.salario, b.salario) << porBloco << m;
        }
        // Blocks divide the calculation, not the reading: if each block ran its own queries, a
        // size of 1 would need more statements than a size of 2 and the counts would differ.
        EXPECT_EQ(f.comandos(), todos.comandos()) << "the same statements whatever the blocks";
    }
    // IR sums: ANA's second bond 2000 - 220, nothing deducted; DIEGO's the same less his dependant.
    EXPECT_EQ(todos.bases("2026", "03", "N", "0000004", 1, "N", {}).irrf, M("1780"));
    EXPECT_EQ(todos.bases("2026", "03", "N", "0000005", 1, "N", {}).irrf, M("1780") - M("189.59"));
    EXPECT_EQ(todos.bases("2026", "03", "N", "0000005", 1, "N", {}).salario, M("2000"));
    EXPECT_EQ(todos.bases("2026", "03", "N", "0000009", 1, "N", {}).irrf, Currency()) << "a bond without rows";

    // Dependants of a competence, month 13 as December; an invalid competence is refused.
    EXPECT_EQ(todos.dependentes(4, "2026", "03", true), 1);
    EXPECT_EQ(todos.dependentes(4, "2026", "03", false), 1);
    EXPECT_EQ(todos.dependentes(1, "2026", "13", true), 1);
    EXPECT_EQ(todos.dependentes(3, "2026", "03", true), 0);
    // The daughter, born in 2010, turned 14 in June 2024: counted for the allowance before, not after.
    EXPECT_EQ(todos.dependentes(4, "2024", "05", false), 2);
    EXPECT_EQ(todos.dependentes(4, "2024", "07", false), 1);
    // Person 3 has no dependants, yet month 14 must still throw: the competence is checked for
    // itself and not only when there is somebody to count.
    EXPECT_THROW(todos.dependentes(3, "2026", "14", true), std::invalid_argument);
    // The persons' registers: birth date, PIS/PASEP and CPF, none for an unknown person.
    const auto carla = todos.pessoa(3);
    ASSERT_TRUE(carla);
    // This birth date in March is what makes the greeting appear on this person's March payslip,
    // and the bare digits of the PIS/PASEP are what the page shows as 123.45678.90-1.
    EXPECT_EQ(carla->nascimento, QDate(1990, 3, 15));
    EXPECT_EQ(carla->pisPasep, QStringLiteral("12345678901"));
    EXPECT_FALSE(todos.pessoa(99));
}

// Prints one payslip and then three with separate figure objects, as each object counts its own
// statements. Equal counts show that the reading does not grow with the run; the upper limit also
// catches a rise that would hit both runs alike.
TEST_F(ContraChequeTest, AFewReadsWhateverTheNumberOfPayslips)
{
    EscolhasContraCheque um = escolhas();
    um.filtro.matricula = QStringLiteral("0000002");
    FigurasContraCheque f1(*tx);
    imprimir(f1, linhas(um));
    FigurasContraCheque f3(*tx);
    imprimir(f3, linhas(escolhas()));
    EXPECT_EQ(f1.comandos(), f3.comandos()) << "no statement per payslip";
    EXPECT_LE(f3.comandos(), 24);
}

TEST_F(ContraChequeTest, EachNetPayIsTheBondsNetPay)
{
    // With the history rows gone the run must still yield three payslips, so their lines have to
    // come from the current payroll rows. PayRowStore then gives the net pay by a route of its
    // own, to be compared with the printed total.
    tx->execute("delete from PROVENTOS_HISTORICOS");
    FigurasContraCheque f(*tx);
    const report::Document doc = imprimir(f, linhas(escolhas()));
    calculation::PayRowStore store(*tx);
    const auto totais = bandas(doc, QStringLiteral("RLBand5"));
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_EQ(totais.size(), 3u);
    for (size_t i = 0; i < totais.size(); ++i) {
        // Header and totals bands come in the same order, one of each per payslip, so index i in
        // both lists belongs to the same bond. The amount is compared as formatted text, since
        // that is what the band holds.
        const QString matricula = elemento(*cab[i].second, "MATRICULA1")->text;
        const Currency liquido = store.netPay({matricula, "2026", "03", u'N'});
        EXPECT_EQ(elemento(*totais[i].second, "SOMA_LIQUIDO")->text, report::formatNumber(liquido, "###,###,#00.00"))
            << matricula.toStdString();
    }
}

TEST_F(ContraChequeTest, MonthThirteenAndTheThirteenthsAdvance)
{
    // Month 13 of the final thirteenth: dependants counted as in December, never a birthday.
    linha("0000001", 1, 1, "1", "0", "3000", nullptr, nullptr, "2026", "13", "D", "F");
    linha("0000003", 3, 1, "1", "0", "500", nullptr, nullptr, "2026", "13", "D", "F");
    // The thirteenth's advance in December.
    linha("0000003", 3, 1, "1", "0", "500", nullptr, nullptr, "2026", "12", "D", "A");
    tx->commitRetaining();
    FigurasContraCheque f(*tx);
    // One figure object serves this run and the December one below, so figures of one competence
    // must not leak into the other. Both month 13 payslips are short and share a single sheet.
    const QStringList treze = pdf(imprimir(f, linhas(escolhas("2026", "13", "D"))), QStringLiteral("mes13"));
    ASSERT_EQ(treze.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(treze[0], {"13ºSALÁRIO/2026", "D - Décimo Terceiro", "ANA", "IR 1 SF 1",
                                                          "13ºSALÁRIO/2026", "CARLA", "IR 0 SF 0"}),
              QString());
    EXPECT_FALSE(treze[0].contains(QStringLiteral("Aniversário")));
    EXPECT_TRUE(treze[0].contains(QStringLiteral("13ºSALÁRIO/2026 D - Décimo Terceiro"))) << "the type follows, not over it";
    // Both runs are of payroll type D. The heading must tell them apart by the rows themselves:
    // those stored with "F" print as the thirteenth, those with "A" as its advance.
    const QStringList adiantamento = pdf(imprimir(f, linhas(escolhas("2026", "12", "D"))), QStringLiteral("adiantamento"));
    ASSERT_EQ(adiantamento.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(adiantamento[0], {"DEZ/2026", "D - Adiantamento de Décimo Terceiro", "CARLA"}),
              QString());
}

TEST_F(ContraChequeTest, TheRunsMessageMatchesWholeBondTypeCodes)
{
    // Each entry is code, list of bond types, message. The lists hold the awkward cases: "10,12"
    // contains the digit 1 but not the type 1, "2,1," ends in a comma, and an empty list matches
    // no type.
    const char* msgs[][3] = {{"1", "10,12", "SO PARA OS TIPOS 10 E 12"},
                             {"2", "2,1,", "PARA EFETIVOS E CONTRATADOS"},
                             {"3", "1", "OUTRA PARA O TIPO 1"},
                             {"4", "", "PARA NINGUEM"}};
    for (const auto& m : msgs)
        tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                    "values (:C, '2026', '03', 'N', :M, :V)",
                    {{"C", QString::fromLatin1(m[0]).toInt()}, {"M", m[2]}, {"V", m[1]}});
    // Messages 2 and 3 both list type 1; the one with the lower code must win. Type 7 is in no
    // list, and payroll type C has no messages, so both give an empty text.
    EXPECT_EQ(payslips::mensagemContraCheque(*tx, "2026", "03", "N", 1), "PARA EFETIVOS E CONTRATADOS");
    EXPECT_EQ(payslips::mensagemContraCheque(*tx, "2026", "03", "N", 12), "SO PARA OS TIPOS 10 E 12");
    EXPECT_EQ(payslips::mensagemContraCheque(*tx, "2026", "03", "N", 7), "");
    EXPECT_EQ(payslips::mensagemContraCheque(*tx, "2026", "03", "C", 1), "");
    EXPECT_FALSE(payslips::listaTemVinculo("10,12", 1));
    EXPECT_TRUE(payslips::listaTemVinculo("10,12,", 12));

    FigurasContraCheque f(*tx);
    const QStringList pages = pdf(imprimir(f, linhas(escolhas())), QStringLiteral("mensagem"));
    ASSERT_EQ(pages.size(), 3);
    for (const QString& p : pages) {
        EXPECT_TRUE(p.contains(QStringLiteral("PARA EFETIVOS E CONTRATADOS"))) << "the same message on every payslip";
        EXPECT_FALSE(p.contains(QStringLiteral("SO PARA OS TIPOS 10 E 12")));
    }
}

TEST_F(ContraChequeTest, OptionsAndAnOldCompetence)
{
    tx->execute("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF, CD_CARGO) values (7, 2000, 'NIVEL III-B', 1)");
    tx->execute("update VINCULOS_FUNCIONARIO set CD_NIVSAL = 7 where MATRICULA = '0000001'");
    tx->execute("update FOLHA set CD_FUNCAO = 1 where MATRICULA = '0000001'");
    // The leave runs from February to April 2026, and the update below sets the same span as year
    // and month. The options ask for March alone, which lies inside the span without touching
    // either end, so the leave must be found by overlap.
    leavetest::afastamento(*tx, 1, "0000001", 1, "2026-02-01", "2026-04-30", "S");
    tx->execute("update AFASTAMENTO set ANO_INI = '2026', MES_INI = '02', ANO_FIM = '2026', MES_FIM = '04'");
    FigurasContraCheque f(*tx);
    OpcoesContraCheque o;
    o.exibirNivelSalarial = true;
    o.exibirCargoComissionado = true;
    o.anoIni = o.anoFim = QStringLiteral("2026");
    o.mesIni = o.mesFim = QStringLiteral("03");
    const QStringList pages = pdf(imprimir(f, linhas(escolhas()), o), QStringLiteral("opcoes"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("NIVEL III-B")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("05 - LICENÇA TRATAMENTO DE SAUDE")));
    EXPECT_EQ(reports_fixture::lineWith(pages[0], "SECRETARIA DE ADMINISTRACAO").count(QStringLiteral("AUXILIAR ADMINISTRATIVO")), 1);
    // The next bond has none of them.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("NIVEL III-B")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("LICENÇA")));

    // September 2009 or before: no bases but the SB line's.
    tx->execute("update FOLHA set ANO_REF = '2009', MES_REF = '09'");
    tx->execute("update PROVENTOS_HISTORICOS set ANO_REF = '2009', MES_REF = '09'");
    tx->execute("update FERIAS set ANO_REF = '2009', MES_REF = '09'");
    FigurasContraCheque antiga(*tx);
    const QStringList velhas = pdf(imprimir(antiga, linhas(escolhas("2009", "09"))), QStringLiteral("antiga"));
    ASSERT_EQ(velhas.size(), 3);
    EXPECT_TRUE(velhas[0].contains(QStringLiteral("SET/2009")));
    EXPECT_FALSE(velhas[0].contains(QStringLiteral("3.250,00")));
    EXPECT_FALSE(velhas[0].contains(QStringLiteral("3.150,00")));
    EXPECT_EQ(velhas[0].count(QStringLiteral("3.000,00")), 2) << "the SB line and the salary base it sets";
}

// The form's boxes side by side: a sector name longer than its box stops at the box, so
// "Dependentes:" and its text beside it print whole and apart.
TEST_F(ContraChequeTest, ALongSectorNameStopsAtItsBoxBeforeTheDependants)
{
    const QString longo = QStringLiteral("DEPARTAMENTO DE GESTAO DE PESSOAS E DESENVOLVIMENTO HUMANO");
    tx->execute("update SETOR set NOME = :N", {{"N", longo}});
    FigurasContraCheque f(*tx);
    const report::Document doc = imprimir(f, linhas(escolhas()));
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_FALSE(cab.empty());
    const report::PlacedElement* setor = elemento(*cab[0].second, QStringLiteral("NSETOR"));
    ASSERT_NE(setor, nullptr);
    // Must come before the prefix check: every string starts with the empty one, so a box that
    // printed nothing would pass it.
    EXPECT_FALSE(setor->text.isEmpty());
    EXPECT_TRUE(longo.startsWith(setor->text)) << setor->text.toStdString();
    EXPECT_LT(setor->text.size(), longo.size());
    const QStringList pages = pdf(doc, QStringLiteral("setor_longo"));
    ASSERT_FALSE(pages.isEmpty());
    const QString linha = reports_fixture::lineWith(pages[0], "Dependentes:");
    EXPECT_TRUE(linha.contains(QStringLiteral("Dependentes:")));
    EXPECT_TRUE(linha.contains(setor->text)) << linha.toStdString();
    // Asks for the cut name, at least one space, the label, at least one space and then the
    // counts. Overlapping boxes would lose the gap or mix the letters. The name is escaped so that
    // any special character in it is taken literally.
    EXPECT_TRUE(linha.contains(QRegularExpression(QRegularExpression::escape(setor->text)
                                                  + QStringLiteral(" +Dependentes: +IR 1 SF 1"))))
        << linha.toStdString();
}

} // namespace

namespace {

TEST_F(ContraChequeTest, ByEmployeeOnePayslipPerCompetence)
{
    linha("0000003", 3, 1, "1", "0", "500", nullptr, nullptr, "2026", "12", "D", "A");
    tx->commitRetaining();
    EscolhasContraCheque marco = escolhas(), dezembro = escolhas("2026", "12", "D");
    marco.filtro.matricula = dezembro.filtro.matricula = QStringLiteral("0000003");
    report::DataSource rows = linhas(marco);
    const report::DataSource mais = linhas(dezembro);
    for (int r = 0; r < mais.rowCount(); ++r) {
        // Values are fetched by column name but appended by position. This works because both
        // sources come from linhas() and so share the same column order.
        std::vector<report::Value> v;
        for (const QString& c : mais.columns())
            v.push_back(mais.value(r, c));
        rows.appendRow(std::move(v));
    }
    // A run of one person reads that person's figures only.
    FigurasContraCheque f(*tx, 3);
    OpcoesContraCheque o;
    // Starts a new payslip when the competence changes. The last check lays out the same rows
    // without it and gets a single payslip, because the bond is the same in March and December.
    o.porCompetencia = true;
    const report::Document doc = imprimir(f, rows, o);
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_EQ(cab.size(), 2u);
    EXPECT_EQ(elemento(*cab[0].second, "RLLCOMP")->text, "MAR/2026");
    EXPECT_EQ(elemento(*cab[1].second, "RLLCOMP")->text, "DEZ/2026");
    EXPECT_EQ(elemento(*cab[1].second, "RLLTIPOFOLHA")->text, "D - Adiantamento de Décimo Terceiro");
    const auto totais = bandas(doc, QStringLiteral("RLBand5"));
    EXPECT_EQ(elemento(*totais[0].second, "SOMA_LIQUIDO")->text, "890,00");
    EXPECT_EQ(elemento(*totais[1].second, "SOMA_LIQUIDO")->text, "500,00");
    EXPECT_EQ(elemento(*totais[0].second, "RLLAniversario")->text, "Nós te desejamos um Feliz Aniversário");
    // The greeting depends on the competence of each payslip, not on the person alone: the
    // birthday is in March, so the December payslip of the same bond has the element but no text
    // in it.
    EXPECT_EQ(elemento(*totais[1].second, "RLLAniversario")->text, "");
    EXPECT_EQ(bandas(imprimir(f, rows), QStringLiteral("RLBand1")).size(), 1u) << "by bond: one payslip";
}

// Lays out the same payroll twice, from rows held in memory and from a database cursor with the
// pages kept in a temporary file, and asks for the same texts page by page. The message is
// inserted first so that both layouts have to carry it.
TEST_F(ContraChequeTest, ALongRunReadsItsRowsByCursorAndStoresItsPages)
{
    tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                "values (1, '2026', '03', 'N', 'PAGAMENTO NO DIA 5', '1,2')");
    FigurasContraCheque f(*tx);
    const report::Document memoria = imprimir(f, linhas(escolhas()));
    const EscolhasContraCheque e = escolhas();
    // temHistorico tells the query which rows the competence has, and colunas() names the fields
    // the report expects, so the cursor can stand in for the in-memory source without changes to
    // the definition.
    const report::DataSource cursor = payslips::cursorContraCheque(
        *tx, payslips::consultaContraCheque(e, payslips::temHistorico(*tx, "2026", "03", "N")), TRptContraCheque::colunas());
    ASSERT_TRUE(cursor.isCursor());
    const report::Report r = TRptContraCheque::definicao(
        f, {QStringLiteral("CÂMARA MUNICIPAL DE TESTE"), QStringLiteral("12345678000195"), {}}, {});
    const report::Document guardado = report::layout(r, cursor, nullptr, report::PageStorage::TemporaryFile);
    ASSERT_TRUE(guardado.isStored());
    // Stops the test when the counts differ, as the loop below uses the page numbers of one
    // document to read the other.
    ASSERT_EQ(guardado.pageCount(), memoria.pageCount());
    for (int p = 0; p < memoria.pageCount(); ++p)
        EXPECT_EQ(guardado.texts(p), memoria.texts(p)) << p;
    EXPECT_TRUE(memoria.texts(0).contains(QStringLiteral("PAGAMENTO NO DIA 5")));
    // Read after the layout, which is what moves the cursor. The longest payslip has 13 event
    // lines and the whole run 26, so a limit of 20 lets one payslip through but not the run held
    // at once.
    EXPECT_LT(cursor.peakHeldRows(), 20) << "a payslip's rows at a time, not the run's";
}

} // namespace

