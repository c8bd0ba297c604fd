#pragma once
// The reads that fill the rescission routines' inputs (DadosRescisao) for a
// whole run: the setting, the events counting for the vacation third, the
// dismissal dates with the kind of each rescission and the rows of the month
// before each dismissal. A fixed number of prepared, bound statements
// whatever the number of bonds.

#include "calculation/Rescisao.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

namespace calculation {

class CargaRescisao : public CargaContada
{
public:
    explicit CargaRescisao(db::Transaction& tx) : CargaContada(tx) {}

    // For a competence: the month before the dismissal is read for the
    // dismissed bonds with rows in ano/mes (four statements).
    DadosRescisao dados(const QString& ano, const QString& mes);
    // For one bond, whether or not it has rows yet (four statements).
    DadosRescisao doVinculo(const QString& matricula);

private:
    DadosRescisao ler(const QString& filtroVinculo, const std::vector<std::pair<QString, db::Value>>& params);
};

} // namespace calculation
