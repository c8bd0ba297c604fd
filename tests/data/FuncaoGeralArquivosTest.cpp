#include "Core4TestSupport.h"
#include "FileModeWatch.h"

#include "data/FuncaoGeralArquivos.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace funcao_geral_arquivos_test {

using namespace FuncaoGeral;
using core4test::RecordingSink;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ListViewFile, LayoutOfAnItemAndOfAnEmptyList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.lvf");
    SaveListViewToFile({}, path);
    EXPECT_EQ(readBytes(path), QByteArray("LVF\0\0", 5));

    SaveListViewToFile({{"Joã€", 3, {"ab", ""}}}, path);
    EXPECT_EQ(readBytes(path), QByteArray("LVF\x01\x00"
                                          "\x02\x00"
                                          "\x03\x00\x00\x00"
                                          "\x04\x00Jo\xE3\x80"
                                          "\x02\x00"
                                          "ab"
                                          "\x00\x00",
                                          3 + 2 + 2 + 4 + 2 + 4 + 2 + 2 + 2));
}

TEST(ListViewFile, RoundTripAndTheLoadingRules)
{
    QTemporaryDir dir;
    RecordingSink sink;
    const QString path = dir.filePath("lista.lvf");
    const std::vector<ItemListView> items = {
        {"001", -1, {"JOSÉ DA SILVA", "Maracanaú", "1.234,56"}},
        {"002", 7, {}},
        {"", 0, {"só sub-itens"}},
    };
    SaveListViewToFile(items, path);
    std::vector<ItemListView> loaded = {{"velho", 1, {}}};
    ASSERT_TRUE(LoadListViewToFile(loaded, path, sink));
    EXPECT_EQ(loaded, items);
    EXPECT_TRUE(sink.shown.empty());

    // Missing file and wrong signature: a message, the list untouched.
    EXPECT_FALSE(LoadListViewToFile(loaded, dir.filePath("falta.lvf"), sink));
    writeBytes(dir.filePath("outro.lvf"), "XYZ\0\0");
    EXPECT_FALSE(LoadListViewToFile(loaded, dir.filePath("outro.lvf"), sink));
    EXPECT_EQ(loaded, items);
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].title, "I/O Error");
    EXPECT_EQ(sink.shown[0].text, "O Arquivo \"falta.lvf\" não existe!");
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    EXPECT_EQ(sink.shown[1].text, "\"outro.lvf\" não é um arquivo ListView!");

    // Cut short: a read error, the items read so far stay.
    const QByteArray whole = readBytes(path);
    writeBytes(path, whole.left(whole.indexOf("Maracana") + 3));
    EXPECT_THROW(LoadListViewToFile(loaded, path, sink), std::runtime_error);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].caption, "001");
    EXPECT_EQ(loaded[0].subItems, QStringList({"JOSÉ DA SILVA"}));

    // A text the single-byte file cannot hold is refused, not mangled.
    EXPECT_THROW(SaveListViewToFile({{"名前", -1, {}}}, path), std::runtime_error);
}

