#pragma once
// Leaves of bonds and leave types: the register descriptions, the SEFIP
// movement lists, the institute-payment rule and the start-date check.

#include "registers/RegisterDescription.h"

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace leave {

inline const QString kTituloCadastroAfast = QStringLiteral("Atenção");
inline const QString kMsgAfastAntesAdmissao =
    QStringLiteral("A Data do Afastamento não pode ser menor que a data de admissão do funcionário!");

// "01 - Janeiro" .. "12 - Dezembro".
QStringList itensMeses();

// SEFIP movement codes of a leave and of its return: the items shown and the codes stored.
const QStringList& itensSefipAfastamento();
const QStringList& codigosSefipAfastamento();
const QStringList& itensSefipRetorno();
const QStringList& codigosSefipRetorno();

// The leave type's code as leaves store it: two digits padded with '0'.
QString codigoAfast(std::int64_t codigo);

// Whether a leave of this type code ("03", "04", "05", "08", "15") may be paid by the
// pension institute.
bool tipoPagoPeloInstituto(const QString& codAfast);

// Whether the institute box shows: a type the institute may pay, for a bond whose
// bond type's REG_PREV is not '1' (an own pension regime).
bool mostraPagamentoInstituto(db::Transaction& tx, const QString& matricula, const QString& codAfast);

// The bond's person and admission; cdFunciona 0 and an invalid date when no bond has it.
struct VinculoAfast
{
    std::int64_t cdFunciona = 0;
    QDate admissao;
};
VinculoAfast vinculoAfast(db::Transaction& tx, const QString& matricula);

// The leave types register.
registers::RegisterDescription descricaoTipoAfast();
// The leaves register (the form adds the history grid and the rules).
registers::RegisterDescription descricaoAfast();

} // namespace leave
