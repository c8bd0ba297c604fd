#include "employees/Dependentes.h"

#include <QHash>

#include <map>
#include <vector>

namespace employees {

QStringList ItensTipoDependente()
{
    return {QStringLiteral("01 - Filho(a) menor não emancipado"),
            QStringLiteral("02 - Pai ou mãe dependente economicamente"),
            QStringLiteral("03 - Cônjuge"),
            QStringLiteral("04 - Companheiro(a)"),
            QStringLiteral("05 - Filho(a) inválido(a)"),
            QStringLiteral("06 - Enteado(a) menor dependente economicamente"),
            QStringLiteral("07 - Enteado(a) inválido(a) dependente economicamente"),
            QStringLiteral("08 - Irmão(ã) menor dependente economicamente"),
            QStringLiteral("09 - Irmão(ã) inválido(a) dependente economicamente"),
            QStringLiteral("10 - Menor sob tutela"),
            QStringLiteral("11 - Neto(a)"),
            QStringLiteral("12 - Ex-cônjuge que receba pensão de alimentos"),
            QStringLiteral("99 - Outros")};
}

bool EhPensaoAlimenticia(const QString& tipoDep)
{
    return tipoDep.left(2) == kTipoDepPensao;
}

namespace {

struct Evento
{
    bool existe = false;
    QString tipo;
    QString operacao;
};

Evento lerEvento(db::Transaction& tx, const db::Value& codigo)
{
    Evento e;
    db::Query q(tx, QStringLiteral("SELECT TIPO, OPERACAO FROM PROVENTOS WHERE CODIGO = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), codigo);
    q.execute();
    if (q.next()) {
        e.existe = true;
        e.tipo = q.value(0).toString().trimmed();
        e.operacao = q.value(1).toString().trimmed();
    }
    q.close();
    return e;
}

bool vazio(const db::Value& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

std::optional<QString> verificaPensionista(db::Transaction& tx, std::int64_t pessoa, std::optional<std::int64_t> codigo,
                                           const db::Value& cdProvento, const db::Value& cdDesconto)
{
    if (vazio(cdProvento))
        return std::nullopt;
    const Evento credito = lerEvento(tx, cdProvento);
    if (!credito.existe || credito.tipo != QLatin1String("+") || credito.operacao != QLatin1String("M"))
        return kMsgPensaoCredito;
    if (vazio(cdDesconto))
        return kMsgPensaoDesconto;
    const Evento desconto = lerEvento(tx, cdDesconto);
    if (!desconto.existe || desconto.tipo != QLatin1String("-"))
        return kMsgPensaoDesconto;
    QString sql = QStringLiteral("select count(*) qtde from dependentes where cod_funcio = :PESSOA and cd_desconto = :DESCONTO");
    std::vector<std::pair<QString, db::Value>> params{{QStringLiteral("PESSOA"), db::Value(pessoa)},
                                                      {QStringLiteral("DESCONTO"), cdDesconto}};
    if (codigo) {
        sql += QStringLiteral(" and codigo <> :CODIGO");
        params.emplace_back(QStringLiteral("CODIGO"), db::Value(*codigo));
    }
    if (db::scalar(tx, sql, params).toInt() > 0)
        return kMsgPensaoDescontoRepetido;
    return std::nullopt;
}

bool InclusaoObrigatoria(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    return u == QLatin1String("PI") || u == QLatin1String("PE");
}

std::vector<FalhaCorrecao> CorrigirDependentes(db::Transaction& tx)
{
    struct Linha
    {
        std::int64_t codigo;
        QString nome;
    };
    // One read of the table; the namesakes are grouped by person and trimmed name.
    std::map<std::pair<std::int64_t, QString>, std::vector<Linha>> grupos;
    std::vector<std::pair<std::int64_t, QString>> ordem;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, COD_FUNCIO, NOME FROM DEPENDENTES ORDER BY CODIGO"));
        q.execute();
        while (q.next()) {
            const QString nome = q.value(2).toString();
            const std::pair<std::int64_t, QString> chave{q.value(1).toInt(), nome.trimmed()};
            auto& g = grupos[chave];
            if (g.empty())
                ordem.push_back(chave);
            g.push_back({q.value(0).toInt(), nome});
        }
    }
    std::vector<FalhaCorrecao> falhas;
    db::Query apagar(tx, QStringLiteral("DELETE FROM DEPENDENTES WHERE CODIGO = :CODIGO"));
    for (const auto& chave : ordem) {
        const auto& g = grupos[chave];
        // Walking the group in order, a row is removed while another namesake remains.
        std::size_t restantes = g.size();
        for (const Linha& l : g) {
            if (restantes <= 1)
                break;
            try {
                apagar.bind(QStringLiteral("CODIGO"), db::Value(l.codigo));
                apagar.executeUpdate();
                --restantes;
            } catch (const std::exception& e) {
                falhas.push_back({l.codigo, l.nome, QString::fromUtf8(e.what())});
            }
        }
    }
    tx.commitRetaining();
    return falhas;
}

} // namespace employees
