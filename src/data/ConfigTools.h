#pragma once
// The maintenance tools of the configuration form: importing the Ceará
// court's SIM files made by another payroll system (AP, CR, IR and AF
// records), merging the person of one bond into the person of another (one
// pair, or a listing of duplicated persons), recomputing the income-tax
// dependants of the pay rows, normalising the bonds' bank accounts and
// completing the occupation list from the external Paradox table.
//
// Every tool writes to the main database on the transaction it is given and
// commits retaining after each row, so the rows written before a failure stay.
// Every value read from a file reaches SQL as a bound parameter. Failures are
// raised (data::ConversionError for a field that is no date or number,
// std::runtime_error with a Portuguese message for a file that cannot be read);
// the caller's exception handler reports them and rolls back to the last commit.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>

#include <QString>
#include <QStringList>

#include <functional>

namespace ferramentas {

// The progress text the tools show in "Progresso" ("Funcionario 12", "Linha 3"...).
using Progresso = std::function<void(const QString& texto)>;

// The first layout of the list "CBBEMPRESA": the court's own layout.
inline const QString kLayoutPadrao = QStringLiteral("LAYOUT");
// The error file of the AF import, beside the input file.
inline const QString kArquivoErroAF = QStringLiteral("ArquivoErroAF.txt");

// What a run did, for the final message.
struct Resultado
{
    int linhas = 0;       // lines read
    int gravadas = 0;     // rows written (inserted or updated)
    int ignoradas = 0;    // lines that found nothing to act on
};

// ------------------------------------------------------------- SIM lines

// Splits one SIM line: fields separated by ","; a field may be enclosed in
// double quotes (a doubled quote inside stands for one); a blank outside
// quotes also separates fields; a "," at the very end gives a last empty field.
QStringList dividirLinhaSIM(const QString& linha);

// A date field of eight digits YYYYMMDD; an empty field gives a null date.
// Anything else throws data::ConversionError naming the field.
QDate dataSIM(const QString& campo);

// The item code of a field: its three characters from the second on.
QString codigoItemSIM(const QString& campo);

// The old event code of an IR line's item code for the court's layout:
// 901..909 "K1".."K9", 911..919 "W1".."W9", 920..929 "Y0".."Y9", else the
// two characters from the third on of the field.
QString codigoAntigoIR(const QString& campo);

// ------------------------------------------------------------- SIM imports

struct OpcoesSIM
{
    QString layout = kLayoutPadrao;    // text of CBBEMPRESA
    // AF only: the organ the bonds are taken from (empty: every organ).
    QString orgaoAF;
    // AF only: the operator recorded in the pay rows' USUARIO.
    QString usuario;
    // AF only: the date recorded in DAT_GERAR (invalid: today).
    QDate hoje;
};

Resultado ImportaAP(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes,
                    const Progresso& progresso = {});
Resultado ImportaCR(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes,
                    const Progresso& progresso = {});
Resultado ImportaIR(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes,
                    const Progresso& progresso = {});
// Lines whose item has no event are appended unchanged to "ArquivoErroAF.txt"
// in the folder of the input file; `ignoradas` counts them.
Resultado ImportaAF(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes,
                    const Progresso& progresso = {});

// ------------------------------------------------------------- merging persons

enum class ResultadoVinculo {
    Vinculado,           // the bond and its rows now belong to the other person
    MatriculaInexistente, // one of the registrations has no bond
    MesmoFuncionario,    // both bonds already belong to one person: nothing done
    MesmaMatricula,      // the two registrations are the same
};

// The Portuguese text of a merge result ("Operação Completada com sucesso"...).
QString mensagemVinculo(ResultadoVinculo r, const QString& matpai, const QString& matfil);

// Folds the bond `matfil` into the person of the bond `matpai`: the bond, its
// pay rows, court row, vacations, leaves and concessions point to that person.
// When no bond is left under the old person, its dependants move too and the
// old person is deleted; while it still has other bonds it stays as it is.
// A pair that already shares a person is left alone. Commits retaining.
ResultadoVinculo VINCULA_MATRICULA(db::Transaction& tx, const QString& matpai, const QString& matfil);

// The listing of duplicated persons: the first line gives the registration in
// characters 4..10 and the CPF in 72..82, every further line the registration
// in 1..7 and the CPF in 69..79. Lines with the CPF of the current group are
// merged into the group's first registration. Progress "Reg n de total".
struct ResultadoDuplicados
{
    int linhas = 0;
    int vinculados = 0;
    QStringList avisos;   // one text per pair left alone
};
ResultadoDuplicados FuncionarioDuplica(db::Transaction& tx, const QString& arquivo, const Progresso& progresso = {});

// ------------------------------------------------------------- repairs

// The income-tax dependants implied by an income-tax row: the taxable total of
// the month, the row's tax and rate. Returns 0 when the rate is zero or the
// excess is not positive.
int calcularDepIR(sys::Currency tributavel, sys::Currency impostoRetido, sys::Currency aliquota, bool aposentado);

// "Corrigir DepIR": DEP_IR of every pay row with CPROV "IR". `passo` is told
// the position and the count (the gauge). Rows with a zero rate are left as
// they are and counted in `ignoradas`.
Resultado CorrigirDepIR(db::Transaction& tx, const std::function<void(int posicao, int total)>& passo = {});

// "Corrigir Contas": every bond's CONTA becomes its digits and X characters
// left-padded with "0" to 12. `gravadas` counts the bonds changed.
Resultado CorrigirContas(db::Transaction& tx);

// "Corrigir CBO": adds to CBO every occupation of the Paradox table (fields
// CoCbo, NoCbo) whose code is missing and whose name is filled. Throws
// std::runtime_error with a Portuguese message when the file cannot be read.
Resultado CorrigirCBO(db::Transaction& tx, const QString& arquivoParadox);
// Whether this build reads Paradox tables (linked with pxlib).
bool leituraParadoxDisponivel();

} // namespace ferramentas
