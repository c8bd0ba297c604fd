#include "employees/forms/CodigoDesligamento.h"

#include "platform/dataset/Dataset.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/TFArvore.h"

namespace employees::forms {

void ligarListaDesligamento(registers::forms::TfrmCadastro& form, int fonte)
{
    QWidget* edit = form.control(QStringLiteral("COD_DESLIG"), fonte);
    if (!edit)
        return;
    edit->setToolTip(QStringLiteral("F2: lista dos códigos de desligamento"));
    ui::aoPressionarF2(edit, [&form, fonte] {
        const ds::Dataset* d = form.dataset(fonte);
        if (!d || !d->isEditing())
            return;
        ui::ReceptorPorNome receptor(&form);
        ui::TFArvore::Contexto c;
        c.varvore = ui::codelists::kDesligamento;
        c.nomeform = form.description().nomeform;
        c.receptor = &receptor;
        c.dm = &form.dm();
        c.env = form.env().sqlEnv;
        ui::TFArvore::mostrar(c, &form);
    });
}

} // namespace employees::forms
