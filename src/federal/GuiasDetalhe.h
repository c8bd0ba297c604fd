#pragma once
// The guides of the central payroll-report filter, worked out from the pay rows
// themselves (not from the contribution views): a GPS of the selection, a GPS
// per organ and sector, and a GPM of the own scheme. Each amount is one
// conditional sum of one statement over the selected pay rows; the rates come
// from the entity in use and from the competence's FAP_COMPETENCIA row.

#include "data/FiltroBase.h"
#include "data/FiltroFolha.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace federal {

// The filter's choices as the detail guides take them.
struct EntradaDetalhe
{
    // Competence, payroll type, bond types, basic codes or the advanced lists.
    data::FiltroBaseEscolhas escolhas;
    data::NivelEnsino nivel = data::NivelEnsino::Todos;
};

struct ValoresGpsDetalhe
{
    sys::Currency deducao13;  // advance deducted in the final thirteenth instalment
    sys::Currency empregados; // categories "IN" and "ID" (the thirteenth's)
    sys::Currency base;       // INSS net of the general scheme's bonds with employer share, less deducao13
    sys::Currency patronal;   // base x INSS_EMPRESA / 100
    sys::Currency rat;        // RAT base x RAT x FAP / 100
    sys::Currency salarioFamilia;
    sys::Currency licencaMaternidade;
    sys::Currency total;      // boxes 6 and 11
};

// The GPS amounts of the selection. Raises data::FiltroBaseErro with the operator's message when
// the competence has no FAP in FAP_COMPETENCIA, or for choices that make no statement.
ValoresGpsDetalhe valoresGpsDetalhe(db::Transaction& tx, const EntradaDetalhe& e);
// The GPS amounts of every organ and sector of the selection at once (no thirteenth deduction;
// the basic codes apply, the advanced lists do not), keyed by the organ's and sector's codes as
// text. A group without pay rows is absent: its amounts are all zero.
std::map<std::pair<QString, QString>, ValoresGpsDetalhe> valoresGpsPorSetor(db::Transaction& tx,
                                                                            const EntradaDetalhe& e);

struct ValoresGpmDetalhe
{
    sys::Currency empregados;     // categories "PM" and "PS" (the thirteenth's)
    sys::Currency base;           // own-scheme net of active bonds without a fixed base
    sys::Currency basesFixas;     // BASE_PM of the active bonds with a fixed base that have such rows
    sys::Currency excedente;      // retirees' net above the ceiling, bond by bond
    sys::Currency aliquota;       // FAP_COMPETENCIA.PERC_PMSS
    sys::Currency aliquotaEmpregado; // PROVENTOS.VALOR of the "PM" event
    sys::Currency patronal;
    sys::Currency licencaMaternidade, salarioFamilia, auxilioDoenca;
    sys::Currency total;
    // The own scheme's bonds the share leaves out by their bond type (avisoForaDaPatronal); empty: none.
    QString foraDaPatronal;
    sys::Currency baseCalculo() const { return base + basesFixas + excedente; }
};

// The GPM amounts of the selection; `condicao` is appended to every pay-row
// statement (over F, VF, P, V) with its bound values. Raises data::FiltroBaseErro
// when the competence has no PERC_PMSS in FAP_COMPETENCIA.
ValoresGpmDetalhe valoresGpmDetalhe(db::Transaction& tx, const EntradaDetalhe& e,
                                    const data::CondicaoFiltro& condicao = {});

// The retirees' ceiling of the competence: TETOMAX x 100 / 11 of the first row of
// the INSS table in force (the greatest ANO_VIRG||MES_VIRG not after it); zero without one.
sys::Currency tetoAposentados(db::Transaction& tx, const QString& ano, const QString& mes);

// The entity in use as the detail guides print it: the corporate name with
// " Tel.: (xx)xxxx-xxxx", "ENDERECO,NRUA", "BAIRRO/MUNICIPIO-UF", the postcode
// "00000-000", the payment code, the CNPJ and "institute - abbreviation".
struct EntidadeGuia
{
    QString razaoSocial, endereco, bairroMunicipio, cep, gps, inscricao, instituto;
};
EntidadeGuia entidadeGuia(db::Transaction& tx);

} // namespace federal
