// Payslip model 1 over a throwaway database: the printed texts, the places of the
// pre-printed form, the filler, bases, references, the birthday, month 13, the
// thirteenth's advance, the run's message and the net pay of every payslip.

#include "payslips/ConjuntoContraCheque.h"
#include "payslips/reports/TRptContraCheque.h"

#include "../leave/LeaveDb.h"
#include "ReportsFixture.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"
#include "data/PayRowStore.h"

#include <gtest/gtest.h>

namespace {

using payslips::EscolhasContraCheque;
using payslips::FigurasContraCheque;
using payslips::reports::OpcoesContraCheque;
using payslips::reports::TRptContraCheque;
using sys::Currency;

Currency M(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

// Event code, category, sign, operation; INSS, IR and own-scheme flags of the payroll's version.
struct Ev
{
    int codigo;
    const char* cprov;
    const char* tipo;
    bool inss, ir, pm;
};
const Ev kEventos[] = {
    {1, "SB", "+", true, true, true},    {2, "AE", "+", true, true, true},    {3, "HE", "+", true, true, false},
    {4, "PD", "+", true, true, false},   {5, "FA", "-", true, true, false},   {6, "IN", "-", false, true, false},
    {7, "IR", "-", false, false, false}, {9, "EC", "-", false, false, false}, {10, "UT", "+", false, false, false},
    {11, "SF", "+", false, false, false}, {13, "QE", "+", false, false, false}, {14, "TP", "+", false, false, false},
    {15, "FP", "+", false, false, false},
};

class ContraChequeTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;
    QTemporaryDir dir;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        leavetest::estrutura(*tx);
        tx->execute("insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE')");
        for (int t : {1, 2})
            tx->execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                        "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', :R, "
                        "1, :F, 8)",
                        {{"C", t}, {"N", t == 1 ? QStringLiteral("CELETISTA") : QStringLiteral("ESTATUTARIO")},
                         {"R", t == 1 ? "1" : "2"}, {"F", t == 1 ? "S" : "N"}});
        for (const Ev& e : kEventos)
            tx->execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                        "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                        "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', "
                        ":CP, 'S', 'N', 'N', 'S', 'N', 'O', :O)",
                        {{"C", e.codigo}, {"N", QStringLiteral("EVENTO %1 %2").arg(e.codigo).arg(e.cprov)},
                         {"T", e.tipo}, {"CP", e.cprov}, {"O", QString::number(e.codigo).rightJustified(3, u'0')}});
        for (const Ev& e : kEventos)
            tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                        "INSS, IR, AC_PMSS) values (:K, '2026', '03', 'N', :C, 'S', :I, :R, :P)",
                        {{"K", e.codigo}, {"C", e.codigo}, {"I", e.inss ? "S" : "N"}, {"R", e.ir ? "S" : "N"},
                         {"P", e.pm ? "S" : "N"}});
        leavetest::pessoa(*tx, 1, "ANA");
        leavetest::pessoa(*tx, 2, "BRUNO");
        leavetest::pessoa(*tx, 3, "CARLA");
        tx->execute("update FUNCIONARIO set DATANASC = '1990-03-15', PIS_PASEP = '12345678901' where MATRICULA = 3");
        leavetest::vinculo(*tx, 1, "0000001", 1, "2020-01-01", "S", 1);
        leavetest::vinculo(*tx, 2, "0000002", 2, "2021-02-01", "S", 2);
        leavetest::vinculo(*tx, 3, "0000003", 3, "2022-03-01", "S", 1);
        tx->execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 1234.56 where MATRICULA = '0000002'");
        // One income-tax and family-allowance dependant of ANA; the income-tax table in force.
        tx->execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                    "values (1, 1, 'FILHO', 'FILHO', '2020-06-01', '01', 'S', 'S')");
        tx->execute("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (1, '01', '2020', 189.59, 0)");
        leavetest::ferias(*tx, 1, "0000002", 2, "2025-01-10", "2026", "03", "N");

        // ANA: eleven lines; BRUNO: the same and two more (vacation third, instalment 5 of 24); CARLA: two.
        for (const char* m : {"0000001", "0000002"}) {
            const int pes = m[6] - '0';
            linha(m, pes, 1, "30", "3000", "3000", nullptr);
            linha(m, pes, 2, "2", "5", "150", nullptr);
            linha(m, pes, 3, "10", "0", "200", nullptr);
            linha(m, pes, 4, "1", "0", "100", nullptr);
            linha(m, pes, 13, "3", "1", "90", nullptr);
            linha(m, pes, 14, "5", "0", "50", nullptr);
            linha(m, pes, 15, "7", "0", "70", nullptr);
            linha(m, pes, 11, "1", "0", "60", nullptr);
            linha(m, pes, 5, "2", "0", nullptr, "200");
            linha(m, pes, 6, "1", "11", nullptr, "330");
            linha(m, pes, 7, "1", "27.5", nullptr, "120");
        }
        linha("0000002", 2, 10, "1", "0", "1000", nullptr);
        linha("0000002", 2, 9, "20", "150", nullptr, "150", "24");
        linha("0000003", 3, 1, "30", "1000", "1000", nullptr);
        linha("0000003", 3, 6, "1", "11", nullptr, "110");
        tx->commitRetaining();
    }

    void linha(const char* matricula, int pessoa, int evento, const char* q, const char* b, const char* pro,
               const char* dsp, const char* ref = nullptr, const char* ano = "2026", const char* mes = "03",
               const char* tipo = "N", const char* decimo = "N")
    {
        const Ev* e = nullptr;
        for (const Ev& x : kEventos)
            if (x.codigo == evento)
                e = &x;
        tx->execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                    "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
                    "ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                    "CD_DEPTO, CD_CARGO, VINCULO, REF) values (null, current_date, :A, :MS, 'maria', :P, :M, :E, :CP, "
                    ":TP, 'M', 'S', :Q, :B, :PRO, :DSP, 'C', :T, :D, '1', 1, 1, 1, 0, 0, 0, 1, "
                    "(select VINCULO from VINCULOS_FUNCIONARIO where MATRICULA = :M), :R)",
                    {{"A", ano}, {"MS", mes}, {"P", pessoa}, {"M", QString::fromLatin1(matricula)}, {"E", evento},
                     {"CP", e->cprov}, {"TP", QString::fromLatin1(e->tipo) == u"+" ? "P" : "D"}, {"Q", M(q)},
                     {"B", M(b)}, {"PRO", pro ? db::Value(M(pro)) : db::Value()},
                     {"DSP", dsp ? db::Value(M(dsp)) : db::Value()}, {"T", tipo}, {"D", decimo},
                     {"R", ref ? db::Value(ref) : db::Value()}});
    }

    static EscolhasContraCheque escolhas(const char* ano = "2026", const char* mes = "03", const char* tipo = "N")
    {
        EscolhasContraCheque e;
        e.filtro.ano = QString::fromLatin1(ano);
        e.filtro.mes = QString::fromLatin1(mes);
        e.filtro.tipoFolha = QString::fromLatin1(tipo);
        e.filtro.vinculos = {1, 2};
        return e;
    }

    report::DataSource linhas(const EscolhasContraCheque& e)
    {
        const bool h = payslips::temHistorico(*tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha);
        // Only the columns the model says it reads.
        return payslips::conjuntoContraCheque(*tx, payslips::consultaContraCheque(e, h), TRptContraCheque::colunas());
    }

    report::Document imprimir(FigurasContraCheque& f, const report::DataSource& rows, const OpcoesContraCheque& o = {})
    {
        const report::Report r = TRptContraCheque::definicao(
            f, {QStringLiteral("CÂMARA MUNICIPAL DE TESTE"), QStringLiteral("12345678000195")}, o);
        return report::layout(r, rows);
    }

    // The PDF as pdftotext reads it; with ZZ_KEEP_REPORT, the PDF and the PNG of every page are kept there.
    QStringList pdf(const report::Document& doc, const QString& nome)
    {
        const QString path = dir.filePath(nome + ".pdf");
        QString erro;
        EXPECT_TRUE(report::writePdf(doc, path, &erro)) << erro.toStdString();
        const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!keep.isEmpty())
            for (int p = 0; p < doc.pageCount(); ++p)
                report::renderPage(doc, p, 96).save(QStringLiteral("%1/%2-%3.png").arg(keep, nome).arg(p + 1));
        return reports_fixture::textoPdf(path);
    }

    // Every placed band of a name, in order, with its page.
    static std::vector<std::pair<int, const report::PlacedBand*>> bandas(const report::Document& d, const QString& nome)
    {
        std::vector<std::pair<int, const report::PlacedBand*>> r;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const report::PlacedBand& b : d.pages[size_t(p)].bands)
                if (b.name == nome)
                    r.emplace_back(p, &b);
        return r;
    }
    static const report::PlacedElement* elemento(const report::PlacedBand& b, const QString& nome)
    {
        for (const report::PlacedElement& e : b.elements)
            if (e.element.name == nome)
                return &e;
        return nullptr;
    }
};

