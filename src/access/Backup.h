#pragma once
// Backup and restore of the installation's databases.
//
// The backup writes the service backups of the main, audit and (where it
// exists) SIM databases, with the description file bkp.ini, into one pack
// (the program's packed-file format, ".bkp"). The restore reads such a pack
// and restores the three databases over the current ones.
//
// Both move the role of the installation (PARAMS_SYSTEM.INST_PRINCIPAL, 'S'
// principal, 'N' reserve) and its backup sequence (VERSAO_BANCO):
//  - a principal backup gives its pack the next sequence number; once the
//    pack is written the installation stores that number and becomes a
//    reserve (a backup that fails or is killed changes neither);
//  - a reserve backup moves neither;
//  - a restore is accepted only on a reserve installation, for the same
//    entity (CNPJ), from a pack that is not older (a reserve pack of the same
//    number, a principal pack of a greater one), and only when nobody else is
//    connected to the main database. The operator confirms the databases to
//    be replaced. No database in use is written over: each is restored
//    beside it and checked, and only when every part succeeded are they put
//    in use; a failure or a kill at any moment leaves the previous databases
//    in use. Local files are swapped under a journal (RestoreSwap) that the
//    next login finishes. Databases on a server are restored there under new
//    names (ConnectionList::restoredName), and the connection list, written
//    whole and renamed over the old one, then names the new main database;
//    the previous files stay on the server.
//
// Both ask the change right of "Criar/Restaurar Backup" first, write their
// work files and packs for the owner only and leave no work file in temp/.
//
// Messages go to the message sink, progress lines to the line callback.

#include "access/AccessSettings.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDm;

namespace acesso {

inline const QString kMsgBackupSemEntidade = QStringLiteral(
    "Não será possível realizar o backup, pois não há \rentidade principal informada no cadastro de entidades !");
inline const QString kMsgBackupPrincipalEmReserva =
    QStringLiteral("Não é permitido fazer um backup principal sobre uma instalação reserva !");
inline const QString kMsgBackupNoServidor = QStringLiteral("O backup deve ser executado no servidor.");
inline const QString kMsgBackupErroServico = QStringLiteral(
    "Erro ao tentar executar o backup, verifique se o máquina utilizada é o servidor da folha.");
inline const QString kLinhaComprimindo = QStringLiteral("Comprimindo arquivos...");
inline const QString kMsgBackupSucesso = QStringLiteral("Backup realizado com sucesso...!");

inline const QString kMsgRestauraEmUso = QStringLiteral(
    "Não será possível realizar a restauração, pois o banco está em uso em outros locais !");
inline const QString kMsgRestauraSemEntidade = QStringLiteral(
    "Não será possível realizar a restauração, pois não há \rentidade principal informada no cadastro de entidades !");
inline const QString kMsgRestauraSemCaminho = QStringLiteral("Informe o caminho do arquivo de backup !");
inline const QString kMsgRestauraArquivoInexistente = QStringLiteral("O arquivo informado não existe !");
inline const QString kLinhaDescomprimindo = QStringLiteral("Descomprimindo arquivos...");
inline const QString kMsgRestauraEmPrincipal =
    QStringLiteral("Não é permitido restaurar um backup em cima de uma instalação principal.");
inline const QString kMsgRestauraOutraEntidade = QStringLiteral(
    "O backup que está tentando restaurar não corresponde ao banco de dados atual. \rA restauração não poderá ser "
    "realizada");
inline const QString kMsgRestauraVersao = QStringLiteral(
    "O Banco de dados que está tentando restaurar está numa versão igual ou anterior ao banco atual, não será "
    "possível continuar.");
inline const QString kMsgRestauraErroServico = QStringLiteral(
    "Erro ao tentar restaurar o backup, verifique se a máquina utilizada é o servidor da folha.");
// %1 the backup file in the pack, %2 "um banco de dados" or "um banco de dados de auditoria", %3 what it lacks.
inline const QString kMsgRestauraOutroSistema = QStringLiteral(
    "O backup informado não é deste sistema: %1 guarda %2 de outro sistema (faltam %3).");
// %1 the pack's file, %2 the kind of database, %3 what it has (data::ForeignCodeDatabase::reason():
// "código que este sistema não criou (gatilho AO_CONECTAR)", "um nome que este sistema não cria (…)").
inline const QString kMsgRestauraCodigoEstranho = QStringLiteral(
    "O backup informado não foi restaurado: %1 guarda %2 com %3.");
// %1 the pack's file of the main database.
inline const QString kMsgRestauraSemVersao = QStringLiteral(
    "O backup informado não foi restaurado: o banco de dados principal dele (%1) não tem a coluna "
    "PARAMS_SYSTEM.VERSAO_BANCO, onde a restauração grava o número do backup.");
inline const QString kMsgRestauraSucesso = QStringLiteral("Restauração realizada com sucesso...!");
// %1 the main database, %2 the connection list.
inline const QString kMsgRestauraSemConexao = QStringLiteral(
    "A restauração de um banco de dados num servidor passa a usar o banco restaurado pela lista de conexões, "
    "mas a conexão atual da lista %2 não é a do banco %1.");
// %1 the folder of the databases.
inline const QString kMsgRestauraEmAndamento =
    QStringLiteral("Outra restauração de backup está em andamento na pasta %1.");

// The permission code of "Criar/Restaurar Backup".
inline const QString kCodigoBackup = QStringLiteral("U000060S");

// The file names inside a pack.
inline const QString kBkpIni = QStringLiteral("bkp.ini");
inline const QString kFbkPrincipal = QStringLiteral("dodudi.fbk");
inline const QString kFbkAuditoria = QStringLiteral("auditoria.fbk");
inline const QString kFbkSim = QStringLiteral("sim.fbk");

// A connection to the main database other than this one (MON$ATTACHMENTS).
struct OutraConexao
{
    QString computador;   // MON$REMOTE_ADDRESS
    QString processo;     // MON$REMOTE_PROCESS
};

// What the backup and the restore need from around them.
struct BackupContext
{
    // The installation root: the work folder is its temp/, the packs' default folder its BKP/.
    QString installationRoot;
    // The program's folder with the connection list (a restore on a server points it at the restored database).
    QString programFolder;
    // Administrator login for the services and the connections.
    AccessSettings settings;
    MessageSink* messages = nullptr;                      // required
    // Each output line (the service's verbose lines and the program's own).
    std::function<void(const QString&)> onLine;
    // Asks the operator a yes/no question; empty: the answer is no.
    std::function<bool(const QString&)> confirm;
    // The SIM history database: its name as connected ("" when none), and how
    // to close and open its connection around the restore.
    std::function<QString()> simDatabase;
    std::function<void()> disconnectSim;
    std::function<void(const db::ConnectParams&)> connectSim;
    // The permission gate: the backup and the restore ask the change right of
    // the form's code first; without a gate nothing is done.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // Tests: called after each step of a restore ("restaurado <file>", "papel", "lista").
    std::function<void(const QString& passo)> onRestoreStep;
};

enum class TipoBackup { Principal, Reserva };

struct BackupResult
{
    bool ok = false;
    QString packPath;     // the pack written
    int numero = 0;       // its sequence number
};

struct RestoreResult
{
    bool ok = false;
    bool restored = false;   // the databases were replaced (all of them)
    int numero = 0;          // the pack's sequence number
    QString tipo;            // the pack's type
    QString mainDatabase;    // the main database in use afterwards (connected)
};

class Backup
{
public:
    Backup(TDm& dm, BackupContext context);

