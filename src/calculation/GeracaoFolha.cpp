#include "calculation/GeracaoFolha.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"

#include <QStringList>

#include <stdexcept>

namespace calculation {

namespace {

// The latest competence (year, month) of the pay rows, of payroll type 'N'
// only or of any type; empty without rows. Read through the descending index.
std::pair<QString, QString> ultimaCompetenciaDaFolha(db::Transaction& tx, bool somenteNormal)
{
    db::Query q(tx, somenteNormal ? QStringLiteral("SELECT FIRST 1 ANO_REF, MES_REF FROM FOLHA WHERE TIPOFOLHA = 'N' "
                                                   "ORDER BY ANO_REF DESC, MES_REF DESC")
                                  : QStringLiteral("SELECT FIRST 1 ANO_REF, MES_REF FROM FOLHA "
                                                   "ORDER BY ANO_REF DESC, MES_REF DESC"));
    q.execute();
    std::pair<QString, QString> r;
    if (q.next())
        r = {q.value(0).toString(), q.value(1).toString()};
    q.close();
    return r;
}

// The bond has rows in the year (any payroll type).
const char* const kGeradosComLinhasNoAno =
    " AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :G_ANO)";

// Active, processed and with rows in the competence :G_UA/:G_UM (of type 'N' when asked).
QString geradosAtivosCom(bool somenteNormal)
{
    return QStringLiteral(" AND VF.PROCESSA = 'S' AND VF.ATIVO = 'S' AND EXISTS (SELECT 1 FROM FOLHA F "
                          "WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :G_UA AND F.MES_REF = :G_UM%1)")
        .arg(somenteNormal ? QStringLiteral(" AND F.TIPOFOLHA = 'N'") : QString());
}

} // namespace

std::vector<VinculoGerado> vinculosDaGeracao(db::Transaction& tx, const ParametrosGeracao& p,
                                             const RespostasFiltroFolha& respostas,
                                             std::vector<VinculoGerado>* deixados)
{
    const data::CondicaoFiltro filtro = condicaoVinculos(respostas);
    FuncaoGeral::SqlParams params = filtro.params;
    // DESLIGADO: dismissed by the competence's end, or with a rescission paid in the competence (its
    // receipt competence, or the dismissal's month when the record has none). No second payment.
    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, FU.NOME, VF.CD_FUNCIONA, VF.CARGO, VF.CD_NIVSAL, "
        "CASE WHEN EXTRACT(MONTH FROM VF.DAT_ADMISS) = :G_MES THEN '1' ELSE '0' END AS FE, "
        "CASE WHEN VF.DATA_DESLIG <= :G_FIM OR EXISTS (SELECT 1 FROM RESCISAO R WHERE R.MATRICULA = VF.MATRICULA "
        "AND ((R.ANO_REF = :G_RANO AND R.MES_REF = :G_RMES) OR (COALESCE(TRIM(R.ANO_REF), '') = '' "
        "AND R.DATA_DESLIG BETWEEN :G_INI AND :G_FIM2))) THEN 1 ELSE 0 END AS DESLIGADO "
        "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA WHERE 1 = 1");
    sql += filtro.sql;
    params.emplace_back(QStringLiteral("G_MES"), db::Value(std::int64_t(p.mes.toInt())));
    const QDate inicio(p.ano.toInt(), p.mes.toInt(), 1);
    const QDate fim = inicio.addMonths(1).addDays(-1);
    params.emplace_back(QStringLiteral("G_FIM"), db::Value(fim));
    params.emplace_back(QStringLiteral("G_RANO"), db::Value(p.ano));
    params.emplace_back(QStringLiteral("G_RMES"), db::Value(p.mes));
    params.emplace_back(QStringLiteral("G_INI"), db::Value(inicio));
    params.emplace_back(QStringLiteral("G_FIM2"), db::Value(fim));
    const bool ferias = p.tipoFolha == QLatin1Char('F');
    const bool adiantamentoDecimo = p.tipoFolha == QLatin1Char('D') && p.tipoDecimo == QLatin1Char('A');
    auto noAno = [&] {
        sql += QLatin1String(kGeradosComLinhasNoAno);
        params.emplace_back(QStringLiteral("G_ANO"), db::Value(p.ano));
    };
    auto ativos = [&](bool somenteNormal) {
        const auto [ua, um] = ultimaCompetenciaDaFolha(tx, somenteNormal);
        sql += geradosAtivosCom(somenteNormal);
        params.emplace_back(QStringLiteral("G_UA"), db::Value(ua));
        params.emplace_back(QStringLiteral("G_UM"), db::Value(um));
    };
    if (ferias) {
        if (!respostas.incInativo)
            sql += QStringLiteral(" AND VF.PROCESSA = 'S' AND VF.ATIVO = 'S'");
    } else {
        if (adiantamentoDecimo) {
            if (p.mes == QLatin1String("12"))
                noAno();
            else
                ativos(true);
            // Not a second thirteenth for a bond that had one in another month of the year.
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA "
                                  "AND F.ANO_REF = :G_ANOD AND F.MES_REF <> :G_MESD AND F.TIPOFOLHA = 'D' "
                                  "AND F.CPROV = 'DS' AND F.TIPODECIMO IN ('A', 'F'))");
            params.emplace_back(QStringLiteral("G_ANOD"), db::Value(p.ano));
            params.emplace_back(QStringLiteral("G_MESD"), db::Value(p.mes));
        } else if (respostas.incInativo) {
            noAno();
        } else {
            ativos(false);
        }
    }
    sql += QStringLiteral(" ORDER BY VF.MATRICULA");
    db::Query q(tx, sql);
    for (const auto& [nome, v] : params)
        q.bind(nome, v);
    q.execute();
    std::vector<VinculoGerado> r;
    while (q.next()) {
        VinculoGerado v;
        v.matricula = q.value(0).toString();
        v.nome = q.value(1).toString().trimmed();
        v.cdFunciona = q.value(2).toInt();
        v.cdCargo = q.value(3).toInt();
        v.cdNivSal = q.value(4);
        v.fe = q.value(5).toString();
        if (q.value(6).toInt() != 0) {
            if (deixados)
                deixados->push_back(std::move(v));
            continue;
        }
        r.push_back(std::move(v));
    }
    q.close();
    return r;
}

