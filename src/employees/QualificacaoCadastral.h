#pragma once
// The federal cadastral qualification: the request file of one payroll month
// (one line per person paid in it: CPF;NIS;name;ddmmyyyy, CR LF, Windows-1252)
// and the reading of the answer file into one finding per flag raised.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

namespace employees {

// One request line, without its line end: CPF and NIS left-padded with "0"
// to 11 (a longer value kept whole), the name as stored, the birth date as
// ddmmyyyy (empty when the person has none).
QString linhaQualificacao(const QString& cpf, const QString& nis, const QString& nome, const QDate& nascimento);

// Writes the request file of the month (ano "2024", mes "03"; an empty month
// writes an empty file). The number of lines written, or nullopt with `erro`
// naming the file when it cannot be written. `progresso(n, total)` after each line.
std::optional<int> escreverQualificacao(db::Transaction& tx, const QString& ano, const QString& mes,
                                        const QString& arquivo, QString* erro,
                                        const std::function<void(int, int)>& progresso = {});

// One finding of the answer.
struct InconsistenciaCadastral
{
    QString cpf;
    QString pisPasep;
    QString nome;
    QString erro;
};

// The message of a raised flag at `campo` (4 onward); field 20 by its whole
// value (nullopt when it is not a whole number).
std::optional<QString> mensagemQualificacao(int campo, const QString& valor);

// 64 MB: the answer has one line of about 20 short fields (some 150 characters) per person sent;
// a large entity's 100.000 persons make about 15 MB. It is read whole.
inline constexpr qint64 kMaxBytesRetornoQualificacao = qint64(64) << 20;

// Reads an answer (already decoded): lines 0-1 and the last two skipped, and
// lines of fewer than five fields; a flag is raised when its text is not less
// than "1". Stops at a field 20 that is not a whole number, with `erro` naming
// the line; the findings before it are kept.
std::vector<InconsistenciaCadastral> lerRetornoQualificacao(const QString& texto, QString* erro,
                                                            const std::function<void(int, int)>& progresso = {});
// The same from the answer's bytes (Windows-1252), each line decoded as it is read.
std::vector<InconsistenciaCadastral> lerBytesRetornoQualificacao(const QByteArray& bytes, QString* erro,
                                                            const std::function<void(int, int)>& progresso = {});
// The same from the answer's file (Windows-1252), opened once: a file that is not an ordinary one,
// holds more than kMaxBytesRetornoQualificacao or a line longer than textfile::kMaxLineLength
// gives nothing, with `erro` saying why.
std::vector<InconsistenciaCadastral> lerArquivoRetornoQualificacao(const QString& caminho, QString* erro,
                                                                   const std::function<void(int, int)>& progresso = {});

} // namespace employees
