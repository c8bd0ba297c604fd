#include "data/PassoPorVinculo.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/FuncaoGeralSql.h"
#include "platform/dataset/DatasetError.h"

#include <stdexcept>

namespace data {

PassoPorVinculo::PassoPorVinculo(db::Transaction& tx, const QString& nome)
    : m_tx(tx), m_marca(QStringLiteral("SAVEPOINT ") + nome), m_desfaz(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome),
      m_libera(QStringLiteral("RELEASE SAVEPOINT ") + nome)
{
    for (const QChar c : nome)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            throw std::invalid_argument("savepoint name must be a plain identifier");
}

bool PassoPorVinculo::executar(const QString& matricula, const std::function<void()>& passo)
{
    m_tx.execute(m_marca);
    try {
        passo();
    } catch (...) {
        return falhou(matricula, std::current_exception(), true);
    }
    m_tx.execute(m_libera);
    return true;
}

bool PassoPorVinculo::executarComando(const QString& matricula, const std::function<void()>& comando)
{
    try {
        comando();
    } catch (...) {
        return falhou(matricula, std::current_exception(), false);
    }
    return true;
}

bool PassoPorVinculo::falhou(const QString& matricula, std::exception_ptr e, bool desfazer)
{
    // The text is read before the undo: a foreign key's text is looked up in the transaction.
    const std::optional<QString> texto = textoDaFalha(e, m_tx);
    if (desfazer) {
        m_tx.execute(m_desfaz);
        m_tx.execute(m_libera);
    }
    if (!texto)
        std::rethrow_exception(e);
    m_falhas.push_back({matricula, *texto});
    return false;
}

QString PassoPorVinculo::resumo(const QString& prefixo) const
{
    QStringList linhas;
    for (const Falha& f : m_falhas)
        linhas << prefixo + f.matricula + QStringLiteral(": ") + f.texto;
    return linhas.join(QLatin1Char('\n'));
}

std::optional<QString> textoDaFalha(std::exception_ptr e, db::Transaction& tx)
{
    try {
        std::rethrow_exception(e);
    } catch (const Abort&) {
        return std::nullopt;
    } catch (const ds::Abort&) {
        return std::nullopt;
    } catch (...) {
    }
    ForeignKeyText fk;
    if (tx.isActive())
        fk = [&tx](const QString& name) { return FuncaoGeral::FKMessages(tx, name); };
    const AppExceptionDecision d = decideAppException(e, fk);
    if (!d.message)
        return std::nullopt;
    return d.message->text;
}

} // namespace data
