// The import of the autonomous workers' payments over a fixture file with a
// line per check: the messages in the file's order, no line half-written, the
// totals and contributions, and a second run that updates instead of adding.

#include "payroll/ImportaAutonomos.h"

#include "data/TDm.h"
#include "platform/db/Db.h"
#include "platform/textfile/Reader.h"

#include "ArquivosDeFora.h"
#include "TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace payroll;
using sys::Currency;

namespace {

class ImportaAutonomosTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    TDm dm;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        dm.VADIravid.execute("update or insert into CBO (ID_CBO, NOME) values ('123456', 'PINTOR') matching (ID_CBO)");
        // A payment the database refuses: its worker must not stay either.
        dm.VADIravid.executeImmediate(
            "ALTER TABLE AUTONOMOS_LANCAMENTOS ADD CONSTRAINT CK_TESTE_REMUN CHECK (REMUNERACAO <> 777)");
        dm.commitRetaining();
    }

    std::int64_t conta(const QString& sql)
    {
        return db::scalar(dm.VADIravid, sql).toInt();
    }

    ResultadoImportacao importar()
    {
        const auto linhas = lerArquivoAutonomos(QStringLiteral(ZZ_FIXTURES_DIR "/autonomos.txt"));
        EXPECT_TRUE(linhas.has_value());
        ImportadorAutonomos imp(dm);
        return imp.importar(*linhas);
    }
};

TEST_F(ImportaAutonomosTest, EachLineCheckedInOrderAndWrittenWhole)
{
    const ResultadoImportacao r = importar();
    const QStringList erros = {
        "LINHA 2: Autônomo MARIA está com mês (00) ou ano () inválido!",
        "LINHA 3: CPF 12345678900 do autônomo ANA PAULA é Inválido!",
        "LINHA 4: Autônomo PEDRO está com mês (13) ou ano (2024) inválido!",
        "LINHA 5: Caracteres inválidos: " + QString(61, 'A') + " - campo 1: texto com 61 caracteres, o máximo é 60",
        "LINHA 6: Caracteres inválidos: FALHA - não foi possível gravar: ",
        "LINHA 7: Linha em branco.",
        "LINHA 8: PIS/PASEP 12345678901 do autônomo INVALIDO é Inválido!",
        "LINHA 9: Caracteres inválidos: LETRAS - campo 5: '1.0a0' não é um número",
        "LINHA 10: CBO 999999 do autônomo SEMCBO é Inválido!",
        "LINHA 11: Caracteres inválidos: CURTA - a linha tem 3 campos, são esperados 14",
    };
    ASSERT_EQ(r.erros.size(), erros.size()) << r.erros.join("\n").toStdString();
    for (int i = 0; i < erros.size(); ++i)
        EXPECT_TRUE(r.erros[i].startsWith(erros[i])) << r.erros[i].toStdString();
    EXPECT_EQ(r.avisos, QStringList({"LINHA 1: Autônomo SILVA, JOSÉ DA com cbo 000000",
                                     "LINHA 2: Autônomo MARIA com cbo 000000",
                                     "LINHA 3: Autônomo ANA PAULA com categoria 00"}));

    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.totalRemuneracao, Currency::fromUnits(1000));
    EXPECT_EQ(r.baseCalculo, Currency::fromUnits(200));
    EXPECT_EQ(r.patronal(), Currency::fromUnits(40));
    EXPECT_EQ(r.segurado(), Currency::fromUnits(22));
    EXPECT_EQ(r.totalReceber(), Currency::fromUnits(62));

    // The refused payment left no worker behind; the good line is whole.
    EXPECT_EQ(conta("select count(*) from AUTONOMOS where PIS = '17012345622'"), 0);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS"), 1);
    db::Query q(dm.VADIravid, "select A.NOME, A.DATANASC, A.RG, A.CPF, L.ANO_REF, L.MES_REF, L.REMUNERACAO, L.INSS, "
                              "L.ISS, L.LIQUIDO, L.CBO, L.CATEGORIA, L.AGENT_NOCIV, L.DESCRICAO_SERVICO from AUTONOMOS A "
                              "join AUTONOMOS_LANCAMENTOS L on L.CD_AUTONOMO = A.CODIGO");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("NOME").toString(), "SILVA, JOSÉ DA");
    EXPECT_EQ(q.value("DATANASC").toDate(), QDate(1980, 2, 1));
    EXPECT_EQ(q.value("CPF").toString(), "52998224725");
    EXPECT_EQ(q.value("ANO_REF").toString() + q.value("MES_REF").toString(), "202403");
    EXPECT_EQ(q.value("INSS").toCurrency(), Currency::fromUnits(110));
    EXPECT_EQ(q.value("ISS").toCurrency(), Currency());
    EXPECT_EQ(q.value("LIQUIDO").toCurrency(), Currency::fromUnits(890));
    EXPECT_EQ(q.value("CBO").toString(), "000000");
    EXPECT_EQ(q.value("CATEGORIA").toInt(), 15);
    EXPECT_EQ(q.value("AGENT_NOCIV").toString(), "00");
    EXPECT_EQ(q.value("DESCRICAO_SERVICO").toString(), "SERVICO DE TRANSPORTE");
    EXPECT_FALSE(q.next());
    q.close();
    EXPECT_EQ(conta("select count(*) from AUTONOMOS_IMPORTADOS where CODIGO = 1 and CATEGORIA = 15"), 1);
}

