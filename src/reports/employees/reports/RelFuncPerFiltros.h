#pragma once
// The field configurations of the customised employee report: conditions on
// a chosen field's value and its size, made one at a time by the
// configuration dialog, kept in a list and turned, when the report runs, into
// one filter expression over the report's rows (evaluated in memory).

#include <QHash>
#include <QList>
#include <QString>

namespace reports::employees {

struct ConfiguracaoCampo
{
    QString filtroUsuario;   // the description shown
    QString filtroSql;       // the condition, or the size for a size row
    int indiceCampo = 0;     // INDICE of the chosen field
    QString ordenar = QStringLiteral("N");
    QString andOr = QStringLiteral(" AND ");
    int tamanho = 0;
    // "E" for " AND ", "OU" otherwise.
    QString andOuUsuario() const;
    bool ehTamanho() const { return filtroUsuario.toUpper().startsWith(QLatin1String("TAM")); }
};

// What the operator filled in the dialog.
struct EntradaFiltroCampo
{
    QString iniciadoCom, terminadoCom, contendo, entreIni, entreFim, menor, maior, igual, diferente;
    int tamanho = 0;
    enum Vazios { Sim, Nao, Todos } vazios = Todos;
    bool e = true;            // "E" (else "OU")
};

struct SaidaFiltroCampo
{
    QString erro;             // the refusal message; empty when made
    QString condicao, descricao, andOr;
    QString tamanho = QStringLiteral("0");
};

// The dialog's OK: checks in order ("Prencha somente um campo", "Prencha um
// campo", the "Entre" message) and the condition and description of the one
// criterion. `campo` is the field's name in the report rows, `tipo` its kind.
SaidaFiltroCampo filtroDoDialogo(const QString& campo, const QString& tipo, const EntradaFiltroCampo& e);

// Adds a configuration row for the field: a "Vazio: SIM " row replaces the
// field's "Vazio: NÃO " row and the reverse; otherwise the row is appended.
void adicionarConfiguracao(QList<ConfiguracaoCampo>& lista, const ConfiguracaoCampo& nova);

struct FiltrosCarregados
{
    QString expressao;                // " ( c1 AND c2 ) " or empty
    QHash<int, int> larguras;         // INDICE -> report column width of its size rows
    QHash<int, int> tamanhos;         // INDICE -> text length (last row's TAMANHO when not 0)
};
// The filter expression of the condition rows in list order (the first
// row's connective unused) and each size row's width 9n - trunc(2n/4) for its
// own field.
FiltrosCarregados carregarFiltrosCampos(const QList<ConfiguracaoCampo>& lista);

} // namespace reports::employees
