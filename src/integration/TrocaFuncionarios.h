#pragma once
// The files that carry employees between installations and from other
// personnel systems: the employee file (persons with their bonds, the
// program's own layout), the other-system employee file, the values file of
// the own pension scheme's monthly figures, and the employee CSV file with
// its companion register files.
//
// The three list files are data packets with declared fields: a file is read
// only when it carries every declared field with the declared kind (other
// columns are ignored). They are always written as XML packets, whatever the
// name's extension.

#include "data/MessageSink.h"
#include "platform/dataset/Field.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ds {
class ClientDataset;
}

namespace integration::troca {

// Where the employee export takes a field from.
enum class Origem {
    Pessoa,    // FUNCIONARIO's column of the same name
    Vinculo,   // VINCULOS_FUNCIONARIO's column of the same name
    Nenhuma,   // part of the layout, always written empty
    Matricula  // the bond's registration, only when asked for
};

struct Campo
{
    const char* nome;
    ds::FieldKind tipo;
    int tamanho = 0;   // text width; an integer's bytes (2 small, 4)
    int escala = 0;    // decimals of a decimal field
    const char* rotulo = nullptr;
    Origem origem = Origem::Nenhuma;
};

// The employee file: 92 fields, one row per bond.
const std::vector<Campo>& camposFuncionario();
// The other-system employee file: 75 fields, one row per bond.
const std::vector<Campo>& camposOutros();
// The values file: 11 fields, one row per bond and month.
const std::vector<Campo>& camposValores();

// Declares the layout's fields on `lista` and opens it empty.
void preparar(ds::ClientDataset& lista, const std::vector<Campo>& campos);

// The employee CSV file and its companions "ORGAOS.CSV", "SETORES.CSV",
// "CARGOS.CSV" and "LOTACOES.CSV" in the same folder, each table in full.
// Each file is written whole or not at all; a file that fails does not stop
// the next. Returns the names of the files that could not be written.
QStringList gerarCsvFuncionarios(ds::ClientDataset& lista, const QString& caminho, db::Transaction& tx,
                                 data::MessageSink& mensagens);

// Writes every row and column of `tabela` as a CSV file (the companion and
// time-clock register files) with the options the employee and time-clock
// files share: dates "DD.MM.YYYY", amounts "###,###,##0.00" each followed by
// its words, a header line, no message of the writer's own on failure.
// Raises UMalaDireta::ErroCSV (the file is gone).
void gerarCsvTabela(db::Transaction& tx, const QString& tabela, const QString& caminho, data::MessageSink& mensagens);

} // namespace integration::troca
