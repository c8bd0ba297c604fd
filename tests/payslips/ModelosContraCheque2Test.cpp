// Payslip models 2 and 7 through the model entry: one page per payslip, the
// boxes and captions, the bank box, the bases from December 2009 on, the account
// of eleven zeros, class and level, the message box; and the choice of a
// payslip's message among the competence's messages.

#include "ContraChequeFixture.h"

#include "payslips/MensagensContraCheque.h"
#include "payslips/reports/ModelosContraCheque.h"
#include "payslips/reports/TRptContraCheque2.h"

namespace {

using namespace contracheque_fixture;
using payslips::AlvoMensagem;
using payslips::MensagemCC;
using payslips::reports::OpcoesModelo;

const payslips::reports::EntidadeContraCheque kEntidade{QStringLiteral("CÂMARA MUNICIPAL DE TESTE"),
                                                        QStringLiteral("12345678000195"), {}};

class Modelos2e7Test : public ContraChequeTest
{
protected:
    report::Document modelo(int n, FigurasContraCheque& f, const OpcoesModelo& o = {},
                            const EscolhasContraCheque& e = escolhas())
    {
        rows.emplace(linhas(e, payslips::reports::modeloContraCheque(n)->colunas()));
        return *payslips::reports::gerarContraCheques(n, *rows, f, kEntidade, o).documento;
    }
    std::optional<report::DataSource> rows;

