#include "employees/Dependentes.h"

#include <QHash>

#include <functional>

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

namespace {

struct Linha
{
    std::int64_t codigo;
    QString nome;
};

// Walking each group in key order, a row is removed while another of its group remains.
std::vector<FalhaCorrecao> removerRepetidos(db::Transaction& tx, const std::vector<std::vector<Linha>>& grupos)
{
    std::vector<FalhaCorrecao> falhas;
    db::Query apagar(tx, QStringLiteral("DELETE FROM DEPENDENTES WHERE CODIGO = :CODIGO"));
    for (const auto& g : grupos) {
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

// Groups the rows of a statement (CODIGO, then the columns of the group's key) in key order.
std::vector<std::vector<Linha>> agrupar(db::Query& q, const std::function<QString(const db::Query&)>& chave)
{
    std::map<QString, std::size_t> indice;
    std::vector<std::vector<Linha>> grupos;
    q.execute();
    while (q.next()) {
        const QString k = chave(q);
        auto it = indice.find(k);
        if (it == indice.end()) {
            it = indice.emplace(k, grupos.size()).first;
            grupos.emplace_back();
        }
        grupos[it->second].push_back({q.value(0).toInt(), q.value(2).toString()});
    }
    return grupos;
}

} // namespace

std::vector<FalhaCorrecao> CorrigirDependentes(db::Transaction& tx)
{
    // One read of the table; namesakes are grouped by person and trimmed name.
    db::Query q(tx, QStringLiteral("SELECT CODIGO, COD_FUNCIO, NOME FROM DEPENDENTES ORDER BY CODIGO"));
    const auto grupos = agrupar(q, [](const db::Query& r) {
        return r.value(1).toString() + QLatin1Char('\x01') + r.value(2).toString().trimmed();
    });
    return removerRepetidos(tx, grupos);
}

std::vector<FalhaCorrecao> CorrigirDependentesMesmoNascimento(db::Transaction& tx, std::int64_t pessoa)
{
    db::Query q(tx, QStringLiteral("SELECT CODIGO, DAT_NASC, NOME FROM DEPENDENTES WHERE COD_FUNCIO = :PESSOA ORDER BY CODIGO"));
    q.bind(QStringLiteral("PESSOA"), db::Value(pessoa));
    const auto grupos = agrupar(q, [](const db::Query& r) {
        const QStringList palavras = r.value(2).toString().simplified().split(QLatin1Char(' '));
        return palavras.mid(0, 2).join(QLatin1Char(' ')) + QLatin1Char('\x01') + r.value(1).toDate().toString(Qt::ISODate);
    });
    return removerRepetidos(tx, grupos);
}

} // namespace employees
