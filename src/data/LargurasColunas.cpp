#include "data/LargurasColunas.h"

#include "platform/db/Db.h"

namespace data {

int LargurasColunas::largura(const QString& tabela, const QString& coluna)
{
    const QString t = tabela.toUpper();
    auto it = m_tabelas.find(t);
    if (it == m_tabelas.end()) {
        QHash<QString, int> colunas;
        // 14 CHAR, 37 VARCHAR. The names as the catalogue keeps them (only the
        // padding taken off), asked for by ours: a look-alike (" RUA", "rua")
        // never lends its width to one of ours.
        db::Query q(m_tx, QStringLiteral(
            "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE IN (14, 37)"));
        q.bind(QStringLiteral("T"), t);
        q.execute();
        while (q.next())
            colunas.insert(q.value(0).toString(), int(q.value(1).toInt()));
        it = m_tabelas.insert(t, colunas);
    }
    return it->value(coluna.toUpper(), 0);
}

QString LargurasColunas::excesso(const QString& tabela, const QString& coluna, const QString& valor,
                                 const QString& campo)
{
    const int max = largura(tabela, coluna);
    if (max <= 0 || valor.size() <= max)
        return {};
    return QStringLiteral("o campo %1 aceita no máximo %2 caracteres (o valor tem %3).")
        .arg(campo.isEmpty() ? coluna.toUpper() : campo)
        .arg(max)
        .arg(valor.size());
}

} // namespace data
