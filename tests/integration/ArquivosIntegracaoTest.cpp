// The accounting exchange's files on a throwaway database: the payroll's
// records written byte for byte as the accounting reads them, the
// accounting's records read whether plain or UTF-8, and the folder and file
// names built from the configuration.

#include "TestDatabase.h"
#include "integration/ArquivosIntegracao.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace integration;

namespace {

QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kCabecalho = R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)";
const QByteArray kMeio = R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)";
const QByteArray kFim = "</ROWDATA></DATAPACKET>\n";

QByteArray texto(const char* nome, int largura)
{
    return QByteArray(R"(<FIELD attrname=")") + nome + R"(" fieldtype="string" WIDTH=")" + QByteArray::number(largura) + R"("/>)";
}

class Arquivos : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }
    void sql(const QString& s) { tx.execute(s); }
};

} // namespace

TEST(NomesIntegracao, CodesPadWithZerosAndNeverShorten)
{
    const struct
    {
        QString valor;
        int largura;
        QString esperado;
    } casos[] = {
        {"5", 3, "005"},  {"12", 3, "012"},   {"7", 4, "0007"},         {"3", 2, "03"},
        {"1234", 3, "1234"}, {"", 2, "00"},   {"123", 8, "00000123"},   {"123456789", 11, "00123456789"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(zeros(c.valor, c.largura), c.esperado) << c.valor.toStdString();
    EXPECT_EQ(cdSecreta("5"), "005");
    EXPECT_EQ(cdItemRemu("7"), "0007");
    EXPECT_EQ(cdVinculo("3"), "03");
    EXPECT_EQ(competencia(2015, 3), "032015");
    EXPECT_EQ(competencia(2015, 12), "122015");
}

TEST(NomesIntegracao, FolderAndFileFromTheConfiguration)
{
    const ParametrosIntegracao p{"contab", "123", "01"};
    EXPECT_EQ(pastaIntegracao(p, "/inst"), "/inst/contab/m123/e01/fopag");
    EXPECT_EQ(nomeArquivo(p, 2015, 540), "m123e01a2015.540");
    EXPECT_EQ(pastaIntegracao({"/srv/contab/", "123", "01"}, "/inst"), "/srv/contab/m123/e01/fopag");
    EXPECT_EQ(pastaIntegracao({R"(\srv\contab\)", "123", "01"}, "/inst"), "/srv/contab/m123/e01/fopag");

    // The codes become names: anything but letters and digits is refused.
    for (const ParametrosIntegracao& ruim : {ParametrosIntegracao{"contab", "../x", "01"},
                                              ParametrosIntegracao{"contab", "123", "a/b"},
                                              ParametrosIntegracao{"contab", "..", "01"},
                                              ParametrosIntegracao{"contab", "", "01"}}) {
        EXPECT_THROW(pastaIntegracao(ruim, "/inst"), IntegracaoError) << ruim.codMun.toStdString();
        EXPECT_THROW(nomeArquivo(ruim, 2015, 540), IntegracaoError);
    }
    EXPECT_THROW(pastaIntegracao({"", "123", "01"}, "/inst"), IntegracaoError);

    QTemporaryDir raiz;
    const QString criada = criarPastaIntegracao(p, raiz.path());
    EXPECT_TRUE(QDir(criada).exists());
    EXPECT_EQ(criada, raiz.path() + "/contab/m123/e01/fopag");
}

TEST_F(Arquivos, PayrollRecordsAreWrittenAsThePlainPacketWithTheTablesColumns)
{
    sql("insert into INTEGRAFOL500 values ('2015', '032015', '00000123', '005', '012', '01234567890', "
        "'JOSÉ DA SILVA', 'C', 'E', '12/2014')");
    sql("insert into INTEGRAFOL540 values ('2015', '032015', '005', '012', 'NO', '00000123', '03', '0007', "
        "'C', null, 'O', 1234.50)");
    sql("insert into INTEGRAFOL560 values ('2015', '05', 'Tembrix', 'ASCII', '2015-03-31', '14:05:09', 2, 'OK')");
    sql("insert into INTEGRAFOL560 values ('2016', '05', 'Tembrix', 'ASCII', '2016-01-31', '08:00:00', 0, 'OK')");

    const QString a500 = pasta.filePath("m123e01a2015.500");
    EXPECT_EQ(gravarRegistro(tx, 500, a500), 1);
    const QByteArray esperado500 =
        kCabecalho + texto("EXERCICIO", 4) + texto("DTCOMPFPAG", 6) + texto("CDMATRICUL", 8) + texto("CDSECRETA", 3)
        + texto("CDSETOR", 3) + texto("CDCPFAGENT", 11) + texto("NOMEAGENTE", 60) + texto("FRMINGRESS", 1)
        + texto("TIPOVINCUL", 1) + texto("NUEXPENOME", 10) + kMeio
        + R"(<ROW EXERCICIO="2015" DTCOMPFPAG="032015" CDMATRICUL="00000123" CDSECRETA="005" CDSETOR="012" )"
          R"(CDCPFAGENT="01234567890" NOMEAGENTE="JOS)" + QByteArray("\xC9") + R"( DA SILVA" FRMINGRESS="C" )"
          R"(TIPOVINCUL="E" NUEXPENOME="12/2014"/>)" + kFim;
    EXPECT_EQ(ler(a500), esperado500);

    const QString a540 = pasta.filePath("m123e01a2015.540");
    EXPECT_EQ(gravarRegistro(tx, 540, a540), 1);
    const QByteArray esperado540 =
        kCabecalho + texto("EXERCICIO", 4) + texto("DTCOMPFPAG", 6) + texto("CDSECRETA", 3) + texto("CDSETOR", 3)
        + texto("TPFOPAGAME", 2) + texto("CDMATRICUL", 8) + texto("CDVINCULO", 2) + texto("CDITEMREMU", 4)
        + texto("ORIGENQUAD", 1) + texto("TPENQFOPAG", 1) + texto("CLASSIITEM", 1)
        + R"(<FIELD attrname="VLITEMREMU" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)" + kMeio
        + R"(<ROW EXERCICIO="2015" DTCOMPFPAG="032015" CDSECRETA="005" CDSETOR="012" TPFOPAGAME="NO" )"
          R"(CDMATRICUL="00000123" CDVINCULO="03" CDITEMREMU="0007" ORIGENQUAD="C" CLASSIITEM="O" VLITEMREMU="1234.50"/>)"
        + kFim;
    EXPECT_EQ(ler(a540), esperado540);

    // Only the year's row; a date and an integer.
    const QString a560 = pasta.filePath("m123e01a2015.560");
    EXPECT_EQ(gravarRegistro(tx, 560, a560, "EXERCICIO = :ANO", {{"ANO", db::Value(QStringLiteral("2015"))}}), 1);
    const QByteArray esperado560 =
        kCabecalho + texto("EXERCICIO", 4) + texto("VERSAOFMT", 2) + texto("EMPRFOPAG", 10) + texto("PAGICODIGO", 8)
        + R"(<FIELD attrname="DATAEXPOR" fieldtype="date"/>)" + texto("HORAEXPOR", 8)
        + R"(<FIELD attrname="SEQUEXPOR" fieldtype="i4"/>)" + texto("CONCLUIDO", 2) + kMeio
        + R"(<ROW EXERCICIO="2015" VERSAOFMT="05" EMPRFOPAG="Tembrix" PAGICODIGO="ASCII" DATAEXPOR="20150331" )"
          R"(HORAEXPOR="14:05:09" SEQUEXPOR="2" CONCLUIDO="OK"/>)" + kFim;
    EXPECT_EQ(ler(a560), esperado560);

    // A value with no Windows-1252 form stops the write and leaves the old file whole.
    sql("update INTEGRAFOL500 set NOMEAGENTE = 'NGUYỄN' where CDMATRICUL = '00000123'");
    try {
        gravarRegistro(tx, 500, a500);
        ADD_FAILURE() << "written";
    } catch (const ds::DatasetError& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains("NOMEAGENTE") && m.contains("registro 1") && m.contains("Windows-1252")) << e.what();
    }
    EXPECT_EQ(ler(a500), esperado500);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(Arquivos, AccountingRecordsAreReadByNameInEitherEncoding)
{
    const QByteArray campos = texto("EXERCICIO", 4) + texto("DTCOMPINIC", 6) + texto("CDSECRETA", 3)
                              + texto("CDSETOR", 3) + texto("CDVINCULO", 2) + texto("CDITEMREMU", 4)
                              + texto("CLASSIIITEM_X", 1) + texto("CLASSIITEM", 1) + texto("TPACUMULA", 1);
    const QByteArray linha = R"(<ROW EXERCICIO="2015" DTCOMPINIC="012015" CDSECRETA="005" CDSETOR="012" )"
                             R"(CDVINCULO="03" CDITEMREMU="0007" CLASSIITEM="E" TPACUMULA="S"/>)";
    const QString plano = pasta.filePath("m123e01a2015.240");
    gravar(plano, kCabecalho + campos + kMeio + linha + kFim);
    const QString utf8 = pasta.filePath("utf8.240");
    gravar(utf8, QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")
                     + kCabecalho.mid(kCabecalho.indexOf("<DATAPACKET")) + campos + kMeio + linha + kFim);

    for (const QString& arquivo : {plano, utf8}) {
        ds::ClientDataset cds;
        lerRegistroRecebido(240, arquivo, cds);
        ASSERT_EQ(cds.recordCount(), 1) << arquivo.toStdString();
        EXPECT_EQ(cds.fieldNames(), colunasRecebidas(240));
        EXPECT_EQ(cds.fieldByName("CLASSIITEM").asString(), "E");
        EXPECT_EQ(cds.fieldByName("CDITEMREMU").asString(), "0007");
    }

    // A 240 file naming the column as the table does lacks the file's column.
    const QString semColuna = pasta.filePath("sem.240");
    QByteArray outro = kCabecalho + campos + kMeio + linha + kFim;
    outro.replace("attrname=\"CLASSIITEM\"", "attrname=\"CLASSITEM\"");
    gravar(semColuna, outro);
    ds::ClientDataset cds;
    try {
        lerRegistroRecebido(240, semColuna, cds);
        ADD_FAILURE() << "accepted";
    } catch (const ds::DatasetError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Arquivo %1 inválido: falta o campo CLASSIITEM").arg(semColuna));
    }

    // The agents' start date is a date: the same column as text is another kind.
    const QString a100 = pasta.filePath("m123e01a2015.100");
    QByteArray c100;
    for (const QString& c : colunasRecebidas(100))
        c100 += texto(c.toLatin1().constData(), 11);
    gravar(a100, kCabecalho + c100 + kMeio + kFim);
    try {
        lerRegistroRecebido(100, a100, cds);
        ADD_FAILURE() << "accepted";
    } catch (const ds::DatasetError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("o campo DTINIAGEN vem como texto, esperado data")))
            << e.what();
    }
}
