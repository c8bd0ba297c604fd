// The service-time certificate: the days of each year from admission to the
// end date, the register periods, the faults and leaves read for all bonds at
// once against the per-bond reference counts, and the printed certificate.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "reports/employees/reports/CertidaoTempoServico.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace certidao_tempo_test {

using reports_employees::AnoCertidao;
using reports_employees::PeriodoCadastro;

// Checks how the certificate counts service days per year and how the result is printed. The
// calculation is first tested alone, with dates, register periods and the fault and leave counts
// passed in, and its years reduced to this small record for comparing. The fixture then stores
// bonds, payroll faults, leaves and register periods under a fixed current date. Its tests compare
// the report's rows with the per-bond functions and with counts worked out by hand, and go on to
// the PDF pages and the filter form.
struct Esperado
{
    int ano;
    int bruto;
    int liquido;
};

// Takes the net from liquido() instead of subtracting here, so the comparison also covers how that
// method deducts.
std::vector<Esperado> resumo(const std::vector<AnoCertidao>& anos)
{
    std::vector<Esperado> r;
    for (const AnoCertidao& a : anos)
        r.push_back({a.ano, a.bruto, a.liquido()});
    return r;
}

// Needed by EXPECT_EQ on the vectors. It has to stay in the namespace of Esperado, where
// argument-dependent lookup finds it.
bool operator==(const Esperado& a, const Esperado& b)
{
    return a.ano == b.ano && a.bruto == b.bruto && a.liquido == b.liquido;
}

// GoogleTest finds this printer by the argument's namespace. Without it a failed comparison would
// show the records as raw bytes.
void PrintTo(const Esperado& e, std::ostream* os)
{
    *os << "{" << e.ano << ", " << e.bruto << ", " << e.liquido << "}";
}

