// The integrity test of SIM files: the field check, the line layouts, the cross-file checks and
// the findings table.

#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "sim/IntegridadeSIM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace integridadesimteste {

QString q(const QString& t, int largura) { return u'"' + t.leftJustified(largura, u' ', true) + u'"'; }
QString q(const char* t, int largura) { return q(QString::fromLatin1(t), largura); }
QString n(const char* t) { return QString::fromLatin1(t); }

QString linhaAP()
{
    return QStringList{q("951", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), q("12345678901", 11), q("C", 1),
                       q("J", 1), q("N1", 10), q("D", 1), n("20200101"), q("J", 1), q("A1", 10), n("20200101"),
                       n("20200101"), n("20200101"), q("0000001", 15), q("1", 1), q("E", 1), q("G", 1),
                       q("411010", 6), q("10", 2), n("40"), q("RG", 13), q("SSP", 10), q("T", 15), q("1", 1),
                       q("7", 1), q("1", 1), q("NOME", 40), q("MAE", 40), q("PAI", 40), q("RUA", 255),
                       q("8533334444", 11), n("19800101")}
        .join(u',');
}

QString linhaIR(const char* tipo = "R")
{
    QStringList c{q("954", 3), q("123", 3), n("1001"), q(tipo, 1), q("SALARIO", 150), q("J", 1), q("A1", 10),
                  n("20200101"), n("20200101"), q("N1", 10), n("20200101"), n("20200101")};
    c << (QByteArray(tipo) == "D" ? q("", 0) : q("O", 1));
    return c.join(u',');
}

QString linhaCR(const char* nrExp = "N1", const char* item = "1001")
{
    return QStringList{q("956", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), q("12345678901", 11), q("C", 1),
                       q("J", 1), q(nrExp, 10), n(item), q("E1", 10), q("D", 1), n("20200101"), n("20200101")}
        .join(u',');
}

QString linhaAF(const char* valor = "0000001000.00", const char* classe = "O", const char* nrExp = "N1",
                const char* item = "1001", const char* tipoFolha = "AN")
{
    return QStringList{q("959", 3),   q("123", 3),         n("200700"),     q("01", 2),     q("01", 2),
                       n("202405"),   q(tipoFolha, 2),     n("20240530"),   q("12345678901", 11),
                       q("C", 1),     q("J", 1),           q(nrExp, 10),    n(item),        n(valor),
                       q(classe, QByteArray(classe).size())}
        .join(u',');
}

QString linhaFP(const char* orc = "0000001000.00", const char* dsp = "0000000000.00", const char* ext = "0000000000.00",
                const char* tipoFolha = "AN")
{
    return QStringList{q("958", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), n("202405"), q(tipoFolha, 2),
                       n("20240530"), n("202405"), n(orc), n(dsp), n(ext)}
        .join(u',');
}

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

