#include "data/ArquivosGerados.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {
namespace arquivos_gerados_impl {

// Size and SHA-256 of a file as it is now; nullopt when it cannot be read.
std::optional<std::pair<qint64, QByteArray>> resumo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return std::nullopt;
    return std::make_pair(f.size(), h.result().toHex());
}

// ORIGEM's width.
constexpr int kTamanhoOrigem = 60;

QString quando(const db::Value& v)
{
    return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace arquivos_gerados_impl
} // namespace

QStringList conferirArquivosGerados(db::Transaction& tx, const QStringList& alvos)
{
    using namespace arquivos_gerados_impl;
    QStringList r;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 TAMANHO, RESUMO, DATA_HORA FROM ARQUIVOS_GERADOS "
                                   "WHERE ARQUIVO = :A ORDER BY CODIGO DESC"));
    for (const QString& alvo : alvos) {
        q.bind(QStringLiteral("A"), alvo);
        q.execute();
        const bool temLinha = q.next();
        const qint64 tamanho = temLinha ? q.value(0).toInt() : 0;
        const QByteArray registrado = temLinha ? q.value(1).toString().trimmed().toLatin1() : QByteArray();
        const QString data = temLinha ? quando(q.value(2)) : QString();
        q.close();
        const bool existe = QFileInfo(alvo).isFile();
        if (temLinha && !existe) {
            r << QStringLiteral("O arquivo \"%1\", registrado no histórico pela geração de %2, não está na pasta: "
                                "aquela geração foi interrompida antes de gravá-lo, ou ele foi movido ou apagado depois.")
                     .arg(alvo, data);
        } else if (temLinha) {
            const auto atual = resumo(alvo);
            if (!atual || atual->first != tamanho || atual->second != registrado)
                r << QStringLiteral("O arquivo \"%1\" não é o que a geração de %2 registrou no histórico: aquela "
                                    "geração foi interrompida antes de gravá-lo, ou ele foi alterado depois.")
                         .arg(alvo, data);
        } else if (existe) {
            r << QStringLiteral("O arquivo \"%1\" já existia e não consta do histórico de arquivos gerados.").arg(alvo);
        }
    }
    return r;
}

void registrarArquivosGerados(db::Transaction& tx, const std::vector<textfile::WrittenFile>& arquivos,
                              const QString& origem)
{
    if (arquivos.empty())
        return;
    const QDateTime agora = QDateTime::currentDateTime();
    // A run that declares nothing of its own writes the columns every database has.
    db::Query ins(tx, origem.isEmpty()
                          ? QStringLiteral("INSERT INTO ARQUIVOS_GERADOS (CODIGO, ARQUIVO, TAMANHO, RESUMO, DATA_HORA) "
                                           "VALUES (NEXT VALUE FOR GEN_ARQUIVOS_GERADOS_ID, :A, :T, :R, :D)")
                          : QStringLiteral("INSERT INTO ARQUIVOS_GERADOS (CODIGO, ARQUIVO, TAMANHO, RESUMO, DATA_HORA, "
                                           "ORIGEM) VALUES (NEXT VALUE FOR GEN_ARQUIVOS_GERADOS_ID, :A, :T, :R, :D, :O)"));
    for (const textfile::WrittenFile& a : arquivos) {
        ins.bind(QStringLiteral("A"), a.target)
            .bind(QStringLiteral("T"), std::int64_t(a.bytes))
            .bind(QStringLiteral("R"), QString::fromLatin1(a.sha256))
            .bind(QStringLiteral("D"), agora);
        if (!origem.isEmpty())
            ins.bind(QStringLiteral("O"), origem.left(arquivos_gerados_impl::kTamanhoOrigem));
        ins.execute();
    }
}

std::optional<ArquivoGerado> ultimoArquivoGerado(db::Transaction& tx, const QString& origem)
{
    if (origem.isEmpty()
        || db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                         "'ARQUIVOS_GERADOS' AND RDB$FIELD_NAME = 'ORIGEM'"))
               .isNull())
        return std::nullopt;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ARQUIVO, DATA_HORA FROM ARQUIVOS_GERADOS WHERE ORIGEM = :O "
                                   "ORDER BY CODIGO DESC"));
    q.bind(QStringLiteral("O"), origem.left(arquivos_gerados_impl::kTamanhoOrigem));
    q.execute();
    if (!q.next())
        return std::nullopt;
    return ArquivoGerado{q.value(0).toString(), q.value(1).toDateTime()};
}

QStringList gravarComHistorico(textfile::Output& saida, db::Transaction& tx, QStringList* avisos,
                               const std::function<void()>& confirmar, const QString& origem)
{
    // A run whose effects go to another database (a court's own) has no record of files there:
    // its commit still comes before the renames.
    const bool registra = !db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS "
                                                         "WHERE RDB$RELATION_NAME = 'ARQUIVOS_GERADOS'"))
                               .isNull();
    try {
        return saida.commit([&] {
            const std::vector<textfile::WrittenFile> arquivos = registra ? saida.written()
                                                                         : std::vector<textfile::WrittenFile>();
            if (avisos && registra) {
                QStringList alvos;
                for (const textfile::WrittenFile& a : arquivos)
                    alvos << a.target;
                *avisos << conferirArquivosGerados(tx, alvos);
            }
            registrarArquivosGerados(tx, arquivos, origem);
            if (confirmar)
                confirmar();
            else
                tx.commitRetaining();
        });
    } catch (const textfile::PlacementError& e) {
        throw textfile::PlacementError(e.message()
                                       + QStringLiteral("\rA geração já está registrada no histórico, sem este arquivo: "
                                                        "gere-o de novo."));
    }
}

} // namespace data
