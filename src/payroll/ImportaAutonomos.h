#pragma once
// The import of the payments to autonomous workers: a text file, one payment
// a line, fourteen comma-separated fields. Each line is checked in a fixed
// order (the first failure is its error); a line that passes creates or
// updates the worker (by PIS), his payment of the month (by worker, year,
// month and description) and its row of AUTONOMOS_IMPORTADOS, all three
// committed together or not at all.

#include "platform/system/Currency.h"
#include "platform/textfile/LineList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDm;

namespace payroll {

inline const QString kMsgInformeArquivo = QStringLiteral("Informe o caminho do arquivo.");
inline const QString kMsgFormatoInvalido = QStringLiteral("Formato de arquivo inválido.");
inline const QString kMsgArquivoIlegivel = QStringLiteral("Não foi possível ler o arquivo \"%1\". Nada foi importado.");
inline const QString kMsgImportados = QStringLiteral("Autônomos importados");
inline const QString kMsgNenhumImportado =
    QStringLiteral("Nenhum autônomo foi importado! Clique em OK para ver o relatório de erros");

// The fields of one line: blanks and control characters around a field are
// skipped; an unquoted field ends at a comma or a blank; a quoted one keeps
// blanks and commas ("" inside stands for one quote); two commas in a row
// give an empty field, as does a comma at the end. Each field is trimmed.
QStringList separarCamposAutonomo(const QString& linha);

// The file name's problem ("Informe o caminho ...", "Formato ..."), or empty.
QString validarArquivoAutonomos(const QString& arquivo);

// 32 MB: the file has one line of under 200 characters per autonomous worker paid in the month;
// even 100.000 of them make 20 MB. It is read whole, so memory stays a few times this.
inline constexpr qint64 kMaxBytesArquivoAutonomos = qint64(32) << 20;

// The lines of the file read as Windows-1252 (ended by CR LF, LF or a lone CR), kept compactly;
// nothing when it cannot be read, with the reason in `problema` (not an ordinary file, larger
// than kMaxBytesArquivoAutonomos, a line longer than textfile::kMaxLineLength).
std::optional<textfile::LineList> lerArquivoAutonomos(const QString& arquivo, QString* problema = nullptr);

// An amount written in the system's notation: digits with an optional decimal
// comma ("1000,50", "-3"); anything else gives nothing.
std::optional<sys::Currency> valorNotacaoSistema(const QString& texto);

struct ResultadoImportacao
{
    // "LINHA n: ...": the first lines (textfile::BadLinesReport), then "… e mais N linhas com erro".
    QStringList erros;
    // "LINHA n: Autônomo X com cbo 000000" the same way, then "… e mais N linhas com aviso".
    QStringList avisos;
    int importados = 0;
    sys::Currency totalRemuneracao;
    sys::Currency baseCalculo;    // the remuneration, 20 % of it for category 15

    sys::Currency patronal() const;       // 20 % of the base
    sys::Currency segurado() const;       // 11 % of the base
    sys::Currency totalReceber() const { return patronal() + segurado(); }
};

class ImportadorAutonomos
{
public:
    explicit ImportadorAutonomos(TDm& dm) : m_dm(dm) {}

    // Empties AUTONOMOS_IMPORTADOS (committed) and imports the lines in order, in one
    // transaction committed at the end: a line the database refuses is undone alone (a
    // savepoint a line), an error that stops the import undoes all of it. `progresso` gets
    // each line's number from 1.
    ResultadoImportacao importar(const textfile::LineList& linhas, const std::function<void(int)>& progresso = {});

private:
    TDm& m_dm;
};

} // namespace payroll
