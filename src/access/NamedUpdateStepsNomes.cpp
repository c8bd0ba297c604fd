// The step that puts persons' names in Portuguese order in an older database: the
// collation UNICODE_PT_BR and, for each name column whose order is still the bare UTF8
// one (every accented capital after Z), a domain of its length with that collation as
// its type. Indexes on the column are rebuilt with the new order by the engine. The
// catalogue says at each login what is still to do, so a database restored from an
// older pack is put right too. A failure (another attachment holding the table, the
// engine without the collation) is rolled back, told and tried again at the next
// login: the program works the same, names only keep the old order.

#include "access/NamedUpdateSteps.h"

#include "data/OrdemBanco.h"
#include "data/TDm.h"

namespace acesso {

namespace {
namespace nomes_impl {

// The persons' name columns the listings, reports and searches order by.
constexpr std::pair<const char*, const char*> kColunas[] = {
    {"FUNCIONARIO", "NOME"}, {"DEPENDENTES", "NOME"}, {"AUTONOMOS", "NOME"}};

struct Coluna
{
    QString tabela;
    QString coluna;
    int tamanho = 0;
};

// The listed columns that are UTF8 texts of another collation; a table or column the
// database lacks, or of another type, is left alone.
std::vector<Coluna> pendentes(db::Transaction& tx)
{
    std::vector<Coluna> r;
    for (const auto& [tabela, coluna] : kColunas) {
        db::Query q(tx, QStringLiteral(
                            "SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_SET_ID, F.RDB$CHARACTER_LENGTH, "
                            "TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "LEFT JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                            "AND C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
                            "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"));
        q.bind(QStringLiteral("T"), QString::fromLatin1(tabela));
        q.bind(QStringLiteral("C"), QString::fromLatin1(coluna));
        q.execute();
        if (!q.next())
            continue;
        // 37: VARCHAR; 4: UTF8.
        if (q.value(0).toInt() != 37 || q.value(1).toInt() != 4 || q.value(3).toString() == data::kColacaoNomes)
            continue;
        // RDB$CHARACTER_LENGTH is a SMALLINT: it fits an int.
        r.push_back({QString::fromLatin1(tabela), QString::fromLatin1(coluna), static_cast<int>(q.value(2).toInt())});
    }
    return r;
}

bool existe(db::Transaction& tx, const QString& sql, const QString& nome)
{
    return !db::scalar(tx, sql, {{QStringLiteral("N"), nome}}).isNull();
}

} // namespace nomes_impl
} // namespace

QString msgNomesSemOrdemPortuguesa(const QString& detalhe)
{
    return QStringLiteral("Não foi possível pôr os nomes das pessoas em ordem alfabética portuguesa (letras "
                          "acentuadas junto das demais) nesta entrada: ")
        + detalhe
        + QStringLiteral("\rO sistema funciona normalmente, com os nomes acentuados listados depois do Z; a mudança "
                         "será tentada de novo na próxima entrada, de preferência sem outros usuários conectados.");
}

UpgradeOutcome NamedUpdateSteps::UPD_NOMES_ORDEM_PORTUGUES()
{
    using namespace nomes_impl;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        const std::vector<Coluna> colunas = pendentes(tx);
        if (colunas.empty())
            return UpgradeOutcome::Continue;
        if (!data::temColacaoNomes(tx))
            m_probes.runSchemaStatement(
                QStringLiteral("CREATE COLLATION %1 FOR UTF8 FROM UNICODE 'LOCALE=pt_BR'").arg(data::kColacaoNomes));
        for (const Coluna& c : colunas) {
            // A domain per length, as a new database has them (NOME_PESSOA_50 ...): the column keeps its size.
            const QString dominio = QStringLiteral("NOME_PESSOA_%1").arg(c.tamanho);
            if (!existe(tx, QStringLiteral("SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = :N"), dominio))
                m_probes.runSchemaStatement(QStringLiteral("CREATE DOMAIN %1 AS VARCHAR(%2) CHARACTER SET UTF8 COLLATE %3")
                                                .arg(dominio)
                                                .arg(c.tamanho)
                                                .arg(data::kColacaoNomes));
            m_probes.runSchemaStatement(
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(c.tabela, c.coluna, dominio));
        }
    } catch (const std::exception& e) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, msgNomesSemOrdemPortuguesa(QString::fromUtf8(e.what())));
    }
    return UpgradeOutcome::Continue;
}

} // namespace acesso
