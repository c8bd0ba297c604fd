#include "integration/TrocaFuncionarios.h"

#include "data/reports/UMalaDireta.h"
#include "platform/dataset/ClientDataset.h"

#include <QDir>
#include <QFileInfo>

namespace integration::troca {

namespace {

UMalaDireta::OpcoesCSV opcoesCsvTroca()
{
    UMalaDireta::OpcoesCSV o;
    o.formatoData = QStringLiteral("DD.MM.YYYY");
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    o.titulo = true;
    o.vlrExtenso = true;
    o.caixaExtenso = true;
    o.virgulaPorPonto = false;
    o.mensagem = false;
    return o;
}

} // namespace

void gerarCsvTabela(db::Transaction& tx, const QString& tabela, const QString& caminho, data::MessageSink& mensagens)
{
    // The table names are the program's own, never the operator's.
    db::Query q(tx, QStringLiteral("SELECT * FROM %1 ").arg(tabela));
    q.execute();
    UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
    UMalaDireta::GeraCSV(caminho, opcoesCsvTroca(), linhas, mensagens);
}

QStringList gerarCsvFuncionarios(ds::ClientDataset& lista, const QString& caminho, db::Transaction& tx,
                                 data::MessageSink& mensagens)
{
    QStringList falhas;
    try {
        UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDoDataset(lista);
        UMalaDireta::GeraCSV(caminho, opcoesCsvTroca(), linhas, mensagens);
    } catch (const UMalaDireta::ErroCSV&) {
        falhas << QFileInfo(caminho).fileName();
    }
    const QDir pasta = QFileInfo(caminho).absoluteDir();
    const std::pair<const char*, const char*> companheiros[] = {
        {"ORGAO", "ORGAOS.CSV"}, {"SETOR", "SETORES.CSV"}, {"CARGOS", "CARGOS.CSV"}, {"LOTACAO", "LOTACOES.CSV"}};
    for (const auto& [tabela, nome] : companheiros) {
        try {
            gerarCsvTabela(tx, QString::fromLatin1(tabela), pasta.filePath(QString::fromLatin1(nome)), mensagens);
        } catch (const UMalaDireta::ErroCSV&) {
            falhas << QString::fromLatin1(nome);
        }
    }
    return falhas;
}

} // namespace integration::troca
