#pragma once
// Texts the payroll listings and summaries print beside their figures: the note
// of a leave, the own-scheme benefit types, the dismissal reason of a bond, and
// the block of chosen bond types.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace data {

// The note printed under an employee on leave, by the leave's code
// (AFASTAMENTO.COD_AFAST, two digits): "FÉRIAS", "LICENÇA MATERNIDADE" ...;
// empty for a code without a note.
QString notaAfastamento(const QString& codigo);

// The own-scheme benefit types in code order, as the filters offer them:
// {1, "1-Aposentadoria voluntária por tempo de contribuição"} ... {9, "9-Auxílio-reclusão"}.
const QList<std::pair<int, QString>>& tiposBeneficio();
// The printed text of a benefit type (BENEFICIO_RPPS.TPBENEFICIO, blanks removed,
// read as a number); empty for any other value.
QString textoTipoBeneficio(const QString& tipo);

// The dismissal reason of a bond as the listings print it, "10 - Rescisão com
// justa causa ..."; empty for an empty code or one not listed.
QString textoMotivoDesligamento(const QString& codigo);

// The bond types as the "VÍNCULOS:" block prints them, three to a line: each a
// blank, the code, "-" and the name cut and padded with blanks to 20.
QStringList linhasVinculos(const QList<std::pair<std::int64_t, QString>>& tipos);

} // namespace data
