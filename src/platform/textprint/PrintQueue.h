#pragma once

// Text listings sent to a print queue of the system's spooler, as raw bytes: the
// printer gets the stream of rawStream() untouched (no driver, no filter).
//
//   QString error;
//   if (!textprint::printRaw(doc, &error))   // the queue and code page of config/impressao.ini
//       QMessageBox::warning(this, QStringLiteral("Atenção"), error);

#include "platform/textprint/TextDocument.h"

#include <QByteArray>
#include <QString>

namespace textprint {

// Whether a queue name can be handed to the spooler: not empty, at most 127
// characters, no blanks, control characters, "/", "\", "#", "?", quotes, and not
// starting with "-".
bool isValidQueueName(const QString& queue);

// Runs the spooler's client "lp -d QUEUE -o raw" (and "-t TITLE" with a title) found on
// the PATH, with an argument list (no shell) and `bytes` on its standard input. False
// with a Portuguese message when lp is not installed, the queue is not valid or not
// known, or lp fails (its own message is shown).
bool sendRaw(const QByteArray& bytes, const QString& queue, const QString& title, QString* error = nullptr);

struct PrintSettings;

// The document's stream, in the installation's code page, to the installation's queue
// (PrintSettings). False with a Portuguese message when no queue is set or sending fails.
bool printRaw(const TextDocument& doc, QString* error = nullptr);
// The same with settings already read.
bool printRaw(const TextDocument& doc, const PrintSettings& settings, QString* error = nullptr);

} // namespace textprint
