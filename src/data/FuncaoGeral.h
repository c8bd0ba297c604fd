#pragma once
// Shared routines of the whole program: identifier checks, fixed-width and
// text-cleaning routines for files and statements, amounts and dates in words,
// competence arithmetic and the packed-file format. Only the voter-registration
// check shows a message (through the message sink it is given); only the packed
// files touch the disk.

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "platform/system/Currency.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace FuncaoGeral {

// A text that should hold a number does not: the program's conversion error,
// which the application exception handler reports. The message is for the
// operator.
using ConversionError = data::ConversionError;

// A packed file could not be written or read. The message is for the operator.
class PackError : public std::runtime_error
{
public:
    explicit PackError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// ------------------------------------------------------------------ checks
// Each returns true for a valid identifier.

// CPF: an empty text is valid (optional field); otherwise 11 digits with both
// check digits right, none of the texts of one digit eleven times. A non-digit
// among the first nine gives false; among the check digits ConversionError.
bool VeriCPF(const QString& text);

// CNPJ, plain (14 digits) or punctuated ("12.345.678/0001-95"); rejects one
// digit fourteen times. Never throws.
bool ValidaCNPJ(const QString& text);
// The older check of the entity register: exactly 14 digits, plain only; one
// digit fourteen times passes. Never throws.
bool validarcnpj(const QString& text);

// PIS/PASEP; a text shorter than 11 is taken with leading zeros, a longer one
// is invalid. Non-digits throw ConversionError.
bool ValidaPIS(const QString& text);
// PIS/PASEP of exactly 11 characters. Non-digits throw ConversionError.
bool fc_valida_pispasep(const QString& text);

// Driving licence: the number written with 11 digits. A text that is no
// number throws ConversionError; a number of more than 11 digits is invalid.
bool ValidaCNH(const QString& text);

// Voter registration. `nacionalidade` is the nationality code ("1" Brazilian;
// only its first character counts). When the title is invalid and `mensagens`
// is given, the reason is shown there in an "Atenção" warning box. A Brazilian
// title's state (the two digits before its check digits) is 01 to 28.
// Non-digits in a Brazilian title throw ConversionError.
bool ValidaTituloEleitor(const QString& titulo, const QString& nacionalidade, data::MessageSink* mensagens = nullptr);

// Banco do Brasil account with its check character in position 12 (accounts
// are stored left-padded with "0" to 12 characters; a shorter text is padded,
// a longer one is invalid). Non-digits in positions 1..11 throw ConversionError.
bool ValidaCONTABB(const QString& conta);

// True when a name is to be criticised: after trimming and upper-casing, not
// empty, no two blanks in a row, and some character three times in a row.
bool CriticaNome(const QString& text);

// True when the text is a date in the regional form (dd/mm/yyyy, dd/mm/yy or
// dd/mm for the current year).
bool ValidarData(const QString& text);

// Every character a digit; an empty text gives true.
bool string_numerica(const QString& text);

// Key filters of numeric edits: digits, backspace, carriage return and delete;
// the bank variant also "X" and "x".
bool BloqueiNaoNumericos(QChar key);
bool BloqueiNaoNumericosBanco(QChar key);

// ------------------------------------------------------------------ words

// The amount in upper-case words with REAL/REAIS and CENTAVO/CENTAVOS
// ("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS").
// Cents are rounded half to even; cents that round to a whole real are carried.
// 0 gives "ZERO"; a negative amount its absolute value after "MENOS ".
QString valorPorExtenso(sys::Currency valor);
// The same for whole reais and cents (0..99); reaches amounts beyond the range
// of Currency: reais of 10^15 or more give "Erro: valor superior a 999 trilhões.".
QString valorPorExtenso(std::int64_t reais, int centavos);

// "7 de Março de 2024". An invalid date gives an empty text.
QString dataextenso(const QDate& data);
// The month name of "1".."12" ("Março"); empty for any other number; a text
// that is no number throws ConversionError.
QString mes_extenso(const QString& mes);
// "Março de 2024" for "202403"; empty when characters 5..6 are no month 01..12;
// throws ConversionError when they are no number.
QString Comp_Extenso(const QString& competencia);

// ------------------------------------------------------------------ text

QString Espaco(int n);
// The integer left-padded with "0" to `digits` characters (a minus sign stays in front).
QString StrZero(std::int64_t value, int digits);
// `fill` put in front of / after the value until it is `total` long; never cut.
QString PadleftChar(const QString& value, QChar fill, int total);
QString PadRightChar(const QString& value, QChar fill, int total);
// e blanks, the text, e blanks; e = (width - length) / 2 rounded half to even.
QString Centralizar(const QString& text, int width);
QString Cortapalavra(const QString& text, int n);
QString Substituicaracter(const QString& text, QChar c1, QChar c2);
QString pontoporvirgula(const QString& text);
QString virgulaporponto(const QString& text);
QString RemoverAcentos(const QString& text);
QString RemoverAcentosECaract(const QString& text);
QString StrToIso(const QString& text);
QString retira_numeros(const QString& text);
QString retira_carac_espec(const QString& text);
// The text of a field whose layout takes capitals A-Z (and digits, blanks): folded first to plain
// capitals (maiusculasSemAcento: "Ângela Müller" gives "ANGELA MULLER", never "NGELA MLLER"),
// then every other character dropped: TiraCaracEspec keeps digits and blanks, the ...ENumeros
// form blanks only.
QString TiraCaracEspec(const QString& text);
QString TiraCaracEspecENumeros(const QString& text);
QString ExtraiNumeros(const QString& text);
QString str_numerico(const QString& text);
QString TrataContaBB(const QString& text);
QString retira_aspas_duplas(const QString& text);
QString retira_aspas_simples(const QString& text);
QString retira_ponto_de_numero(const QString& text);
QString retira_virgula_de_numero(const QString& text);
QString RemoveEspaco(const QString& text);
QString elim_exc_esp(const QString& text);
QString RemoverZerosEsquerda(const QString& text);
// "dd/mm/yyyy"; an invalid date gives an empty text.
QString FormataData(const QDate& data);
// Two decimals, "." as decimal mark, no thousands separator ("1234.56",
// "-0.50"), rounded half away from zero; for statements and files.
QString FormatarValor(sys::Currency valor);

// ------------------------------------------------------------------ competences
// A competence is the text "YYYYMM". Texts that are no competence throw
// ConversionError; month 13 (the thirteenth salary) is accepted.

// The previous competence; month 01 goes to 12 of the year before.
QString CompAnterior(const QString& competencia);
// The competence n months later (n <= 0 gives it unchanged).
QString CompInc(const QString& competencia, int n);
// Days of the month (28..31).
int lastdayofmonth(int mes, int ano);
// The last day of the month of a "MM/YY" text: "28", "29", "30" or "31".
QString UltimoDiaDoMes(const QString& mesAno);
// A span of days in years (365 days), months (30 days) and days, as text.
QString TempoPorDias(int dias);
// The registration that follows `ultima`: the number of its first six
// characters plus one (at least six digits) and its check digit.
QString GMatricula(const QString& ultima);

// Months counted for the thirteenth salary, from what the pay rows tell:
// the months of the year up to the asked one with rows of events that count
// for it, the latest normal month of the year, and whether the bond has rows
// in that month (then the months to December are added). 0 to 12.
int QtdeMesesDecimo(int mesesComEventos, int ultimoMesNormal, bool temFolhaNoUltimoMesNormal);

// Whole calendar years from `inicio` to `fim`, as the law counts them: a year
// is complete on its anniversary, and an anniversary on 29 February falls on
// 1 March in a year without it. Never below 0; 0 when a date is invalid.
// Every count of whole years (ages, service time) goes through this.
int AnosCompletos(const QDate& inicio, const QDate& fim);

// Whole years for the annual service bonus: from `inicio` (the bonus start, or
// the admission) to the end of the competence, or to `anuenioFim` plus one day
// when that is set and on or before the end of the competence. When the
// start is the last day of its month, the end of the competence is taken one
// day later. Whole years by the calendar (one counts on each anniversary);
// never below 0.
int AnosAnuenio(const QDate& inicio, const QDate& anuenioFim, int ano, int mes);

// A leave read for the days-of-leave count.
struct Afastamento
{
    QDate inicio;
    QDate fim;
    std::int64_t codigo = 0;
};
// Days of leave falling in `ano`, over the bond's leaves in order of start. A
// leave that begins or ends inside the last counted leave is not counted, nor
// is the same leave twice.
int DiasLicencaAno(const std::vector<Afastamento>& afastamentos, int ano);

// The free margin for payroll-deductible loans: base x percentage / 100 minus
// the instalments already committed; never below 0.
sys::Currency MargemConsig(sys::Currency base, sys::Currency percentual, sys::Currency comprometido);

// ------------------------------------------------------------------ packed files
// One zlib stream (level 9) holding a 32-bit little-endian count and, per
// file, name length, name (Windows-1252, no folder), size, content and a zero.

// Writes the packed file from the files, in order. The packed file's folder is
// created; an existing packed file is replaced only when the new one is
// complete. Throws PackError.
void Comprimir(const QString& arquivo, const QStringList& arquivos);
// Writes every entry into `pasta` (which must exist) under its name, replacing
// a file of that name, and returns the names written. Entries whose names are
// not plain file names, and streams that are truncated, corrupt or carry
// anything after the last entry, are refused with PackError; so is a pack
// that would expand to more than max(256 MB, 256 times its own size) or 8 GB.
// Nothing is written unless the whole pack passed these checks. The pack is
// opened once and must be an ordinary file of at most `maxBytes`.
QStringList Descomprimir(const QString& arquivo, const QString& pasta, qint64 maxBytes);

// A backup pack: its description and up to three database backups (main,
// audit, SIM history), each under 2 GB, compressed a few times; 8 GB leaves
// room over the largest entity's.
inline constexpr qint64 kMaxBytesPacoteBackup = qint64(8) << 30;
// The small packs of saved filter screens and attached-database settings:
// a few text files of kilobytes; 16 MB is far beyond any.
inline constexpr qint64 kMaxBytesPacoteConfiguracao = qint64(16) << 20;

} // namespace FuncaoGeral
