#include "pension/DemonstrativoN10.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

#include <QRegularExpression>

#include <memory>

namespace pension {

std::optional<report::DataSource> linhasN10(db::Transaction& tx, const ParametrosN10& p)
{
    data::CondicaoFiltro c;
    if (p.admissaoInicio.isValid() && p.admissaoFim.isValid()) {
        c.sql += QStringLiteral(" AND (VF.DAT_ADMISS BETWEEN :N10_INI AND :N10_FIM)");
        c.params.push_back({QStringLiteral("N10_INI"), db::Value(p.admissaoInicio)});
        c.params.push_back({QStringLiteral("N10_FIM"), db::Value(p.admissaoFim)});
    }
    // The competence (an empty box matches no row), bond types and the employee filter.
    c.append(data::filtroBase(p.escolhas, data::FiltroSobre::Folha, true));
    if (p.escolhas.avancado) {
        c.append(data::filtroBanco(p.escolhas));
    } else if (!p.banco.trimmed().isEmpty()) {
        static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}$"));
        if (!re.match(p.banco.trimmed()).hasMatch())
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), p.banco));
        c.sql += QStringLiteral(" AND VF.BANCO = :N10_BANCO");
        c.params.push_back({QStringLiteral("N10_BANCO"), db::Value(p.banco.trimmed())});
    }

    auto q = std::make_shared<db::Query>(
        tx, QStringLiteral("SELECT C.CODIGO || '-' || C.NOME AS CARGO, VF.DAT_ADMISS, FUNC.CPF, FUNC.PIS_PASEP, FUNC.NOME, "
                           "N.CODIGO || '-' || COALESCE(N.REF, '') AS NIVEL, "
                           "COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS TOTAL_PROVENTOS, F.MES_REF, F.ANO_REF "
                           "FROM FOLHA F JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
                           "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                           "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                           "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                           "JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO "
                           "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                           "LEFT JOIN NIVEL_SALARIO N ON N.CODIGO = VF.CD_NIVSAL WHERE 1 = 1")
                + c.sql
                + QStringLiteral(" GROUP BY FUNC.NOME, C.CODIGO, C.NOME, VF.DAT_ADMISS, FUNC.CPF, FUNC.PIS_PASEP, "
                                 "VF.CD_NIVSAL, N.CODIGO, N.REF, F.MES_REF, F.ANO_REF"));
    for (const auto& [nome, valor] : c.params)
        q->bind(nome, valor);
    q->execute();
    if (!q->next())
        return std::nullopt;

    const QStringList colunas = {QStringLiteral("CARGO"), QStringLiteral("DAT_ADMISS"), QStringLiteral("CPF"),
                                 QStringLiteral("PIS_PASEP"), QStringLiteral("NOME"), QStringLiteral("NIVEL"),
                                 QStringLiteral("TOTAL_PROVENTOS"), QStringLiteral("MES_REF"), QStringLiteral("ANO_REF")};
    auto linha = [](const db::Query& r) {
        std::vector<report::Value> v;
        v.push_back(report::Value(r.value(0).toString().trimmed()));
        v.push_back(data::valorRelatorio(r.value(1)));
        v.push_back(report::Value(report::formatEditMask(r.value(2).toString().trimmed(), QStringLiteral("000.000.000-00;0;_"))));
        v.push_back(report::Value(report::formatEditMask(r.value(3).toString().trimmed(), QStringLiteral("9999999999-9;0;_"))));
        v.push_back(report::Value(r.value(4).toString().trimmed()));
        v.push_back(report::Value(r.value(5).toString().trimmed()));
        v.push_back(report::Value(r.value(6).toCurrency()));
        v.push_back(report::Value(r.value(7).toString().trimmed()));
        v.push_back(report::Value(r.value(8).toString().trimmed()));
        return v;
    };
    auto primeira = std::make_shared<bool>(true);
    return report::DataSource::cursor(colunas, [q, primeira, linha](std::vector<report::Value>& row) {
        if (*primeira) {
            *primeira = false;
        } else if (!q->next()) {
            return false;
        }
        row = linha(*q);
        return true;
    });
}

} // namespace pension
