#include "registers/forms/TfSetor.h"

#include "registers/EstruturaCadastros.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

namespace registers::forms {

TfSetor::TfSetor(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoSetorAntigo(), std::move(env), parent)
{
    if (auto* depto = qobject_cast<QLineEdit*>(control(QStringLiteral("CD_DEPTO"))))
        connect(depto, &QLineEdit::editingFinished, this, [this] {
            if (BTNSalvar->isEnabled())
                BTNSalvar->setFocus(Qt::TabFocusReason);
        });
}

void TfSetor::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        auto* box = qobject_cast<QAbstractButton*>(control(QStringLiteral("INF_TCM")));
        d->fieldByName(QStringLiteral("INF_TCM")).setAsString(box && box->isChecked() ? QStringLiteral("S")
                                                                                        : QStringLiteral("N"));
        auto* ativo = qobject_cast<QAbstractButton*>(control(QStringLiteral("ATIVO")));
        d->fieldByName(QStringLiteral("ATIVO")).setAsString(ativo && ativo->isChecked() ? QStringLiteral("S")
                                                                                         : QStringLiteral("N"));
        saveCurrent();
    });
}

} // namespace registers::forms
