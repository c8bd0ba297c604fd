#include "data/OwnDatabase.h"

#include "data/AddLogTriggers.h"

namespace data {

namespace {
namespace own_database_impl {

using Marks = std::vector<std::pair<const char*, const char*>>;

// What a refusal can say of the file: the engine itself writes its header
// pages when it opens a file, so "nothing was written" would not be true.
const QString kNothingRan = QStringLiteral(
    "Nenhum código dele nem do programa foi executado ali, nada foi gravado em suas tabelas e a conexão foi "
    "fechada.");

// The configuration row, the operators, the employees, the events and the
// pay rows: what the first login of any version read and wrote.
const Marks kMain = {
    {"PARAMS_SYSTEM", "CODIGO"},   {"PARAMS_SYSTEM", "UF"},           {"USUARIONEW", "NOME_USUARIO"},
    {"USUARIONEW", "SENHA_USUARIO"}, {"FUNCIONARIO", "MATRICULA"},    {"FUNCIONARIO", "NOME"},
    {"PROVENTOS", "CODIGO"},       {"FOLHA", "CD_FUNCIONA"},          {"FOLHA", "CD_PROVENTO"},
};
// The operations and their columns.
const Marks kAudit = {
    {"LOG_OPERATIONS", "IDLOGOPER"}, {"LOG_OPERATIONS", "TABLE_NAME"}, {"LOG_OPERATIONS", "OPERATION"},
    {"LOG_DATA", "IDLOGOPER"},       {"LOG_DATA", "COLUMN_NAME"},      {"LOG_DATA", "OLD_VALUE"},
    {"LOG_DATA", "NEW_VALUE"},
};

// The marks' tables or columns, as a list of literals: our own names, never outside text.
QString literalList(const Marks& marks, bool tables)
{
    QStringList names;
    for (const auto& m : marks) {
        const QString quoted = QLatin1Char('\'') + QLatin1String(tables ? m.first : m.second) + QLatin1Char('\'');
        if (!names.contains(quoted))
            names << quoted;
    }
    return names.join(QLatin1Char(','));
}

} // namespace own_database_impl
} // namespace

const std::vector<std::pair<const char*, const char*>>& ownDatabaseMarks(DatabaseRole role)
{
    static const own_database_impl::Marks none;
    switch (role) {
    case DatabaseRole::Main: return own_database_impl::kMain;
    case DatabaseRole::Audit: return own_database_impl::kAudit;
    case DatabaseRole::Sim:
    case DatabaseRole::Anexo27: break;
    }
    return none;
}

QString databaseRoleText(DatabaseRole role)
{
    switch (role) {
    case DatabaseRole::Main: break;
    case DatabaseRole::Audit: return QStringLiteral("um banco de dados de auditoria");
    case DatabaseRole::Sim: return QStringLiteral("um banco de dados SIM");
    case DatabaseRole::Anexo27: return QStringLiteral("um banco de dados do Anexo 27");
    }
    return QStringLiteral("um banco de dados");
}

QStringList missingOwnMarks(db::Attachment& att, DatabaseRole role)
{
    using namespace own_database_impl;
    const Marks& marks = ownDatabaseMarks(role);
    QStringList found;
    if (!marks.empty()) {
        db::TransactionOptions options;
        options.readOnly = true;
        db::Transaction tx(att, options);
        // User tables only (a view of the same name is no table of ours).
        db::Query q(tx, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) "
                                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R "
                                       "ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                       "WHERE RF.RDB$FIELD_NAME IN (%1) AND RF.RDB$RELATION_NAME IN (%2) "
                                       "AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0")
                             .arg(literalList(marks, false), literalList(marks, true)));
        q.execute();
        while (q.next())
            found << q.value(0).toString();
        q.close();
        tx.commit();
    }
    QStringList missing;
    for (const auto& m : marks) {
        const QString name = QLatin1String(m.first) + QLatin1Char('.') + QLatin1String(m.second);
        if (!found.contains(name))
            missing << name;
    }
    return missing;
}

RefusedDatabase::RefusedDatabase(QString file, DatabaseRole role, const std::string& what)
    : std::runtime_error(what), m_file(std::move(file)), m_role(role)
{
}

ForeignDatabase::ForeignDatabase(QString file, DatabaseRole role, QStringList missing)
    : RefusedDatabase(std::move(file), role, "database of another system"), m_missing(std::move(missing))
{
}

QString ForeignDatabase::logText() const
{
    return QStringLiteral("%1 não é um banco de dados deste sistema (faltam %2).")
        .arg(file(), m_missing.join(QStringLiteral(", ")));
}

UncheckedDatabase::UncheckedDatabase(QString file, DatabaseRole role, QString user)
    : RefusedDatabase(std::move(file), role, "database not checked without its triggers"), m_user(std::move(user))
{
}

QString UncheckedDatabase::message() const
{
    // The right the server checks for attaching with the database triggers off.
    return QStringLiteral("O arquivo %1 não foi aberto: para verificar, sem executar o código dele, que é %2 deste "
                          "sistema, o usuário %3 do servidor precisa ser o SYSDBA, o dono do arquivo ou ter nele o "
                          "papel RDB$ADMIN (usuario e papel em [banco] de config/seguranca.ini).")
        .arg(file(), databaseRoleText(role()), m_user);
}

