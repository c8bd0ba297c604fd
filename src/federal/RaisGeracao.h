#pragma once
// The RAIS declaration of a base year for the entity in use or one
// sub-entity: types 0 and 1, one type 2 for each bond of a RAIS bond type that
// had pay with social-security incidence in the year, and type 9. What looks
// wrong (an invalid PIS, pay before the admission, a value cut to its field, a
// third associative contribution) goes to the errors file, one text a line;
// the declaration is written all the same. Set-based: the candidates, the
// bonds, the salaries, the union totals and the pay rows of the year are each
// read in one statement, in registration order. All but the pay rows are read
// one after another into temporary files, each statement let go before the
// next, and then read beside the pay rows, so one bond's figures are held at a
// time; the errors file's lines go to the file and a temporary file as they
// come. Both files are put in place only when complete.

#include "federal/FolhasDoAno.h"

#include "platform/db/Db.h"
#include "platform/system/BlocosTemporarios.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace federal {

struct ParametrosRais
{
    QString subEntidade;   // ENTIDADE.CODIGO of a sub-entity; empty: the entity in use
    QString anoBase;       // four digits
    QString indRet;        // "1" rectification, "2" first delivery
    QString mesBase;       // "01".."12", the data-base month
    QString proprietarios; // number of owners, as typed
    QString tipoPonto;     // "00".."06"
    bool semPasep = false; // leave out bonds without a usable PIS/PASEP
    QString caminho;       // the declaration file
    QString arquivoErros;  // the errors file ("Erros.txt" beside the declaration)
    QDate hoje;            // the generation date; invalid: today
    // After each candidate bond: its ordinal and the number of candidates.
    std::function<void(int posicao, int total)> progresso;
    textfile::Output::Rename renomear; // empty: the file system's
};

// The lines of the errors file, kept in a temporary file as the run writes them, so that a long
// run holds only where each line lies; read back one at a time (the printed listing).
class LinhasErros
{
public:
    void append(const QString& linha);
    qsizetype size() const { return qsizetype(m_inicios.size()); }
    bool isEmpty() const { return m_inicios.empty(); }
    QString operator[](qsizetype i) const;
    QString join(const QString& separador) const;
    QStringList toList() const;

private:
    std::shared_ptr<sys::BlocosTemporarios> m_blocos;
    std::vector<qint64> m_inicios; // where each line starts; the next line's start is its end
    qint64 m_fim = 0;
};

struct ResultadoRais
{
    QString arquivo;
    int candidatos = 0;
    int declarados = 0;      // type 2 records
    LinhasErros erros;       // the lines of the errors file
    QString cliente;         // RAZAO_SOCIAL of the entity in use (the listing's heading)
    FolhasDoAno folhas;      // the months of the base year the database holds
};

class ErroRais : public textfile::Error
{
public:
    using textfile::Error::Error;
};

// The operator's message for inputs that cannot run (empty path, a base year
// that is not four digits); empty when they can.
QString validarRais(const ParametrosRais& p);

// The message at the end of a generation: the file written, where, and how many bonds it
// declares; the months of the year the database lacks; when there were findings, the errors file
// that holds them (also printed). A file that declares no bond, or only part of the year, is never
// called a success: it says why.
QString mensagemFinalRais(const ResultadoRais& r, const QString& arquivoErros);
// True when that message is a warning (no bond declared, or months of the year missing).
bool avisoFinalRais(const ResultadoRais& r);

// True when the month of the remuneration is not before the admission month
// (text comparison of year followed by month).
bool Remunacao_posterior_admissao(const QString& mesAdm, const QString& mesRemu, const QString& anoAdm,
                                  const QString& anoRemu);

// The run. Raises ErroRais for refused inputs, for a base year of which the
// database holds no payroll (before anything is written) and for a dismissal code that is
// no whole number; any other failure comes as a std::runtime_error whose text
// begins "Erro ao gerar o arquivo! Matrícula: " and the bond being processed.
// Nothing of either file is left after a failure.
ResultadoRais gerarRais(db::Transaction& tx, const ParametrosRais& p);

} // namespace federal
