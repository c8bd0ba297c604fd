#pragma once

// The installation's settings of text listings, in config/impressao.ini under the
// installation root:
//
//   [matricial]
//   fila=MATRICIAL        the print queue of the dot-matrix printer (empty: none)
//   pagina_codigo=850     the printer's character table: 850 (when missing), 1252 or ASCII
//
// Read afresh at each use, so a change takes effect without restarting the program.

#include "platform/textprint/TextDocument.h"

#include <QString>

#include <optional>

namespace textprint {

struct PrintSettings
{
    QString queue;
    CodePage codePage = CodePage::Cp850;

    // The file below an installation root.
    static QString filePath(const QString& installationRoot);
    // The settings of the installation (sys::installationRoot() when none is given);
    // the defaults when the file or a key is missing. Throws std::runtime_error with a
    // Portuguese message when the file cannot be read or a value is not one it takes.
    static PrintSettings load(const QString& installationRoot = QString());
};

// The code page a setting names ("850", "1252", "ASCII", any case, blanks around
// ignored; empty: 850), or nothing for any other text.
std::optional<CodePage> parseCodePage(const QString& setting);

} // namespace textprint
