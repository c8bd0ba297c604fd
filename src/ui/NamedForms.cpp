#include "ui/NamedForms.h"

namespace ui {

void NamedForms::registrar(const QString& classe, NamedForm form)
{
    m_forms.insert(classe, std::move(form));
}

bool NamedForms::contem(const QString& classe) const
{
    return m_forms.contains(classe);
}

std::optional<FormValues> NamedForms::abrir(const QString& classe, QWidget* parent, const FormValues& entrada) const
{
    const auto it = m_forms.constFind(classe);
    if (it == m_forms.constEnd() || !*it)
        throw FormularioIndisponivel(kMsgFormularioIndisponivel.toStdString());
    return (*it)(parent, entrada);
}

} // namespace ui
