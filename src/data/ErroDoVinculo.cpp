#include "data/ErroDoVinculo.h"

#include "data/DbErrorMessages.h"
#include "data/FuncaoGeralSql.h"

#include <exception>
#include <stdexcept>

namespace data {

void relancarComMatricula(const QString& acao, const QString& matricula, db::Transaction& tx)
{
    const std::exception_ptr e = std::current_exception();
    ForeignKeyText fk;
    if (tx.isActive())
        fk = [&tx](const QString& nome) { return FuncaoGeral::FKMessages(tx, nome); };
    const AppExceptionDecision d = decideAppException(e, fk);
    if (!d.message)
        std::rethrow_exception(e);
    const QString texto = QStringLiteral("Erro no %1 da matrícula %2:\r\r%3").arg(acao, matricula, d.message->text);
    std::throw_with_nested(std::runtime_error(texto.toStdString()));
}

} // namespace data
