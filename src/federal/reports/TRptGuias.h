#pragma once
// The printed payment guides, each page one guide printed twice, one copy above
// the other, the official boxes drawn with lines and captions:
//  - TrptGPS: "GUIA DA PREVIDÊNCIA SOCIAL - GPS" on Letter, one page per guide row;
//  - TrptGPMFolha: "GUIA DA PREVIDÊNCIA MUNICIPAL - GPM" on A4, one page per guide row;
//  - TRptDarf: the DARF on A4, "1ª Via" above and "2ª Via" below, one page per row.
// The reports take the filter's choices as values; the rows come from the guides'
// statements (federal/Guias.h).

#include "federal/Guias.h"
#include "federal/GuiasDetalhe.h"

#include "data/FuncaoGeralSql.h"
#include "platform/report/Report.h"

#include <QByteArray>
#include <QStringList>

namespace federal::reports {

// What a guide prints beside its rows.
struct OpcoesGuia
{
    AgrupamentoGuia agrupamento = AgrupamentoGuia::Geral;
    QString competencia;   // box 4, as competenciaGps / competenciaGpm give it
    QString linhaFiltro;   // box 1's filter line (linhaFiltroGuia)
    // The filter's organ, sector and source names: when filled they take the place
    // of the row's texts on the organ, sector and source lines.
    QString orgaoFiltro, setorFiltro, fonteFiltro;
    QStringList vinculos;  // the bond-type memo lines ("VÍNCULOS:"); empty: not shown
    QByteArray logo;       // GPM: the institute's logo (LOGO_IPM)
    QString foraDaPatronal; // GPM: the own scheme's bonds the employer share leaves out; empty: none
};

// The rows of an open statement, every column as selected.
report::DataSource linhasGuia(FuncaoGeral::QryTemp& q);

class TrptGPS
{
public:
    static report::Report definicao(const OpcoesGuia& o);
};

class TrptGPMFolha
{
public:
    static report::Report definicao(const OpcoesGuia& o);
};

class TRptDarf
{
public:
    // The period of assessment and the due date of the competence (periodoApuracaoDarf, vencimentoDarf).
    static report::Report definicao(const QString& periodo, const QString& vencimento);
};

// ------------------------------------------------------------------ the central filter's guides
// Amounts printed "R$ ###,###,##0.00"; the boxes drawn as on the guides above.

// One guide of the GPS detail reports: the organ and sector lines (empty for the
// selection's guide) and its amounts.
struct GuiaGpsDetalhe
{
    QString orgaoLinha;
    QString setorLinha;
    ValoresGpsDetalhe valores;
};

// "Guia da Previdência Social": one GPS of the selection (TFrmGPS) or one per organ
// and sector (TRptGPSSetor, without the base line); two copies a page on Letter.
class TFrmGPS
{
public:
    static report::Report definicao(const OpcoesGuia& o, bool porSetor = false);
    // `competencia` for box 4; `subentidade` the line under the corporate name.
    static report::DataSource linhas(const EntidadeGuia& entidade, const std::vector<GuiaGpsDetalhe>& guias,
                                     const QString& competencia, const QString& subentidade);
};

class TRptGPSSetor
{
public:
    static report::Report definicao(const OpcoesGuia& o) { return TFrmGPS::definicao(o, true); }
};

// "Guia de Recolhimento da Previdência Municipal": the GPM of the selection, on A4.
class TFrmRptGPM
{
public:
    static report::Report definicao(const OpcoesGuia& o, const ValoresGpmDetalhe& v);
    static report::DataSource linhas(const EntidadeGuia& entidade, const ValoresGpmDetalhe& v,
                                     const QString& competencia, const QString& subentidade);
};

} // namespace federal::reports
