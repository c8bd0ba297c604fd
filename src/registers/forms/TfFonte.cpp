#include "registers/forms/TfFonte.h"

#include "data/MessageSink.h"
#include "registers/EstruturaCadastros.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace registers::forms {

namespace {
namespace fonte_impl {

RegisterDescription descricao(const QString& uf)
{
    RegisterDescription d = descricaoFonte();
    if (uf.trimmed().toUpper() == QLatin1String("PA"))
        for (auto& f : d.fields) {
            if (f.field == QLatin1String("FONTES_SAGRESPI"))
                f.caption = QStringLiteral(" Tipo fonte Econtas ");
            else if (f.field == QLatin1String("FUNDEB"))
                f.caption = QStringLiteral("Fundeb ?");
        }
    return d;
}

} // namespace fonte_impl
} // namespace

TfFonte::TfFonte(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(fonte_impl::descricao(env.uf), std::move(env), parent)
{
    if (auto* orgao = qobject_cast<QComboBox*>(control(QStringLiteral("ORGAO"))))
        connect(orgao, &QComboBox::activated, this, [this, orgao](int) {
            ds::Dataset* d = dataset(0);
            if (!d || !d->isEditing())
                return;
            run([&] {
                d->fieldByName(QStringLiteral("FUNDEB"))
                    .setAsString(orgao->currentText() == QLatin1String("FUNDEB") ? QStringLiteral("S")
                                                                                 : QStringLiteral("N"));
            });
        });
}

void TfFonte::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        auto* inf = qobject_cast<QAbstractButton*>(control(QStringLiteral("INF_SIOPE")));
        ds::Field& siope = d->fieldByName(QStringLiteral("FONTE_SIOPE"));
        if (!inf || !inf->isChecked()) {
            siope.clear();
            d->fieldByName(QStringLiteral("INF_SIOPE")).setAsString(QStringLiteral("N"));
        } else if (siope.asString().trimmed().isEmpty()) {
            messages().show(data::kAppTitle, QStringLiteral("Informe a Fonte SIOPE."), data::MessageSink::Icon::Warning);
            return;
        }
        saveCurrent();
    });
}

} // namespace registers::forms
