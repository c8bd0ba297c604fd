#pragma once
// The CAGED file of one month: record A, record B of the entity in use, then
// one record C per admission of the month and one per dismissal, with running
// numbers from 3. Set-based: one statement for the headcount of the previous
// month, one each for the admitted and the dismissed bonds, and one for their
// remunerations of the two months involved. The file is put in place only
// when complete.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QString>

#include <functional>

namespace federal {

struct ParametrosCaged
{
    QString ano;              // as typed
    QString mes;              // "01".."12"
    bool primeiraEntrega = false;
    QString caminho;          // the file
    data::CondicaoFiltro filtro; // over the bonds (alias VF)
    // Progress after each record C: position and count of the step.
    std::function<void(int posicao, int total)> progresso;
    textfile::Output::Rename renomear; // empty: the file system's
};

struct ResultadoCaged
{
    QString arquivo;
    int empregadosInicio = 0;
    int admissoes = 0;
    int desligamentos = 0;
};

// The refusal of a month that cannot be generated, with the operator's message.
class ErroCaged : public textfile::Error
{
public:
    using textfile::Error::Error;
};

// The operator's message for inputs that cannot run (empty path, month or
// year); empty when they can.
QString validarCaged(const ParametrosCaged& p);

// The run. Raises ErroCaged for refused inputs and a record that does not fit
// (naming the bond), db::Error for a refused statement, textfile::Error when
// the file cannot be written; nothing is left of the file on failure.
ResultadoCaged gerarCaged(db::Transaction& tx, const ParametrosCaged& p);

} // namespace federal
