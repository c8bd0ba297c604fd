#pragma once
// "CONSIGNAÇÃO": the per-employee margin declaration, one page per bond: its pay items of the
// competence with their references, the totals, the margin base, the consignments, the gross
// and the available margin with the amount in words, the signatures and the lender's section.

#include "loans/MargemDeclaracao.h"
#include "platform/report/PageFrame.h"
#include "platform/report/Report.h"

#include <QDateTime>

#include <optional>

namespace loans::reports {

class TFrmRptMargemFuncionario
{
public:
    static inline const QString kTitulo = QStringLiteral("CONSIGNAÇÃO");
    // `mes`, `ano`: the competence printed after "REF.:".
    static report::Report definicao(const report::EntityInfo& entidade, const QString& mes, const QString& ano,
                                    const QDateTime& quando = {});
    // The declarations of the choices; nullopt when the statement gives no row (nothing laid out).
    // `banco`: the lender as chosen (upper case), empty when none.
    static std::optional<report::Document> documento(const FuncaoGeral::DbCtx& c, const SelecaoMargemConsig& s,
                                                     const QString& banco, const QDateTime& quando = {},
                                                     report::PageStorage armazenamento = report::PageStorage::TemporaryFile);
};

} // namespace loans::reports