double px(double mm) { return report::mmToPx(mm); }

TEST_F(ContraChequeTest, PayslipsAtThePlacesOfTheForm)
{
    FigurasContraCheque f(*tx);
    const report::DataSource rows = linhas(escolhas());
    const report::Document doc = imprimir(f, rows);
    const QStringList pages = pdf(doc, QStringLiteral("modelo1"));
    ASSERT_EQ(pages.size(), 3) << "a payslip that no longer fits the rest of a sheet starts the next";

    const QString& ana = pages[0];
    EXPECT_EQ(reports_fixture::missingInOrder(
                  ana, {"CÂMARA MUNICIPAL DE TESTE", "12345678000195", "MAR/2026", "N - Folha Normal", "0000001", "ANA",
                        "AUXILIAR ADMINISTRATIVO", "SECRETARIA DE ADMINISTRACAO", "Dependentes:", "IR 1 SF 1",
                        "EVENTO 1 SB", "30d", "3.000,00", "EVENTO 2 AE", "10%/2 Anos", "150,00", "EVENTO 3 HE", "10h/50%",
                        "EVENTO 4 PD", "1", "EVENTO 11 SF", "EVENTO 13 QE", "3%/3", "EVENTO 14 TP", "5", "EVENTO 15 FP",
                        "7/12", "EVENTO 5 FA", "2d", "200,00", "EVENTO 6 IN", "11%", "330,00", "EVENTO 7 IR",
                        "27,5%/1", "AG:", "C/C:", "3.720,00", "650,00", "ADMISSÃO:", "01/01/2020", "RG:",
                        "3.070,00", "PIS/PASEP:", "3.000,00", "3.250,00", "260,00", "3.150,00"}),
              QString());
    EXPECT_FALSE(ana.contains(QStringLiteral("Aniversário")));
    EXPECT_FALSE(ana.contains(QStringLiteral("2.730,41"))) << "model 1 hides the income-tax base";
    // BRUNO: vacation third of the acquisition 2025/26, instalment 5 of 24, the fixed own-scheme base, no FGTS.
    EXPECT_EQ(reports_fixture::missingInOrder(pages[1], {"0000002", "BRUNO", "IR 0 SF 0", "EVENTO 10 UT", "Ano 25/26",
                                                         "EVENTO 9 EC", "5/24", "150,00", "3.920,00", "1.234,56"}),
              QString());
    EXPECT_FALSE(pages[1].contains(QStringLiteral("260,00")));
    EXPECT_EQ(reports_fixture::missingInOrder(pages[2], {"CARLA", "30d", "1.000,00", "110,00", "890,00", "12345678901",
                                                         "Nós te desejamos um Feliz Aniversário"}),
              QString());

    // The columns of the event lines and the form's length: 11 lines leave 1 px of filler.
    const auto eventos = bandas(doc, QStringLiteral("RLBEventos"));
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
    const double alturas[] = {519, 556, 519};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cab[i].first, int(i));
        EXPECT_NEAR(px(cab[i].second->rect.top()), 0, 0.01);
        EXPECT_NEAR(px(fim[i].second->rect.bottom() - cab[i].second->rect.top()), alturas[i], 0.05) << i;
    }
    // The filler: 1 px after eleven lines, none after thirteen (the payslip grows), 172 after two.
    EXPECT_NEAR(px(branco[0].second->rect.height()), 1, 0.01);
    EXPECT_NEAR(px(branco[1].second->rect.height()), 0, 0.01);
    EXPECT_NEAR(px(branco[2].second->rect.height()), 172, 0.01);
    const auto ultimaLinhaBruno = eventos[23].second;
    const auto totaisBruno = bandas(doc, QStringLiteral("RLBMensagem"))[1].second;
    EXPECT_GE(totaisBruno->rect.top() + 1e-6, ultimaLinhaBruno->rect.bottom()) << "nothing prints over the last lines";
    EXPECT_EQ(TRptContraCheque::alturaBranco(11), 1);
    EXPECT_EQ(TRptContraCheque::alturaBranco(13), 0);
}

