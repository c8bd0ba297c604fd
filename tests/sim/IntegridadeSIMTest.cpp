// The integrity test of SIM files: the field check, the line layouts, the cross-file checks and
// the findings table.

#include "LinhasSIM.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "sim/IntegridadeSIM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace integridadesimteste {

using namespace linhassim;

// Keeps the text of each message in order of arrival, so a test can compare what was shown. The
// using line is needed because declaring show here would otherwise hide the other overloads of the
// base class.
struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// A new fixture object is built for each test. Members are destroyed in reverse order of
// declaration, so tx goes before the attachment it was started on, and att before files; keep that
// order when adding members.
class IntegridadeSIM : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;

    // Adds the codes 411010 and 10, the same pair the mutation test hands over through
    // usarReferencias. With them in place the unchanged AP line has no finding.
    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR')"));
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) VALUES ('10', 'EFETIVO')"));
        // Commits the rows but keeps the transaction usable, because the tester and gravados go on
        // working through tx.
        tx.commitRetaining();
    }

    // Each call builds a tester of its own on the shared transaction, folder and message list.
    // Findings held in memory start afresh, while table rows and messages carry over between runs
    // of one test.
    sim::TesteSIM teste() { return sim::TesteSIM(tx, FuncaoGeral::SqlEnv{pasta.path(), &mensagens}); }

    // Writes one file for month 05 of 2024 under the name the tester looks for. WriteOnly
    // truncates, so a second call for the same type replaces the file. It is closed when f goes
    // out of scope, before the caller runs the tester. ASSERT_TRUE returns no value, so the helper
    // must be void.
    void arquivo(const char* tipo, const QStringList& linhas)
    {
        QFile f(sim::arquivoTesteSIM(pasta.path(), QString::fromLatin1(tipo), QStringLiteral("2024"),
                                     QStringLiteral("05")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 writes one byte per character, which keeps the column positions of the layout.
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    // Reads the findings back from the table, each row joined without separators; the line list
    // brings its own slashes, as in AP0007/3/8. The ORDER BY gives a fixed order to compare
    // against.
    QStringList gravados()
    {
        QStringList r;
        db::Query c(tx, QStringLiteral("SELECT TABELA, COD_ERRO, LINHAS FROM ERROS_SIM_ITENS ORDER BY TABELA, COD_ERRO"));
        c.execute();
        while (c.next())
            r << c.value(0).toString() + c.value(1).toString() + c.value(2).toString();
        return r;
    }
};

// The pairs a single line records.
QStringList achadosDe(sim::TesteSIM& t)
{
    // Same form as gravados, but taken from the tester's memory, so one line can be checked
    // without files or a full run.
    QStringList r;
    for (const auto& [tabela, codigo] : t.achados.pares())
        r << tabela + codigo + t.achados.linhas(tabela, codigo);
    return r;
}

} // namespace integridadesimteste

using integridadesimteste::IntegridadeSIM;

TEST(VerificaCampoSIM, QuotedAndNumberPieces)
{
    struct Caso
    {
        int largura;
        const char* tipo;
        const char* pedaco;
        bool passa;
    };
    // For C the closing quote must stand at index width + 1: with width 3, "123" has it at index
    // 4, while in "12" plus a blank that place holds the blank. For N the text before index width
    // may hold digits and points, and a comma may follow: 20200101, passes, but 2020010,1 has its
    // comma one place early and 202001011 has a ninth digit. A shorter number passes, and so does
    // the type X.
    const Caso casos[] = {
        {3, "C", "\"123\"", true},   {3, "C", "\"12\" ", false},  {3, "C", "x123\"", true}, // opening quote not looked at
        {3, "C", "\"1234", false},   {2, "C", "\"01\",", true},   {8, "N", "20200101,", true},
        {8, "N", "2020010,1", false}, {8, "N", "2020a101,", false}, {8, "N", "20200101", true},
        {8, "N", "2020010a", false}, {8, "N", "123", true},        {8, "N", "202001011", false},
        {13, "N", "0000001000.00", true}, {4, "X", "qualquer", true}};
    for (const Caso& c : casos)
        EXPECT_EQ(sim::verificacampo(c.largura, QString::fromLatin1(c.tipo), QString::fromLatin1(c.pedaco)), c.passa)
            << c.pedaco;
}

// Changes one thing at a time in a valid line and expects exactly one finding, or none, so a rule
// that also reported a neighbouring field would show up.
TEST_F(IntegridadeSIM, LineLayoutsGatesAndRules)
{
    // The fixed indices below hold only for lines of these lengths, so a changed builder must stop
    // the test here. The D form of IR is one character shorter than the other.
    ASSERT_EQ(linhassim::linhaAP().size(), 636);
    ASSERT_EQ(linhassim::linhaIR().size(), 243);
    ASSERT_EQ(linhassim::linhaIR("D").size(), 242);
    ASSERT_EQ(linhassim::linhaCR().size(), 103);
    ASSERT_EQ(linhassim::linhaAF().size(), 107);
    ASSERT_EQ(linhassim::linhaFP().size(), 98);
    const QString ap = linhassim::linhaAP();
    QString semAspa = ap;
    semAspa[227] = u'X'; // NOME's opening quote
    QString minuscula = ap;
    minuscula[44] = u'c'; // FM_ING
    QString dataLetra = ap;
    dataLetra[635] = u'A'; // DT_NAS, the last field
    QString cbo = ap;
    // Six digits replace six, so the layout stays intact and only the lookup of the code can fail.
    // The setup adds no row for 999999.
    cbo.replace(152, 6, QStringLiteral("999999"));
    QString nome = ap;
    // The field is 40 wide: its opening quote is at 227, so the closing one belongs at 227 + 41 =
    // 268.
    nome[268] = u' '; // NOME's closing quote moved
    QString irOutro = linhassim::linhaIR();
    irOutro[18] = u'X';
    QString afVazio = linhassim::linhaAF("0000001000.00", "");
    QString tpFol = linhassim::linhaAF("0000001000.00", "O", "N1", "1001", "AX");
    QString crData = linhassim::linhaCR();
    crData[102] = u'x';
    QString fpExt = linhassim::linhaFP();
    fpExt[97] = u'x';
    struct Caso
    {
        const char* tipo;
        QString linha;
        QStringList achados;
    };
    // A wrong length gives a single finding and no field findings, as in AP cut to 635. AP may run
    // past its 636 characters, but CR may not. IR of form D with one more character has 243, the
    // length of the other form, and still fails, so the length depends on the form. A wrong
    // character at index 18 of IR is reported alone, whatever the length.
    const Caso casos[] = {
        {"AP", ap, {}},
        {"AP", ap + QString(64, u'X'), {}},
        {"AP", ap.left(635), {"AP0036/1"}},
        {"AP", semAspa, {}},
        {"AP", minuscula, {"AP0007/1"}},
        {"AP", dataLetra, {"AP0035/1"}},
        {"AP", cbo, {"AP0021/1"}},
        {"AP", nome, {"AP0030/1"}},
        {"IR", linhassim::linhaIR(), {}},
        {"IR", linhassim::linhaIR("D"), {}},
        {"IR", linhassim::linhaIR("D") + u'X', {"IR0014/1"}},
        {"IR", irOutro, {"IR0004/1"}},
        {"IR", irOutro + QStringLiteral("mais"), {"IR0004/1"}},
        {"CR", linhassim::linhaCR(), {}},
        {"CR", crData, {"CR0014/1"}},
        {"CR", linhassim::linhaCR() + u' ', {"CR0015/1"}},
        {"AF", linhassim::linhaAF(), {}},
        {"AF", afVazio, {}},
        {"AF", tpFol, {"AF0007/1"}},
        {"AF", linhassim::linhaAF().left(105), {"AF0016/1"}},
        {"FP", linhassim::linhaFP(), {}},
        {"FP", linhassim::linhaFP("00000001.0.00"), {}},  // digits and points pass the layout
        {"FP", fpExt, {"FP0012/1"}},
        {"FP", linhassim::linhaFP().left(97), {"FP0013/1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.linha.left(40).toStdString() + " " + std::to_string(c.linha.size()));
        // A tester per case, so that the expected list holds this line's findings only. The line
        // number passed is 1, hence the /1 endings.
        sim::TesteSIM t = teste();
        const QString tipo = QString::fromLatin1(c.tipo);
        if (tipo == u"AP")
            t.verificarLinhaAP(c.linha, 1);
        else if (tipo == u"IR")
            t.verificarLinhaIR(c.linha, 1);
        else if (tipo == u"CR")
            t.verificarLinhaCR(c.linha, 1);
        else if (tipo == u"AF")
            t.verificarLinhaAF(c.linha, 1);
        else
            t.verificarLinhaFP(c.linha, 1);
        EXPECT_EQ(integridadesimteste::achadosDe(t), c.achados);
    }
}

// Runs the whole test over five files whose lines are mostly valid one by one, so the AF and FP
// findings come from comparing files with each other.
TEST_F(IntegridadeSIM, CrossFileChecksAndTheFindingsTable)
{
    using namespace integridadesimteste;
    QString ruim = linhaAP();
    ruim[44] = u'x';
    // The bad line stands at places 3 and 8, which must end up in one row as /3/8. The repeated
    // valid lines bring no finding.
    arquivo("AP", {linhaAP(), linhaAP(), ruim, linhaAP(), linhaAP(), linhaAP(), linhaAP(), ruim});
    arquivo("IR", {linhaIR(), linhaIR("D")});
    arquivo("CR", {linhaCR(), linhaCR("N1", "1002")});
    arquivo("AF", {linhaAF("0000001000.00", "O"),
                   linhaAF("0000000100.00", "", "N1", "1002"),     // no class: counts to VL_DSP
                   linhaAF("0000000050.00", "E", "n1", "1003"),     // NR_EXP in another case: no CR line
                   linhaAF("0000000001.00", "O", "N1", "1001", "AC")}); // no FP line
    arquivo("FP", {linhaFP("0000001000.00", "0000000100.00", "0000000050.01"),
                   linhaFP("0000001000.00", "0000000100.00", "0000000050.00"),
                   linhaFP("0000000000.00", "0000000000.00", "0000000007.00", "PN")});
    // A folder named without its separator.
    sim::TesteSIM t = teste();
    const sim::ResultadoTesteSIM r = t.executar(pasta.path(), QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_TRUE(r.achados);
    EXPECT_FALSE(r.parado);
    EXPECT_TRUE(mensagens.vistas.isEmpty()) << mensagens.vistas.join(u'|').toStdString();
    EXPECT_EQ(gravados(), (QStringList{"AF0017/3", "AF0018/4", "AP0007/3/8", "FP0016/1/3"}));

    // Without the CR file only its step is skipped; a second run replaces the first's findings.
    QFile::remove(sim::arquivoTesteSIM(pasta.path(), QStringLiteral("CR"), QStringLiteral("2024"), QStringLiteral("05")));
    // Overwrites the eight-line file, so the AP finding of the first run must vanish from the
    // table.
    arquivo("AP", {linhaAP()});
    sim::TesteSIM t2 = teste();
    t2.executar(pasta.path() + u'/', QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_EQ(gravados(), (QStringList{"AF0018/4", "FP0016/1/3"}));
    // The first run left the list empty, so both texts come from the second: one for the missing
    // file, then one for the comparison that needed it.
    EXPECT_EQ(mensagens.vistas,
              (QStringList{QStringLiteral("Não foi encontrado nenhum arquivo CR referente a competência selecionada."),
                           QStringLiteral("Não é possível testar Relacionamento entre AF e CR pois não foi\n"
                                          "encontrado nenhum arquivo CR referente a competência selecionada.")}));
}

TEST_F(IntegridadeSIM, AnUnreadableValueStopsTheRunKeepingWhatWasFound)
{
    using namespace integridadesimteste;
    QString ruim = linhaAP();
    ruim[44] = u'x';
    arquivo("AP", {ruim});
    arquivo("AF", {linhaAF()});
    arquivo("CR", {linhaCR()});
    // The value has only digits and points, so it passes the layout check; it fails later, when it
    // has to be read as a number.
    arquivo("FP", {linhaFP("0000001.00.00")});
    const sim::ResultadoTesteSIM r = teste().executar(pasta.path(), QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_TRUE(r.parado);
    EXPECT_EQ(gravados(), QStringList{"AP0007/1"});
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    // Only the last message is compared, since the IR file is absent here too and other messages
    // may come first.
    EXPECT_EQ(mensagens.vistas.last(), sim::kMsgConversaoSIM);

    // Stopped before any finding: the last run's findings stay.
    arquivo("AP", {linhaAP()});
    // The FP file is still the unreadable one, so this run stops as well, now with a valid AP line
    // and nothing to record.
    teste().executar(pasta.path(), QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_EQ(gravados(), QStringList{"AP0007/1"});
}

TEST(ValorSIM, ReadsCommaDecimalsInTenThousandthsHalfToEven)
{
    struct Caso
    {
        const char* texto;
        std::optional<qint64> dezMil;
    };
    // 1,00005 is 10000.5 ten-thousandths and goes to the even 10000; 1,00015 is 10001.5 and goes
    // to 10002. Blanks around the number are accepted, a second comma is not.
    const Caso casos[] = {{"0000001000,00", 10000000}, {"1,00005", 10000}, {"1,00015", 10002},
                          {" -2,5 ", -25000},          {"1,2,3", std::nullopt}, {"", std::nullopt},
                          {"12a", std::nullopt}};
    for (const Caso& c : casos) {
        const auto v = sim::valorSIM(QString::fromLatin1(c.texto));
        // Must be fatal: after it, a value in v means there is one in dezMil to dereference.
        ASSERT_EQ(v.has_value(), c.dezMil.has_value()) << c.texto;
        if (v)
            EXPECT_EQ(sim::arredondarDezMilesimos(*v), *c.dezMil) << c.texto;
    }
    // Every point is replaced, not just the last, so a number with two points becomes one with two
    // commas, which valorSIM rejects.
    EXPECT_EQ(sim::substitui_ponto(QStringLiteral("1.234.5")), QStringLiteral("1,234,5"));
}

TEST(IntegridadeSIMMutacao, MutatedLinesNeverFailAndFindingsNameTheirLines)
{
    using namespace linhassim;
    const QStringList base{linhaAP(), linhaIR(), linhaIR("D"), linhaCR(), linhaAF(), linhaFP()};
    std::uint32_t semente = 12345;
    // The fixed seed gives the same lines on every run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, the weakest ones of such a
    // generator.
    const auto aleatorio = [&semente](std::uint32_t n) {
        semente = semente * 1103515245u + 12345u;
        return (semente >> 8) % n;
    };
    const QString alfabeto = QStringLiteral("\",.0123456789 AOEDRx\xe7");
    // Never started: usarReferencias supplies the codes, so the line checks have no need of the
    // database.
    db::Transaction semBanco;
    for (int rodada = 0; rodada < 400; ++rodada) {
        QStringList linhas;
        for (int i = 0; i < 6; ++i) {
            QString l = base.at(int(aleatorio(uint32_t(base.size()))));
            for (std::uint32_t m = aleatorio(6); m > 0; --m) {
                // The position may equal the length, so characters can also be inserted at the
                // end; the + 1 also avoids a modulo by zero once a line is empty. Replacing needs
                // the bounds check for the same reason.
                const int pos = int(aleatorio(uint32_t(l.size() + 1)));
                switch (aleatorio(3)) {
                case 0: if (pos < l.size()) l[pos] = alfabeto.at(int(aleatorio(uint32_t(alfabeto.size())))); break;
                case 1: l.insert(pos, alfabeto.at(int(aleatorio(uint32_t(alfabeto.size()))))); break;
                default: l.remove(pos, int(aleatorio(4)));
                }
            }
            linhas << l;
        }
        sim::TesteSIM t(semBanco, {});
        t.usarReferencias({QStringLiteral("411010")}, {QStringLiteral("10")});
        // Each line goes through all five checks whatever type it began as, so each check also
        // meets lines far from its own length.
        for (int i = 0; i < linhas.size(); ++i) {
            t.verificarLinhaAP(linhas.at(i), i + 1);
            t.verificarLinhaIR(linhas.at(i), i + 1);
            t.verificarLinhaCR(linhas.at(i), i + 1);
            t.verificarLinhaAF(linhas.at(i), i + 1);
            t.verificarLinhaFP(linhas.at(i), i + 1);
        }
        // Line numbers must lie between 1 and 6. Text that is no number converts to 0 and fails as
        // well.
        for (const auto& [tabela, codigo] : t.achados.pares())
            for (const QString& n : t.achados.linhas(tabela, codigo).split(u'/', Qt::SkipEmptyParts))
                ASSERT_TRUE(n.toInt() >= 1 && n.toInt() <= linhas.size());
    }
}
