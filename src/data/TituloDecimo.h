#pragma once
// The title some summaries print in place of the payroll type for a 13th-salary
// payroll of one particular entity. That entity is named by its CNPJ in the
// installation setting config/relatorios.ini, section [relatorios], key
// cnpj_titulo_decimo; empty (the default) means no entity: every summary prints
// the payroll type as chosen.

#include <QString>

namespace data {

// The CNPJ digits of the setting under `raiz` (the installation root); empty when
// the file or the key is missing.
QString cnpjTituloDecimo(const QString& raiz);

// The payroll-type caption of a summary: `tipoFolha` as the filter shows it, or,
// when its first character is "D" and `inscricao` (the entity's CNPJ, with or
// without punctuation) is the configured one, "13º. de " and `anoRef`, followed by
// " (40%)" when `quarentaPorCento`.
QString tituloTipoFolha(const QString& tipoFolha, const QString& anoRef, const QString& inscricao,
                        const QString& cnpjConfigurado, bool quarentaPorCento);

} // namespace data
