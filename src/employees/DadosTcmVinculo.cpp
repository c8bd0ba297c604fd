#include "employees/DadosTcmVinculo.h"

namespace employees {

bool PensionistaAceito(const QString& tipoDesligamento, const QString& matriculaPensionista)
{
    return matriculaPensionista.trimmed().isEmpty() || tipoDesligamento.trimmed().left(1) == QLatin1String("O");
}

std::optional<QString> ValidaCargoComissionado(db::Transaction& tx, const VinculoComissionado& v)
{
    if (v.tipo.trimmed().isEmpty() || v.ativo.trimmed() != QLatin1String("S") || v.cargo.trimmed().isEmpty()
        || v.orgao.trimmed().isEmpty())
        return std::nullopt;
    const db::Value cargo = FuncaoGeral::ParamInteiro(v.cargo);
    const db::Value orgao = FuncaoGeral::ParamInteiro(v.orgao);
    const db::Value nivsal = FuncaoGeral::ParamInteiro(v.nivsal);
    if (db::scalar(tx, QStringLiteral("SELECT TIPO_VINCULO FROM VINCULOS WHERE CODIGO = :CODIGO"),
                   {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(v.tipo)}})
            .toString()
            .trimmed()
        != QLatin1String("4"))
        return std::nullopt;
    const QString mat = v.matricula.trimmed();
    // 1. Places of the level; 2. of the post (its first row).
    const std::int64_t vagasNivel =
        db::scalar(tx,
                   QStringLiteral("SELECT FIRST 1 QTDE FROM ORGAO_COMISSIONADOS WHERE CD_CARGO = :CARGO AND "
                                  "CD_ORGAO = :ORGAO AND CD_NIVSAL = :NIVSAL ORDER BY CODIGO"),
                   {{QStringLiteral("CARGO"), cargo}, {QStringLiteral("ORGAO"), orgao}, {QStringLiteral("NIVSAL"), nivsal}})
            .toInt();
    const db::Value vagasCargo =
        db::scalar(tx,
                   QStringLiteral("SELECT FIRST 1 QTDE FROM ORGAO_COMISSIONADOS WHERE CD_CARGO = :CARGO AND "
                                  "CD_ORGAO = :ORGAO ORDER BY CODIGO"),
                   {{QStringLiteral("CARGO"), cargo}, {QStringLiteral("ORGAO"), orgao}});
    // 3. Not in the grid.
    if (vagasCargo.isNull())
        return kMsgCargoForaGrade;
    // 4, 5. Occupied places, leaving the bond itself out.
    const QString fora = mat.isEmpty() ? QString() : QStringLiteral(" AND MATRICULA <> :MATRICULA");
    std::vector<std::pair<QString, db::Value>> p = {{QStringLiteral("CARGO"), cargo}, {QStringLiteral("ORGAO"), orgao}};
    if (!mat.isEmpty())
        p.push_back({QStringLiteral("MATRICULA"), mat});
    auto pn = p;
    pn.push_back({QStringLiteral("NIVSAL"), nivsal});
    const std::int64_t ocupadosNivel =
        db::scalar(tx,
                   QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S' AND CARGO = :CARGO AND "
                                  "ORGAO = :ORGAO AND CD_NIVSAL = :NIVSAL")
                       + fora,
                   pn)
            .toInt();
    if (vagasNivel >= ocupadosNivel + 1)
        return std::nullopt;
    const std::int64_t ocupadosCargo =
        db::scalar(tx,
                   QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S' AND CARGO = :CARGO AND "
                                  "ORGAO = :ORGAO")
                       + fora,
                   p)
            .toInt();
    if (vagasCargo.toInt() < ocupadosCargo + 1)
        return kMsgSemVagasCargo;
    return std::nullopt;
}

int ItemSituacaoFuncional(const QString& sitFunc)
{
    const QString s = sitFunc.trimmed();
    if (s.size() != 1 || s.at(0) < QLatin1Char('1') || s.at(0) > QLatin1Char('3'))
        return -1;
    return s.at(0).digitValue() - 1;
}

} // namespace employees