QString mensagemVinculosDeixados(const std::vector<VinculoGerado>& deixados)
{
    if (deixados.empty())
        return {};
    // A long list would not fit a message box: the first ones and their count.
    constexpr std::size_t kListados = 30;
    QStringList linhas;
    for (std::size_t i = 0; i < deixados.size() && i < kListados; ++i)
        linhas << deixados[i].matricula.trimmed() + QStringLiteral(" - ") + deixados[i].nome;
    if (deixados.size() > kListados)
        linhas << QStringLiteral("... e mais %1.").arg(deixados.size() - kListados);
    return QStringLiteral("%1 vínculo(s) ficaram fora desta folha por estarem desligados até o fim da competência "
                          "ou terem rescisão nela (a rescisão paga o que lhes é devido):\r\r")
               .arg(deixados.size())
        + linhas.join(QLatin1Char('\r'));
}

std::vector<std::int64_t> eventosDaGeracao(db::Transaction& tx, const ParametrosGeracao& p,
                                           const RespostasFiltroFolha& respostas)
{
    std::vector<std::int64_t> r;
    if (p.tipoFolha != QLatin1Char('F')) {
        bool ok = false;
        const std::int64_t evento = respostas.evento.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument("eventosDaGeracao: the run filter's event is no code");
        r.push_back(evento);
        return r;
    }
    db::Query q(tx, QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE CPROV IN ('FE', 'UT') ORDER BY CODIGO"));
    q.execute();
    while (q.next())
        r.push_back(q.value(0).toInt());
    q.close();
    return r;
}

std::vector<VinculoLote> gerarItens(db::Transaction& tx, const ParametrosGeracao& p,
                                    const std::vector<std::int64_t>& eventos, const std::vector<VinculoGerado>& vinculos,
                                    const std::function<bool(int, int)>& progresso)
{
    db::Query ins(
        tx, QStringLiteral(
                "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, CD_PROVENTO, CD_DEPTO, CD_SETOR, "
                "CD_ORGAO, CD_LOTA, CD_FONTE, VINCULO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, OPERACAO, "
                "FIXO, CPROV, TIPOPROV, CD_CARGO, CD_UNID_ORC, TIPOFOLHA, ACAO, MATRICULA, TIPODECIMO, TIPO_CALCULO) "
                "SELECT :HOJE, :ANO, :MES, :USU, VF.CD_FUNCIONA, P.CODIGO, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, "
                "VF.LOTACAO, VF.FONTE, VF.VINCULO, 1, 0, NULL, NULL, P.OPERACAO, P.FIXO, P.CPROV, "
                "CASE WHEN P.TIPO = '+' THEN 'P' ELSE 'D' END, VF.CARGO, VF.CD_UNID_ORC, :TF, 'C', VF.MATRICULA, "
                ":TD, '1' FROM VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE VF.MATRICULA = :MAT AND P.CODIGO = :EV"));
    const int total = int(vinculos.size());
    const TTipoDecimo tipoDecimo = StringTipoDecimo(QString(p.tipoDecimo));
    std::vector<VinculoLote> calcular;
    int n = 0;
    for (const VinculoGerado& v : vinculos) {
        ++n;
        if (progresso && !progresso(n, total))
            throw data::Abort();
        std::int64_t linhas = 0;
        try {
            for (const std::int64_t evento : eventos) {
                ins.bind("HOJE", p.hoje)
                    .bind("ANO", p.ano)
                    .bind("MES", p.mes)
                    .bind("USU", p.usuario)
                    .bind("TF", QString(p.tipoFolha))
                    .bind("TD", QString(p.tipoDecimo))
                    .bind("MAT", v.matricula)
                    .bind("EV", evento);
                linhas += ins.executeUpdate();
            }
        } catch (...) {
            data::relancarComPrefixo(QStringLiteral("Erro na geração da matrícula %1:\r\r").arg(v.matricula), tx);
        }
        if (linhas == 0)
            continue;   // no event of the payroll: nothing to compute
        VinculoLote c;
        c.matricula = v.matricula;
        c.cdFunciona = v.cdFunciona;
        if (!v.cdNivSal.isNull())
            c.nivsal = v.cdNivSal.toInt();
        c.cdCargo = v.cdCargo;
        c.tipoDecimo = tipoDecimo;
        calcular.push_back(std::move(c));
    }
    return calcular;
}

} // namespace calculation
