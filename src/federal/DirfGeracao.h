#pragma once
// The yearly declaration of income-tax withholding, "DIRF.TXT": pipe-separated
// records (every field followed by "|"), the header, the person responsible,
// the declaring entity, then per DIRF class of bond its retention code and one
// block per beneficiary (a CPF) with its monthly series, and "FIMDirf|".
// Beside it, in the same folder, the check file "errodirf.txt" is rewritten with the checks of
// the rectification indicator and of the declarant's nature.
//
// The run reads set-based: per class one statement for the candidates, one for
// the figures of every CPF grouped by month and kind of payroll and one for the
// alimony rows; dependants, the CPF totals and the income-tax tables in force
// are read once. Both files are put in place together when the run ends.

#include "federal/FolhasDoAno.h"

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace federal {

// Which beneficiaries a class declares.
enum class RegraDirf : int {
    Acima6000 = 1,   // income-tax rows, or a CPF whose taxable credits of the year reach 6,000.00
    AcimaTeto = 2,   // the same with 26,816.55
    SoComIrrf = 3,   // income-tax rows only
    Todos = 4,       // every pay row
};

struct ParametrosDirf
{
    bool soPensao = false;        // only pay rows of the events of `pensoes`
    QString caminho;              // the declaration file
    QString arquivoErros;         // the check file; empty: errodirf.txt beside the declaration
    QString anoCalendario;        // compared as text with FOLHA.ANO_REF
    QString indRet = QStringLiteral("N");
    QString numRecibo;
    QString cpfResp, nomeResp, dddResp, telResp, ramalResp, faxResp, emailResp;
    QString cpfRespCnpj;
    QString codEnt;               // ENTIDADE.CODIGO, or empty: the entity in use
    QString natDec;               // "0" to "5"
    QStringList pensoes;          // alimony event codes (bound, never pasted)
    RegraDirf regra = RegraDirf::Acima6000;
    QString cdFunciona;           // a person number, or empty
};

struct ResultadoDirf
{
    QString arquivo;
    QString arquivoErros;
    int beneficiarios = 0;        // blocks written
    FolhasDoAno folhas;           // the months of the calendar year the database holds
};

// Progress after each candidate: the label's text, the position and the count.
// Returning false stops the run; nothing is then written.
using ProgressoDirf = std::function<bool(const QString& texto, int posicao, int total)>;

// The run. A textfile::Error with the operator's message for a calendar year that is not four
// digits or of which the database holds no payroll (nothing written), an entity code or
// person number that is no number, an entity that does not exist, a stop, or a
// file that cannot be written; db::Error for a refused statement.
ResultadoDirf processaDirf(db::Transaction& tx, const ParametrosDirf& p, const ProgressoDirf& progresso = {});

// The message at the end of a run: "Arquivo gerado com sucesso" for a whole year that declares
// someone; otherwise the file, how many beneficiaries it declares or why none, and the months of
// the year the database lacks.
QString mensagemFinalDirf(const ResultadoDirf& r);
// True when that message is a warning (nobody declared, or months of the year missing).
bool avisoFinalDirf(const ResultadoDirf& r);

// ----- record builders, each one line without its end

QString RegDirf(const QString& anoCalendario, const QString& indRet, const QString& numRecibo);
QString RegRespo(const QString& cpf, const QString& nome, const QString& ddd, const QString& tel,
                 const QString& ramal, const QString& fax, const QString& email);
QString RegDecpj(const QString& cnpj, const QString& nome, const QString& natDec, const QString& cpfResp);
QString RegIdRec(const QString& codRec);
QString RegBpfDec(const QString& cpf, const QString& nome, bool alimentando);
// Empty when the 13 amounts (January to December, then the thirteenth) add up to zero or less.
QString RegValMensais(const QString& tipo, const std::array<sys::Currency, 13>& valores);
QString RegInfPa(const QString& cpf, const QDate& nascimento, const QString& nome);
QString RegFimDirf();

// The check lines of the rectification indicator and of the nature; empty when valid.
QString ErroIndRet(const QString& indRet);
QString ErroNatDec(const QString& natDec);

} // namespace federal
