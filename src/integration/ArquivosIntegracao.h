#pragma once
// The accounting exchange: its folder and file names, the code conventions of
// its records, and the files of the records, written as plain XML data
// packets (no encoding declared, texts in Windows-1252) with exactly the
// columns of their table, and read by column name.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace ds {
class ClientDataset;
}

namespace integration {

// A configuration or file the exchange cannot use; the text is for the operator.
class IntegracaoError : public std::runtime_error
{
public:
    explicit IntegracaoError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// ------------------------------------------------------------ codes

// The value left-padded with "0" to the width; a value as long as the width,
// or longer, is kept whole.
QString zeros(const QString& valor, int largura);
inline QString cdSecreta(const QString& numOrgao) { return zeros(numOrgao, 3); }
inline QString cdSetor(const QString& numSetor) { return zeros(numSetor, 3); }
inline QString cdVinculo(const QString& codigo) { return zeros(codigo, 2); }
inline QString cdItemRemu(const QString& codigo) { return zeros(codigo, 4); }
inline QString cdMatricul(const QString& matricula) { return zeros(matricula, 8); }
inline QString cdCpfAgent(const QString& cpf) { return zeros(cpf, 11); }
// The exchange's competence: month first, then the year ("032015").
QString competencia(int ano, int mes);

// ------------------------------------------------------------ folder and names

struct ParametrosIntegracao
{
    QString caminho;    // PARAMS_SYSTEM.CAMINHO_INTEGRACAO, the folder the operator chose
    QString codMun;     // COD_MUN_DODID, the municipality's code in the accounting
    QString codEnt;     // COD_ENT_DODID, the entity's code in the accounting
};

ParametrosIntegracao lerParametros(db::Transaction& tx);

// The exchange folder <caminho>/m<mun>/e<ent>/fopag: the chosen folder as
// given when absolute (backslashes read as separators), under the
// installation root when relative. The codes become names: letters and
// digits only, else IntegracaoError. Nothing is created.
QString pastaIntegracao(const ParametrosIntegracao& p, const QString& raiz);
// The same folder, created with every missing parent (IntegracaoError when it cannot be).
QString criarPastaIntegracao(const ParametrosIntegracao& p, const QString& raiz);
// "m<mun>e<ent>a<year>.<nnn>", such as m123e01a2015.540.
QString nomeArquivo(const ParametrosIntegracao& p, int ano, int registro);

// ------------------------------------------------------------ record files

// The table of a record number: INTEGRAFOL100 ... INTEGRAFOL560.
QString tabelaRegistro(int registro);

// Writes the rows of the record's table that `condicao` selects (a condition
// written by the program, its values bound from `params`; empty: every row)
// to `arquivo` as a plain packet with the table's columns in the table's
// order, under a temporary name renamed only when complete. Rows stream from
// the statement to the file. Returns the number of rows written.
int gravarRegistro(db::Transaction& tx, int registro, const QString& arquivo, const QString& condicao = {},
                   const FuncaoGeral::SqlParams& params = {});

// The rows of a record's file written as they are stored: the table's columns
// in its order (the columns of `select *`); the caller gives the values of the
// columns it names, in its own order, each as the table gives it back, and the
// other columns are null.
class LinhasRegistro
{
public:
    // std::invalid_argument when the table has no column of one of the names.
    LinhasRegistro(db::Transaction& tx, int registro, const QStringList& colunasDadas);
    // Writes `arquivo` (a temporary name renamed only when complete) with the
    // rows `proxima` gives: it sets the next row's values (one per column
    // named, in that order), or returns false after the last. Rows go to the
    // file one at a time, none kept. Returns the number of rows written.
    int gravar(const QString& arquivo, const std::function<bool(std::vector<db::Value>& valores)>& proxima) const;

private:
    std::vector<db::Column> m_colunas;
    std::vector<int> m_dada;   // per table column: its place among the values given, or -1
    int m_dadas = 0;
};

// The columns a received record's file must carry (the ones the payroll
// reads), in the file's names: file 240 calls the table's CLASSITEM CLASSIITEM.
QStringList colunasRecebidas(int registro);

// Loads a file the accounting sent into `destino`, declaring the record's
// columns: a file that lacks one, or carries it with another kind, is refused
// naming file and column; other columns are ignored.
void lerRegistroRecebido(int registro, const QString& arquivo, ds::ClientDataset& destino);

} // namespace integration
