/*
 * Links filter controls to the database and to the environment's services. A number typed for an
 * organ or sector is turned at once into the code the filter uses, a search hands back one trimmed
 * code or nothing, and messages go to the environment's window or to a box made on demand. Errors
 * raised while a number is looked up go to the caller's handler.
 */
#include "payroll/forms/FiltrosMovimento.h"

#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace payroll::forms {

PesquisaCodigo pesquisaDoAmbiente(const registers::forms::RegisterEnv& env, QWidget* dono)
{
    // The returned function keeps its own copy of `env`, so it may outlive the caller's; `dono` is
    // held as a bare pointer and must still exist when a search runs.
    return [env, dono](const QString& lista, const QString& coluna) -> std::optional<QString> {
        if (env.searchDialog) {
            const std::optional<db::Value> v = env.searchDialog(lista, coluna);
            if (!v || v->isNull())
                return std::nullopt;
            return v->toString().trimmed();
        }
        if (!env.pesquisa || !env.dm)
            return std::nullopt;
        TDmPesquisa::SearchList& l = env.pesquisa->list(lista);
        if (ui::AbrirPesquisa(l, nullptr, nullptr, dono, QString(), QString(), ui::PesquisaOpcoes::doConfig(*env.dm),
                              env.sqlEnv)
                == 1
            && l.dataset->isActive() && !l.dataset->isEmpty())
            return l.dataset->fieldByName(coluna).asString().trimmed();
        return std::nullopt;
    };
}

void ligarNumeros(const FuncaoGeral::DbCtx& ctx, QLineEdit* numeroOrgao, QLineEdit* orgao, QLineEdit* numeroSetor,
                  QLineEdit* setor, const ui::ExceptionHandler& erros)
{
    // An empty number skips the query and clears the code. The code field is the connection's
    // context object, so Qt drops the link when that field is destroyed.
    QObject::connect(numeroOrgao, &QLineEdit::textChanged, orgao, [ctx, orgao, erros](const QString& t) {
        ui::runGuarded(
            [&] {
                const db::Value v = t.trimmed().isEmpty()
                    ? db::Value()
                    : db::scalar(ctx.tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM ORGAO WHERE NUM_ORGAO = :N"),
                                 {{QStringLiteral("N"), FuncaoGeral::ParamTexto(t.trimmed(), 2)}});
                orgao->setText(v.isNull() ? QString() : v.toString());
            },
            erros);
    });
    QObject::connect(numeroSetor, &QLineEdit::textChanged, setor, [ctx, setor, erros](const QString& t) {
        ui::runGuarded([&] { setor->setText(data::codigoSetorPorNumero(ctx, t.trimmed())); }, erros);
    });
}

data::MessageSink& mensagensDe(const registers::forms::RegisterEnv& env, std::unique_ptr<ui::MessageBoxSink>& padrao,
                               QWidget* dono)
{
    if (env.context.messages)
        return *env.context.messages;
    // Built once and then reused, so a later call's `dono` has no effect while `padrao` holds a
    // box.
    if (!padrao)
        padrao = std::make_unique<ui::MessageBoxSink>(dono);
    return *padrao;
}

void ligarListaVinculos(db::Transaction& tx, QListWidget* lista, QComboBox* marcar)
{
    ui::ligarMarcarTodos(lista, marcar);
    ui::carregarVinculos(tx, lista);
}

} // namespace payroll::forms
