#pragma once
// The program's files are its owner's alone from its start.

#include <QString>
#include <QStringList>

namespace sys {

// Run first thing at the program's start. Sets the process's file-creation
// mask to 077, so that every file and folder created from then on (whatever
// writes it, and whatever the caller's mask) is 0600/0700; then narrows what
// an older root left open to others: temp/ (created when missing), config/
// and dados/ become 0700, the files directly in them (config/seguranca.ini
// with the database password, the databases in dados/) lose every right of
// group and others (a link among them is left alone). Returns the paths that
// could not be narrowed.
QStringList startOwnerOnly(const QString& root);

} // namespace sys