TEST_F(ContraChequeTest, BasesAgreeWithTheBondByBondRoutines)
{
    FigurasContraCheque f(*tx);
    calculation::MotorImpostos referencia(*tx);
    struct Caso
    {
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
        EXPECT_EQ(b.irrf, std::max(M(c.ir) - deducao, Currency())) << c.matricula;
        EXPECT_EQ(b.pm, M(c.pm)) << c.matricula;
        EXPECT_EQ(b.fgts, c.temFgts) << c.matricula;
        EXPECT_EQ(b.baseFgts, M(c.baseFgts)) << c.matricula;
        EXPECT_EQ(b.valorFgts, M(c.fgts)) << c.matricula;
    }
    EXPECT_EQ(referencia.DeducoesIRRF({}, "0000001", "03", "N", "2026"), M("189.59"));
    EXPECT_EQ(f.bases("2026", "03", "N", "0000001", 1, "N", {}).salario, M("3000"));

    // A fixed own-scheme base needs an item that counts for the scheme.
    tx->execute("update PROVENTOS_HISTORICOS set AC_PMSS = 'N'");
    FigurasContraCheque semItens(*tx);
    EXPECT_EQ(semItens.bases("2026", "03", "N", "0000002", 2, "S", M("1234.56")).pm, Currency());
    // Deductions above the base: the income-tax base is 0.
    tx->execute("update PIRRF set DED_DEP = 5000");
    FigurasContraCheque grande(*tx);
    EXPECT_EQ(grande.bases("2026", "03", "N", "0000001", 1, "N", {}).irrf, Currency());
}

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
    tx->execute("delete from PROVENTOS_HISTORICOS");
    FigurasContraCheque f(*tx);
    const report::Document doc = imprimir(f, linhas(escolhas()));
    calculation::PayRowStore store(*tx);
    const auto totais = bandas(doc, QStringLiteral("RLBand5"));
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_EQ(totais.size(), 3u);
    for (size_t i = 0; i < totais.size(); ++i) {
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
    const QStringList treze = pdf(imprimir(f, linhas(escolhas("2026", "13", "D"))), QStringLiteral("mes13"));
    ASSERT_EQ(treze.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(treze[0], {"13°SALARIO/2026", "D - Décimo Terceiro", "ANA", "IR 1 SF 1",
                                                          "13°SALARIO/2026", "CARLA", "IR 0 SF 0"}),
              QString());
    EXPECT_FALSE(treze[0].contains(QStringLiteral("Aniversário")));
    EXPECT_TRUE(treze[0].contains(QStringLiteral("13°SALARIO/2026 D - Décimo Terceiro"))) << "the type follows, not over it";
    const QStringList adiantamento = pdf(imprimir(f, linhas(escolhas("2026", "12", "D"))), QStringLiteral("adiantamento"));
    ASSERT_EQ(adiantamento.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(adiantamento[0], {"DEZ/2026", "D - Adiantamento de Décimo Terceiro", "CARLA"}),
              QString());
}

