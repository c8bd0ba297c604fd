#pragma once
// The event lists of the federal forms (the alimony events): "Adicionar" puts the code typed and
// the name shown beside it as a new row of the list; an empty code adds nothing.

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace federal::forms {

inline void adicionarEvento(const QLineEdit* codigo, const QLabel* nome, QTreeWidget* lista)
{
    const QString texto = codigo->text().trimmed();
    if (texto.isEmpty())
        return;
    auto* item = new QTreeWidgetItem(lista);
    item->setText(0, texto);
    item->setText(1, nome->text());
}

} // namespace federal::forms
