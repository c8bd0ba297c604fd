// The payslip export file: the records field by field, and whole runs over a
// throwaway database compared byte by byte with golden files (one file, and one
// file per organ with the zero records and headers between them); the thirteenth's
// header, bases against the engine's deductions, refusals, and a run that fails or
// stops leaving no file.

#include "payslips/ExportaContraCheque.h"

#include "ExportaDb.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace exporta_contra_cheque_test {

namespace {

using namespace payslips;
using sys::Currency;

using exportatest::M;

TEST(RegistrosExportacao, AmountFields)
{
    const struct
    {
        const char* valor;
        const char* campo;
    } casos[] = {
        {"0", "00000000000"},       {"12.34", "00000001234"}, {"-12.34", "000000-1234"},
        {"0.019", "00000000001"},   {"-0.019", "000000000-1"}, {"834.639", "00000083463"},
        {"123456789.99", "12345678999"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(campoValor(M(c.valor)), QString::fromLatin1(c.campo)) << c.valor;
}

TEST(RegistrosExportacao, MessageHeaderZeroAndFileName)
{
    EXPECT_EQ(registroMensagem(u'L', {}), QString(81, u'L'));
    EXPECT_EQ(registroMensagem(u'M', QStringLiteral("PAGAR")), QStringLiteral("M") + QString(75, u'M') + "PAGAR");
    EXPECT_EQ(registroMensagem(u'L', QString(90, u'x')), QStringLiteral("L") + QString(80, u'x'));
    EXPECT_EQ(registroMensagem(u'L', QStringLiteral("A\r\nB\nC")), QStringLiteral("L") + QString(75, u'L') + "A B C");

    CabecalhoExportacao c{QStringLiteral("12345678000190"), QStringLiteral("CÂMARA MUNICIPAL DE SÃO JOSÉ DO NORTE E SUL"),
                          QStringLiteral("13"), QStringLiteral("2026"), QStringLiteral("D")};
    EXPECT_EQ(registroCabecalho(c), QStringLiteral("012345678000190CÂMARA MUNICIPAL DE SÃO JOSÉ D13/2026D"));

    EXPECT_EQ(registroZero(), QStringLiteral("3") + QString(44, u'0'));
    EXPECT_EQ(nomeArquivoGrupo("2024", "03", "12"), QStringLiteral("DPN2403000012.rem"));
    EXPECT_EQ(linhaArquivo(QStringLiteral("ÁÇ€x")), QByteArray("\xC1\xC7?x\r\n"));
}

TEST(RegistrosExportacao, EmployeeRecordFieldPositions)
{
    FuncionarioExportacao f;
    f.admissao = QDate(2020, 1, 2);
    f.nome = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    f.matricula = QStringLiteral("123");
    f.cargo = QStringLiteral("AUXILIAR ADMINISTRATIVO DE SAÚDE");
    f.cpf = QStringLiteral("52998224725");
    f.orgao = QStringLiteral("12");
    f.nomeOrgao = QStringLiteral("SECRETARIA DE EDUCAÇÃO E CULTURA");
    f.pisPasep = QStringLiteral("12345678901");
    f.banco = QStringLiteral("1");
    f.agencia = QStringLiteral("1234567");
    f.conta = QStringLiteral("98765");
    f.dependentesSf = 1;
    f.dependentesIr = 12;
    f.rg = QStringLiteral("2001002003");
    f.setor = QStringLiteral("PESSOAL");
    f.nascimento = QDate(1990, 3, 15);
    f.tipoVinculo = QStringLiteral("ESTATUTARIO");
    const QString r = registroFuncionario(f);
    ASSERT_EQ(r.size(), 281);
    // Positions are 1-based, as the layout names them.
    auto em = [&](int de, int ate) { return r.mid(de - 1, ate - de + 1); };
    EXPECT_EQ(em(1, 1), "1");
    EXPECT_EQ(em(2, 9), "02/01/20");
    EXPECT_EQ(em(10, 44), QStringLiteral("JOSE DA CONCEICAO").leftJustified(35));
    EXPECT_EQ(em(45, 51), "0000123") << "a short registration is filled, not shifting the record";
    EXPECT_EQ(em(52, 76), "AUXILIAR ADMINISTRATIVO D");
    EXPECT_EQ(em(77, 87), "52998224725");
    EXPECT_EQ(em(88, 121), "000012-SECRETARIA DE EDUCACAO E CU");
    EXPECT_EQ(em(122, 132), "12345678901");
    EXPECT_EQ(em(133, 135), "001") << "a bank code is a number: zeros on its left";
    EXPECT_EQ(em(136, 141), "123456");
    EXPECT_EQ(em(142, 153), "000000098765");
    EXPECT_EQ(em(154, 155), "01");
    EXPECT_EQ(em(156, 157), "12");
    EXPECT_EQ(em(158, 182), QString(25, u' '));
    EXPECT_EQ(em(183, 202), QStringLiteral("2001002003").leftJustified(20));
    EXPECT_EQ(em(203, 237), QStringLiteral("PESSOAL").leftJustified(35));
    EXPECT_EQ(em(238, 243), QString(6, u' '));
    EXPECT_EQ(em(244, 251), "19900315");
    EXPECT_EQ(em(252, 281), QStringLiteral("ESTATUTARIO").leftJustified(30));

    f.admissao = {};
    f.nascimento = {};
    const QString semDatas = registroFuncionario(f);
    EXPECT_EQ(semDatas.size(), 281);
    EXPECT_EQ(semDatas.mid(1, 8), QString(8, u' '));
}

TEST(RegistrosExportacao, EventAndTotalsRecords)
{
    EventoExportacao e{7, QStringLiteral("GRATIFICAÇÃO DE FUNÇÃO"), QStringLiteral("10%"), QStringLiteral("P"), M("-12.34"),
                       M("5")};
    EXPECT_EQ(registroEvento(e), QStringLiteral("20007GRATIFICACAO DE10%     000000-123400000000000"));
    e.tipoProv = QStringLiteral("D");
    EXPECT_EQ(registroEvento(e).mid(28), QStringLiteral("0000000000000000000500"));

    TotaisExportacao t{M("100"), M("30.5"), M("20.85"), M("1"), M("2"), M("3"), M("4"), M("5")};
    const QString r = registroTotais(t);
    ASSERT_EQ(r.size(), 100);
    EXPECT_EQ(r, QStringLiteral("3") + "00000010000" + "00000003050" + "00000006950" + "00000002085" + "00000000100"
                     + "00000000200" + "00000000300" + "00000000400" + "00000000500");
}

// ------------------------------------------------------------- runs over a database

class ExportaContraChequeTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;
    QTemporaryDir dir;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        exportatest::popular(*tx);
        tx->commitRetaining();
    }

    void linha(const char* matricula, int pessoa, int orgao, int evento, const char* q, const char* b, const char* pro,
               const char* dsp, const char* ref = nullptr, const char* tipo = "N", const char* decimo = "N")
    {
        exportatest::linha(*tx, matricula, pessoa, orgao, evento, q, b, pro, dsp, ref, tipo, decimo);
    }

    EscolhasExportacao escolhas(GrupoExportacao g = GrupoExportacao::Nenhum)
    {
        EscolhasExportacao e;
        e.ano = QStringLiteral("2026");
        e.mes = QStringLiteral("03");
        e.tipoFolha = QStringLiteral("N");
        e.vinculos = {1, 2};
        e.mensagem = QStringLiteral("Bom trabalho a todos");
        e.arquivo = dir.filePath(QStringLiteral("contracheques.txt"));
        e.grupo = g;
        return e;
    }

    static QByteArray ler(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Compares with the golden file; ZZ_WRITE_GOLDEN=1 writes it instead (then read it before committing).
    static void comoGolden(const QString& path, const QString& golden)
    {
        const QString g = QStringLiteral(ZZ_FIXTURES_DIR "/exporta/") + golden;
        if (qEnvironmentVariable("ZZ_WRITE_GOLDEN") == u"1") {
            QDir().mkpath(QStringLiteral(ZZ_FIXTURES_DIR "/exporta"));
            QFile::remove(g);
            QFile::copy(path, g);
        }
        const QByteArray esperado = ler(g);
        ASSERT_FALSE(esperado.isEmpty()) << g.toStdString();
        EXPECT_EQ(ler(path), esperado) << golden.toStdString();
    }
    // An earlier file of the chosen name, "antigo".
    void escreverAntigo()
    {
        QFile antigo(dir.filePath(QStringLiteral("contracheques.txt")));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    QStringList arquivosNaPasta() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ExportaContraChequeTest, OneFileForTheWholeSelection)
{
    const ResultadoExportacao r = exportarContraCheques(*tx, escolhas());
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    EXPECT_EQ(r.arquivos, QStringList{dir.filePath(QStringLiteral("contracheques.txt"))});
    EXPECT_EQ(r.linhas, 9);
    EXPECT_EQ(r.vinculos, 3);
    comoGolden(r.arquivos[0], QStringLiteral("unico.txt"));
    EXPECT_EQ(arquivosNaPasta(), QStringList{QStringLiteral("contracheques.txt")}) << "no temporary left behind";
    // Persons' pay: the file is its owner's alone, as its temporary was.
    EXPECT_EQ(QFile::permissions(r.arquivos[0]) & (QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::ReadOwner);

    // Every line has its record's width and ends in CR LF.
    const QList<QByteArray> linhas = ler(r.arquivos[0]).split('\n');
    const std::map<char, int> larguras{{'L', 81}, {'M', 81}, {'1', 281}, {'2', 50}, {'3', 100}};
    for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
        ASSERT_TRUE(l.endsWith('\r'));
        if (l[0] != '0') {
            EXPECT_EQ(l.size() - 1, larguras.at(l[0])) << l.constData();
        }
    }
}

TEST_F(ExportaContraChequeTest, OneFilePerOrganWithZeroRecordsAndTheSameHeader)
{
    const ResultadoExportacao r = exportarContraCheques(*tx, escolhas(GrupoExportacao::Orgao));
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    const QStringList nomes{QStringLiteral("DPN2603000001.rem"), QStringLiteral("DPN2603000002.rem"),
                            QStringLiteral("DPN2603000012.rem")};
    ASSERT_EQ(r.arquivos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.arquivos[i], dir.filePath(nomes[i]));
        comoGolden(r.arquivos[i], nomes[i]);
    }
    EXPECT_EQ(arquivosNaPasta(), QStringList() << QStringLiteral("DPN2603000001.rem")
                                               << QStringLiteral("DPN2603000002.rem")
                                               << QStringLiteral("DPN2603000012.rem"));
    // The first two end with the zero record; every file opens with the same three lines.
    const QByteArray zero = QByteArray("3") + QByteArray(44, '0') + "\r\n";
    const QByteArray abertura = ler(r.arquivos[0]).left(81 * 2 + 4 + 15 + 30 + 8 + 2);
    EXPECT_TRUE(abertura.endsWith("03/2026N\r\n")) << abertura.constData();
    for (int i = 0; i < 3; ++i) {
        const QByteArray a = ler(r.arquivos[i]);
        EXPECT_TRUE(a.startsWith(abertura)) << i;
        EXPECT_EQ(a.endsWith(zero), i < 2) << i;
    }
}

TEST_F(ExportaContraChequeTest, TotalsAndBasesOfEachBond)
{
    const ResultadoExportacao r = exportarContraCheques(*tx, escolhas());
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    QList<QByteArray> totais;
    for (const QByteArray& l : ler(r.arquivos[0]).split('\n'))
        if (l.startsWith('3'))
            totais << l.chopped(1);
    ASSERT_EQ(totais.size(), 3);
    calculation::MotorImpostos motor(*tx);
    auto ir = [&](const char* pessoa, const char* m, const char* base) {
        return campoValor(std::max(M(base) - motor.DeducoesIRRF(pessoa, m, "03", "N", "2026"), Currency())).toLatin1();
    };
    auto campos = [](const QByteArray& l) {
        QList<QByteArray> c;
        for (int i = 1; i + 11 <= l.size(); i += 11)
            c << l.mid(i, 11);
        return c;
    };
    // Credits, debits, net, margin 30 %, INSS (regime 1 only), own scheme (regimes 2, 3), FGTS (the
    // entity pays it: the INSS base), base salary, income tax after the deductions.
    // ANA's row that counts for no net pay is not exported, but its flags count in her bases.
    EXPECT_EQ(campos(totais[0]), (QList<QByteArray>{"00000315000", "00000036787", "00000278213", "00000083463",
                                                    "00000414900", "00000000000", "00000414900", "00000300000",
                                                    ir("1", "0000001", "3802.50")}));
    EXPECT_EQ(campos(totais[1]), (QList<QByteArray>{"00000248766", "00000000000", "00000248766", "00000074629",
                                                    "00000000000", "00000200000", "00000000000", "00000200000",
                                                    ir("2", "0000002", "2000")}));
    EXPECT_EQ(campos(totais[2]), (QList<QByteArray>{"00000100000", "00000011000", "00000089000", "00000026700",
                                                    "00000100000", "00000000000", "00000100000", "00000100000",
                                                    ir("3", "123", "890")}));
}

// A rescission month's thirteenth is taxed apart: the INSS and income-tax bases are the month's;
// the FGTS, due on the thirteenth too, keeps it.
TEST_F(ExportaContraChequeTest, ARescissionMonthsThirteenthStaysOutOfTheMonthsBases)
{
    linha("123", 3, 12, 16, "6", "1000", "500", nullptr, nullptr, "N", "R");
    linha("123", 3, 12, 18, "1", "500", nullptr, "40", nullptr, "N", "R");
    const ResultadoExportacao r = exportarContraCheques(*tx, escolhas());
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    QByteArray carla;
    for (const QByteArray& l : ler(r.arquivos[0]).split('\n'))
        if (l.startsWith('3'))
            carla = l.chopped(1);
    calculation::MotorImpostos motor(*tx);
    const QByteArray ir =
        campoValor(std::max(M("890") - motor.DeducoesIRRF("3", "123", "03", "N", "2026"), Currency())).toLatin1();
    // Credits 1.500,00, debits 150,00, net 1.350,00, margin 405,00; INSS 1.000,00 (not 1.500,00);
    // FGTS 1.500,00; base salary 1.000,00; income tax on 890,00 (not 1.390,00).
    QList<QByteArray> campos;
    for (int i = 1; i + 11 <= carla.size(); i += 11)
        campos << carla.mid(i, 11);
    EXPECT_EQ(campos, (QList<QByteArray>{"00000150000", "00000015000", "00000135000", "00000040500", "00000100000",
                                         "00000000000", "00000150000", "00000100000", ir}));
}

TEST_F(ExportaContraChequeTest, FinalThirteenthHeaderAndFilters)
{
    linha("0000001", 1, 1, 1, "1", "3000", "1500", nullptr, nullptr, "D", "F");
    linha("0000002", 2, 2, 1, "1", "2000", "1000", nullptr, nullptr, "D", "A");
    EscolhasExportacao e = escolhas();
    e.tipoFolha = QStringLiteral("D");
    ResultadoExportacao r = exportarContraCheques(*tx, e);
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    EXPECT_EQ(r.vinculos, 2) << "the thirteenth takes advance and final rows alike";
    EXPECT_EQ(ler(r.arquivos[0]).split('\n')[2], QByteArray("012345678000190C\xC2MARA MUNICIPAL DE S\xC3O JOS\xC9 D13/2026D\r"));

    e = escolhas();
    e.orgao = QStringLiteral("12");
    r = exportarContraCheques(*tx, e);
    EXPECT_EQ(r.vinculos, 1);
    e = escolhas();
    e.matricula = QStringLiteral("0000002");
    e.vinculos = {2};
    r = exportarContraCheques(*tx, e);
    EXPECT_EQ(r.vinculos, 1);
    e.vinculos = {1};
    EXPECT_EQ(exportarContraCheques(*tx, e).situacao, ResultadoExportacao::Situacao::SemDados);
}

TEST_F(ExportaContraChequeTest, RefusalsAndRunsThatDoNotFinishLeaveNoFile)
{
    // An earlier file of the chosen name stays as it was whatever happens to the run.
    escreverAntigo();
    const QStringList antes = arquivosNaPasta();

    EscolhasExportacao e = escolhas();
    e.arquivo.clear();
    try {
        exportarContraCheques(*tx, e);
        FAIL();
    } catch (const ErroExportacao& x) {
        EXPECT_EQ(x.mensagem(), kMsgInformeArquivo);
    }
    e = escolhas();
    e.orgao = QStringLiteral("1 or 1=1");
    EXPECT_THROW(exportarContraCheques(*tx, e), ErroExportacao);
    e = escolhas();
    e.vinculos.clear();
    EXPECT_THROW(exportarContraCheques(*tx, e), ErroExportacao);

    // Stopped at the fifth row, failed at the fifth row, grouped or not.
    for (const GrupoExportacao g : {GrupoExportacao::Nenhum, GrupoExportacao::Orgao}) {
        const ResultadoExportacao parado
            = exportarContraCheques(*tx, escolhas(g), [](std::int64_t n, std::int64_t) { return n < 5; });
        EXPECT_EQ(parado.situacao, ResultadoExportacao::Situacao::Interrompido);
        EXPECT_TRUE(parado.arquivos.isEmpty());
        EXPECT_THROW(exportarContraCheques(*tx, escolhas(g),
                                           [](std::int64_t n, std::int64_t total) {
                                               EXPECT_EQ(total, 9);
                                               if (n == 5)
                                                   throw std::runtime_error("disco cheio");
                                               return true;
                                           }),
                     std::runtime_error);
        EXPECT_EQ(arquivosNaPasta(), antes);
    }
    // A folder that does not exist.
    e = escolhas();
    e.arquivo = dir.filePath(QStringLiteral("nao/existe/contracheques.txt"));
    try {
        exportarContraCheques(*tx, e);
        FAIL();
    } catch (const ErroExportacao& x) {
        EXPECT_EQ(x.mensagem(), kMsgErroExportacao);
    }
    EXPECT_EQ(ler(dir.filePath(QStringLiteral("contracheques.txt"))), QByteArray("antigo"));
    EXPECT_EQ(arquivosNaPasta(), antes);
}

// A stop asked while a bond is written lets that bond end and stops before the
// next one; asked on the last row, before the files take their names. Either
// way no file is left and an earlier file stays.
TEST_F(ExportaContraChequeTest, AStopEndsTheRunBeforeTheNextBondAndLeavesNoFile)
{
    escreverAntigo();
    const QStringList antes = arquivosNaPasta();
    struct Caso
    {
        GrupoExportacao grupo;
        std::int64_t pararEm;   // the row whose progress answers false
        std::int64_t linhas;    // rows written before the stop
        int vinculos;
    };
    // The bonds' rows in the file's order: 4, 3, 2 (by name).
    for (const Caso& c : {Caso{GrupoExportacao::Nenhum, 1, 4, 1}, Caso{GrupoExportacao::Nenhum, 5, 7, 2},
                          Caso{GrupoExportacao::Orgao, 4, 4, 1}, Caso{GrupoExportacao::Nenhum, 9, 9, 3},
                          Caso{GrupoExportacao::Orgao, 9, 9, 3}}) {
        std::int64_t chamadas = 0;
        const ResultadoExportacao r = exportarContraCheques(*tx, escolhas(c.grupo), [&](std::int64_t n, std::int64_t) {
            ++chamadas;
            return n < c.pararEm;
        });
        EXPECT_EQ(r.situacao, ResultadoExportacao::Situacao::Interrompido) << c.pararEm;
        EXPECT_EQ(r.linhas, c.linhas) << c.pararEm;
        EXPECT_EQ(chamadas, c.linhas) << c.pararEm;
        EXPECT_EQ(r.vinculos, c.vinculos) << c.pararEm;
        EXPECT_TRUE(r.arquivos.isEmpty());
        EXPECT_EQ(arquivosNaPasta(), antes) << c.pararEm;
    }
    EXPECT_EQ(ler(dir.filePath(QStringLiteral("contracheques.txt"))), QByteArray("antigo"));
    // A run let through writes the same bytes as ever.
    const ResultadoExportacao r = exportarContraCheques(*tx, escolhas(), [](std::int64_t, std::int64_t) { return true; });
    ASSERT_EQ(r.situacao, ResultadoExportacao::Situacao::Gerado);
    comoGolden(r.arquivos[0], QStringLiteral("unico.txt"));
}

// A write the system refuses (the file-size limit of the process stands in for
// a full disk): the run says it could not write and leaves no file.
TEST_F(ExportaContraChequeTest, AFailingWriteLeavesNoFile)
{
    const QStringList antes = arquivosNaPasta();
    auto* anterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    for (const GrupoExportacao g : {GrupoExportacao::Nenhum, GrupoExportacao::Orgao}) {
        rlimit curto = limite;
        curto.rlim_cur = 600; // the first file's message and header records fit, its first bond does not
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &curto), 0);
        try {
            exportarContraCheques(*tx, escolhas(g));
            ADD_FAILURE() << "the run did not fail";
        } catch (const ErroExportacao& x) {
            EXPECT_EQ(x.mensagem(), kMsgErroExportacao);
        } catch (...) {
            setrlimit(RLIMIT_FSIZE, &limite);
            std::signal(SIGXFSZ, anterior);
            throw;
        }
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
        EXPECT_EQ(arquivosNaPasta(), antes);
    }
    std::signal(SIGXFSZ, anterior);
}

} // namespace

} // namespace exporta_contra_cheque_test