class IntegridadeSIM : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR')"));
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) VALUES ('10', 'EFETIVO')"));
        tx.commitRetaining();
    }

    sim::TesteSIM teste() { return sim::TesteSIM(tx, FuncaoGeral::SqlEnv{pasta.path(), &mensagens}); }

    void arquivo(const char* tipo, const QStringList& linhas)
    {
        QFile f(sim::arquivoTesteSIM(pasta.path(), QString::fromLatin1(tipo), QStringLiteral("2024"),
                                     QStringLiteral("05")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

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

TEST_F(IntegridadeSIM, LineLayoutsGatesAndRules)
{
    ASSERT_EQ(integridadesimteste::linhaAP().size(), 636);
    ASSERT_EQ(integridadesimteste::linhaIR().size(), 243);
    ASSERT_EQ(integridadesimteste::linhaIR("D").size(), 242);
    ASSERT_EQ(integridadesimteste::linhaCR().size(), 103);
    ASSERT_EQ(integridadesimteste::linhaAF().size(), 107);
    ASSERT_EQ(integridadesimteste::linhaFP().size(), 98);
    const QString ap = integridadesimteste::linhaAP();
    QString semAspa = ap;
    semAspa[227] = u'X'; // NOME's opening quote
    QString minuscula = ap;
    minuscula[44] = u'c'; // FM_ING
    QString dataLetra = ap;
    dataLetra[635] = u'A'; // DT_NAS, the last field
    QString cbo = ap;
    cbo.replace(152, 6, QStringLiteral("999999"));
    QString nome = ap;
    nome[268] = u' '; // NOME's closing quote moved
    QString irOutro = integridadesimteste::linhaIR();
    irOutro[18] = u'X';
    QString afVazio = integridadesimteste::linhaAF("0000001000.00", "");
    QString tpFol = integridadesimteste::linhaAF("0000001000.00", "O", "N1", "1001", "AX");
    QString crData = integridadesimteste::linhaCR();
    crData[102] = u'x';
    QString fpExt = integridadesimteste::linhaFP();
    fpExt[97] = u'x';
    struct Caso
    {
        const char* tipo;
        QString linha;
        QStringList achados;
    };
    const Caso casos[] = {
        {"AP", ap, {}},
        {"AP", ap + QString(64, u'X'), {}},
        {"AP", ap.left(635), {"AP0036/1"}},
        {"AP", semAspa, {}},
        {"AP", minuscula, {"AP0007/1"}},
        {"AP", dataLetra, {"AP0035/1"}},
        {"AP", cbo, {"AP0021/1"}},
        {"AP", nome, {"AP0030/1"}},
        {"IR", integridadesimteste::linhaIR(), {}},
        {"IR", integridadesimteste::linhaIR("D"), {}},
        {"IR", integridadesimteste::linhaIR("D") + u'X', {"IR0014/1"}},
        {"IR", irOutro, {"IR0004/1"}},
        {"IR", irOutro + QStringLiteral("mais"), {"IR0004/1"}},
        {"CR", integridadesimteste::linhaCR(), {}},
        {"CR", crData, {"CR0014/1"}},
        {"CR", integridadesimteste::linhaCR() + u' ', {"CR0015/1"}},
        {"AF", integridadesimteste::linhaAF(), {}},
        {"AF", afVazio, {}},
        {"AF", tpFol, {"AF0007/1"}},
        {"AF", integridadesimteste::linhaAF().left(105), {"AF0016/1"}},
        {"FP", integridadesimteste::linhaFP(), {}},
        {"FP", integridadesimteste::linhaFP("00000001.0.00"), {}},  // digits and points pass the layout
        {"FP", fpExt, {"FP0012/1"}},
        {"FP", integridadesimteste::linhaFP().left(97), {"FP0013/1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.linha.left(40).toStdString() + " " + std::to_string(c.linha.size()));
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

TEST_F(IntegridadeSIM, CrossFileChecksAndTheFindingsTable)
{
    using namespace integridadesimteste;
    QString ruim = linhaAP();
    ruim[44] = u'x';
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
    arquivo("AP", {linhaAP()});
    sim::TesteSIM t2 = teste();
    t2.executar(pasta.path() + u'/', QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_EQ(gravados(), (QStringList{"AF0018/4", "FP0016/1/3"}));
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
    arquivo("FP", {linhaFP("0000001.00.00")});
    const sim::ResultadoTesteSIM r = teste().executar(pasta.path(), QStringLiteral("2024"), QStringLiteral("05"));
    EXPECT_TRUE(r.parado);
    EXPECT_EQ(gravados(), QStringList{"AP0007/1"});
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_EQ(mensagens.vistas.last(), sim::kMsgConversaoSIM);

    // Stopped before any finding: the last run's findings stay.
    arquivo("AP", {linhaAP()});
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
    const Caso casos[] = {{"0000001000,00", 10000000}, {"1,00005", 10000}, {"1,00015", 10002},
                          {" -2,5 ", -25000},          {"1,2,3", std::nullopt}, {"", std::nullopt},
                          {"12a", std::nullopt}};
    for (const Caso& c : casos) {
        const auto v = sim::valorSIM(QString::fromLatin1(c.texto));
        ASSERT_EQ(v.has_value(), c.dezMil.has_value()) << c.texto;
        if (v)
            EXPECT_EQ(sim::arredondarDezMilesimos(*v), *c.dezMil) << c.texto;
    }
    EXPECT_EQ(sim::substitui_ponto(QStringLiteral("1.234.5")), QStringLiteral("1,234,5"));
}
