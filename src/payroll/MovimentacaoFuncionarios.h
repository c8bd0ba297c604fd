#pragma once
// Employee movements: many active bonds moved at once to another post,
// posting, source, budget unit, department, sector, function, salary level,
// organ or work schedule (one column of VINCULOS_FUNCIONARIO), or, when organs,
// units, sectors and sources are numbered, to another post or to the sector a
// number names (organ, budget unit, sector and department of that sector, the
// posting cleared to 0 when the organ changes). Pay rows are never touched.
//
// The new value is checked before anything is written: empty, or naming no
// register row, it is refused. The run is one unit: after a commit every bond
// of the list is changed through one prepared statement, then one commit; a
// failure or a cancel (progress answering false) rolls everything back.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace payroll {

// A choice that cannot be run; the message is for the operator.
class MovimentacaoErro : public std::runtime_error
{
public:
    explicit MovimentacaoErro(const QString& m) : std::runtime_error(m.toStdString()), m_message(m) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The attribute moved: the first two characters of the movement line.
// Numbered mode offers only 1 (post) and 2 (sector by its number).
enum Movimento : int {
    movCargo = 1,
    movLotacao = 2,
    movFonte = 3,
    movUnidOrc = 4,
    movDepartamento = 5,
    movSetor = 6,
    movFuncao = 7,
    movNivelSalarial = 8,
    movOrgao = 9,
    movHorario = 10,
};
inline constexpr int movSetorNumerado = 2;

inline const QString kMsgSemMovimento = QStringLiteral("Selecione o movimento.");

// The movement of a line of the movement list ("01 - Cargo"); 0 when the
// line names none (empty or no number in range).
int movimentoDaLinha(const QString& linha, bool numerado);

// The titles of the origin and destination panels.
QString tituloOrigem(int mov, bool numerado);
QString tituloDestino(int mov, bool numerado);
// The search list (F2) of the destination and the key it gives.
struct PesquisaDestino
{
    QString lista;    // TDmPesquisa list
    QString coluna;   // key column written into the destination
};
PesquisaDestino pesquisaDestino(int mov, bool numerado);

// ------------------------------------------------------------------ selection

struct FiltroMovimentacao
{
    // Registration, organ, posting, post, department, sector, source (codes,
    // organ and sector resolved from their numbers in numbered mode) and the
    // ticked bond types.
    data::FiltroBaseEscolhas escolhas;
    QDate admissaoInicio, admissaoFim;   // both valid: admission between them
};

struct VinculoMovimento
{
    QString matricula;   // the whole registration
    QString nome;
};

// The active bonds the filter selects, ordered by name, post, posting.
// Raises data::FiltroBaseErro for a choice that cannot become a statement.
std::vector<VinculoMovimento> selecionarMovimentacao(db::Transaction& tx, const FiltroMovimentacao& filtro);

// The line of the origin and destination lists: the position padded to six,
// " : ", the registration, "-", the name.
QString linhaMovimento(int posicao, const VinculoMovimento& v);

// ------------------------------------------------------------------ values

// "code - name" of the bond's current value of the attribute; empty when the
// bond has none. The schedule shows its periods (MostrarHorario).
QString valorOrigem(const FuncaoGeral::DbCtx& c, int mov, bool numerado, const QString& matricula);

// The name of what the typed destination names; empty when nothing.
QString nomeDestino(const FuncaoGeral::DbCtx& c, int mov, bool numerado, const QString& destino);

// The checked new value.
struct DestinoMovimento
{
    int mov = 0;
    bool numerado = false;
    std::int64_t codigo = 0;          // the new code (the sector's code for a numbered sector)
    // Numbered sector: the sector's organ, budget unit and department.
    std::int64_t orgao = 0, unidOrc = 0, departamento = 0;
};

// The typed value checked against its register. Raises MovimentacaoErro with
// the operator's message: no movement, an empty value, a value naming
// nothing, a sector whose organ, budget unit or department is missing.
DestinoMovimento resolverDestino(db::Transaction& tx, int mov, bool numerado, const QString& texto);

// ------------------------------------------------------------------ the run

using ProgressoMovimento = std::function<bool(int posicao, int total)>;

// After a commit, every registration of the list in its order through one
// prepared update, then one commit. A failure (its text naming the bond) or a
// cancel (progress false: data::Abort) rolls everything back and goes on up.
void executarMovimentacao(db::Transaction& tx, const DestinoMovimento& destino, const std::vector<QString>& matriculas,
                          const ProgressoMovimento& progresso);

} // namespace payroll