QString ForeignDatabase::message() const
{
    const QString kind = databaseRoleText(role());
    QStringList shown = m_missing.mid(0, 3);
    QString lacks = shown.join(QStringLiteral(", "));
    if (m_missing.size() > shown.size())
        lacks += QStringLiteral(" e mais %1").arg(m_missing.size() - shown.size());
    return QStringLiteral("O arquivo %1 não é %2 deste sistema (faltam %3). %4")
        .arg(file(), kind, lacks, own_database_impl::kNothingRan);
}

ForeignCodeDatabase::ForeignCodeDatabase(QString file, DatabaseRole role, std::vector<CodeObject> objects, bool names)
    : RefusedDatabase(std::move(file), role,
                      names ? "database with names this system never makes"
                            : "database with code this system did not create"),
      m_objects(std::move(objects)), m_names(names)
{
}

namespace {
namespace own_database_impl {

// The first three objects, then how many more.
QString listed(const std::vector<const CodeObject*>& objects)
{
    QStringList shown;
    for (std::size_t i = 0; i < objects.size() && i < 3; ++i)
        shown << codeObjectText(*objects[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (objects.size() > 3)
        text += QStringLiteral(" e mais %1").arg(objects.size() - 3);
    return text;
}

} // namespace own_database_impl
} // namespace

QString ForeignCodeDatabase::objectsText() const
{
    std::vector<const CodeObject*> all;
    for (const CodeObject& o : m_objects)
        all.push_back(&o);
    return own_database_impl::listed(all);
}

QString ForeignCodeDatabase::reason() const
{
    using own_database_impl::listed;
    if (m_names)
        return (m_objects.size() == 1 ? QStringLiteral("um nome que este sistema não cria (%1)")
                                      : QStringLiteral("nomes que este sistema não cria (%1)"))
            .arg(objectsText());
    std::vector<const CodeObject*> foreign, off;
    for (const CodeObject& o : m_objects)
        (o.ours ? off : foreign).push_back(&o);
    QStringList parts;
    if (!foreign.empty())
        parts << QStringLiteral("código que este sistema não criou (%1)").arg(listed(foreign));
    if (!off.empty())
        parts << QStringLiteral("código deste sistema que foi desativado (%1)").arg(listed(off));
    return parts.join(QStringLiteral(" e "));
}

QString ForeignCodeDatabase::message() const
{
    return QStringLiteral("O arquivo %1 não foi aberto: ele tem %2. %3")
        .arg(file(), reason(), own_database_impl::kNothingRan);
}

AuditTriggersNotRebuilt::AuditTriggersNotRebuilt(QString file, DatabaseRole role, QStringList triggers, QString detail)
    : RefusedDatabase(std::move(file), role, "audit triggers not written again"), m_triggers(std::move(triggers)),
      m_detail(std::move(detail))
{
}

QString AuditTriggersNotRebuilt::message() const
{
    return QStringLiteral("O arquivo %1 não foi aberto: os gatilhos de auditoria %2 precisam ser refeitos pelo "
                          "programa antes do acesso, e o usuário do servidor não pôde alterá-los (%3). Acesse com o "
                          "SYSDBA ou com o dono do arquivo.")
        .arg(file(), m_triggers.join(QStringLiteral(", ")), m_detail);
}

void requireOwnDatabase(db::Attachment& att, DatabaseRole role, const QString& file)
{
    QStringList missing = missingOwnMarks(att, role);
    if (!missing.isEmpty())
        throw ForeignDatabase(file, role, std::move(missing));
    // Names first: a name the schema never makes is refused before any code is
    // compared (and before anything could paste it into a statement).
    std::vector<CodeObject> names = foreignNames(att);
    if (!names.empty())
        throw ForeignCodeDatabase(file, role, std::move(names), true);
    std::vector<CodeObject> foreign = foreignCode(att);
    if (foreign.empty())
        return;
    // The audit triggers ADD_LOG made over the columns in another order: known
    // by their text, written again with ours, only when all else is ours. One
    // switched off is named as ours switched off, not switched on in silence.
    std::vector<AddLogTrigger> rebuild;
    std::vector<CodeObject> rest;
    if (role == DatabaseRole::Main) {
        db::TransactionOptions options;
        options.readOnly = true;
        db::Transaction tx(att, options);
        for (CodeObject& o : foreign) {
            std::optional<AddLogTrigger> t;
            if (o.kind == CodeKind::Trigger && !o.ours)
                t = addLogTriggerOf(tx, o.name);
            if (t && o.inactive)
                o.ours = true;
            if (t && !o.inactive)
                rebuild.push_back(std::move(*t));
            else
                rest.push_back(std::move(o));
        }
        tx.commit();
    } else {
        rest = std::move(foreign);
    }
    if (!rest.empty())
        throw ForeignCodeDatabase(file, role, std::move(rest));
    QStringList rebuilt;
    for (const AddLogTrigger& t : rebuild)
        rebuilt << t.trigger;
    try {
        db::Transaction tx(att);
        for (const AddLogTrigger& t : rebuild)
            tx.executeImmediate(addLogTriggerStatement(t, true));
        tx.commit();
    } catch (const db::Error& e) {
        throw AuditTriggersNotRebuilt(file, role, rebuilt, e.serverText());
    }
    // What is left that is not in the table is only what was just written.
    std::vector<CodeObject> after;
    for (CodeObject& o : foreignCode(att))
        if (o.kind != CodeKind::Trigger || o.ours || !rebuilt.contains(o.name))
            after.push_back(std::move(o));
    if (!after.empty())
        throw ForeignCodeDatabase(file, role, std::move(after));
}

} // namespace data
