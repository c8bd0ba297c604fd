#pragma once
// The rules of the configuration row (PARAMS_SYSTEM) that do not depend on
// widgets: the fixed lists the configuration form offers, the translation of
// the formula lists to their two-digit codes, the state pages, and the checks
// a save must pass.

#include "platform/system/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace app::config {

// Permission code of the configuration and the form key it sets while open.
inline const QString kCodigoConfig = QStringLiteral("T2369012");
inline const QString kNomeformConfig = QStringLiteral("CONFIG");

// The states an entity may be in.
const QStringList& ufs();

// A formula list: a plain list whose chosen item's first two characters are
// the code stored in its column.
struct ListaFormula
{
    QString coluna;        // PARAMS_SYSTEM column
    QString nome;          // the list's object name (CBBterco ...)
    QString rotulo;        // caption shown beside it
    QStringList itens;
    // Chosen at opening only when the column is not empty (others: from the code in any case).
    bool soQuandoPreenchido = false;
};

// The thirteen lists of the "Fórmulas" page, in the order they are shown.
const std::vector<ListaFormula>& listasFormulas();
// The registration-number mode list of the "Configurações" page (GER_MATRICULA).
const ListaFormula& listaModoMatricula();

// The code saved for a list's text: its first two characters (empty for none).
QString codigoDoItem(const QString& texto);
// The item chosen at opening: the stored code minus 1; -1 for a code that is not a number.
int indiceDoCodigo(const QString& codigo);

// The family-allowance re-registration months: an empty item, then "01 - Janeiro" ... (values "01".."12").
struct ItemMes
{
    QString texto;
    QString valor;
};
const std::vector<ItemMes>& mesesRecadastramento();

// "Modelo 1" to "Modelo 6" and an empty seventh item; the index is stored.
const QStringList& modelosContracheque();

// The pages that depend on the state, and whether each shows.
struct PaginasEstado
{
    bool simTcmCe = false;   // "SIM/TCM-CE"
    bool sagresPi = false;   // "Sagres/TCE-PI"
    bool sagresPb = false;   // "Sagres/TCE"
    bool econtasPa = false;  // "EContas/PA"
    bool siaiRn = false;     // "SIAI-RN"
    bool sagresPe = false;   // "Sagres/PE"
};
// The pages for a state; `atual` gives the pages a change of state leaves as they were.
PaginasEstado paginasDoEstado(const QString& uf, const PaginasEstado& atual);
// The pages at opening.
PaginasEstado paginasAoAbrir(const QString& uf);

// What a save checks, as the form holds it.
struct DadosGravacao
{
    QString uf;
    QString mesSf1;                 // "" or "01".."12"
    QString mesSf2;
    bool temUnidadeGestoraPi = false;
    QString codMun;
    std::array<QString, 3> assinaturas;
    std::array<QString, 3> cargos;
    QString margemConsignada;       // as typed; empty saves 0
};

enum class FormaAviso {
    Atencao,   // message box titled "Atenção" with the warning icon
    Mensagem,  // plain message window
};

struct Recusa
{
    QString texto;
    FormaAviso forma = FormaAviso::Atencao;
};

inline const QString kMsgMesesSalarioFamilia =
    QStringLiteral("Os meses de recadastramento de salário família devem possuir SEIS meses de intervalo.");
inline const QString kMsgUgestoraPi = QStringLiteral("Preencha o código da Unidade Gestora do Sagres-PI");
inline const QString kMsgMunicipioPi = QStringLiteral("Preencha o código do município do Sagres-PI");
inline const QString kMsgAssinatura2 = QStringLiteral("Preencha os dados da Assinatura 2");
inline const QString kMsgAssinatura1 = QStringLiteral("Preencha os dados da Assinatura 1");
inline const QString kMsgUfVazia = QStringLiteral("Selecione a UF do Estado da entidade.");
inline const QString kMsgMargemInvalida =
    QStringLiteral("Informe o percentual da margem consignada como um número entre 0 e 100.");

// The checks made before the form's values are written into the row: the
// state, the family-allowance months, the Piauí court's codes, the margin.
std::optional<Recusa> verificarAntesDeGravar(const DadosGravacao& d);
// The signatures: the third needs the second, the second needs the first.
std::optional<Recusa> verificarAssinaturas(const DadosGravacao& d);

// The consigned-margin percentage typed ("30", "30,5"); 0 when empty; nullopt
// when it is not a number between 0 and 100.
std::optional<sys::Currency> percentualMargem(const QString& texto);

// A CPF typed in an export form: empty, or 11 digits whose two check digits
// match and that are not eleven equal digits.
bool veriCPF(const QString& dado);

} // namespace app::config
