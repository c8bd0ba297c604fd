#pragma once
// Qt's own texts (the buttons of message boxes, the file, print and colour
// dialogs) in Brazilian Portuguese, from the Qt translations installed with
// the system.

class QCoreApplication;
class QTranslator;

namespace ui {

// The program's locale is Brazilian Portuguese whatever the machine's (a server with
// LANG=C.UTF-8 included): month and day names of the date pickers, dates and numbers that
// Qt's widgets and dialogs format themselves. Called at start, before any widget exists.
void adotarLocalBrasil();

// Installs Qt's Brazilian Portuguese translations on the application (the
// translator belongs to it); null when they are not installed (Qt's dialogs
// then speak English).
QTranslator* carregarTraducoesQt(QCoreApplication& aplicacao);

} // namespace ui
