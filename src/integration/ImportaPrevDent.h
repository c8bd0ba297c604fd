#pragma once
// The PrevDent deductions import: a text file of one deduction per line
// (name at 8-47, CPF at 49-59, amount in centavos at 60-70) added as pay rows
// of a chosen deduction event to the normal payroll of the latest competence,
// for every servant with pay rows in it; a log of every line, imported or
// not, with the total not imported.
//
// The whole file is checked first (every amount a number); a bad line is
// named and nothing changes. The rows, the optional delete of the event's
// earlier rows and the log are then written as one unit: the log file goes
// in place and the transaction is committed (retaining) together.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace integration {

struct LinhaPrevDent
{
    qint64 numero = 0;
    QString nome;   // positions 8-47, as in the file
    QString cpf;    // positions 49-59
    sys::Currency valor;
};

// 64 MB: the dental plan's file has one line of under 200 characters per deduction; a large
// entity's members make a few megabytes. Its lines are held in memory until imported.
inline constexpr qint64 kMaxBytesPrevDent = qint64(64) << 20;

// The lines of the file, or the problems of its lines as shown (the first twenty "Linha n: ...",
// then how many more lines have one; empty when none).
// textfile::Error when the file cannot be read or passes its limits.
QStringList lerPrevDent(const QString& caminho, std::vector<LinhaPrevDent>& linhas);
// The same over bytes in memory (the fuzz test).
QStringList lerPrevDent(const QByteArray& bytes, std::vector<LinhaPrevDent>& linhas);

struct EventoPrevDent
{
    std::int64_t codigo = 0;
    QString nome;
    QChar operacao, fixo;
    QString cprov;
};

// The event checks, in order: the message that ends the run, empty when the event may be used.
QString checarEventoPrevDent(db::Transaction& tx, const QString& codigo, EventoPrevDent& evento);

// The latest competence of any pay row: year and month ("2024", "05"); empty when there is none.
std::pair<QString, QString> competenciaPrevDent(db::Transaction& tx);

// Whether the event already has rows in the competence (any payroll type).
bool existemLancamentosPrevDent(db::Transaction& tx, std::int64_t evento, const QString& ano, const QString& mes);

struct OpcoesPrevDent
{
    bool excluirExistentes = false;   // the operator answered Yes to the question
    bool comparar = false;            // the hidden comparison
    QString usuario;
    QDate hoje = QDate::currentDate();
};

struct ComparacaoPrevDent
{
    QString nome, cpf;
    sys::Currency valor, valor2;
};

struct ResultadoPrevDent
{
    int importados = 0;
    int naoImportados = 0;
    sys::Currency totalNaoImportado;
    // The comparison's rows whose file and payroll amounts differ, by name, CPF and amount.
    std::vector<ComparacaoPrevDent> diferencas;
};

// The log's path: <root>/temp/temp.txt.
QString logPrevDent(const QString& raiz);

// Imports the lines (or compares them) and writes the log at `arquivoLog`.
// `progresso(i, ultimo)` is told for each line (both from 0).
ResultadoPrevDent importarPrevDent(db::Transaction& tx, const std::vector<LinhaPrevDent>& linhas,
                                   const EventoPrevDent& evento, const QString& ano, const QString& mes,
                                   const OpcoesPrevDent& o, const QString& arquivoLog,
                                   const std::function<void(int, int)>& progresso = {});

// One line of the log.
QString linhaLogPrevDent(const QString& registro, const QString& nome, const QString& cpf, sys::Currency valor,
                         bool importado);

inline const QString kMsgInformeArquivo = QStringLiteral("Informe o caminho do arquivo.");
inline const QString kMsgNaoEncontrado = QStringLiteral("Funcionário não encontrado");

} // namespace integration
