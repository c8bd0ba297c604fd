#pragma once
// The lines of the deduction files that banks and partners send (consignment instalments of
// Banco do Brasil, Caixa and Cruzeiro do Sul, the ABC card and ABS dental-plan deductions, an
// event in a ";" file), and the lines of the answer the bank expects back. Pure functions over
// textfile::Line and the ";" splitter: no database, no widgets. A detail line whose fields are
// not what they should be (an amount that is no number, a line too short for its fields, a ";"
// line with fewer than four fields) is reported in `erros` as "Linha N: ..." and not given, so
// a caller can refuse the whole file before anything is written.

#include "platform/system/Currency.h"
#include "platform/textfile/Reader.h"

#include <QDate>
#include <QString>

#include <optional>

namespace bank::returns {

// 128 MB: a deduction file (a bank's or a partner's, the Banco do Brasil consignment movement)
// has one line of at most a few hundred characters per deduction; tens of thousands of
// deductions a month make a few tens of megabytes.
inline constexpr qint64 kMaxBytesArquivoDescontos = qint64(128) << 20;

// One instalment to deduct, as a mode reads it off its line.
struct LinhaDesconto
{
    qint64 linha = 0;
    QString cpf;        // as on the line (Caixa: 14 characters; ";" files: zero-filled to 11)
    QString cpfImpresso; // the CPF column of an imported line (ABC: positions 52-62; else `cpf`)
    QString matricula;  // the registration matched, where the layout carries one
    QString nome;       // as printed and stored
    QString referencia; // "03/6", "001/012"; empty where the layout has none
    sys::Currency valor;
    QString texto;      // the line kept whole in RETORNO_MARGEM.LINHA (230 or 150 characters)
};

enum class LayoutDesconto {
    ConsigBB,   // 240 columns, detail when position 8 is "3"
    ConsigCEF,  // 150 columns, detail when position 1 is "2"
    CruzSul,    // ";" fields: name, CPF, registration, amount
    ComVoce,    // ABC card, detail when position 1 is "1"
    DescAbs,    // ABS dental plan, detail when position 1 is "1"
    EventoCsv,  // ";" fields: registration, name, -, amount
};

// Whether the line is one the layout reads (the ";" layouts read every line).
bool ehDetalhe(LayoutDesconto layout, const textfile::Line& l);
// The instalment of a detail line; none for any other line (nothing reported) and for a detail
// line that cannot be read (reported).
std::optional<LinhaDesconto> lerDesconto(LayoutDesconto layout, const textfile::Line& l, textfile::LineErrors& erros);

// The registration of the ";" event file: the digits of the text, the first 7 of them,
// zero-filled on the left to 7 ("12.345-6" -> "0123456").
QString matriculaDeDigitos(const QString& texto);

// ------------------------------------------------------------------ the bank's answer

// Caixa header: the bank's first line with every "1REMESSA" made "2RETORNO" and then every
// "00000000" made the day as DDMMYYYY, both ignoring case; at most 150 characters, filled
// with blanks to 150.
QString cabecalhoRespostaCaixa(const QString& primeiraLinha, const QDate& hoje);
// Caixa detail: characters 1-106 of the stored line, "01" (deducted) or "02", characters
// 109-150; filled with blanks to 150.
QString detalheRespostaCaixa(const QString& linhaGuardada, bool descontado);
// The amount of a stored Caixa line: characters 90-106 without blanks, in cents; none when
// it is no number.
std::optional<qint64> centavosRespostaCaixa(const QString& linhaGuardada);
// Caixa trailer for a bank's line beginning with "3": its first 33 characters, the cents not
// deducted and the cents deducted zero-filled to 17 each, 83 blanks.
QString rodapeRespostaCaixa(const QString& linhaDoBanco, qint64 naoDescontado, qint64 descontado);

// Banco do Brasil answer: the first line's 174 characters and "240" filled to 240; the second
// line filled to 240; a detail: the stored 230 characters, "00" or "H8" filled to 10.
QString primeiraRespostaBB(const QString& primeiraLinha);
QString segundaRespostaBB(const QString& segundaLinha);
QString detalheRespostaBB(const QString& linhaGuardada, bool descontado);

} // namespace bank::returns
