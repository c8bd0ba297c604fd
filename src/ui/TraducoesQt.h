#pragma once
// Qt's own texts (the buttons of message boxes, the file, print and colour
// dialogs) in Brazilian Portuguese, from the Qt translations installed with
// the system.

class QCoreApplication;
class QTranslator;

namespace ui {

// Installs Qt's Brazilian Portuguese translations on the application (the
// translator belongs to it); null when they are not installed (Qt's dialogs
// then speak English).
QTranslator* carregarTraducoesQt(QCoreApplication& aplicacao);

} // namespace ui
