#pragma once
// The reports of the movement import: the inconsistencies of a refused file (the instalments'
// errors, then the events', each part on its own pages with its own header, numbered across
// the whole) and the import report (event groups on new pages, situation sub-groups, totals,
// the entity's address at the foot). Both are laid out to a page store on disk by default, so
// memory stays flat in the number of instalments.

#include "loans/MovimentoConsignado.h"
#include "platform/report/Report.h"

#include <QDateTime>

namespace loans::reports {

struct CabecalhoConsig
{
    QString cliente;       // RAZAO_SOCIAL of the entity in use
    QString endereco;      // "ENDERECO,NRUA - BAIRRO - MUNICIPIO/UF"
    QDateTime quando;      // "Data/Hora"; invalid: the moment of layout
};

class TRptInconsistenciaConsig
{
public:
    static inline const QString kTitulo = QStringLiteral("Relatórios de Inconsistências do arquivo");
    static report::Report servidores(const CabecalhoConsig& c);
    static report::Report eventos(const CabecalhoConsig& c);
    // The instalments with errors, then the events with errors; a part with no row is left out.
    static report::Document documento(const CabecalhoConsig& c, const std::vector<ParcelaConsignada>& parcelas,
                                      const std::vector<EventoArquivo>& eventos,
                                      report::PageStorage armazenamento = report::PageStorage::TemporaryFile);
};

class TRptImportacaoConsig
{
public:
    static inline const QString kTitulo = QStringLiteral("Relatório de importação das consignações");
    static report::Report definicao(const CabecalhoConsig& c);
    // `parcelas` in the report's order (ordenarParaRelatorio).
    static report::Document documento(const CabecalhoConsig& c, const std::vector<ParcelaConsignada>& parcelas,
                                      report::PageStorage armazenamento = report::PageStorage::TemporaryFile);
};

} // namespace loans::reports
