#include "courts/ExportacaoCESMA.h"

#include "data/FigurasFolha.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QFileInfo>
#include <QSet>

#include <memory>

namespace courts::cesma {

using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

// The rows of a statement read one by one as the report or the writer asks for them.
report::DataSource cursorDe(const FuncaoGeral::DbCtx& c, const QString& sql, const SqlParams& params)
{
    auto q = std::make_shared<QryTemp>(c.tx);
    FuncaoGeral::SelectSQL(*q, sql, params, false, c.env);
    const QStringList colunas = data::colunasRelatorio(q->query());
    return report::DataSource::cursor(colunas, [q](std::vector<report::Value>& row) {
        if (!q->next())
            return false;
        row = data::linhaRelatorio(q->query());
        return true;
    });
}

void juntar(SqlParams& destino, const SqlParams& origem)
{
    QSet<QString> nomes;
    for (const auto& p : destino)
        nomes.insert(p.first.toUpper());
    for (const auto& p : origem)
        if (!nomes.contains(p.first.toUpper())) {
            nomes.insert(p.first.toUpper());
            destino.push_back(p);
        }
}

QString textoDe(const report::DataSource& d, int row, const char* coluna)
{
    const report::Value v = d.value(row, QString::fromLatin1(coluna));
    if (report::isNull(v))
        return {};
    if (const auto* dt = std::get_if<QDate>(&v))
        return dt->isValid() ? dt->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    if (const auto* dtt = std::get_if<QDateTime>(&v))
        return dtt->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (const auto* m = std::get_if<sys::Currency>(&v))
        return valorCurto(*m);
    return report::keyText(v).trimmed();
}

// A '|' inside a value would split the field: written as a blank.
QString campo(const QString& v) { return QString(v).replace(u'|', u' '); }

// One blank for an empty optional value.
QString opcional(const QString& v) { return v.isEmpty() ? QStringLiteral(" ") : campo(v); }

// The post typed in the filter, bound as :CARGO; false when none is typed. A text that is no
// code is refused with the operator's message.
bool cargoEscolhido(const QString& cargo, SqlParams& p)
{
    if (cargo.trimmed().isEmpty())
        return false;
    bool ok = false;
    const qlonglong n = cargo.trimmed().toLongLong(&ok);
    if (!ok)
        throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("cargo"), cargo));
    p.emplace_back(QStringLiteral("CARGO"), db::Value(n));
    return true;
}

const QString kSituacaoAtivos = QStringLiteral(" AND VF.ATIVO = 'S' ");
const QString kSituacaoInativos = QStringLiteral(" AND VF.ATIVO = 'N' ");

data::ResultadoExportacao gravar(const FuncaoGeral::DbCtx& c, const QString& arquivo, data::AndamentoExportacao& andamento,
                                 bool* vazio, const std::function<report::DataSource()>& abrir,
                                 const std::function<QString(const report::DataSource&, int)>& linha)
{
    if (vazio)
        *vazio = false;
    bool semLinhas = false;
    data::ExportacaoTribunal e;
    e.pasta = QFileInfo(arquivo).absolutePath();
    e.escritores.push_back({QFileInfo(arquivo).fileName(), [&](textfile::Output& saida, data::AndamentoExportacao& a) {
        const report::DataSource d = abrir();
        if (!d.hasRow(0)) {
            semLinhas = true;
            return;
        }
        textfile::Writer& w = saida.open(arquivo, {.utf8 = true});
        for (int row = 0; d.hasRow(row); ++row) {
            w.write(prepararLinha(linha(d, row)));
            d.release(row);
            data::avancar(a, QStringLiteral("Gerando"), row + 1, 0);
        }
    }});
    const data::SaidaExportacao s = data::executarExportacao(c.tx, e, andamento, nullptr);
    if (vazio)
        *vazio = semLinhas;
    return s.resultado;
}

} // namespace

bool existemOrgaosSemUnidade(const FuncaoGeral::DbCtx& c)
{
    return !db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 1 FROM ORGAO WHERE CD_IN51_TCEMA IS NULL OR CD_IN51_TCEMA = 0"))
                .isNull();
}

bool existemCargosSemDados(const FuncaoGeral::DbCtx& c)
{
    return !db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 1 FROM CARGOS WHERE CODIGO NOT IN "
                                            "(SELECT CD_CARGO FROM CARGOS_IN51_TCEMA)"))
                .isNull();
}

report::DataSource orgaosSemUnidade(const FuncaoGeral::DbCtx& c, const QString& numOrgao)
{
    QString sql = QStringLiteral("SELECT O.CODIGO, O.NOME, O.NUM_ORGAO, 'Não informada' UNIDADE FROM ORGAO O "
                                 "WHERE (O.CD_IN51_TCEMA IS NULL OR O.CD_IN51_TCEMA = 0)");
    SqlParams p;
    if (!numOrgao.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND O.NUM_ORGAO = :NUM_ORGAO");
        p.emplace_back(QStringLiteral("NUM_ORGAO"), db::Value(numOrgao.trimmed()));
    }
    return cursorDe(c, sql + QStringLiteral(" ORDER BY O.CODIGO"), p);
}