    static QString texto(const report::PlacedBand& b, const char* nome)
    {
        const report::PlacedElement* e = elemento(b, QString::fromLatin1(nome));
        return e ? e->text : QStringLiteral("<ausente>");
    }
};

// A rescission month: the thirteenth it pays (DP, DI) bears its own INSS and income tax
// (ID, RD), so the payslip's INSS and income-tax bases are the month's alone; FGTS, due on
// the thirteenth too, keeps it. A thirteenth payroll's bases are its thirteenth's.
TEST_F(Modelos2e7Test, ARescissionMonthsBasesLeaveOutTheThirteenthTaxedApart)
{
    // CARLA's month: SB 1.000,00 and INSS 110,00; the rescission's thirteenth 500,00 + 250,00, its INSS 60,00
    // and income tax 20,00.
    linha("0000003", 3, 16, "6", "1000", "500", nullptr, nullptr, "2026", "03", "N", "R");
    linha("0000003", 3, 17, "3", "1000", "250", nullptr, nullptr, "2026", "03", "N", "R");
    linha("0000003", 3, 18, "1", "750", nullptr, "60", nullptr, "2026", "03", "N", "R");
    linha("0000003", 3, 19, "1", "690", nullptr, "20", nullptr, "2026", "03", "N", "R");
    tx->commitRetaining();
    FigurasContraCheque f(*tx);
    calculation::MotorImpostos referencia(*tx);
    const Currency deducao = referencia.DeducoesIRRF({}, "0000003", "03", "N", "2026");
    ASSERT_EQ(deducao, Currency()) << "CARLA has no dependant and no simplified discount here";
    // By hand: INSS 1.000,00 (not 1.750,00); income tax 1.000,00 - 110,00 = 890,00 (not 1.580,00).
    const auto b = f.bases("2026", "03", "N", "0000003", 1, "N", {});
    EXPECT_EQ(b.inss, M("1000"));
    EXPECT_EQ(b.inssDecimo, M("750"));
    EXPECT_EQ(b.irrf, std::max(M("890") - deducao, Currency()));
    EXPECT_EQ(b.baseFgts, M("1750"));
    EXPECT_EQ(b.valorFgts, M("140"));
    // ANA's month has no thirteenth: her bases are as they were.
    const auto ana = f.bases("2026", "03", "N", "0000001", 1, "N", {});
    EXPECT_EQ(ana.inss, M("3250"));
    EXPECT_EQ(ana.inssDecimo, Currency());
    EXPECT_EQ(ana.baseFgts, M("3250"));

    const report::Document doc = modelo(2, f);
    const QStringList pages = pdf(doc, QStringLiteral("modelo2-rescisao"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(reports_fixture::missingInOrder(pages[2], {"CARLA", "EVENTO 16 DP", "500,00", "EVENTO 17 DI", "250,00",
                                                         "Salário Base", "Base INSS", "Base FGTS", "Total FGTS",
                                                         "BaseIRRF", "1.000,00", "1.000,00", "1.750,00", "140,00", "890,00"}),
              QString());
    const auto tot = bandas(doc, QStringLiteral("RLBand5"));
    ASSERT_EQ(tot.size(), 3u);
    EXPECT_EQ(texto(*tot[2].second, "RLLSalINSS"), QStringLiteral("1.000,00"));
    EXPECT_EQ(texto(*tot[2].second, "RLLBaseFgts"), QStringLiteral("1.750,00"));
    EXPECT_EQ(texto(*tot[2].second, "RLLSalIRRF"), QStringLiteral("890,00"));

    // The same rows in a thirteenth payroll are its bases.
    for (int e : {16, 17, 18, 19})
        tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                    "INSS, IR, AC_PMSS) select 100 + CODIGO, '2026', '12', 'D', CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
                    "AC_PMSS from PROVENTOS_HISTORICOS where CD_PROVENTO = :E",
                    {{"E", e}});
    linha("0000003", 3, 16, "12", "1000", "1000", nullptr, nullptr, "2026", "12", "D", "F");
    linha("0000003", 3, 18, "1", "1000", nullptr, "75", nullptr, "2026", "12", "D", "F");
    tx->commitRetaining();
    FigurasContraCheque d(*tx);
    const auto dec = d.bases("2026", "12", "D", "0000003", 1, "N", {});
    EXPECT_EQ(dec.inss, M("1000"));
    EXPECT_EQ(dec.inssDecimo, Currency());
    EXPECT_EQ(dec.baseFgts, M("1000"));
}

TEST_F(Modelos2e7Test, Model2PrintsAPagePerPayslipWithItsBoxesTotalsAndBases)
{
    FigurasContraCheque f(*tx);
    tx->execute("update FUNCIONARIO set CPF = '12345678901' where MATRICULA = 1");
    tx->execute("update VINCULOS_FUNCIONARIO set CONTA = '00000000000' where MATRICULA = '0000002'");
    OpcoesModelo o;
    o.exibirMensagens = true;
    const report::Document doc = modelo(2, f, o);
    const QStringList pages = pdf(doc, QStringLiteral("modelo2"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pages[0], {"CÂMARA MUNICIPAL DE TESTE", "CNPJ", "12.345.678/0001-95", "Recibo de Pagamento de Salário",
                             "Matrícula", "Nome", "Vínculo", "0000001", "ANA", "1", "CELETISTA", "Cargo -",
                             "AUXILIAR ADMINISTRATIVO", "Dependentes:", "IR 1 SF 1", "SECRETARIA DE ADMINISTRACAO",
                             "MAR/2026", "N - Folha Normal", "COD.", "Evento", "Referência", "Vencimentos", "Descontos",
                             "EVENTO 1 SB", "30d", "3.000,00", "EVENTO 2 AE", "10%/2 Anos", "EVENTO 7 IR", "27,5%/1",
                             "AG:", "00001", "C/C:", "000000000001", "Total de Proventos", "3.720,00", "ADMISSÃO:",
                             "01/01/2020", "RG:", "PIS/PASEP:", "CPF:", "123.456.789-01", "Total de Descontos", "650,00",
                             "DEPÓSITO EM CONTA", "Valor Líquido =>", "3.070,00", "Salário Base", "Base INSS",
                             "Base FGTS", "Total FGTS", "BaseIRRF", "3.000,00", "3.250,00", "3.250,00", "260,00",
                             "2.730,41", "MENSAGEM"}),
              QString());
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Cargo 2 -"))) << "hidden unless the filter shows it";
    EXPECT_FALSE(pages[1].contains(QStringLiteral("DEPÓSITO EM CONTA"))) << "an account of eleven zeros";
    // BRUNO's type pays no FGTS: both amounts read 0,00 and stay; no own-scheme base.
    const auto tot = bandas(doc, QStringLiteral("RLBand5"));
    ASSERT_EQ(tot.size(), 3u);
    EXPECT_EQ(texto(*tot[1].second, "RLLBaseFgts"), QStringLiteral("0,00"));
    EXPECT_EQ(texto(*tot[1].second, "RLLTotFGTS"), QStringLiteral("0,00"));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("1.234,56")));
    // CARLA: the salary base of her SB line; her birthday fills the memo.
    EXPECT_EQ(texto(*tot[2].second, "RLLSalBase"), QStringLiteral("1.000,00"));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Feliz Aniversário")));

