#include "app/FolhaVinculoApp.h"

#include "app/FormRegistry.h"
#include "app/Session.h"
#include "app/TfFolha.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaVinculo.h"

#include <QPointer>

namespace app {

void registrarFolhaVinculo(FormRegistry& registro, std::function<ui::FiltroBaseContext(const FormRequest&)> contexto)
{
    registro.registrarAcao(QString::fromLatin1(kAbridorFolhaVinculo), [contexto](const FormRequest& r) {
        r.sessao.codigoform = QString::fromLatin1(kCodigoFolhaVinculo);
        if (!r.principal.checarpermissoes(r.sessao.codigoform, QStringLiteral("LER")))
            return;
        QPointer<listings::reports::TFrmFiltroRptFolhaVinculo> form =
            new listings::reports::TFrmFiltroRptFolhaVinculo(contexto(r), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
        if (r.principal.manutencaoAberta())
            r.sessao.nomeform = kNomeformManutencao;
    });
}

} // namespace app
