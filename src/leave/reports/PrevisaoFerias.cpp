#include "leave/reports/PrevisaoFerias.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"
#include "leave/PeriodosAquisitivos.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace leave::reports {

namespace {
namespace previsao_impl {

const QStringList kColunas{
    QStringLiteral("NOME"),    QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI"),
    QStringLiteral("LNOME"),   QStringLiteral("CD_LOTA"),   QStringLiteral("NSETOR"),   QStringLiteral("CD_SETOR"),
    QStringLiteral("NDEPTO"),  QStringLiteral("NFONTE"),    QStringLiteral("CNOME"),    QStringLiteral("ONOME"),
    QStringLiteral("CD_ORGAO"), QStringLiteral("VNOME"),    QStringLiteral("CD_FUNCIONA"), QStringLiteral("CODIGO"),
    QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM"),   QStringLiteral("ANO_REF"),  QStringLiteral("MES_REF"),
    QStringLiteral("TIPOFOLHA"), QStringLiteral("DAT_ADMISS")};

// The admission's day and month in the year bound as `param` (29 February
// becomes 28 February in a common year).
QString aniversario(const QString& param)
{
    return QStringLiteral("DATEADD(YEAR, CAST(:%1 AS INTEGER) - EXTRACT(YEAR FROM VF.DAT_ADMISS), VF.DAT_ADMISS)").arg(param);
}

using ChavePrevisao = std::vector<db::Value>;

// `nome`: the key's place of the person's name, which its column's collation orders.
bool chaveMenor(const ChavePrevisao& a, const ChavePrevisao& b, std::size_t nome)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int r = i == nome ? data::compararValorNomeComoBanco(a[i], b[i]) : data::compararComoBanco(a[i], b[i]))
            return r < 0;
    return false;
}

// The tables a bond's codes name, in the order of the statement that reads them.
enum class Tabela { Lotacao, Setor, Departamento, Fonte, Cargo, Orgao, Vinculo, Quantas };

struct Nome
{
    db::Value bruto;          // NOME as read (sort key)
    report::Value valor;      // NOME as the report shows it
    db::Value codigoBruto;    // CODIGO as read
    report::Value codigo;
};

struct Nomes
{
    std::array<std::unordered_map<std::int64_t, Nome>, std::size_t(Tabela::Quantas)> porTabela;

    // The row of `t` whose CODIGO is `codigo`; nullptr when none (or the code is null).
    const Nome* de(Tabela t, const db::Value& codigo) const
    {
        if (codigo.isNull())
            return nullptr;
        const auto& m = porTabela[std::size_t(t)];
        const auto it = m.find(codigo.toInt());
        return it == m.end() ? nullptr : &it->second;
    }
};

Nomes lerNomes(const FuncaoGeral::DbCtx& c)
{
    Nomes n;
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT 0, CODIGO, NOME FROM LOTACAO UNION ALL SELECT 1, CODIGO, NOME FROM SETOR "
                       "UNION ALL SELECT 2, CODIGO, NOME FROM DEPARTAMENTO UNION ALL SELECT 3, CODIGO, NOME FROM FONTE "
                       "UNION ALL SELECT 4, CODIGO, NOME FROM CARGOS UNION ALL SELECT 5, CODIGO, NOME FROM ORGAO "
                       "UNION ALL SELECT 6, CODIGO, NOME FROM VINCULOS"),
        {}, false, c.env);
    while (q.next()) {
        const std::int64_t t = q.value(0).toInt();
        if (t < 0 || t >= std::int64_t(Tabela::Quantas))
            continue;
        const db::Value codigo = q.value(1), nome = q.value(2);
        n.porTabela[std::size_t(t)].emplace(codigo.toInt(),
                                            Nome{nome, data::valorRelatorio(nome), codigo, data::valorRelatorio(codigo)});
    }
    q.close();
    return n;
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