    // The ruled lines and the filler: 600 px before the first line, 320 after, its boxes as high.
    const auto linhas = bandas(doc, QStringLiteral("RLBEventos"));
    ASSERT_EQ(linhas.size(), 26u);
    EXPECT_NEAR(px(elemento(*linhas[0].second, "TOTAL_DSP")->element.rect.right()), 15.12 + 760, 0.1);
    const auto branco = bandas(doc, QStringLiteral("RLBBranco"));
    ASSERT_EQ(branco.size(), 3u);
    for (const auto& [p, b] : branco) {
        EXPECT_NEAR(px(b->rect.height()), 320, 0.05);
        EXPECT_NEAR(px(b->elements[0].element.rect.height()), 320, 0.05);
        EXPECT_NEAR(b->elements[0].element.rect.top(), b->rect.top(), 0.01);
    }
    EXPECT_EQ(TRptContraCheque::alturaBranco(0), 210);
    EXPECT_EQ(payslips::reports::TRptContraCheque2::alturaBranco(0), 600);
}

TEST_F(Modelos2e7Test, BasesFromDecember2009AndTheMessageBoxAndBankBoxByOption)
{
    for (const char* mes : {"11", "12"}) {
        linha("0000001", 1, 1, "30", "1000", "1000", nullptr, nullptr, "2009", mes);
        linha("0000001", 1, 6, "1", "11", nullptr, "110", nullptr, "2009", mes);
    }
    tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) values "
                "(1, '2009', '12', 'N', 'BOAS FESTAS', '1')");
    for (const char* mes : {"11", "12"}) {
        FigurasContraCheque f(*tx);
        OpcoesModelo o; // no message box
        const report::Document doc = modelo(2, f, o, escolhas("2009", mes));
        const auto tot = bandas(doc, QStringLiteral("RLBand5"));
        ASSERT_EQ(tot.size(), 1u) << mes;
        const bool bases = QByteArray(mes) == "12";
        EXPECT_EQ(texto(*tot[0].second, "RLLSalINSS"), bases ? QStringLiteral("0,00") : QString()) << mes;
        EXPECT_EQ(texto(*tot[0].second, "RLLSalIRRF"), bases ? QStringLiteral("0,00") : QString()) << mes;
        EXPECT_EQ(texto(*tot[0].second, "RLLSalBase"), QStringLiteral("1.000,00")) << "the SB line, " << mes;
        EXPECT_TRUE(bandas(doc, QStringLiteral("RLBand4")).empty()) << "Msg off: no message box";
    }
    // With the box, and the bank data left out as the payroll listing asks.
    FigurasContraCheque f(*tx);
    OpcoesModelo o;
    o.exibirMensagens = true;
    o.ocultarDadosBancarios = true;
    const report::Document doc = modelo(2, f, o, escolhas("2009", "12"));
    const QStringList pages = pdf(doc, QStringLiteral("modelo2-semBanco"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(pages[0], {"Valor Líquido =>", "890,00", "MENSAGEM", "BOAS FESTAS"}),
              QString());
    for (const char* t : {"AG:", "C/C:", "DEPÓSITO EM CONTA", "PIS/PASEP:"})
        EXPECT_FALSE(pages[0].contains(QString::fromUtf8(t))) << t;
}

