#include "sim/CriticaSIM.h"
#include "sim/ServicoTCM.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace servicotcm_test {

// A one-answer-at-a-time HTTP server on loopback: it records each request's first line and
// User-Agent and answers with the status and body set before the call.
class ServidorFixo : public QObject
{
public:
    ServidorFixo()
    {
        if (!servidor.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("listen");
        QObject::connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                auto* pedido = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, pedido] {
                    pedido->append(s->readAll());
                    if (!pedido->contains("\r\n\r\n"))
                        return;
                    const QList<QByteArray> linhas = pedido->split('\n');
                    linhasPedido.append(linhas.value(0).trimmed());
                    for (const QByteArray& l : linhas)
                        if (l.toLower().startsWith("user-agent:"))
                            agente = l.mid(11).trimmed();
                    QByteArray r = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: "
                                   + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
                    s->write(r);
                    s->disconnectFromHost();
                    delete pedido;
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1/").arg(servidor.serverPort()); }

    QTcpServer servidor;
    QByteArray status = "200 OK";
    QByteArray corpo;
    QList<QByteArray> linhasPedido;
    QByteArray agente;
};

struct Progresso : sim::ProgressoSIM
{
    void status(const QString& t) override { textos << t; }
    void posicao(int a, int m) override
    {
        atual = a;
        maximo = m;
    }
    QStringList textos;
    int atual = -1;
    int maximo = -1;
};

QString valor(ds::ClientDataset& d, int linha, const char* campo)
{
    d.first();
    for (int i = 0; i < linha; ++i)
        d.next();
    return d.fieldByName(QString::fromLatin1(campo)).asString();
}

// Two agents in ISO-8859-1, the second without its CBO element.
const QByteArray kAgentes = QByteArray(
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<agentes_publicos>"
    "<agente_publico><codigo_municipio>057</codigo_municipio><exercicio_orcamento>202400</exercicio_orcamento>"
    "<cpf_servidor>12345678909</cpf_servidor><codigo_ocupacao_cbo>514320</codigo_ocupacao_cbo>"
    "<nome_servidor>JOS\xC9 DA CONCEI\xC7\xC3O &amp; FILHOS</nome_servidor></agente_publico>"
    "<agente_publico><codigo_municipio>057</codigo_municipio><cpf_servidor>98765432100</cpf_servidor>"
    "<nome_servidor>Maria</nome_servidor><numero_matricula>00001234</numero_matricula></agente_publico>"
    "</agentes_publicos>");

const QByteArray kItens = QByteArray(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><itens>"
    "<item><codigo_municipio>057</codigo_municipio><codigo_item>1001</codigo_item><tipo_item>1</tipo_item>"
    "<codigo_amparo_legal>2</codigo_amparo_legal><descricao_item>Vencimento</descricao_item>"
    "<numeto_amparo_legal>123</numeto_amparo_legal></item>"
    "<item><codigo_item>2001</codigo_item><descricao_item>Subsídio de vereador</descricao_item></item>"
    "<item><codigo_item>1002</codigo_item><descricao_item>Gratificação</descricao_item></item>"
    "</itens>");


TEST(ServicoTCM, AgentsAreAskedForTheCompetenceAndReadByElementName)
{
    QTemporaryDir pasta;
    ServidorFixo srv;
    srv.corpo = kAgentes;
    Progresso prog;
    sim::ServicoTCM s({srv.endereco(), pasta.path() + QLatin1Char('/')}, &prog);

    s.CarregarAgentesPublicos(QStringLiteral("057"), QStringLiteral("202406"));

    ASSERT_EQ(srv.linhasPedido.size(), 1);
    EXPECT_EQ(srv.linhasPedido[0], QByteArray("GET /sim/1_0/agentes_publicos.xml?codigo_municipio=057"
                                              "&exercicio_orcamento=202400&data_referencia_agente_publico=202406 HTTP/1.1"));
    EXPECT_TRUE(srv.agente.startsWith("Mozilla/5.0 (Windows NT 6.1; WOW64)"));
    ASSERT_EQ(s.cdsAgentesPublicos.recordCount(), 2);
    EXPECT_EQ(valor(s.cdsAgentesPublicos, 0, "nome_servidor"), QStringLiteral("JOSÉ DA CONCEIÇÃO & FILHOS"));
    EXPECT_EQ(valor(s.cdsAgentesPublicos, 0, "codigo_ocupacao_cbo"), QStringLiteral("514320"));
    EXPECT_EQ(valor(s.cdsAgentesPublicos, 1, "codigo_ocupacao_cbo"), QString()); // element missing
    EXPECT_EQ(valor(s.cdsAgentesPublicos, 1, "numero_matricula"), QStringLiteral("00001234"));
    // The answer is kept as received.
    QFile f(pasta.path() + QStringLiteral("/ap.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kAgentes);
    ASSERT_GE(prog.textos.size(), 3);
    EXPECT_TRUE(prog.textos[0].startsWith(QStringLiteral("Aguardando http://127.0.0.1:")));
    EXPECT_EQ(prog.textos.last(), QStringLiteral("Carregando Informações dos Agentes Públicos registro 2 de 2"));
    EXPECT_EQ(prog.atual, 1);
    EXPECT_EQ(prog.maximo, 1);
}

TEST(ServicoTCM, ItemsKeepTheEntitysKindAndReuseTheSavedListWithoutTheFlag)
{
    QTemporaryDir pasta;
    ServidorFixo srv;
    srv.corpo = kItens;
    Progresso prog;
    sim::ServicoTCM s({srv.endereco(), pasta.path() + QLatin1Char('/')}, &prog);

    // Without the flag and with no list saved before: nothing to read.
    EXPECT_THROW(s.CarregarItensRemuneratorio(QStringLiteral("057"), false, sim::EntidadeItens::Todas),
                 std::runtime_error);

    const struct
    {
        sim::EntidadeItens entidade;
        QStringList codigos;
    } casos[] = {
        {sim::EntidadeItens::Todas, {"1001", "2001", "1002"}},
        {sim::EntidadeItens::Prefeitura, {"1001", "1002"}},
        {sim::EntidadeItens::Camara, {"2001"}},
    };
    for (const auto& c : casos) {
        s.CarregarItensRemuneratorio(QStringLiteral("057"), true, c.entidade);
        QStringList lidos;
        for (s.cdsIR.first(); !s.cdsIR.eof(); s.cdsIR.next())
            lidos << s.cdsIR.fieldByName(QStringLiteral("codigo_item")).asString();
        EXPECT_EQ(lidos, c.codigos) << int(c.entidade);
        EXPECT_EQ(prog.textos.last(), QStringLiteral("Carregando Informações dos Itens Remuneratórios registro 3 de 3"));
    }
    EXPECT_TRUE(srv.linhasPedido.last().startsWith("GET /sim/1_0/itens_remuneratorios.xml?codigo_municipio=057 "));

    // Without the flag the service is still asked, but its answer is dropped.
    const int pedidos = srv.linhasPedido.size();
    srv.corpo = "<itens><item><codigo_item>1999</codigo_item></item></itens>";
    s.CarregarItensRemuneratorio(QStringLiteral("057"), false, sim::EntidadeItens::Todas);
    EXPECT_EQ(srv.linhasPedido.size(), pedidos + 1);
    EXPECT_EQ(s.cdsIR.recordCount(), 3);
    EXPECT_EQ(valor(s.cdsIR, 0, "cod_arq"), QStringLiteral("954"));
    EXPECT_EQ(valor(s.cdsIR, 0, "tipo_amparo"), QStringLiteral("2"));
    EXPECT_EQ(valor(s.cdsIR, 0, "numeto_amparo_legal"), QStringLiteral("123"));
    EXPECT_TRUE(s.cdsIR.fieldByName(QStringLiteral("cd_provento")).isNull());
}

TEST(ServicoTCM, FailuresSayWhatHappenedAndKeepWhatWasRead)
{
    QTemporaryDir pasta;
    ServidorFixo srv;
    sim::ServicoTCM s({srv.endereco(), pasta.path() + QLatin1Char('/')}, nullptr);
    srv.corpo = kAgentes;
    s.CarregarAgentesPublicos(QStringLiteral("057"), QStringLiteral("202401"));
    ASSERT_EQ(s.cdsAgentesPublicos.recordCount(), 2);

    // An HTTP error leaves the list as it was.
    srv.status = "500 Internal Server Error";
    try {
        s.CarregarAgentesPublicos(QStringLiteral("057"), QStringLiteral("202402"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("O serviço do Tribunal não respondeu")));
    }
    EXPECT_EQ(s.cdsAgentesPublicos.recordCount(), 2);

    // A document cut in the second record: the first stays and the message says so.
    srv.status = "200 OK";
    srv.corpo = kAgentes.left(kAgentes.indexOf("<nome_servidor>Maria"));
    try {
        s.CarregarAgentesPublicos(QStringLiteral("057"), QStringLiteral("202403"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains(QStringLiteral("ap.xml"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("1 registro(s) lido(s) antes do erro"))) << m.toStdString();
    }
    EXPECT_EQ(s.cdsAgentesPublicos.recordCount(), 1);

    // No address configured: nothing is asked.
    sim::ServicoTCM semEndereco({QString(), pasta.path() + QLatin1Char('/')}, nullptr);
    EXPECT_THROW(semEndereco.CarregarAgentesPublicos(QStringLiteral("057"), QStringLiteral("202401")),
                 std::runtime_error);
}

TEST(ServicoTCM, TheAddressComesFromTheInstallationsSettings)
{
    QTemporaryDir raiz;
    const QString r = raiz.path() + QLatin1Char('/');
    EXPECT_EQ(sim::enderecoServicoTCM(r), QString());
    QDir().mkpath(r + QStringLiteral("config"));
    QFile f(r + QStringLiteral("config/tcm.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[servico]\nendereco = http://tribunal.exemplo:8080/\n");
    f.close();
    EXPECT_EQ(sim::enderecoServicoTCM(r), QStringLiteral("http://tribunal.exemplo:8080/"));
    // A municipality code cannot add to the query.
    EXPECT_EQ(sim::urlItensRemuneratorios(QStringLiteral("http://h/"), QStringLiteral("057&x=1")),
              QStringLiteral("http://h/sim/1_0/itens_remuneratorios.xml?codigo_municipio=057%26x%3D1"));
}

} // namespace servicotcm_test
