// The analytic payroll spreadsheet read back from the written workbook: the labels and the
// event columns in print order, one typed row per bond in name order, the time of service on a
// fixed day, the situation (leave, dismissal over leave, the bonds on leave not processed), an
// event with a credit and a debit row, the bank restriction, and what is refused or fails.

#include "reports/listings/PlanilhaFolha.h"
#include "reports/listings/reports/TFrmFiltroRptPlanExcel.h"

#include "../support/PlanilhaLida.h"
#include "FiltroListagemFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace planilha_folha_teste {

using listings::reports::TFrmFiltroRptPlanExcel;

class PlanilhaFolhaTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptPlanExcel>
{
protected:
    QTemporaryDir pasta;
    QString arquivo;
    QList<QUrl> abertos;

    void SetUp() override
    {
        FiltroListagem::SetUp();
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath(QStringLiteral("folha.xlsx"));
        db::Transaction& tx = dm.VADIravid;
        // ANA: a debit row of the salary event besides its credit.
        listagem_fixture::linha(tx, "0000001", 1, "1", "0", "100");
        tx.execute("update FOLHA set VL_TOTAL_PRO = 0, VL_TOTAL_DSP = 100, TIPOPROV = 'D' where MATRICULA = '0000001' "
                   "and CD_PROVENTO = 1 and MES_REF = '03' and VL_TOTAL_PRO = 100");
        // CARLA: dismissed at the month's end, on leave during it.
        tx.execute("update VINCULOS_FUNCIONARIO set ATIVO = 'N', COD_DESLIG = '21', DATA_DESLIG = '2026-03-31' "
                   "where MATRICULA = '0000003'");
        tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                   "DATA_FINAL, ANO_INI, MES_INI, ANO_FIM, MES_FIM) values (4, 3, '0000003', '08', '08 - LICENÇA MÉDICA', "
                   "'2026-03-02', '2026-03-06', '2026', '03', '2026', '03')");
        // GIL: not processed, on leave in March, no pay rows.
        listagem_fixture::pessoa(tx, 7, QStringLiteral("GIL"));
        listagem_fixture::vinculo(tx, {"0000007", 7, 3, 1, 1, "2015-01-01", "N", "N", "001"});
        tx.execute("update VINCULOS_FUNCIONARIO set PROCESSA = 'N' where MATRICULA = '0000007'");
        tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                   "DATA_FINAL, ANO_INI, MES_INI, ANO_FIM, MES_FIM) values (5, 7, '0000007', '06', '06 - SEM VENCIMENTO', "
                   "'2026-03-20', null, '2026', '03', null, null)");
        dm.commitRetaining();
    }

    TFrmFiltroRptPlanExcel* abrir(const char* mes)
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptPlanExcel(c);
        forms << f;
        f->hoje = [] { return QDate(2026, 4, 10); };
        f->escolherArquivo = [this](const QString&) { return arquivo; };
        f->abrirArquivo = [this](const QUrl& u) {
            abertos << u;
            return true;
        };
        f->show();
        QApplication::processEvents();
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return f;
    }

    static QString serial(int a, int m, int d) { return QString::number(QDate(1899, 12, 30).daysTo(QDate(a, m, d))); }

    // Column A of every row under the labels.
    static QStringList matriculas(const planilha_test::Folha& f)
    {
        QStringList l;
        for (int r = 1; f.tem(planilha_test::ref(r, 0)); ++r)
            l << f[planilha_test::ref(r, 0)].texto;
        return l;
    }
};

