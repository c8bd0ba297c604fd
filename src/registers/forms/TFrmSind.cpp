#include "registers/forms/TFrmSind.h"

#include "data/TDm.h"
#include "registers/EstruturaCadastros.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

namespace registers::forms {

TFrmSind::TFrmSind(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoSindicato(), std::move(env), parent)
{
}

void TFrmSind::Exibedados()
{
    refreshNames(0);
}

void TFrmSind::BTNLocalizarClick()
{
    ds::Dataset* d = dataset(0);
    if (!d || d->isEditing())
        return;
    run([&] {
        ui::FormSearchContext ctx;
        ctx.dm = &dm();
        ctx.env = env().sqlEnv;
        ctx.nomeform = QStringLiteral("FRMSIND");
        ctx.tabSearch = QStringLiteral("TBLSIND");
        ui::WidgetWriteBackTarget alvo(this, &dm(), env().sqlEnv);
        alvo.registerRoutine(QStringLiteral("Exibedados"), [this](const db::Value&) { Exibedados(); });
        ui::TFormSearch dialogo(ctx, &alvo, this, this);
        dialogo.setWindowTitle(QStringLiteral("Formulário de Busca - Selecione o Sindicato"));
        if (aoPesquisar)
            aoPesquisar(dialogo);
        else
            dialogo.exec();
    });
}

} // namespace registers::forms
