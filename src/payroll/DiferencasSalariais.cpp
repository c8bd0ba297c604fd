#include "payroll/DiferencasSalariais.h"

#include "data/FuncaoGeralLookups.h"
#include "data/PayRowStore.h"

#include <QRegularExpression>

#include <algorithm>

namespace payroll {

namespace {

QString textoDf(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QChar letraDf(const db::Value& v, QChar padrao)
{
    const QString t = textoDf(v);
    return t.isEmpty() ? padrao : t.at(0);
}

// The difference event's columns the written row copies.
struct EventoDif
{
    std::int64_t codigo = 0;
    bool credito = true;     // TIPO '+'
    QChar operacao, fixo;
    QString cprov;
};

std::optional<EventoDif> lerEventoDf(db::Transaction& tx, const QString& codigo)
{
    const db::Value c = FuncaoGeral::ParamInteiro(codigo);
    if (c.isNull())
        return std::nullopt;
    db::Query q(tx, QStringLiteral("SELECT TIPO, OPERACAO, FIXO, CPROV FROM PROVENTOS WHERE CODIGO = :C"));
    q.bind(QStringLiteral("C"), c);
    q.execute();
    if (!q.next())
        return std::nullopt;
    EventoDif e;
    e.codigo = c.toInt();
    e.credito = textoDf(q.value(0)) == QLatin1String("+");
    e.operacao = letraDf(q.value(1), QChar(calculation::kOperacaoValor));
    e.fixo = letraDf(q.value(2), QChar(calculation::kNaoFixo));
    e.cprov = textoDf(q.value(3));
    return e;
}

QString chaveDf(const QString& matricula, const QString& competencia) { return matricula + u'|' + competencia; }

// The target and the listed months, each once, as "(F.ANO_REF = :DF_An AND F.MES_REF = :DF_Mn) OR ...".
data::CondicaoFiltro condicaoMesesDf(const FiltroDiferencas& f)
{
    std::vector<MesDiferenca> todos = f.meses;
    todos.push_back({f.ano, f.mes});
    ordenarMeses(todos);
    todos.erase(std::unique(todos.begin(), todos.end()), todos.end());
    data::CondicaoFiltro c;
    QStringList partes;
    for (std::size_t i = 0; i < todos.size(); ++i) {
        const QString a = QStringLiteral("DF_A%1").arg(i), m = QStringLiteral("DF_M%1").arg(i);
        partes << QStringLiteral("(F.ANO_REF = :%1 AND F.MES_REF = :%2)").arg(a, m);
        c.params.emplace_back(a, db::Value(todos[i].ano));
        c.params.emplace_back(m, db::Value(todos[i].mes));
    }
    c.sql = QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + u')';
    return c;
}

ValoresDiferenca lerValoresDf(db::Transaction& tx, const FiltroDiferencas& f, bool credito)
{
    const data::CondicaoFiltro meses = condicaoMesesDf(f);
    QString sql;
    FuncaoGeral::SqlParams params = {{QStringLiteral("DF_T"), db::Value(f.tipo)}};
    if (f.remuneracao) {
        sql = QStringLiteral(
            "SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) "
            "FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "WHERE F.TIPOFOLHA = :DF_T AND V.REG_PREV IN ('1', '2') AND (P.INSS = 'S' OR P.AC_PMSS = 'S')");
    } else {
        sql = QStringLiteral("SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, COALESCE(SUM(F.%1), 0) FROM FOLHA F "
                             "WHERE F.TIPOFOLHA = :DF_T AND F.CD_PROVENTO = :DF_EB")
                  .arg(credito ? QStringLiteral("VL_TOTAL_PRO") : QStringLiteral("VL_TOTAL_DSP"));
        params.emplace_back(QStringLiteral("DF_EB"), FuncaoGeral::ParamInteiro(f.eventoBase));
    }
    sql += meses.sql + QStringLiteral(" GROUP BY F.MATRICULA, F.ANO_REF, F.MES_REF");
    params.insert(params.end(), meses.params.begin(), meses.params.end());
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    ValoresDiferenca v;
    while (q.next())
        v.valores.insert(chaveDf(textoDf(q.value(0)), textoDf(q.value(1)) + textoDf(q.value(2))), q.value(3).toCurrency());
    return v;
}

std::vector<VinculoDiferenca> selecionarDf(db::Transaction& tx, const FiltroDiferencas& f)
{
    data::FiltroBaseEscolhas e = f.escolhas;
    e.avancado = false;
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    const data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.CARGO, "
        "VF.CD_UNID_ORC, VF.VINCULO, VF.CD_NIVSAL "
        "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA "
        "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
        "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
        "JOIN FONTE FO ON FO.CODIGO = VF.FONTE JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
        "WHERE EXISTS (SELECT 1 FROM FOLHA FOL WHERE FOL.MATRICULA = VF.MATRICULA AND FOL.ANO_REF = :DF_AC "
        "AND FOL.MES_REF = :DF_MC AND FOL.TIPOFOLHA = :DF_T");
    FuncaoGeral::SqlParams params = {{QStringLiteral("DF_AC"), db::Value(f.anoComparacao.trimmed())},
                                     {QStringLiteral("DF_MC"), db::Value(f.mesComparacao.trimmed())},
                                     {QStringLiteral("DF_T"), db::Value(f.tipo)}};
    if (!f.evento.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND FOL.CD_PROVENTO = :DF_EVE");
        params.emplace_back(QStringLiteral("DF_EVE"), FuncaoGeral::ParamInteiro(f.evento));
    }
    sql += u')';
    sql += c.sql;
    params.insert(params.end(), c.params.begin(), c.params.end());
    if (!f.nivSal.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND VF.CD_NIVSAL = :DF_NIV");
        params.emplace_back(QStringLiteral("DF_NIV"), FuncaoGeral::ParamInteiro(f.nivSal));
    }
    if (!f.cargaHoraria.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND VF.HORAS_TRAB = :DF_CH");
        params.emplace_back(QStringLiteral("DF_CH"), FuncaoGeral::ParamInteiro(f.cargaHoraria));
    }
    sql += QStringLiteral(" ORDER BY VF.IRRF_BRUTO_2VINCULOS, VF.INSS_BRUTO_2VINCULOS, FU.NOME, VF.MATRICULA");
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    std::vector<VinculoDiferenca> r;
    while (q.next()) {
        VinculoDiferenca v;
        v.matricula = textoDf(q.value(0));
        v.cdFunciona = q.value(1).toInt();
        v.departamento = q.value(2).toInt();
        v.setor = q.value(3).toInt();
        v.orgao = q.value(4).toInt();
        v.lotacao = q.value(5).toInt();
        v.fonte = q.value(6).toInt();
        v.cargo = q.value(7).toInt();
        v.unidOrc = q.value(8).toInt();
        v.vinculo = q.value(9).toInt();
        if (!q.value(10).isNull())
            v.nivSal = q.value(10).toInt();
        r.push_back(std::move(v));
    }
    return r;
}

bool inteiroOuVazioDf(const QString& t) { return t.trimmed().isEmpty() || !FuncaoGeral::ParamInteiro(t).isNull(); }

} // namespace

void ordenarMeses(std::vector<MesDiferenca>& meses)
{
    std::stable_sort(meses.begin(), meses.end(), [](const MesDiferenca& a, const MesDiferenca& b) {
        return a.ano != b.ano ? a.ano > b.ano : a.mes > b.mes;
    });
}

sys::Currency CalculaDif(sys::Currency atual, const std::vector<sys::Currency>& valores, bool valorMesRecente)
{
    sys::Currency d, referencia;
    for (const sys::Currency v : valores) {
        if (!valorMesRecente || referencia == sys::Currency())
            referencia = v;
        if (v > sys::Currency())
            d += atual - referencia;
    }
    return d > sys::Currency() ? d : sys::Currency();
}

sys::Currency ValoresDiferenca::valor(const QString& matricula, const QString& ano, const QString& mes) const
{
    return valores.value(chaveDf(matricula, ano + mes));
}

QString validarDiferencas(db::Transaction& tx, const FiltroDiferencas& f)
{
    if (f.remuneracao && !f.eventoBase.trimmed().isEmpty())
        return kMsgBaseNaRemuneracao;
    static const QRegularExpression ano(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression mes(QStringLiteral("^\\d{2}$"));
    if (!ano.match(f.ano).hasMatch() || !mes.match(f.mes).hasMatch() || f.tipo.trimmed().isEmpty())
        return kMsgPreenchaCompetencia;
    if (!lerEventoDf(tx, f.eventoDif))
        return kMsgEventoDiferenca;
    if (f.meses.empty())
        return kMsgMesesDiferenca;
    if (!f.remuneracao && !lerEventoDf(tx, f.eventoBase))
        return kMsgEventoBase;
    if (!inteiroOuVazioDf(f.evento))
        return QStringLiteral("O código do evento \"%1\" não é válido.").arg(f.evento.trimmed());
    if (!inteiroOuVazioDf(f.nivSal))
        return QStringLiteral("O código do nível salarial \"%1\" não é válido.").arg(f.nivSal.trimmed());
    if (!inteiroOuVazioDf(f.cargaHoraria))
        return QStringLiteral("A carga horária \"%1\" não é válida.").arg(f.cargaHoraria.trimmed());
    data::FiltroBaseEscolhas e = f.escolhas;
    e.avancado = false;
    return data::validarEscolhas(e);
}

ResultadoDiferencas executarDiferencas(db::Transaction& tx, const FiltroDiferencas& f, const QString& usuario,
                                       const QDate& hoje, data::MessageSink& mensagens,
                                       const calculation::ProgressoLote& progresso)
{
    ResultadoDiferencas r;
    if (f.tipo.trimmed().isEmpty())
        throw data::FiltroBaseErro(kMsgPreenchaCompetencia);
    tx.commitRetaining();
    try {
        const std::optional<EventoDif> evento = lerEventoDf(tx, f.eventoDif);
        if (!evento)
            throw data::FiltroBaseErro(kMsgEventoDiferenca);
        std::vector<VinculoDiferenca> vinculos = selecionarDf(tx, f);
        r.selecionados = int(vinculos.size());
        const ValoresDiferenca valores = lerValoresDf(tx, f, evento->credito);
        std::vector<MesDiferenca> meses = f.meses;
        ordenarMeses(meses);

        calculation::PayRowStore store(tx);
        std::vector<calculation::VinculoLote> calcular;
        std::vector<sys::Currency> doMes(meses.size());
        for (VinculoDiferenca& v : vinculos) {
            for (std::size_t i = 0; i < meses.size(); ++i)
                doMes[i] = valores.valor(v.matricula, meses[i].ano, meses[i].mes);
            v.diferenca = CalculaDif(valores.valor(v.matricula, f.ano, f.mes), doMes, f.valorMesRecente);
            // The event mode writes only a difference; the remuneration mode every bond.
            if (!f.remuneracao && v.diferenca == sys::Currency())
                continue;
            calculation::BondOfRow b;
            b.cdFunciona = v.cdFunciona;
            b.orgao = v.orgao;
            b.unidOrc = v.unidOrc;
            b.setor = v.setor;
            b.lotacao = v.lotacao;
            b.fonte = v.fonte;
            b.departamento = v.departamento;
            b.cargo = v.cargo;
            b.vinculo = v.vinculo;
            const QChar tipo = f.tipo.at(0);
            calculation::PayRow linha =
                calculation::newPayRow({v.matricula, f.ano, f.mes, tipo}, QChar(calculation::kDecimoNenhum), b,
                                       evento->codigo, evento->cprov, usuario, hoje);
            linha.operacao = evento->operacao;
            linha.fixo = evento->fixo;
            linha.baseCalculo = v.diferenca;
            if (evento->credito) {
                linha.tipoProv = QChar(calculation::kProvento);
                linha.vlTotalPro = v.diferenca;
            } else {
                linha.tipoProv = QChar(calculation::kDesconto);
                linha.vlTotalDsp = v.diferenca;
            }
            store.add(linha);
            ++r.linhas;
            calculation::VinculoLote l;
            l.matricula = v.matricula;
            l.cdFunciona = v.cdFunciona;
            l.nivsal = v.nivSal;
            l.cdCargo = v.cargo;
            l.tipoDecimo = calculation::tdNone;
            calcular.push_back(std::move(l));
        }
        if (!calcular.empty())
            calculation::calcularVinculosLote(
                calculation::CalculoLote{tx, f.ano, f.mes, f.tipo.at(0), std::nullopt, usuario, hoje, mensagens},
                calcular, progresso);
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

} // namespace payroll