// Whether the rows of `e` hold every vacation record of each listed bond.
bool registrosCompletos(const EscolhaPrevisao& e)
{
    const bool comMes = !e.mes.isEmpty();
    // The join with FERIAS takes a condition for the synthetic model with a month; the enjoyment's
    // conditions without the analytic model's month filter the records themselves.
    const bool juncaoLivre = !(comMes && !e.analitico);
    const bool semCondicaoNoRegistro = e.porAquisitivo || (comMes && e.analitico);
    return juncaoLivre && semCondicaoNoRegistro;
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

    // The bond's posting, sector, department, source, position, organ and bond type come from
    // their tables read once; a bond whose code names no row is left out, as a join would.
    const Nomes nomes = lerNomes(c);

    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FUNC.NOME, VF.MATRICULA, COALESCE(FE.INIAQUIS, ") + aniversario(QStringLiteral("PV_ANO_ANT"))
            + QStringLiteral(") AS INIAQUIS, COALESCE(FE.FIMAQUISI, ") + aniversario(QStringLiteral("PV_ANO"))
            + QStringLiteral(
                ") AS FIMAQUISI, VF.LOTACAO, VF.SETOR, VF.DEPARTAMENTO, VF.FONTE, VF.CARGO, VF.ORGAO, VF.VINCULO, "
                "FE.CD_FUNCIONA, FE.CODIGO, FE.GOZOINI, FE.GOZOFIM, FE.ANO_REF, FE.MES_REF, FE.TIPOFOLHA, "
                "VF.DAT_ADMISS FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA ")
            + juncaoFerias + QStringLiteral(" WHERE VF.ATIVO = 'S'") + selecao.sql + periodo,
        p, false, c.env);

    // The statement's columns, by position.
    enum { qNome, qMatricula, qIniAquis, qFimAquisi, qLotacao, qSetor, qDepto, qFonte, qCargo, qOrgao, qVinculo,
           qCdFunciona, qCodigo, qGozoIni, qGozoFim, qAnoRef, qMesRef, qTipoFolha, qAdmissao };
    std::vector<std::vector<report::Value>> lidas;
    std::vector<ChavePrevisao> chaves;
    while (q.next()) {
        const Nome* lotacao = nomes.de(Tabela::Lotacao, q.value(qLotacao));
        const Nome* setor = nomes.de(Tabela::Setor, q.value(qSetor));
        const Nome* depto = nomes.de(Tabela::Departamento, q.value(qDepto));
        const Nome* fonte = nomes.de(Tabela::Fonte, q.value(qFonte));
        const Nome* cargo = nomes.de(Tabela::Cargo, q.value(qCargo));
        const Nome* orgao = nomes.de(Tabela::Orgao, q.value(qOrgao));
        const Nome* vinculo = nomes.de(Tabela::Vinculo, q.value(qVinculo));
        if (!lotacao || !setor || !depto || !fonte || !cargo || !orgao || !vinculo)
            continue;
        const db::Value nome = q.value(qNome), matricula = q.value(qMatricula), iniAquis = q.value(qIniAquis);
        const db::Value gozoIni = q.value(qGozoIni);
        // In kColunas' order.
        std::vector<report::Value> linha{data::valorRelatorio(nome),
                                         data::valorRelatorio(matricula),
                                         data::valorRelatorio(iniAquis),
                                         data::valorRelatorio(q.value(qFimAquisi)),
                                         lotacao->valor,
                                         data::valorRelatorio(q.value(qLotacao)),
                                         setor->valor,
                                         setor->codigo,
                                         depto->valor,
                                         fonte->valor,
                                         cargo->valor,
                                         orgao->valor,
                                         data::valorRelatorio(q.value(qOrgao)),
                                         vinculo->valor,
                                         data::valorRelatorio(q.value(qCdFunciona)),
                                         data::valorRelatorio(q.value(qCodigo)),
                                         data::valorRelatorio(gozoIni),
                                         data::valorRelatorio(q.value(qGozoFim)),
                                         data::valorRelatorio(q.value(qAnoRef)),
                                         data::valorRelatorio(q.value(qMesRef)),
                                         data::valorRelatorio(q.value(qTipoFolha)),
                                         data::valorRelatorio(q.value(qAdmissao))};
        linha.reserve(linha.size() + 2);   // room for A_GOZAR and AFASTAMENTOS (preencherAGozar)
        // The model's order: analytic by organ, posting, person, bond and acquisition start;
        // synthetic by organ code, organ, enjoyment start, person, bond, acquisition start, sector.
        // Sorted here: the server would sort every row at the full declared width of its names.
        if (e.analitico)
            chaves.push_back({orgao->bruto, lotacao->bruto, nome, matricula, iniAquis});
        else
            chaves.push_back({q.value(qOrgao), orgao->bruto, gozoIni, nome, matricula, iniAquis, setor->codigoBruto,
                              setor->bruto});
        lidas.push_back(std::move(linha));
    }
    q.close();
    std::vector<std::size_t> posicoes(lidas.size());
    for (std::size_t i = 0; i < posicoes.size(); ++i)
        posicoes[i] = i;
    const std::size_t lugarNome = e.analitico ? 2 : 3;
    std::stable_sort(posicoes.begin(), posicoes.end(),
                     [&](std::size_t a, std::size_t b) { return chaveMenor(chaves[a], chaves[b], lugarNome); });
    report::DataSource rows(kColunas);
    for (std::size_t i : posicoes)
        rows.appendRow(std::move(lidas[i]));
    return rows;
}