TEST_F(Modelos2e7Test, Model7CarriesEveryFieldUnderItsCaptionAndTheClassOnlyWithALevel)
{
    tx->execute("insert into CLASSES (CODIGO, NOME, CD_CARGO) values (1, ' CLASSE A ', 1)");
    tx->execute("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF, CD_CARGO, CD_CLASSE) values (1, 1000, 'NIVEL 3 ', 1, 1)");
    tx->execute("update VINCULOS_FUNCIONARIO set CD_NIVSAL = 1 where MATRICULA = '0000002'");
    tx->execute("update FUNCIONARIO set CPF = '98765432100', PIS_PASEP = '12345678901' where MATRICULA = 2");
    FigurasContraCheque f(*tx);
    const report::Document doc = modelo(7, f);
    const QStringList pages = pdf(doc, QStringLiteral("modelo7"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Classe/Nível"))) << "ANA has no salary level";
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pages[1], {"Matrícula", "Nome", "0000002", "BRUNO", "Classe/Nível", "Órgão", "Setor", "Lotação", "CLASSE A/NIVEL 3",
                             "SECRETARIA DE ADMINISTRACAO", "PESSOAL", "Vínculo", "CPF", "PIS/PASEP",
                             "ESTATUTARIO", "987.654.321-00", "123.45678.90-1", "Banco", "Agência", "Conta",
                             "Pagamento referente à:", "001", "00001", "000000000001", "MAR/2026", "N - Folha Normal",
                             "Valor Líquido =>", "3.920,00"}),
              QString());
    // Model 7's bank box holds only the deposit line.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("AG:")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("DEPÓSITO EM CONTA")));
}

// The choice of one payslip's message: models 2/7 and 6 over the same competence.
TEST(MensagemContraCheque, CascadeOfPersonalSectorOrganAndGeneral)
{
    auto msg = [](int codigo, const char* texto, const char* vinculos, const char* matricula = "",
                  const char* funcionario = "", const char* setor = "", const char* orgao = "") {
        MensagemCC m;
        m.codigo = codigo;
        m.mensagem = QString::fromLatin1(texto);
        m.mensagem6 = QString::fromLatin1(texto).toLower();
        m.vinculos = QString::fromLatin1(vinculos);
        m.matricula = QString::fromLatin1(matricula);
        m.funcionario = QString::fromLatin1(funcionario);
        m.setor = QString::fromLatin1(setor);
        m.orgao = QString::fromLatin1(orgao);
        return m;
    };
    const MensagemCC geral = msg(1, "GERAL", "1,3");
    const MensagemCC soMatricula = msg(2, "DA MATRICULA", "1,3", "0000001");
    const MensagemCC vinculoEPessoa = msg(3, "DO VINCULO E PESSOA", "1,3", "0000001", "7");
    const MensagemCC setor = msg(4, "DO SETOR", "10,12", "", "", "0102003");
    const MensagemCC setor1 = msg(5, "DO SETOR 1", "1", "", "", "0102003");
    const MensagemCC orgao = msg(6, "DO ORGAO", "2,1", "", "", "", "01");
    const MensagemCC outraLista = msg(7, "OUTRA LISTA", "1", "0000001");

    AlvoMensagem ana;
    ana.matricula = QStringLiteral("0000001");
    ana.pessoa = 7;
    ana.tipoVinculo = 1;
    ana.numeroSetor = QStringLiteral("0102003");
    ana.orgao = QStringLiteral("01");
    AlvoMensagem outro = ana;
    outro.matricula = QStringLiteral("0000009");
    outro.pessoa = 9;
    AlvoMensagem semSetor = outro;
    semSetor.numeroSetor.clear();
    AlvoMensagem aniversariante = ana;
    aniversariante.aniversario = true;

    struct Caso
    {
        const char* nome;
        std::vector<MensagemCC> todas;
        std::optional<MensagemCC> corrente;
        AlvoMensagem alvo;
        QString observacao;
        QStringList modelo2, modelo6;
    };
    const QString g = QStringLiteral("geral");
    const Caso casos[] = {
        {"only MATRICULA: models 2/7 find it, model 6 needs the person too", {geral, soMatricula}, geral, ana, {},
         {QStringLiteral("DA MATRICULA")}, {g}},
        {"bond and person: both models; model 6 adds the general line", {geral, vinculoEPessoa}, geral, ana, {},
         {QStringLiteral("DO VINCULO E PESSOA")}, {QStringLiteral("do vinculo e pessoa"), g}},
        {"the consulted row aims at somebody: no general line", {geral, vinculoEPessoa}, soMatricula, ana, {},
         {QStringLiteral("DO VINCULO E PESSOA")}, {QStringLiteral("do vinculo e pessoa")}},
        {"personal without general: kept", {vinculoEPessoa}, vinculoEPessoa, ana, {},
         {QStringLiteral("DO VINCULO E PESSOA")}, {QStringLiteral("do vinculo e pessoa")}},
        {"the consulted row's bond types must be the personal message's own", {geral, outraLista}, geral, ana, {},
         {QStringLiteral("GERAL")}, {g}},
        {"sector by whole bond-type codes: 10,12 is not 1", {setor, setor1, orgao}, std::nullopt, outro, {},
         {QStringLiteral("DO SETOR 1")}, {QStringLiteral("do setor 1")}},
        {"a message aimed at another bond is never the general one", {soMatricula, geral}, std::nullopt, outro, {},
         {QStringLiteral("GERAL")}, {g}},
        {"organ after the sector", {setor, orgao}, std::nullopt, semSetor, {}, {QStringLiteral("DO ORGAO")},
         {QStringLiteral("do orgao")}},
        {"nothing aimed at the bond and no general row", {setor}, soMatricula, semSetor, {}, {}, {}},
        {"birthday replaces the message", {geral, vinculoEPessoa}, geral, aniversariante, {},
         {QStringLiteral("Feliz Aniversário")}, {QStringLiteral("Feliz Aniversário")}},
        {"observation over birthday (model 6)", {geral}, geral, aniversariante, QStringLiteral("OBS"),
         {QStringLiteral("Feliz Aniversário")}, {QStringLiteral("OBS")}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(payslips::mensagemModelo2(c.todas, c.corrente, c.alvo), c.modelo2) << c.nome;
        EXPECT_EQ(payslips::mensagemModelo6(c.todas, c.corrente, c.alvo, c.observacao), c.modelo6) << c.nome;
    }
}

} // namespace

