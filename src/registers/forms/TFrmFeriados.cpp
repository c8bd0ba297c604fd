#include "registers/forms/TFrmFeriados.h"

#include "registers/EstruturaCadastros.h"

#include <QLineEdit>
#include <QPushButton>

namespace registers::forms {

TFrmFeriados::TFrmFeriados(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoFeriados(), std::move(env), parent)
{
    // Two digits of the day move on to the month, two of the month to the year, four of the year to "&Salvar".
    const struct
    {
        const char* field;
        int length;
        const char* next;
    } steps[] = {{"DIA", 2, "MES"}, {"MES", 2, "ANO"}, {"ANO", 4, nullptr}};
    for (const auto& s : steps) {
        auto* e = qobject_cast<QLineEdit*>(control(QString::fromLatin1(s.field)));
        if (!e)
            continue;
        const int length = s.length;
        const QString next = s.next ? QString::fromLatin1(s.next) : QString();
        connect(e, &QLineEdit::textEdited, this, [this, e, length, next](const QString& text) {
            if (text.size() < length)
                return;
            emit e->editingFinished();
            if (next.isEmpty())
                BTNSalvar->setFocus(Qt::TabFocusReason);
            else
                focusField(next);
        });
    }
}

} // namespace registers::forms
