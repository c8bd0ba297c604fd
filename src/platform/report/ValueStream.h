#pragma once
// A report value written to and read back from a binary stream, with a one-byte tag
// before it: what the page store and the row spool keep on disk.

#include "platform/report/Value.h"

#include <QDataStream>

namespace report::store_impl {

void writeValue(QDataStream& out, const Value& v);
// The value after its tag (read by the caller first); an unknown tag gives a null.
Value readValue(QDataStream& in, quint8 tag);
// Tag and value.
Value readValue(QDataStream& in);

} // namespace report::store_impl
