// The SIM form's routines that no command reaches: the previous month's pre-analysis, the
// removal of a competence, the comparison of the previous month's files with the history.

#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "platform/system/InputFile.h"
#include "platform/textfile/Record.h"
#include "sim/FormSIM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <new>

#include <gtest/gtest.h>

namespace formsimteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// A public-agent line of 39 fields whose key (positions 4 to 9) carries `cpf`.
QString linhaAP(const QString& cpf, const QString& nome)
{
    QStringList c{"\"951\"", "\"123\"", "202400", "\"01\"", "\"02\"", "\"" + cpf + "\"", "\"C\"", "\"E\"", "\"N1        \""};
    for (int i = 10; i <= 39; ++i)
        c << (i == 30 ? "\"" + nome + "\"" : QStringLiteral("\"X\""));
    return c.join(QLatin1Char(','));
}

QString linhaCR(const QString& cpf, const QString& item)
{
    return QStringLiteral("\"956\",\"123\",202400,\"01\",\"02\",\"%1\",\"C\",\"E\",\"N1\",\"%2\",\"E1\",\"D\",\"20200101\","
                          "\"20200102\"")
        .arg(cpf, item);
}

class FormSIM : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{true};
    QTemporaryDir raiz;
    QTemporaryDir pastaSim;
    db::Attachment att, attSim;
    db::Transaction tx, txSim;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        cp.database = files.simPath();
        attSim = db::Attachment::attach(cp);
        txSim.start(attSim);
    }

    void escrever(const QString& ano, const QString& mes, const QString& nome, const QStringList& linhas)
    {
        const QString pasta = sim::pastaSIM(pastaSim.path(), raiz.path(), ano, mes);
        QDir().mkpath(pasta);
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : linhas)
            f.write(l.toLatin1() + "\r\n");
    }

    int contar(db::Transaction& t, const QString& sql)
    {
        db::Query q(t, sql);
        q.execute();
        q.next();
        return int(q.value(0).toInt());
    }
};

} // namespace formsimteste

using namespace formsimteste;