TEST_F(ImportaAutonomosTest, ASecondRunUpdatesTheSameRows)
{
    importar();
    dm.VADIravid.execute("update AUTONOMOS set NOME = 'OUTRO' ");
    dm.commitRetaining();
    const ResultadoImportacao r = importar();
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS"), 1);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS_LANCAMENTOS"), 1);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS_IMPORTADOS"), 1);
    EXPECT_EQ(db::scalar(dm.VADIravid, "select NOME from AUTONOMOS").toString(), "SILVA, JOSÉ DA");
}

// The import is one transaction: an error that stops it half way (here, from its progress)
// leaves none of the lines it had written.
TEST_F(ImportaAutonomosTest, AnImportStoppedHalfWayLeavesNothing)
{
    const auto linhas = lerArquivoAutonomos(QStringLiteral(ZZ_FIXTURES_DIR "/autonomos.txt"));
    ASSERT_TRUE(linhas.has_value());
    ImportadorAutonomos imp(dm);
    EXPECT_THROW(imp.importar(*linhas, [](int n) {
        if (n == 2) // line 1, the good one, already written
            throw std::runtime_error("interrompida");
    }),
                 std::runtime_error);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS"), 0);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS_IMPORTADOS"), 0);
    // And the next import goes through.
    EXPECT_EQ(imp.importar(*linhas).importados, 1);
    EXPECT_EQ(conta("select count(*) from AUTONOMOS"), 1);
}

// Lines of the fixture with random characters changed, removed or doubled:
// the run never throws, and every line ends as exactly one error or one
// imported row.
TEST_F(ImportaAutonomosTest, MutatedLinesEachEndAsOneErrorOrOneImport)
{
    const textfile::LineList base = *lerArquivoAutonomos(QStringLiteral(ZZ_FIXTURES_DIR "/autonomos.txt"));
    QRandomGenerator rng(31);
    const QString trocas = QStringLiteral(",\" ;\t0123456789/.aÉ");
    textfile::LineList linhas;
    for (int n = 0; n < 300; ++n) {
        QString l = base.at(rng.bounded(base.size()));
        const int mudancas = int(rng.bounded(4));
        for (int m = 0; m < mudancas && !l.isEmpty(); ++m) {
            const int i = int(rng.bounded(l.size()));
            switch (rng.bounded(3)) {
            case 0: l[i] = trocas.at(int(rng.bounded(trocas.size()))); break;
            case 1: l.remove(i, 1); break;
            default: l.insert(i, l.at(i)); break;
            }
        }
        linhas.append(l);
    }
    ImportadorAutonomos imp(dm);
    ResultadoImportacao r;
    ASSERT_NO_THROW(r = imp.importar(linhas));
    EXPECT_EQ(r.erros.size() + r.importados, linhas.size());
    EXPECT_EQ(conta("select count(*) from AUTONOMOS_IMPORTADOS"), r.importados);
    // Every payment has its worker and every worker a payment.
    EXPECT_EQ(conta("select count(*) from AUTONOMOS A where not exists (select 1 from AUTONOMOS_LANCAMENTOS L "
                    "where L.CD_AUTONOMO = A.CODIGO)"), 0);
}

