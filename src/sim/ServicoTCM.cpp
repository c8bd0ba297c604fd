#include "ServicoTCM.h"

#include "CriticaSIM.h"

#include "platform/system/IniFile.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <stdexcept>
#include <vector>

namespace sim {

namespace servico_tcm {

const QByteArray kUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/39.0.2171.71 Safari/537.36");

struct CampoAgente
{
    const char* nome;
    int largura;
};

// The agents' fields in the order the download fills them.
const CampoAgente kCamposAgentes[] = {
    {"codigo_municipio", 3},
    {"exercicio_orcamento", 6},
    {"codigo_orgao", 2},
    {"codigo_unidade", 2},
    {"cpf_servidor", 11},
    {"codigo_ingresso", 1},
    {"codigo_vinculo", 1},
    {"numero_expediente_nomeacao", 10},
    {"codigo_expediente", 1},
    {"data_expediente", 20},
    {"codigo_amparo_legal", 1},
    {"numero_amparo_legal", 10},
    {"data_amparo_legal", 20},
    {"data_publicacao_amparo_legal", 20},
    {"data_posse", 20},
    {"numero_matricula", 10},
    {"situacao_funcional", 1},
    {"codigo_regime_juridico", 1},
    {"codigo_regime_previdencia", 1},
    {"codigo_ocupacao_cbo", 6},
    {"tipo_cargo", 2},
    {"valor_carga_horaria", 2},
    {"numero_dependentes", 2},
    {"data_referencia_agente_publico", 6},
    {"nome_servidor", 60},
    {"tipo_programa_social", 1},
    {"codigo_programa_social", 11},
};

// The items' text fields: the dataset's field and the element it is read from (none for cod_arq,
// which is always "954").
struct CampoItem
{
    const char* nome;
    int largura;
    const char* elemento;
};

const CampoItem kCamposItens[] = {
    {"cod_arq", 3, nullptr},
    {"codigo_municipio", 3, "codigo_municipio"},
    {"codigo_item", 4, "codigo_item"},
    {"tipo_item", 1, "tipo_item"},
    {"tipo_amparo", 1, "codigo_amparo_legal"},
    {"descricao_item", 60, "descricao_item"},
    {"numeto_amparo_legal", 10, "numeto_amparo_legal"},
    {"data_amparo_legal", 20, "data_amparo_legal"},
    {"data_publicacao", 20, "data_publicacao"},
    {"numero_decreto", 10, "numero_decreto"},
    {"data_decreto", 20, "data_decreto"},
    {"data_publicacao_decreto", 20, "data_publicacao_decreto"},
    {"tipo_classificacao", 1, "tipo_classificacao"},
    {"st_extinto_ir", 20, "st_extinto_ir"},
    {"data_referencia", 6, "data_referencia"},
};

} // namespace servico_tcm

ListaTCM lerListaTCM(QIODevice& origem, const QString& nome)
{
    ListaTCM d;
    QXmlStreamReader xml(&origem);
    int nivel = 0;
    QHash<QString, QString> atual;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 2) {
                atual.clear();
            } else if (nivel == 3) {
                const QString elemento = xml.name().toString();
                const QString texto = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --nivel; // readElementText consumed the end element
                if (xml.hasError())
                    break;
                atual.insert(elemento, texto);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (nivel == 2)
                d.registros.push_back(atual);
            --nivel;
        }
    }
    if (xml.hasError())
        d.erro = QStringLiteral("Documento inválido em %1 (linha %2, coluna %3): %4")
                     .arg(nome)
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString());
    return d;
}

namespace servico_tcm {

// The records of a saved answer.
ListaTCM lerDocumento(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ListaTCM d;
        d.erro = QStringLiteral("Não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(caminho), f.errorString());
        return d;
    }
    return lerListaTCM(f, QFileInfo(caminho).fileName());
}

void salvar(const QString& caminho, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    sys::PrivateSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || !sys::makePrivate(f) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(caminho), f.errorString()).toStdString());
}

void falharComRegistros(const QString& erro, int carregados)
{
    throw std::runtime_error(
        QStringLiteral("%1\n%2 registro(s) lido(s) antes do erro ficaram na lista.").arg(erro).arg(carregados).toStdString());
}

} // namespace servico_tcm


QString enderecoServicoTCM(const QString& raiz)
{
    sys::IniFile ini(raiz + QStringLiteral("config/tcm.ini"));
    if (!ini.load())
        return {};
    return ini.value(QStringLiteral("servico"), QStringLiteral("endereco"), QString()).trimmed();
}

