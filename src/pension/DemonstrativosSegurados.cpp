#include "pension/DemonstrativosSegurados.h"

#include "calculation/ImpostosMotor.h"
#include "data/FigurasFolha.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>
#include <QSet>

namespace pension {

namespace {
namespace segurados_impl {

using report::Value;

report::DataSource ler(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

QString texto(const report::DataSource& d, int row, const char* col)
{
    return report::keyText(d.value(row, QString::fromLatin1(col))).trimmed();
}

sys::Currency moeda(const report::Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*n);
    return {};
}

// Reads an in-memory table's rows into the file's columns.
UMalaDireta::LinhasCSV arquivo(const report::DataSource& d, std::vector<UMalaDireta::ColunaCSV> colunas,
                               std::function<std::vector<Value>(int)> linha)
{
    UMalaDireta::LinhasCSV l;
    l.colunas = std::move(colunas);
    l.total = d.rowCount();
    auto pos = std::make_shared<int>(0);
    const int total = d.rowCount();
    l.proxima = [pos, total, linha](std::vector<Value>& row) {
        if (*pos >= total)
            return false;
        row = linha((*pos)++);
        return true;
    };
    return l;
}

Value cortado(const report::DataSource& d, int row, const char* col, int largura)
{
    return Value(texto(d, row, col).left(largura));
}

} // namespace segurados_impl
} // namespace

report::DataSource linhasN14(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    const data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Folha, true);
    return segurados_impl::ler(
        tx,
        QStringLiteral(
            "SELECT F.MES_REF, F.ANO_REF, E.RAZAO_SOCIAL, VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.PIS_PASEP, "
            "VF.DAT_ADMISS, O.NOME || ' - ' || S.NOME AS OSNOME, "
            "CASE V.TPADMMARANHAODEMONSTRATIVO WHEN '1' THEN 'Efetivo' WHEN '2' THEN 'Não Efetivo' "
            "WHEN '3' THEN 'Comissionado' END AS TPADMMARANHAODEMONSTRATIVO, C.NOME AS CNOME, "
            "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL "
            "FROM FOLHA F JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
            "JOIN ORGAO O ON VF.ORGAO = O.CODIGO AND F.CD_ORGAO = O.CODIGO "
            "JOIN SETOR S ON VF.SETOR = S.CODIGO AND F.CD_SETOR = S.CODIGO "
            "JOIN CARGOS C ON VF.CARGO = C.CODIGO AND F.CD_CARGO = C.CODIGO "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN ENTIDADE E ON E.ENT_PADRAO = 'S' "
            "WHERE (P.AC_PMSS = 'S' OR P.INSS = 'S') AND V.TPBENEFICIOMARANHAODEMONST IS NULL")
            + c.sql
            + QStringLiteral(" GROUP BY F.MES_REF, F.ANO_REF, E.RAZAO_SOCIAL, VF.MATRICULA, FUNC.NOME, FUNC.CPF, "
                             "FUNC.PIS_PASEP, V.TPADMMARANHAODEMONSTRATIVO, O.NOME, S.NOME, C.NOME, VF.DAT_ADMISS "
                             "ORDER BY FUNC.NOME, VF.MATRICULA"),
        c.params);
}

