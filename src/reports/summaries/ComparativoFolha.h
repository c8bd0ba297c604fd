#pragma once
// The payroll comparison between two competences of one payroll type: the bonds
// whose net-pay events differ by more than R$ 0,10, or whose organ, sector,
// posting, post, bond type, funding source or department changed, with every
// net-pay event's previous and current amount.
//
// Amounts are kept by competence (year and month, "13" for the final thirteenth
// salary), so the same month of two years compares the two years' amounts.
// One statement reads the bonds and one reads every pay row of the interval,
// both ordered by registration, and the two are merged bond by bond: only one
// bond's rows are held at a time.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace summaries {

// The seven attributes of a bond's structure, in the order their changes are checked.
enum AtributoEstrutura { AtOrgao, AtSetor, AtLotacao, AtCargo, AtVinculo, AtFonte, AtDepto, NumAtributos };

struct EstruturaFolha
{
    std::array<std::optional<std::int64_t>, NumAtributos> codigo;
    std::array<QString, NumAtributos> nome;
};

// "As competências selecionadas estão inválidas." unless the current competence
// (year and month) is after the previous one; an empty previous year or month is refused too.
QString validarCompetenciasComparativo(const QString& anoAtual, const QString& mesAtual, const QString& anoAnterior,
                                       const QString& mesAnterior);

struct ParametrosComparativo
{
    QString anoAtual, mesAtual;       // the current competence (month two digits)
    QString anoAnterior, mesAnterior; // the previous one
    QString tipoFolha;                // the payroll type's letter
    QString tipoFolhaTexto;           // as the combo shows it
    data::FiltroBaseEscolhas escolhas; // codes and bond types (vinculos over the bond's type)
    QString banco;                    // the bond's bank, empty: any
    bool somenteFixos = false;        // "Comparar Somente Eventos Fixos"
    QStringList eventosIgnorados;     // codes whose amounts are not compared
    std::array<bool, NumAtributos> ignorarMovimento{}; // changes that do not list a bond

    QString competenciaAtual() const { return anoAtual + mesAtual; }
    QString competenciaAnterior() const { return anoAnterior + mesAnterior; }
};

// One pay row of a bond as the comparison reads it.
struct PagamentoComparado
{
    QString competencia; // year and month, "13" for the final thirteenth salary
    std::int64_t evento = 0;
    QString nomeEvento;
    bool credito = false;
    QString ordem;
    bool fixo = true;
    sys::Currency valor;
    EstruturaFolha estrutura;
};

// One event of a bond: its amounts by competence.
struct EventoComparado
{
    std::int64_t evento = 0;
    QString nomeEvento;
    bool credito = false;
    QString ordem;
    bool fixo = true;
    std::map<QString, sys::Currency> valores;

    sys::Currency valor(const QString& competencia) const;
};

// A bond's rows compared.
struct VinculoComparado
{
    bool listado = false;
    std::vector<EventoComparado> eventos; // as filled, the rows of an event paid twice apart
    EstruturaFolha atual, anterior;       // codes adjusted for missing and ignored changes
};

// Puts the bond's pay rows (in the statement's order) into event rows: each in the
// first row of its event whose cell of its competence is empty or zero, else a new
// one; the structure of the current competence's rows becomes the current one, of
// every other row the previous one (later rows overwrite earlier ones). Then decides
// whether the bond is listed.
VinculoComparado compararVinculo(const std::vector<PagamentoComparado>& pagamentos, const ParametrosComparativo& p);

// The report's movement lines for the adjusted structures: organ, sector, post,
// posting, bond type, funding source and department, one line per changed code.
QStringList linhasMovimentacao(const EstruturaFolha& anterior, const EstruturaFolha& atual);

// The columns of the comparison's report rows.
QStringList colunasComparativo();

struct ResultadoComparativo
{
    int vinculos = 0;       // bonds selected
    int listados = 0;       // bonds listed
    int comandos = 0;       // statements run
    // Sorted by MATRICULA, TIPO, ORDEM: a forward cursor over the lines, which wait in a
    // temporary file until read (read once).
    report::DataSource linhas;
};

// Reads and compares. `progresso` (may be empty) gets the bond's position and the
// number of bonds after each bond; it returns false to stop (nothing is returned then:
// the result is empty and `cancelado` set).
struct Progresso
{
    std::function<bool(int posicao, int total)> avancar;
};
ResultadoComparativo compararFolhas(const FuncaoGeral::DbCtx& c, const ParametrosComparativo& p,
                                    const Progresso& progresso = {}, bool* cancelado = nullptr);

} // namespace summaries