TEST_F(FormSIM, PreAnalysisOfJanuaryReadsMonthZero)
{
    // A key already held in another competence is not added again.
    tx.execute(QStringLiteral("INSERT INTO AP (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9) VALUES ('202311', '2023', "
                              "'951', '123', '202300', '01', '02', '52998224725', 'C', 'E', 'N1        ')"));
    // Blanks at the end of a key field do not tell keys apart; the letters' case does.
    tx.execute(QStringLiteral("INSERT INTO AP (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9) VALUES ('202310', '2023', "
                              "'951', '123', '202300', '01', '02', '39053344705', 'C', 'E', 'N1')"));
    tx.execute(QStringLiteral("INSERT INTO AP (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9) VALUES ('202310', '2023', "
                              "'951', '123', '202300', '01', '02', '86288366757', 'C', 'e', 'N1        ')"));
    escrever("2024", "00", "AP202400.CPF",
             {linhaAP("52998224725", "JÁ ENVIADO"), linhaAP("11144477735", "MARIA JOSÉ"), linhaAP("11144477735", "REPETIDA"),
              linhaAP("39053344705", "SEM BRANCOS"), linhaAP("86288366757", "OUTRA LETRA")});
    escrever("2024", "00", "CR202400.CPF", {linhaCR("11144477735", "1001"), linhaCR("11144477735", "1002")});
    struct Progresso : sim::ProgressoSIM
    {
        QStringList textos;
        void status(const QString& t) override { textos << t; }
        void posicao(int, int) override {}
    } progresso;
    sim::PreAnalisar(tx, {}, pastaSim.path(), raiz.path(), QStringLiteral("01"), QStringLiteral("2024"), &progresso);

    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM AP")), 5);
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM AP WHERE COMP = '202400'")), 2);
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM AP WHERE COMP = '202400' AND C6 = '86288366757'")), 1);
    db::Query q(tx, QStringLiteral("SELECT COMP, ANO, C6, C9, C30 FROM AP WHERE C6 = '11144477735'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("COMP")).toString(), QStringLiteral("202400"));
    EXPECT_EQ(q.value(QStringLiteral("ANO")).toString(), QStringLiteral("2024"));
    EXPECT_EQ(q.value(QStringLiteral("C9")).toString(), QStringLiteral("N1        "));
    EXPECT_EQ(q.value(QStringLiteral("C30")).toString(), QStringLiteral("MARIA JOSÉ"));
    q.close();
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM CR WHERE COMP = '202400'")), 2);
    EXPECT_EQ(progresso.textos.first(), QStringLiteral("Status : Executando Pré-análise do arquivo AP Registro 1 de 5"));
    EXPECT_EQ(progresso.textos.last(), QStringLiteral("Status : Executando Pré-análise do arquivo CR Registro 2 de 2"));
}

TEST_F(FormSIM, MemoryRunningOutInThePreAnalysisIsTheFilesRefusal)
{
    escrever("2024", "00", "AP202400.CPF", {linhaAP("11144477735", "MARIA JOSÉ")});
    escrever("2024", "00", "CR202400.CPF", {linhaCR("11144477735", "1001"), linhaCR("11144477735", "1002")});
    struct SemMemoria : sim::ProgressoSIM
    {
        void status(const QString& texto) override
        {
            if (texto.contains(QStringLiteral("arquivo CR Registro 2")))
                throw std::bad_alloc();
        }
        void posicao(int, int) override {}
    } semMemoria;
    const QString cr = QDir(sim::pastaSIM(pastaSim.path(), raiz.path(), "2024", "00")).filePath("CR202400.CPF");
    try {
        sim::PreAnalisar(tx, {}, pastaSim.path(), raiz.path(), QStringLiteral("01"), QStringLiteral("2024"), &semMemoria);
        ADD_FAILURE() << "the pre-analysis went on without memory";
    } catch (const textfile::Error& e) {
        EXPECT_EQ(e.message(), sys::outOfMemoryMessage(cr));
    }
    // The public-agent file was done and kept; the concessions' rows were undone.
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM AP")), 1);
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM CR")), 0);
}

TEST_F(FormSIM, PreAnalysisWithoutThePublicAgentFileReadsNoConcessions)
{
    escrever("2024", "04", "CR202404.CPF", {linhaCR("11144477735", "1001")});
    sim::PreAnalisar(tx, {}, QString(), raiz.path(), QStringLiteral("05"), QStringLiteral("2024"), nullptr);
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM CR")), 0);
    // Without the SIM folder setting the files are looked for under the root.
    escrever("2024", "04", "AP202404.CPF", {});
    QDir().mkpath(sim::pastaSIM(QString(), raiz.path(), "2024", "04"));
    QFile::copy(QDir(sim::pastaSIM(pastaSim.path(), raiz.path(), "2024", "04")).filePath("CR202404.CPF"),
                QDir(sim::pastaSIM(QString(), raiz.path(), "2024", "04")).filePath("CR202404.CPF"));
    QFile::copy(QDir(sim::pastaSIM(pastaSim.path(), raiz.path(), "2024", "04")).filePath("AP202404.CPF"),
                QDir(sim::pastaSIM(QString(), raiz.path(), "2024", "04")).filePath("AP202404.CPF"));
    sim::PreAnalisar(tx, {}, QString(), raiz.path(), QStringLiteral("05"), QStringLiteral("2024"), nullptr);
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM CR")), 1);
}

TEST_F(FormSIM, PreviousMonthLinesAgainstTheHistory)
{
    // History rows of the competence: every required column filled.
    const auto historico = [&](const char* tabela, int linhas) {
        QStringList colunas;
        {
            db::Query q(txSim, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                              "RDB$RELATION_NAME = :T AND RDB$NULL_FLAG = 1 AND RDB$FIELD_NAME <> 'COMP'"));
            q.bind(QStringLiteral("T"), QString::fromLatin1(tabela));
            q.execute();
            while (q.next())
                colunas << q.value(0).toString();
        }
        for (int i = 0; i < linhas; ++i)
            txSim.execute(QStringLiteral("INSERT INTO %1 (COMP, %2) VALUES ('202404', '%3')")
                              .arg(QString::fromLatin1(tabela), colunas.join(QStringLiteral(", ")),
                                   QStringList(colunas.size(), QString::number(i)).join(QStringLiteral("', '"))));
    };
    historico("AP", 2);
    historico("CR", 1);
    escrever("2024", "04", "AP202404.CPF", {linhaAP("1", "A"), linhaAP("2", "B")});
    escrever("2024", "04", "CR202404.CPF", {linhaCR("1", "1001")});
    EXPECT_TRUE(sim::ValidaLinhasMesAnterior(txSim, pastaSim.path(), raiz.path(), "2024", "202405"));
    escrever("2024", "04", "CR202404.CPF", {linhaCR("1", "1001"), linhaCR("1", "1002")});
    EXPECT_FALSE(sim::ValidaLinhasMesAnterior(txSim, pastaSim.path(), raiz.path(), "2024", "202405"));
    // January compares with December of the year before: nothing is looked at.
    EXPECT_TRUE(sim::ValidaLinhasMesAnterior(txSim, pastaSim.path(), raiz.path(), "2024", "202401"));
    // A month without files and without history rows agrees.
    EXPECT_TRUE(sim::ValidaLinhasMesAnterior(txSim, pastaSim.path(), raiz.path(), "2024", "202403"));
}

TEST_F(FormSIM, RemovingACompetenceOnlyFromItsTables)
{
    tx.execute(QStringLiteral("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (1, '202405')"));
    tx.execute(QStringLiteral("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (2, '202404')"));
    EXPECT_TRUE(sim::ApagarHistoricos(tx, &mensagens, QStringLiteral("comp_sim"), QStringLiteral("05"), QStringLiteral("2024")));
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM COMP_SIM")), 1);
    for (const char* tabela : {"FOLHA", "COMP_SIM WHERE 1 = 1 OR COMP", "AP;"}) {
        mensagens.vistas.clear();
        EXPECT_FALSE(sim::ApagarHistoricos(tx, &mensagens, QString::fromLatin1(tabela), QStringLiteral("04"),
                                           QStringLiteral("2024")))
            << tabela;
        EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("Tabela não permitida: ") + QString::fromLatin1(tabela)});
    }
    EXPECT_EQ(contar(tx, QStringLiteral("SELECT COUNT(*) FROM COMP_SIM")), 1);
}
