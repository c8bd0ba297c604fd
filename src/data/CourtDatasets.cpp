#include "data/CourtDatasets.h"

#include "platform/dataset/Field.h"

namespace data {

void makeCourtDatasets(QObject* owner, db::Transaction& tx, const std::vector<CourtDatasetDef>& defs,
                       QHash<QString, ds::Dataset*>& out)
{
    for (const auto& def : defs) {
        const QString name = QString::fromLatin1(def.name);
        if (out.contains(name))
            continue;
        auto* d = new ds::Dataset(tx, owner);
        d->setObjectName(name);
        d->setSql(QString::fromLatin1(def.sql));
        if (def.table) {
            d->setUpdateTable(QString::fromLatin1(def.table), {QStringLiteral("CODIGO")});
            if (def.generator)
                d->setGenerator(QStringLiteral("CODIGO"), QString::fromLatin1(def.generator));
        } else {
            d->setReadOnly(true);
        }
        if (def.required) {
            const QStringList required = QString::fromLatin1(def.required).split(QLatin1Char(','));
            d->hooks.afterOpen = [required](ds::Dataset& s) {
                for (const QString& r : required)
                    if (ds::Field* f = s.findField(r))
                        f->setRequired(true);
            };
        }
        out.insert(name, d);
    }
}

} // namespace data