namespace servico_tcm {

// The service's address without its trailing '/', then `caminho`.
QString url(const QString& endereco, const char* caminho)
{
    QString base = endereco;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String(caminho);
}

// A value of the query, percent-encoded: it cannot add parameters.
QString valor(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

} // namespace servico_tcm

QString urlAgentesPublicos(const QString& endereco, const QString& municipio, const QString& competencia)
{
    using servico_tcm::valor;
    return servico_tcm::url(endereco, "/sim/1_0/agentes_publicos.xml?codigo_municipio=") + valor(municipio)
           + QStringLiteral("&exercicio_orcamento=") + valor(competencia.left(4)) + QStringLiteral("00")
           + QStringLiteral("&data_referencia_agente_publico=") + valor(competencia);
}

QString urlItensRemuneratorios(const QString& endereco, const QString& municipio)
{
    return servico_tcm::url(endereco, "/sim/1_0/itens_remuneratorios.xml?codigo_municipio=")
           + servico_tcm::valor(municipio);
}

ServicoTCM::ServicoTCM(Config config, ProgressoSIM* progresso)
    : m_config(std::move(config))
    , m_progresso(progresso)
{
    for (const servico_tcm::CampoAgente& c : servico_tcm::kCamposAgentes)
        cdsAgentesPublicos.addField(QString::fromLatin1(c.nome), QString::fromLatin1(c.nome), ds::FieldKind::Text,
                                    c.largura);
    for (const servico_tcm::CampoItem& c : servico_tcm::kCamposItens)
        cdsIR.addField(QString::fromLatin1(c.nome), QString::fromLatin1(c.nome), ds::FieldKind::Text, c.largura);
    cdsIR.addField(QStringLiteral("cd_provento"), QStringLiteral("cd_provento"), ds::FieldKind::Integer, 4);
    cdsIR.addField(QStringLiteral("descricao_provento"), QStringLiteral("descricao_provento"), ds::FieldKind::Text, 60);
    cdsAgentesPublicos.createDataset();
    cdsIR.createDataset();
}

QByteArray ServicoTCM::baixar(const QString& url)
{
    if (m_config.endereco.trimmed().isEmpty())
        throw std::runtime_error(kMsgServicoSemEndereco.toStdString());
    if (m_progresso)
        m_progresso->status(QStringLiteral("Aguardando ") + url);

    QNetworkAccessManager rede;
    QNetworkRequest pedido{QUrl(url)};
    pedido.setRawHeader(QByteArrayLiteral("User-Agent"), servico_tcm::kUserAgent);
    pedido.setTransferTimeout(m_config.esperaMs);
    QNetworkReply* resposta = rede.get(pedido);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!resposta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray corpo = resposta->readAll();
    const auto erro = resposta->error();
    const QString texto = resposta->errorString();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete resposta;
    if (erro != QNetworkReply::NoError || (status != 0 && status != 200))
        throw std::runtime_error(
            QStringLiteral("O serviço do Tribunal não respondeu como esperado (%1): %2").arg(url, texto).toStdString());
    return corpo;
}

void ServicoTCM::CarregarAgentesPublicos(const QString& municipio, const QString& competencia)
{
    const QString url = urlAgentesPublicos(m_config.endereco, municipio, competencia);
    const QString caminho = m_config.pastaTemp + QStringLiteral("ap.xml");
    servico_tcm::salvar(caminho, baixar(url));

    const ListaTCM doc = servico_tcm::lerDocumento(caminho);
    cdsAgentesPublicos.emptyDataset();
    const int total = int(doc.registros.size());
    for (int i = 0; i < total; ++i) {
        const auto& r = doc.registros[std::size_t(i)];
        cdsAgentesPublicos.append();
        for (const servico_tcm::CampoAgente& c : servico_tcm::kCamposAgentes) {
            const QString nome = QString::fromLatin1(c.nome);
            cdsAgentesPublicos.fieldByName(nome).setAsString(r.value(nome).left(c.largura));
        }
        cdsAgentesPublicos.post();
        if (m_progresso) {
            m_progresso->status(QStringLiteral("Carregando Informações dos Agentes Públicos registro %1 de %2")
                                    .arg(i + 1)
                                    .arg(total));
            m_progresso->posicao(i, total - 1);
        }
    }
    if (!doc.erro.isEmpty())
        servico_tcm::falharComRegistros(doc.erro, total);
}

void ServicoTCM::CarregarItensRemuneratorio(const QString& municipio, bool baixarLista, EntidadeItens entidade)
{
    const QString url = urlItensRemuneratorios(m_config.endereco, municipio);
    const QString caminho = m_config.pastaTemp + QStringLiteral("ir.xml");
    // The service is asked in every case; without the flag its answer is dropped.
    const QByteArray corpo = baixar(url);
    if (baixarLista)
        servico_tcm::salvar(caminho, corpo);
    else if (!QFileInfo::exists(caminho))
        throw std::runtime_error(
            QStringLiteral("A lista de itens remuneratórios ainda não foi baixada (%1 não existe).")
                .arg(QDir::toNativeSeparators(caminho))
                .toStdString());

    const ListaTCM doc = servico_tcm::lerDocumento(caminho);
    cdsIR.emptyDataset();
    const int total = int(doc.registros.size());
    int mantidos = 0;
    for (int i = 0; i < total; ++i) {
        const auto& r = doc.registros[std::size_t(i)];
        const QString codigo = r.value(QStringLiteral("codigo_item"));
        const bool fora = (entidade == EntidadeItens::Prefeitura && !codigo.startsWith(QLatin1Char('1')))
                          || (entidade == EntidadeItens::Camara && !codigo.startsWith(QLatin1Char('2')));
        if (!fora) {
            cdsIR.append();
            for (const servico_tcm::CampoItem& c : servico_tcm::kCamposItens) {
                const QString valor =
                    c.elemento ? r.value(QString::fromLatin1(c.elemento)) : QStringLiteral("954");
                cdsIR.fieldByName(QString::fromLatin1(c.nome)).setAsString(valor.left(c.largura));
            }
            cdsIR.post();
            ++mantidos;
        }
        if (m_progresso) {
            m_progresso->status(QStringLiteral("Carregando Informações dos Itens Remuneratórios registro %1 de %2")
                                    .arg(i + 1)
                                    .arg(total));
            m_progresso->posicao(i, total - 1);
        }
    }
    if (!doc.erro.isEmpty())
        servico_tcm::falharComRegistros(doc.erro, mantidos);
}

} // namespace sim
