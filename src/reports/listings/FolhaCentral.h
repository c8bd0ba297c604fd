#pragma once
// The older central payroll-report filter: its modes, the choices it hands a
// report (one value, never the form), and the statement each mode runs over the
// pay rows. Every typed code and the partial percentage are bound; the bond
// types are bound as whole numbers.

#include "data/FiltroFolha.h"
#include "platform/system/Currency.h"
#include "reports/listings/FolhaSetor.h"

#include <QString>

#include <optional>

namespace listings {

// What the opener asks of the filter. Each mode adapts the form and picks the statement and the report.
enum class ModoFolhaCentral {
    Nenhum,         // no mode, or a text no branch knows: OK does nothing
    ContraCheque,   // "CONTRA_CHEQUE"
    FolhaLotacao,   // "FOLHA_LOTACAO"
    FolhaSetor,     // "FOLHA_SETOR"
    ResFolha,       // "RESFOLHA"
    ResFolhaSetor,  // "RESFOLHASETOR"
    ResFolhaLota,   // "RESFOLHALOTA"
    ResFolhaFonte,  // "RESFOLHAFONTE"
    Gps,            // "GPS"
    GpsSetor,       // "GPS_SETOR"
    Gpm,            // "GPM"
    Inconsistencia, // "INCONSISTENCIA"
};

// The mode of an opener's text (exact, as the openers write it); Nenhum for any other.
ModoFolhaCentral modoFolhaCentral(const QString& texto);
QString textoModo(ModoFolhaCentral modo);

// The operator's choices of one OK, as the reports receive them.
struct EscolhasFolhaCentral
{
    ModoFolhaCentral modo = ModoFolhaCentral::Nenhum;
    // Competence, payroll type letter, bond types, basic codes or the advanced lists.
    data::FiltroBaseEscolhas escolhas;
    data::NivelEnsino nivel = data::NivelEnsino::Todos;
    data::ComConta conta = data::ComConta::Ambos;
    QString evento;            // "Evento": the bonds that carry it in the chosen payroll
    QString banco;             // "Banco": three digits or empty
    bool eventosZerados = false; // "Eventos Zerados"
    QString tipoFolhaTexto;    // the payroll type as the combo shows it
    QString emissao;           // "Emissão:" as typed
    sys::Currency parcial;     // the partial-report percentage (F10); zero: off
    QString ordem;             // the ordering item of the payslips ("1 - Nome" ...)
    QString modelo;            // the payslip model: "MODELO1" ... "MODELO5"
    int aPartirDe = 0;         // "A partir de": the first bond printed by the text payslips (0: all)

    // " Imprimir "
    bool assinaturaFuncionario = false; // "Ass. funcionário"
    bool assinaturaResponsavel = false; // "Ass. responsável"
    bool admissao = false;              // "Dta. admissão"
    bool cargasHorarias = false;        // "Cargas horárias"
    bool dadosFiltro = false;           // "Dados do filtro"
    bool dataHora = false;              // "Data/Hora"
    bool letrasGrandes = false;         // "Letras Grandes"
    bool nivelSalarial = false;         // "Exibir nível salarial"
    bool semDocumentacao = false;       // "Contracheque sem documentação"
    bool qtdeEventos = false;           // "Qtde. dos eventos"

    // The checked bond types as a comma list: each code as two characters, a one-digit
    // code followed by its blank ("1 ,3 ,12").
    QString vinculosTexto() const;
    bool parcialLigado() const { return !parcial.isZero(); }
};

// The first problem that keeps the choices from making a statement, as the operator's
// message; empty when there is none. No bond type: "Selecione pelo menos um tipo de vínculo.".
QString validarFolhaCentral(const EscolhasFolhaCentral& e);

// The statement of the mode (empty text for the modes that run none here: Nenhum,
// "GPS" and "GPM", whose guides read their own). Raises data::FiltroBaseErro with
// validarFolhaCentral's message. `numerado`: the entity numbers its organs and sectors.
Consulta consultaFolhaCentral(const EscolhasFolhaCentral& e, bool numerado = false);

// The condition the mode's statement appends (" AND ..."), over F, VF and P.
data::CondicaoFiltro condicaoFolhaCentral(const EscolhasFolhaCentral& e);

// The selection as the payroll summaries take it: over the pay rows (F with VF; the
// summaries add the net-pay rule themselves) or over the bonds (VF alone).
data::CondicaoFiltro filtroResumoFolhaCentral(const EscolhasFolhaCentral& e, data::FiltroSobre sobre);

// The options of the listing by sector in this filter's mode: its selection (no bank),
// the partial percentage and "Data/Hora"; every other option off.
OpcoesFolhaSetor opcoesFolhaSetor(const EscolhasFolhaCentral& e);

// The percentage typed after F10 ("30", "12,5", "12.5"); nullopt for a text that
// is no number (an empty one included) or a negative one.
std::optional<sys::Currency> lerPercentualParcial(const QString& texto);

} // namespace listings
