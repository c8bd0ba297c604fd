#pragma once
// The dismissal causes a bond's COD_DESLIG names: the two-digit code and its
// text, as the bond register offers them and the rescission term prints them.

#include <QString>

#include <utility>
#include <vector>

namespace data {

// The causes in code order: {"10", "Rescisão com justa causa ..."} ...
const std::vector<std::pair<QString, QString>>& causasDesligamento();

// The text of a cause code (surrounding blanks ignored); empty for a code not listed.
QString textoCausaDesligamento(const QString& codigo);

} // namespace data
