#include "access/UsuarioTabelaRights.h"

#include "data/DmCipher.h"
#include "platform/db/Db.h"

namespace acesso {

namespace {
namespace rights_impl {

struct RightColumn
{
    const QString& right;
    const char* column;
    DmCipher::KeyTriple key;
    DmCipher::RightWords words;
};

const RightColumn* columnOf(const QString& right)
{
    static const RightColumn columns[] = {
        {kRightLer, "LER_TABELA", DmCipher::Keys::ReadRight, DmCipher::Words::Read},
        {kRightInserir, "INSERIR_TABELA", DmCipher::Keys::InsertRight, DmCipher::Words::Insert},
        {kRightEditar, "ALTERAR_TABELA", DmCipher::Keys::AlterRight, DmCipher::Words::Alter},
        {kRightExcluir, "EXCLUIR_TABELA", DmCipher::Keys::DeleteRight, DmCipher::Words::Delete},
    };
    for (const RightColumn& c : columns)
        if (c.right == right)
            return &c;
    return nullptr;
}

} // namespace rights_impl
} // namespace

UsuarioTabelaRights::Flag UsuarioTabelaRights::flag(const QString& user, const QString& code, const QString& right)
{
    using namespace rights_impl;
    const RightColumn* column = columnOf(right);
    if (user.size() > kOperatorNameWidth || code.size() > kFormCodeWidth)
        return Flag::NoRow;
    // Codes are plain ASCII; the stored code is their encipherment.
    const QByteArray storedCode = DmCipher::EncryptSTR(code.toLatin1(), DmCipher::Keys::FormCode);

    db::Query q(m_tx, QStringLiteral("SELECT LER_TABELA, INSERIR_TABELA, ALTERAR_TABELA, EXCLUIR_TABELA "
                                     "FROM USUARIO_TABELA WHERE NOME_USUARIO = :NOME AND NOME_TABELA = :CODIGO"));
    q.bind(QStringLiteral("NOME"), user);
    q.bind(QStringLiteral("CODIGO"), storedCode);
    q.execute();
    if (!q.next())
        return Flag::NoRow;
    if (!column) {
        q.close();
        return Flag::Unreadable;
    }
    const QByteArray word = DmCipher::DecryptSTR(q.value(QString::fromLatin1(column->column)).toBytes(), column->key);
    q.close();
    if (word == column->words.granted)
        return Flag::Granted;
    if (word == column->words.refused)
        return Flag::Refused;
    return Flag::Unreadable;
}

QString UsuarioTabelaRights::profile(const QString& user)
{
    if (user.size() > kOperatorNameWidth)
        return {};
    const db::Value v = db::scalar(m_tx, QStringLiteral("SELECT PERFIL_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                                   {{QStringLiteral("NOME"), user}});
    return v.toString().trimmed();
}

} // namespace acesso
