#pragma once
// The employee import: registers the persons and bonds of an employee file
// (the program's own layout) or of an other-system employee file in
// FUNCIONARIO and VINCULOS_FUNCIONARIO, with the organisation codes, bond
// type and post the operator gives.
//
// The whole list is checked first: a row that leaves a required value empty,
// holds a text longer than its column or names a post that does not exist is
// reported by its position and registration, and then nothing is written.
// Otherwise every row is written inside the caller's transaction and
// committed (retaining) once at the end, new posts included; any database
// failure rolls the whole run back. Every value from the file is bound.

#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ds {
class ClientDataset;
}

namespace integration {

enum class ModoImportacao { Proprio, Outros };

struct OpcoesImportacao
{
    ModoImportacao modo = ModoImportacao::Proprio;
    // The codes every imported bond receives (the form's boxes).
    QString orgao, unidOrc, setor, departamento, lotacao, fonte;
    std::optional<std::int64_t> vinculo;   // the bond type chosen
    QString funcao;                        // the hidden post box: the own layout's FUNCAO
    // "Incluir Cargos" holds a code: an other-system row's bond takes the
    // row's CD_CARGO instead of the post found by name.
    bool cargoDaLinha = false;
    QDateTime agora = QDateTime::currentDateTime();
};

// The checks of the form's boxes, in order: the first message that applies,
// empty when the run may start.
QString checarOpcoes(db::Transaction& tx, const OpcoesImportacao& o);

// A row listed in the error report.
struct ErroImportacao
{
    QString matricula;
    QString funcionario;
    QString mensagem;
};

struct ResultadoImportacao
{
    bool gravado = false;           // false: the list had bad rows, nothing was written
    int pessoasIncluidas = 0;
    int pessoasAlteradas = 0;
    int vinculosIncluidos = 0;
    int vinculosAlterados = 0;
    int pulados = 0;                // own layout: registration already in use
    std::vector<ErroImportacao> erros;
};

// A database failure while writing: the run was rolled back. `matricula` is
// the registration of the row being imported, as the file holds it.
class FalhaImportacao : public std::runtime_error
{
public:
    FalhaImportacao(const QString& matricula, const QString& causa)
        : std::runtime_error(causa.toStdString()), matricula(matricula) {}
    QString matricula;
};

inline const QString kMsgOutroServidor =
    QStringLiteral("Erro ao tentar importar pois existe outro servidor com a matrícula deste funcionário!");

// Imports the rows of `lista` (the mode's layout). `progresso(i, n)` is told
// before row i (from 1) of n is written.
ResultadoImportacao importarFuncionarios(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesImportacao& o,
                                         const std::function<void(int, int)>& progresso = {});

// The posts chosen for single rows before the import ("Incluir Cargos" on a
// previewed row): the row's position in the file (from 1) and the post code
// its CARGO (own layout) or CD_CARGO (other system) takes instead of the file's.
using CargosPorLinha = std::map<int, std::int64_t>;

// The same from the packet file at `caminho` (the mode's layout), read twice a
// batch of rows at a time: checked whole, then written. Memory stays flat
// however long the file. An error reading it (ds::DatasetError) in the check
// goes on before anything is written; in the writing, it undoes the run as a
// database refusal does (FalhaImportacao).
ResultadoImportacao importarArquivoFuncionarios(db::Transaction& tx, const QString& caminho, const OpcoesImportacao& o,
                                                const std::function<void(int, int)>& progresso = {},
                                                const CargosPorLinha& cargos = {});

// The registration after `maior` (the highest in use): GMatricula of it when
// GER_MATRICULA is "01", otherwise its number plus one in seven digits.
QString proximaMatricula(const QString& maior, bool gMatricula);

} // namespace integration
