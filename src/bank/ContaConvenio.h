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

// The account's remittance counter: ULT_REMESSA holds the sequence its next file takes (the BB and
// Caixa CNAB 240 forms show it in "Remessa", write the file under it and then store it plus one).
// An account that never sent a file (ULT_REMESSA 0 or empty) starts at 1: no file goes out as 000000.
qint64 proximaRemessa(const ContaConvenio& conta);

// The file header's sequence field holds six digits.
inline constexpr qint64 kMaiorRemessa = 999999;

// The remittance's number as "Remessa" shows it: two digits at least ("01").
QString textoRemessa(qint64 n);

// Sets the account's ULT_REMESSA to `remessa` + 1, uncommitted (it goes with the remittance's commit).
void avancarRemessa(db::Transaction& tx, qint64 codigoConta, qint64 remessa);

// The remittance number typed: a whole number of at most 9 digits (blanks around allowed),
// empty counting as 0; none otherwise.
std::optional<qint64> numeroRemessa(const QString& texto);

} // namespace bank
