#include "data/LeituraSagresPB.h"

#include "platform/db/Identifier.h"

#include <QHash>

namespace data::sagrespb {

namespace {
namespace leitura_impl {

// RDB$RELATIONS.RDB$RELATION_TYPE
constexpr int kTabelaComum = 0;
constexpr int kVisao = 1;
constexpr int kExterna = 2;
constexpr int kTemporariaPreserva = 4;
constexpr int kTemporariaApaga = 5;
// RDB$FIELDS.RDB$FIELD_TYPE of a blob
constexpr int kBlob = 261;
// RDB$DEPENDENCIES: what a domain's check (4) or a computed field (3) uses
constexpr int kDependeVisao = 1;
constexpr int kDependeProcedimento = 5;
constexpr int kDependeFuncao = 15;
constexpr int kDependePacote = 18;
constexpr int kDependeCorpoPacote = 19;

struct Coluna
{
    bool calculada = false;
    int tipo = 0;
    QString dominio;
    QString usa;      // the first routine or view its domain's check uses
    int usaTipo = 0;
};

struct Tabela
{
    int tipo = kTabelaComum;
    bool visao = false;
    bool externa = false;
    QHash<QString, Coluna> colunas;
};

QString nomeDoCatalogo(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QString oQueUsa(int tipo, const QString& nome)
{
    const QString q = db::quoteIdentifier(nome);
    switch (tipo) {
    case kDependeVisao: return QStringLiteral("a visão %1").arg(q);
    case kDependeProcedimento: return QStringLiteral("o procedimento %1").arg(q);
    case kDependeFuncao: return QStringLiteral("a função %1").arg(q);
    default: return QStringLiteral("o pacote %1").arg(q);
    }
}

QString motivoDaTabela(const char* nome, const Tabela& t)
{
    const QString n = QString::fromLatin1(nome);
    if (t.visao || t.tipo == kVisao)
        return QStringLiteral("a tabela %1 é uma visão").arg(n);
    if (t.externa || t.tipo == kExterna)
        return QStringLiteral("a tabela %1 é uma tabela externa").arg(n);
    if (t.tipo == kTemporariaPreserva || t.tipo == kTemporariaApaga)
        return QStringLiteral("a tabela %1 é uma tabela temporária global").arg(n);
    if (t.tipo != kTabelaComum)
        return QStringLiteral("a tabela %1 não é uma tabela comum").arg(n);
    return QString();
}

QString motivoDaColuna(const char* tabela, const char* nome, const Coluna& c)
{
    const QString n = QString::fromLatin1(tabela) + u'.' + QString::fromLatin1(nome);
    if (c.calculada)
        return QStringLiteral("a coluna %1 é calculada").arg(n);
    if (c.tipo == kBlob)
        return QStringLiteral("a coluna %1 é um BLOB").arg(n);
    if (!c.usa.isEmpty())
        return QStringLiteral("a coluna %1 é do domínio %2, cuja verificação usa %3")
            .arg(n, db::quoteIdentifier(c.dominio), oQueUsa(c.usaTipo, c.usa));
    return QString();
}

QString textoDaRecusa(const QString& arquivo, const QStringList& motivos)
{
    return QStringLiteral("A Base do Sagres %1 não foi lida: %2. Lê-la executaria neste programa código do próprio "
                          "arquivo; da base do tribunal o programa só lê colunas gravadas de tabelas comuns. Nenhum dado "
                          "dela foi lido e nada foi gravado.")
        .arg(arquivo, motivos.join(QStringLiteral("; ")));
}

} // namespace leitura_impl
} // namespace

const std::vector<TabelaLida>& leiturasSagresPB()
{
    static const std::vector<TabelaLida> t = {
        {"CARGOS", {"CD_UGESTORA", "CD_CARGO", "DE_CARGO", "TP_CARGO", "TP_ESCOLARIDADE"}},
        {"CODIGO_VANTAGENSDESCONTOS", {"CD_UGESTORA", "TP_LANCAMENTO", "CD_VANTAGEMDESCONTO", "DE_NOMENCLATURA"}},
        {"SERVIDORES", {"CD_UGESTORA", "CD_CPF"}},
        {"MATRICULA", {"CD_UGESTORA", "CD_CPF", "CD_CARGO", "NU_MATRICULA"}},
        {"HISTORICOFUNCIONAL", {"CD_UGESTORA", "CD_CPF", "NU_MATRICULA", "CD_CARGO", "DT_MOVIMENTO", "DT_MESANOREFERENCIA"}},
        {"CODIGOAGRUPAMENTOFOLHAPAGAMENTO", {"CD_UGESTORA", "CD_AGRUPAMENTOFOLHA"}},
        {"UNIDADEORCAMENTARIA", {"CD_UNIDORCAMENTARIA", "DE_UNIDORCAMENTARIA"}},
    };
    return t;
}

BaseSagresRecusada::BaseSagresRecusada(QString arquivo, QStringList motivos)
    : std::runtime_error(leitura_impl::textoDaRecusa(arquivo, motivos).toStdString()),
      m_arquivo(std::move(arquivo)),
      m_motivos(std::move(motivos))
{
}

QString BaseSagresRecusada::message() const { return leitura_impl::textoDaRecusa(m_arquivo, m_motivos); }

QStringList codigoNaLeituraSagresPB(db::Transaction& tx)
{
    using namespace leitura_impl;
    const std::vector<TabelaLida>& lidas = leiturasSagresPB();
    // The tables as parameters: nothing but the program's own names in the text.
    QString lista;
    std::vector<std::pair<QString, db::Value>> params;
    for (std::size_t i = 0; i < lidas.size(); ++i) {
        const QString p = QStringLiteral("T%1").arg(i);
        lista += (i ? QStringLiteral(", :") : QStringLiteral(":")) + p;
        params.emplace_back(p, db::Value(QString::fromLatin1(lidas[i].tabela)));
    }
    db::Query q(tx, QStringLiteral(
        "SELECT TRIM(R.RDB$RELATION_NAME), COALESCE(R.RDB$RELATION_TYPE, 0), "
        "CASE WHEN R.RDB$VIEW_BLR IS NULL THEN 0 ELSE 1 END, "
        "CASE WHEN R.RDB$EXTERNAL_FILE IS NULL THEN 0 ELSE 1 END, "
        "TRIM(RF.RDB$FIELD_NAME), CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END, F.RDB$FIELD_TYPE, "
        "TRIM(RF.RDB$FIELD_SOURCE), TRIM(D.RDB$DEPENDED_ON_NAME), D.RDB$DEPENDED_ON_TYPE "
        "FROM RDB$RELATIONS R "
        "LEFT JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
        "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$DEPENDENCIES D ON D.RDB$DEPENDENT_NAME = RF.RDB$FIELD_SOURCE "
        "AND D.RDB$DEPENDENT_TYPE IN (3, 4) AND D.RDB$DEPENDED_ON_TYPE IN (%1, %2, %3, %4, %5) "
        "WHERE R.RDB$RELATION_NAME IN (%6) "
        "ORDER BY 1, RF.RDB$FIELD_POSITION, 9")
        .arg(kDependeVisao).arg(kDependeProcedimento).arg(kDependeFuncao).arg(kDependePacote)
        .arg(kDependeCorpoPacote).arg(lista));
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    QHash<QString, Tabela> tabelas;
    while (q.next()) {
        Tabela& t = tabelas[nomeDoCatalogo(q.value(0))];
        t.tipo = int(q.value(1).toInt());
        t.visao = q.value(2).toInt() != 0;
        t.externa = q.value(3).toInt() != 0;
        const QString coluna = nomeDoCatalogo(q.value(4));
        if (coluna.isEmpty())
            continue;
        const bool nova = !t.colunas.contains(coluna);
        Coluna& c = t.colunas[coluna];
        if (nova) {
            c.calculada = q.value(5).toInt() != 0;
            c.tipo = q.value(6).isNull() ? 0 : int(q.value(6).toInt());
            c.dominio = nomeDoCatalogo(q.value(7));
        }
        if (c.usa.isEmpty() && !q.value(8).isNull()) {
            c.usa = nomeDoCatalogo(q.value(8));
            c.usaTipo = int(q.value(9).toInt());
        }
    }
    q.close();

    QStringList motivos;
    for (const TabelaLida& lida : lidas) {
        const auto t = tabelas.constFind(QString::fromLatin1(lida.tabela));
        if (t == tabelas.cend())
            continue;
        const QString daTabela = motivoDaTabela(lida.tabela, *t);
        if (!daTabela.isEmpty()) {
            motivos << daTabela;
            continue;
        }
        for (const char* coluna : lida.colunas) {
            const auto c = t->colunas.constFind(QString::fromLatin1(coluna));
            if (c == t->colunas.cend())
                continue;
            const QString daColuna = motivoDaColuna(lida.tabela, coluna, *c);
            if (!daColuna.isEmpty())
                motivos << daColuna;
        }
    }
    return motivos;
}

void verificarLeituraSagresPB(db::Transaction& tx)
{
    const QStringList motivos = codigoNaLeituraSagresPB(tx);
    if (!motivos.isEmpty())
        throw BaseSagresRecusada(tx.attachment().databaseName(), motivos);
}

} // namespace data::sagrespb