TEST(CsvExport, FileNameHeaderQuotingAndRoundTrip)
{
    QTemporaryDir dir;
    EXPECT_EQ(NomeArquivoCSV("/tmp/a/estrutura.txt"), "/tmp/a/estrutura.CSV");
    EXPECT_EQ(NomeArquivoCSV("/tmp/a.b/estrutura"), "/tmp/a.b/estrutura.CSV");

    const QStringList fields = {"CODIGO", "NOME"};
    const std::vector<QStringList> rows = {{"01", "SECRETARIA DE SAÚDE"}, {"02", "Diz \"olá\"; adeus"}, {"03", ""}};
    QStringList progress;
    const QString written = Exportar_para_CSV(fields, rows, dir.filePath("estrutura.txt"), true,
                                              [&](int pos, int max) { progress << TextoProgressoCSV(pos, max); });
    EXPECT_EQ(written, dir.filePath("estrutura.CSV"));
    EXPECT_EQ(progress, QStringList({"Registro 1 de 3", "Registro 2 de 3", "Registro 3 de 3"}));
    EXPECT_EQ(readBytes(written), QByteArray("CODIGO;NOME\r\n\"01\";\"SECRETARIA DE SA\xDA" "DE\"\r\n"
                                             "\"02\";\"Diz \"\"ol\xE1\"\"; adeus\"\r\n\"03\";\"\"\r\n"));

    std::vector<QStringList> expected = {fields};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(LerCSV(written), expected);

    // Without header, and with a character Windows-1252 lacks: UTF-8, nothing lost.
    const std::vector<QStringList> wide = {{"1", "Ŵ名"}};
    const QString w2 = Exportar_para_CSV(fields, wide, dir.filePath("wide.csv"), false);
    EXPECT_TRUE(readBytes(w2).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(LerCSV(w2), wide);
}

// A cell a spreadsheet would run goes out as text; numbers stay numbers. The file is its owner's
// only from its creation, whatever the umask.
TEST(CsvExport, FormulaCellsAreNeutralisedAndTheFileIsPrivateFromItsCreation)
{
    QTemporaryDir dir;
    const std::vector<QStringList> rows = {
        {"=HYPERLINK(\"http://x\")", "+SOMA(A1)", "-2+3+cmd|' /C calc'!A0", "@SUM(1)", "\tTAB", "\rCR"},
        {"-10,50", "+3", "1.234,56", "0", "- 5", "JOSÉ = 1"},
    };
    FileModeWatch watch(dir.path());
    ASSERT_TRUE(watch.ok());
    const mode_t umaskAnterior = ::umask(022);
    const QString written = Exportar_para_CSV({"A", "B", "C", "D", "E", "F"}, rows, dir.filePath("f.csv"), false);
    ::umask(umaskAnterior);
    EXPECT_EQ(LerCSV(written), (std::vector<QStringList>{
                                   {"'=HYPERLINK(\"http://x\")", "'+SOMA(A1)", "'-2+3+cmd|' /C calc'!A0", "'@SUM(1)",
                                    "'\tTAB", "'\rCR"},
                                   {"-10,50", "+3", "1.234,56", "0", "'- 5", "JOSÉ = 1"},
                               }));
    const FileModeWatch::Seen seen = watch.read();
    EXPECT_FALSE(seen.created.isEmpty());
    EXPECT_TRUE(seen.changed.isEmpty()) << seen.changed.join(u',').toStdString();
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.CSV"});
}

TEST(CsvExport, DatasetIsWrittenWholeAndLeftAtItsEnd)
{
    core4test::StatementDb db;
    QTemporaryDir dir;
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'JOÃO')");
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (2, 'MARIA')");
    ds::Dataset tbl(db.tx);
    tbl.setSql("SELECT ID, NOME FROM C4_PAI ORDER BY ID");
    tbl.open();
    tbl.last();
    int last = 0;
    const QString written = Exportar_para_CSV(tbl, dir.filePath("pais.txt"), true, [&](int pos, int) { last = pos; });
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(tbl.eof());
    EXPECT_EQ(readBytes(written), QByteArray("ID;NOME\r\n\"1\";\"JO\xC3O\"\r\n\"2\";\"MARIA\"\r\n"));
}

TEST(SimAddress, SplitsAtCommas)
{
    const EnderecoSIM e = DecodeEnderecoSIM("Rua A 10,Fortaleza,60000-000,extra");
    EXPECT_EQ(e.logradouro, "Rua A 10");
    EXPECT_EQ(e.cidade, "Fortaleza");
    EXPECT_EQ(e.cep, "60000-000");
    EXPECT_EQ(e.bairro, "");
    EXPECT_THROW(DecodeEnderecoSIM("Rua A,Fortaleza"), std::invalid_argument);
}

TEST(GridSort, ClicksToggleAndTitlesContainingTheFieldArePainted)
{
    OrdenacaoGrade g;
    const QStringList cols = {"MATRICULA", "NOME", "NOME_MAE", "SALARIO"};
    auto r = g.clicar(cols, 1, true, false);
    EXPECT_TRUE(r.agiu);
    EXPECT_EQ(r.indice, "NOME");
    EXPECT_FALSE(r.descendente);
    EXPECT_EQ(r.destacadas, std::vector<bool>({false, true, true, false}));
    EXPECT_TRUE(g.clicar(cols, 1, true, false).descendente);
    EXPECT_FALSE(g.clicar(cols, 1, true, false).descendente);
    EXPECT_TRUE(g.clicar(cols, 1, true, false).descendente);

    // Another column, then back: the earlier index keeps its direction.
    r = g.clicar(cols, 3, true, false);
    EXPECT_EQ(r.destacadas, std::vector<bool>({false, false, false, true}));
    EXPECT_TRUE(g.clicar(cols, 1, true, false).descendente);

    EXPECT_FALSE(g.clicar(cols, 0, false, false).agiu);   // closed dataset
    EXPECT_FALSE(g.clicar(cols, 0, true, true).agiu);     // calculated field
    EXPECT_EQ(g.indiceAtual(), "NOME");
}

