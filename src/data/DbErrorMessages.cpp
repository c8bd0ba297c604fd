#include "data/DbErrorMessages.h"

#include "data/AppErrors.h"
#include "data/ExceptionLog.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/dataset/DatasetError.h"
#include "platform/system/Cp1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <new>
#include <stdexcept>

namespace data {

namespace {
namespace dberr_impl {

constexpr std::intptr_t kNoPriv = 335544352;
constexpr std::intptr_t kNoDup = 335544349;
constexpr std::intptr_t kForeignKey = 335544466;
constexpr std::intptr_t kException = 335544517;

struct Fixed
{
    std::intptr_t code;
    const char* text;   // UTF-8; nullptr for the codes with a rule of their own
};

// The fixed messages, by server error code.
const std::array<Fixed, 31> kTable = {{
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte"},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa"},
    {335544343, "ERRO DE BLR AT OFFSET <NUMBER> EM UPDATE DE TRIGGER OU SP"},
    {335544344, "Banco de dados Não encontrado.\n\rEntre em contato com o programador"},
    {335544346, "Tabelas de Sistema Corrompidas"},
    {335544347, "Campos obrigatórios não preenchidos"},
    {kNoDup, nullptr},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador "},
    {335544375, "O Serviço do Interbase está desligado.\rCausas prováveis:\r"
                "(*) O Interbase Server não foi instalado\r"
                "(*) O Interbase Server foi desinstalado do Servidor\r"
                "(*) O Serviço do Interbase Server não está sendo ativado na inicialização do Windows\r"
                "digite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo"},
    {335544402, "Internal ERROR. "},
    {335544415, "Internal ERROR. "},
    {335544404, "Foi detectada corrupção no Banco de Dados.\r"
                "Anote o módulo que você está operando e entre em contato com o suporte."},
    {335544451, "A atualização atual conflita com outro processo na rede\r"
                "O Registro pode estar sendo atualizado por outro Usuário"},
    {kForeignKey, nullptr},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador"},
    {kException, nullptr},
    {335544531, "Você não pode entrar com um Registro NULO."},
    {335544558, "Campo(s) com valor(es) inválido(s)"},
    {335544665, "Chave Primária já existente. Registro não pode ser duplicado"},
    {335544676, "Falta de Memória no Servidor Interbase"},
    {335544706, "O Nome do Servidor não foi Encontrado"},
    {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado"},
    {335544722, "Erro na Conexão de Rede Local"},
    {335544726, "Erro Lendo dados da Conexão. Contate o Administrador da Rede"},
    {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
                "\rlocalidade selecionada ou tente mais tarde."},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido"},
    {335544753, "Usuário já Existente no Interbase"},
    {335544754, "Erro Adicionando Usuário"},
    {335544755, "Erro Modificando dados do Usuário"},
    {335544756, "Erro deletando Usuário do Servidor Interbase"},
    {kNoPriv, nullptr},   // answered by TrataErroIBRole; here by the server's text
}};

const Fixed* find(std::intptr_t code)
{
    for (const Fixed& f : kTable)
        if (f.code == code)
            return &f;
    return nullptr;
}

UserMessage warning(const QString& text)
{
    return {kAttentionTitle, text, MessageSink::Icon::Warning};
}

UserMessage plain(const QString& text)
{
    return {kAppTitle, text, MessageSink::Icon::None};
}

QString hello(const QString& text)
{
    return QStringLiteral("hello ") + text;
}

QString exceptionText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Text that was UTF-8 but was read one byte per character ("Ã£" for "ã").
QString repairUtf8ReadAsBytes(const QString& text)
{
    const auto bytes = sys::toCp1252Exact(text);
    if (!bytes || *bytes == text.toUtf8())
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString repaired = utf8.decode(*bytes);
    return utf8.hasError() ? text : repaired;
}

} // namespace dberr_impl
} // namespace

std::intptr_t messageCode(const db::Error& e)
{
    for (std::intptr_t code : e.iscCodes())
        if (dberr_impl::find(code))
            return code;
    return e.iscCodes().empty() ? 0 : e.iscCodes().front();
}

bool isPermissionError(const db::Error& e)
{
    return !e.iscCodes().empty() && e.iscCodes().front() == dberr_impl::kNoPriv;
}

std::optional<QString> missingRight(const db::Error& e)
{
    if (!e.hasIscCode(dberr_impl::kNoPriv))
        return std::nullopt;
    // "no permission for SELECT access to TABLE USUARIONEW" (the older wording:
    // "no permission for read/select access to table X"), on a line of its own.
    static const QRegularExpression line(QStringLiteral("no permission for (\\S+) access to ([^\\r\\n]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = line.match(e.serverText());
    if (!m.hasMatch())
        return QStringLiteral("de acesso");
    static const std::pair<const char*, const char*> rights[] = {
        {"SELECT", "de leitura (SELECT)"},          {"read/select", "de leitura (SELECT)"},
        {"INSERT", "de inserção (INSERT)"},         {"insert/write", "de inserção (INSERT)"},
        {"UPDATE", "de atualização (UPDATE)"},      {"update/write", "de atualização (UPDATE)"},
        {"DELETE", "de exclusão (DELETE)"},         {"delete/write", "de exclusão (DELETE)"},
        {"EXECUTE", "de execução (EXECUTE)"},       {"REFERENCES", "de referência (REFERENCES)"},
        {"ALTER", "de alteração (ALTER)"},          {"CREATE", "de criação (CREATE)"},
        {"DROP", "de exclusão do objeto (DROP)"},   {"USAGE", "de uso (USAGE)"},
    };
    const QString asked = m.captured(1);
    QString right = QStringLiteral("de acesso %1").arg(asked);
    for (const auto& [engine, text] : rights)
        if (asked.compare(QLatin1String(engine), Qt::CaseInsensitive) == 0) {
            right = QString::fromUtf8(text);
            break;
        }
    // The object: its kind (the longer kinds first) and its name.
    static const std::pair<const char*, const char*> kinds[] = {
        {"CHARACTER SET", "no conjunto de caracteres"}, {"BLOB FILTER", "no filtro de BLOB"},
        {"SQL ROLE", "no papel"},                       {"TABLE", "na tabela"},
        {"VIEW", "na visão"},                           {"PROCEDURE", "no procedimento"},
        {"FUNCTION", "na função"},                      {"PACKAGE", "no pacote"},
        {"COLUMN", "na coluna"},                        {"GENERATOR", "no gerador"},
        {"SEQUENCE", "no gerador"},                     {"DOMAIN", "no domínio"},
        {"EXCEPTION", "na exceção"},                    {"ROLE", "no papel"},
        {"COLLATION", "na ordenação"},                  {"FILTER", "no filtro de BLOB"},
    };
    const QString object = m.captured(2).trimmed();
    for (const auto& [engine, text] : kinds) {
        const QString kind = QLatin1String(engine) + u' ';
        if (object.startsWith(kind, Qt::CaseInsensitive)) {
            const QString name = object.mid(kind.size()).trimmed();
            if (!name.isEmpty())
                return right + u' ' + QString::fromUtf8(text) + u' ' + name;
        }
    }
    return right;
}

QString foreignKeyConstraintName(const QString& serverText)
{
    static const QString kHead = QStringLiteral("FOREIGN KEY constraint \"");
    const int head = serverText.indexOf(kHead, 0, Qt::CaseInsensitive);
    if (head < 0)
        return {};
    const int start = head + kHead.size();
    const int end = serverText.indexOf(QStringLiteral("\" on table "), start);
    if (end < 0)
        return {};
    return serverText.mid(start, end - start);
}

QString databaseExceptionText(const QString& serverText)
{
    // The first character is never taken for a line feed.
    const int first = serverText.indexOf(u'\n', 1);
    if (first < 0)
        return {};
    const int second = serverText.indexOf(u'\n', first + 1);
    if (second < 0)
        return {};
    const int next = serverText.indexOf(u'\n', second + 1);
    QString line = serverText.mid(second + 1, next < 0 ? -1 : next - second - 1);
    if (line.endsWith(u'\r'))
        line.chop(1);
    // The client library marks each line after the first with "-".
    if (line.startsWith(u'-'))
        line.remove(0, 1);
    return dberr_impl::repairUtf8ReadAsBytes(line);
}

UserMessage TrataErroIB(const db::Error& e, const ForeignKeyText& fkText)
{
    const QString& server = e.serverText();
    const std::intptr_t code = messageCode(e);
    const dberr_impl::Fixed* fixed = dberr_impl::find(code);
    if (!fixed || code == dberr_impl::kNoPriv)
        return dberr_impl::warning(dberr_impl::hello(server));
    if (fixed->text)
        return dberr_impl::warning(QString::fromUtf8(fixed->text));

    switch (code) {
    case dberr_impl::kNoDup:
        if (server.contains(QStringLiteral("IDX_COD_TOMB_BEM")))
            return dberr_impl::warning(QStringLiteral("Já existe um bem com o número de tombamento informado"));
        return dberr_impl::warning(server);
    case dberr_impl::kForeignKey: {
        QString text;
        const QString constraint = foreignKeyConstraintName(server);
        if (fkText && !constraint.isEmpty()) {
            try {
                text = fkText(constraint);
            } catch (...) {
                // The labels could not be read: the server's own text still says what happened.
                text.clear();
            }
        }
        return dberr_impl::warning(text.isEmpty() ? dberr_impl::hello(server) : text);
    }
    case dberr_impl::kException: {
        const QString text = databaseExceptionText(server);
        return dberr_impl::warning(text.isEmpty() ? dberr_impl::hello(server) : text);
    }
    default:
        return dberr_impl::warning(dberr_impl::hello(server));
    }
}

void TrataErroIB(const db::Error& e, db::Transaction* tx, MessageSink& sink)
{
    try {
        ForeignKeyText fk;
        if (tx && tx->isActive())
            fk = [tx](const QString& name) { return FuncaoGeral::FKMessages(*tx, name); };
        const UserMessage m = TrataErroIB(e, fk);
        sink.show(m.title, m.text, m.icon);
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
}

std::optional<UserMessage> TrataErroIBRole(const db::Error& e)
{
    if (!isPermissionError(e))
        return std::nullopt;
    struct Kind
    {
        const char* old;      // the server's older wording
        const char* current;  // Firebird 3's wording
        const char* text;
    };
    static const Kind kinds[] = {
        {"no permission for read/select access", "no permission for SELECT access",
         "Você não tem permissão de leitura nesta área"},
        {"no permission for insert/write access", "no permission for INSERT access",
         "Você não tem permissão de inserção nesta área"},
        {"no permission for update/write access", "no permission for UPDATE access",
         "Você não tem permissão de atualização nesta área"},
        {"no permission for delete/write access", "no permission for DELETE access",
         "Você não tem permissão de exclusão nesta área"},
    };
    const QString& server = e.serverText();
    for (const Kind& k : kinds) {
        if (server.startsWith(QLatin1String(k.old), Qt::CaseInsensitive)
            || server.startsWith(QLatin1String(k.current), Qt::CaseInsensitive))
            return dberr_impl::plain(QString::fromUtf8(k.text));
    }
    return dberr_impl::plain(dberr_impl::hello(server));
}

AppExceptionDecision decideAppException(std::exception_ptr e, const ForeignKeyText& fkText)
{
    AppExceptionDecision d;
    if (!e)
        return d;
    try {
        std::rethrow_exception(e);
    } catch (const db::Error& err) {
        d.rollback = true;
        if (auto role = TrataErroIBRole(err))
            d.message = *role;
        else
            d.message = TrataErroIB(err, fkText);
    } catch (const ds::RequiredFieldError& err) {
        // The fields by name, so that the operator knows what to fill.
        d.rollback = true;
        d.message = dberr_impl::plain(err.message());
    } catch (const ds::ClosedDatasetError&) {
        d.rollback = true;
        d.message = dberr_impl::plain(QStringLiteral("Tabela fechada. Feche o formulário e abra-o novamente"));
    } catch (const ds::ConversionError&) {
        d.rollback = true;
        d.message = dberr_impl::plain(QStringLiteral(
            "A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão "
            "dentro da faixa permitida"));
    } catch (const ds::DatasetError& err) {
        d.rollback = true;
        d.message = dberr_impl::plain(dberr_impl::hello(err.message()));
    } catch (const FuncaoGeral::ConversionError&) {
        d.rollback = true;
        d.message = dberr_impl::plain(QStringLiteral(
            "A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão "
            "dentro da faixa permitida"));
    } catch (const MessageShownError&) {
        // The routine showed its own message.
    } catch (const ds::Abort&) {
        // The silent abort.
    } catch (const Abort&) {
        // The program's own silent abort (a cancelled run).
    } catch (const std::bad_alloc&) {
        // Memory ran out half way: what the work wrote is undone with the rest.
        d.rollback = true;
        d.message = dberr_impl::plain(QStringLiteral(
            "Memória insuficiente para concluir a operação; ela foi interrompida. "
            "Feche outras janelas ou programas e tente de novo."));
    } catch (const std::exception& err) {
        // An error nobody answered for (a file that could not be written, a
        // broken rule of the program): its text rather than silence.
        d.message = dberr_impl::plain(dberr_impl::exceptionText(err));
    } catch (...) {
    }
    return d;
}

void relancarComPrefixo(const QString& prefixo, db::Transaction& tx)
{
    const std::exception_ptr e = std::current_exception();
    ForeignKeyText fk;
    if (tx.isActive())
        fk = [&tx](const QString& name) { return FuncaoGeral::FKMessages(tx, name); };
    const AppExceptionDecision d = decideAppException(e, fk);
    if (!d.message)
        std::rethrow_exception(e);   // already shown, or silent
    std::throw_with_nested(std::runtime_error((prefixo + d.message->text).toStdString()));
}

void AppException(std::exception_ptr e, db::Transaction* mainTx, MessageSink& sink)
{
    ExceptionLog::global().record(e);
    // The handler never raises; whatever goes wrong inside it still reaches the log.
    AppExceptionDecision d;
    try {
        ForeignKeyText fk;
        if (mainTx && mainTx->isActive())
            fk = [mainTx](const QString& name) { return FuncaoGeral::FKMessages(*mainTx, name); };
        d = decideAppException(e, fk);
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
    try {
        if (d.message)
            sink.show(d.message->title, d.message->text, d.message->icon);
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
    try {
        if (d.rollback && mainTx && mainTx->isActive())
            mainTx->rollbackRetaining();
    } catch (...) {
        ExceptionLog::global().record(std::current_exception());
    }
}

} // namespace data
