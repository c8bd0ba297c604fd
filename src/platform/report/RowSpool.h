#pragma once
// Rows a run gathers for a report, kept in a temporary file rather than in memory: the
// run appends each row as it is made and keeps only where it lies (and whatever it needs
// to order the rows); the report then reads them through a forward cursor in the order
// the run chose, one row at a time.

#include "platform/report/DataSource.h"
#include "platform/system/BlocosTemporarios.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace report {

class RowSpool
{
public:
    using Place = sys::BlocosTemporarios::Lugar;

    // Failures to create, write or read the file throw std::runtime_error with a message
    // for the operator.
    RowSpool();

    Place append(const std::vector<Value>& row);
    std::vector<Value> read(const Place& place);

    // A cursor over the rows at `order`'s places, in that order; it keeps the spool alive.
    static DataSource cursor(std::shared_ptr<RowSpool> spool, const QStringList& columns, std::vector<Place> order);

private:
    sys::BlocosTemporarios m_blocos;
    QByteArray m_buffer;
};

} // namespace report
