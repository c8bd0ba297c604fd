#pragma once
// The payroll listing by event: what its filter hands over and its one statement
// over the pay rows of the chosen events, for one competence (one row per pay
// line) or a whole year (one row per event, bond, month and absence kind, the
// amounts summed over the payroll types let through), grouped by event and
// optionally by one or two structure levels. Every value is bound.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QString>
#include <QStringList>

namespace listings {

// "Agrupar Por": the first character of the chosen item; 0 for none.
enum class AgrupamentoEvento {
    Nenhum = 0,
    Orgao = 1,
    Setor = 2,       // organ, then sector
    Fonte = 3,
    Depto = 4,
    Cargo = 5,
    Lotacao = 6,
    UnidadeOrc = 7,  // organ, then budget unit
    FonteSetor = 8,  // source, then sector
};

// One grouping level as the report prints it: the column of its code, of its name, its title.
struct NivelAgrupamento
{
    QString codigo;
    QString nome;
    QString titulo;
    bool vazio() const { return codigo.isEmpty(); }
};

// The outer level (empty unless the grouping has two) and the inner level (empty without grouping).
NivelAgrupamento nivelExterno(AgrupamentoEvento a);
NivelAgrupamento nivelInterno(AgrupamentoEvento a);

// The third column of the listing: the position's name, the CPF, or none.
enum class TerceiraColuna { Nenhuma, Cargo, Cpf };

struct OpcoesFolhaEvento
{
    // Competence (month and payroll type may be empty), bond types, basic codes or
    // advanced lists. An empty month gives the yearly listing.
    data::FiltroBaseEscolhas escolhas;
    // Basic filter of this listing, ignored with the advanced lists.
    QString evento;
    QString nivelSalarial;
    QString banco;
    // Advanced page: the event list ("Seleção" keeps, "Deselecão" or no choice excludes).
    data::FiltroLista listaEventos;

    AgrupamentoEvento agrupamento = AgrupamentoEvento::Nenhum;
    bool digitados = false;   // "Digitados": only rows typed in by hand
    bool duplicados = false;  // "Eventos Duplicados"
    bool zerados = false;     // "Incluir Zerados"

    // What the report prints, handed over so that it never reads the form.
    QString tipoFolhaTexto;   // the payroll type as the combo shows it
    QString usuario;          // "Usuário:"
    bool dataHora = false;    // "Data/Hora"
    bool separadores = false; // "Separadores de Registros"
    bool cargaHoraria = false; // "Imp CH"
    TerceiraColuna terceira = TerceiraColuna::Nenhuma;
    // "Legenda": the names of the basic codes (empty: "TODOS"/"TODAS").
    bool legenda = false;
    QString legOrgao, legLotacao, legCargo, legDepto, legSetor, legFonte;

    bool anual() const { return escolhas.mes.isEmpty(); }
};

struct ConsultaEvento
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The statement of the options. Raises data::FiltroBaseErro with the operator's
// message for choices that cannot make one (no bond type, a code that is no number).
ConsultaEvento consultaFolhaEvento(const OpcoesFolhaEvento& o);

// The statement run as a forward cursor (the transaction stays open until the layout
// is done); `comandos` counts the statement.
report::DataSource cursorFolhaEvento(db::Transaction& tx, const OpcoesFolhaEvento& o, int* comandos = nullptr);

} // namespace listings
