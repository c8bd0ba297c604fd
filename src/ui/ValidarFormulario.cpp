#include "ui/ValidarFormulario.h"

#include "platform/dataset/Dataset.h"

namespace ui {

QString MensagemCamposObrigatorios(const QStringList& rotulos)
{
    QStringList entre;
    for (const QString& r : rotulos)
        entre << QLatin1Char('"') + r + QLatin1Char('"');
    if (entre.size() == 1)
        return QStringLiteral("Preencha o campo ") + entre.constFirst();
    const QString ultimo = entre.takeLast();
    return QStringLiteral("Preencha os campos ") + entre.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

bool ValidarFormulario(const ds::Dataset& dataset, data::MessageSink& mensagens, const QStringList& filledOnPost,
                       const RotuloDoCampo& rotulo, QString* campoEmFalta)
{
    if (!dataset.isActive())
        return true;   // a closed dataset is reported by the post itself
    auto rotuloDe = [&rotulo](const ds::Field& f) {
        const QString r = rotulo ? rotulo(f) : QString();
        return r.isEmpty() ? f.displayLabel() : r;
    };
    static const QDate limite(1910, 1, 1);
    QStringList faltando;
    QString primeiro;
    const ds::Field* dataRuim = nullptr;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const ds::Field& f = dataset.field(i);
        if (f.isCalculated() || f.isReadOnly())
            continue;
        if (f.isRequired() && (f.isNull() || f.asString().isEmpty())) {
            if (f.isNull() && filledOnPost.contains(f.name(), Qt::CaseInsensitive))
                continue;
            if (faltando.isEmpty())
                primeiro = f.name();
            faltando << rotuloDe(f);
        } else if (!dataRuim && (f.kind() == ds::FieldKind::Date || f.kind() == ds::FieldKind::Timestamp)
                   && !f.isNull() && f.asDate() <= limite) {
            dataRuim = &f;
        }
    }
    if (!faltando.isEmpty()) {
        mensagens.show(data::kAttentionTitle, MensagemCamposObrigatorios(faltando), data::MessageSink::Icon::Warning);
    } else if (dataRuim) {
        primeiro = dataRuim->name();
        mensagens.show(data::kAttentionTitle,
                       QStringLiteral("Campo \"") + rotuloDe(*dataRuim) + QStringLiteral("\" com data inválida"),
                       data::MessageSink::Icon::Warning);
    } else {
        return true;
    }
    if (campoEmFalta)
        *campoEmFalta = primeiro;
    return false;
}

} // namespace ui
