#include "payslips/forms/ApoioFiltrosContraCheque.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeral.h"
#include "data/TDmPesquisa.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QListWidget>

namespace payslips::forms {

QStringList itensMesContraCheque()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        l << mm + QStringLiteral(" - ") + FuncaoGeral::mes_extenso(mm);
    }
    return l;
}

void preencherTiposFolha(QComboBox* combo, const FuncaoGeral::DbCtx& c)
{
    combo->clear();
    for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
        combo->addItem(i.texto, i.valor);
}

void preencherVinculos(QListWidget* lista, db::Transaction& tx) { ui::carregarVinculos(tx, lista); }

std::optional<QString> pesquisarContraCheque(const registers::forms::RegisterEnv& env, QWidget* dono,
                                             const QString& lista, const QString& chave,
                                             const FuncaoGeral::SqlParams& privados)
{
    if (env.searchDialog) {
        const std::optional<db::Value> v = env.searchDialog(lista, chave);
        return v ? std::optional<QString>(v->toString().trimmed()) : std::nullopt;
    }
    if (!env.pesquisa || !env.pesquisa->hasList(lista))
        return std::nullopt;
    TDmPesquisa::SearchList& l = env.pesquisa->list(lista);
    for (const auto& [nome, v] : privados)
        l.dataset->setParam(nome, v);
    if (ui::AbrirPesquisa(l, nullptr, nullptr, dono, QString(), QString(), ui::PesquisaOpcoes::doConfig(*env.dm),
                          env.sqlEnv)
        != 1)
        return std::nullopt;
    ds::Dataset* escolhido = l.dataset;
    if (!escolhido || !escolhido->isActive() || escolhido->isEmpty())
        return std::nullopt;
    return escolhido->fieldByName(chave).asString().trimmed();
}

data::MessageSink& mensagensContraCheque(const registers::forms::RegisterEnv& env)
{
    if (env.context.messages)
        return *env.context.messages;
    if (env.sqlEnv.mensagens)
        return *env.sqlEnv.mensagens;
    static ui::MessageBoxSink caixas;
    return caixas;
}

} // namespace payslips::forms
