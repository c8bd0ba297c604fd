#pragma once
// The paying account of a remittance (a row of CONTAS_ENTIDADE) as the Caixa forms load it by
// agreement and agency, and the account's remittance counter.

#include "data/AgenciaConta.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"

#include <QString>

#include <optional>

namespace bank {

struct ContaConvenio
{
    qint64 codigo = 0;
    QString agencia, conta, codConv, descricao;
    QString tipoCompromisso, nrCompromisso, tipoPagamento;
    qint64 ultRemessa = 0;
};

// The first account whose agreement, read as a whole number, equals `codConv` and whose agency
// is `agencia` (both bound); none when `codConv` is no whole number or nothing matches.
std::optional<ContaConvenio> contaPorConvenio(const FuncaoGeral::DbCtx& c, const QString& codConv,
                                              const QString& agencia);

// The entity's registered paying account of a bank (`banco`, "001" ...): the first account of
// the entity in use, else the first with no entity, else the first of the bank; none when the
// bank has no account registered.
std::optional<ContaConvenio> contaPagadora(const FuncaoGeral::DbCtx& c, const QString& banco);

// The branch and account as the bank prints them (data/AgenciaConta.h).
using data::agenciaComDigito;
using data::agenciaOuConta;
using data::contaComDigito;

// Sets the account's ULT_REMESSA to `remessa` + 1, uncommitted (it goes with the remittance's commit).
void avancarRemessa(db::Transaction& tx, qint64 codigoConta, qint64 remessa);

// The remittance number typed: a whole number of at most 9 digits (blanks around allowed),
// empty counting as 0; none otherwise.
std::optional<qint64> numeroRemessa(const QString& texto);

} // namespace bank
