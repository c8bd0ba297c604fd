#pragma once
// The installation root and its folders.
//
// The program lives in <root>/bin/zevorozoze. The root holds ExptLog.txt, the
// failed-statement files, temp/, script/, doc/, config/ and logo/; the program
// folder holds the connection list (connection.xml) and servidor.ini.
// Paths are returned with a trailing '/'.

#include <QString>

namespace sys {

// The installation root: the parent of the program's folder, with a trailing '/'.
// The environment variable ZEVOROZOZE_ROOT, or setInstallationRoot, overrides it
// (tests, and running the program from a build folder).
QString installationRoot();

// Overrides the root for this process; an empty text restores the default.
void setInstallationRoot(const QString& root);

// The folder of the running program, with a trailing '/'.
QString programFolder();

// The root of a program folder: its parent folder, with a trailing '/'.
// "/opt/zz/bin/" and "/opt/zz/bin" give "/opt/zz/".
QString rootOfProgramFolder(const QString& programFolder);

// `path` with a trailing '/' (an empty text stays empty).
QString withTrailingSlash(QString path);

// A path below the root; `relative` may name a file or a folder ("temp/").
QString rootPath(const QString& relative);

// The usual folders below the root, each with a trailing '/'.
QString tempFolder();
QString scriptFolder();
QString docFolder();
QString configFolder();
QString logoFolder();

// The program's version as "major.minor.release.build", from the build.
QString appVersionString();

// Keeps `name` (a name given from outside, such as a file chosen in a list)
// inside `folder`: returns the absolute path, or an empty text when the name
// would leave the folder (absolute path, "..", or a link out of it).
QString pathInsideFolder(const QString& folder, const QString& name);

} // namespace sys
