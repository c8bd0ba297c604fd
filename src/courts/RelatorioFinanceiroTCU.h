#pragma once
// The financial report of the federal audit court: one '#'-separated line per bond of a
// competence with its gross pay, the part of it that counts against the remuneration
// ceiling and the excess over the ceiling; pensioners are reported against the servant who
// instituted the pension. A critique of the registers runs first and any finding stops the
// run; the file may be packed into a zip archive; the written lines feed a summary by organ.
//
// The run reads set-based: the selected rows stream twice (critique, then file), and the
// benefits, the instituting servants, the events lacking the ceiling flag and every bond's
// ceiling value come from one grouped read each, kept by key.

#include "data/ExportacaoTribunal.h"
#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace courts::tcu {

// What PARAMS_SYSTEM says of the report.
struct ParametrosTCU
{
    std::optional<sys::Currency> tetoConfigurado; // VLR_TETO_REMUNERATORIO; none when null
    QString tipoEntTcm;                           // '1' or '2'
    QString codMun;                               // the archive name's municipality code
};
ParametrosTCU lerParametros(const FuncaoGeral::DbCtx& c);

// The ceiling of a competence: the configured value (0 included), or, when none is
// configured, the credits of the ceiling-base events of the first active bond marked as the
// ceiling base, all payroll types of the competence together (0 when there is none).
sys::Currency tetoRemuneratorio(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes);

// The checks before the run, in order; the first refusal's message, empty when none.
QString checarTCU(const FuncaoGeral::DbCtx& c, const QString& pasta, const QString& mes);

// '#' removed.
QString TrataStringRptTCU(const QString& texto);

// The file's header line.
extern const QString kCabecalhoTCU;

enum class FormatoTCU { Texto, Compactado };

struct OpcoesTCU
{
    data::FiltroBaseEscolhas escolhas; // competence, payroll type (ceiling values), bond types, filters
    QString pasta;
    FormatoTCU formato = FormatoTCU::Texto;
    sys::Currency teto;
    QString uf; // the entity's state: "CE" adds the budget unit to the organ code
};

// The rows of the summary report as written, kept in a temporary file (memory flat in the
// number of lines) and read back through a forward cursor.
class ResumoTCU
{
public:
    ResumoTCU();
    ~ResumoTCU();
    static const QStringList& colunas();
    void adicionar(const QStringList& campos); // in the order of colunas()
    qint64 linhas() const { return m_linhas; }
    // A cursor over the rows; one per layout.
    report::DataSource cursor() const;

private:
    std::unique_ptr<QTemporaryFile> m_arquivo;
    qint64 m_linhas = 0;
};

struct ResultadoTCU
{
    data::ResultadoExportacao resultado = data::ResultadoExportacao::Recusada;
    bool semRegistros = false;   // nothing selected: "Nenhum registro foi encontrado"
    QStringList achados;         // the critique's lines
    QString arquivo;             // the text file or the archive in place
    QSet<QString> instituidores; // the servants who instituted a listed pension
    std::shared_ptr<ResumoTCU> resumo;
};

// The run after the checks: critique, file, archive. `mostrarErros` receives the critique's
// lines when there are findings (nothing is then written). Failures are shown through the
// context's message window.
ResultadoTCU gerarRelatorioFinanceiro(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o,
                                      data::AndamentoExportacao& andamento,
                                      const std::function<void(const QStringList&)>& mostrarErros);

// The name of the archive: COD_MUN + year + month + "PAAAAIP.zip" for entity type '1', else
// + "C" + the organ code + "IP.zip".
QString nomeArquivoZipTCU(const ParametrosTCU& p, const QString& ano, const QString& mes, const QString& codOrgao);

// The spreadsheet form of the same selection (no skipping, no pensioner handling), titles in
// row 1 in bold, written to `caminho`. False with the reason in `erro`.
bool gravarPlanilhaTCU(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o, const QString& caminho, QString* erro);

} // namespace courts::tcu