report::DataSource cargosSemDados(const FuncaoGeral::DbCtx& c, const QString& cargo)
{
    QString sql = QStringLiteral("SELECT C.CODIGO, C.NOME, 'Não informada' ESPECIALIDADE, 'Não informada' REQUISITO, "
                                 "'Não informada' CARGA_HORARIA FROM CARGOS C "
                                 "WHERE C.CODIGO NOT IN (SELECT CD_CARGO FROM CARGOS_IN51_TCEMA)");
    SqlParams p;
    if (cargoEscolhido(cargo, p))
        sql += QStringLiteral(" AND C.CODIGO = :CARGO");
    return cursorDe(c, sql + QStringLiteral(" ORDER BY C.NOME"), p);
}

report::DataSource servidores(const FuncaoGeral::DbCtx& c, const OpcoesServidores& o)
{
    const QString ano = o.escolhas.ano.trimmed();
    const QString mes = o.escolhas.mes.trimmed();
    const data::CondicaoFiltro fFolha = data::filtroBase(o.escolhas, data::FiltroSobre::Folha, false);
    const data::CondicaoFiltro fVinc = data::filtroBase(o.escolhas, data::FiltroSobre::Vinculo, false);
    const QString situacao = o.situacao == Situacao::Ativos     ? kSituacaoAtivos
                             : o.situacao == Situacao::Inativos ? kSituacaoInativos
                                                                : QString();
    const QString semFolhaNormal = QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM FOLHA F2 WHERE F2.MATRICULA = VF.MATRICULA AND F2.ANO_REF = :CS_ANO "
        "AND F2.MES_REF = :CS_MES AND F2.TIPOFOLHA = 'N')");
    const QString doVinculo = QStringLiteral(
        "SELECT VF.MATRICULA, VF.CARGO CD_CARGO, VF.ORGAO CD_ORGAO, O.NUM_ORGAO N_ORGAO, OI.IDENTIFICADOR_UNIDADE, "
        "OI.NOME_UNIDADE, VF.DAT_ADMISS, FUNC.CPF, FUNC.NOME, CAST(:CS_ANO AS VARCHAR(4)) ANO, "
        "CAST(:CS_MES AS VARCHAR(2)) MES, CAST(0 AS NUMERIC(18, 2)) SAL_BRUTO, VF.ATIVO "
        "FROM VINCULOS_FUNCIONARIO VF "
        "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
        "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
        "JOIN ORGAO_IN51_TCEMA OI ON OI.CODIGO = O.CD_IN51_TCEMA ");
    const QString sql =
        QStringLiteral(
            "SELECT P.MATRICULA, P.CD_CARGO, P.CD_ORGAO, O.NUM_ORGAO N_ORGAO, OI.IDENTIFICADOR_UNIDADE, OI.NOME_UNIDADE, "
            "VF.DAT_ADMISS, FUNC.CPF, FUNC.NOME, P.ANO_REF ANO, P.MES_REF MES, "
            "CAST(COALESCE(SB.SAL_BRUTO, 0) AS NUMERIC(18, 2)) SAL_BRUTO, VF.ATIVO "
            "FROM (SELECT DISTINCT F.MATRICULA, F.CD_CARGO, F.CD_ORGAO, F.ANO_REF, F.MES_REF FROM FOLHA F "
            "WHERE F.TIPOFOLHA = 'N' AND F.ANO_REF = :CS_ANO AND F.MES_REF = :CS_MES")
        + fFolha.sql
        + QStringLiteral(") P "
                         "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = P.MATRICULA "
                         "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                         "JOIN ORGAO O ON O.CODIGO = P.CD_ORGAO "
                         "JOIN ORGAO_IN51_TCEMA OI ON OI.CODIGO = O.CD_IN51_TCEMA "
                         "LEFT JOIN SAL_BRUTO SB ON SB.MATRICULA = P.MATRICULA AND SB.ANO = P.ANO_REF "
                         "AND SB.MES = P.MES_REF AND SB.TIPOFOLHA = 'N' WHERE 1 = 1")
        + situacao + QStringLiteral(" UNION ") + doVinculo
        + QStringLiteral("WHERE EXISTS (SELECT 1 FROM AFASTAMENTO A WHERE A.MATRICULA = VF.MATRICULA "
                         "AND A.ANO_INI || A.MES_INI <= :CS_COMP AND A.ANO_FIM || A.MES_FIM >= :CS_COMP)")
        + semFolhaNormal + fVinc.sql + situacao + QStringLiteral(" UNION ") + doVinculo
        + QStringLiteral("WHERE VF.ATIVO = 'N' AND EXTRACT(YEAR FROM VF.DATA_DESLIG) = :CS_ANO_N "
                         "AND EXTRACT(MONTH FROM VF.DATA_DESLIG) = :CS_MES_N")
        + semFolhaNormal + fVinc.sql + situacao + QStringLiteral(" ORDER BY 9");
    SqlParams p = {{QStringLiteral("CS_ANO"), db::Value(ano)},
                   {QStringLiteral("CS_MES"), db::Value(mes)},
                   {QStringLiteral("CS_COMP"), db::Value(ano + mes)},
                   {QStringLiteral("CS_ANO_N"), db::Value(qlonglong(ano.toInt()))},
                   {QStringLiteral("CS_MES_N"), db::Value(qlonglong(mes.toInt()))}};
    juntar(p, fFolha.params);
    juntar(p, fVinc.params);
    return cursorDe(c, sql, p);
}

