#pragma once
// The integration summaries: the item values the payroll sent to the
// accounting (record 540) of one competence, split into budgetary,
// extra-budgetary and deduction columns, as one general list or grouped by
// organ, by sector or by bond type. They read the exchange tables only.

#include "platform/db/Db.h"

#include <QString>

namespace ds {
class ClientDataset;
}

namespace integration {

enum class TipoResumo { Nenhum = 0, Geral = 1, PorOrgao = 2, PorSetor = 3, PorVinculo = 4 };

// The summary's kind from the combo's item ("01 - Geral" ... "04 - Por Vínculo").
TipoResumo tipoResumoDoItem(const QString& item);

// cdsRpt's columns: CAMPO_GROUP_1..3, COD_ORGAO, COD_SETOR, COD_VINCULO,
// DESC_ORGAO, DESC_SETOR, DESC_VINCULO, COD_ITEM, DESC_ITEM, VLR_ORC,
// VLR_EXTRA, VLR_DSP, COD_ORGAO_CONTAB, COD_UNIDADE, TIPOFOLHA, COMPETENCIA;
// created empty.
void criarCdsRpt(ds::ClientDataset& cdsRpt);

// Fills cdsRpt (emptied first) with one line per payroll kind, group and
// item of the competence ("MMYYYY", as the exchange writes it): an item's
// value goes to VLR_DSP when it is no earning of 440 (a deduction, or an item
// 440 lacks), else to VLR_ORC for class "O" and VLR_EXTRA for any other; the
// values of one line add up. One grouped read.
void carregarResumo(db::Transaction& tx, const QString& competencia, TipoResumo tipo, ds::ClientDataset& cdsRpt);

} // namespace integration
