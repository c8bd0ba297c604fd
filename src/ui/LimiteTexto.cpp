#include "ui/LimiteTexto.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace ui {

void limitarTexto(QPlainTextEdit* memo, int maximo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        const QString texto = memo->toPlainText();
        if (texto.size() <= maximo)
            return;
        const int posicao = std::min(memo->textCursor().position(), maximo);
        memo->setPlainText(texto.left(maximo));
        QTextCursor c = memo->textCursor();
        c.setPosition(posicao);
        memo->setTextCursor(c);
    });
}

} // namespace ui
