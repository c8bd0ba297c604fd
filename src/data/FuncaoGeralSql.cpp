#include "data/FuncaoGeralSql.h"

#include "data/AppErrors.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/system/Installation.h"

#include <QDir>
#include "platform/system/PrivateFile.h"

#include <stdexcept>

namespace FuncaoGeral {

namespace {
namespace sql_impl {

// Closes the wait window when the routine leaves, unless closed before.
class EsperaGuard
{
public:
    EsperaGuard(MostrarGerandoConsulta* factory, bool mostrar)
    {
        if (factory && mostrar)
            m_window = factory->mostrar(QChar(u'C'));
    }
    ~EsperaGuard() { fechar(); }
    void fechar()
    {
        if (m_window) {
            auto w = std::move(m_window);
            w->fechar();
        }
    }

private:
    std::unique_ptr<GerandoConsulta> m_window;
};

QStringList names(const SqlParams& params)
{
    QStringList out;
    for (const auto& [name, value] : params)
        out.append(name);
    return out;
}

const QString kFkSql = QStringLiteral(
    "SELECT 'Violação de relacionamento entre os campos ' || '\"' || TRIM(FD.FIELD_DISPLAY_NAME) || '\"'"
    " || ' da tabela ' || '\"' || TRIM(FD.TABLE_DISPLAY_NAME) || '\"'"
    " || ' e ' || '\"' || TRIM(PD.FIELD_DISPLAY_NAME) || '\"'"
    " || ' da tabela ' || '\"' || TRIM(PD.TABLE_DISPLAY_NAME) || '\"' AS MENSAGEM"
    " FROM RDB$RELATION_CONSTRAINTS RC"
    " JOIN RDB$INDEX_SEGMENTS FS ON FS.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"
    " JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME"
    " JOIN RDB$RELATION_CONSTRAINTS PC ON PC.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ"
    " JOIN RDB$INDEX_SEGMENTS PS ON PS.RDB$INDEX_NAME = PC.RDB$INDEX_NAME"
    "  AND PS.RDB$FIELD_POSITION = FS.RDB$FIELD_POSITION"
    " JOIN TABLES_FIELDS_DISPLAY FD ON FD.TABLE_NAME = TRIM(RC.RDB$RELATION_NAME)"
    "  AND FD.FIELD_NAME = TRIM(FS.RDB$FIELD_NAME)"
    " JOIN TABLES_FIELDS_DISPLAY PD ON PD.TABLE_NAME = TRIM(PC.RDB$RELATION_NAME)"
    "  AND PD.FIELD_NAME = TRIM(PS.RDB$FIELD_NAME)"
    " WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"
    " AND TRIM(RC.RDB$CONSTRAINT_NAME) = :NOME_RESTRICAO"
    " ORDER BY FS.RDB$FIELD_POSITION");

} // namespace sql_impl
} // namespace

// ------------------------------------------------------------- wait window

QString TextoGerandoConsulta(QChar tipo)
{
    const QString inicio = QStringLiteral("Aguarde enquanto o sistema \r\r");
    switch (tipo.unicode()) {
    case u'C':
        return inicio + QString(11, u' ') + QStringLiteral("faz a consulta... ");
    case u'A':
        return inicio + QString(4, u' ') + QStringLiteral("Executa a atualização... ");
    case u'R':
        return inicio + QString(4, u' ') + QStringLiteral("gera o relatório ");
    default:
        return inicio + QString(11, u' ') + QStringLiteral("Executa a ação... ");
    }
}

int QuadrosGerandoConsulta(QChar tipo)
{
    return tipo == u'C' ? 4 : 8;
}

// ------------------------------------------------------------- failed statements

QString NomeArquivoConsulta(const QDate& dia)
{
    return QStringLiteral("Consulta") + dia.toString(QStringLiteral("ddMM")) + QStringLiteral("AA00.tbq");
}

QString MensagemFalhaConsulta(const QDate& dia)
{
    return QStringLiteral("Não foi possível montar a consulta.\rFavor entrar em contato com a Dodid!\r"
                          "Identificação:")
        + NomeArquivoConsulta(dia);
}

void GravarConsultaFalha(const QString& caminho, const QString& sql, const QStringList& parametros)
{
    QString text = sql;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (!parametros.isEmpty())
        lines.append(QStringLiteral("-- Parâmetros: ") + parametros.join(QStringLiteral(", ")));
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();

    sys::PrivateSaveFile f(caminho);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(caminho), f.errorString())
                                     .toStdString());
}

// ------------------------------------------------------------- temporary query

QryTemp::QryTemp(db::Transaction& tx) : m_tx(&tx) {}

QryTemp::~QryTemp() = default;

void QryTemp::close()
{
    m_open = false;
    m_query.reset();
}

void QryTemp::prepare(const QString& sql, const SqlParams& params)
{
    close();
    m_sql = sql;
    m_paramNames = sql_impl::names(params);
    try {
        m_query.emplace(*m_tx, sql);
        for (const auto& [name, value] : params)
            m_query->bind(name, value);
    } catch (...) {
        m_query.reset();
        throw;
    }
}

void QryTemp::open(const QString& sql, const SqlParams& params)
{
    prepare(sql, params);
    try {
        m_query->execute();
    } catch (...) {
        m_query.reset();
        throw;
    }
    m_open = true;
}