namespace {

// The filter's candidate row: the lowest CODIGO of its selection, every value bound.
TEST_F(Modelos2e7Test, CandidateMessageOfTheFiltersSelection)
{
    for (const char* valores : {"5, 'A', 'N', '0000001', null, null", "3, 'B', 'N', null, '0102003', '01'",
                                "4, 'C', 'N', null, null, '02'", "2, 'OUTRA FOLHA', 'C', null, null, null"})
        tx->execute(QStringLiteral("insert into MENSAGENS_CC (CODIGO, MENSAGEM, TIPOFOLHA, MATRICULA, SETOR, ORGAO, ANO, "
                                   "MES, VINCULOS) values (%1, '2026', '03', '1')")
                        .arg(QString::fromLatin1(valores)));
    struct Caso
    {
        const char* nome;
        payslips::FiltroMensagens filtro;
        std::int64_t codigo; // 0: none
    };
    payslips::FiltroMensagens nada, matricula, setor, aspas, avancado, excluindo, curta;
    matricula.matricula = QStringLiteral("0000001");
    setor.setor = QStringLiteral("0102003");
    aspas.matricula = QStringLiteral("1' OR '1");
    curta.orgao = QStringLiteral("0000000001"); // longer than the column: matches nothing, fails nothing
    avancado.avancado = true;
    avancado.orgaos.codigos = {QStringLiteral("02")};
    avancado.orgaos.excluir = false;
    avancado.matricula = QStringLiteral("0000001"); // the basic edits do not count with the advanced lists
    excluindo.avancado = true;
    excluindo.orgaos.codigos = {QStringLiteral("01")};
    excluindo.orgaos.excluir = true;
    const Caso casos[] = {{"every message of the payroll", nada, 3},  {"the bond", matricula, 5},
                          {"the sector number", setor, 3},            {"a quote is only text", aspas, 0},
                          {"advanced organ list", avancado, 4},       {"excluding an organ", excluindo, 4},
                          {"a text longer than its column", curta, 0}};
    for (const Caso& c : casos) {
        const auto m = payslips::carregaMensagem(*tx, QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("N"),
                                                 c.filtro);
        EXPECT_EQ(m ? m->codigo : 0, c.codigo) << c.nome;
    }
}

} // namespace