void preencherAGozar(const FuncaoGeral::DbCtx& c, report::DataSource& rows, const EscolhaPrevisao& e, const QDate& hoje)
{
    using namespace previsao_impl;
    const int colAGozar = rows.addColumn(QStringLiteral("A_GOZAR"));
    const int colAfast = rows.addColumn(QStringLiteral("AFASTAMENTOS"));
    const int colMatricula = rows.columnIndex(QStringLiteral("MATRICULA"));
    const int colIniAquis = rows.columnIndex(QStringLiteral("INIAQUIS"));
    const int colCodigo = rows.columnIndex(QStringLiteral("CODIGO"));
    const int colAdmissao = rows.columnIndex(QStringLiteral("DAT_ADMISS"));
    // Each listed bond's admission, and its vacation starts when the rows hold all of its records
    // (a row with a record has its CODIGO and the record's own INIAQUIS); else every bond's starts
    // are read once, with the leaves.
    const bool completos = registrosCompletos(e);
    QHash<QString, DadosFerias> bonds;
    for (int i = 0; i < rows.rowCount(); ++i) {
        DadosFerias& d = bonds[report::keyText(rows.value(i, colMatricula)).trimmed()];
        if (!d.admissao.isValid())
            if (const auto* adm = std::get_if<QDate>(&rows.value(i, colAdmissao)))
                d.admissao = *adm;
        if (completos && !report::isNull(rows.value(i, colCodigo)))
            if (const auto* ini = std::get_if<QDate>(&rows.value(i, colIniAquis)))
                d.iniciosFerias.push_back(*ini);
    }
    const QHash<QString, DadosFerias> registros = lerRegistrosFeriasTodos(c.tx, !completos);
    for (auto it = bonds.begin(); it != bonds.end(); ++it) {
        const auto r = registros.constFind(it.key());
        if (r == registros.cend())
            continue;
        if (!completos)
            it->iniciosFerias = r->iniciosFerias;
        it->afastamentos = r->afastamentos;
    }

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
            const DadosFerias& d = bonds[m];
            for (const PeriodoAquisitivo& per : periodosAquisitivos(d, hoje, RegraPerda::Previsao).periodos) {
                if (per.situacao != Situacao::AGozar)
                    continue;
                if (!aGozar.isEmpty())
                    aGozar += QLatin1Char('\n');
                aGozar += curta(per.inicio);
                aGozar += QLatin1String("           ");
                aGozar += curta(per.fim);
                aGozar += QLatin1String("            __ /__ /____    __ /__ /____");
            }
            for (const AfastamentoSemDireito& a : d.afastamentos) {
                if (!afast.isEmpty())
                    afast += QLatin1Char('\n');
                afast += curta(a.inicio);
                afast += QLatin1String("           ");
                afast += curta(a.fim);
                afast += QLatin1Char(' ');
                afast += a.descricao.trimmed();
            }
        }
        rows.setValue(i, colAGozar, aGozar);
        rows.setValue(i, colAfast, afast);
    }
}

} // namespace leave::reports