TEST_F(PlanilhaFolhaTest, OneTypedRowPerBondWithTheEventsInPrintOrder)
{
    TFrmFiltroRptPlanExcel* f = abrir("03");
    EXPECT_EQ(f->windowTitle(), "Folha Analítica em Excel");
    EXPECT_FALSE(f->folha());
    EXPECT_FALSE(f->CBBORDEM->isVisible());
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/planilha-folha.png"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].toLocalFile(), arquivo);
    const auto folhas = planilha_test::lerPlanilha(arquivo);
    ASSERT_EQ(folhas.size(), 1);
    const planilha_test::Folha& p = folhas[0];

    QStringList rotulos;
    for (int c = 0; p.tem(planilha_test::ref(0, c)); ++c)
        rotulos << p[planilha_test::ref(0, c)].texto;
    EXPECT_EQ(rotulos.join(u'|').toStdString(),
              "Matrícula|Nome|CPF|PIS_PASEP|Sexo|Endereço|Dta. Nascimento|Dta. Admissão|MESES|ANOS_MESES|"
              "Dta. Demissão|CH|ORGAO|SETOR|LOTACAO|Vínculo|Cargo|MOTIVO|1-SALARIO BASE|2-ANUENIO|3-HORA EXTRA|"
              "6-INSS|7-IRRF|9-EMPRESTIMO|17-DESCONTO FORA DO LIQUIDO|VALOR LÍQUIDO|VALOR BRUTO");
    // By name; ELZA has no pay rows and is not on leave; GIL, on leave and not processed, last.
    EXPECT_EQ(matriculas(p).join(u' ').toStdString(), "0000001 0000002 0000003 0000004 0000006 0000007");

    using T = planilha_test::Celula::Tipo;
    auto texto = [&](const char* r) { return p.tem(QString::fromLatin1(r)) ? p[QString::fromLatin1(r)].texto.toStdString() : std::string("<vazia>"); };
    auto numero = [&](const char* r, const char* formato) {
        const QString k = QString::fromLatin1(r);
        EXPECT_TRUE(p.tem(k)) << r;
        if (!p.tem(k))
            return std::string();
        EXPECT_EQ(p[k].tipo, T::Numero) << r;
        EXPECT_EQ(p[k].formato.toStdString(), formato) << r;
        return p[k].texto.toStdString();
    };
    // ANA: texts, dates, the months to 10 April 2026, the credit and the debit of the salary event.
    EXPECT_EQ(texto("A2"), "0000001");
    EXPECT_EQ(p[QStringLiteral("A2")].tipo, T::Texto);
    EXPECT_EQ(texto("C2"), "00000000001");
    EXPECT_EQ(texto("E2"), "F");
    EXPECT_EQ(texto("F2"), "Rua A");
    EXPECT_EQ(numero("G2", "dd/mm/yyyy"), serial(1980, 1, 1).toStdString());
    EXPECT_EQ(numero("H2", "dd/mm/yyyy"), serial(2020, 1, 10).toStdString());
    EXPECT_EQ(numero("I2", "0"), "75");
    EXPECT_EQ(texto("J2"), "6.03");
    EXPECT_EQ(texto("K2"), "<vazia>");
    EXPECT_EQ(numero("L2", "0"), "40");
    EXPECT_EQ(texto("M2"), "1 - SECRETARIA DE ADMINISTRACAO");
    EXPECT_EQ(texto("N2"), "1 - PESSOAL");
    EXPECT_EQ(texto("P2"), "23 - CELETISTA");
    EXPECT_EQ(texto("Q2"), "1 - AUXILIAR ADMINISTRATIVO");
    EXPECT_EQ(texto("R2"), "ATIVO");
    EXPECT_EQ(numero("S2", "#,##0.00"), "1400");
    EXPECT_EQ(numero("T2", "#,##0.00"), "150");
    EXPECT_EQ(numero("V2", "#,##0.00"), "203.5");
    EXPECT_EQ(numero("Y2", "#,##0.00"), "40");
    // Net and gross over every event of the selection, as texts: 1850 - 543,50.
    EXPECT_EQ(texto("Z2"), "1306,5");
    EXPECT_EQ(p[QStringLiteral("Z2")].tipo, T::Texto);
    EXPECT_EQ(texto("AA2"), "1850");
    // BRUNO: debits only; an event the bond lacks leaves its cell empty.
    EXPECT_EQ(texto("S3"), "<vazia>");
    EXPECT_EQ(numero("V3", "#,##0.00"), "110");
    EXPECT_EQ(texto("Z3"), "-130");
    EXPECT_EQ(texto("AA3"), "0");
    // CARLA: the dismissal text replaces the leave; the dismissal date.
    EXPECT_EQ(texto("R4"), " DESLIGADO - Exoneração a Pedido");
    EXPECT_EQ(numero("K4", "dd/mm/yyyy"), serial(2026, 3, 31).toStdString());
    // DAVI: the leave of lowest CODIGO; the overtime row of zero is a value.
    EXPECT_EQ(texto("R5"), "AFASTADO - 08 - LICENÇA MÉDICA");
    EXPECT_EQ(texto("M5"), "2 - SECRETARIA DE SAUDE");
    EXPECT_EQ(numero("U5", "#,##0.00"), "0");
    // FABIO: a leave from February to April covers March.
    EXPECT_EQ(texto("R6"), "AFASTADO - 04 - LICENÇA MATERNIDADE");
    // GIL: an open leave, no values.
    EXPECT_EQ(texto("R7"), "AFASTADO - 06 - SEM VENCIMENTO");
    EXPECT_EQ(numero("I7", "0"), "135");
    EXPECT_EQ(texto("J7"), "11.03");
    for (const char* c : {"S7", "V7", "Z7", "AA7"})
        EXPECT_EQ(texto(c), "<vazia>") << c;
}

