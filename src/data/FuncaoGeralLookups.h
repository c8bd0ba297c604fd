#pragma once
// Lookups from a code to its name, single-value readers, the entity in use,
// the payroll-type lists, the next numbers of organs, budget units and
// sectors, the structure checks and a few yes/no questions.
//
// Every routine runs its statement through SelectSQL (FuncaoGeralSql.h), so a
// statement the server refuses ends in the failed-statement file and message.
// Codes reach the statements only as bound parameters. A code that cannot be
// the key it names (a text that is no number where the column is an integer,
// a text longer than the column) finds nothing: the routine gives its "not
// found" result instead of a broken statement.
//
// The lookups that the shared datasets serve re-run that dataset with their
// own statement and leave it so (after MostrarFonte, TDm's TblFonte holds only
// the looked-up source until someone re-runs it); callers rely on that.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TDm;
class TDmAux;

namespace FuncaoGeral {

// Where the database routines run: the main transaction, the environment of
// the statement routines (root, message window) and the data modules whose
// shared datasets some routines re-run. Routines that re-run a shared dataset
// throw std::logic_error when the module they need is not given.
struct DbCtx
{
    db::Transaction& tx;
    SqlEnv env;
    TDm* dm = nullptr;
    TDmAux* dmAux = nullptr;
};

// A context over the data modules: their main transaction and datasets.
DbCtx ContextoDe(TDm& dm, TDmAux* dmAux, const SqlEnv& env);

// ------------------------------------------------------------- code parameters

// The code as the value of an INTEGER key: the trimmed text when it is a whole
// number within the column's range, else null (a null parameter matches no row).
db::Value ParamInteiro(const QString& codigo);
// The code as the value of a text key of `tamanho` characters: the text as
// given when it fits, else null.
db::Value ParamTexto(const QString& codigo, int tamanho);

// ------------------------------------------------------------- lookups

// Each returns the name that belongs to the code, or an empty text when there
// is none. "Empty code" routines run nothing for an empty code.
QString MostrarCargo(const DbCtx& c, const QString& codigo);
QString Mostrardepto(const DbCtx& c, const QString& codigo);
QString MostrarSetor(const DbCtx& c, const QString& codigo);
QString MostrarLotacao(const DbCtx& c, const QString& codigo);
// On the given transaction (an attached database) when one is given.
QString MostrarOrgao(const DbCtx& c, const QString& codigo, db::Transaction* banco = nullptr);
// By the organ's number: its name, and its code in `codigo` (-1 when no organ
// has the number; untouched for an empty number).
QString MostrarOrgaobyNum(const DbCtx& c, const QString& numero, std::int64_t& codigo);
QString MostrarUnidOrc(const DbCtx& c, const QString& codigo);      // re-runs TDm TblUnidOrc
QString MostrarFonte(const DbCtx& c, const QString& codigo);        // re-runs TDm TblFonte
QString MostrarDistrito(const DbCtx& c, const QString& codigo);     // re-runs TDm TblDistrito, always
QString MostrarVinculosRais(const DbCtx& c, const QString& codigo); // re-runs TDmAux TblVinc_Rais
QString MostrarVincSefip(const DbCtx& c, const QString& codigo);    // re-runs TDmAux tblCategTrab, always
QString MostrarEvento(const DbCtx& c, const QString& codigo);
// The person's name by the person's number (empty for a person without a bond).
QString MostrarFuncionario(const DbCtx& c, const QString& codigoPessoa);
// The person's name by a bond's registration.
QString MostrarVincFunc(const DbCtx& c, const QString& matricula);
QString MostrarSubentidade(const DbCtx& c, const QString& codigo);
// The occupation's name; "N" when the code does not exist. TDmAux TblGeral, always.
QString MostrarCBO(const DbCtx& c, const QString& codigo);
QString MostrarAutonomo(const DbCtx& c, const QString& codigo);     // TDmAux TblGeral, always
QString MostrarVinculo(const DbCtx& c, const QString& codigo);      // TDmAux TblGeral, always
QString MostrarCargoTCM(const DbCtx& c, const QString& codigo);     // TDmAux TblGeral, always
QString MostrarCboBradesco(const DbCtx& c, const QString& codigo);
// The municipality's name and state by its IBGE code (both empty when none).
// TDmAux TblGeral, always.
void MostrarMunicipio(const DbCtx& c, const QString& codigoIbge, QString& nome, QString& uf);

// "REF - 1.234,56": the salary level's reference and salary in the regional
// number format; the post narrows the search when given.
QString MostrarNivelSalarial(const DbCtx& c, const QString& nivel, const QString& cargo);
// The IN51 unit of the entity's municipality (TDm tblEntidade's current row):
// kind "1" its name, kind "2" its code. TDmAux TblGeral.
QString MostrarOrgaoIN51(const DbCtx& c, const QString& identificador, const QString& tipo);
// The event's name when it has a remuneration item of the Ceará court. TDmAux TblGeral.
QString MostrarItenRem(const DbCtx& c, const QString& codigoEvento);
// " |  07:00 às 11:00 |  13:00 às 17:00": the periods of the work schedule
// whose entry and exit are both set, morning, afternoon, night.
QString MostrarHorario(const DbCtx& c, const QString& codigo);

// ------------------------------------------------------------- single values

// The named column of the first row of the statement (empty when no row).
QString FindBySql(const DbCtx& c, const QString& sql, const SqlParams& params, const QString& campo);
// `campoResultado` of the first row of `tabela` whose `campoBusca` equals the
// value, on the given transaction or the main one. Table and column names
// must be plain identifiers (std::invalid_argument otherwise); the value is
// bound, so one the column cannot take is refused by the server (the
// failed-statement message of SelectSQL).
QString FindByField(const DbCtx& c, const QString& campoBusca, const QString& valor, const QString& tabela,
                    const QString& campoResultado, db::Transaction* banco = nullptr);
// `campo` of the row of `tabela` whose CODIGO is the id; for VINCULOS_FUNCIONARIO
// the row whose MATRICULA is the id written with seven digits.
QString Find(const DbCtx& c, std::int64_t id, const QString& tabela, const QString& campo);
// The display label of a column (the first found for that column name).
QString GetDisplayName(const DbCtx& c, const QString& coluna);
// The entity in use: its name, its municipality's state and IBGE code.
QString EntidadePrincipal(const DbCtx& c);
QString RetornaUFBanco(const DbCtx& c);
QString RetornaIBGE(const DbCtx& c);

// ------------------------------------------------------------- payroll types

// One item of a payroll-type list: the value stored and the text shown.
struct ItemTipoFolha
{
    QString valor;
    QString texto;
    bool operator==(const ItemTipoFolha&) const = default;
};
// The items of the payroll-type combo box: an empty first item, then each
// type in order of code as "N - Folha Normal"; the thirteenth salary's rows
// become one item "D - Décimo Terceiro". Re-runs TDm IBQTipoFolha.
std::vector<ItemTipoFolha> carregaCBBTipofolha(const DbCtx& c);
// The same items without the empty one, for the data-aware combo box.
std::vector<ItemTipoFolha> carregaCBBTipofolhaDB(const DbCtx& c);

// ------------------------------------------------------------- next numbers

// The next organ number ("01" first), budget-unit number of an organ ("01"
// first) and sector number of an organ ("001" first), left-padded with "0";
// a longer number stays whole. A stored number that is no number throws
// ConversionError.
QString GeraNumOrgao(const DbCtx& c);
QString GeraNumUO(const DbCtx& c, const QString& orgao);
QString GeraNumSetor(const DbCtx& c, const QString& orgao);

// ------------------------------------------------------------- structure checks
// True means consistent: the posting's (or sector's) code is empty or equals
// the given one. A posting or sector that does not exist reads as empty.

bool VerificaLotacaoOrgao(const DbCtx& c, const QString& orgao, const QString& lotacao);
bool VerificaOrgaoLotacao(const DbCtx& c, const QString& orgao, const QString& lotacao);
bool VerificaLotacaoFonte(const DbCtx& c, const QString& fonte, const QString& lotacao);
bool VerificaSetorLotacao(const DbCtx& c, const QString& setor, const QString& lotacao);
bool VerificaSetorFonte(const DbCtx& c, const QString& fonte, const QString& setor);
// Either code empty gives true without reading the sector.
bool VerificaSetorDepto(const DbCtx& c, const QString& departamento, const QString& setor);
// The sector exists and is active.
bool VerificaSetorAtivo(const DbCtx& c, const QString& setor);

// ------------------------------------------------------------- questions

// Every event may repeat (configuration), or this one may.
bool EventoPermitDuplicacao(const DbCtx& c, const QString& codigoEvento);
// Neither the posting nor the sector is marked 'N' for the court's data.
bool DadosTCMObrigatorio(const DbCtx& c, const QString& setor, const QString& lotacao);
// The operator has the ADMIN profile, or is the reserved operator. Re-runs TDm TblUsuario.
bool VerificaAdminRoot(const DbCtx& c, const QString& usuario);

} // namespace FuncaoGeral
