#pragma once
// A value kept in a record of bytes and read back as the query gave it: its kind (the index of
// Value's storage), then its contents. What a run's temporary files keep of a row.
//
//   QByteArray r;
//   db::appendValue(r, q.value(0));
//   qsizetype pos = 0;
//   const db::Value v = db::readValue(r, pos); // pos moved past it

#include "platform/db/Db.h"

#include <QByteArray>
#include <QByteArrayView>

namespace db {

void appendValue(QByteArray& record, const Value& v);
// The value at `pos` of `record`; `pos` moved past it. The record is one appendValue wrote.
Value readValue(QByteArrayView record, qsizetype& pos);

} // namespace db
