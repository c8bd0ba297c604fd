#include "leave/reports/PrevisaoFerias.h"

#include "data/reports/EntidadeRelatorio.h"
#include "leave/PeriodosAquisitivos.h"

#include <algorithm>

namespace leave::reports {

namespace {
namespace previsao_impl {

const QStringList kColunas{
    QStringLiteral("NOME"),    QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI"),
    QStringLiteral("LNOME"),   QStringLiteral("CD_LOTA"),   QStringLiteral("NSETOR"),   QStringLiteral("CD_SETOR"),
    QStringLiteral("NDEPTO"),  QStringLiteral("NFONTE"),    QStringLiteral("CNOME"),    QStringLiteral("ONOME"),
    QStringLiteral("CD_ORGAO"), QStringLiteral("VNOME"),    QStringLiteral("CD_FUNCIONA"), QStringLiteral("CODIGO"),
    QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM"),   QStringLiteral("ANO_REF"),  QStringLiteral("MES_REF"),
    QStringLiteral("TIPOFOLHA")};

// The admission's day and month in the year bound as `param` (29 February
// becomes 28 February in a common year).
QString aniversario(const QString& param)
{
    return QStringLiteral("DATEADD(YEAR, CAST(:%1 AS INTEGER) - EXTRACT(YEAR FROM VF.DAT_ADMISS), VF.DAT_ADMISS)").arg(param);
}

// One sort key against another as the database orders them ascending: nulls
// first; texts by character code with trailing blanks not counted (the names'
// character set orders by code); whole numbers and dates by value.
int comparaValor(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>()) {
        auto semBrancos = [](const QString& t) {
            qsizetype n = t.size();
            while (n > 0 && t[n - 1] == u' ')
                --n;
            return QStringView(t).left(n);
        };
        const int r = semBrancos(a.toString()).compare(semBrancos(b.toString()), Qt::CaseSensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    if (a.holds<QDate>() && b.holds<QDate>())
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    const std::int64_t x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool chaveMenor(const std::vector<db::Value>& a, const std::vector<db::Value>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int r = comparaValor(a[i], b[i]))
            return r < 0;
    return false;
}

// dd/MM/yyyy, written digit by digit: the forecast writes two dates per due
// period of every bond, and the formatting by pattern costs more than the
// reading of the rows.
QString curta(const QDate& d)
{
    if (!d.isValid())
        return QString();
    if (d.year() < 1 || d.year() > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    QString t(10, u'/');
    auto digitos = [&t](int pos, int valor, int casas) {
        for (int i = casas - 1; i >= 0; --i, valor /= 10)
            t[pos + i] = QChar(u'0' + valor % 10);
    };
    digitos(0, d.day(), 2);
    digitos(3, d.month(), 2);
    digitos(6, d.year(), 4);
    return t;
}

} // namespace previsao_impl
} // namespace

report::DataSource linhasPrevisao(const FuncaoGeral::DbCtx& c, const EscolhaPrevisao& e, const data::CondicaoFiltro& selecao)
{
    using namespace previsao_impl;
    FuncaoGeral::SqlParams p = selecao.params;
    p.push_back({QStringLiteral("PV_ANO"), e.ano});
    p.push_back({QStringLiteral("PV_ANO_ANT"), e.ano - 1});
    const bool comMes = !e.mes.isEmpty();
    if (comMes)
        p.push_back({QStringLiteral("PV_MES"), e.mes.toInt()});

    QString juncaoFerias = QStringLiteral("LEFT JOIN FERIAS FE ON FE.MATRICULA = VF.MATRICULA");
    if (comMes && !e.analitico)
        juncaoFerias += QStringLiteral(" AND FE.INIAQUIS = ") + aniversario(QStringLiteral("PV_ANO_ANT"));

    QString periodo;
    const QString anoGozo = QStringLiteral("(EXTRACT(YEAR FROM %1.GOZOINI) = :PV_ANO OR EXTRACT(YEAR FROM %1.GOZOFIM) = :PV_ANO)");
    const QString mesGozo = QStringLiteral("(EXTRACT(MONTH FROM %1.GOZOINI) = :PV_MES OR EXTRACT(MONTH FROM %1.GOZOFIM) = :PV_MES)");
    if (e.porAquisitivo) {
        if (comMes)
            periodo = QStringLiteral(" AND EXTRACT(MONTH FROM VF.DAT_ADMISS) = :PV_MES AND EXTRACT(YEAR FROM VF.DAT_ADMISS) < :PV_ANO");
    } else if (!comMes) {
        periodo = QStringLiteral(" AND ") + anoGozo.arg(QStringLiteral("FE"));
    } else if (!e.analitico) {
        periodo = QStringLiteral(" AND ") + anoGozo.arg(QStringLiteral("FE")) + QStringLiteral(" AND ") + mesGozo.arg(QStringLiteral("FE"));
    } else {
        periodo = QStringLiteral(" AND EXISTS (SELECT 1 FROM FERIAS F2 WHERE F2.MATRICULA = VF.MATRICULA AND ")
                  + anoGozo.arg(QStringLiteral("F2")) + QStringLiteral(" AND ") + mesGozo.arg(QStringLiteral("F2"))
                  + QStringLiteral(" AND F2.INIAQUIS = ") + aniversario(QStringLiteral("PV_ANO_ANT")) + QStringLiteral(")");
    }
    // The model's order (kColunas positions): analytic by organ, posting, person, bond and acquisition
    // start; synthetic by organ code, organ, enjoyment start, person, bond, acquisition start, sector.
    // Sorted here: the server would sort every row at the full declared width of its names.
    const std::vector<int> ordem = e.analitico ? std::vector<int>{11, 4, 0, 1, 2} : std::vector<int>{12, 11, 16, 0, 1, 2, 7, 6};

    report::DataSource rows(kColunas);
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FUNC.NOME, VF.MATRICULA, COALESCE(FE.INIAQUIS, ") + aniversario(QStringLiteral("PV_ANO_ANT"))
            + QStringLiteral(") AS INIAQUIS, COALESCE(FE.FIMAQUISI, ") + aniversario(QStringLiteral("PV_ANO"))
            + QStringLiteral(
                ") AS FIMAQUISI, L.NOME AS LNOME, VF.LOTACAO AS CD_LOTA, S.NOME AS NSETOR, S.CODIGO AS CD_SETOR, "
                "D.NOME AS NDEPTO, FO.NOME AS NFONTE, C.NOME AS CNOME, O.NOME AS ONOME, VF.ORGAO AS CD_ORGAO, "
                "V.NOME AS VNOME, FE.CD_FUNCIONA, FE.CODIGO, FE.GOZOINI, FE.GOZOFIM, FE.ANO_REF, FE.MES_REF, "
                "FE.TIPOFOLHA FROM VINCULOS_FUNCIONARIO VF "
                "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
                "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO ")
            + juncaoFerias + QStringLiteral(" WHERE VF.ATIVO = 'S'") + selecao.sql + periodo,
        p, false, c.env);
    // The statement's columns are kColunas, in that order; the sort keys are kept as read.
    const int n = int(kColunas.size());
    std::vector<std::vector<report::Value>> lidas;
    std::vector<std::vector<db::Value>> chaves;
    while (q.next()) {
        std::vector<report::Value> linha;
        linha.reserve(std::size_t(n) + 2);   // room for A_GOZAR and AFASTAMENTOS (preencherAGozar)
        for (int i = 0; i < n; ++i)
            linha.push_back(data::valorRelatorio(q.value(i)));
        lidas.push_back(std::move(linha));
        std::vector<db::Value> chave;
        chave.reserve(ordem.size());
        for (int i : ordem)
            chave.push_back(q.value(i));
        chaves.push_back(std::move(chave));
    }
    q.close();
    std::vector<std::size_t> posicoes(lidas.size());
    for (std::size_t i = 0; i < posicoes.size(); ++i)
        posicoes[i] = i;
    std::stable_sort(posicoes.begin(), posicoes.end(),
                     [&](std::size_t a, std::size_t b) { return chaveMenor(chaves[a], chaves[b]); });
    for (std::size_t i : posicoes)
        rows.appendRow(std::move(lidas[i]));
    return rows;
}

void preencherAGozar(const FuncaoGeral::DbCtx& c, report::DataSource& rows, const QDate& hoje)
{
    using namespace previsao_impl;
    const int colAGozar = rows.addColumn(QStringLiteral("A_GOZAR"));
    const int colAfast = rows.addColumn(QStringLiteral("AFASTAMENTOS"));
    const int colMatricula = rows.columnIndex(QStringLiteral("MATRICULA"));
    const std::map<QString, DadosFerias> todos = lerDadosFeriasTodos(c.tx);
    QString anterior;
    QString aGozar;
    QString afast;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString m = report::keyText(rows.value(i, colMatricula)).trimmed();
        if (m != anterior || i == 0) {
            anterior = m;
            // One line per due period and per leave, joined by line breaks (clear() leaves the
            // earlier bond's texts to the rows that hold them).
            aGozar.clear();
            afast.clear();
            if (auto it = todos.find(m); it != todos.end()) {
                for (const PeriodoAquisitivo& per : periodosAquisitivos(it->second, hoje, RegraPerda::Previsao).periodos) {
                    if (per.situacao != Situacao::AGozar)
                        continue;
                    if (!aGozar.isEmpty())
                        aGozar += QLatin1Char('\n');
                    aGozar += curta(per.inicio);
                    aGozar += QLatin1String("           ");
                    aGozar += curta(per.fim);
                    aGozar += QLatin1String("            __ /__ /____    __ /__ /____");
                }
                for (const AfastamentoSemDireito& a : it->second.afastamentos) {
                    if (!afast.isEmpty())
                        afast += QLatin1Char('\n');
                    afast += curta(a.inicio);
                    afast += QLatin1String("           ");
                    afast += curta(a.fim);
                    afast += QLatin1Char(' ');
                    afast += a.descricao.trimmed();
                }
            }
        }
        rows.setValue(i, colAGozar, aGozar);
        rows.setValue(i, colAfast, afast);
    }
}

} // namespace leave::reports