report::DataSource linhasN15(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    const data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Folha, true);
    return segurados_impl::ler(
        tx,
        QStringLiteral(
            "SELECT F.MES_REF, F.ANO_REF, E.RAZAO_SOCIAL, FUNC.NOME, FUNC.CPF, "
            "CASE V.TPBENEFICIOMARANHAODEMONST WHEN '1' THEN 'Aposentadoria' WHEN '2' THEN 'Auxilio' "
            "WHEN '3' THEN 'Pensao' END AS TPBENEFICIOMARANHAODEMONST, VF.DATA_INSCR_SEGURADO_DEMONS, "
            "VF.DATA_CONSESSAO_SEGURADO_DEMONS, "
            "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL "
            "FROM FOLHA F JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN ORGAO O ON F.CD_ORGAO = O.CODIGO AND VF.ORGAO = O.CODIGO "
            "JOIN SETOR S ON F.CD_SETOR = S.CODIGO AND VF.SETOR = S.CODIGO "
            "JOIN ENTIDADE E ON E.ENT_PADRAO = 'S' "
            "WHERE (P.AC_PMSS = 'S' OR P.INSS = 'S') AND V.TPBENEFICIOMARANHAODEMONST IS NOT NULL")
            + c.sql
            + QStringLiteral(" GROUP BY V.TPBENEFICIOMARANHAODEMONST, F.MES_REF, F.ANO_REF, E.RAZAO_SOCIAL, FUNC.NOME, "
                             "FUNC.CPF, VF.DATA_INSCR_SEGURADO_DEMONS, VF.DATA_CONSESSAO_SEGURADO_DEMONS "
                             "ORDER BY FUNC.NOME"),
        c.params);
}

