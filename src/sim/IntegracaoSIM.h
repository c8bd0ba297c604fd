#pragma once
// The SIM files of a competence built from the accounting-integration tables (INTEGRAFOL100,
// 220, 420, 440, 500 and 540) completed with the registers: AP (951), IR (954), CR (956),
// FP (958) and AF (959). Each generator empties its record set of TDmIntegra and writes its file
// "<caminho>/<code><year><month>.CPF" from the record set's layout (GeraLinha, or for AP, CR and
// AF the same layout's fields filled directly). AP, CR and AF fill each record without posting it
// (AP's record checks run as its before-post hook runs them), write its line and let it go, so
// their record sets stay empty and no row is held; IR and FP leave theirs filled, and AF reads
// what FP left in cdsFP, so FP runs first.
//
//   sim::LeiturasIntegracao leituras;
//   sim::ContextoIntegracao c{tx, env, dm, analisador, &progresso, &leituras};
//   sim::ParametrosIntegracao p{"2024", "03", "001", pasta, "1", "5", "", ""};
//   sim::GeraIRIntegracao(c, p); sim::GeraAPIntegracao(c, p); sim::GeraCRIntegracao(c, p);
//   sim::GeraFPIntegracao(c, p); sim::GeraAFIntegracao(c, p);
//
// The tables are read set-based: the register, INTEGRAFOL220 and the pay events are joined into
// each selection or read once into keyed maps; "a record already held" is a keyed set. The agents'
// register (bonds, persons and court rows, three plain reads joined here) is read once and kept
// in a temporary file by registration, and the checks' findings go to TDmIntegra::erros, a
// temporary file too. With a progress display, a selection's number of rows rides on its rows
// instead of a second run.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "sim/AnalisadorSIM.h"
#include "sim/CriticaSIM.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TDmIntegra;

namespace ds {
class Dataset;
}

namespace sim {

// What the generators of one run read alike (each bond's register data, the competence's items
// with the paid bonds and the bond-type and item tables, the registrations with class-"O" items
// and the item codes of the competence's month, the 13th-salary advances): given in the context, each is read by the first generator of the competence that
// needs it and kept for the others; without it each generator reads its own.
class LeiturasIntegracao
{
public:
    LeiturasIntegracao();
    ~LeiturasIntegracao();
    LeiturasIntegracao(const LeiturasIntegracao&) = delete;
    LeiturasIntegracao& operator=(const LeiturasIntegracao&) = delete;
    struct Dados;
    std::unique_ptr<Dados> dados;
    // Whether the run's long reads, opened at its first generator, went ahead: each read on a
    // connection of its own while the generators work (not when the transaction had changed
    // something not yet committed).
    bool leuAdiante() const;
    // What each walk of the month's items holds of its rows in memory (the rest waits in a
    // temporary file).
    static constexpr qsizetype kMemoriaItens = qsizetype(512) << 10;
    qsizetype memoriaItens = kMemoriaItens;
};

struct ContextoIntegracao
{
    db::Transaction& tx;       // main database
    FuncaoGeral::SqlEnv env;   // failed-statement file and message window
    TDmIntegra& dm;            // the record sets and the error list
    AnalisadorSIM& analisador; // the history database's keys (its fano is the year)
    ProgressoSIM* progresso = nullptr;
    LeiturasIntegracao* leituras = nullptr; // shared by the generators of one run
};

struct ParametrosIntegracao
{
    QString ano;     // four digits
    QString mes;     // two digits
    QString codmun;  // PARAMS_SYSTEM.COD_MUN
    QString caminho; // output folder (created when missing)
    QString tipoOrg = QStringLiteral("1"); // "1" executive, "2" chamber: the item codes' first digit
    // The payment days of the normal, complementary and 13th-salary payrolls ("1" to "31"); an
    // empty complementary or 13th day is the normal one.
    QString diaNormal, diaComplementar, diaDecimo;
};

// The line of the record set's current record: its fields in declared order, comma separated.
// A text field (tag TDmIntegra::kTexto) is quoted and blank-padded to its width, an amount
// field (decimal) is written with two decimals and a point, unpadded, any other field is
// zero-filled to its width, unquoted.
QString GeraLinha(const ds::Dataset& cds);

// Stores `valor` into the record set's field being edited, cut to the field's width.
void guardarCampo(ds::Dataset& cds, const QString& campo, const QString& valor);

void GeraAPIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p);
void GeraIRIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p);
void GeraCRIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p);
// Empties and refills the work table FP (one commit) and cdsFP; writes FP even without lines.
void GeraFPIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p);
// Needs the cdsFP of the same run; writes AF even without lines.
void GeraAFIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p);

// The municipal-pension amounts of a court organ and unit for one functional situation ("1",
// "2", "3") and court payroll letter ("N", "C", "D"), summed over every payroll of that letter.
// An organ and unit without INTEGRAFOL220 rows of the year show a message naming them and stop
// the run (data::MessageShownError).
struct ValoresPM
{
    sys::Currency base, patronal, empregados;
};
ValoresPM geraValoresPM_integracao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& cdorgao,
                                   const QString& cdunidade, const QList<qint64>& vinculos, const QString& sit_func,
                                   const QString& ano, const QString& mes, const QString& tipofolhaTCM);

// The municipal-pension sums of a competence by organ number and sector number (ORGAO.NUM_ORGAO,
// SETOR.NUM_SETOR of the payroll's row), functional situation (FUNCIONARIO_TCMCE.SIT_FUNC) and
// court payroll letter (TIPOS_FOLHA.COD_TIPO_TCM), each key as the database compares it (trailing
// blanks dropped): the own-scheme base, employer's share, reserve share and employees'
// contributions. `normal` over every payroll, `decimo` over the 13th-salary payrolls ('D') with
// the 13th's own base and shares. The same sums as grouping the contribution view
// FOLHA_CONTRIBUICOES (joined to FUNCIONARIO_TCMCE, TIPOS_FOLHA, ORGAO and SETOR) would give,
// worked out here from one read of the competence's pay rows and the small tables, so the
// database neither groups nor sorts the month.
struct SomaPensao
{
    QString secretaria, setor, sit, letra;
    sys::Currency base, patronal, reserva, empregados;
};
// `memoria`: what the sort of the month's rows by registration holds in memory (the rest waits in
// a temporary file).
void somasPensaoMunicipal(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& ano, const QString& mes,
                          std::vector<SomaPensao>& normal, std::vector<SomaPensao>& decimo,
                          qsizetype memoria = qsizetype(1) << 20);

// The file path of a code ("AP", ...) of the competence in a folder.
QString arquivoIntegracao(const QString& caminho, const QString& codigo, const QString& ano, const QString& mes);

} // namespace sim