// A file of hundreds of thousands of bad lines, each warned of and refused: the report keeps its first lines
// and counts the rest, errors and warnings alike, in the same memory as a file of a few.
TEST_F(ImportaAutonomosTest, AFileOfBadLinesKeepsTheReportsBounded)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("autonomos.txt"));
    // 400.000 of each: 28 MB, within the file's limit of 32 MB.
    const int n = 400'000;
    {
        // No category, no CBO (two warnings), then a competence that is none (the line's error).
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray linha = "JOSE,12012345672,,,\"1000,00\",13/2024,0,0,0,\"1000,00\",52998224725,,,X\r\n";
        QByteArray bloco;
        for (int i = 0; i < 1000; ++i)
            bloco += linha;
        for (int i = 0; i < n / 1000; ++i)
            ASSERT_EQ(f.write(bloco), bloco.size());
        // And as many empty lines.
        ASSERT_EQ(f.write(QByteArray(n, '\n')), n);
    }
    ResultadoImportacao r;
    const qint64 pico = testsupport::crescimentoDoPico([&] {
        const std::optional<textfile::LineList> linhas = lerArquivoAutonomos(caminho);
        ASSERT_TRUE(linhas.has_value());
        ASSERT_EQ(linhas->size(), 2 * n);
        r = ImportadorAutonomos(dm).importar(*linhas);
    });
    const qint64 arquivo = QFileInfo(caminho).size();
    std::printf("[ bound    ] autonomous workers' import of %lld bad lines (%lld KB): %lld KB\n",
                static_cast<long long>(2 * n), static_cast<long long>(arquivo / 1024), static_cast<long long>(pico / 1024));
    // The lines kept compactly (under three times the file) and the reports' first lines.
    EXPECT_LT(pico, 3 * arquivo + (32LL << 20));
    EXPECT_EQ(r.importados, 0);
    ASSERT_EQ(r.erros.size(), textfile::BadLinesReport::kMaxLines + 1);
    EXPECT_EQ(r.erros.first(), QStringLiteral("LINHA 1: Autônomo JOSE está com mês (13) ou ano (2024) inválido!"));
    EXPECT_EQ(r.erros.last(), QStringLiteral("… e mais 799.000 linhas com erro"));
    ASSERT_EQ(r.avisos.size(), textfile::BadLinesReport::kMaxLines + 1);
    EXPECT_EQ(r.avisos.at(0), QStringLiteral("LINHA 1: Autônomo JOSE com categoria 00"));
    EXPECT_EQ(r.avisos.at(1), QStringLiteral("LINHA 1: Autônomo JOSE com cbo 000000"));
    EXPECT_EQ(r.avisos.at(999), QStringLiteral("LINHA 500: Autônomo JOSE com cbo 000000"));
    EXPECT_EQ(r.avisos.last(), QStringLiteral("… e mais 399.500 linhas com aviso"));
}

// The file's lines end at CR LF, LF or a lone CR; the last line's end starts no empty line, and a
// file of one line end has none: read as they always were, now without a list of its lines.
TEST(ImportaAutonomosArquivo, LineEndsAsTheyWereAlwaysRead)
{
    const std::pair<QByteArray, QStringList> casos[] = {
        {"", {}},
        {"\n", {}},
        {"\r\n", {}},
        {"A", {"A"}},
        {"A\r\n", {"A"}},
        {"A\r\nB", {"A", "B"}},
        {"A\rB\n", {"A", "B"}},
        {"\n\n", {"", ""}},
        {"A\n\r\nB\r", {"A", "", "B"}},
        {"\xC9LIA,1\r\n", {QStringLiteral("ÉLIA,1")}},
    };
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("autonomos.txt"));
    for (const auto& [bytes, esperadas] : casos) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const std::optional<textfile::LineList> lidas = lerArquivoAutonomos(caminho);
        ASSERT_TRUE(lidas.has_value());
        QStringList l;
        for (const QString& t : *lidas)
            l << t;
        EXPECT_EQ(l, esperadas) << bytes.toStdString();
        EXPECT_EQ(lidas->size(), esperadas.size());
    }
}

} // namespace
