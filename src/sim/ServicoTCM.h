#pragma once
// The audit court's web service: the public agents and the remuneration items the court holds
// for a municipality, downloaded into two in-memory datasets. No command reads them yet; the
// routines are reached by name only.
//
// The service is plain HTTP GET without authentication. Its address (scheme, host and port, such
// as "http://servico.exemplo:8080") is the setting `endereco` of section [servico] in
// config/tcm.ini under the installation root. Each answer is kept whole, as received, in the
// installation's temp/ folder ("ap.xml", "ir.xml"): the program's own folder is not writable.
// The document is read in the encoding it declares and its elements are looked up by name.

#include "platform/dataset/ClientDataset.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <vector>

namespace sim {

class ProgressoSIM;

inline const QString kMsgServicoSemEndereco =
    QStringLiteral("O endereço do serviço do Tribunal não está configurado ([servico] endereco em config/tcm.ini).");

// Which items of the court's list the entity keeps: the form's radio buttons "Prefeitura" (codes
// beginning with "1") and "Câmara" (codes beginning with "2"); neither keeps every item.
enum class EntidadeItens { Todas, Prefeitura, Camara };

// The records of one of the service's documents: the root's children, each a map of its
// children's names and texts, read in the encoding the document declares. A document cut short
// or malformed keeps the records completed before the fault; `erro` then says where (`nome` names
// the document).
struct ListaTCM
{
    std::vector<QHash<QString, QString>> registros;
    QString erro; // empty when the whole document was read
};
ListaTCM lerListaTCM(QIODevice& origem, const QString& nome);

// The address in config/tcm.ini under `raiz`; empty when the file or the key is missing.
QString enderecoServicoTCM(const QString& raiz);

// The query of each list, from the service's address (without a trailing '/').
QString urlAgentesPublicos(const QString& endereco, const QString& municipio, const QString& competencia);
QString urlItensRemuneratorios(const QString& endereco, const QString& municipio);

class ServicoTCM
{
public:
    struct Config
    {
        QString endereco;     // the service's address; empty: every download is refused
        QString pastaTemp;    // where "ap.xml" and "ir.xml" are kept (with a trailing '/')
        int esperaMs = 60000; // how long a request may take
    };

    ServicoTCM(Config config, ProgressoSIM* progresso);

    // One row per public agent; every field text.
    ds::ClientDataset cdsAgentesPublicos;
    // One row per remuneration item; texts, `cd_provento` (whole number) and a computed text
    // `descricao_provento` that the download leaves empty.
    ds::ClientDataset cdsIR;

    // Downloads the agents of `municipio` in the competence "YYYYMM" into cdsAgentesPublicos.
    void CarregarAgentesPublicos(const QString& municipio, const QString& competencia);
    // Asks the service for the items of `municipio`; with `baixar` the answer replaces "ir.xml",
    // without it the answer is dropped and the "ir.xml" of an earlier call is read. Keeps only the
    // items of `entidade`.
    void CarregarItensRemuneratorio(const QString& municipio, bool baixar, EntidadeItens entidade);
    // The check against the service's lists: it checks nothing yet.
    void ValidaComAPI() {}

private:
    QByteArray baixar(const QString& url);

    Config m_config;
    ProgressoSIM* m_progresso;
};

} // namespace sim