void QryTemp::openAhead(const QString& sql, const SqlParams& params)
{
    prepare(sql, params);
    try {
        m_query->executeAhead();
    } catch (...) {
        m_query.reset();
        throw;
    }
    m_open = true;
}

std::int64_t QryTemp::execute(const QString& sql, const SqlParams& params)
{
    prepare(sql, params);
    try {
        const std::int64_t rows = m_query->executeUpdate();
        m_query.reset();
        return rows;
    } catch (...) {
        m_query.reset();
        throw;
    }
}

bool QryTemp::next()
{
    return m_open && query().next();
}

db::Query& QryTemp::query()
{
    if (!m_query || !m_open)
        throw std::logic_error("QryTemp: the query is closed");
    return *m_query;
}

db::Value QryTemp::value(const QString& column) const
{
    if (!m_query || !m_open)
        throw std::logic_error("QryTemp: the query is closed");
    return m_query->value(column);
}

db::Value QryTemp::value(int index) const
{
    if (!m_query || !m_open)
        throw std::logic_error("QryTemp: the query is closed");
    return m_query->value(index);
}

bool QryTemp::isNull(const QString& column) const
{
    if (!m_query || !m_open)
        throw std::logic_error("QryTemp: the query is closed");
    return m_query->isNull(column);
}

std::unique_ptr<QryTemp> CriaQryTemp(db::Transaction& tx)
{
    return std::make_unique<QryTemp>(tx);
}

// ------------------------------------------------------------- opening

bool SelectSQLCom(const QString& sql, const QStringList& parametros, bool mostrarEspera,
                  const SqlEnv& env, const std::function<void()>& abrir, bool lancar)
{
    sql_impl::EsperaGuard espera(env.espera, mostrarEspera);
    try {
        abrir();
        espera.fechar();
        return true;
    } catch (const data::MessageShownError&) {
        throw;   // a hook of the dataset already told the operator
    } catch (const ds::Abort&) {
        throw;   // a hook stopped the opening on purpose
    } catch (const std::exception&) {
        // Handled below, outside the handler, so that the file error (if any)
        // replaces the statement's error.
    }
    const QDate dia = env.dataDeHoje();
    // A file error propagates from here: the message is then not shown.
    const QString root = env.root.isEmpty() ? sys::installationRoot() : env.root;
    GravarConsultaFalha(QDir(root).filePath(NomeArquivoConsulta(dia)), sql, parametros);
    espera.fechar();

    const QString mensagem = MensagemFalhaConsulta(dia);
    if (!env.mensagens)
        throw std::runtime_error(mensagem.toStdString());
    env.mensagens->show(data::kAppTitle, mensagem);
    if (lancar)
        throw data::MessageShownError(mensagem);
    return false;
}

bool SelectSQL(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
               const SqlEnv& env)
{
    return SelectSQLCom(sql, sql_impl::names(params), mostrarEspera, env,
                        [&] { q.open(sql, params); }, true);
}

bool SelectSQLAdiante(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
                      const SqlEnv& env)
{
    return SelectSQLCom(sql, sql_impl::names(params), mostrarEspera, env,
                        [&] { q.openAhead(sql, params); }, true);
}

bool SelectSQL2(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
                const SqlEnv& env)
{
    return SelectSQLCom(sql, sql_impl::names(params), mostrarEspera, env,
                        [&] { q.open(sql, params); }, false);
}

namespace {
namespace sql_impl {

void openDataset(ds::Dataset& dataset, const QString& sql, const SqlParams& params)
{
    dataset.close();
    dataset.setSql(sql);
    for (const auto& [name, value] : params)
        dataset.setParam(name, value);
    dataset.open();
}

} // namespace sql_impl
} // namespace

bool SelectSQL(ds::Dataset& dataset, const QString& sql, const SqlParams& params, bool mostrarEspera,
               const SqlEnv& env)
{
    return SelectSQLCom(sql, sql_impl::names(params), mostrarEspera, env,
                        [&] { sql_impl::openDataset(dataset, sql, params); }, true);
}

bool SelectSQL2(ds::Dataset& dataset, const QString& sql, const SqlParams& params, bool mostrarEspera,
                const SqlEnv& env)
{
    return SelectSQLCom(sql, sql_impl::names(params), mostrarEspera, env,
                        [&] { sql_impl::openDataset(dataset, sql, params); }, false);
}

std::int64_t UpdateSQL(QryTemp& q, const QString& sql, const SqlParams& params)
{
    return q.execute(sql, params);
}

QString FKMessages(db::Transaction& tx, const QString& constraintName)
{
    QryTemp q(tx);
    q.open(sql_impl::kFkSql, {{QStringLiteral("NOME_RESTRICAO"), constraintName.trimmed()}});
    if (!q.next())
        return {};
    const db::Value v = q.value(0);
    return v.isNull() ? QString() : v.toString();
}

ds::Field& criacampoTemporario(ds::Dataset& dataset, ds::FieldKind tipo, const QString& nome,
                               const QString& rotulo, int tamanho, bool somenteLeitura, bool visivel)
{
    ds::FieldDef def;
    def.name = nome;
    def.label = rotulo;
    def.kind = tipo;
    def.size = tamanho;
    def.readOnly = somenteLeitura;
    def.visible = visivel;
    ds::Field& field = dataset.addField(def);
    field.setVisible(true);
    return field;
}

} // namespace FuncaoGeral
