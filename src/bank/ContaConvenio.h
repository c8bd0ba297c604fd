#pragma once
// The paying account of a remittance (a row of CONTAS_ENTIDADE) as the Caixa forms load it by
// agreement and agency, and the account's remittance counter.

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

// A branch or account typed as the bank prints it ("1234-5", "12.345-6", "123456"): hyphens,
// dots and blanks dropped, filled with zeros on the left to `tamanho` (5 for a branch, 12 for an
// account). Empty when what remains is empty, is longer than `tamanho`, or is not digits with a
// last character that is a digit or "X" (the bank's check character).
QString agenciaOuConta(const QString& texto, int tamanho);

// A branch or account as the bank shows it, its check character after a hyphen: the branch
// "12345" gives "1234-5", the account "000000123456" gives "12345-6" (an account's zeros on the
// left dropped, a branch's four digits kept). A text that is no branch or account of that size
// (agenciaOuConta) is returned as it is, so nothing is ever shown as another number.
QString agenciaComDigito(const QString& agencia);
QString contaComDigito(const QString& conta);

// Sets the account's ULT_REMESSA to `remessa` + 1, uncommitted (it goes with the remittance's commit).
void avancarRemessa(db::Transaction& tx, qint64 codigoConta, qint64 remessa);

// The remittance number typed: a whole number of at most 9 digits (blanks around allowed),
// empty counting as 0; none otherwise.
std::optional<qint64> numeroRemessa(const QString& texto);

} // namespace bank