TEST_F(ContraChequeTest, TheRunsMessageMatchesWholeBondTypeCodes)
{
    const char* msgs[][3] = {{"1", "10,12", "SO PARA OS TIPOS 10 E 12"},
                             {"2", "2,1,", "PARA EFETIVOS E CONTRATADOS"},
                             {"3", "1", "OUTRA PARA O TIPO 1"},
                             {"4", "", "PARA NINGUEM"}};
    for (const auto& m : msgs)
        tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                    "values (:C, '2026', '03', 'N', :M, :V)",
                    {{"C", QString::fromLatin1(m[0]).toInt()}, {"M", m[2]}, {"V", m[1]}});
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
        std::vector<report::Value> v;
        for (const QString& c : mais.columns())
            v.push_back(mais.value(r, c));
        rows.appendRow(std::move(v));
    }
    // A run of one person reads that person's figures only.
    FigurasContraCheque f(*tx, 3);
    OpcoesContraCheque o;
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
    EXPECT_EQ(elemento(*totais[1].second, "RLLAniversario")->text, "");
    EXPECT_EQ(bandas(imprimir(f, rows), QStringLiteral("RLBand1")).size(), 1u) << "by bond: one payslip";
}

TEST_F(ContraChequeTest, ALongRunReadsItsRowsByCursorAndStoresItsPages)
{
    tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                "values (1, '2026', '03', 'N', 'PAGAMENTO NO DIA 5', '1,2')");
    FigurasContraCheque f(*tx);
    const report::Document memoria = imprimir(f, linhas(escolhas()));
    const EscolhasContraCheque e = escolhas();
    const report::DataSource cursor = payslips::cursorContraCheque(
        *tx, payslips::consultaContraCheque(e, payslips::temHistorico(*tx, "2026", "03", "N")), TRptContraCheque::colunas());
    ASSERT_TRUE(cursor.isCursor());
    const report::Report r = TRptContraCheque::definicao(
        f, {QStringLiteral("CÂMARA MUNICIPAL DE TESTE"), QStringLiteral("12345678000195")}, {});
    const report::Document guardado = report::layout(r, cursor, nullptr, report::PageStorage::TemporaryFile);
    ASSERT_TRUE(guardado.isStored());
    ASSERT_EQ(guardado.pageCount(), memoria.pageCount());
    for (int p = 0; p < memoria.pageCount(); ++p)
        EXPECT_EQ(guardado.texts(p), memoria.texts(p)) << p;
    EXPECT_TRUE(memoria.texts(0).contains(QStringLiteral("PAGAMENTO NO DIA 5")));
    EXPECT_LT(cursor.peakHeldRows(), 20) << "a payslip's rows at a time, not the run's";
}

} // namespace