TEST(CertidaoTempoServico, YearsFromAdmissionToEndDate)
{
    // Stands in for the lookups of faults and of leaves, which the calculation calls with a year.
    const auto zero = [](int) { return 0; };
    struct Caso
    {
        const char* nome;
        // The current date is passed in, so the cases do not depend on the clock. A null dismissal
        // date means an open bond.
        QDate admissao, desligamento, hoje;
        std::vector<PeriodoCadastro> cadastro;
        std::vector<Esperado> esperado;
    };
    // A computed year counts the admission day but not the end day: 10/03/2019 to the turn of the
    // year is 297 days, and 01/01/2021 to 05/02/2021 is 35. A register period counts both its
    // ends: 01/01 to 10/01 and 01/06 to 30/06/2020 give 10 + 30 = 40, less 2 and 1 deducted, 37
    // net.
    const std::vector<Caso> casos = {
        {"open bond to today", QDate(2019, 3, 10), {}, QDate(2021, 2, 5), {}, {{2019, 297, 297}, {2020, 366, 366}, {2021, 35, 35}}},
        {"dismissal day not counted", QDate(2020, 1, 1), QDate(2020, 12, 31), QDate(2026, 1, 1), {}, {{2020, 365, 365}}},
        {"dismissal later than today", QDate(2020, 1, 1), QDate(2030, 1, 1), QDate(2020, 1, 11), {}, {{2020, 10, 10}}},
        {"end on the first of January keeps that year with 0", QDate(2019, 7, 1), QDate(2020, 1, 1), QDate(2026, 1, 1), {},
         {{2019, 184, 184}, {2020, 0, 0}}},
        {"admitted today", QDate(2026, 1, 1), {}, QDate(2026, 1, 1), {}, {{2026, 0, 0}}},
        {"dismissal before admission", QDate(2026, 5, 1), QDate(2026, 4, 1), QDate(2026, 6, 1), {}, {{2026, 0, 0}}},
        // Two register periods starting in 2020 add up and replace the computed 2020.
        {"two register periods in one year", QDate(2019, 3, 10), {}, QDate(2021, 2, 5),
         {{QDate(2020, 1, 1), QDate(2020, 1, 10), 2, 0, 0, 0}, {QDate(2020, 6, 1), QDate(2020, 6, 30), 0, 1, 0, 0}},
         {{2019, 297, 297}, {2020, 40, 37}, {2021, 35, 35}}},
        // A 2015 period before a 2018 admission comes first, booked whole in its start year.
        {"register period before admission", QDate(2018, 1, 1), QDate(2018, 1, 31), QDate(2026, 1, 1),
         {{QDate(2015, 11, 1), QDate(2016, 2, 29), 0, 0, 0, 0}}, {{2015, 121, 121}, {2018, 30, 30}}},
        // A register row may go negative.
        {"register deductions above its days", QDate(2018, 1, 1), QDate(2018, 1, 31), QDate(2026, 1, 1),
         {{QDate(2018, 1, 1), QDate(2018, 1, 5), 3, 3, 1, 1}}, {{2018, 5, -3}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(resumo(reports_employees::anosCertidao(c.admissao, c.desligamento, c.hoje, zero, zero, c.cadastro)),
                  c.esperado);
    }
    // Faults and leaves above a computed year's days give 0, not a negative net.
    const auto muitas = [](int) { return 200; };
    // The two lookups give 200 + 200 = 400 against 365 days, so the net stops at 0, while the
    // register row in the last case above keeps its 5 - 8 = -3.
    EXPECT_EQ(resumo(reports_employees::anosCertidao(QDate(2020, 1, 1), QDate(2020, 12, 31), QDate(2026, 1, 1), muitas,
                                                     muitas, {})),
              (std::vector<Esperado>{{2020, 365, 0}}));
}

// ANA (7) with bonds 0000123 (admitted 01/02/2020) and 0000125; BRUNO (8) with 0000124.
class CertidaoRel : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        deptest::vinculo(tx, 3, "0000125", 7);
        // Makes 0000125 the closed bond, which ends before the fixed current date, and gives it
        // the bank that the bank filter is tested with.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2021-06-01', DATA_DESLIG = '2022-03-01', BANCO = '104' "
                   "WHERE MATRICULA = '0000125'");
        deptest::evento(tx, 1, "-", "M");
        // Faults of 0000123: 2 in a normal and 1.5 in a complementary payroll of 2021, 4 in 2022.
        falta("0000123", 7, "2021", "03", "N", "2");
        falta("0000123", 7, "2021", "03", "C", "1.5");
        falta("0000123", 7, "2022", "01", "N", "4");
        // BRUNO's faults fall in a year in which ANA has some too, so counts mixed between bonds
        // would show.
        falta("0000124", 8, "2021", "05", "N", "9");
        // Leaves of 0000123: one across the turn of 2020, one inside another (skipped), one in 2022.
        afastamento(1, "0000123", 7, QDate(2020, 12, 20), QDate(2021, 1, 10));
        // Its three days already lie in the leave that runs to 10/01/2021. Counting them again
        // would give 13 days for 2021 instead of 10.
        afastamento(2, "0000123", 7, QDate(2021, 1, 5), QDate(2021, 1, 7));
        afastamento(3, "0000123", 7, QDate(2022, 2, 1), QDate(2022, 2, 28));
        afastamento(4, "0000125", 7, QDate(2021, 7, 1), QDate(2021, 7, 31));
        // ANA's register: two periods of 2016.
        tempo(1, 7, QDate(2016, 1, 1), QDate(2016, 3, 31), 1);
        tempo(2, 7, QDate(2016, 8, 1), QDate(2016, 8, 31), 0);
        dm.commitRetaining();
        // Open bonds end on this day. As the end day is not counted, 2023 appears as a year with 0
        // days.
        env.hoje = [] { return QDate(2023, 1, 1); };
    }
    // Adds a fault as a payroll deduction. The days are in QUANTIDADE, passed as text and cast to
    // a decimal so that 1.5 keeps its fraction. The amount is the same 10 in each row and has no
    // part in the expected counts.
    void falta(const char* matricula, int pessoa, const char* ano, const char* mes, const char* tipo, const char* qtde)
    {
        dm.VADIravid.execute(
            "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) values (null, current_date, :A, :MES, 'maria', "
            ":P, :M, 1, 'FA', 'D', 'M', 'N', CAST(:Q AS NUMERIC(9,3)), 0, 10, 'C', :T, '1', 1, 1, 1, 0, 0, 0, 1)",
            {{"A", ano}, {"MES", mes}, {"P", pessoa}, {"M", matricula}, {"T", tipo}, {"Q", qtde}});
    }
    // Both dates belong to the leave: 01/07 to 31/07/2021 is expected as 31 days.
    void afastamento(int codigo, const char* matricula, int pessoa, const QDate& ini, const QDate& fim)
    {
        dm.VADIravid.execute("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                             "DATA_FINAL) VALUES (:C, :P, :M, '01', 'DOENCA', :I, :F)",
                             {{"C", codigo}, {"P", pessoa}, {"M", matricula}, {"I", ini}, {"F", fim}});
    }
    // A register period hangs on the person and not on a bond, which is why ANA's appear under
    // both her bonds.
    void tempo(int codigo, int pessoa, const QDate& ini, const QDate& fim, int faltas)
    {
        dm.VADIravid.execute("INSERT INTO TEMPO_SERVICO (CODIGO, CD_FUNCIONA, QTDE_FALTAS, DTA_INICIO, DTA_FINAL, "
                             "QTDE_SUSPENSAO, QTDE_LICENCA, QTDE_OUTROS) VALUES (:C, :P, :FA, :I, :F, 0, 0, 0)",
                             {{"C", codigo}, {"P", pessoa}, {"FA", faltas}, {"I", ini}, {"F", fim}});
    }
    // Bond type 1 is the type of the fixture's bonds. With no bond or bank named the selection
    // covers the three of them, and the register periods stay out until a test asks for them.
    static reports_employees::EscolhaCertidao todos()
    {
        reports_employees::EscolhaCertidao e;
        e.base.vinculos = {1};
        return e;
    }
    // The rows read as (MATRICULA, ANO) -> column values.
    std::map<std::pair<QString, std::int64_t>, std::map<QString, std::int64_t>> ler(const reports_employees::EscolhaCertidao& e)
    {
        std::map<std::pair<QString, std::int64_t>, std::map<QString, std::int64_t>> r;
        const report::DataSource d = reports_employees::linhasCertidao(ctx(), e);
        QStringList ordem;
        for (int i = 0; d.hasRow(i); ++i) {
            const QString m = report::keyText(d.value(i, "MATRICULA"));
            // std::get throws if the column holds another type, so reading the rows also checks
            // that the numbers arrive as 64-bit integers.
            const auto ano = std::get<std::int64_t>(d.value(i, "ANO"));
            ordem << m + "/" + QString::number(ano);
            for (const char* col : {"TEMPO_BRUTO", "FALTAS", "LICENCAS", "SOMA", "LIQUIDO"})
                r[{m, ano}][col] = std::get<std::int64_t>(d.value(i, col));
        }
        QStringList ordenada = ordem;
        // Bond numbers have seven digits and years four, so sorting the joined text equals sorting
        // by bond and then by year. The check is made here because the returned map sorts its keys
        // and would hide a wrong order.
        ordenada.sort();
        EXPECT_EQ(ordem, ordenada);
        return r;
    }
};

