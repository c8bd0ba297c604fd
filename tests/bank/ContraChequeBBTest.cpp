// The Banco do Brasil payslip file on a throwaway database: the whole file compared with records
// put together here from the field tables (a bond with no printed row, a bond with an "FE" and a
// "DS" row, September in the caption), the refusals that leave no file (more than 84 printed rows,
// an amount of a million), and the reference texts of the payslip as a table over categories and
// settings.

#include "RemessaDb.h"

#include "bank/UContraChequeBB.h"

namespace {
namespace contracheque_bb_test {

using namespace remessatest;

std::string s(const QString& q) { return q.toStdString(); }

class ContraChequeBB : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        // Carla and Daniel are paid by another bank; Ana's rows are all zero.
        tx.execute("update VINCULOS_FUNCIONARIO set BANCO = '104' where MATRICULA in ('0000003', '0000004')");
        tx.execute("update FOLHA set VL_TOTAL_PRO = 0 where MATRICULA = '0000001' and CD_PROVENTO = 1");
        tx.execute("update FOLHA set VL_TOTAL_DSP = 0 where MATRICULA = '0000001' and CD_PROVENTO = 2");
        tx.execute("update FOLHA set CPROV = 'FE', QUANTIDADE = 30 where MATRICULA = '0000002' and CD_PROVENTO = 1");
        tx.execute("update FOLHA set CPROV = 'DS' where MATRICULA = '0000002' and CD_PROVENTO = 2");
        tx.execute("update PARAMS_SYSTEM set D13_SALARIO = '03'");
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    void setembro()
    {
        tx.execute("update FOLHA set MES_REF = '09'");
        tx.commitRetaining();
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    static bank::EntradaContraChequeBB entrada()
    {
        bank::EntradaContraChequeBB e;
        e.ano = QStringLiteral("2024");
        e.mes = QStringLiteral("09");
        e.tipoFolha = QStringLiteral("N");
        e.mesCaption = QStringLiteral("09 - Setembro");
        e.agencia = QStringLiteral("12345");
        e.conta = QStringLiteral("000000543219");
        e.contrato = QStringLiteral("77");
        e.remessa = QStringLiteral("3");
        e.data = QDate(2024, 10, 1);
        return e;
    }

    static QString doc(const char* id, int linha, const QString& texto)
    {
        // The bank reads the payslip's lines in capitals.
        return montar(100, {{1, QStringLiteral("000000000000") + QString::fromLatin1(id)},
                            {21, QString::number(linha).rightJustified(2, u'0')}, {23, "2"}, {24, texto.toUpper()},
                            {72, "0"}});
    }

    QStringList linhas(const QString& caminho) const
    {
        QStringList l = QString::fromLatin1(ler(caminho)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.takeLast(), QString());
        return l;
    }
};

TEST_F(ContraChequeBB, FileWithAnEmptyPayslipAndOneWithRows)
{
    setembro();
    const QString f = dir.filePath(QStringLiteral("EDO0001.TXT"));
    const auto r = bank::gerarContraChequeBB(ctx(), entrada(), {}, f);
    EXPECT_EQ(r.destinatarios, 2);
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 1 + (1 + 15) + (1 + 17) + 1);
    EXPECT_EQ(s(l[0]), s(montar(100, {{1, z(20)}, {21, "00"}, {23, "0"}, {24, "1234"}, {28, "00000054321"}, {39, "EDO001"},
                                      {45, "000000000077"}, {57, "000003"}, {63, "00315"}, {68, "00001"}, {73, "2024"},
                                      {77, "09"}, {79, "00"}, {81, "01102024"}})));
    // Ana: 15 lines with zero totals.
    EXPECT_EQ(s(l[1]), s(montar(100, {{1, "00000000000000000001"}, {21, "00"}, {23, "1"}, {24, "1111"}, {28, "00000022222"},
                                      {39, "15"}, {41, "ANA MARIA"}, {81, "11111111111"}})));
    const QString hifens(48, u'-');
    const QString cabecalho[] = {
        QString(9, u' ') + QStringLiteral("PREFEITURA MUNICIPAL DE TESTE") + QString(9, u' '),
        QString(10, u' ') + QStringLiteral("SECRETARIA DE ADMINISTRACAO") + QString(10, u' '),
        QString(14, u' ') + QStringLiteral("AUXILIAR-ESTATUTARIO") + QString(14, u' '),
        QString(17, u' ') + QStringLiteral(" SETEMBR/2024") + QString(17, u' '),
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s(l[2 + i]), s(doc("00000001", i + 1, cabecalho[i])));
    EXPECT_EQ(s(l[6]), s(doc("00000001", 5, QStringLiteral("Servidor: 0000001 ANA MARIA"))));
    EXPECT_EQ(s(l[7]), s(doc("00000001", 6, QStringLiteral("   Cargo: AUXILIAR"))));
    EXPECT_EQ(s(l[8]), s(doc("00000001", 7, QStringLiteral(" Vinculo: ESTATUTARIO       Admissao: 01/01/2020"))));
    EXPECT_EQ(s(l[9]), s(doc("00000001", 8, hifens)));
    EXPECT_EQ(s(l[10]), s(doc("00000001", 9, QStringLiteral("Cod Evento                    Ref      Valor    "))));
    EXPECT_EQ(s(l[11]), s(doc("00000001", 10, QStringLiteral("--- ------------------------- -------- ---------"))));
    EXPECT_EQ(s(l[12]), s(doc("00000001", 11, hifens)));
    EXPECT_EQ(s(l[13]), s(doc("00000001", 12, QString(19, u' ') + QStringLiteral("Total de Proventos       0,00"))));
    EXPECT_EQ(s(l[14]), s(doc("00000001", 13, QString(19, u' ') + QStringLiteral("Total de descontos       0,00"))));
    EXPECT_EQ(s(l[15]), s(doc("00000001", 14, QString(30, u' ') + QStringLiteral("Liquido       0,00"))));
    EXPECT_EQ(s(l[16]), s(doc("00000001", 15, hifens)));
    // Bruno: 17 lines, the "FE" row with its quantity alone, the "DS" row with "1".
    EXPECT_EQ(s(l[17]), s(montar(100, {{1, "00000000000000000002"}, {21, "00"}, {23, "1"}, {24, "4321"}, {28, "00000098765"},
                                       {39, "17"}, {41, "BRUNO LIMA"}, {81, "22222222222"}})));
    EXPECT_EQ(s(l[22]), s(doc("00000002", 5, QStringLiteral("Servidor: 0000002 BRUNO LIMA"))));
    EXPECT_EQ(s(l[28]), s(doc("00000002", 11, QStringLiteral("0001 EVENTO 1") + QString(17, u' ') + QStringLiteral("30") + QString(7, u' ')
                                                       + QStringLiteral("  2500,00"))));
    EXPECT_EQ(s(l[29]), s(doc("00000002", 12, QStringLiteral("0002 EVENTO 2") + QString(17, u' ') + QStringLiteral("1") + QString(8, u' ')
                                                       + QStringLiteral("   275,50"))));
    EXPECT_EQ(s(l[31]), s(doc("00000002", 14, QString(19, u' ') + QStringLiteral("Total de Proventos    2500,00"))));
    EXPECT_EQ(s(l[32]), s(doc("00000002", 15, QString(19, u' ') + QStringLiteral("Total de descontos     275,50"))));
    EXPECT_EQ(s(l[33]), s(doc("00000002", 16, QString(30, u' ') + QStringLiteral("Liquido    2224,50"))));
    EXPECT_EQ(s(l[35]), s(montar(100, {{1, QString(20, u'9')}, {21, "99"}, {23, "9"}, {24, QString(15, u'9')},
                                       {39, "00000000002"}})));
}

TEST_F(ContraChequeBB, NobodySelectedWritesNoFileAndPayslipsThatDoNotFitRefuseTheRun)
{
    const QString f = dir.filePath(QStringLiteral("EDO0001.TXT"));
    EXPECT_EQ(bank::gerarContraChequeBB(ctx(), entrada(), {}, f).destinatarios, 0); // nothing in September
    EXPECT_FALSE(QFile::exists(f));

    setembro();
    struct Caso
    {
        const char* nome;
        std::function<void(db::Transaction&)> preparar;
        std::function<void(db::Transaction&)> desfazer;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"a million",
         [](db::Transaction& t) {
             t.execute("update FOLHA set VL_TOTAL_PRO = 1000000 where MATRICULA = '0000002' and CD_PROVENTO = 1");
         },
         [](db::Transaction& t) {
             t.execute("update FOLHA set VL_TOTAL_PRO = 2500 where MATRICULA = '0000002' and CD_PROVENTO = 1");
         },
         "linha 11 do contracheque tem mais de 48"},
        {"85 printed rows",
         [](db::Transaction& t) {
             for (int i = 0; i < 83; ++i)
                 linha(t, 2, 1, 1, "1.00");
             t.execute("update FOLHA set MES_REF = '09'");
         },
         {},
         "mais de 84 linhas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar(tx);
        try {
            bank::gerarContraChequeBB(ctx(), entrada(), {}, f);
            ADD_FAILURE() << "run not refused";
        } catch (const textfile::Error& x) {
            EXPECT_TRUE(x.message().startsWith(QStringLiteral("Matrícula 0000002 (BRUNO LIMA): "))) << s(x.message());
            EXPECT_TRUE(x.message().contains(QString::fromLatin1(c.motivo))) << s(x.message());
        }
        EXPECT_FALSE(QFile::exists(f));
        if (c.desfazer)
            c.desfazer(tx);
    }
}

TEST_F(ContraChequeBB, RowsPrintInTheEventsOrderAndTheSelectionAndGaugeCountTheSameBonds)
{
    // Bruno gets a second row of event 1 and event 2 prints first (type, then order; a null
    // order before any other): the printed codes must come in the order the database sorts them.
    linha(tx, 2, 1, 1, "10.00");
    linha(tx, 2, 1, 1, "20.00");
    tx.execute("update PROVENTOS set TIPO = 'A', ORDEM = null where CODIGO = 2");
    tx.execute("update PROVENTOS set TIPO = 'A', ORDEM = '1' where CODIGO = 1");
    setembro();
    QStringList esperados;
    {
        db::Query q(tx, QStringLiteral("select F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP from FOLHA F join PROVENTOS P"
                                       " on P.CODIGO = F.CD_PROVENTO where F.MATRICULA = '0000002' and P.ACUM_LIQUIDO = 'S'"
                                       " order by P.TIPO, P.ORDEM, F.CODIGO"));
        q.execute();
        while (q.next())
            esperados << QString::number(q.value(0).toInt()).rightJustified(4, u'0') + u' '
                             + bank::contrachequebb::valor(q.value(q.value(1).isNull() ? 2 : 1).toCurrency()).rightJustified(9, u' ');
    }
    ASSERT_EQ(esperados.size(), 4);
    ASSERT_TRUE(esperados[0].startsWith(QStringLiteral("0002"))) << s(esperados.join(u'|'));

    // Only Bruno's rows meet the selection; the gauge's total counts him alone.
    data::CondicaoFiltro so;
    so.sql = QStringLiteral(" AND F.MATRICULA = :SO_MAT");
    so.params.push_back({QStringLiteral("SO_MAT"), db::Value(QStringLiteral("0000002"))});
    std::vector<std::pair<qint64, qint64>> chamadas;
    const QString f = dir.filePath(QStringLiteral("EDO0001.TXT"));
    const auto r = bank::gerarContraChequeBB(ctx(), entrada(), so, f, payslips::VarianteReferencia::ContraChequeBB,
                                             [&](qint64 feitos, qint64 total) {
                                                 chamadas.emplace_back(feitos, total);
                                                 return true;
                                             });
    EXPECT_EQ(r.destinatarios, 1);
    EXPECT_EQ(chamadas, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 1 + (1 + 15 + 4) + 1);
    QStringList impressos;
    for (int i = 12; i < 16; ++i) {
        const QString t = l[i].mid(23, 48);
        impressos << t.left(4) + u' ' + t.right(9);
    }
    EXPECT_EQ(s(impressos.join(u'|')), s(esperados.join(u'|')));

    // Stopped at the gauge: nothing written.
    QFile::remove(f);
    const auto parado = bank::gerarContraChequeBB(ctx(), entrada(), {}, f, payslips::VarianteReferencia::ContraChequeBB,
                                                  [](qint64, qint64) { return false; });
    EXPECT_TRUE(parado.parado);
    EXPECT_EQ(parado.destinatarios, 0);
    EXPECT_FALSE(QFile::exists(f));
}

TEST(ReferenciaContraChequeBB, CategoriesAndSettings)
{
    using payslips::VarianteReferencia;
    struct Caso
    {
        const char* cprov;
        const char* ref; // nullptr: none
        const char* q;
        const char* b;
        const char* operacao;
        const char* ajuste; // "AN=05", "FA=03", "D13=01"
        VarianteReferencia v;
        const char* esperado;
    };
    const VarianteReferencia BB = VarianteReferencia::ContraChequeBB;
    const VarianteReferencia ANT = VarianteReferencia::ContraChequeBBAntigo;
    const Caso casos[] = {
        {"AE", nullptr, "2", "5", "M", "", BB, "10%/2A"},
        {"TR", nullptr, "2", "5", "M", "", BB, "10%/2A"},
        {"TR", nullptr, "2", "5", "M", "", ANT, ""},
        {"SB", nullptr, "30", "0", "M", "", BB, "30d"},
        {"SB", "  5/10", "30", "0", "M", "", BB, "  5/10"}, // as stored, leading blanks included
        {"SB", "   ", "30", "0", "M", "", BB, "30d"},
        {"AN", nullptr, "8", "0", "M", "AN=05", BB, "8h/25%"},
        {"AN", nullptr, "8", "0", "M", "AN=06", BB, "8h/20%"},
        {"AN", nullptr, "8", "0", "M", "AN=07", BB, ""},
        {"HD", nullptr, "2,5", "0", "M", "", BB, "2,5h/50%"},
        {"HC", nullptr, "1", "0", "M", "", BB, "1h/100%"},
        {"UT", nullptr, "1", "0", "M", "", BB, "1"},
        {"DS", nullptr, "1", "0", "M", "D13=01", BB, "07/09"},
        {"DS", nullptr, "1", "0", "M", "D13=03", BB, "1"},
        {"FE", nullptr, "30", "0", "M", "", BB, "30"},
        {"FA", nullptr, "2", "0", "M", "FA=01", BB, "2d"},
        {"FA", nullptr, "2", "0", "M", "FA=03", BB, "2h"}, // the row's TIPOFALTA "H" in lower case
        {"IS", nullptr, "0", "2", "M", "", BB, "2%"},
        {"CS", nullptr, "1", "2", "M", "", BB, ""},
        {"PD", nullptr, "3", "4", "M", "", BB, "3"},
        {"HL", nullptr, "3", "4", "P", "", BB, "4%"},
        {"EC", nullptr, "3", "4", "M", "", BB, ""},
        {"EC", nullptr, "3", "4", "M", "", ANT, "3"},
        {"IR", nullptr, "0", "27,5", "M", "", BB, "27,5%"},
        {"ZZ", nullptr, "1", "1", "M", "", BB, ""},
    };
    for (const Caso& c : casos) {
        payslips::LinhaReferencia l;
        l.cprov = QString::fromLatin1(c.cprov);
        if (c.ref)
            l.ref = QString::fromLatin1(c.ref);
        l.quantidade = sys::Currency::parse(QString::fromLatin1(c.q).replace(u',', u'.'));
        l.base = sys::Currency::parse(QString::fromLatin1(c.b).replace(u',', u'.'));
        l.operacao = QString::fromLatin1(c.operacao);
        l.tipoFalta = QStringLiteral("H");
        payslips::ContextoReferencia ctx;
        ctx.d13Salario = QStringLiteral("01");
        ctx.mesCompetencia = QStringLiteral("09");
        ctx.mesesDecimo = 7;
        const QString a = QString::fromLatin1(c.ajuste);
        if (a.startsWith(u"AN="))
            ctx.adicionalNoturno = a.mid(3);
        if (a.startsWith(u"FA="))
            ctx.falta = a.mid(3);
        if (a.startsWith(u"D13="))
            ctx.d13Salario = a.mid(4);
        EXPECT_EQ(s(payslips::textoReferencia(l, ctx, c.v)), c.esperado) << c.cprov << " " << c.ajuste;
        if (l.cprov == u"DS")
            EXPECT_EQ(payslips::precisaMesesDecimo(l, ctx, c.v), ctx.d13Salario != u"03");
    }
    EXPECT_EQ(s(bank::contrachequebb::valor(sys::Currency::parse(QStringLiteral("-0.5")).value())), "-0,50");
    EXPECT_EQ(s(bank::contrachequebb::centrado(QString(47, u'x'))), std::string(47, 'x'));
}

} // namespace contracheque_bb_test
} // namespace
