#include "registers/forms/TFrmContasEntidade.h"

#include "data/AgenciaConta.h"
#include "data/ConvenioBanco.h"
#include "data/MessageSink.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"

namespace registers::forms {

TFrmContasEntidade::TFrmContasEntidade(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoContasEntidade(), std::move(env), parent)
{
}

void TFrmContasEntidade::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        // The bank's code with its three digits, however typed ("1" is "001"): the payment forms and
        // their account pickers find an account by that code, and the checks below read it so.
        ds::Field& banco = d->fieldByName(QStringLiteral("BANCO"));
        if (const QString tres = data::bancoTresDigitos(banco.asString()); tres != banco.asString())
            banco.setAsString(tres);
        // The agreement as the bank's remittance files take it, refused here rather than when a file is made.
        if (const QString recusa = data::recusaConvenio(d->fieldByName(QStringLiteral("BANCO")).asString(),
                                                        d->fieldByName(QStringLiteral("COD_CONV")).asString());
            !recusa.isEmpty()) {
            messages().show(data::kAttentionTitle, recusa, data::MessageSink::Icon::Warning);
            focusField(QStringLiteral("COD_CONV"));
            return;
        }
        // The branch with its check character where the bank's file carries one.
        if (const auto recusa = data::recusaAgencia(d->fieldByName(QStringLiteral("BANCO")).asString(),
                                                    d->fieldByName(QStringLiteral("AGENCIA")).asString(),
                                                    QStringLiteral("Agência"))) {
            messages().show(data::kAttentionTitle, *recusa, data::MessageSink::Icon::Warning);
            focusField(QStringLiteral("AGENCIA"));
            return;
        }
        saveCurrent();
    });
}

} // namespace registers::forms
