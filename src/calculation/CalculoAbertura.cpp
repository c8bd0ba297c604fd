#include "calculation/CalculoAbertura.h"

#include "calculation/MotorFolha.h"
#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/FuncaoGeralSql.h"
#include "data/PayRowStore.h"
#include "platform/dataset/DatasetError.h"

#include <exception>
#include <stdexcept>

namespace calculation {

namespace {

// The error of one bond, with the text the operator would have seen for it.
[[noreturn]] void falhaDoVinculo(const QString& matricula, db::Transaction& tx)
{
    const std::exception_ptr e = std::current_exception();
    data::ForeignKeyText fk;
    if (tx.isActive())
        fk = [&tx](const QString& nome) { return FuncaoGeral::FKMessages(tx, nome); };
    const data::AppExceptionDecision d = data::decideAppException(e, fk);
    if (!d.message)
        std::rethrow_exception(e);   // already shown, or silent
    const QString texto = QStringLiteral("Erro no cálculo da matrícula %1:\r\r%2").arg(matricula, d.message->text);
    std::throw_with_nested(std::runtime_error(texto.toStdString()));
}

} // namespace

void calcularVinculosAbertura(const CalculoAbertura& abertura, const std::vector<VinculoACalcular>& vinculos,
                              const std::function<bool(int, int)>& progresso)
{
    db::Transaction& tx = abertura.db.tx;
    const ConfiguracaoCalculo configuracao = lerConfiguracaoCalculo(tx);
    PayRowStore folha(tx);
    ResumoMensagens resumo;
    // Without the data modules: a run over the month's bonds does not reopen
    // the shared pay-row and bond datasets on each bond it computes.
    const FuncaoGeral::DbCtx db{tx, abertura.db.env, nullptr, nullptr};
    ContextoCalculo contexto{db, folha, configuracao, abertura.usuario, abertura.hoje, abertura.mensagens};
    contexto.resumo = &resumo;
    const std::unique_ptr<CalculoFolha> motor = EscolherCalculo(abertura.motores, contexto);

    const int total = int(vinculos.size());
    int n = 0;
    for (const VinculoACalcular& v : vinculos) {
        ++n;
        if (progresso && !progresso(n, total))
            throw data::Abort();
        try {
            motor->Calcula(abertura.ano, abertura.mes, QString::number(v.cdFunciona), v.matricula,
                           v.cdNivSal.isNull() ? QString() : v.cdNivSal.toString(), QString::number(v.cdCargo),
                           QStringLiteral("N"), StringTipoDecimo(QString(v.tipoDecimo)));
        } catch (const data::Abort&) {
            throw;
        } catch (const ds::Abort&) {
            throw;
        } catch (...) {
            falhaDoVinculo(v.matricula, tx);
        }
    }
    resumo.mostrar(abertura.mensagens);
}

} // namespace calculation