report::DataSource cargos(const FuncaoGeral::DbCtx& c, const QString& cargo)
{
    QString sql = QStringLiteral(
        "SELECT C.CODIGO CODIGO_CARGO, CI.CODIGO CODIGO_CARGO_TCEMA, C.NOME, CI.ESPECIALIDADE_CARGO_TCEMA, "
        "CI.REQUISITO_CARGO_TCEMA, CI.CH_CARGO_TCEMA, CI.OBS_CARGO_TCEMA, CI.VAGA_AMPLA_CARGO_TCEMA, "
        "CI.VAGA_DEFIC_CARGO_TCEMA, CI.VAGA_COTA_CARGO_TCEMA, CI.TIP_NORMAT_CARGO_TCEMA, CI.NR_LEI_CARGO_TCEMA, "
        "CI.ANO_LEI_CARGO_TCEMA, CI.DT_PUBLIC_CARGO_TCEMA, CI.MEIO_PUBLIC_CARGO_TCEMA "
        "FROM CARGOS C JOIN CARGOS_IN51_TCEMA CI ON CI.CD_CARGO = C.CODIGO");
    SqlParams p;
    if (cargoEscolhido(cargo, p))
        sql += QStringLiteral(" WHERE C.CODIGO = :CARGO");
    return cursorDe(c, sql + QStringLiteral(" ORDER BY C.NOME, C.CODIGO"), p);
}

QString valorCurto(sys::Currency v)
{
    // The shortest form of the amount with every ',' turned into '.'.
    return data::textoTaxa(v).replace(u',', u'.');
}

QString linhaServidor(const report::DataSource& d, int row)
{
    QStringList f;
    for (const char* coluna : {"CD_CARGO", "IDENTIFICADOR_UNIDADE", "CPF", "NOME"})
        f << campo(textoDe(d, row, coluna));
    const report::Value bruto = d.value(row, QStringLiteral("SAL_BRUTO"));
    const auto* m = std::get_if<sys::Currency>(&bruto);
    f << valorCurto(m ? *m : sys::Currency());
    f << campo(textoDe(d, row, "DAT_ADMISS")) << campo(textoDe(d, row, "ATIVO"));
    return f.join(u'|');
}

QString linhaCargo(const report::DataSource& d, int row)
{
    QString l;
    for (const char* coluna :
         {"CODIGO_CARGO", "NOME", "ESPECIALIDADE_CARGO_TCEMA", "REQUISITO_CARGO_TCEMA", "CH_CARGO_TCEMA"})
        l += campo(textoDe(d, row, coluna)) + u'|';
    for (const char* coluna : {"OBS_CARGO_TCEMA", "VAGA_AMPLA_CARGO_TCEMA", "VAGA_DEFIC_CARGO_TCEMA",
                               "VAGA_COTA_CARGO_TCEMA", "TIP_NORMAT_CARGO_TCEMA", "NR_LEI_CARGO_TCEMA",
                               "ANO_LEI_CARGO_TCEMA", "DT_PUBLIC_CARGO_TCEMA", "MEIO_PUBLIC_CARGO_TCEMA"}) {
        QString v = textoDe(d, row, coluna);
        if (qstrcmp(coluna, "TIP_NORMAT_CARGO_TCEMA") == 0)
            v = v.left(1);
        l += opcional(v) + u'|';
    }
    return l;
}

QString prepararLinha(const QString& linha) { return FuncaoGeral::RemoverAcentosECaract(linha); }

data::ResultadoExportacao gravarServidores(const FuncaoGeral::DbCtx& c, const OpcoesServidores& o, const QString& arquivo,
                                           data::AndamentoExportacao& andamento, bool* vazio)
{
    return gravar(c, arquivo, andamento, vazio, [&] { return servidores(c, o); }, linhaServidor);
}

data::ResultadoExportacao gravarCargos(const FuncaoGeral::DbCtx& c, const QString& cargo, const QString& arquivo,
                                       data::AndamentoExportacao& andamento, bool* vazio)
{
    return gravar(c, arquivo, andamento, vazio, [&] { return cargos(c, cargo); }, linhaCargo);
}

} // namespace courts::cesma
