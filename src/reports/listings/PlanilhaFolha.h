#pragma once
// "Folha Analítica em Excel": the analytic payroll of a competence as a spreadsheet workbook.
// Row 1 holds the labels; then one row per bond with its personal and bond data, its time of
// service, its situation, one column per pay event with the bond's value of that event, and its
// net and gross pay. The bonds that are not processed and are on leave in the month follow, with
// no values.
//
//   OpcoesPlanilhaFolha o{escolhas, banco, QDate::currentDate()};
//   if (const QString erro = validarPlanilhaFolha(o); !erro.isEmpty()) ...
//   switch (gravarPlanilhaFolha(tx, o, caminho, &progresso, &erro)) ...
//
// Four statements whatever the number of bonds: the event columns, the month's leaves, the pay
// rows summed per bond and event, the bonds on leave that were not processed. The workbook is
// written beside the target and renamed over it: a failed or cancelled run leaves no file.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/Progress.h"
#include "reports/listings/FolhaSetor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace listings {

struct OpcoesPlanilhaFolha
{
    // Competence, payroll type, bond types and the basic or advanced selection.
    data::FiltroBaseEscolhas escolhas;
    // "Banco": the bank typed (basic selection); the advanced bank list replaces it. Either
    // restricts every statement to the bonds of that bank.
    QString banco;
    // The day the time of service is counted to.
    QDate hoje;
};

// The first problem that keeps the choices from making the workbook, as the operator's message;
// empty when there is none: a year or month that is no number, then the selection's own.
QString validarPlanilhaFolha(const OpcoesPlanilhaFolha& o);

// Whole calendar months from the admission to `hoje` (a day of the month not yet reached does
// not count); zero when the admission is later.
int mesesDeServico(const QDate& admissao, const QDate& hoje);
// The months as years "." months with two digits: 63 gives "5.03", 155 "12.11".
QString anosMeses(int meses);
// The situation of a dismissed bond by its dismissal code (the leading blank belongs to the
// text); empty for a code outside the table.
QString motivoDesligamento(const QString& codigo);

// The fixed columns, in order (the event columns come after them, then the net and gross pay).
QStringList rotulosPlanilhaFolha();

enum class ResultadoPlanilha { Gravada, SemEventos };

// The workbook could not be written; the message says why, in Portuguese.
class ErroPlanilha : public std::runtime_error
{
public:
    explicit ErroPlanilha(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct ResumoPlanilha
{
    int linhas = 0;   // bond lines written (under the labels)
    int eventos = 0;  // event columns
    int comandos = 0; // statements run
};

// Reads the choices' rows and writes the workbook to `caminho`. SemEventos (no file) when the
// selection has no pay event. Raises data::FiltroBaseErro for choices that make no statement,
// report::Cancelled when `progresso` stops the run and ErroPlanilha when the file cannot be written; no file is left in these cases.
ResultadoPlanilha gravarPlanilhaFolha(db::Transaction& tx, const OpcoesPlanilhaFolha& o, const QString& caminho,
                                      const report::Progress* progresso = nullptr, ResumoPlanilha* resumo = nullptr);

} // namespace listings
