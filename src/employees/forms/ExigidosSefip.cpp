#include "employees/forms/ExigidosSefip.h"

#include "platform/db/Db.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/RotulosCampos.h"

#include <QLabel>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace employees::forms {

void marcarExigidosSefip(registers::forms::TfrmCadastro& form, db::Transaction& tx, int fontePessoa)
{
    QSet<int> categorias;
    ds::Dataset* p = form.dataset(fontePessoa);
    if (p && p->isActive() && !p->isEmpty() && p->state() != ds::DatasetState::Insert) {
        const db::Value pessoa = p->fieldByName(QStringLiteral("MATRICULA")).value();
        if (!pessoa.isNull()) {
            db::Query q(tx, QStringLiteral("SELECT DISTINCT COALESCE(VF.CD_CATEGORIATRAB, V.CATEGORIA) FROM "
                                           "VINCULOS_FUNCIONARIO VF LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                           "WHERE VF.CD_FUNCIONA = :P"));
            q.bind(QStringLiteral("P"), pessoa);
            q.execute();
            while (q.next())
                if (!q.value(0).isNull())
                    categorias.insert(int(q.value(0).toInt()));
        }
    }
    const auto algumaEm = [&categorias](std::initializer_list<int> lista) {
        return std::any_of(lista.begin(), lista.end(), [&categorias](int c) { return categorias.contains(c); });
    };
    // As the worker record's rules ask: the PIS of every worker, the work card and its series of
    // categories 01, 03, 04, 06, 07 and 26, the birth date of categories 01 to 07, 12, 19 to 21 and 26.
    const struct { const char* campo; bool exigido; } campos[] = {
        {"PIS_PASEP", !categorias.isEmpty()},
        {"CTPS", algumaEm({1, 3, 4, 6, 7, 26})},
        {"SERIE_CTPS", algumaEm({1, 3, 4, 6, 7, 26})},
        {"DATANASC", algumaEm({1, 2, 3, 4, 5, 6, 7, 12, 19, 20, 21, 26})},
    };
    for (const auto& c : campos) {
        QWidget* controle = form.control(QString::fromLatin1(c.campo), fontePessoa);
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
        l->setToolTip(c.exigido ? QStringLiteral("Exigido pela SEFIP para a categoria de um vínculo deste funcionário.")
                                : QString());
    }
}

} // namespace employees::forms