TEST(FieldFilter, ConditionsOverBoundParameters)
{
    const auto run = [](EntradaFiltro e, const QString& campo = "F.NOME") {
        int seq = 0;
        return AdicionarFiltro(campo, e, seq);
    };
    EntradaFiltro e;
    e.iniciadoCom = "jo'ão";
    auto r = run(e);
    EXPECT_EQ(r.condicao, " AND F.NOME LIKE :FILTRO1");
    ASSERT_EQ(r.parametros.size(), 1u);
    EXPECT_EQ(r.parametros[0].first, "FILTRO1");
    EXPECT_EQ(r.parametros[0].second.toString(), "JO'ÃO%");

    e = {};
    e.ou = true;
    e.ordenar = true;
    e.entreInicio = "a";
    e.entreFim = "m";
    int seq = 4;
    r = AdicionarFiltro("NOME", e, seq);
    EXPECT_EQ(r.condicao, " OR (NOME BETWEEN :FILTRO5 AND :FILTRO6)");
    EXPECT_EQ(seq, 6);
    EXPECT_TRUE(r.ordenar);

    const struct
    {
        void (*fill)(EntradaFiltro&);
        const char* condition;
        const char* value;
        const char* error;
    } cases[] = {
        {[](EntradaFiltro& x) { x.terminadoCom = "silva"; }, " AND (F.NOME LIKE :FILTRO1)", "%SILVA", ""},
        {[](EntradaFiltro& x) { x.contendo = "x"; }, " AND (F.NOME LIKE :FILTRO1)", "%X%", ""},
        {[](EntradaFiltro& x) { x.menorQue = "b"; }, " AND (F.NOME < :FILTRO1)", "B", ""},
        {[](EntradaFiltro& x) { x.maiorQue = "b"; }, " AND (F.NOME > :FILTRO1)", "B", ""},
        {[](EntradaFiltro& x) { x.igualA = "b"; }, " AND (F.NOME = :FILTRO1)", "B", ""},
        {[](EntradaFiltro& x) { x.nulo = true; }, " AND (F.NOME is NULL )", nullptr, ""},
        {[](EntradaFiltro& x) { x.nulo = true; x.igualA = "b"; }, "", nullptr, "Prencha somente um campo"},
        {[](EntradaFiltro& x) { x.entreFim = "b"; }, "", nullptr, "Para usar o filtro \"Entre\" preencha os Início e Fim"},
        {[](EntradaFiltro& x) { x.entreInicio = "b"; }, "", nullptr, "Prencha um campo"},
        {[](EntradaFiltro&) {}, "", nullptr, "Prencha um campo"},
    };
    for (const auto& c : cases) {
        EntradaFiltro x;
        c.fill(x);
        const auto res = run(x);
        EXPECT_EQ(res.condicao, c.condition);
        EXPECT_EQ(res.erro, QString::fromUtf8(c.error));
        if (c.value) {
            ASSERT_EQ(res.parametros.size(), 1u) << c.condition;
            EXPECT_EQ(res.parametros[0].second.toString(), c.value);
        } else {
            EXPECT_TRUE(res.parametros.empty());
        }
    }

    e = {};
    e.igualA = "1";
    EXPECT_EQ(run(e, "NOME; DROP TABLE X").erro, "Campo inválido para o filtro: \"NOME; DROP TABLE X\"");
    EXPECT_TRUE(run(e, "NOME; DROP TABLE X").condicao.isEmpty());
}

TEST(FieldFilter, ConditionRunsOnTheDatabase)
{
    core4test::StatementDb db;
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (1, 'JOÃO')");
    db.tx.execute("INSERT INTO C4_PAI (ID, NOME) VALUES (2, 'MARIA')");
    EntradaFiltro e;
    e.contendo = "ão";
    int seq = 0;
    const auto r = AdicionarFiltro("NOME", e, seq);
    QryTemp q(db.tx);
    q.open("SELECT ID FROM C4_PAI WHERE 1 = 1" + r.condicao, r.parametros);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("ID").toInt(), 1);
    EXPECT_FALSE(q.next());

    // Typed text compared with a number column, joined to the first condition.
    EntradaFiltro n;
    n.ou = true;
    n.igualA = "2";
    const auto r2 = AdicionarFiltro("ID", n, seq);
    SqlParams all = r.parametros;
    all.insert(all.end(), r2.parametros.begin(), r2.parametros.end());
    q.open("SELECT COUNT(*) FROM C4_PAI WHERE 1 = 1" + r.condicao + r2.condicao, all);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST(InstallationRoutines, RoutinesOverTheRoot)
{
    QTemporaryDir dir;
    sys::setInstallationRoot(dir.path());
    EXPECT_EQ(CaminhoAPP(), dir.path() + "/");
    sys::setInstallationRoot({});
    EXPECT_EQ(GetAppVersionStr(), "1.0.0.0");
    writeBytes(dir.filePath("servidor.ini"), "[Servidor]\r\nCaminho=/srv/connection.xml\r\n");
    EXPECT_EQ(LeIni(dir.filePath("servidor.ini"), "SERVIDOR", "caminho"), "/srv/connection.xml");
    EXPECT_EQ(LeIni(dir.filePath("falta.ini"), "Servidor", "Caminho"), "");
    EXPECT_FALSE(TerminarProcesso("sleep"));
}

} // namespace funcao_geral_arquivos_test
