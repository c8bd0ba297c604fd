// Stage 9, the last: the exchange's closing record (560) for the year: its
// export count, format, date and time, marked concluded, then its file.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "platform/db/Db.h"

#include <QDateTime>

#include <cstdint>

namespace integration {

using namespace uintegracao_detalhe;

// Stamps the year's closing record and writes it to its file, trying an update first and inserting
// when no row was touched. The clock is read once, so date and time belong to the same instant.
// SEQUEXPOR starts at 0 and grows by one per run: a new year gets 0, a stored null also becomes 0,
// and 4 becomes 5. The commit comes before the file is written, and exceptions pass to the caller,
// as nothing is caught here.
void geraINTEGRAFOL560(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString&)
{
    const QDateTime agora = c.agora ? c.agora() : QDateTime::currentDateTime();
    const Params p = {{QStringLiteral("ANO"), ano},
                      {QStringLiteral("DATA"), agora.date()},
                      {QStringLiteral("HORA"), agora.time().toString(QStringLiteral("HH:mm:ss"))}};
    const std::int64_t n = c.tx().execute(
        QStringLiteral("update INTEGRAFOL560 set SEQUEXPOR = coalesce(SEQUEXPOR, -1) + 1, VERSAOFMT = '05', "
                       "EMPRFOPAG = 'Tembrix', PAGICODIGO = 'ASCII', DATAEXPOR = :DATA, HORAEXPOR = :HORA, "
                       "CONCLUIDO = 'OK' where EXERCICIO = :ANO"),
        p);
    if (n == 0)
        c.tx().execute(QStringLiteral("insert into INTEGRAFOL560 (EXERCICIO, VERSAOFMT, EMPRFOPAG, PAGICODIGO, DATAEXPOR, "
                                      "HORAEXPOR, SEQUEXPOR, CONCLUIDO) values (:ANO, '05', 'Tembrix', 'ASCII', :DATA, "
                                      ":HORA, 0, 'OK')"),
                       p);
    c.tx().commitRetaining();
    gravarRegistro(c.tx(), 560, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

} // namespace integration
