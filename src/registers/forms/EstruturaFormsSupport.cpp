#include "registers/forms/EstruturaFormsSupport.h"

#include "ui/FuncaoGeralTela.h"

#include "platform/dataset/Field.h"
#include "registers/EstruturaRegras.h"
#include "ui/ExceptionHook.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace registers::forms {

void completarAoSair(TfrmCadastro* form, const QString& field, int width, int source)
{
    auto* edit = qobject_cast<QLineEdit*>(form->control(field, source));
    if (!edit)
        return;
    // Connected after the edit's own handler, so the typed text is in the field already.
    QObject::connect(edit, &QLineEdit::editingFinished, form, [form, field, width, source] {
        ds::Dataset* d = form->dataset(source);
        if (!d || !d->isEditing())
            return;
        ui::runGuarded([&] {
            ds::Field& f = d->fieldByName(field);
            const QString padded = completarZeros(f.asString(), width);
            if (padded != f.asString())
                f.setAsString(padded);
        });
    });
}

EditExtra inserirEditAntes(TfrmCadastro* form, const QString& before, const QString& caption,
                           const QString& objectName, int maxLength, int source)
{
    EditExtra extra;
    QWidget* anchor = form->control(before, source);
    if (!anchor)
        return extra;
    // A code field's edit sits in a row holder; the form layout holds the holder.
    QWidget* row = anchor;
    auto* form_layout = qobject_cast<QFormLayout*>(row->parentWidget()->layout());
    if (!form_layout || form_layout->indexOf(row) < 0) {
        row = anchor->parentWidget();
        form_layout = qobject_cast<QFormLayout*>(row->parentWidget()->layout());
    }
    if (!form_layout)
        return extra;
    int index = -1;
    QFormLayout::ItemRole role;
    form_layout->getWidgetPosition(row, &index, &role);
    auto* holder = new QWidget(row->parentWidget());
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    extra.edit = new QLineEdit(holder);
    extra.edit->setObjectName(objectName);
    extra.edit->setMaxLength(maxLength);
    extra.edit->setMaximumWidth(110);
    extra.edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), extra.edit));
    extra.edit->setProperty("upperCase", QStringLiteral("false"));
    extra.nome = new QLabel(holder);
    extra.nome->setObjectName(QStringLiteral("L") + objectName);
    h->addWidget(extra.edit);
    h->addWidget(extra.nome, 1);
    form_layout->insertRow(index < 0 ? 0 : index, caption, holder);
    return extra;
}

void aoPressionarF2(QWidget* w, std::function<void()> action)
{
    ui::aoPressionarF2(w, std::move(action));
}

bool marcado(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isChecked();
}

db::Value valorCampo(ds::Dataset& d, const QString& field)
{
    const ds::Field& f = d.fieldByName(field);
    if (f.isNull() || f.asString().trimmed().isEmpty())
        return {};
    return f.value();
}

RequiredGuard::RequiredGuard(ds::Dataset& d, const QStringList& fields, bool required)
    : m_dataset(d)
{
    for (const QString& name : fields)
        if (ds::Field* f = d.findField(name)) {
            m_before.emplace_back(name, f->isRequired());
            f->setRequired(required);
        }
}

RequiredGuard::~RequiredGuard()
{
    for (const auto& [name, was] : m_before)
        if (ds::Field* f = m_dataset.findField(name))
            f->setRequired(was);
}

} // namespace registers::forms