TEST_F(PlanilhaFolhaTest, TheBankRestrictsTheBondsAndTheEventColumns)
{
    struct Caso
    {
        const char* banco;
        const char* matriculas;
        int colunas;
    };
    for (const Caso& c : {Caso{"001", "0000001 0000003 0000006 0000007", 27}, Caso{"104", "0000002", 22}}) {
        SCOPED_TRACE(c.banco);
        QFile::remove(arquivo);
        TFrmFiltroRptPlanExcel* f = abrir("03");
        f->EBanco->setText(QString::fromLatin1(c.banco));
        ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
        const auto p = planilha_test::lerPlanilha(arquivo)[0];
        EXPECT_EQ(matriculas(p).join(u' ').toStdString(), c.matriculas);
        int colunas = 0;
        while (p.tem(planilha_test::ref(0, colunas)))
            ++colunas;
        EXPECT_EQ(colunas, c.colunas);
    }
    // BRUNO's columns: the two deductions he has, then net and gross.
    const auto p = planilha_test::lerPlanilha(arquivo)[0];
    EXPECT_EQ(p[QStringLiteral("S1")].texto.toStdString(), "6-INSS");
    EXPECT_EQ(p[QStringLiteral("U1")].texto.toStdString(), "VALOR LÍQUIDO");
}

TEST_F(PlanilhaFolhaTest, RefusalsAndFailuresLeaveNoFile)
{
    // A year that is no number: refused at OK, nothing asked, nothing written.
    TFrmFiltroRptPlanExcel* f = abrir("03");
    f->EAno->setText(QStringLiteral("20a6"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.join(u'|').contains(QStringLiteral("'20a6' não é um ano válido."))) << mensagens.textos.join(u'|').toStdString();
    // No event in May.
    mensagens.textos.clear();
    f = abrir("05");
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.join(u'|').toStdString(), "Essa consulta não retornou nenhum registro.");
    EXPECT_FALSE(QFile::exists(arquivo));
    // A folder that does not exist: the failure is shown, no file, nothing opened.
    mensagens.textos.clear();
    arquivo = pasta.filePath(QStringLiteral("falta/folha.xlsx"));
    f = abrir("03");
    EXPECT_FALSE(f->executarOK());
    EXPECT_FALSE(mensagens.textos.isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(abertos.isEmpty());
    // Cancelled through its progress: no file.
    arquivo = pasta.filePath(QStringLiteral("cancelada.xlsx"));
    listings::OpcoesPlanilhaFolha o = f->opcoes();
    report::Progress parar;
    parar.step = [](int feito, int) { return feito < 3; };
    EXPECT_THROW(listings::gravarPlanilhaFolha(dm.VADIravid, o, arquivo, &parar), report::Cancelled);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST(PlanilhaFolhaTempo, MonthsOfServiceAndTheirText)
{
    struct Caso
    {
        QDate admissao, hoje;
        int meses;
        const char* texto;
    };
    for (const Caso& c : {Caso{QDate(2021, 1, 15), QDate(2026, 4, 15), 63, "5.03"},
                          Caso{QDate(2013, 5, 1), QDate(2026, 4, 30), 155, "12.11"},
                          Caso{QDate(2023, 5, 10), QDate(2026, 5, 9), 35, "2.11"},
                          Caso{QDate(2023, 5, 10), QDate(2026, 5, 10), 36, "3.00"},
                          Caso{QDate(2026, 1, 31), QDate(2026, 2, 28), 1, "0.01"},
                          Caso{QDate(2026, 5, 1), QDate(2026, 4, 30), 0, "0.00"}}) {
        EXPECT_EQ(listings::mesesDeServico(c.admissao, c.hoje), c.meses) << c.admissao.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(listings::anosMeses(c.meses).toStdString(), c.texto);
    }
    EXPECT_EQ(listings::motivoDesligamento(QStringLiteral("60")).toStdString(), " DESLIGADO - falecimento");
    EXPECT_TRUE(listings::motivoDesligamento(QStringLiteral("99")).isEmpty());
}

} // namespace planilha_folha_teste
} // namespace
