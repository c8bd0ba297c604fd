#pragma once
// The agreement (convênio) of an entity's paying account as its bank's remittance files take it:
// one rule, read where the account is registered and where a file is made, so that an agreement
// the file would refuse is never saved.
//
//   if (const QString m = data::recusaConvenio(banco, convenio); !m.isEmpty()) ... refuse with m

#include <QString>

#include <optional>

namespace data {

// The widest agreement a bank's files print, for the banks whose files take it as a number:
// Banco do Brasil ("001") 9 digits, Caixa ("104") 6; none for a bank whose files take it as text.
// The bank is known by its code however typed ("1" is "001", bancoTresDigitos).
std::optional<int> larguraConvenio(const QString& banco);

// Why `convenio` cannot be an agreement of the bank `banco`, in a sentence that names the field
// (`campo`, its label: "Convênio", "Cód.Convênio") and the bank's rule; empty when it can. An empty
// agreement passes (the file's own form asks for it).
QString recusaConvenio(const QString& banco, const QString& convenio, const QString& campo = QStringLiteral("Convênio"));

} // namespace data