TEST_F(CertidaoRel, FaultsAndLeavesMatchThePerBondCounts)
{
    const auto linhas = ler(todos());
    // 0000123 from 01/02/2020 to today 01/01/2023; 0000124 likewise; 0000125 to its dismissal.
    ASSERT_EQ(linhas.size(), 4u + 4u + 2u);
    const FuncaoGeral::DbCtx c = ctx();
    // This loop shows that the two ways of counting agree. The fixed numbers after it settle what
    // the counts must be.
    for (const auto& [chave, col] : linhas) {
        SCOPED_TRACE((chave.first + " " + QString::number(chave.second)).toStdString());
        const QString ano = QString::number(chave.second);
        EXPECT_EQ(col.at("FALTAS"), FuncaoGeral::DiasFaltasAnoPorMatric(c, chave.first, ano));
        EXPECT_EQ(col.at("LICENCAS"), FuncaoGeral::DiasLicencaAnoPorMatric(c, chave.first, ano));
    }
    EXPECT_EQ(linhas.at({"0000123", 2021}).at("FALTAS"), 4); // 3.5 as a whole number, rounded
    EXPECT_EQ(linhas.at({"0000123", 2021}).at("LICENCAS"), 10);
    // 2020 is a leap year and the bond starts on 01/02, which leaves 366 - 31 = 335 days.
    EXPECT_EQ(linhas.at({"0000123", 2020}).at("TEMPO_BRUTO"), 335);
    // The leave across the turn of the year is split: 20/12 to 31/12 is 12 days here, and the 10
    // in January go to 2021.
    EXPECT_EQ(linhas.at({"0000123", 2020}).at("LICENCAS"), 12);
    EXPECT_EQ(linhas.at({"0000123", 2023}).at("TEMPO_BRUTO"), 0);
    EXPECT_EQ(linhas.at({"0000124", 2021}).at("LIQUIDO"), 365 - 9);
    EXPECT_EQ(linhas.at({"0000125", 2021}).at("TEMPO_BRUTO"), 214);
    // 01/01 to 01/03/2022 without the dismissal day is 31 + 28 = 59 days.
    EXPECT_EQ(linhas.at({"0000125", 2022}).at("TEMPO_BRUTO"), 59);
    EXPECT_EQ(linhas.at({"0000125", 2021}).at("LICENCAS"), 31);
    // One bond named (its pay rows reached another way): its rows as in the whole run.
    auto um = todos();
    um.base.matricula = "0000123";
    const auto so = ler(um);
    EXPECT_EQ(so.size(), 4u);
    for (const auto& [chave, col] : so) {
        EXPECT_EQ(chave.first, "0000123");
        // Looks up the same bond and year in the full run; at() throws if that run has no such
        // row.
        EXPECT_EQ(col, linhas.at(chave));
    }

    // The register books ANA's periods under both her bonds, the two of 2016 together.
    auto e = todos();
    e.cadastroTempo = true;
    const auto com = ler(e);
    for (const char* m : {"0000123", "0000125"}) {
        // January to March 2016 has 31 + 29 + 31 = 91 days and August 31. The net is one day less
        // for the fault in the first period.
        EXPECT_EQ(com.at({m, 2016}).at("TEMPO_BRUTO"), 91 + 31) << m;
        EXPECT_EQ(com.at({m, 2016}).at("LIQUIDO"), 91 + 31 - 1) << m;
    }
    // BRUNO has no register period and was admitted later, so no 2016 row may appear for him.
    EXPECT_EQ(com.count({"0000124", 2016}), 0u);

    // The bank keeps only 0000125.
    e.banco = "104";
    const auto banco = ler(e);
    // The loop below would pass with no rows at all, so an empty result has to fail first. ANA's
    // other bond must drop out too, since the bank is a matter of the bond and not of the person.
    ASSERT_FALSE(banco.empty());
    for (const auto& [chave, col] : banco)
        EXPECT_EQ(chave.first, "0000125");
}

