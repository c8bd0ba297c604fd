#pragma once
// Shared routines for the installation's folders and files, other processes,
// the list-view file, CSV export, the SIM address and the screen helpers that
// do not need a widget (grid sorting, the field-filter condition).
//
// The widgets themselves (the folder picker DirectoryDlg, the shared font
// Fontes_Form, enabling entry controls, key states, the field-filter dialog)
// belong to the ui folder and call these routines.

#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace FuncaoGeral {

// ------------------------------------------------------------- installation

// The installation root, with its trailing '/'.
QString CaminhoAPP();

// The key's value from an INI file; empty when the file or the key is missing.
QString LeIni(const QString& arquivo, const QString& secao, const QString& chave);

// The program's version, "major.minor.release.build".
QString GetAppVersionStr();

// Ends the other running copies of this program that match `executavel` (a
// file name, or a full path to match only copies started from it); never a
// process of another program and never the caller. True when one was ended.
bool TerminarProcesso(const QString& executavel);

// Deletes every file directly in the folder; sub-folders stay. Files that
// cannot be deleted are skipped; their names are returned.
QStringList DeletaDir(const QString& pasta);

// Copies every file directly in `origem` into `destino` (created with every
// missing level) without overwriting; returns the names that could not be copied.
QStringList CopyFiles(const QString& origem, const QString& destino);

// Lines of a text file (a last line without line end counts); raises
// std::runtime_error when the file cannot be read.
std::int64_t contarLinhas(const QString& arquivo);

// ------------------------------------------------------------- CSV

// "Registro <posição> de <máximo>", the progress label of the CSV export.
QString TextoProgressoCSV(int posicao, int maximo);

// The name the export writes to: the extension replaced by ".CSV".
QString NomeArquivoCSV(const QString& arquivo);

// Writes the records as CSV: lines ended by CR LF; an optional first line of
// field names separated by ";"; then every value between double quotes,
// separated by ";" (a double quote inside a value is doubled, so values read
// back as written). Written in Windows-1252 when every character has a form
// there, else in UTF-8 with a byte-order mark, so that nothing is lost.
// `progresso` is called after each record with its position and the count.
// Returns the path written; raises std::runtime_error when it cannot write.
QString Exportar_para_CSV(const QStringList& campos, const std::vector<QStringList>& registros,
                          const QString& arquivo, bool comCabecalho,
                          const std::function<void(int posicao, int maximo)>& progresso = {});

// The same export of a dataset: every field, the field names as header; the
// dataset is read from its first record and left at its end.
QString Exportar_para_CSV(ds::Dataset& dataset, const QString& arquivo, bool comCabecalho,
                          const std::function<void(int posicao, int maximo)>& progresso = {});

// Reads a file written by Exportar_para_CSV back into records (the header, if
// any, is the first record). Raises std::runtime_error when it cannot read.
std::vector<QStringList> LerCSV(const QString& arquivo);

// ------------------------------------------------------------- list-view file

struct ItemListView
{
    QString caption;
    std::int32_t imageIndex = -1;
    QStringList subItems;

    bool operator==(const ItemListView&) const = default;
};

// Writes the list-view file ("LVF", counts and texts little-endian, texts in
// Windows-1252). Raises std::runtime_error when the file cannot be written, a
// text has no Windows-1252 form, or a count or text does not fit its field.
void SaveListViewToFile(const std::vector<ItemListView>& itens, const QString& arquivo);

// Reads the list-view file into `itens`. A missing file or a file that is not
// a list-view file is reported in an "I/O Error" box and leaves `itens` as it
// was (returns false). Otherwise `itens` is cleared and filled in order; a
// file cut short raises std::runtime_error with the items read so far kept.
bool LoadListViewToFile(std::vector<ItemListView>& itens, const QString& arquivo, data::MessageSink& mensagens);

// ------------------------------------------------------------- SIM address

struct EnderecoSIM
{
    QString logradouro;
    QString bairro;     // always empty: the address text carries no district
    QString cidade;
    QString cep;
};

// Splits "street,city,postcode" at its commas; parts after the third are
// ignored. Fewer than three parts raise std::invalid_argument with a
// Portuguese message naming the address.
EnderecoSIM DecodeEnderecoSIM(const QString& endereco);

// ------------------------------------------------------------- grid sorting

// Sorting a grid's dataset by a clicked column (Grid_Ordena_e_PintaTitulo),
// without the widget: it keeps the dataset's sort indexes (one per field name,
// with its direction) and decides what the click does. The grid then sorts by
// `indice`/`descendente` and paints in blue the titles of `destacadas`.
class OrdenacaoGrade
{
public:
    struct Resultado
    {
        bool agiu = false;             // false: closed dataset or calculated field
        QString indice;                // the index selected (field name or "DEFAULT_ORDER")
        bool descendente = false;
        std::vector<bool> destacadas;  // per grid column: title painted blue
    };

    // `colunas`: the field name of each grid column, in grid order.
    Resultado clicar(const QStringList& colunas, int coluna, bool datasetAberto, bool campoCalculado);

    // Forgets the indexes (a dataset opened again).
    void limpar();
    const QString& indiceAtual() const { return m_atual; }

private:
    std::map<QString, bool> m_indices;   // index name -> descending
    QString m_atual;
};

// ------------------------------------------------------------- field filter

// What the operator filled in the field-filter dialog.
struct EntradaFiltro
{
    bool ou = false;        // "OU" chosen (else "E")
    bool ordenar = false;   // "Ordenar"
    bool nulo = false;      // "Nulo"
    QString iniciadoCom, terminadoCom, contendo, entreInicio, entreFim, menorQue, maiorQue, igualA;
};

struct ResultadoFiltro
{
    QString condicao;   // " AND (CAMPO LIKE :FILTRO1)" and the like; empty when refused
    SqlParams parametros;
    bool ordenar = false;
    QString erro;       // the message to show when the entry was refused
};

// Builds the condition the field-filter dialog returns (AdicionarFiltro),
// over bound parameters named "FILTRO" + a number taken from `sequencia`
// (incremented), so several filters can join one statement. The typed texts
// are taken in upper case. The field must be a plain column name (optionally
// with an alias: "F.NOME"); any other text is refused.
ResultadoFiltro AdicionarFiltro(const QString& campo, const EntradaFiltro& entrada, int& sequencia);

} // namespace FuncaoGeral