report::DataSource linhasN25(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    using segurados_impl::texto;
    const data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Folha, true);
    report::DataSource linhas = segurados_impl::ler(
        tx,
        QStringLiteral(
            "SELECT O.CODIGO AS OCODIGO, FC.RAT, FC.FAP, FC.PERC_PMSS, FC.INSS_EMPRESA, V.REG_PREV, F.MES_REF, "
            "F.ANO_REF, E.RAZAO_SOCIAL, F.MES_REF || F.ANO_REF AS COMPETENCIA, I.IDENTIFICADOR_UNIDADE AS ONOME, "
            "I.IDENTIFICADOR_UNIDADE || ' - ' || O.NOME AS ONOME_RELATORIO, V.TPFOLHA AS GRUPO, "
            "CASE V.TPFOLHA WHEN '1' THEN 'Ativo' WHEN '2' THEN 'Inativo' WHEN '3' THEN 'Pensionista' END AS TPFOLHA "
            "FROM FOLHA F JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN ORGAO O ON F.CD_ORGAO = O.CODIGO AND VF.ORGAO = O.CODIGO "
            "JOIN ORGAO_IN51_TCEMA I ON I.CODIGO = O.CD_IN51_TCEMA "
            "JOIN FAP_COMPETENCIA FC ON FC.MES = F.MES_REF AND FC.ANO = F.ANO_REF "
            "JOIN ENTIDADE E ON E.ENT_PADRAO = 'S' "
            "WHERE P.CPROV IN ('PM', 'IN')")
            + c.sql
            + QStringLiteral(" GROUP BY O.CODIGO, FC.RAT, FC.FAP, FC.PERC_PMSS, FC.INSS_EMPRESA, F.ANO_REF, F.MES_REF, "
                             "V.TPFOLHA, P.CPROV, V.REG_PREV, E.RAZAO_SOCIAL, I.IDENTIFICADOR_UNIDADE, O.NOME"),
        c.params);

    // The shares of every organ and payroll group of the competence at once.
    const FuncaoGeral::SqlParams comp = {{QStringLiteral("DM_ANO"), db::Value(e.ano)},
                                         {QStringLiteral("DM_MES"), db::Value(e.mes)},
                                         {QStringLiteral("DM_TIPO"), db::Value(e.tipoFolha)}};
    struct Somas
    {
        sys::Currency inGeral, pmProprio, baseGeral, baseProprio;
    };
    QHash<QString, Somas> somas; // "organ|group"
    {
        db::Query q(tx, QStringLiteral(
                            "SELECT F.CD_ORGAO, V.TPFOLHA, "
                            "SUM(IIF(P.CPROV = 'IN' AND V.REG_PREV = '1', COALESCE(F.VL_TOTAL_DSP, 0), 0)), "
                            "SUM(IIF(P.CPROV = 'PM' AND V.REG_PREV = '2', COALESCE(F.VL_TOTAL_DSP, 0), 0)), "
                            "SUM(IIF((P.INSS = 'S' OR P.CPROV = 'DP') AND V.REG_PREV = '1' AND V.DESC_PTR = 'S', "
                            "COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)) "
                            "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                            "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                            "WHERE F.ANO_REF = :DM_ANO AND F.MES_REF = :DM_MES AND F.TIPOFOLHA = :DM_TIPO "
                            "GROUP BY F.CD_ORGAO, V.TPFOLHA"));
        for (const auto& [n, v] : comp)
            q.bind(n, v);
        q.execute();
        while (q.next()) {
            Somas& s = somas[q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed()];
            s.inGeral = q.value(2).toCurrency();
            s.pmProprio = q.value(3).toCurrency();
            s.baseGeral = q.value(4).toCurrency();
        }
    }
    if (linhas.rowCount() > 0) {
        // The own scheme's base per organ, one payroll group at a time (the group is the bond type's).
        QSet<QString> grupos;
        for (auto it = somas.cbegin(); it != somas.cend(); ++it)
            grupos.insert(it.key().section(u'|', 1));
        data::SelecaoFigura selecao;
        selecao.sinais = {QStringLiteral("AC_PMSS")};
        selecao.regime = data::RegimeFigura::ProprioPatronal;
        selecao.soLiquido = false;
        calculation::MotorImpostos motor(tx);
        for (const QString& grupo : grupos) {
            data::EscopoFiguras escopo;
            escopo.filtro.sql = QStringLiteral(" AND F.ANO_REF = :DM_ANO AND F.MES_REF = :DM_MES AND F.TIPOFOLHA = :DM_TIPO")
                                + (grupo.isEmpty() ? QStringLiteral(" AND V.TPFOLHA IS NULL")
                                                   : QStringLiteral(" AND V.TPFOLHA = :DM_GRUPO"));
            escopo.filtro.params = comp;
            if (!grupo.isEmpty())
                escopo.filtro.params.push_back({QStringLiteral("DM_GRUPO"), db::Value(grupo)});
            escopo.grupo = {QStringLiteral("F.CD_ORGAO")};
            data::FigurasFolha figuras(tx, escopo);
            figuras.lerBasePropria(QStringLiteral("BASE"), motor, data::DecimoRescisao::ComoE, selecao);
            for (auto it = somas.begin(); it != somas.end(); ++it)
                if (it.key().section(u'|', 1) == grupo)
                    it->baseProprio = figuras.grupo({it.key().section(u'|', 0, 0)}).valor(QStringLiteral("BASE"));
        }
    }

    QStringList colunas = linhas.columns();
    colunas << QStringLiteral("COTA_EMPREGADO") << QStringLiteral("COTA_EMPREGADOR") << QStringLiteral("REGIME");
    report::DataSource r(colunas);
    for (int i = 0; i < linhas.rowCount(); ++i) {
        std::vector<report::Value> v;
        for (const QString& col : linhas.columns())
            v.push_back(linhas.value(i, col));
        const Somas s = somas.value(texto(linhas, i, "OCODIGO") + u'|' + texto(linhas, i, "GRUPO"));
        const bool geral = texto(linhas, i, "REG_PREV") == u"1";
        auto taxa = [&](const char* c) { return segurados_impl::moeda(linhas.value(i, QString::fromLatin1(c))); };
        CotasN25 cotas;
        if (geral) {
            cotas.empregados = s.inGeral;
            cotas.empregador = data::percentualQuatroCasas(s.baseGeral, taxa("RAT") * taxa("FAP") + taxa("INSS_EMPRESA"));
        } else {
            cotas.empregados = s.pmProprio;
            cotas.empregador = data::percentualQuatroCasas(s.baseProprio, taxa("PERC_PMSS"));
        }
        v.push_back(report::Value(cotas.empregados));
        v.push_back(report::Value(cotas.empregador));
        v.push_back(report::Value(geral ? QStringLiteral("RGPS") : QStringLiteral("RPPS")));
        r.appendRow(std::move(v));
    }
    return r;
}

UMalaDireta::OpcoesCSV opcoesArquivo()
{
    UMalaDireta::OpcoesCSV o;
    o.formatoData = QStringLiteral("DD.MM.YYYY");
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    o.virgulaPorPonto = false;
    o.vlrExtenso = false;
    o.caixaExtenso = false;
    o.titulo = true;
    o.mensagem = false;
    return o;
}

