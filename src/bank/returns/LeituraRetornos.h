#pragma once
// The records of the return files banks send back, read by position (from 1) out of a line
// of textfile::Reader. Pure functions: no database, no widgets. A field a record needs that
// does not hold what it should is reported in `erros` as "Linha N: ..." and the record is
// not given, so a caller can refuse the whole file before anything is written.

#include "platform/system/Cp1252.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Reader.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace bank::returns {

// What the reader dialog reads, set by the command that opens it.
enum class ModoRetorno {
    PasepFopag,
    Pasep,
    Abertura,
    PagamentoBB,
    PagamentoCX,
    ComVoce,
    DescAbs,
    ConsigBB,
    ConsigCEF,
    ConsigCruzSul,
    ImportaEveCsv,
    AnaliseConsigBB,
};

// "PASEPFOPAG", "PAGAMENTOBB" ... compared exactly; none for any other text.
std::optional<ModoRetorno> modoDeTexto(const QString& texto);
QString textoDoModo(ModoRetorno modo);

// ------------------------------------------------------------------ payment return (CNAB 240)

// A field of at most N characters kept inside the record that holds it, as the file's bytes
// (Windows-1252): a return of a hundred thousand payments gathers its records without an
// allocation per field, and decodes a field only when it is shown. Read as a QString.
template <int N>
class TextoCurto
{
public:
    TextoCurto() = default;
    TextoCurto(QByteArrayView t) { *this = t; }
    TextoCurto(const QString& t) { *this = t; }
    // The first N bytes of `t`.
    TextoCurto& operator=(QByteArrayView t)
    {
        m_tamanho = quint8(std::min<qsizetype>(t.size(), N));
        std::copy_n(t.data(), m_tamanho, m_bytes);
        return *this;
    }
    // The first N characters of `t`, each without a Windows-1252 form kept as "?".
    TextoCurto& operator=(const QString& t) { return *this = QByteArrayView(sys::toCp1252(t.left(N))); }
    qsizetype size() const { return m_tamanho; }
    bool isEmpty() const { return m_tamanho == 0; }
    QString toString() const
    {
        QString s;
        sys::fromCp1252(m_bytes, m_tamanho, s);
        return s;
    }
    operator QString() const { return toString(); }
    friend bool operator==(const TextoCurto& a, const QString& b) { return a.toString() == b; }
    friend bool operator==(const TextoCurto& a, const TextoCurto& b)
    {
        return QByteArrayView(a.m_bytes, a.m_tamanho) == QByteArrayView(b.m_bytes, b.m_tamanho);
    }

private:
    static_assert(N > 0 && N < 256);
    char m_bytes[N];
    quint8 m_tamanho = 0;
};

// A payment record (segment A, position 14).
struct SegmentoA
{
    qint64 linha = 0;
    sys::Currency valor;        // 120-134, cents
    TextoCurto<6> agencia;      // 24-29, agency and check digit
    TextoCurto<12> conta;       // 31-41 followed by 42
    TextoCurto<30> nome;        // 44-73
    TextoCurto<10> data;        // 94-101 shown as found: "DD/MM/YYYY"
    TextoCurto<2> ocorrencia;   // 231-232 without surrounding blanks
};

// Read from the line's bytes: a return of a hundred thousand lines decodes no field until it is
// shown.
bool ehSegmentoA(const textfile::LineBytes& l);
// None for a line that is no segment A (nothing reported) or whose amount is no number.
std::optional<SegmentoA> lerSegmentoA(const textfile::LineBytes& l, textfile::LineErrors& erros);

enum class BancoPagamento { BancoDoBrasil, Caixa };

// The bank's answer to one credit as the listing shows and counts it.
struct DesfechoPagamento
{
    QString texto;
    bool aceito = false;
};

// Banco do Brasil: "00" "EFETUADO" and "BD" "AGENDADO" accepted, anything else "RECUSADO".
// Caixa: "00" "SIM" and "BD" (a credit taken in) accepted; every other code of the bank's
// table refused with the bank's text; a code outside the table refused, showing the code.
DesfechoPagamento desfechoPagamento(BancoPagamento banco, const QString& ocorrencia);

// ------------------------------------------------------------------ PASEP FOPAG answer

// A participant line: any line whose position 86 holds "1" (accepted) or "0" (rejected).
struct LinhaFopag
{
    qint64 linha = 0;
    QString identificacao; // 23-33: CPF, or PIS/PASEP in the second lookup
    QString pis;           // 34-44: "00000000000" means none
    bool aceito = false;   // indicator "1"
    sys::Currency valor;   // 107-117 in cents; zero for a rejected line
    bool temPis() const { return pis != QLatin1String("00000000000"); }
};

// None for a line of any other indicator (nothing reported) or an accepted line whose
// amount is no number.
std::optional<LinhaFopag> lerLinhaFopag(const textfile::Line& l, textfile::LineErrors& erros);

// ------------------------------------------------------------------ PASEP registration answer

struct LinhaInscricaoPasep
{
    qint64 linha = 0;
    QString nome;            // 18-47
    QString cpf;             // 68-78
    QString pis;             // 79-89
    QString ocorrencia;      // 90-93
    QString textoOcorrencia; // 94-123
    // "0405" and "0207" carry the number to write into the register.
    bool gravaPis() const { return ocorrencia == QLatin1String("0405") || ocorrencia == QLatin1String("0207"); }
};

// Lines beginning with "25"; none for every other line.
std::optional<LinhaInscricaoPasep> lerInscricaoPasep(const textfile::Line& l);

// ------------------------------------------------------------------ account-opening answer

struct LinhaAbertura
{
    qint64 linha = 0;
    QString nome;        // 28-59
    QString matricula;   // 88-94 as found
    QString agencia;     // 105-109
    QString conta;       // 113-123 followed by 124
    QString ocCliente;   // 125-127
    QString ocConta;     // 128-130
    QString ocLimite;    // 131-133
    bool abriuConta() const { return conta.left(11) != QLatin1String("00000000000"); }
    // The registration read as a person number; none when it is no number.
    std::optional<qint64> numeroPessoa() const;
};

// None when positions 88-94 are blank or missing.
std::optional<LinhaAbertura> lerLinhaAbertura(const textfile::Line& l);

} // namespace bank::returns
