#include "ui/ValidarFormulario.h"

#include "platform/dataset/Dataset.h"

namespace ui {

bool ValidarFormulario(const ds::Dataset& dataset, data::MessageSink& mensagens, const QStringList& filledOnPost)
{
    if (!dataset.isActive())
        return true;   // a closed dataset is reported by the post itself
    static const QDate limite(1910, 1, 1);
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const ds::Field& f = dataset.field(i);
        if (f.isCalculated() || f.isReadOnly())
            continue;
        const QString label = QLatin1Char('"') + f.displayLabel() + QLatin1Char('"');
        if ((f.kind() == ds::FieldKind::Date || f.kind() == ds::FieldKind::Timestamp) && !f.isNull()
            && f.asDate() <= limite) {
            mensagens.show(data::kAttentionTitle, QStringLiteral("Campo ") + label + QStringLiteral(" com data inválida"),
                           data::MessageSink::Icon::Warning);
            return false;
        }
        if (f.isRequired() && (f.isNull() || f.asString().isEmpty())) {
            if (f.isNull() && filledOnPost.contains(f.name(), Qt::CaseInsensitive))
                continue;
            mensagens.show(data::kAttentionTitle, QStringLiteral("Preencha o campo ") + label,
                           data::MessageSink::Icon::Warning);
            return false;
        }
    }
    return true;
}

} // namespace ui
