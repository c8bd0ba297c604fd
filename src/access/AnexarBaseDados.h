#pragma once
// Attaching another payroll database of the same schema: its codes of organs,
// budget units, sectors, postings, departments, posts, salary levels and
// events are mapped to this database's codes (by hand, by name, or by
// creating sectors and posts here), each attached registration gets a local
// one, and then persons, bonds, a year of pay rows and dependants are copied
// in with every mapped code translated.
//
// Reads of the attached database run on TDm's IBDBaseAnexar/IBTBaseAnexar;
// every write goes to the main database on its long transaction, committed
// retaining after each row. Every name and code read from the attached
// database reaches SQL as a bound parameter.
//
// Rows that cannot be written (a code without its mapping, a person not yet
// imported, a value the main database refuses) are left out and reported in
// the result's notices; the rows written before stay.

#include "data/MessageSink.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDm;

namespace acesso {

// The kinds of code that are mapped, in the order of the form's tabs.
enum class Vinculacao { Orgaos, UO, Setores, Lotacoes, Departamentos, Cargos, NiveisSalariais, Eventos };

struct ResultadoAnexar
{
    int gravados = 0;      // rows written (inserted or updated) or mappings made
    int ignorados = 0;     // rows already present or skipped
    QStringList avisos;    // one line per row left out, for the operator
};

class AnexarBaseDados
{
public:
    // `parametros` turns a database path into connection parameters (the
    // installation's database login settings).
    AnexarBaseDados(TDm& dm, data::MessageSink& mensagens,
                    std::function<db::ConnectParams(const QString& caminho)> parametros);

    // ------------------------------------------------------------ mapping sets
    ds::ClientDataset cdsVincOrgaos;
    ds::ClientDataset cdsVincUO;
    ds::ClientDataset cdsVincSetores;
    ds::ClientDataset cdsVincLota;
    ds::ClientDataset cdsVincDepto;
    ds::ClientDataset cdsVincCargos;
    ds::ClientDataset cdsVincNivSal;
    ds::ClientDataset cdsVincEventos;
    ds::ClientDataset cdsMatriculas;

    // The eight code sets with their column names.
    struct Conjunto
    {
        ds::ClientDataset* cds;
        QString campoAnexar;    // CD_ORGAO_ANEXAR
        QString descAnexar;     // DESC_ORGAO_ANEXAR
        QString campoLocal;     // CD_ORGAO
        QString descLocal;      // DESC_ORGAO
        QString tabela;         // ORGAO (the register of both databases)
        QString colunaNome;     // NOME (REF for salary levels)
    };
    const Conjunto& conjunto(Vinculacao v) const;
    // The nine sets by their names (cdsVincOrgaos ... cdsMatriculas), in tab order.
    std::vector<std::pair<QString, ds::ClientDataset*>> todosConjuntos();

    // The local code mapped to an attached code; null when the code has no row
    // in its set or the row has no local code.
    db::Value codigoLocal(Vinculacao v, const db::Value& codigoAnexado) const;

    // ------------------------------------------------------------ connection
    // "Conectar": double quotes are taken out of the path; an empty path or a
    // missing file is refused with its message. True when connected.
    bool conectar(const QString& caminho);
    bool conectado() const;
    // The attached database's file (empty before connecting).
    QString caminhoBanco() const { return m_caminho; }

    // The attached organ with the given number: its code (null when none) and name.
    db::Value orgaoPorNumero(const QString& numero, QString* nome = nullptr);

    // ------------------------------------------------------------ filling the sets
    // "Filtrar": fills the sets from the attached database, from one organ's
    // registers, bonds and pay rows when a number is given. Codes already in a
    // set are not added again. False (with a message) when no attached organ
    // has the number.
    bool filtrar(const QString& numeroOrgao);
    // "Limpar cdsSetor" and "Limpa cdsMatricula": empty the set and fill it
    // again with every attached sector / registration.
    void limparSetores();
    void limparMatriculas();

    // ------------------------------------------------------------ mapping
    // "Vincular Eventos": each event to the local event of the same name
    // (none: the local code is emptied). Returns how many were found.
    int vincularEventos();
    // "Button1": events, then posts, then sectors by name; creates nothing.
    int vincularPorNome();
    // "Vincular Cargos": posts by name, creating the missing ones here.
    ResultadoAnexar vincularCargos();
    // "Vincular Setores": sectors by name, organ, source, department and budget
    // unit, creating the missing ones with a code from the sector generator and
    // the organ's next sector number.
    ResultadoAnexar vincularSetores();

    // ------------------------------------------------------------ registrations and imports
    // "Preencher": a local registration for every attached one.
    void preencher();

    ResultadoAnexar importarFuncionarios();
    ResultadoAnexar importarVinculos();
    // The pay rows of the year `ano` ("YYYY"). Rows already imported are not
    // imported again: for each registration, month, payroll type, thirteenth
    // kind and event, only the attached rows beyond those already here are copied.
    ResultadoAnexar importarFolhas(const QString& ano);
    ResultadoAnexar importarDependentes();

    // ------------------------------------------------------------ settings beside the attached database
    // The folder "dados/" beside the attached database file.
    QString pastaDados() const;
    // "Salvar Configurações": the nine sets and the screen values (control
    // name -> text) into the folder, packed into temp/bdanexo.zip. Shows its
    // message; true on success.
    bool salvarConfiguracoes(const QMap<QString, QString>& tela);
    // "Carregar Configurações": unpacks the archive and reloads the sets;
    // returns the screen values, or nothing (after its message).
    std::optional<QMap<QString, QString>> carregarConfiguracoes();

private:
    void criarConjuntos();
    void preencherConjunto(Vinculacao v, const QString& sql, const std::vector<std::pair<QString, db::Value>>& params);
    void preencherSetores(const db::Value& orgao);
    void preencherMatriculas();
    db::Value localPorNome(const QString& tabela, const QString& nome);
    db::Value pessoaLocal(const QString& cpf);
    db::Value bancoAnexado(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params,
                           const QString& coluna);
    // Copies the current row of `origem` into `tabela` of the main database:
    // every column that exists here, except those in `omitir`, with the values
    // of `trocar` in place of the attached ones; a required column left empty
    // takes "0".
    void copiarLinha(db::Query& origem, const QString& tabela, const QSet<QString>& omitir,
                     const QHash<QString, db::Value>& trocar);
    struct ColunaLocal
    {
        QString nome;
        bool obrigatoria;
        bool data;
        int largura = 0;   // characters of a text column; 0: no limit checked
    };
    const std::vector<ColunaLocal>& colunasLocais(const QString& tabela);
    // Refuses (data::ConversionError naming the field) a value of `origem`
    // longer than its column of the local `tabela`, for the columns listed.
    void conferirLarguras(const QString& tabela, db::Query& origem, const QStringList& colunas);

    TDm& m_dm;
    data::MessageSink& m_mensagens;
    std::function<db::ConnectParams(const QString&)> m_parametros;
    QString m_caminho;
    std::vector<Conjunto> m_conjuntos;
    QHash<QString, std::vector<ColunaLocal>> m_colunas;
};

// Bond types that changed code between the two databases: "30" -> "31",
// "35" -> "36", "99" -> "100"; others stay.
db::Value vinculoConvertido(const db::Value& vinculo);

} // namespace acesso
