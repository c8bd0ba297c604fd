#include "registers/forms/TFrmSubEntidades.h"

#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "registers/EstruturaCadastros.h"

#include <QLineEdit>
#include <QTimer>

namespace registers::forms {

TFrmSubEntidades::TFrmSubEntidades(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoSubEntidades(), std::move(env), parent)
{
    auto* cnpj = qobject_cast<QLineEdit*>(control(QStringLiteral("CNPJ")));
    if (!cnpj)
        return;
    connect(cnpj, &QLineEdit::editingFinished, this, [this, cnpj] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        const QString valor = d->fieldByName(QStringLiteral("CNPJ")).asString().trimmed();
        if (valor.isEmpty() || FuncaoGeral::ValidaCNPJ(valor))
            return;
        messages().show(data::kAppTitle, QStringLiteral("CNPJ Inválido."), data::MessageSink::Icon::Warning);
        QTimer::singleShot(0, cnpj, [cnpj] { cnpj->setFocus(Qt::OtherFocusReason); });
    });
}

} // namespace registers::forms
