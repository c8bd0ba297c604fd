// The re-registration photos and the PrevDent deductions on a throwaway
// database: photos matched by CPF and by code, the record check's critique
// rows, unreadable pictures reported; the deduction file checked whole, rows
// added to the latest competence, the log line by line and its mode.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "integration/ArquivoFoto.h"
#include "integration/ImportaFotos.h"
#include "integration/ImportaPrevDent.h"
#include "platform/db/Db.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fotos_prevdent_test {

using namespace integration;

class Base : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 1;
        entidade::gerar(tx, ep);
        tx.execute(QStringLiteral("SET GENERATOR GEN_FOLHA TO 1000000"));
        tx.commitRetaining();
    }
    QString s(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        return db::scalar(tx, sql, p).toString().trimmed();
    }
    QString cpf(int pessoa) { return s(QStringLiteral("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = :M"), {{"M", std::int64_t(pessoa)}}); }
    QByteArray escrever(const QString& nome, const QByteArray& bytes)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return bytes;
    }
    QByteArray bmp()
    {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
        return b;
    }
};

using Fotos = Base;

TEST_F(Fotos, ByCpfAndByCodeWithTheCheckOfTheRecord)
{
    EXPECT_EQ(chaveDoArquivo(QStringLiteral("0001234.jpg"), ChaveFoto::Codigo), QStringLiteral("0001234"));
    EXPECT_EQ(chaveDoArquivo(QStringLiteral("a12b3c4xyz.bmp"), ChaveFoto::Codigo), QStringLiteral("1234"));
    EXPECT_EQ(chaveDoArquivo(QStringLiteral("12345678901.jpg"), ChaveFoto::Cpf), QStringLiteral("12345678901"));
    // Person 3: no birth date imported elsewhere; person 4: no RG and no mother.
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET DATANASC = '1899-12-30' WHERE MATRICULA = 3"));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET RG = '', MAE = '' WHERE MATRICULA = 4"));
    const QByteArray foto = bmp();
    escrever(cpf(1) + QStringLiteral(".bmp"), foto);
    escrever(QStringLiteral("x2.bmp"), foto);                     // by code: person 2
    escrever(cpf(3) + QStringLiteral(".bmp"), foto);
    escrever(cpf(4) + QStringLiteral(".bmp"), foto);
    escrever(cpf(5) + QStringLiteral(".bmp"), "não é imagem");
    escrever(QStringLiteral("99999999999.bmp"), foto);
    escrever(cpf(6) + QStringLiteral(".emf"), foto);                // no reader for metafiles
    QStringList nomes = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    nomes.removeAll(QStringLiteral("x2.bmp"));
    const ResultadoFotos r = importarFotos(tx, dir.path(), nomes, ChaveFoto::Cpf);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(r.erros, (QStringList{QStringLiteral("Erro: ") + cpf(5), QStringLiteral("Erro: ") + cpf(6)}));
    QStringList criticas;
    for (const CriticaFoto& c : r.criticas)
        criticas << c.matricula + QLatin1Char('|') + c.descErro;
    EXPECT_EQ(criticas, (QStringList{QStringLiteral("3|Campo \"Data de Nascimento\" com data inválida"),
                                     QStringLiteral("4|Preencha o campo \"RG\""),
                                     QStringLiteral("4|Preencha o campo \"Mãe\""),
                                     QStringLiteral("|Funcionário não encontrado: 99999999999.bmp")}));
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 1")).toBytes(), foto);
    EXPECT_TRUE(db::scalar(tx, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 3")).isNull());
    const ResultadoFotos c = importarFotos(tx, dir.path(), {QStringLiteral("x2.bmp")}, ChaveFoto::Codigo);
    EXPECT_EQ(c.gravadas, 1);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 2")).toBytes(), foto);
}

// Files refused before a byte is read: one byte above the limit (a sparse file), a link to a
// picture outside the folder, a link to a pipe outside and a pipe inside (opening either for
// reading would wait for a writer forever). A link to a picture of the folder itself is followed.
TEST_F(Fotos, OversizedFilesAndNamesLeadingOutsideAreRefusedUnread)
{
    QTemporaryDir fora;
    const QByteArray foto = bmp();
    {
        QFile grande(dir.filePath(cpf(1) + QStringLiteral(".jpg")));
        ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
        ASSERT_TRUE(grande.resize(kMaxBytesFoto + 1));
        QFile f(fora.filePath(QStringLiteral("alheia.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foto);
    }
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("alheia.bmp")), dir.filePath(cpf(2) + QStringLiteral(".bmp"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fora.filePath(QStringLiteral("cano"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("cano")), dir.filePath(cpf(3) + QStringLiteral(".bmp"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(cpf(4) + QStringLiteral(".bmp"))).constData(), 0600), 0);
    escrever(QStringLiteral("propria.bmp"), foto);
    ASSERT_TRUE(QFile::link(QStringLiteral("propria.bmp"), dir.filePath(cpf(5) + QStringLiteral(".bmp"))));

    QStringList nomes;
    for (int p = 1; p <= 5; ++p)
        nomes << cpf(p) + (p == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    int lidos = 0;
    const ResultadoFotos r = importarFotos(tx, dir.path(), nomes, ChaveFoto::Cpf,
                                           [&](int, const QByteArray& b) { lidos += !b.isEmpty(); });
    const QString erro = QStringLiteral("Erro: %1 - ");
    EXPECT_EQ(r.erros, (QStringList{
                           erro.arg(cpf(1)) + QStringLiteral("a foto \"%1.jpg\" tem 20.971.521 bytes; uma foto tem no "
                                                             "máximo 20 MB (20.971.520 bytes)").arg(cpf(1)),
                           erro.arg(cpf(2)) + QStringLiteral("o arquivo \"%1.bmp\" leva para fora da pasta de fotos").arg(cpf(2)),
                           erro.arg(cpf(3)) + QStringLiteral("o arquivo \"%1.bmp\" leva para fora da pasta de fotos").arg(cpf(3)),
                           erro.arg(cpf(4)) + QStringLiteral("\"%1.bmp\" não é um arquivo comum").arg(cpf(4)),
                       }));
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(lidos, 1);
    EXPECT_EQ(s(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO WHERE FOTO IS NOT NULL")), QStringLiteral("1"));
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 5")).toBytes(), foto);

    // The limit itself is read; names that are not a file of the folder are refused by name.
    escrever(QStringLiteral("dez.bmp"), QByteArray(10, 'x'));
    EXPECT_EQ(lerFoto(dir.path(), QStringLiteral("dez.bmp"), 10).bytes, QByteArray(10, 'x'));
    EXPECT_EQ(lerFoto(dir.path(), QStringLiteral("dez.bmp"), 9).problema, mensagemFotoGrande(QStringLiteral("dez.bmp"), 10));
    for (const char* nome : {"", ".", "..", "../alheia.bmp", "sub/x.bmp", "a\\b.bmp", "a\nb.bmp"}) {
        EXPECT_TRUE(problemaNomeFoto(QString::fromLatin1(nome))) << nome;
        EXPECT_TRUE(lerFoto(dir.path(), QString::fromLatin1(nome)).bytes.isEmpty()) << nome;
    }
    EXPECT_FALSE(problemaNomeFoto(QStringLiteral("12345678901 .jpg")));
}

using PrevDent = Base;

QString linha(const QString& nome, const QString& cpf, const char* centavos)
{
    return QStringLiteral("0000001") + nome.leftJustified(40) + QLatin1Char(' ') + cpf.leftJustified(11)
           + QString::fromLatin1(centavos).rightJustified(11, QLatin1Char('0')) + QStringLiteral("RESTO");
}

TEST_F(PrevDent, TheFileIsCheckedWholeFirst)
{
    std::vector<LinhaPrevDent> l;
    const QString bom = linha(QStringLiteral("A"), QStringLiteral("1"), "12345");
    EXPECT_TRUE(lerPrevDent((bom + QStringLiteral("\r\n") + bom).toLatin1(), l).isEmpty());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].valor, sys::Currency::fromCents(12345));
    const QStringList erros = lerPrevDent((bom + QStringLiteral("\r\n\r\n") + bom.left(50)).toLatin1(), l);
    EXPECT_EQ(erros.size(), 2);
    EXPECT_TRUE(erros.value(0).startsWith(QStringLiteral("Linha 2"))) << erros.value(0).toStdString();
    EXPECT_TRUE(l.empty());
}

TEST_F(PrevDent, EventChecks)
{
    EventoPrevDent e;
    EXPECT_EQ(checarEventoPrevDent(tx, QString(), e), QStringLiteral("Selecione um evento"));
    EXPECT_EQ(checarEventoPrevDent(tx, QStringLiteral("999"), e), QStringLiteral("Nenhum evento encontrado com esse código"));
    EXPECT_EQ(checarEventoPrevDent(tx, QStringLiteral("1"), e), QStringLiteral("O evento selecionado deve ser um desconto"));
    EXPECT_EQ(checarEventoPrevDent(tx, QStringLiteral("4"), e), QString());
    EXPECT_EQ(e.cprov, QStringLiteral("EC"));
}

TEST_F(PrevDent, RowsTheLogAndTheQuestionsAnswers)
{
    // Bond 2's person has no pay rows in the latest competence.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = '0000002'"));
    tx.execute(QStringLiteral("UPDATE FOLHA SET ANO_REF = '2023' WHERE MATRICULA = '0000003'"));
    EventoPrevDent ev;
    ASSERT_EQ(checarEventoPrevDent(tx, QStringLiteral("4"), ev), QString());
    const auto [ano, mes] = competenciaPrevDent(tx);
    EXPECT_EQ(ano + mes, QStringLiteral("202405"));
    const QString texto = linha(QStringLiteral("PESSOA UM"), cpf(1), "12345") + QStringLiteral("\r\n")
                          + linha(QStringLiteral("NINGUEM"), QStringLiteral("00000000000"), "1000") + QStringLiteral("\r\n")
                          + linha(QStringLiteral("PESSOA DOIS"), cpf(2), "250099");
    std::vector<LinhaPrevDent> l;
    ASSERT_TRUE(lerPrevDent(texto.toLatin1(), l).isEmpty());
    const QString log = dir.filePath(QStringLiteral("temp/temp.txt"));
    OpcoesPrevDent o;
    o.usuario = QStringLiteral("TESTE");
    const auto linhasDoEvento = [&] {
        return db::scalar(tx, QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(VL_TOTAL_DSP), 0) FROM FOLHA WHERE "
                                             "CD_PROVENTO = 4 AND ANO_REF = '2024' AND MES_REF = '05' AND MATRICULA = "
                                             "'0000001'"))
            .toString();
    };
    const QString antes = linhasDoEvento();
    ResultadoPrevDent r = importarPrevDent(tx, l, ev, ano, mes, o, log);
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.totalNaoImportado, sys::Currency::fromCents(251099));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder d("windows-1252");
    const QStringList log1 = QString(d(f.readAll())).split(QStringLiteral("\r\n"));
    ASSERT_GE(log1.size(), 4);
    EXPECT_EQ(log1[0], QStringLiteral("0000001 PESSOA UM") + QString(31, ' ') + cpf(1).leftJustified(12) + QStringLiteral(
                           "      123,45 Importado      "));
    EXPECT_EQ(log1[1], QStringLiteral("--------Funcionário não encontrado     00000000000        10,00 Não Importado  "))
        << log1[1].toStdString();
    EXPECT_EQ(log1[2].left(8), QStringLiteral("0000002-"));
    EXPECT_TRUE(log1[2].endsWith(QStringLiteral("    2.500,99 Não Importado  "))) << log1[2].toStdString();
    EXPECT_EQ(log1[3], QStringLiteral("Total não Importado : 2.510,99"));
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const QString depoisUm = linhasDoEvento();
    EXPECT_NE(depoisUm, antes);
    // No: the rows stay and new ones are added beside them; Yes: the competence's rows of the event go first.
    EXPECT_TRUE(existemLancamentosPrevDent(tx, 4, ano, mes));
    importarPrevDent(tx, l, ev, ano, mes, o, log);
    const int n = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 4 AND VL_TOTAL_DSP = 123.45 "
                                                "AND TIPOFOLHA = 'N' AND ANO_REF = '2024' AND MES_REF = '05'")).toInt();
    EXPECT_EQ(n, 2);
    o.excluirExistentes = true;
    importarPrevDent(tx, l, ev, ano, mes, o, log);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 4 AND ANO_REF = '2024' "
                                            "AND MES_REF = '05'")).toInt(),
              1);
    // The comparison writes no row and keeps the lines whose amounts differ.
    o = {};
    o.comparar = true;
    tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_DSP = 100 WHERE CD_PROVENTO = 4"));
    r = importarPrevDent(tx, l, ev, ano, mes, o, log);
    EXPECT_EQ(r.importados, 0);
    ASSERT_EQ(r.diferencas.size(), 3u);
    QFile f2(log);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), QByteArray("Total n\xe3o Importado : 0,00\r\n"));
}

} // namespace fotos_prevdent_test
