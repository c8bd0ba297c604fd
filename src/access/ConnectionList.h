#pragma once
// The connection list: connection.xml beside the program, the rows of the
// client dataset TDm.cdsConexao (NOME 30, CAMINHO 500, ATUAL 1, HOST 20).
// Exactly one row at most is current (ATUAL = 'S'); the login connects that
// one. Only "Conectar" of the connection settings writes the file, atomically.
//
// Where several workstations share a server folder, servidor.ini beside the
// program names it (section "dados", key "servidor"), and the login keeps the
// local list in step with a copy there, the newest file winning.

#include "platform/dataset/ClientDataset.h"

#include <QString>

#include <exception>
#include <optional>

namespace acesso {

inline const QString kConnectionFileName = QStringLiteral("connection.xml");
inline const QString kServerIniFileName = QStringLiteral("servidor.ini");

// Messages of the connection settings.
inline const QString kMsgNomeConexaoEmUso = QStringLiteral("Nome da nova conexão já está sendo utilizado.");
inline const QString kMsgPreenchaCaminho = QStringLiteral("Preencha o caminho do banco");
inline const QString kMsgPreenchaNomeConexao = QStringLiteral("Preencha o nome da conexão");
inline const QString kMsgConexaoBemSucedida = QStringLiteral("Conexão bem sucedida.");
inline const QString kMsgErroConectarBanco =
    QStringLiteral("Erro ao tentar se conectar ao banco. verifique se o arquivo é válido.");
// "Testar" refused by the engine for the database user of the settings: %1 the file, %2 the user.
inline const QString kMsgTesteSemDireitoGatilhos = QStringLiteral(
    "O banco de dados %1 não foi aberto: o usuário %2 do banco de dados (usuario em [banco] de "
    "config/seguranca.ini) não pode abri-lo com os gatilhos do banco desligados, como o programa o abre para "
    "verificar, sem executar o código dele, que é um banco deste sistema. Só o SYSDBA, o dono do arquivo ou quem "
    "tem nele o papel RDB$ADMIN (papel em [banco]) pode fazê-lo.");
inline const QString kMsgTesteLoginRecusado = QStringLiteral(
    "O banco de dados %1 não foi aberto: o usuário %2 ou a senha do banco de dados (usuario e senha em [banco] de "
    "config/seguranca.ini) não foram aceitos.");
inline const QString kMsgTesteSemPermissao = QStringLiteral(
    "O banco de dados %1 não foi aberto: o usuário %2 do banco de dados (usuario em [banco] de "
    "config/seguranca.ini) não tem permissão para ler as tabelas dele. Só o SYSDBA, o dono do arquivo ou quem tem "
    "nele o papel RDB$ADMIN (papel em [banco]) lê todas.");

struct Connection
{
    QString nome;
    QString caminho;
    QString atual;
    QString host;
};

namespace ConnectionList {

// Full path of connection.xml in a program folder.
QString filePath(const QString& programFolder);

// Loads the file into the dataset; when it is missing the dataset is opened
// empty. Throws ds::DatasetError for a file that cannot be read or is invalid.
void load(ds::ClientDataset& list, const QString& file);
// Writes the dataset to the file, replacing it atomically (the old file stays
// whole until the new one is complete). Throws ds::DatasetError.
void save(ds::ClientDataset& list, const QString& file);

// The first row whose ATUAL is 'S' (any case); positions the dataset on it.
std::optional<Connection> current(ds::ClientDataset& list);

// Rows whose NOME contains `text`, both in capitals (the search of the settings form).
bool nameMatches(const QString& nome, const QString& text);
// Whether a new connection named `nome` is refused: some row's name contains it.
bool nameInUse(ds::ClientDataset& list, const QString& nome);

// "Conectar": the row at `row` (0-based) becomes the only current one; the
// list is then written to `file`. Returns the name of the connected row.
// Throws std::out_of_range for a bad row and ds::DatasetError when writing fails.
QString connect(ds::ClientDataset& list, int row, const QString& file);

enum class SaveMode { Insert, Edit };
enum class SaveResult { Saved, NameInUse, EmptyName, EmptyPath };
// "Salvar": a new row (Insert) or the current row (Edit) gets the values and
// ATUAL = 'N'. Refuses a new name that is in use and an empty path.
SaveResult store(ds::ClientDataset& list, SaveMode mode, const Connection& values);

// Server prefix of a database path as the database client takes it ("host:" or
// "host/port:"); empty for a local path.
QString hostPart(const QString& databasePath);
// Folder of a database path, host prefix kept, with a trailing '/'.
QString databaseFolder(const QString& databasePath);

// A file beside the database: `name` in the database's folder. For a local
// database, an existing file whose name differs only in case is found too.
QString fileBesideDatabase(const QString& databasePath, const QString& name);

// A restore on a server never writes over a database in use: it restores
// beside it under a new name that carries the restore's tag
// ("folha.fdb" -> "folha-restauracao-<tag>.fdb"; a tag of an earlier restore
// is replaced), and the databases restored with it carry the same tag.
QString restoredName(const QString& databasePath, const QString& tag);
// The tag of a restored name; empty for any other name.
QString restoreTag(const QString& databasePath);
// The database `name` ("auditoria.fdb") that belongs beside a main database:
// the one restored with it when the main database carries a restore's tag
// ("auditoria-restauracao-<tag>.fdb"), else `name` itself (fileBesideDatabase).
QString companionDatabase(const QString& mainDatabasePath, const QString& name);

// The message of a "Testar" of the connection settings that failed on
// `databasePath` with the database user `user` of the settings: a refusal of
// ours (not a database of this system) says its own; what the user lacks
// when the engine refused it (turning the database triggers off, which the
// check of every file needs, the login, reading the tables); else the usual
// kMsgErroConectarBanco.
QString testFailureMessage(std::exception_ptr error, const QString& databasePath, const QString& user);

} // namespace ConnectionList

// Result of keeping a local file in step with its server copy.
enum class SyncResult {
    NotConfigured,   // no servidor.ini, or no server folder in it
    InStep,          // same last-write time: nothing done
    LocalUpdated,    // the server copy was newer and replaced the local file
    ServerUpdated,   // the local file was newer (or the server had none) and was copied there
    Failed,          // the server folder or a file could not be reached; the local file is intact
};

// SincronizaArquivosServidor: keeps `localFile` in step with its copy in
// `serverSubFolder` ("/bin") of the server folder named in servidor.ini of
// `programFolder`. The newer file wins; copies keep the source's last-write
// time, so a second call finds both in step. The local file is never lost: a
// newer server copy replaces it only once it has been copied whole.
SyncResult SincronizaArquivosServidor(const QString& serverSubFolder, const QString& localFile,
                                      const QString& programFolder);

} // namespace acesso
