#pragma once
// The rescission term printed from the calculation ("TERMO DE RESCISÃO DE
// CONTRATO"), without widgets: the rows it lists with their reference, the
// INSS base of the listed rows (SalResc), and the employer's, worker's and
// contract data of its numbered boxes.

#include "leave/CalculoRescisao.h"
#include "leave/FeriasVencidasPagas.h"
#include "leave/PeriodosAquisitivos.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace leave {

inline const QString kMsgNenhumaRescisao = QStringLiteral("Nenhuma rescisão a imprimir");

// What the reference of a row depends on beside the row.
struct ConfiguracaoTermo
{
    QString ADCIONAL_NOTURNO;   // "01" h/25%, "02" h/20%, "03" d/25%, "04" d/20%
    QString FALTA;              // "01": absences in days
};

// The text under "Ref.": the row's REF when not blank, else by its category.
QString referenciaTermo(const calculation::PayRow& linha, const ConfiguracaoTermo& conf);

// A row as the term lists it.
struct ItemTermo
{
    LinhaRescisao linha;
    QString referencia;
    // A row of vacation due: what it pays (its period, double and days), which names it
    // (textoFeriasVencidas).
    std::optional<FeriasVencidaDaLinha> feriasVencidas;
};
struct ItensTermo
{
    std::vector<ItemTermo> itens;
    sys::Currency salResc;                      // "Base Cálc. Inss:", the month's
    sys::Currency salResc13;                    // "Base Cálc. Inss 13º:", the thirteenth's (DS, DP, DI)
    std::optional<sys::Currency> baseSalario;   // a base-salary row's base, shown in box 21
    // The totals of the rescission (totaisRescisao), as its screen and the TRCT show them.
    sys::Currency totalProventos;
    sys::Currency totalDescontos;
    sys::Currency liquido;                      // "55 Líquido a Receber"
};
// The term's list from the calculation's rows: the rows the totals count (an
// event that counts in the net pay, a credit row's credit or another row's
// debit above zero), so that the list adds up to the totals; of every row of
// an INSS event with a credit or a debit above zero, its credit (event '+')
// added to SalResc or its debit subtracted, but the thirteenth's credits
// (data::creditoDecimoTerceiro), whatever their incidence, go to SalResc13:
// the calculation withholds the thirteenth's INSS on them apart. The vacation
// due (an FI row of a period, linhaFeriasVencidas) is listed under the caption
// of textoFeriasVencidas: the period it pays, when known, "dobro" when in
// double and the days of a period owed in part, as `feriasDe` reads the row
// (PeriodosFeriasVencidas::linha).
using FeriasDaLinha = std::function<std::optional<FeriasVencidaDaLinha>(const calculation::PayRow&)>;
ItensTermo itensTermo(const std::vector<LinhaRescisao>& linhas, const ConfiguracaoTermo& conf,
                      const FeriasDaLinha& feriasDe);
// The same with one period for every such row.
ItensTermo itensTermo(const std::vector<LinhaRescisao>& linhas, const ConfiguracaoTermo& conf,
                      const std::optional<PeriodoAquisitivo>& periodoVencido = std::nullopt);

// The numbered boxes' data.
struct CabecalhoTermo
{
    // Employer.
    QString cnpj, razaoSocial, endereco, nrua, bairro, municipio, uf, cep, cnae;
    // Worker.
    QString pis, nome, enderecoTrab, bairroTrab, municipioTrab, ufTrab, cepTrab, cpf, mae;
    QString ctps;   // number, series and state (textoCtps)
    QDate nascimento;
    // Contract.
    sys::Currency remuneracaoAnterior;   // box 21 before a base-salary row replaces it
    QDate admissao, aviso, afastamento;
    QString causa;                        // "1 - Pedido de Demissão." ...
    QString codDeslig, categoria;
    QString matricula, orgao, setor;      // code "-" name
};
// The employer in use, the rescission's person, bond, bond type, organ and
// sector, and the pay of the month before the dismissal (INSS events,
// payroll 'N'); none when the rescission does not exist.
std::optional<CabecalhoTermo> lerCabecalhoTermo(db::Transaction& tx, std::int64_t codigoRescisao);
ConfiguracaoTermo lerConfiguracaoTermo(db::Transaction& tx);

} // namespace leave
