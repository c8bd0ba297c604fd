#pragma once
// "Folha em TXT": a simplified payroll as plain text lines for a dot-matrix printer. Per bond a
// five-line heading (registration, name, organ, sector, position), one line per event with its
// sign and value, and three total lines (gross, deductions, net), the bonds separated by dashes.
// Accented letters are printed without their accents, as the printer's clear-character mode does;
// the listing runs on without page feeds.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "platform/textprint/StoredText.h"
#include "reports/listings/FolhaSetor.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace listings {

struct OpcoesFolhaTXT
{
    // Competence, payroll type, bond types and the basic or advanced selection.
    data::FiltroBaseEscolhas escolhas;
    // "Banco": the bank typed, applied with the basic selection (the advanced bank list
    // replaces it).
    QString banco;
    // The order of the bonds, by the first character of the ordering item: '2' registration, '3'
    // admission date, '4' contract number (the court data's act number); anything else by name.
    // Within a bond, credits before debits in the events' order.
    QChar ordem;
};

// The pay rows that enter the net pay with a credit or a debit, of the competence and payroll
// type, in the order chosen, then registration, event kind and order. A pay row whose posting, sector,
// department, source, position, organ, bond type, person or person's municipality has no row is
// not listed. Raises data::FiltroBaseErro with the operator's message for choices that cannot make
// a statement.
Consulta consultaFolhaTXT(const OpcoesFolhaTXT& o);

// The name of a payroll type in the title line, by its letter; empty for any other.
QString nomeTipoFolhaTXT(const QString& tipoFolha);

// One pay row as the listing prints it.
struct LinhaFolhaTXT
{
    QString matricula;
    QString nome, orgao, setor, cargo;
    QString evento;     // the event's code
    QString nomeEvento;
    bool credito = false; // the row's kind is "P"
    sys::Currency valor;  // the credit of a credit row, the debit of any other
};

// Writes the listing line by line: the title first, then the rows in their order, then the end.
class FolhaTXT
{
public:
    FolhaTXT(textprint::StoredText& doc, const QString& mes, const QString& ano, const QString& tipoFolha);
    void linha(const LinhaFolhaTXT& l);
    void terminar();

    // The lines of each part, as printed (without accents folded).
    static QString titulo(const QString& mes, const QString& ano, const QString& tipoFolha);
    static QStringList cabecalho(const LinhaFolhaTXT& l);
    static QString evento(const LinhaFolhaTXT& l);
    static QStringList totais(sys::Currency creditos, sys::Currency debitos);

private:
    void escrever(const QString& texto);
    void fecharVinculo();

    textprint::StoredText& m_doc;
    bool m_primeiro = true;
    QString m_matricula;
    sys::Currency m_creditos, m_debitos;
};

// Reads the rows of the choices and writes the listing a line at a time to a listing kept on disk
// (its printer settings and title set), however many bonds it holds; null when no row was found.
std::shared_ptr<textprint::StoredText> montarFolhaTXT(db::Transaction& tx, const OpcoesFolhaTXT& o);

} // namespace listings
