#pragma once
// The portal export run: the portal register file (UGeradorRH.h) of one competence and
// payroll type, written list after list as the rows pass, through the text-file layer
// (a temporary file renamed when complete: an error leaves no file). The registers and
// pay rows are read set-based: the bases of the masters, the dependants, the vacations
// and the organs each in one read for the whole file, never a statement per row. What the
// lists need in an order of their own (employees, dependants, masters, items) is put in it
// with a bounded part in memory, the rest in temporary files.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>

#include <functional>

namespace integration {

struct OpcoesPortal
{
    QString ano;
    QString mes;
    QString tipoFolha;          // the payroll-type letter (empty: no type chosen)
    QList<std::int64_t> vinculos; // the ticked bond types
    // The common filter over the pay rows (alias F): competence, type, bond types and the
    // basic or advanced filters, as the base filter form builds it.
    data::CondicaoFiltro filtro;
    bool numerado = false;      // PARAMS_SYSTEM.REL_ORG_UO_FON_SET '1'
    QString caminho;
    QDate hoje;                 // the day of the run
    // After each record: the phase text with the row's number and count.
    std::function<void(const QString& texto, int atual, int total)> progresso;
    textfile::Output::Rename renomear; // empty: the file system's
    // The memory each of the run's orders (employees, dependants, bonds, the masters' bases,
    // masters and items) holds; the rest of its records wait in temporary files. 0: half a MiB.
    qsizetype memoriaDasOrdens = 0;
};

struct ResultadoPortal
{
    int linhas = 0;
    int k050 = 0, k100 = 0, k150 = 0, k250 = 0, k300 = 0;
};

// Writes the file. Raises on any failure; the file is then left as it was before.
ResultadoPortal exportarPortal(db::Transaction& tx, const OpcoesPortal& o);

// The payment date of a competence: the month's last day, a Saturday or Sunday moved back
// to the Friday before it.
QDate dataPagamento(int ano, int mes);

// The competence a pay row is written under: month and year, or "13" and the year for
// the final instalment of the thirteenth salary (type 'D', kind 'F').
QString competenciaPortal(const QString& ano, const QString& mes, const QString& tipoFolha,
                          const QString& tipoDecimo);

} // namespace integration
