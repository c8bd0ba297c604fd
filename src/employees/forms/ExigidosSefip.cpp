#include "employees/forms/ExigidosSefip.h"

#include "employees/CadastroFuncionario.h"
#include "platform/db/Db.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/RotulosCampos.h"

#include <QLabel>

namespace employees::forms {

void marcarExigidosSefip(registers::forms::TfrmCadastro& form, db::Transaction& tx, int fontePessoa)
{
    ds::Dataset* p = form.dataset(fontePessoa);
    if (!p || !p->isActive())
        return;
    // The person shown by the bonds' categories; a new person (and an empty form, where the next
    // person is a new one) by the bond types reported to SEFIP, as the save checks them.
    std::optional<std::int64_t> pessoa;
    if (!p->isEmpty() && p->state() != ds::DatasetState::Insert)
        if (const db::Value v = p->fieldByName(QStringLiteral("MATRICULA")).value(); !v.isNull())
            pessoa = v.toInt();
    for (const ExigenciaSefip& c : ExigenciasSefip(tx, pessoa)) {
        QWidget* controle = form.control(c.coluna, fontePessoa);
        QLabel* l = controle ? ui::etiquetaDoControle(controle, &form) : nullptr;
        if (!l)
            continue;
        const QString texto = l->text().trimmed();
        if (c.exigido && !texto.endsWith(QLatin1Char('*'))) {
            l->setText(texto + QLatin1Char('*'));
            l->setProperty("zzMarcaSefip", true);
        } else if (!c.exigido && l->property("zzMarcaSefip").toBool()) {
            l->setText(texto.left(texto.size() - 1));
            l->setProperty("zzMarcaSefip", false);
        }
        l->setToolTip(c.exigido ? QStringLiteral("Exigido pela SEFIP para a categoria do vínculo deste funcionário.")
                                : QString());
    }
}

} // namespace employees::forms