    // The default pack: <root>/BKP/ and the main database's file name in capitals
    // with ".FDB" replaced by "P.BKP" (principal) or "R.BKP" (reserve).
    QString defaultPackPath(TipoBackup tipo) const;
    // The path with every "R.BKP" turned into "P.BKP" (principal) or the reverse.
    static QString switchPackType(const QString& path, TipoBackup tipo);

    BackupResult backup(const QString& packPath, TipoBackup tipo);
    RestoreResult restore(const QString& packPath);

    // The other connections to the main database.
    std::vector<OutraConexao> outrasConexoes();
    // Disconnects and reconnects the main database ("Atualizar").
    void reconnectMain();

    QString workFolder() const;

    // Whether a database name points at a server given by its IP address.
    static bool namedByIpAddress(const QString& database);

private:
    struct Config
    {
        bool principal = true;             // INST_PRINCIPAL <> 'N'
        std::optional<int> versao;         // VERSAO_BANCO
        bool entidade = false;             // an entity in use exists
        QString cnpj;                      // its INSCRICAO
    };
    Config readConfig();
    void setVersao(std::optional<int> versao);
    void setInstPrincipal(bool principal);
    void line(const QString& text) const;
    void restoreStep(const QString& name) const;
    void show(const QString& text, MessageSink::Icon icon = MessageSink::Icon::None) const;
    bool saveDatabase(const QString& database, const QString& file);
    void disconnectMain();
    void disconnectAudit();
    bool podeAlterar() const;
    // The pack's number and role written into a restored (not yet live) main database.
    void writeRole(const QString& database, int numero, bool principal);

    TDm& m_dm;
    BackupContext m_ctx;
};

// The main window's title after a login or a backup or restore
// (LoginSteps::mainCaption): the entity, the installation's role and the
// backup sequence with four digits. Reloads the configuration row and the
// entity in use.
QString AtualizaFrmPrincipal(TDm& dm);

} // namespace acesso