TEST_F(CertidaoRel, CertificatePerBondWithTheNetSumInWords)
{
    auto e = todos();
    e.base.matricula = "0000125";
    const QStringList paginas = pdfPages(reports_employees::documentoCertidao(ctx(), e), "certidao.pdf");
    // Stops the test here if the count is wrong, because the checks below read the first page by
    // index.
    ASSERT_EQ(paginas.size(), 1);
    // 0000125: 2021 214 - 31 = 183, 2022 59: 242 net days.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"CÂMARA MUNICIPAL DE TESTE", "CERTIDÃO DE TEMPO DE CONTRIBUIÇÃO",
                               "PARA OS EFEITOS DA LEI Nº 6.226/75, COM ALTERAÇÕES DA LEI Nº 6.864/80,",
                               "ÓRGÃO EXPEDIDOR: Depto. de Recursos Humanos", "Nome do Interessado:", "ANA LIMA",
                               "Matrícula:", "0000125", "Cargo ou Função:", "AUXILIAR", "RG:",
                               "Período Compreendido nesta certidão:", "01/06/2021 a 01/03/2022", "FREQUÊNCIA",
                               "DEDUÇÕES", "Tempo Líquido", "2021", "214", "31", "183", "2022", "59",
                               "SOMA DE TEMPO LÍQUIDO", "242", "ESTA CERTIDÃO NÃO CONTÉM EMENDA NEM RASURA",
                               "Lei nº 8213, 24 de Julho de 1991", "tempo líquido de 242 dias, ou 8 Meses",
                               "Lavrei a Certidão", "Assinatura e Carimbo", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString());
    // Every bond on its own page.
    const QStringList todas = pdfPages(reports_employees::documentoCertidao(ctx(), todos()), "certidoes.pdf");
    // One page for each of the three bonds, in order of bond number, which puts BRUNO's 0000124 in
    // the middle.
    ASSERT_EQ(todas.size(), 3);
    EXPECT_TRUE(todas[1].contains("BRUNO COSTA"));
    // 242 days are 8 months of 30 days and 2 days over. The pattern allows several spaces, since
    // the text has two before the "e".
    EXPECT_TRUE(paginas[0].contains(QRegularExpression("ou 8 Meses +e 2 Dias")));
    // 400 = 365 + 30 + 5. The double space after the month and the one at the end belong to the
    // returned text.
    EXPECT_EQ(FuncaoGeral::TempoPorDias(400), "1 Ano 1 Mês  e 5 Dias ");
}

TEST_F(CertidaoRel, FormSaysWhenNoBondIsSelected)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    auto f = std::make_unique<reports_employees::TFrmFiltroRptTemposServico>(c);
    // Ticks every bond type, so that the bank is the filter that decides whether anything is
    // found.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    int mostrados = 0;
    // The document goes to this callback, which counts the calls; the counter lets the test tell a
    // refused run from a finished one.
    f->mostrarDocumento = [&](const report::Document& d) {
        ++mostrados;
        EXPECT_EQ(d.pageCount(), 3);
    };
    f->resize(1366, 768);
    f->show();
    // A picture of the form is saved only when the variable names a folder, so an ordinary run
    // writes none.
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");
    // No bond of the fixture has this bank, so pressing OK must give the message and no document.
    f->EBanco->setText("999");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(mensagens.textos.contains("Essa consulta não retornou nenhum registro."));
    // Without the bank the same open form must deliver the three pages, so the empty run before
    // may not leave it blocked.
    f->EBanco->clear();
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 1);
}

} // namespace certidao_tempo_test