UMalaDireta::LinhasCSV arquivoN14(const report::DataSource& d)
{
    using namespace segurados_impl;
    using T = UMalaDireta::TipoColunaCSV;
    return arquivo(d,
                   {{QStringLiteral("NOME"), T::Texto}, {QStringLiteral("CPF"), T::Texto},
                    {QStringLiteral("PISPASEP"), T::Texto}, {QStringLiteral("DATA ADMISSAO"), T::Texto},
                    {QStringLiteral("ORGAO - LOTACAO"), T::Texto}, {QStringLiteral("CARGO"), T::Texto},
                    {QStringLiteral("TIPO ADMISSAO"), T::Texto}, {QStringLiteral("REMUNERACAO"), T::Valor}},
                   [&d](int i) {
                       const Value va = d.value(i, QStringLiteral("DAT_ADMISS"));
                       QDate adm;
                       if (const auto* dt = std::get_if<QDate>(&va))
                           adm = *dt;
                       else if (const auto* dth = std::get_if<QDateTime>(&va))
                           adm = dth->date();
                       return std::vector<Value>{cortado(d, i, "NOME", 200), cortado(d, i, "CPF", 11),
                                                 cortado(d, i, "PIS_PASEP", 11),
                                                 Value(adm.isValid() ? adm.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                                                 cortado(d, i, "OSNOME", 100), cortado(d, i, "CNOME", 20),
                                                 cortado(d, i, "TPADMMARANHAODEMONSTRATIVO", 20),
                                                 d.value(i, QStringLiteral("TOTAL"))};
                   });
}

UMalaDireta::LinhasCSV arquivoN15(const report::DataSource& d)
{
    using namespace segurados_impl;
    using T = UMalaDireta::TipoColunaCSV;
    return arquivo(d,
                   {{QStringLiteral("NOME"), T::Texto}, {QStringLiteral("CPF"), T::Texto},
                    {QStringLiteral("DATA INSCRICAO SEGURADO"), T::Data},
                    {QStringLiteral("DATA CONCESSAO SEGURADO"), T::Data},
                    {QStringLiteral("TIPO BENEFICIO"), T::Texto}, {QStringLiteral("TOTAL"), T::Valor}},
                   [&d](int i) {
                       return std::vector<Value>{cortado(d, i, "NOME", 200), cortado(d, i, "CPF", 11),
                                                 d.value(i, QStringLiteral("DATA_INSCR_SEGURADO_DEMONS")),
                                                 d.value(i, QStringLiteral("DATA_CONSESSAO_SEGURADO_DEMONS")),
                                                 cortado(d, i, "TPBENEFICIOMARANHAODEMONST", 50),
                                                 d.value(i, QStringLiteral("TOTAL"))};
                   });
}

UMalaDireta::LinhasCSV arquivoN25(const report::DataSource& d)
{
    using namespace segurados_impl;
    using T = UMalaDireta::TipoColunaCSV;
    return arquivo(d,
                   {{QStringLiteral("COMPETENCIA"), T::Texto}, {QStringLiteral("ORGAO"), T::Texto},
                    {QStringLiteral("FOLHA DE PAGAMENTO"), T::Texto}, {QStringLiteral("COTA PARTE EMPREGADOS"), T::Valor},
                    {QStringLiteral("COTA PARTE EMPREGADOR"), T::Valor},
                    {QStringLiteral("REGIME PREVIDENCIA"), T::Texto}, {QStringLiteral("DOCUMENTO"), T::Texto}},
                   [&d](int i) {
                       return std::vector<Value>{cortado(d, i, "COMPETENCIA", 6), cortado(d, i, "ONOME", 100),
                                                 cortado(d, i, "TPFOLHA", 30), d.value(i, QStringLiteral("COTA_EMPREGADO")),
                                                 d.value(i, QStringLiteral("COTA_EMPREGADOR")),
                                                 cortado(d, i, "REGIME", 30), Value(QString())};
                   });
}

} // namespace pension
