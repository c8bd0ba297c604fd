#pragma once
// One line of the INEP school list: the school's code and name, the header, or a fault.
// Kept apart from the import so that the fuzz target builds it alone.

#include <QString>

#include <optional>

namespace courts::inep {

constexpr int kTamanhoCodigo = 8;
constexpr int kTamanhoDescricao = 255;
constexpr int kTamanhoNomeLotacao = 100;

struct EscolaINEP
{
    QString codigo;    // digits, cut to 8
    QString descricao; // upper case, cut to 255
};

// One line of the file: a school, the header (nullopt with no error) or a fault (`erro`).
struct LinhaINEP
{
    std::optional<EscolaINEP> escola;
    QString erro;
};

// A line read as the import always read it: the code is the text up to the first ";" or
// control character, the name the text after that ";" up to the next ";" or control
// character; both trimmed and freed of surrounding double quotes. A first field "CODIGO" is
// the header. Faults: an empty line, a code that is not digits, an empty name.
LinhaINEP lerLinha(const QString& texto);

} // namespace courts::inep
