#include "leave/forms/ApoioFormularios.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/Dataset.h"
#include "registers/forms/TfrmCadastro.h"
#include "data/TDm.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <QLabel>
#include <QLineEdit>

namespace leave::forms {

void nomeVinculoAoDigitar(registers::forms::TfrmCadastro* form, const QString& field)
{
    auto* edit = qobject_cast<QLineEdit*>(form->control(field));
    QLabel* nome = form->nameLabel(field);
    if (!edit || !nome)
        return;
    TDm* dm = &form->dm();
    TDmAux* aux = form->env().aux;
    const FuncaoGeral::SqlEnv env = form->env().sqlEnv;
    // Bound to the label, so nothing runs once it is gone.
    QObject::connect(edit, &QLineEdit::textChanged, nome, [dm, aux, env, nome](const QString& texto) {
        QString text;
        ui::runGuarded([&] {
            const QString m = data::matriculaSete(texto.trimmed());
            if (!m.isEmpty() && m.size() <= 8)
                text = FuncaoGeral::MostrarVincFunc(FuncaoGeral::ContextoDe(*dm, aux, env), m);
        });
        nome->setText(text);
    });
}

Historico criarHistorico(registers::forms::TfrmCadastro* form, const QString& titulo, const QString& sql,
                         const QStringList& campos, const QStringList& titulos, std::function<void()> escolhido)
{
    Historico h;
    h.dataset = new ds::Dataset(form->dm().VADIravid, form);
    h.dataset->setSql(sql);
    h.dataset->setReadOnly(true);
    auto* fonte = new ui::DataSource(form);
    fonte->setDataset(h.dataset);
    h.grupo = new QGroupBox(titulo, form->dataArea());
    h.grupo->setObjectName(QStringLiteral("GBHistorico"));
    auto* layout = new QVBoxLayout(h.grupo);
    h.grid = new ui::DBGrid(fonte, h.grupo);
    h.grid->setObjectName(QStringLiteral("DBGridHistorico"));
    h.grid->setColumns(campos, titulos);
    layout->addWidget(h.grid);
    if (auto* area = qobject_cast<QVBoxLayout*>(form->dataArea()->layout()))
        area->addWidget(h.grupo, 1);
    QObject::connect(h.grid, &QAbstractItemView::clicked, form, [escolhido] { escolhido(); });
    QObject::connect(h.grid, &QAbstractItemView::activated, form, [escolhido] { escolhido(); });
    return h;
}

void reabrir(ds::Dataset& d, const QString& sql, const QString& param, const db::Value& valor)
{
    d.close();
    d.setSql(sql);
    d.setParam(param, valor);
    d.open();
    d.first();
}

} // namespace leave::forms
