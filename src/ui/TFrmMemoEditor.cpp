/*
 * Shows a text in a modal window whose single memo fills it; mostrar builds the window, runs it
 * and destroys it before returning.
 */
#include "ui/TFrmMemoEditor.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace ui {

TFrmMemoEditor::TFrmMemoEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMemoEditor"));
    setWindowTitle(QStringLiteral("FrmMemoEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Men = new QPlainTextEdit(this);
    Men->setObjectName(QStringLiteral("Men"));
    layout->addWidget(Men);
    resize(480, 320);
}

void TFrmMemoEditor::mostrar(const QString& texto, const std::function<void(TFrmMemoEditor&)>& aoMostrar)
{
    // No owner: the caller's window may close under it; the window goes when it closes.
    const auto janela = std::make_unique<TFrmMemoEditor>();
    janela->Men->setPlainText(texto);
    janela->Men->setReadOnly(true);
    janela->setWindowModality(Qt::ApplicationModal);
    // Queued before exec() because exec() blocks: the zero timer fires once its event loop runs.
    // With the window as context, the call is dropped if the window is gone.
    if (aoMostrar)
        QTimer::singleShot(0, janela.get(), [w = janela.get(), aoMostrar] { aoMostrar(*w); });
    janela->exec();
}

} // namespace ui
