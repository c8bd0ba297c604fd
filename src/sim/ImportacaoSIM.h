#pragma once
// The import of SIM files made by another system for one competence, organ and budget unit:
// the public agents (record 951), the remuneration items (954) and the item concessions (956).
// Every line is checked field by field against the SIM layout, the form's basic data and the
// registers; only files without a fault are stored, into AP_OUT, CR_OUT and IR_OUT, which the
// public-agent and concession generators add to the files they write.
//
//   sim::ParametrosImportacaoSIM p;                 // the tab's values
//   const sim::CriticasImportacaoSIM c = sim::criticarImportacaoSIM(tx, p, &progresso);
//   if (c.vazia())
//       sim::importarArquivosSIM(tx, p, &progresso); // one transaction: all or nothing
//
// Lines are read one at a time and split as every SIM reader splits them (sim::dividirLinhaSIM);
// the registers are read once per check and the existing keys once per import, so memory grows
// only with the keys.

#include "platform/db/Db.h"
#include "platform/textfile/Reader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sim {

class ProgressoSIM;

// The values of the "Importação" tab and of the form's basic data.
struct ParametrosImportacaoSIM
{
    QString ano;     // four digits ("2024")
    QString mes;     // two digits ("05")
    QString codmun;  // municipality code of the basic data
    QString versao;  // budget version of the basic data
    QString orgao;   // organ code as typed (compared as text: "1" and "01" differ)
    QString unidade; // budget-unit code as typed
    QString caminhoAP, caminhoIR, caminhoCR; // empty: the file is not imported
    QString caminhoDS, caminhoAF, caminhoFP; // their files are read by nothing

    QString competencia() const { return ano + mes; }
};

// The registers the lines are compared with, read once per check.
struct ReferenciasImportacaoSIM
{
    QSet<QString> orgaos;   // ORGAO.CDORG_TCM
    QSet<QString> unidades; // UNID_ORC.CD_UNID_ORC_TCM
    QSet<QString> cbos;     // CBO.ID_CBO

    // An active event reported to the court, as a remuneration-item line must describe it.
    struct Item
    {
        QString tipo;          // "R" (event of kind "+") or "D"
        QString classificacao; // "O", "E" or empty
    };
    // Among the active events reported to the court: the first row of each court code, and the
    // first row of each own code left-filled with zeros to three characters.
    QHash<QString, Item> itensPorCodigoTCM;
    QHash<QString, Item> itensPorCodigoProprio;
    // Concessions: own codes of events whose court code is "000", and court codes that are
    // numbers (as numbers), among every event.
    QSet<qint64> concessaoProprios;
    QSet<qint64> concessaoCodigosTCM;

    static ReferenciasImportacaoSIM carregar(db::Transaction& tx);

    // The item of a remuneration-item line (its number is three digits); null when none.
    const Item* itemInformado(const QString& numero) const;
    // Whether a concession line's item exists (its number is three digits).
    bool itemConcedido(const QString& numero) const;
};

// The three files the import checks and stores.
enum class ArquivoImportacaoSIM { AP, IR, CR };

// The report lines of one line of a file ("Registro: n" followed by the message), in the
// order of the fields; none when the line is sound.
QStringList criticarLinhaImportacaoSIM(ArquivoImportacaoSIM arquivo, const QString& linha, qint64 registro,
                                       const ParametrosImportacaoSIM& p, const ReferenciasImportacaoSIM& r);

// The report lines of every line the reader gives. `total` is the gauge's maximum.
QStringList criticarArquivoImportacaoSIM(ArquivoImportacaoSIM arquivo, textfile::Reader& leitor, qint64 total,
                                         const ParametrosImportacaoSIM& p, const ReferenciasImportacaoSIM& r,
                                         ProgressoSIM* progresso);

// The report lines of the three files.
struct CriticasImportacaoSIM
{
    QStringList ap; // stCrit_AP_OUT
    QStringList ir; // stCrit_IR_OUT
    QStringList cr; // stCrit_CR_OUT
    bool vazia() const { return ap.isEmpty() && ir.isEmpty() && cr.isEmpty(); }
};

// Checks the public-agent, item and concession files, each only when its path is filled.
// textfile::Error naming the file when one cannot be read; a failed lookup raises db::Error.
CriticasImportacaoSIM criticarImportacaoSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                            ProgressoSIM* progresso);

// What an import stored.
struct ResultadoImportacaoSIM
{
    int agentes = 0;             // AP_OUT rows added
    int agentesExistentes = 0;   // AP lines whose key the year already held
    int concessoes = 0;          // CR_OUT rows added
    int concessoesExistentes = 0;
    int itens = 0;               // IR_OUT rows added
};

// Replaces the competence's import for the organ and unit, in one transaction committed at
// the end: deletes the competence's rows of AF_OUT, FP_OUT, DS_OUT (CD_ORG, CD_UNI), AP_OUT and
// CR_OUT (C4, C5) and every row of IR_OUT, then stores the public-agent, concession and item
// files. A line whose key (the year and positions 2 to 9, 2 to 10 for a concession) is already
// held, in any competence of the year, is not stored again. Any failure rolls the whole import
// back, so the previous import stays, and is raised.
ResultadoImportacaoSIM importarArquivosSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                           ProgressoSIM* progresso);

// The public-agent file into AP_OUT as the import stores it, without deleting anything first;
// committed at the end, rolled back and raised on a failure. Nothing when the path is empty.
ResultadoImportacaoSIM importarAgentesSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                          ProgressoSIM* progresso);

} // namespace sim
