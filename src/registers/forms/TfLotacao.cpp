#include "registers/forms/TfLotacao.h"

#include "registers/EstruturaCadastros.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

namespace registers::forms {

TfLotacao::TfLotacao(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoLotacaoAntiga(), std::move(env), parent)
{
    if (auto* setor = qobject_cast<QLineEdit*>(control(QStringLiteral("CD_SETOR"))))
        connect(setor, &QLineEdit::editingFinished, this, [this] {
            if (BTNSalvar->isEnabled())
                BTNSalvar->setFocus(Qt::TabFocusReason);
        });
}

void TfLotacao::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        auto* box = qobject_cast<QAbstractButton*>(control(QStringLiteral("INFTCM")));
        d->fieldByName(QStringLiteral("INFTCM")).setAsString(box && box->isChecked() ? QStringLiteral("S")
                                                                                       : QStringLiteral("N"));
        saveCurrent();
    });
}

} // namespace registers::forms
