#include "leave/forms/ApoioFormularios.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/Dataset.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/ExceptionHook.h"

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

void reabrir(ds::Dataset& d, const QString& sql, const QString& param, const db::Value& valor)
{
    d.close();
    d.setSql(sql);
    d.setParam(param, valor);
    d.open();
    d.first();
}

} // namespace leave::forms
