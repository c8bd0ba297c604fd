#pragma once
// The field-definition files of the field-list report builders ("RptEve.tbq"
// and the like, in the installation's config folder): one definition a line,
// values separated by ";" and counted from 0. A value ends at an unquoted ";"
// or blank (so a value holding blanks is written in double quotes, a quote
// inside doubled); blanks around values and each line's ends are ignored, and
// blank lines are skipped.
//
// Columns read here: 0 the field's identifier (digits for field lines; other
// lines carry a kind the report interprets), 2 the table alias, 3 the field's
// name in the report dataset, 4 its SELECT expression, 5 the column title, 6
// the width (integer), 7 the type ("N" a money column). Two further kinds of
// line build a statement: "PAI" with the FROM table and its alias in column 1,
// and a join ("J" and anything) with its clause in column 1 and the table alias
// it provides in column 2.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace data {

// A line that cannot be read; the message names the file and the line.
class ErroDefinicaoCampos : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One line split into its values. Throws std::invalid_argument for an
// unclosed quote.
QStringList dividirDefinicao(const QString& linha);

struct DefinicaoCampo
{
    int linha = 0;             // 1-based line of the file
    QStringList valores;
    QString identificador() const { return valores.value(0).trimmed(); }
    QString alias() const { return valores.value(2); }
    QString campo() const { return valores.value(3); }
    QString titulo() const { return valores.value(5); }
    int largura() const { return valores.value(6).trimmed().toInt(); }
    bool monetario() const { return valores.value(7).trimmed() == QLatin1String("N"); }
    QString expressao() const { return valores.value(4); }
    // A field line: its identifier is digits.
    bool ehCampo() const;
    // The main-table line ("PAI") and a join line (identifier beginning with "J").
    bool ehPrincipal() const { return identificador() == QLatin1String("PAI"); }
    bool ehJuncao() const { return identificador().startsWith(u'J'); }
    // The main table of a "PAI" line, the clause of a join line.
    QString clausula() const { return valores.value(1); }
    // The alias a join line provides.
    QString aliasJuncao() const { return valores.value(2); }
};

// Reads the file's bytes (Windows-1252 unless a byte-order mark says
// otherwise). A field line with fewer than eight values, or whose width is
// not an integer, a "PAI" line without its table, a join line without its
// clause and alias, and a line with an unclosed quote are refused.
std::vector<DefinicaoCampo> lerDefinicoesCampos(const QByteArray& conteudo, const QString& arquivo);
// Reads the file; a missing or unreadable file is refused with its name.
std::vector<DefinicaoCampo> lerArquivoDefinicoesCampos(const QString& caminho);

// The qualified name ("ALIAS.CAMPO") of the field whose identifier is `id`
// cut to its first two characters; the last matching line wins; empty when none.
QString nomeQualificado(const std::vector<DefinicaoCampo>& linhas, const QString& id);

} // namespace data
